/*
 * Renders an option item and its whole subtree as text, parents before their children. Each item's
 * line starts with the fields all items share; the casts then append what its concrete type holds,
 * and a recursive call one level deeper adds each child.
 */
#include "screens/settings/OptionTreeTest.h"

#include "platform/base/wstring.h"

#include <algorithm>

namespace optiontree {

std::string DumpValues(const OptionItem& item, int depth)
{
    // Two spaces a level. The depth must not be negative: the cast would turn it into a huge
    // length.
    std::string line(size_t(depth) * 2, ' ');
    line += std::to_string(uint32_t(item.kind())) + " #" + std::to_string(item.id()) + " '" +
            platform::ToUtf8(item.name()) + "' '" + platform::ToUtf8(item.valueText()) + "'";
    if (const auto* choice = dynamic_cast<const ChoiceOptionItem*>(&item))
        line += " index " + std::to_string(choice->selectedIndex()) + (choice->switchOn() ? " on" : " off");
    if (const auto* check = dynamic_cast<const CheckOptionItem*>(&item))
        line += check->on() ? " on" : " off";
    if (const auto* entry = dynamic_cast<const ListEntryOptionItem*>(&item))
        line += entry->on() ? " on" : " off";
    if (const auto* text = dynamic_cast<const TextOptionItem*>(&item))
        line += " text '" + platform::ToUtf8(text->text()) + "'";
    if (const auto* path = dynamic_cast<const PathOptionItem*>(&item))
        line += " path '" + platform::ToUtf8(path->path()) + "'";
    if (const auto* font = dynamic_cast<const FontOptionItem*>(&item)) {
        const LOGFONTW& lf = font->logfont();
        // Italic, underline and quality run together: height -20, weight 700, italic 1, underline
        // 0 and quality 5 give "-20/700/105". The face name ends at its first zero or at the
        // array's end.
        line += " font " + std::to_string(lf.lfHeight) + "/" + std::to_string(lf.lfWeight) + "/" +
                std::to_string(lf.lfItalic) + std::to_string(lf.lfUnderline) + std::to_string(lf.lfQuality) +
                " '" +
                platform::ToUtf8(std::u16string(
                    lf.lfFaceName, std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0'))) +
                "'";
    }
    line += "\n";
    for (size_t i = 0; i < item.childCount(); ++i)
        line += DumpValues(*item.child(i), depth + 1);
    return line;
}

} // namespace optiontree
