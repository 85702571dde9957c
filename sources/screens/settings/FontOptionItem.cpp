#include "screens/settings/FontOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr float kPointsPerInch = 72.0f;

// The style's name after a space, or nothing while it is off.
std::u16string StyleSuffix(bool on, int style)
{
    return on ? u" " + GetLanguageString(StringId::FontStyleFirst + style) : std::u16string();
}

} // namespace

FontOptionItem::FontOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                               const LOGFONTW& logfont)
    : OptionItem(OptionKind::Font, id, parent, name, u"", kNoOptionIcon, nullptr), logfont_(logfont)
{
}

std::u16string FontOptionItem::GetDisplayText() const
{
    const int dpi = ScreenPixelsPerInch();
    int points = 0;
    if (dpi > 0) {
        const float exact = std::fabs(float(logfont_.lfHeight)) * kPointsPerInch / float(dpi);
        const float whole = std::floor(exact);
        // A damaged height must not overflow the size.
        points = whole >= float(INT_MAX) ? INT_MAX : int(whole) + (exact - whole >= 0.5f ? 1 : 0);
    }
    const WCHAR* faceEnd = std::find(logfont_.lfFaceName, logfont_.lfFaceName + LF_FACESIZE, u'\0');
    const std::u16string_view face(logfont_.lfFaceName, size_t(faceEnd - logfont_.lfFaceName));
    return FormatString(u"%s, %d%s%s%s%s", face, points, StyleSuffix(logfont_.lfWeight == FW_BOLD, 0),
                        StyleSuffix(logfont_.lfItalic != 0, 1), StyleSuffix(logfont_.lfUnderline != 0, 2),
                        StyleSuffix(logfont_.lfQuality == CLEARTYPE_QUALITY, 3));
}

bool FontOptionItem::WriteValue(FileWriter& writer) const
{
    return writer.Write(&logfont_, sizeof logfont_);
}

bool FontOptionItem::ReadValue(FileReader& reader)
{
    LOGFONTW read;
    if (reader.BytesLeft() < sizeof read || !reader.Read(&read, sizeof read))
        return false;
    // The face name is read as a terminated string everywhere else.
    read.lfFaceName[LF_FACESIZE - 1] = 0;
    logfont_ = read;
    return true;
}
