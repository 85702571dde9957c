#include "platform/device/HardwareKeys.h"

#include "platform/windows/keyboard.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr std::array kKeys = {
    HardwareKey{"softkey1", VK_TSOFT1},
    HardwareKey{"softkey2", VK_TSOFT2},
    HardwareKey{"talk", VK_TTALK},
    HardwareKey{"end", VK_TEND},
    HardwareKey{"up", VK_TUP},
    HardwareKey{"down", VK_TDOWN},
    HardwareKey{"left", VK_TLEFT},
    HardwareKey{"right", VK_TRIGHT},
    HardwareKey{"action", VK_TACTION},
    HardwareKey{"volup", VK_TVOLUMEUP},
    HardwareKey{"voldown", VK_TVOLUMEDOWN},
    // The program takes the backspace key for its back key.
    HardwareKey{"back", VK_BACK},
    HardwareKey{"0", VK_0},
    HardwareKey{"1", VK_1},
    HardwareKey{"2", VK_2},
    HardwareKey{"3", VK_3},
    HardwareKey{"4", VK_4},
    HardwareKey{"5", VK_5},
    HardwareKey{"6", VK_6},
    HardwareKey{"7", VK_7},
    HardwareKey{"8", VK_8},
    HardwareKey{"9", VK_9},
    HardwareKey{"star", VK_TSTAR},
    HardwareKey{"hash", VK_TPOUND},
};

} // namespace

std::span<const HardwareKey> HardwareKeys()
{
    return kKeys;
}

std::optional<BYTE> HardwareKeyNamed(std::string_view name)
{
    const auto it = std::ranges::find(kKeys, name, &HardwareKey::name);
    if (it == kKeys.end())
        return std::nullopt;
    return it->virtualKey;
}

} // namespace platform
