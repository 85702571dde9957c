/*
 * Translates host key events into phone key codes and remembers which are down. Press looks the
 * key up with PhoneKeyFor and stores the result under the scancode; Release answers from that
 * store alone, so each accepted press gets one matching release.
 */
#include "HostKeys.h"

#include "platform/windows/keyboard.h"

std::optional<BYTE> HostKeys::PhoneKeyFor(SDL_Keycode key, uint16_t modifiers)
{
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    // The shifted digits come before the digit range, which would otherwise return VK_0 + 3 for
    // Shift+3.
    if (shift && key == SDLK_3)
        return VK_TPOUND;
    if (shift && key == SDLK_8)
        return VK_TSTAR;
    if (key >= SDLK_0 && key <= SDLK_9)
        return BYTE(VK_0 + (key - SDLK_0));
    // SDL numbers the keypad from 1 to 9 with 0 after them, so keypad 0 has its own case below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return BYTE(VK_1 + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_F1:
        return VK_TSOFT1;
    case SDLK_F2:
        return VK_TSOFT2;
    case SDLK_F3:
        return VK_TTALK;
    case SDLK_F4:
        return VK_TEND;
    case SDLK_UP:
        return VK_TUP;
    case SDLK_DOWN:
        return VK_TDOWN;
    case SDLK_LEFT:
        return VK_TLEFT;
    case SDLK_RIGHT:
        return VK_TRIGHT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_TACTION;
    case SDLK_F6:
        return VK_TVOLUMEUP;
    case SDLK_F7:
        return VK_TVOLUMEDOWN;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_KP_0:
        return VK_0;
    case SDLK_ASTERISK:
    case SDLK_KP_MULTIPLY:
        return VK_TSTAR;
    case SDLK_HASH:
    case SDLK_KP_HASH:
        return VK_TPOUND;
    default:
        return std::nullopt;
    }
}

std::optional<BYTE> HostKeys::Press(const SDL_Keysym& key)
{
    const auto phoneKey = PhoneKeyFor(key.sym, key.mod);
    // emplace refuses a scancode already held, which filters out repeated presses.
    if (!phoneKey || !held_.emplace(key.scancode, *phoneKey).second)
        return std::nullopt;
    return phoneKey;
}

std::optional<BYTE> HostKeys::Release(const SDL_Keysym& key)
{
    // After Shift+3, letting go of Shift first still releases VK_TPOUND, because modifiers are not
    // consulted here.
    const auto found = held_.find(key.scancode);
    if (found == held_.end())
        return std::nullopt;
    const BYTE phoneKey = found->second;
    held_.erase(found);
    return phoneKey;
}
