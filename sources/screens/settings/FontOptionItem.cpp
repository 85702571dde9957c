/*
 * Turns a logical font record into readable text and moves it to and from a file. The display text
 * is built anew from the record at each call, with the size worked out for the present screen, so
 * no derived value is kept that could go stale. Writing puts out the same bytes that reading
 * expects, and a record that was read takes effect only once it has arrived whole.
 */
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

int FontOptionItem::PointSize(const LOGFONTW& logfont)
{
    const int dpi = ScreenPixelsPerInch();
    // Without a usable resolution the size is 0, and the division below is never reached.
    if (dpi <= 0)
        return 0;
    // The sign of the height only tells cell height from character height, so it is dropped. At 96
    // pixels per inch a height of -15 gives 11.25 and so 11 points, and -14 gives 10.5 and so 11
    // as well.
    const float exact = std::fabs(float(logfont.lfHeight)) * float(kPointsPerInch) / float(dpi);
    const float whole = std::floor(exact);
    // A damaged height must not overflow the size.
    return whole >= float(INT_MAX) ? INT_MAX : int(whole) + (exact - whole >= 0.5f ? 1 : 0);
}

std::u16string_view FontOptionItem::FaceName(const LOGFONTW& logfont)
{
    const WCHAR* faceEnd = std::find(logfont.lfFaceName, logfont.lfFaceName + LF_FACESIZE, u'\0');
    return std::u16string_view(logfont.lfFaceName, size_t(faceEnd - logfont.lfFaceName));
}

std::u16string FontOptionItem::GetDisplayText() const
{
    return FormatString(u"%s, %d%s%s%s%s", FaceName(logfont_), PointSize(logfont_),
                        StyleSuffix(logfont_.lfWeight == FW_BOLD, 0), StyleSuffix(logfont_.lfItalic != 0, 1),
                        StyleSuffix(logfont_.lfUnderline != 0, 2),
                        StyleSuffix(logfont_.lfQuality == CLEARTYPE_QUALITY, 3));
}

bool FontOptionItem::WriteValue(FileWriter& writer) const
{
    return writer.Write(&logfont_, sizeof logfont_);
}

bool FontOptionItem::ReadValue(FileReader& reader)
{
    // Read into a local record, so that a short or failed read leaves the present font as it was.
    LOGFONTW read;
    if (reader.BytesLeft() < sizeof read || !reader.Read(&read, sizeof read))
        return false;
    // The face name is read as a terminated string everywhere else.
    read.lfFaceName[LF_FACESIZE - 1] = 0;
    logfont_ = read;
    return true;
}
