/*
 * Keeps the last pushed pair of desktop and active windows in atomics, so readers take no lock.
 * Follow stores both handles and then raises the known flag; until that, and after Clear, the
 * getters return no value.
 */
#include "platform/device/remote/ForegroundCopy.h"

#include "platform/device/wire/WindowWire.h"

namespace platform {

std::optional<HWND> ForegroundCopy::desktop() const
{
    if (!known_.load(std::memory_order_acquire))
        return std::nullopt;
    return desktop_.load(std::memory_order_relaxed);
}

std::optional<HWND> ForegroundCopy::active() const
{
    if (!known_.load(std::memory_order_acquire))
        return std::nullopt;
    return active_.load(std::memory_order_relaxed);
}

bool ForegroundCopy::Follow(wire::WireReader& push)
{
    wire::WireReader reader = push;
    uint8_t kind = 0;
    if (!reader.U8(kind) || kind != uint8_t(wire::WindowPush::Foreground))
        return false;
    HWND desktop = 0;
    HWND active = 0;
    if (!reader.U32(desktop) || !reader.U32(active) || !reader.AtEnd()) {
        Clear();
        return true;
    }
    desktop_.store(desktop, std::memory_order_relaxed);
    active_.store(active, std::memory_order_relaxed);
    // Stored last, with release: a reader whose acquire load sees true also sees handles at least
    // as new as these.
    known_.store(true, std::memory_order_release);
    return true;
}

void ForegroundCopy::Clear()
{
    known_.store(false, std::memory_order_release);
}

} // namespace platform
