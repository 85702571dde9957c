// Cache files built by hand, field by field as the file formats lay them
// out: little-endian numbers and counted UTF-16 texts.
#pragma once

#include "data/ContactRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CacheBytes {
public:
    CacheBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += char(value >> shift & 0xFF);
        return *this;
    }
    CacheBytes& I32(int32_t value) { return U32(uint32_t(value)); }
    CacheBytes& Text(std::u16string_view text)
    {
        U32(uint32_t(text.size()));
        for (const char16_t unit : text)
            bytes_ += {char(unit & 0xFF), char(unit >> 8)};
        return *this;
    }
    // One word per phone index, the rest 0.
    CacheBytes& Table(const std::vector<std::pair<int, uint32_t>>& words)
    {
        std::array<uint32_t, kPhoneIndexCount> table{};
        for (const auto& [index, word] : words)
            table[size_t(index)] = word;
        for (const uint32_t word : table)
            U32(word);
        return *this;
    }
    CacheBytes& Raw(std::string_view bytes)
    {
        bytes_ += bytes;
        return *this;
    }

    const std::string& str() const { return bytes_; }
    // The first bytes only, as a file cut short.
    std::string Cut(size_t size) const { return bytes_.substr(0, size); }

private:
    std::string bytes_;
};
