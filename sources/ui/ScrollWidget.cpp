/*
 * Keeps the content offset that lies on the strip's centre line and moves it by finger, by timed
 * movement or by direct selection. On each pass Process first turns pointer input into drags, taps
 * and flings held in motion_, then StepMovement turns motion_ into a new position and snaps once
 * the movement has ended. SetSelection stops what is running and, given a duration, starts a timed
 * movement that later passes carry out. Pages remember which entries they have painted, so
 * whatever changes the look of an entry must clear that record.
 */
#include "ui/ScrollWidget.h"

#include "app/ScreenMetrics.h"
#include "app/TickCounter.h"
#include "ui/BitmapImage.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kNarrowDisplayWidth = 320;

int PositiveModulo(int value, int divisor)
{
    // The remainder takes the sign of the value: -30 % 100 is -30, and adding the divisor gives
    // row 70.
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

} // namespace

ScrollWidget::ScrollWidget() : SkinElement(-1)
{
    threshold_ = GetScreenMetrics().width > kNarrowDisplayWidth ? 20 : 8;
}

void ScrollWidget::SetEntries(std::vector<ScrollEntry> entries)
{
    // A running movement was measured against the old layout, so it ends before the entries
    // change.
    motion_.Stop(GetTickTotal());
    entries_ = std::move(entries);
    Layout();
    const int count = entryCount();
    // A strip that had no selection gets entry 0, because the clamp raises -1.
    selected_ = count == 0 ? -1 : std::clamp(selected_, 0, count - 1);
    SetPosition(selected_ < 0 ? 0 : entries_[size_t(selected_)].centre, Overscroll::Denied);
    // Pages record painted entries by index, so the old record would pass for the new entries.
    buffers_.ClearPainted();
}

void ScrollWidget::Layout()
{
    int start = 0;
    // Entries lie end to end: sizes 40 and 60 give starts 0 and 40, centres 20 and 70 and a total
    // of 100. EntryAt relies on the ascending starts for its binary search.
    for (ScrollEntry& entry : entries_) {
        entry.start = start;
        entry.centre = start + entry.size / 2;
        start += entry.size;
    }
    totalLength_ = start;
}

void ScrollWidget::SetPosition(int position, Overscroll overscroll)
{
    if (entries_.empty()) {
        position_ = 0;
    } else {
        // A height of 200 lets the position run 50 past either end centre.
        const int slack = overscroll == Overscroll::Allowed ? std::max(0, height()) / 4 : 0;
        position_ = std::clamp(position, entries_.front().centre - slack, entries_.back().centre + slack);
    }
    Invalidate();
}

void ScrollWidget::ClampPosition()
{
    if (!entries_.empty())
        position_ = std::clamp(position_, entries_.front().centre, entries_.back().centre);
}

bool ScrollWidget::IsOutOfBounds() const
{
    return !entries_.empty() && (position_ < entries_.front().centre || position_ > entries_.back().centre);
}

int ScrollWidget::EntryAt(int offset) const
{
    // Finds the first entry that starts beyond the offset, so only the one before it can hold the
    // offset. With starts 0 and 40, offset 39 belongs to entry 0 and offset 40 to entry 1.
    const auto after =
        std::upper_bound(entries_.begin(), entries_.end(), offset,
                         [](int value, const ScrollEntry& entry) { return value < entry.start; });
    if (after == entries_.begin())
        return -1;
    const auto found = std::prev(after);
    if (offset >= found->start + found->size)
        return -1;
    return int(found - entries_.begin());
}

int ScrollWidget::EntryNearPosition() const
{
    if (entries_.empty())
        return -1;
    const int found = EntryAt(position_);
    if (found >= 0)
        return found;
    // Layout leaves no gaps, so a position outside every entry lies before the first or after the
    // last.
    return position_ < entries_.front().start ? 0 : entryCount() - 1;
}

