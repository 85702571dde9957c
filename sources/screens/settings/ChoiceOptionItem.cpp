/*
 * Keeps a choice as an index into its child items, together with a switch. A save writes the index
 * and the switch but not the entries, so these must be in place before ReadValue can accept a
 * stored index. An index at or past the child count means that nothing is selected.
 */
#include "screens/settings/ChoiceOptionItem.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "screens/settings/OptionStreamFields.h"

ChoiceOptionItem::ChoiceOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, int32_t icon,
                                   std::vector<std::unique_ptr<OptionItem>> choices, uint32_t selectedIndex,
                                   bool switchOn, OptionItem* master, uint32_t displayMode)
    : OptionItem(OptionKind::Choice, id, parent, name, u"", icon, master), displayMode_(displayMode),
      selectedIndex_(selectedIndex), switchOn_(switchOn)
{
    SetChoices(std::move(choices), selectedIndex);
}

void ChoiceOptionItem::SetChoices(std::vector<std::unique_ptr<OptionItem>> choices, uint32_t selectedIndex)
{
    ReplaceChildren(std::move(choices));
    // Taken unchecked: an index past the new entries selects none.
    selectedIndex_ = selectedIndex;
}

void ChoiceOptionItem::SetSwitch(bool on)
{
    switchOn_ = on;
    SetDependentsEnabled(on);
}

std::u16string ChoiceOptionItem::GetDisplayText() const
{
    // In the other display modes the switch has no say, and the entry's name shows even with
    // switchOn_ false.
    if (displayMode_ == ChoiceDisplay::Switched && !switchOn_)
        return GetLanguageString(StringId::SwitchOff);
    // The settings pages may build a choice before it has entries or a
    // selection; it shows nothing until it has both.
    if (selectedIndex_ >= childCount())
        return {};
    return child(selectedIndex_)->name();
}

bool ChoiceOptionItem::CollectForSave(bool& descend) const
{
    descend = false;
    return true;
}

bool ChoiceOptionItem::WriteValue(FileWriter& writer) const
{
    return writer.WriteU32(selectedIndex_) && WriteOptionByte(writer, switchOn_);
}

bool ChoiceOptionItem::ReadValue(FileReader& reader)
{
    DWORD index = 0;
    BYTE on = 0;
    // Both fields are read before either is kept, so a stream that ends after the index changes
    // nothing.
    if (!ReadOptionU32(reader, index) || !ReadOptionByte(reader, on))
        return false;
    switchOn_ = on != 0;
    // With 3 entries a stored index of 3 leaves the present selection, but the switch is still
    // taken and the read succeeds.
    if (index < childCount())
        selectedIndex_ = index;
    return true;
}

void ChoiceOptionItem::SetSelectedIndex(uint32_t index)
{
    // Unlike Select, this ignores an index beyond the entries and so cannot clear the selection.
    if (index < childCount())
        selectedIndex_ = index;
}
