#include "platform/gdi/text.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/gdi/DeviceText.h"
#include "platform/gdi/TextLayout.h"

#include <algorithm>

using platform::DeviceText;

namespace {

// Tab stops are eight average characters apart.
constexpr int kTabCharacters = 8;

int Narrow(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format)
{
    return platform::GuardMemory<int>(0, [&]() -> int {
        DWORD error = 0;
        const auto device = DeviceText::For(dc, error);
        if (!device) {
            SetLastError(error);
            return 0;
        }
        if (!rect || count < -1 || (!text && count != 0)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const std::u16string_view units =
            count == -1 ? std::u16string_view(text, wcslen(text)) : std::u16string_view(text, size_t(count));
        const platform::Font& font = device->font();
        const platform::FontMetrics& metrics = font.metrics();
        const int lineHeight =
            metrics.height() + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
        const int width = Narrow(std::max<int64_t>(int64_t(rect->right) - rect->left, 0));
        const auto lines =
            platform::TextLayout(font, format, kTabCharacters * metrics.averageWidth).Lines(units, width);
        const int textHeight = Narrow(int64_t(lines.size()) * lineHeight);

        if (format & DT_CALCRECT) {
            if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
                int widest = 0;
                for (const auto& line : lines)
                    widest = std::max(widest, line.width);
                rect->right = Narrow(int64_t(rect->left) + widest);
            }
            rect->bottom = Narrow(int64_t(rect->top) + textHeight);
            return textHeight;
        }

        int64_t top = rect->top;
        const bool placed = (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM));
        if (placed && (format & DT_BOTTOM))
            top = int64_t(rect->bottom) - lineHeight;
        else if (placed)
            top = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
        device->Paint([&](platform::TextPainter& painter) {
            if (!(format & DT_NOCLIP))
                painter.ClipTo(*rect);
            int64_t y = top;
            for (const auto& line : lines) {
                int64_t x = rect->left;
                if (format & DT_CENTER)
                    x += (int64_t(width) - line.width) / 2;
                else if (format & DT_RIGHT)
                    x = int64_t(rect->right) - line.width;
                device->DrawRun(painter, line.text, line.advances, Narrow(x), Narrow(y), line.underlined);
                y += lineHeight;
            }
        });
        if (lines.empty())
            return 0;
        return placed ? Narrow(top + textHeight - rect->top) : textHeight;
    });
}
