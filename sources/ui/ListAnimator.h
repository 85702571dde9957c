// The marquee of a list's selected item: a label too wide for its place
// rests 1000 ms at its start, slides at 150 pixels per second to its end,
// rests 1000 ms and slides back, for as long as the item stays selected and
// the list stands still. A 10 ms tick timer repaints the item while a label
// moves; the list's passes repaint it for 3000 ms after the list comes to
// rest, so that a label that needs the marquee gets drawn and starts it.
#pragma once

#include "app/TimerClient.h"
#include "platform/base/types.h"
#include "ui/SkinColor.h"

#include <cstdint>
#include <optional>
#include <string_view>

class ListControl;
class Surface;

class ListAnimator : public TimerClient {
public:
    static constexpr uint32_t kPauseMs = 1000;
    static constexpr uint32_t kPixelsPerSecond = 150;
    static constexpr uint32_t kRepaintAfterRestMs = 3000;

    explicit ListAnimator(ListControl& owner);
    // Stops the timer.
    ~ListAnimator() override;

    // Draws the selected item's label; a label that fits, and every label
    // while the list moves or has no selection, is drawn in place.
    void DrawLabel(Surface& surface, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                   const ColorSet& colours);
    // One list pass.
    void Step();
    // Back to no animated label, resting at the start.
    void Reset(bool stopTimer);
    // A disabled animator draws every label in place and stops its timer.
    void SetEnabled(bool enabled);

    int animatedIndex() const { return animatedIndex_; }
    // How far the animated label was shifted left when last drawn.
    int offset() const { return offset_; }

    void OnTimer(UINT firstDelay, UINT logicalId) override;

private:
    // Where the marquee stands now, from 0 (the start) to overflow_ (the
    // end), advancing the rests and slides.
    int Position(uint32_t now);
    void DrawShifted(Surface& surface, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                     const ColorSet& colours, int textWidth, int shift);
    void RepaintSelection();

    ListControl& owner_;
    int animatedIndex_ = -1;
    // The longest overflow of the labels drawn for the item.
    int overflow_ = 0;
    std::optional<uint32_t> scrollStart_;
    std::optional<uint32_t> pauseStart_;
    bool enabled_ = true;
    // Resting or sliding back to the start; else sliding to, or resting at,
    // the end.
    bool towardsStart_ = true;
    int offset_ = 0;
    // When the list was last seen at rest with no timer running.
    std::optional<uint32_t> restingSince_;
};
