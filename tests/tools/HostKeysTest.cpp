/*
 * Checks how keys of the host's keyboard become the phone's keys. The mapping itself is a function
 * of the key and the modifiers and is tested with a table. Pressing and releasing also depend on
 * which keys are already down, so their test runs one sequence of events on a single object.
 */
#include "HostKeys.h"

#include "platform/windows/keyboard.h"

#include <gtest/gtest.h>

namespace {

// Builds the key description that SDL puts into its keyboard events. Without a third argument no
// modifier is held.
SDL_Keysym Host(SDL_Scancode scancode, SDL_Keycode key, uint16_t modifiers = KMOD_NONE)
{
    return SDL_Keysym{.scancode = scancode, .sym = key, .mod = modifiers, .unused = 0};
}

TEST(HostKeysTest, HostKeysStandForThePhonesKeys)
{
    const struct {
        const char* name;
        SDL_Keycode key;
        uint16_t modifiers;
        // Empty for a host key that stands for no phone key, which differs from a key whose code
        // is 0.
        std::optional<BYTE> phoneKey;
    } cases[] = {
        {.name = "F1 soft key 1", .key = SDLK_F1, .modifiers = KMOD_NONE, .phoneKey = VK_TSOFT1},
        {.name = "F2 soft key 2", .key = SDLK_F2, .modifiers = KMOD_NONE, .phoneKey = VK_TSOFT2},
        {.name = "F3 talk", .key = SDLK_F3, .modifiers = KMOD_NONE, .phoneKey = VK_TTALK},
        {.name = "F4 end", .key = SDLK_F4, .modifiers = KMOD_NONE, .phoneKey = VK_TEND},
        {.name = "up", .key = SDLK_UP, .modifiers = KMOD_NONE, .phoneKey = VK_TUP},
        {.name = "down", .key = SDLK_DOWN, .modifiers = KMOD_NONE, .phoneKey = VK_TDOWN},
        {.name = "left", .key = SDLK_LEFT, .modifiers = KMOD_NONE, .phoneKey = VK_TLEFT},
        {.name = "right", .key = SDLK_RIGHT, .modifiers = KMOD_NONE, .phoneKey = VK_TRIGHT},
        {.name = "Enter action", .key = SDLK_RETURN, .modifiers = KMOD_NONE, .phoneKey = VK_TACTION},
        {.name = "keypad Enter action", .key = SDLK_KP_ENTER, .modifiers = KMOD_NONE, .phoneKey = VK_TACTION},
        {.name = "F6 volume up", .key = SDLK_F6, .modifiers = KMOD_NONE, .phoneKey = VK_TVOLUMEUP},
        {.name = "F7 volume down", .key = SDLK_F7, .modifiers = KMOD_NONE, .phoneKey = VK_TVOLUMEDOWN},
        {.name = "Backspace back", .key = SDLK_BACKSPACE, .modifiers = KMOD_NONE, .phoneKey = VK_BACK},
        {.name = "digit 0", .key = SDLK_0, .modifiers = KMOD_NONE, .phoneKey = VK_0},
        {.name = "digit 9", .key = SDLK_9, .modifiers = KMOD_NONE, .phoneKey = VK_9},
        {.name = "keypad 0", .key = SDLK_KP_0, .modifiers = KMOD_NONE, .phoneKey = VK_0},
        {.name = "keypad 7", .key = SDLK_KP_7, .modifiers = KMOD_NONE, .phoneKey = VK_7},
        {.name = "3 without Shift", .key = SDLK_3, .modifiers = KMOD_NONE, .phoneKey = VK_3},
        {.name = "Shift+3 hash", .key = SDLK_3, .modifiers = KMOD_LSHIFT, .phoneKey = VK_TPOUND},
        {.name = "Shift+8 star", .key = SDLK_8, .modifiers = KMOD_RSHIFT, .phoneKey = VK_TSTAR},
        {.name = "keypad star", .key = SDLK_KP_MULTIPLY, .modifiers = KMOD_NONE, .phoneKey = VK_TSTAR},
        {.name = "a layout's own hash key", .key = SDLK_HASH, .modifiers = KMOD_NONE, .phoneKey = VK_TPOUND},
        {.name = "a letter is no phone key", .key = SDLK_a, .modifiers = KMOD_NONE, .phoneKey = std::nullopt},
        {.name = "F5 is no phone key", .key = SDLK_F5, .modifiers = KMOD_NONE, .phoneKey = std::nullopt},
    };
    // The mapping is called without an object, so no case depends on one before it. The two Shift
    // cases use the left and the right key, so a check for only one of them would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostKeys::PhoneKeyFor(c.key, c.modifiers), c.phoneKey);
    }
}

// The steps build on each other and cannot be reordered: each expects the state that the ones
// before it left in the object.
TEST(HostKeysTest, AKeyIsReleasedAsThePhoneKeyItPressed)
{
    HostKeys keys;
    EXPECT_EQ(keys.Press(Host(SDL_SCANCODE_3, SDLK_3, KMOD_LSHIFT)), VK_TPOUND);
    // A second press without a release between them, as key repeat sends, gives no new phone key.
    EXPECT_EQ(keys.Press(Host(SDL_SCANCODE_3, SDLK_3, KMOD_LSHIFT)), std::nullopt) << "already down";
    // Mapping the release afresh would give VK_3, as the key now comes without Shift, and
    // VK_TPOUND would stay down. The release therefore has to use what the press remembered.
    EXPECT_EQ(keys.Release(Host(SDL_SCANCODE_3, SDLK_3)), VK_TPOUND) << "Shift let go first";
    // The first release forgets the key, so a repeated one must not send another key up.
    EXPECT_EQ(keys.Release(Host(SDL_SCANCODE_3, SDLK_3)), std::nullopt) << "released once";
    EXPECT_EQ(keys.Release(Host(SDL_SCANCODE_A, SDLK_a)), std::nullopt) << "never a phone key";
}

} // namespace
