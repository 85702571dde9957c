/*
 * Ages a button's press flags once per Process pass and then applies the pointer or, when no
 * finger is down or the button is not shown, the key state. Press starts the timing of a hold in
 * stepTime_ and currentDelay_, and later passes measure repeats and the key release against it.
 * Derived classes have to read the flags right after Process, because a firing or a release is
 * gone in the next pass.
 */
#include "ui/Button.h"

#include "app/TickCounter.h"
#include "ui/InputQueue.h"
#include "ui/NavigationKeys.h"

namespace {

bool AnyKeyActive()
{
    const NavigationKeys* keys = NavigationKeys::Current();
    return keys && keys->AnyKeyActive();
}

} // namespace

Button::Button(int id, uint32_t firstDelay, uint32_t repeatInterval)
    : SkinElement(id), repeatInterval_(repeatInterval), firstDelay_(firstDelay)
{
}

void Button::SetPressState(PressEvent event)
{
    switch (event) {
    case PressEvent::Press:
        Press(GetTickTotal());
        return;
    case PressEvent::Release:
        if (flags_ == 0)
            return;
        if (flags_ == PressFlag::Pressed && currentDelay_ == 0) {
            flags_ = PressFlag::Holding;
        } else if (flags_ == PressFlag::Holding) {
            // Strictly more than 300 ms: pressed at 1000, the button is still held at 1300 and
            // released at 1301. The unsigned difference stays right when the counter wraps.
            if (GetTickTotal() - stepTime_ > kKeyReleaseMs)
                flags_ = PressFlag::Released;
        } else {
            stepTime_ = 0;
            flags_ = 0;
        }
        Invalidate();
        return;
    case PressEvent::Click:
        if (flags_ & (PressFlag::Pressed | PressFlag::Holding)) {
            flags_ = PressFlag::Released;
            Invalidate();
        }
        return;
    }
}

void Button::ClearPress()
{
    flags_ = 0;
    stepTime_ = 0;
    Invalidate();
}

void Button::SetActive(bool active)
{
    if (suspended_) {
        rememberedActive_ = active;
        return;
    }
    SkinElement::SetActive(active);
}

void Button::Suspend(bool suspend)
{
    if (suspend == suspended_)
        return;
    if (suspend) {
        rememberedActive_ = isActive();
        flags_ = 0;
        // suspended_ must still be false here: set earlier, it would make SetActive only store the
        // value and leave the element active.
        SetActive(false);
        suspended_ = true;
        return;
    }
    suspended_ = false;
    if (rememberedActive_)
        SetActive(true);
}

void Button::Press(uint32_t now)
{
    flags_ = PressFlag::Pressed;
    currentDelay_ = firstDelay_;
    stepTime_ = now;
    Invalidate();
}

bool Button::IsInside(POINT point) const
{
    const RECT screen = ScreenRect();
    // The right and bottom edges lie outside, so adjoining buttons never both claim a pixel.
    return point.x >= screen.left && point.x < screen.right && point.y >= screen.top &&
           point.y < screen.bottom;
}

void Button::Process()
{
    const uint32_t now = GetTickTotal();
    if (flags_ & PressFlag::Pressed) {
        flags_ = PressFlag::Holding;
    } else if (flags_ & (PressFlag::FirstRepeat | PressFlag::Repeat)) {
        // A firing lasts exactly one pass; the next one is counted from it.
        flags_ = PressFlag::Holding;
        stepTime_ = now;
        currentDelay_ = repeatInterval_;
    } else if (flags_ == PressFlag::Holding) {
        // With delays of 700 and 10 and a press at 1000, the first firing comes in the first pass
        // after 1700. Holding stays set beside it. If both delays are equal, even the first firing
        // is a Repeat.
        if (now - stepTime_ > currentDelay_)
            flags_ |= currentDelay_ != repeatInterval_ ? PressFlag::FirstRepeat : PressFlag::Repeat;
    } else if (flags_ != 0) {
        // Only Released gets here, and this step takes it to idle.
        SetPressState(PressEvent::Release);
    }

    const InputQueue& input = InputQueue::Instance();
    const bool fingerOnButton = input.IsPointerDown() && visibility() == Visibility::Shown;
    if (fingerOnButton) {
        switch (input.gesture()) {
        case Gesture::Press:
            if (IsInside(input.currentPoint())) {
                Press(now);
                return;
            }
            // A press elsewhere lets a key's press go as if no key were down.
            SetPressState(PressEvent::Release);
            return;
        case Gesture::Release:
            if (flags_ & (PressFlag::Pressed | PressFlag::Holding)) {
                flags_ = PressFlag::Released;
                Invalidate();
            }
            return;
        default:
            return;
        }
    }
    // A button pressed by a key stays pressed while the key is held.
    if (!AnyKeyActive())
        SetPressState(PressEvent::Release);
}
