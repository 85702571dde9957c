// Store files made by hand, in the store's own format, for tests that need a
// store no registry would write.
#pragma once

#include "platform/base/types.h"
#include "platform/registry/registry.h"

#include <cstdint>
#include <string>
#include <string_view>

class StoreBytes {
public:
    StoreBytes() : bytes_("TolvReg1") {}

    StoreBytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_ += char(value >> shift);
        return *this;
    }
    StoreBytes& Text(std::u16string_view text)
    {
        U32(uint32_t(text.size()));
        for (const char16_t unit : text)
            bytes_ += {char(unit), char(unit >> 8)};
        return *this;
    }
    // A key's name and value count; its values and subkey count follow.
    StoreBytes& Key(std::u16string_view name, uint32_t values) { return Text(name).U32(values); }
    StoreBytes& Value(std::u16string_view name, DWORD data)
    {
        return Text(name).U32(REG_DWORD).U32(4).U32(data);
    }
    StoreBytes& Raw(std::string_view bytes)
    {
        bytes_ += bytes;
        return *this;
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};
