// A switch: on or off. Items of its list can take it as their master and
// are enabled only while it is on.
#pragma once

#include "screens/settings/OptionItem.h"

class CheckOptionItem : public OptionItem {
public:
    CheckOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, std::u16string_view valueText,
                    bool on, OptionItem* master);

    // Language string 821 or 822.
    std::u16string GetDisplayText() const override;
    // The on byte.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    bool on() const { return on_; }
    // The items of the list that this item is master of follow it.
    void SetOn(bool on);

private:
    bool on_;
};
