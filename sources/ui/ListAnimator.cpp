/*
 * Slides a label that is too wide back and forth inside its rectangle, by way of an off-screen
 * bitmap. The marquee advances only while drawing, when DrawLabel asks Position; the timer and
 * Step merely invalidate the item so that it is drawn again. Step covers the time before a timer
 * runs, and DrawLabel starts the timer once it meets a label that overflows.
 */
#include "ui/ListAnimator.h"

#include "app/TickCounter.h"
#include "app/TimerScheduler.h"
#include "platform/gdi/gdi.h"
#include "ui/ListControl.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>

ListAnimator::ListAnimator(ListControl& owner) : owner_(owner) {}

ListAnimator::~ListAnimator()
{
    // The scheduler was given this object, so the timer has to end before the object does.
    TimerScheduler::Kill(*this, TimerScheduler::kTickTimerId);
}

void ListAnimator::Reset(bool stopTimer)
{
    animatedIndex_ = -1;
    towardsStart_ = true;
    scrollStart_.reset();
    pauseStart_.reset();
    overflow_ = 0;
    offset_ = 0;
    if (stopTimer && IsTimerRunning())
        TimerScheduler::Kill(*this, TimerScheduler::kTickTimerId);
}

void ListAnimator::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    // A timer left running would repaint the item for nothing.
    if (!enabled)
        Reset(true);
}

void ListAnimator::DrawLabel(Surface& surface, HFONT font, uint32_t flags, std::u16string_view text,
                             const RECT& rect, const ColorSet& colours)
{
    const int selection = owner_.selectedIndex();
    if (!enabled_ || selection < 0 || owner_.IsMoving()) {
        if (enabled_ && animatedIndex_ != selection)
            Reset(true);
        surface.DrawTextInColorSet(font, flags, text, rect, colours);
        return;
    }
    // Measured whole: with the ellipsis the extent would never pass the
    // rectangle.
    RECT measured = rect;
    const int rectWidth = int(rect.right - rect.left);
    const bool hasWidth = surface.MeasureText(font, text, measured, flags & ~TextFlag::Ellipsis);
    const int textWidth = hasWidth ? int(measured.right - measured.left) : 0;
    // An item may draw several labels: one that fits leaves the marquee of a longer one alone and
    // resets only what belonged to another item.
    if (textWidth <= rectWidth) {
        if (animatedIndex_ != selection)
            Reset(true);
        surface.DrawTextInColorSet(font, flags, text, rect, colours);
        return;
    }
    SkinElement::RequestRedraw();
    const uint32_t now = GetTickTotal();
    if (animatedIndex_ != selection) {
        Reset(true);
        animatedIndex_ = selection;
        pauseStart_ = now;
    }
    const int overflow = textWidth - rectWidth;
    // Labels of one item share one cycle, timed by the longest. With overflows of 60 and 150 the
    // slide lasts 1000 ms, and the shorter label stands at its own end after 400 ms.
    overflow_ = std::max(overflow_, overflow);
    offset_ = std::min(Position(now), overflow);
    if (!IsTimerRunning())
        TimerScheduler::StartTickTimer(*this);
    DrawShifted(surface, font, flags, text, rect, colours, textWidth, offset_);
}

int ListAnimator::Position(uint32_t now)
{
    const int rest = towardsStart_ ? 0 : overflow_;
    if (!scrollStart_) {
        if (!pauseStart_ || now - *pauseStart_ <= kPauseMs)
            return rest;
        pauseStart_.reset();
        towardsStart_ = !towardsStart_;
        scrollStart_ = now;
    }
    const uint32_t elapsed = now - *scrollStart_;
    // An overflow of 75 pixels takes 500 ms; after 200 ms 30 are covered, which gives 30 on the
    // way to the end and 45 on the way back.
    if (elapsed <= uint32_t(overflow_) * 1000 / kPixelsPerSecond) {
        const int covered = std::min(overflow_, int(elapsed * kPixelsPerSecond / 1000));
        return towardsStart_ ? overflow_ - covered : covered;
    }
    scrollStart_.reset();
    pauseStart_ = now;
    return towardsStart_ ? 0 : overflow_;
}

void ListAnimator::DrawShifted(Surface& surface, HFONT font, uint32_t flags, std::u16string_view text,
                               const RECT& rect, const ColorSet& colours, int textWidth, int shift)
{
    const Surface::Context target = surface.GetContext();
    if (!target)
        return;
    const int width = int(rect.right - rect.left);
    const int height = int(rect.bottom - rect.top);
    const HDC memory = CreateCompatibleDC(target.dc());
    // Made from the target's context: a new memory context holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(target.dc(), textWidth, height);
    if (memory && bitmap) {
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        // The background under the label goes where the visible part of the
        // text will be, so that the copy back leaves the rest as it was.
        BitBlt(memory, shift, 0, width, height, target.dc(), rect.left, rect.top, SRCCOPY);
        const RECT whole{0, 0, textWidth, height};
        ::DrawTextInColorSet(memory, font, flags, text, whole, colours);
        BitBlt(target.dc(), rect.left, rect.top, width, height, memory, shift, 0, SRCCOPY);
        // The bitmap has to leave the context before it can be deleted.
        SelectObject(memory, previous);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
}

void ListAnimator::Step()
{
    if (!enabled_)
        return;
    if (owner_.IsMoving() || IsTimerRunning()) {
        restingSince_.reset();
        return;
    }
    const uint32_t now = GetTickTotal();
    if (!restingSince_)
        restingSince_ = now;
    // The repaints end after this time, so a list whose selected label fits does not go on
    // drawing.
    if (now - *restingSince_ < kRepaintAfterRestMs)
        RepaintSelection();
}

void ListAnimator::OnTimer(UINT, UINT logicalId)
{
    if (logicalId != TimerScheduler::kTickTimerId)
        return;
    if (owner_.IsMoving())
        Reset(true);
    // After a reset for movement, this repaint lets DrawLabel put the label back in place,
    // unshifted.
    RepaintSelection();
}

void ListAnimator::RepaintSelection()
{
    // Without a selection InvalidateItem would clear the painted state of the whole list instead
    // of one item.
    if (owner_.selectedIndex() >= 0)
        owner_.InvalidateItem(owner_.selectedIndex());
}
