#include "ui/ListControl.h"

#include "app/TickCounter.h"
#include "ui/EditControlManager.h"
#include "ui/NavigationKeys.h"
#include "ui/ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The share of distance covered after elapsed of duration ms, easing out
// with the fourth power; single precision, halves rounded away from zero.
int Ease(int distance, uint32_t duration, uint32_t elapsed)
{
    const float u = (1.0f - float(elapsed) / float(duration)) * 10.0f;
    const float covered = (10000.0f - u * u * u * u) * float(distance) * 0.0001f;
    return int(std::round(covered));
}

bool Contains(const RECT& rect, POINT point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

void ListControl::Process()
{
    const uint32_t now = GetTickTotal();
    if (pointerInput_)
        ProcessPointer(now);
    ProcessKeys();
    StepMovement(now);
    if (scrollBarEnabled_) {
        if (IsMoving())
            scrollBar_->Show();
        scrollBar_->SetOffset(offset_);
    }
    animator_.Step();
    if (IsMoving() && IsEditOpen())
        EditControlManager::Instance().EndEdit(true);
}

bool ListControl::ToControl(POINT point, POINT& local) const
{
    const RECT screen = ScreenRect();
    local = {point.x - screen.left, point.y - screen.top};
    return Contains(screen, point);
}

void ListControl::ProcessPointer(uint32_t now)
{
    const InputQueue& input = InputQueue::Instance();
    const Gesture gesture = input.gesture();
    if (gesture == Gesture::None && !input.IsPointerDown()) {
        pressed_ = false;
        longPressArmed_ = false;
        return;
    }
    if (gesture == Gesture::Press) {
        POINT local{};
        if (ToControl(input.currentPoint(), local))
            OnPress(local, now);
        return;
    }
    if ((gesture == Gesture::Drag || gesture == Gesture::Release) && pressed_)
        OnDragOrRelease(gesture, input.currentPoint(), int(input.delta().cy), now);
}

void ListControl::OnPress(POINT, uint32_t now)
{
    pressed_ = true;
    longPressArmed_ = true;
    const bool stopped = StopScroll();
    tapAllowed_ = !stopped && (!scrollStop_ || now - *scrollStop_ > kTapAfterStopMs);
    ClampScroll();
    windowStart_ = now;
    lastSample_ = now;
    signedMovement_ = 0;
    totalMovement_ = 0;
    samples_.clear();
}

void ListControl::OnDragOrRelease(Gesture gesture, POINT point, int dy, uint32_t now)
{
    if (signedMovement_ * dy < 0) {
        // The finger turned: the gesture starts again from its last sample.
        signedMovement_ = 0;
        windowStart_ = lastSample_;
        samples_.clear();
    } else {
        while (!samples_.empty() && now - samples_.front().time >= kSampleAgeMs)
            samples_.pop_front();
    }
    if (dy != 0) {
        totalMovement_ += std::abs(dy);
        signedMovement_ += dy;
        lastSample_ = now;
        samples_.push_back({.time = now, .dy = dy});
        if (totalMovement_ > threshold_ && gesture == Gesture::Drag) {
            longPressArmed_ = false;
            // Past an end the list follows the finger at half its pace.
            ScrollBy(IsOutOfBounds() ? -dy / 2 : -dy, 0);
        }
    }
    if (gesture == Gesture::Release) {
        OnRelease(point, now);
        return;
    }
    if (longPressArmed_ && now - windowStart_ > kLongPressMs) {
        longPressArmed_ = false;
        POINT local{};
        if (ToControl(point, local)) {
            const int index = ItemAtOffset(offset_ + local.y);
            if (const ListItem* item = GetItem(index)) {
                if (OnItemPress(index, local.x, offset_ + local.y - item->top))
                    pressed_ = false;
            }
        }
    }
}

void ListControl::OnRelease(POINT point, uint32_t now)
{
    pressed_ = false;
    longPressArmed_ = false;
    if (totalMovement_ > threshold_) {
        if (now - windowStart_ <= kGestureWindowMs && !samples_.empty()) {
            const uint32_t t0 = samples_.front().time;
            int sum = 0;
            for (const Sample& sample : samples_)
                sum += sample.dy;
            samples_.clear();
            if (now != t0 && std::abs(sum) > threshold_ && !IsOutOfBounds()) {
                movement_ = {.start = now,
                             .duration = kFlingMs,
                             .distance = int(-1000LL * sum / int64_t(now - t0)),
                             .base = offset_,
                             .bounce = false};
            }
        }
    } else if (tapAllowed_) {
        OnTap(point);
    }
    Invalidate();
}

void ListControl::OnTap(POINT point)
{
    POINT local{};
    if (!ToControl(point, local))
        return;
    if (IsEditOpen()) {
        EditControlManager& edit = EditControlManager::Instance();
        const auto box = edit.GetEditRect();
        const bool onBox = edit.HitTest(point) || (box && Contains(*box, point));
        if (!onBox)
            edit.EndEdit(true);
        return;
    }
    const int index = ItemAtOffset(offset_ + local.y);
    if (const ListItem* item = GetItem(index))
        OnItemTap(index, local.x, offset_ + local.y - item->top);
}

void ListControl::ProcessKeys()
{
    const NavigationKeys* keys = *NavigationKeys::Instance();
    if (!keys || !keys->AnyKeyActive())
        return;
    using Key = NavigationKeys::Key;
    using Event = NavigationKeys::Event;
    static constexpr struct {
        Key key;
        SelectionMove move;
    } kMoves[] = {{Key::Up, SelectionMove::Up},
                  {Key::Down, SelectionMove::Down},
                  {Key::Left, SelectionMove::Left},
                  {Key::Right, SelectionMove::Right},
                  {Key::Action, SelectionMove::Action}};
    for (const auto& entry : kMoves) {
        const Event event = keys->EventOf(entry.key);
        if (event == Event::Press || event == Event::Hold) {
            MoveSelection(entry.move);
            return;
        }
    }
    if (keys->EventOf(Key::Talk) == Event::Release)
        MoveSelection(SelectionMove::Talk);
}

void ListControl::StepMovement(uint32_t now)
{
    if (!movement_.start && (movement_.distance != 0 || (pressed_ && totalMovement_ > threshold_))) {
        // Half of what is left each pass, so the list follows the finger
        // smoothly.
        int step = movement_.distance / 2;
        if (step == 0)
            step = movement_.distance;
        movement_.base += step;
        movement_.distance -= step;
        SetScrollOffset(movement_.base, Overscroll::Allowed);
        return;
    }
    if (movement_.start) {
        const uint32_t elapsed = now - *movement_.start;
        const int covered = elapsed >= movement_.duration
                                ? movement_.distance
                                : Ease(movement_.distance, movement_.duration, elapsed);
        SetScrollOffset(movement_.base + covered, Overscroll::Allowed);
        if (elapsed >= movement_.duration)
            StopScroll();
        else if (!movement_.bounce && IsOutOfBounds())
            StartOvershoot(now);
        return;
    }
    if (IsOutOfBounds() && !IsEditOpen() && height() > 0) {
        const int target = offset_ < 0 ? 0 : std::max(0, contentHeight_ - height());
        ScrollBy(target - offset_, kBounceMs);
        movement_.bounce = true;
    }
}

ListControl::Overshoot ListControl::OvershootOf(uint32_t remainingMs, int remainingDistance, int height)
{
    int time = int(remainingMs) >> 4;
    int distance = remainingDistance >> 4;
    const int half = std::max(0, height) / 2;
    while (time > int(kBounceMs) || std::abs(distance) > half) {
        // -1 halves to itself: in a control below 2 pixels it stays as small
        // as it can be.
        if (time <= int(kBounceMs) && distance >> 1 == distance)
            break;
        time >>= 1;
        distance >>= 1;
    }
    return {.duration = uint32_t(std::max(time, 0)), .distance = distance};
}

void ListControl::StartOvershoot(uint32_t now)
{
    const uint32_t elapsed = now - *movement_.start;
    const int covered = Ease(movement_.distance, movement_.duration, elapsed);
    const Overshoot overshoot =
        OvershootOf(movement_.duration - elapsed, movement_.distance - covered, height());
    StopScroll();
    ClampScroll();
    ScrollBy(overshoot.distance, overshoot.duration);
    movement_.bounce = true;
}
