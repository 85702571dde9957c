/*
 * Builds, copies and compares the one block that holds a contact's search texts. Assign writes a
 * header of offsets and then the texts end to end, without terminators, and copying reads the last
 * offset back to learn how long the block is. Having no block stands for seven empty texts.
 */
#include "data/SearchKeys.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

SearchKeys::SearchKeys(const SearchKeys& other)
{
    *this = other;
}

SearchKeys& SearchKeys::operator=(const SearchKeys& other)
{
    if (this == &other)
        return *this;
    if (!other.block_) {
        block_.reset();
        return *this;
    }
    // The last offset is the end of the texts: with texts of 3 and 4 units it is 7, and the block
    // has 16 + 7 = 23 units.
    const size_t units = kHeaderUnits + other.Offset(kSearchKeyCount);
    auto block = std::make_unique_for_overwrite<char16_t[]>(units);
    std::copy(other.block_.get(), other.block_.get() + units, block.get());
    block_ = std::move(block);
    return *this;
}

void SearchKeys::Assign(const Texts& texts)
{
    size_t units = 0;
    for (const std::u16string& text : texts)
        units += text.size();
    if (units == 0) {
        block_.reset();
        return;
    }
    // The offsets are 32 bits wide, so a longer total would wrap them.
    if (units > std::numeric_limits<uint32_t>::max() - kHeaderUnits)
        throw std::length_error("SearchKeys");
    auto block = std::make_unique_for_overwrite<char16_t[]>(kHeaderUnits + units);
    uint32_t offset = 0;
    for (size_t key = 0; key <= kSearchKeyCount; ++key) {
        std::memcpy(block.get() + key * kOffsetUnits, &offset, sizeof offset);
        if (key < kSearchKeyCount) {
            std::copy(texts[key].begin(), texts[key].end(), block.get() + kHeaderUnits + offset);
            offset += uint32_t(texts[key].size());
        }
    }
    block_ = std::move(block);
}

bool operator==(const SearchKeys& a, const SearchKeys& b)
{
    for (size_t key = 0; key < kSearchKeyCount; ++key)
        if (a[key] != b[key])
            return false;
    return true;
}
