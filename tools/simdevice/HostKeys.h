// The host's keys that stand for the phone's hardware keys in the device's
// window. F1 and F2 are the soft keys, F3 talk, F4 end, the arrows the
// navigation pad and Enter its action key, F6 and F7 volume up and down,
// Backspace the back key, the digits (top row or keypad) the dial keys, and
// '*' (keypad '*' or Shift+8) and '#' (Shift+3) the star and hash keys. A key
// is released as the phone key it was pressed as, whatever modifiers changed
// meanwhile.
#pragma once

#include "platform/base/types.h"

#include <SDL_keyboard.h>

#include <map>
#include <optional>

class HostKeys {
public:
    // The phone key the host key stands for with those modifiers held.
    static std::optional<BYTE> PhoneKeyFor(SDL_Keycode key, uint16_t modifiers);

    // A host key went down: the phone key to press, nothing for a key that is
    // none of the phone's or is already down.
    std::optional<BYTE> Press(const SDL_Keysym& key);
    // A host key came up: the phone key it pressed.
    std::optional<BYTE> Release(const SDL_Keysym& key);

private:
    std::map<SDL_Scancode, BYTE> held_;
};
