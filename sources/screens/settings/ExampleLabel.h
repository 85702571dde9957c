// The label under a display mask's text field: the example of the mask.
#pragma once

#include "screens/settings/InfoLabel.h"

class ExampleLabel : public InfoLabel {
public:
    static constexpr int kElementId = 2;

    ExampleLabel();

    // Shows "Example: %s" with the example of the mask.
    void SetText(std::u16string_view mask) override;
};
