// The thin bar at a list's right edge that shows where the list stands. It
// shows while the list moves: a 250 ms fade-in, held while the list keeps
// moving and for 250 ms after it stops, then a 250 ms fade-out. The bar is
// drawn only at its full level, so the fades themselves draw nothing.
#pragma once

#include "ui/SkinColor.h"
#include "ui/SkinElement.h"

#include <cstdint>
#include <optional>

class ScrollBar : public SkinElement {
public:
    static constexpr int kFullLevel = 250;
    static constexpr uint32_t kHoldMs = 250;

    // The width follows the display: 6 pixels above 320, else 3.
    explicit ScrollBar(int id);

    int barWidth() const { return barWidth_; }
    int level() const { return level_; }
    // Not fading and not holding: shown only while the level is full.
    bool IsFading() const { return fadeIn_.has_value() || fadeOut_.has_value(); }
    bool IsHolding() const { return hold_.has_value(); }

    // Called on every pass while the list moves.
    void Show();
    void SetContentHeight(int height);
    void SetOffset(int offset);
    void SetColour(SkinColor colour) { colour_ = colour; }

    // The thumb in the bar's height: top and length. Length 0 when the
    // content fits the control.
    struct Thumb {
        int top = 0;
        int length = 0;
    };
    Thumb ThumbOf() const;

    void Process() override;
    void Draw(Surface& surface, int x, int y) override;

private:
    int barWidth_ = 3;
    std::optional<uint32_t> fadeIn_;
    std::optional<uint32_t> fadeOut_;
    std::optional<uint32_t> hold_;
    int level_ = 0;
    int contentHeight_ = 0;
    int offset_ = 0;
    SkinColor colour_{};
};
