/*
 * Runs the bar's visibility from three optional start times, for the fade-in, the hold and the
 * fade-out, each measured against the tick counter. Show starts the cycle or renews the hold,
 * Process advances it on each pass and asks for a repaint when something changed, and Draw paints
 * the thumb where ThumbOf places it from the content height and offset.
 */
#include "ui/ScrollBar.h"

#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "ui/Surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMinThumb = 30;
constexpr int kWideDisplay = 320;

// numerator / denominator rounded half away from zero, for non-negative
// numerators and positive denominators.
int RoundedQuotient(int64_t numerator, int64_t denominator)
{
    // Half the divisor is added before the division truncates: 5 / 2 becomes (10 + 2) / 4 = 3.
    return int((2 * numerator + denominator) / (2 * denominator));
}

} // namespace

ScrollBar::ScrollBar(int id) : SkinElement(id)
{
    barWidth_ = GetScreenMetrics().width > kWideDisplay ? 6 : 3;
}

void ScrollBar::Show()
{
    if ((level_ == kFullLevel || fadeIn_) && !fadeOut_ && !hold_)
        return;
    // At level 100 the start is set 100 ticks back, so the next pass goes on from 100. A held bar
    // at 250 completes its fade-in on the next pass and begins a new hold.
    hold_.reset();
    fadeOut_.reset();
    // From the current level: a fade-out that is interrupted turns back from
    // where it stands, and a held bar stays full.
    fadeIn_ = GetTickTotal() - uint32_t(level_);
}

void ScrollBar::SetContentHeight(int height)
{
    contentHeight_ = height;
}

void ScrollBar::SetOffset(int offset)
{
    offset_ = offset;
}

void ScrollBar::Process()
{
    const uint32_t now = GetTickTotal();
    const int before = level_;
    const bool wasHolding = hold_.has_value();
    // The unsigned difference stays right when the tick counter wraps.
    if (hold_ && now - *hold_ > kHoldMs) {
        hold_.reset();
        fadeOut_ = now;
    }
    if (fadeIn_) {
        level_ = int(std::min<uint32_t>(now - *fadeIn_, kFullLevel));
        if (level_ == kFullLevel) {
            fadeIn_.reset();
            hold_ = now;
        }
    } else if (fadeOut_) {
        level_ = kFullLevel - int(std::min<uint32_t>(now - *fadeOut_, kFullLevel));
        if (level_ == 0)
            fadeOut_.reset();
    }
    if (level_ != before || wasHolding != hold_.has_value())
        Invalidate();
    // Nothing is invalidated during a hold, so the pass that ends it must be asked for. It comes
    // one tick late because the test above wants more than kHoldMs to have gone by.
    if (hold_)
        RequestPassBy(*hold_ + kHoldMs + 1);
}

ScrollBar::Thumb ScrollBar::ThumbOf() const
{
    const int height = this->height();
    if (height <= 0 || contentHeight_ <= height)
        return {};
    const int64_t content = std::max(contentHeight_, height);
    const int scrollable = contentHeight_ - height;
    int overscroll = 0;
    if (offset_ < 0)
        overscroll = -offset_;
    else if (offset_ > scrollable)
        overscroll = offset_ - scrollable;
    // A height of 200 over content of 1000 gives 40; an overscroll of 30 takes off 15, and the
    // resulting 25 is raised to kMinThumb.
    const int length =
        std::max(kMinThumb, RoundedQuotient(int64_t(height) * height, content) - std::abs(overscroll) / 2);
    // At or past the end the thumb rests on the bottom. Before it the offset is scaled: with the
    // same sizes, offset 400 gives top 80, and 160 is the lowest place a thumb of 40 can take.
    int top = height - length;
    if (offset_ < scrollable)
        top = std::min(top, RoundedQuotient(int64_t(std::max(offset_, 0)) * height, content));
    return {.top = top, .length = length};
}

void ScrollBar::Draw(Surface& surface, int x, int y)
{
    if (level_ != kFullLevel)
        return;
    const Thumb thumb = ThumbOf();
    if (thumb.length == 0)
        return;
    // The skin's alpha lets the rows show through the thumb.
    surface.FillRectBlended(x + width() - barWidth_, y + thumb.top, barWidth_, thumb.length, colour_);
}
