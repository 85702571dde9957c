#include "data/CompactText.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

std::u16string_view CompactText::view() const
{
    if (!units_)
        return {};
    return std::u16string_view(units_.get() + kHeaderUnits, size());
}

size_t CompactText::size() const
{
    if (!units_)
        return 0;
    uint32_t size = 0;
    std::memcpy(&size, units_.get(), sizeof size);
    return size;
}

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
