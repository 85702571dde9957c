// The chosen date in words over the date window's bar, following the picker.
#pragma once

#include "ui/SkinElement.h"

#include <string>

class DateFieldLabel : public SkinElement {
public:
    static constexpr int kElementId = 3;

    DateFieldLabel();

    const std::u16string& text() const { return text_; }
    void SetDate(const SYSTEMTIME& date);

    void Draw(Surface& surface, int x, int y) override;

private:
    std::u16string text_;
};