void ScrollWidget::SetSelection(int index, uint32_t duration)
{
    StopScroll();
    if (entries_.empty()) {
        selected_ = -1;
        SetPosition(0, Overscroll::Allowed);
    } else {
        selected_ = std::clamp(index, 0, entryCount() - 1);
        const int centre = entries_[size_t(selected_)].centre;
        if (duration == 0)
            SetPosition(centre, Overscroll::Allowed);
        else if (centre != position_)
            ScrollBy(centre - position_, duration);
    }
    // Reported when the movement begins, not when it arrives, and also when the index is the same
    // as before.
    OnSelectionChanged();
}

void ScrollWidget::Snap(uint32_t duration)
{
    const int index = EntryNearPosition();
    // Already at rest on the selected centre. Without this return the snap that follows a finished
    // movement would report the same selection once more.
    if (index >= 0 && index == selected_ && entries_[size_t(index)].centre == position_)
        return;
    SetSelection(index, duration);
}

void ScrollWidget::ScrollBy(int distance, uint32_t duration)
{
    if (duration > 0) {
        motion_.Start(GetTickTotal(), duration, distance, position_);
        return;
    }
    if (distance == 0) {
        StopScroll();
        return;
    }
    motion_.AddDrag(distance, position_);
}

bool ScrollWidget::StopScroll()
{
    const bool running = motion_.Stop(GetTickTotal());
    Invalidate();
    return running;
}

bool ScrollWidget::IsMoving() const
{
    // A strip beyond its end centres counts as moving even without a running motion, since
    // StepMovement still has to bring it back.
    return motion_.IsTimed() || motion_.distance() != 0 ||
           (pressed_ && motion_.totalMovement() > threshold_) || IsOutOfBounds();
}

void ScrollWidget::OnResize(int width, int height)
{
    if (width != laidOutWidth_ || height != laidOutHeight_) {
        buffers_.Release();
        laidOutWidth_ = width;
        laidOutHeight_ = height;
    }
    // Done even when the size is unchanged: it pulls an overscrolled position back between the end
    // centres.
    SetPosition(position_, Overscroll::Denied);
}

bool ScrollWidget::Notify(NotifyCode code)
{
    if (code == NotifyCode::StyleLoaded || code == NotifyCode::StyleChanged) {
        buffers_.ClearPainted();
        Invalidate();
    }
    return SkinElement::Notify(code);
}

void ScrollWidget::SetActive(bool active)
{
    // Taken before pressed_ is cleared, because the test reads it.
    const bool moving =
        motion_.IsTimed() || motion_.HasPendingDrag() || (pressed_ && motion_.totalMovement() > threshold_);
    if (!active) {
        // The finger's drag ends with the strip: it would move a strip that
        // no longer listens.
        pressed_ = false;
        // Duration 0 puts the strip in place at once; a timed movement would be cut off by the
        // StopScroll below.
        if (moving)
            SetSelection(EntryNearPosition(), 0);
    }
    StopScroll();
    Invalidate();
    SkinElement::SetActive(active);
}

void ScrollWidget::OnShow(bool shown)
{
    if (!shown) {
        buffers_.ReleaseSurfaces();
    } else if (width() != laidOutWidth_ || height() != laidOutHeight_) {
        buffers_.ReleaseSurfaces();
        laidOutWidth_ = width();
        laidOutHeight_ = height();
    }
    buffers_.ClearPainted();
    Invalidate();
    SkinElement::OnShow(shown);
}

void ScrollWidget::OnSelectionChanged() {}

void ScrollWidget::Process()
{
    const uint32_t now = GetTickTotal();
    if (pointerInput_)
        ProcessPointer(now);
    // Comes after the pointer, so that a drag read in this pass already moves the strip in this
    // pass.
    StepMovement(now);
}

