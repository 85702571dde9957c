// Window handles and telephony call handles come from a counter of the whole
// process (HandleTable::NewValue), which never goes back, so a fresh device
// in the same process gives other values than the last one did. An input names
// them in a space of its own: kCanonicalBase stands for the first value the
// device it runs on gives, each step of 4 for the next, so that an input means
// the same on every run. Any four bytes of a frame that read as such a value
// (little endian) are taken for a handle.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <vector>

class HandleSpace {
public:
    static constexpr uint32_t kCanonicalBase = 0x4A000000;
    static constexpr uint32_t kCanonicalSpan = 0x00100000;

    // Takes the next value of the counter as the place where this device's
    // handles start.
    HandleSpace();

    // Puts the device's own handles in place of the canonical ones.
    void ToActual(std::vector<uint8_t>& frame) const;
    // The canonical name of a handle the device gave.
    uint32_t ToCanonical(HANDLE actual) const;

private:
    HANDLE base_ = 0;
};
