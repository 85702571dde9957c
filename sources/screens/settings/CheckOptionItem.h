// A switch: on or off. Items of its list can take it as their master and
// are enabled only while it is on. A page's row can show the switch's state
// as its second line, with the switch as its text provider.
#pragma once

#include "screens/settings/OptionItem.h"
#include "screens/settings/OptionTextProvider.h"

class CheckOptionItem : public OptionItem, public OptionTextProvider {
public:
    CheckOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, std::u16string_view valueText,
                    bool on, OptionItem* master);

    // Language string 821 or 822.
    std::u16string GetDisplayText() const override;
    std::u16string GetText() const override { return GetDisplayText(); }
    // The on byte.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    bool on() const { return on_; }
    // The items of the list that this item is master of follow it.
    void SetOn(bool on);

private:
    bool on_;
};
