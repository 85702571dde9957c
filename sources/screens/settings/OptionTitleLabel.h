// The title over a page that has no option list of its own (a font or a
// list entry): the item's name, with its parent's name in brackets.
#pragma once

#include "ui/SkinElement.h"

#include <string>

class OptionItem;

class OptionTitleLabel : public SkinElement {
public:
    static constexpr int kElementId = 0;

    explicit OptionTitleLabel(const OptionItem& item);

    const std::u16string& text() const { return text_; }

    // The heading band with the text centred, or from the left when it does
    // not fit.
    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string text_;
};
