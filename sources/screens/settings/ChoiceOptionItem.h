// A choice among named entries (group items, with captions between them
// where the list has sections). In display mode 2 the row also has a switch,
// and the choice counts only while it is on.
#pragma once

#include "screens/settings/OptionItem.h"

namespace ChoiceDisplay {
inline constexpr uint32_t Plain = 0;
// The choice with a switch in front of it.
inline constexpr uint32_t Switched = 2;
} // namespace ChoiceDisplay

class ChoiceOptionItem : public OptionItem {
public:
    ChoiceOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, int32_t icon,
                     std::vector<std::unique_ptr<OptionItem>> choices, uint32_t selectedIndex, bool switchOn,
                     OptionItem* master, uint32_t displayMode);

    // The selected entry's name; in display mode 2 with the switch off,
    // language string 822. Empty when no entry is selected.
    std::u16string GetDisplayText() const override;
    // u32 selected index, then the switch byte. A stored index beyond the
    // entries leaves the selection.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;
    bool CollectForSave(bool& descend) const override;

    // Replaces the entries and takes them over.
    void SetChoices(std::vector<std::unique_ptr<OptionItem>> choices, uint32_t selectedIndex);
    // The items of the list that this item is master of follow the switch.
    void SetSwitch(bool on);
    // An index beyond the entries selects none.
    void Select(uint32_t index) { selectedIndex_ = index; }

    uint32_t displayMode() const { return displayMode_; }
    uint32_t selectedIndex() const { return selectedIndex_; }
    bool switchOn() const { return switchOn_; }

private:
    uint32_t displayMode_;
    uint32_t selectedIndex_;
    bool switchOn_;
};
