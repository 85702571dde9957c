// A line of text under an entry's text field, such as the entry's name.
#pragma once

#include "ui/SkinElement.h"

#include <string>
#include <string_view>

class InfoLabel : public SkinElement {
public:
    explicit InfoLabel(int id);

    virtual void SetText(std::u16string_view text);
    const std::u16string& text() const { return text_; }

    void Draw(Surface& surface, int x, int y) override;

protected:
    void ShowText(std::u16string text);

private:
    std::u16string text_;
};
