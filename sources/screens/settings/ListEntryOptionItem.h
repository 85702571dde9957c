// An entry of an editable or ordered list: a name that can be switched on,
// with a value text such as a display mask's example.
#pragma once

#include "screens/settings/OptionItem.h"

class ListEntryOptionItem : public OptionItem {
public:
    ListEntryOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                        std::u16string_view valueText);

    // Empty while off; on, the value text or, without one, language string
    // 160.
    std::u16string GetDisplayText() const override;
    // The name as a stream string, the on byte, the value text as a stream
    // string.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    bool on() const { return on_; }
    void SetOn(bool on) { on_ = on; }

private:
    bool on_ = true;
};