void ScrollWidget::ProcessPointer(uint32_t now)
{
    const InputQueue& input = InputQueue::Instance();
    const Gesture gesture = input.gesture();
    // With neither a gesture nor a finger down, a press whose release was not seen here is
    // dropped, so the strip does not stay held.
    if (gesture == Gesture::None && !input.IsPointerDown()) {
        pressed_ = false;
        return;
    }
    if (gesture == Gesture::Press) {
        POINT local{};
        if (!ToLocal(input.currentPoint(), local))
            return;
        pressed_ = true;
        pressTime_ = now;
        // A press that catches a timed movement is remembered, so that OnRelease snaps instead of
        // taking the short touch for a tap. ClampPosition then ends an overscroll at once.
        movingAtPress_ = StopScroll();
        ClampPosition();
        motion_.BeginGesture(now);
        return;
    }
    // Drags and releases count only after a press that this strip has accepted.
    if ((gesture != Gesture::Drag && gesture != Gesture::Release) || !pressed_)
        return;
    const int dy = int(input.delta().cy);
    motion_.Track(dy, now);
    if (gesture == Gesture::Drag) {
        // Past an end the strip follows the finger at half its pace.
        if (dy != 0 && motion_.totalMovement() > threshold_)
            ScrollBy(IsOutOfBounds() ? -dy / 2 : -dy, 0);
        return;
    }
    OnRelease(input.currentPoint(), now);
}

void ScrollWidget::OnRelease(POINT point, uint32_t now)
{
    pressed_ = false;
    // Little movement means a tap if the touch was shorter than kTapMs and the strip stood still
    // before it; a longer touch, or one that caught the strip, only snaps.
    if (motion_.totalMovement() <= threshold_) {
        if (!movingAtPress_ && now - pressTime_ < kTapMs)
            OnTap(point);
        else
            Snap(kSnapMs);
        movingAtPress_ = false;
        return;
    }
    const std::optional<KineticScroll::Swipe> swipe = motion_.TakeSwipe(now);
    // The test of now against since keeps StartFling from dividing by an elapsed time of 0.
    if (swipe && now != swipe->since && std::abs(swipe->distance) > threshold_ && !IsOutOfBounds())
        StartFling(*swipe, now);
    else
        Snap(kSnapMs);
}

void ScrollWidget::OnTap(POINT point)
{
    POINT local{};
    // Row 0 shows offset position_ - height() / 2: at position 500 and height 200, a tap on row
    // 150 falls on offset 550.
    const int index = ToLocal(point, local) ? EntryAt(position_ - height() / 2 + int(local.y)) : -1;
    if (index < 0) {
        Snap(kSnapMs);
        return;
    }
    // The time follows the number of entries passed, whatever their sizes.
    const int distance = entries_[size_t(index)].centre - position_;
    // Three entries passed take 1200 ms. Within the entry at the position the time is 0, and
    // ScrollBy treats the distance as a drag. The selection changes only with the snap that ends
    // the movement.
    const int passed = std::abs(index - EntryNearPosition());
    ScrollBy(distance, uint32_t(passed) * kStepMs);
}

void ScrollWidget::StartFling(const KineticScroll::Swipe& swipe, uint32_t now)
{
    // The swipe's speed scaled by the strip's height; a strip too low to
    // give a scale is only snapped.
    const int scale = 2 * height() / 3;
    if (scale <= 0 || entries_.empty()) {
        Snap(kSnapMs);
        return;
    }
    // The distance grows with the square of the swipe: at height 300 the scale is 200, and a swipe
    // of -100 in 100 ms gives -500 * -100 / 100 = 500. The sign turns because a finger moving up
    // moves the position forward. The 64-bit factor keeps the products from overflowing int.
    int distance =
        int((-1000LL * std::abs(swipe.distance) / scale) * swipe.distance / int64_t(now - swipe.since));
    const int target = position_ + distance;
    // A target between the end centres is moved to the nearest centre. One beyond them is left
    // alone, so that StepMovement can turn the excess into an overshoot.
    if (target >= entries_.front().centre && target <= entries_.back().centre) {
        size_t nearest = 0;
        // Centres ascend, so the search can stop at the first one that is no closer than its
        // predecessor.
        while (nearest + 1 < entries_.size() &&
               std::abs(entries_[nearest + 1].centre - target) < std::abs(entries_[nearest].centre - target))
            ++nearest;
        distance = entries_[nearest].centre - position_;
    }
    motion_.SetBounce(false);
    motion_.Start(now, kFlingMs, distance, position_);
    movingAtPress_ = true;
}

