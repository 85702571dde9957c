// What the owner of an index bar hears from it.
#pragma once

#include <cstdint>

class IndexBarListener {
public:
    virtual ~IndexBarListener() = default;
    // The press has lasted past the tap window: it is a hold now.
    virtual void OnHold() = 0;
    virtual void OnPressChanged(bool pressed, uint32_t time) = 0;
    // The list should jump to target; previousLetter is the letter reported
    // before (0 for none).
    virtual void OnJump(int target, char16_t previousLetter) = 0;
};
