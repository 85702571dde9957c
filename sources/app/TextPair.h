// Two texts that belong together; for a message recipient, the display name
// (first) and the address (second).
#pragma once

#include <string>

struct TextPair {
    std::u16string first;
    std::u16string second;

    friend bool operator==(const TextPair&, const TextPair&) = default;
};
