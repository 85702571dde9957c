/*
 * Keeps hot keys in one list under a mutex and decides which key press belongs to which. Register,
 * Find and List first drop the entries whose windows are gone, then work on what is left. Register
 * keeps two rules that the others rely on: a window and id name at most one entry, and no two
 * entries share a combination.
 */
#include "platform/device/local/LocalHotKeys.h"

#include "platform/base/errors.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr UINT kModifierMask = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// The modifiers that tell combinations apart: a modifier key held is part of
// its own press, not a modifier of it.
UINT Combination(UINT modifiers, UINT virtualKey)
{
    // Holding Shift while pressing VK_SHIFT adds nothing: MOD_SHIFT | MOD_CONTROL with VK_SHIFT
    // compares as MOD_CONTROL alone. Bits outside the mask are ignored too.
    return modifiers & kModifierMask & ~LocalHotKeys::ModifierOf(virtualKey);
}

bool SameCombination(const HotKey& a, UINT modifiers, UINT virtualKey)
{
    return a.virtualKey == virtualKey &&
           Combination(a.modifiers, a.virtualKey) == Combination(modifiers, virtualKey);
}

} // namespace

LocalHotKeys::LocalHotKeys() : windowExists_([](HWND window) { return IsWindow(window) != FALSE; }) {}

DWORD LocalHotKeys::Register(const HotKey& hotKey)
{
    std::lock_guard held(mutex_);
    // Done first, so that a window that is gone cannot keep its combination taken.
    DropOrphans();
    const auto same = [&](const HotKey& other) {
        return other.window == hotKey.window && other.id == hotKey.id;
    };
    // The entry about to be replaced is left out, so a window can register the same id and keys
    // again.
    const bool taken = std::ranges::any_of(hotKeys_, [&](const HotKey& other) {
        return !same(other) && SameCombination(other, hotKey.modifiers, hotKey.virtualKey);
    });
    if (taken)
        return ERROR_HOTKEY_ALREADY_REGISTERED;
    const auto it = std::ranges::find_if(hotKeys_, same);
    if (it != hotKeys_.end())
        *it = hotKey;
    else
        hotKeys_.push_back(hotKey);
    return NO_ERROR;
}

DWORD LocalHotKeys::Unregister(HWND window, int id)
{
    std::lock_guard held(mutex_);
    const auto removed = std::erase_if(
        hotKeys_, [&](const HotKey& other) { return other.window == window && other.id == id; });
    return removed ? NO_ERROR : ERROR_HOTKEY_NOT_REGISTERED;
}

std::optional<HotKey> LocalHotKeys::Find(UINT modifiers, UINT virtualKey)
{
    std::lock_guard held(mutex_);
    DropOrphans();
    // At most one entry can match, as Register refuses a second one.
    const auto it = std::ranges::find_if(
        hotKeys_, [&](const HotKey& other) { return SameCombination(other, modifiers, virtualKey); });
    if (it == hotKeys_.end())
        return std::nullopt;
    return *it;
}

std::vector<HotKey> LocalHotKeys::List()
{
    std::lock_guard held(mutex_);
    DropOrphans();
    return hotKeys_;
}

UINT LocalHotKeys::ModifierOf(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_MENU:
        return MOD_ALT;
    case VK_CONTROL:
        return MOD_CONTROL;
    case VK_SHIFT:
        return MOD_SHIFT;
    case VK_LWIN:
    case VK_RWIN:
        return MOD_WIN;
    default:
        return 0;
    }
}

void LocalHotKeys::DropOrphans()
{
    // windowExists_ runs with mutex_ held, so it must not call back into this table.
    std::erase_if(hotKeys_, [this](const HotKey& hotKey) { return !windowExists_(hotKey.window); });
}

} // namespace platform
