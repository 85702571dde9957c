#include "platform/gdi/text.h"

#include "platform/base/errors.h"
#include "platform/gdi/DeviceText.h"

#include <algorithm>
#include <string_view>
#include <vector>

using platform::DeviceText;

namespace {

// The units of a call's text; NULL stands for none.
std::u16string_view Units(LPCWSTR text, size_t count)
{
    return text ? std::u16string_view(text, count) : std::u16string_view();
}

} // namespace

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx)
{
    return platform::GuardMemory<BOOL>(FALSE, [&]() -> BOOL {
        DWORD error = 0;
        const auto device = DeviceText::For(dc, error);
        if (!device) {
            SetLastError(error);
            return FALSE;
        }
        if (!text && count > 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::u16string_view units = Units(text, count);
        const std::vector<int> advances =
            dx ? std::vector<int>(dx, dx + count) : device->font().UnitAdvances(units);
        device->Paint([&](platform::TextPainter& painter) {
            if ((options & ETO_OPAQUE) && rect)
                painter.Fill(*rect, device->backgroundColor());
            if ((options & ETO_CLIPPED) && rect)
                painter.ClipTo(*rect);
            device->DrawRun(painter, units, advances, x, y);
        });
        return TRUE;
    });
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size)
{
    return platform::GuardMemory<BOOL>(FALSE, [&]() -> BOOL {
        DWORD error = 0;
        const auto device = DeviceText::For(dc, error);
        if (!device) {
            SetLastError(error);
            return FALSE;
        }
        if (!size || count < 0 || (!text && count > 0) || (fit && maxExtent < 0)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const std::u16string_view units = Units(text, size_t(count));
        const std::vector<int> advances = device->font().UnitAdvances(units);
        int64_t extent = 0;
        size_t fitting = 0;
        for (size_t i = 0; i < units.size();) {
            size_t next = i;
            platform::NextCodePoint(units, next);
            for (size_t unit = i; unit < next; ++unit) {
                extent += advances[unit];
                if (dx)
                    dx[unit] = int(std::min<int64_t>(extent, INT32_MAX));
            }
            if (extent <= maxExtent && fitting == i)
                fitting = next;
            i = next;
        }
        if (fit)
            *fit = int(fitting);
        size->cx = LONG(std::min<int64_t>(extent, INT32_MAX));
        size->cy = device->font().metrics().height();
        return TRUE;
    });
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    return platform::GuardMemory<BOOL>(FALSE, [&]() -> BOOL {
        DWORD error = 0;
        const auto device = DeviceText::For(dc, error);
        if (!device) {
            SetLastError(error);
            return FALSE;
        }
        if (!metrics) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        const platform::FontMetrics& font = device->font().metrics();
        const LOGFONTW& logical = device->logical();
        *metrics = TEXTMETRICW{
            .tmHeight = font.height(),
            .tmAscent = font.ascent,
            .tmDescent = font.descent,
            .tmInternalLeading = font.internalLeading,
            .tmExternalLeading = font.externalLeading,
            .tmAveCharWidth = font.averageWidth,
            .tmMaxCharWidth = font.maxWidth,
            .tmWeight = font.weight,
            .tmOverhang = 0,
            .tmDigitizedAspectX = device->dpi(),
            .tmDigitizedAspectY = device->dpi(),
            .tmFirstChar = font.firstChar,
            .tmLastChar = font.lastChar,
            .tmDefaultChar = font.defaultChar,
            .tmBreakChar = font.breakChar,
            .tmItalic = BYTE(logical.lfItalic ? 0xFF : 0),
            .tmUnderlined = BYTE(logical.lfUnderline ? 0xFF : 0),
            .tmStruckOut = BYTE(logical.lfStrikeOut ? 0xFF : 0),
            // The pitch bit is set for a variable pitch.
            .tmPitchAndFamily = BYTE((font.fixedPitch ? FF_MODERN : FF_SWISS | TMPF_FIXED_PITCH) |
                                     TMPF_VECTOR | TMPF_TRUETYPE),
            .tmCharSet = ANSI_CHARSET,
        };
        return TRUE;
    });
}
