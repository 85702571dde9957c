#include "data/CompactText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

void CompactText::Assign(std::u16string_view text)
{
    if (text.empty()) {
        units_.reset();
        return;
    }
    if (text.size() > std::numeric_limits<uint32_t>::max())
        throw std::length_error("CompactText");
    // Built aside first: the text may be a view of this very object.
    auto units = std::make_unique_for_overwrite<char16_t[]>(kHeaderUnits + text.size());
    const uint32_t size = uint32_t(text.size());
    std::memcpy(units.get(), &size, sizeof size);
    std::copy(text.begin(), text.end(), units.get() + kHeaderUnits);
    units_ = std::move(units);
}
