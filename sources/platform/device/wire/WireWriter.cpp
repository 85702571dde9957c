#include "platform/device/wire/WireWriter.h"

namespace platform::wire {

WireWriter& WireWriter::U8(uint8_t value)
{
    data_.push_back(value);
    return *this;
}

WireWriter& WireWriter::U32(uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data_.push_back(uint8_t(value >> shift));
    return *this;
}

WireWriter& WireWriter::U64(uint64_t value)
{
    for (int shift = 0; shift < 64; shift += 8)
        data_.push_back(uint8_t(value >> shift));
    return *this;
}

WireWriter& WireWriter::Bytes(std::span<const uint8_t> bytes)
{
    U32(uint32_t(bytes.size()));
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

WireWriter& WireWriter::Text(std::u16string_view text)
{
    U32(uint32_t(text.size()));
    // Sized once: a process list carries megabytes of text.
    const size_t start = data_.size();
    data_.resize(start + 2 * text.size());
    uint8_t* out = data_.data() + start;
    for (char16_t unit : text) {
        *out++ = uint8_t(unit);
        *out++ = uint8_t(unit >> 8);
    }
    return *this;
}

} // namespace platform::wire