void ScrollWidget::StepMovement(uint32_t now)
{
    if (!motion_.IsTimed() &&
        (motion_.distance() != 0 || (pressed_ && motion_.totalMovement() > threshold_))) {
        SetPosition(motion_.StepDrag(now), Overscroll::Allowed);
        // The finger is up and the drag is used up, so the strip may settle on an entry.
        if (!pressed_ && motion_.distance() == 0)
            Snap(kSnapMs);
        return;
    }
    if (motion_.IsTimed()) {
        SetPosition(motion_.Position(now), Overscroll::Allowed);
        if (motion_.IsOver(now)) {
            StopScroll();
            // A movement that ends out of bounds is not snapped here; the last branch brings it
            // back on a later pass.
            if (!IsOutOfBounds())
                Snap(kSnapMs);
        } else if (!motion_.bounce() && IsOutOfBounds()) {
            // Read before StopScroll ends the movement it is computed from. The strip is then set
            // on the end centre, from which the overshoot starts.
            const KineticScroll::Overshoot overshoot = motion_.OvershootNow(now, std::max(0, height()) / 4);
            StopScroll();
            ClampPosition();
            ScrollBy(overshoot.distance, overshoot.duration);
            // Marks the overshoot as such: it runs out of bounds itself and would otherwise enter
            // this branch again on the next pass.
            motion_.SetBounce(true);
        }
        return;
    }
    if (IsOutOfBounds() && !pressed_) {
        SetSelection(position_ < entries_.front().centre ? 0 : entryCount() - 1, kBounceMs);
        motion_.SetBounce(true);
    }
}

void ScrollWidget::PaintPage(PageBuffers::Page& page, int from, int to)
{
    const int height = this->height();
    // The page reaches beyond the content, as one of height 200 at top 350 does when the content
    // is 500 long. Index -1 in the painted set stands for the background.
    if ((page.top < 0 || page.top + height > totalLength_) && !page.painted.contains(-1)) {
        // The background goes under the entries: they are painted again.
        page.painted.clear();
        page.painted.insert(-1);
        DrawEntry(page.surface, -page.top, -1, height);
    }
    // An offset past the last entry gives -1, which becomes 0; the loop then skips every entry
    // that ends before the range.
    int index = std::max(EntryAt(std::max(from, 0)), 0);
    for (; index < entryCount() && entries_[size_t(index)].start < to; ++index) {
        const ScrollEntry& entry = entries_[size_t(index)];
        // The insertion fails for an entry this page already holds, so each is painted once until
        // the record is cleared.
        if (entry.start + entry.size <= from || !page.painted.insert(index).second)
            continue;
        DrawEntry(page.surface, entry.start - page.top, index, entry.size);
    }
}

void ScrollWidget::DrawTiledBackground(Surface& surface, int y, int contentTop, int height,
                                       const BitmapImage* image) const
{
    if (!image || image->width() == 0 || image->height() == 0 || height <= 0)
        return;
    const int phase = PositiveModulo(contentTop, int(image->height()));
    // An image 300 wide on a strip of 200 is read from column 50; a narrower one from column 0.
    const int sourceX = std::max(0, (int(image->width()) - width()) / 2);
    image->Draw(surface, 0, y, sourceX, phase, width(), height);
}

void ScrollWidget::Draw(Surface& surface, int x, int y)
{
    buffers_.Draw(surface, x, y, width(), height(), position_ - height() / 2,
                  [this](PageBuffers::Page& page, int from, int to) { PaintPage(page, from, to); });
}
