// One style switch of the font style bar: a segment of the bar that a press
// turns on or off, lit while on, with the style's name on it.
#pragma once

#include "screens/settings/FontStyleBar.h"
#include "ui/FittedFont.h"
#include "ui/SkinElement.h"

#include <string>

class FontStyleToggle : public SkinElement {
public:
    // The id is the style's place on the bar, and names its label.
    FontStyleToggle(int id, FontStyleBar::Listener& listener);

    bool on() const { return on_; }
    const std::u16string& label() const { return label_; }
    // Only shows the state; the listener hears of presses alone.
    void SetOn(bool on);

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    void DrawSegment(Surface& surface, int x, int y) const;

    FontStyleBar::Listener& listener_;
    bool on_ = false;
    std::u16string label_;
    FittedFont fitted_;
};
