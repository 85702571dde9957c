// Builds the payload of a request or answer between a process and the device
// service: little-endian numbers, byte blocks and UTF-16 strings, each block
// and string led by its u32 length; a flag is a byte 0 or 1, a list is led by
// its u32 count, and a value that may be absent by a flag.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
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
    WireWriter& Flag(bool value) { return U8(value ? 1 : 0); }
    WireWriter& Bytes(std::span<const uint8_t> bytes);
    WireWriter& Text(std::u16string_view text);

    // writeItem(writer, item) writes each item after the count.
    template <typename Items, typename WriteItem> WireWriter& List(const Items& items, WriteItem writeItem)
    {
        U32(uint32_t(std::size(items)));
        for (const auto& item : items)
            writeItem(*this, item);
        return *this;
    }
    // A null value is absent; writeValue(writer, value) writes one that is there.
    template <typename T, typename WriteValue> WireWriter& Optional(const T* value, WriteValue writeValue)
    {
        Flag(value != nullptr);
        if (value)
            writeValue(*this, *value);
        return *this;
    }
    template <typename T, typename WriteValue>
    WireWriter& Optional(const std::optional<T>& value, WriteValue writeValue)
    {
        return Optional(value ? &*value : nullptr, writeValue);
    }

    const std::vector<uint8_t>& data() const { return data_; }
    std::vector<uint8_t> Take() { return std::move(data_); }

private:
    std::vector<uint8_t> data_;
};

} // namespace platform::wire
