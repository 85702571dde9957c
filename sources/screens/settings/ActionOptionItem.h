// A row that does something when chosen, by its action code: opens a page,
// or, for the editable lists (codes 4 and 5), holds their entries as its
// children, which only these codes store.
#pragma once

#include "screens/settings/OptionItem.h"

class OptionTextProvider;

namespace ActionCode {
// A row that opens the page of its children.
inline constexpr uint32_t Page = 0;
// The root of a settings tree.
inline constexpr uint32_t Root = 1;
inline constexpr uint32_t Fonts = 2;
// The news page: its children are the news entries.
inline constexpr uint32_t News = 3;
// An editable list of display masks (list entries).
inline constexpr uint32_t DisplayMasks = 4;
// An editable list of text templates (text items).
inline constexpr uint32_t TextTemplates = 5;
// The about page.
inline constexpr uint32_t About = 6;
} // namespace ActionCode

class ActionOptionItem : public OptionItem {
public:
    ActionOptionItem(int32_t id, OptionItem* parent, std::u16string_view name, std::u16string_view valueText,
                     int32_t icon, uint32_t actionCode);

    // The provider's text when there is one, else the value text.
    std::u16string GetDisplayText() const override;
    // The editable lists: u32 entry count, then per entry u32 kind and the
    // entry's value. Reading replaces the entries by those stored.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;
    bool CollectForSave(bool& descend) const override;

    uint32_t actionCode() const { return actionCode_; }
    // Not owned; null for none.
    void SetTextProvider(const OptionTextProvider* provider) { provider_ = provider; }

private:
    bool IsEditableList() const;

    uint32_t actionCode_;
    const OptionTextProvider* provider_ = nullptr;
};
