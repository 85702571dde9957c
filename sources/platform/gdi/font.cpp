#include "platform/gdi/gdi.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The faces of the fonts a device comes with; a program sees the same list on
// every host.
constexpr std::array<std::u16string_view, 4> kDeviceFaces{u"Tahoma", u"DejaVu Sans", u"DejaVu Sans Mono",
                                                          u"DejaVu Serif"};

inline constexpr BYTE kFixedPitch = 1;
inline constexpr BYTE kVariablePitch = 2;
inline constexpr BYTE kFamilyMask = 0xF0;

// The face at the system font's size as the context draws it; false with the
// last error set when the context or the fonts fail.
bool DescribeFace(HDC dc, std::u16string_view face, LOGFONTW& record, TEXTMETRICW& metrics)
{
    record = LOGFONTW{};
    std::copy(face.begin(), face.end(), record.lfFaceName);
    const HFONT font = CreateFontIndirectW(&record);
    if (!font)
        return false;
    const HGDIOBJ previous = SelectObject(dc, font);
    const bool measured = previous && GetTextMetricsW(dc, &metrics);
    if (previous)
        SelectObject(dc, previous);
    DeleteObject(font);
    if (!measured)
        return false;
    record.lfHeight = metrics.tmHeight;
    record.lfWeight = metrics.tmWeight;
    record.lfCharSet = metrics.tmCharSet;
    // The metrics' pitch bit is set for a variable pitch, the record's names it.
    record.lfPitchAndFamily =
        BYTE((metrics.tmPitchAndFamily & kFamilyMask) |
             ((metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) ? kVariablePitch : kFixedPitch));
    return true;
}

} // namespace

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return platform::HandleTable::Instance().Add(std::make_shared<platform::FontObject>(*font));
}

int EnumFontsW(HDC dc, LPCWSTR face, FONTENUMPROCW callback, LPARAM data)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!platform::HandleTable::Instance().Get<platform::DeviceContext>(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int result = 1;
    for (const std::u16string_view deviceFace : kDeviceFaces) {
        if (face && !platform::EqualsNoCase(face, deviceFace))
            continue;
        LOGFONTW record;
        TEXTMETRICW metrics;
        if (!DescribeFace(dc, deviceFace, record, metrics))
            return 0;
        result = callback(&record, &metrics, TRUETYPE_FONTTYPE, data);
        if (result == 0)
            break;
    }
    return result;
}
