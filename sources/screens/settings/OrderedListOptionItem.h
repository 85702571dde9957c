// A list of entries that can each be switched on and put in order, such as
// the fields a search looks in (switches or list entries), or put in order
// only (groups). It stores the order of its entries by their ids; each entry
// stores its own on state.
#pragma once

#include "screens/settings/OptionItem.h"

#include <concepts>

namespace OrderedListDisplay {
// The row shows the value text; the entries can be moved on the list's page.
inline constexpr uint32_t Movable = 1;
// The row shows the names of the entries that are on.
inline constexpr uint32_t OnNames = 2;
inline constexpr uint32_t OnNamesInline = 3;
} // namespace OrderedListDisplay

class OrderedListOptionItem : public OptionItem {
public:
    OrderedListOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                          std::u16string_view valueText, std::vector<std::unique_ptr<OptionItem>> entries,
                          uint32_t displayMode);
    template <std::derived_from<OptionItem> Entry>
    OrderedListOptionItem(int32_t id, OptionItem* parent, std::u16string_view name,
                          std::u16string_view valueText, std::vector<std::unique_ptr<Entry>> entries,
                          uint32_t displayMode)
        : OrderedListOptionItem(
              id, parent, name, valueText,
              std::vector<std::unique_ptr<OptionItem>>(std::make_move_iterator(entries.begin()),
                                                       std::make_move_iterator(entries.end())),
              displayMode)
    {
    }

    // In display modes 2 and 3 the names of the entries that are on, in
    // order, or language string 160 when none is; else the value text.
    std::u16string GetDisplayText() const override;
    // u32 count, then the entries' ids in their order. A stored id that no
    // entry has leaves its place as it is.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    uint32_t displayMode() const { return displayMode_; }

private:
    uint32_t displayMode_;
};
