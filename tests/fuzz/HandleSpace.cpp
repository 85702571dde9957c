/*
 * Shifts handles between an input's fixed numbering and one device's own by the distance between
 * the two bases, rewriting frames in place.
 */
#include "HandleSpace.h"

#include "platform/kernel/HandleTable.h"

HandleSpace::HandleSpace() : base_(platform::HandleTable::NewValue()) {}

void HandleSpace::ToActual(std::vector<uint8_t>& frame) const
{
    for (size_t at = 0; at + 4 <= frame.size();) {
        const uint32_t value = uint32_t(frame[at]) | uint32_t(frame[at + 1]) << 8 |
                               uint32_t(frame[at + 2]) << 16 | uint32_t(frame[at + 3]) << 24;
        // Unsigned subtraction wraps for values below the base, so one comparison rejects both
        // sides: 0x49FFFFFF gives 0xFFFFFFFF.
        if (value - kCanonicalBase >= kCanonicalSpan) {
            ++at;
            continue;
        }
        const uint32_t actual = base_ + (value - kCanonicalBase);
        for (size_t byte = 0; byte < 4; ++byte)
            frame[at + byte] = uint8_t(actual >> (8 * byte));
        at += 4;
    }
}

uint32_t HandleSpace::ToCanonical(HANDLE actual) const
{
    return kCanonicalBase + (actual - base_);
}
