// The file that keeps the device's SIM, in the device wire's form (integers
// u32 little-endian, a text as its count of UTF-16LE units and the units):
//
//   file  := "TSIM" version=1 inserted(one byte, 0 or 1) size count entry*
//   entry := index numberLength number addressType numberingPlan
//            textLength text
//
// Entries are written in ascending index order. A file that breaks the rules
// is read for what it still holds: a damaged header field takes the new
// card's value (a size never below the highest index read), and past a
// damaged entry the reader goes on from the first place from which entries
// of ascending indexes, each with lengths an entry may have, run exactly to
// the end of the file. The damaged entry is kept when it still ends there;
// one whose length was damaged is lost. An entry whose index breaks the order
// takes a free index between its neighbours. A damaged byte inside a number
// or a text, or in a number's type or plan, reads as another one: the format
// has nothing to tell it by.
#pragma once

#include "platform/device/SimService.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The largest phone book a card may have.
inline constexpr DWORD kMaxSimPhoneBookSize = 1000;

struct SimCard {
    bool inserted = true;
    DWORD size = kDefaultSimPhoneBookSize;
    // In ascending index order, each within the size.
    std::vector<SimEntry> entries;
};

struct SimCardContents {
    SimCard card;
    // False when the bytes broke the rules: card then holds what could be
    // read of them.
    bool whole = true;
};

std::vector<uint8_t> EncodeSimCard(const SimCard& card);
SimCardContents DecodeSimCard(std::span<const uint8_t> bytes);

} // namespace platform
