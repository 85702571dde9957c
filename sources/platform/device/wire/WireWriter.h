// Builds the payload of a request or answer between a process and the device
// service: little-endian numbers, byte blocks and UTF-16 strings, each block
// and string led by its u32 length.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::wire {

class WireWriter {
public:
    WireWriter& U8(uint8_t value);
    WireWriter& U32(uint32_t value);
    WireWriter& U64(uint64_t value);
    WireWriter& I64(int64_t value) { return U64(uint64_t(value)); }
    WireWriter& Bytes(std::span<const uint8_t> bytes);
    WireWriter& Text(std::u16string_view text);

    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t> Take() { return std::move(data_); }

private:
    std::vector<uint8_t> data_;
};

} // namespace platform::wire
