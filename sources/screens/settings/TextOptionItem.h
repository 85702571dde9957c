// A text the user types. Its row shows the text put into the item's pattern,
// and the value text as a hint while the text is empty.
#pragma once

#include "screens/settings/OptionItem.h"

class TextOptionItem : public OptionItem {
public:
    // pattern is a format with one "%s".
    TextOptionItem(int32_t id, OptionItem* parent, std::u16string_view text, std::u16string_view valueText,
                   std::u16string_view pattern);

    // The text as a stream string.
    bool ReadValue(FileReader& reader) override;
    bool WriteValue(FileWriter& writer) const override;

    const std::u16string& text() const { return text_; }
    void SetText(std::u16string_view text) { text_ = text; }
    // The text in the pattern; empty while the text is.
    std::u16string GetFormattedText() const;

private:
    std::u16string text_;
    std::u16string pattern_;
};
