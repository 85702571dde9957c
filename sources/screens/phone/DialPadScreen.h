// The dial pad page of the main pages (page element 3): for now it holds the
// number it is given and draws it under the tab name. The keys, the match
// list and the number editing come with the dial pad's own screens.
#pragma once

#include "ui/SkinElement.h"

#include <string>

class DialPadScreen : public SkinElement {
public:
    static constexpr int kElementId = 3;

    DialPadScreen();

    const std::u16string& number() const { return number_; }
    // Takes the text as the number.
    void SetNumber(const std::u16string& number);

    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string number_;
};
