// The phone's hardware keys by the names the device's tools give them, with
// the virtual keys the device reports for them. Digits, star and hash also
// type their character once TranslateMessage has seen their key.
#pragma once

#include "platform/base/types.h"

#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct HardwareKey {
    std::string_view name;
    BYTE virtualKey = 0;
};

// softkey1, softkey2, talk, end, up, down, left, right, action, volup,
// voldown, back, 0 to 9, star and hash.
std::span<const HardwareKey> HardwareKeys();
std::optional<BYTE> HardwareKeyNamed(std::string_view name);

} // namespace platform
