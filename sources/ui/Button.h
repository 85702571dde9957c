// The pressable base control. A small press machine on the program's
// millisecond counter turns the shared pointer gesture and programmatic
// presses (the hardware keys) into press flags that the derived buttons read
// in their own Process and Draw: the pressed look, hold-to-repeat firings and
// the one-pass release on which a click acts.
//
// The pointer presses a button only inside its rectangle, but lifting the
// finger anywhere releases the button it pressed: a button does not follow the
// finger out. A programmatic press stays pressed while a hardware key is down
// and is released 300 ms after the press or its last firing otherwise.
#pragma once

#include "ui/SkinElement.h"

#include <cstdint>

namespace PressFlag {
// Set in the pass of the press.
inline constexpr uint32_t Pressed = 1;
inline constexpr uint32_t Holding = 2;
// One pass each: the first repeat firing, then every later one.
inline constexpr uint32_t FirstRepeat = 4;
inline constexpr uint32_t Repeat = 8;
// One pass: act on the click now.
inline constexpr uint32_t Released = 16;
} // namespace PressFlag

class Button : public SkinElement {
public:
    // What SetPressState is told.
    enum class PressEvent { Release = 0, Press = 1, Click = 16 };

    // A programmatic press is let go this long after its press or last
    // firing while no key is down.
    static constexpr uint32_t kKeyReleaseMs = 300;

    // firstDelay from the press to the first repeat firing, repeatInterval
    // between the later ones.
    Button(int id, uint32_t firstDelay, uint32_t repeatInterval);

    uint32_t pressFlags() const { return flags_; }
    uint32_t firstDelay() const { return firstDelay_; }
    uint32_t repeatInterval() const { return repeatInterval_; }
    bool isSuspended() const { return suspended_; }
    // While suspended, whether resuming activates the button; otherwise
    // whether it is active.
    bool activeWhenResumed() const { return suspended_ ? rememberedActive_ : isActive(); }

    // Press: pressed now, as by the finger. Release: one step towards idle
    // (held becomes released once 300 ms have passed). Click: a pressed or
    // held button is released at once.
    void SetPressState(PressEvent event);
    // Back to idle at once, without a release.
    void ClearPress();
    // While the button is suspended the flag is only remembered.
    void SetActive(bool active) override;
    // Suspending clears the press and deactivates the button; resuming
    // activates it again when the last SetActive asked for that.
    void Suspend(bool suspend);

    // The press machine; derived classes call it first and then read the
    // flags.
    void Process() override;

private:
    void Press(uint32_t now);
    bool IsInside(POINT point) const;

    uint32_t repeatInterval_ = 0;
    uint32_t firstDelay_ = 0;
    // The counter at the press or at the last firing; 0 while idle.
    uint32_t stepTime_ = 0;
    // First delay, then the repeat interval.
    uint32_t currentDelay_ = 0;
    uint32_t flags_ = 0;
    bool suspended_ = false;
    bool rememberedActive_ = true;
};
