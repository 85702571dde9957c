/*
 * Turns pointer and key input into scrolling, taps and selection moves, one pass at a time.
 * Process reads the pointer, then the keys, and only then advances the movement, so a drag acts in
 * the pass that reports it. A drag adds distance to the motion object and a quick release starts a
 * fling there; StepMovement turns either into the scroll offset and handles what runs past an end.
 */
#include "ui/ListControl.h"

#include "app/TickCounter.h"
#include "ui/EditControlManager.h"
#include "ui/NavigationKeys.h"
#include "ui/ScrollBar.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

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
    // Checked after the step, so a movement that began in this pass ends the edit at once.
    if (IsMoving() && IsEditOpen())
        EditControlManager::Instance().EndEdit(true);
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
        if (ToLocal(input.currentPoint(), local))
            OnPress(local, now);
        return;
    }
    // A drag counts only if its press began on the list, but the finger may then leave it.
    if ((gesture == Gesture::Drag || gesture == Gesture::Release) && pressed_)
        OnDragOrRelease(gesture, input.currentPoint(), int(input.delta().cy), now);
}

void ListControl::OnPress(POINT, uint32_t now)
{
    pressed_ = true;
    longPressArmed_ = true;
    const bool stopped = StopScroll();
    const std::optional<uint32_t> stopTime = motion_.stopTime();
    // A press that stopped a movement never taps. The unsigned subtraction stays right when the
    // tick count wraps; after a stop at 1000 a press at 1050 still does not tap, one at 1051 may.
    tapAllowed_ = !stopped && (!stopTime || now - *stopTime > kTapAfterStopMs);
    ClampScroll();
    motion_.BeginGesture(now);
}

void ListControl::OnDragOrRelease(Gesture gesture, POINT point, int dy, uint32_t now)
{
    motion_.Track(dy, now);
    // With a threshold of 15, a movement of 15 pixels still counts as a tap and 16 as a drag.
    if (dy != 0 && motion_.totalMovement() > threshold_ && gesture == Gesture::Drag) {
        longPressArmed_ = false;
        // Past an end the list follows the finger at half its pace.
        ScrollBy(IsOutOfBounds() ? -dy / 2 : -dy, 0);
    }
    if (gesture == Gesture::Release) {
        OnRelease(point, now);
        return;
    }
    if (longPressArmed_ && now - motion_.windowStart() > kLongPressMs) {
        // Disarmed before the call, so one press offers at most one long press.
        longPressArmed_ = false;
        POINT local{};
        if (ToLocal(point, local)) {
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
    if (motion_.totalMovement() > threshold_) {
        const std::optional<KineticScroll::Swipe> swipe = motion_.TakeSwipe(now);
        // A release past an end starts no fling; StepMovement bounces the list back instead. The
        // speed is in pixels per second against the finger: 120 pixels down in 100 ms give -1200.
        // A swipe of no duration would divide by zero.
        if (swipe && now != swipe->since && std::abs(swipe->distance) > threshold_ && !IsOutOfBounds()) {
            motion_.SetBounce(false);
            motion_.Start(now, kFlingMs, int(-1000LL * swipe->distance / int64_t(now - swipe->since)),
                          offset_);
        }
    } else if (tapAllowed_) {
        OnTap(point);
    }
    Invalidate();
}

void ListControl::OnTap(POINT point)
{
    POINT local{};
    if (!ToLocal(point, local))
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

bool ListControl::IsHeld(SelectionMove move)
{
    using Key = NavigationKeys::Key;
    // Indexed by SelectionMove, so the order has to match its values.
    static constexpr Key kKeys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Action, Key::Talk};
    const NavigationKeys* keys = NavigationKeys::Current();
    return keys && keys->EventOf(kKeys[size_t(move)]) == NavigationKeys::Event::Hold;
}

void ListControl::ProcessKeys()
{
    const NavigationKeys* keys = NavigationKeys::Current();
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
    // At most one move a pass; with two keys down the earlier entry wins. Talk is missing here
    // because it acts on its release.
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
    // The second condition keeps a finger resting past an end in this branch; without it the list
    // would bounce away under the finger.
    if (!motion_.IsTimed() &&
        (motion_.distance() != 0 || (pressed_ && motion_.totalMovement() > threshold_))) {
        SetScrollOffset(motion_.StepDrag(now), Overscroll::Allowed);
        return;
    }
    if (motion_.IsTimed()) {
        SetScrollOffset(motion_.Position(now), Overscroll::Allowed);
        if (motion_.IsOver(now))
            StopScroll();
        else if (!motion_.bounce() && IsOutOfBounds())
            StartOvershoot(now);
        return;
    }
    if (IsOutOfBounds() && !IsEditOpen() && height() > 0) {
        // The end that was passed: 1000 of content in a height of 480 ends at 520, so an offset of
        // 560 moves by -40. Content shorter than the control goes back to 0.
        const int target = offset_ < 0 ? 0 : std::max(0, contentHeight_ - height());
        ScrollBy(target - offset_, kBounceMs);
        motion_.SetBounce(true);
    }
}

ListControl::Overshoot ListControl::OvershootOf(uint32_t remainingMs, int remainingDistance, int height)
{
    return KineticScroll::OvershootOf(remainingMs, remainingDistance, std::max(0, height) / 2);
}

void ListControl::StartOvershoot(uint32_t now)
{
    // Taken before the stop, while the motion is still running. The clamp then puts the offset on
    // the end, where the overshoot starts, and the bounce flag keeps StepMovement from starting
    // another one while the list is outside.
    const Overshoot overshoot = motion_.OvershootNow(now, std::max(0, height()) / 2);
    StopScroll();
    ClampScroll();
    ScrollBy(overshoot.distance, overshoot.duration);
    motion_.SetBounce(true);
}
