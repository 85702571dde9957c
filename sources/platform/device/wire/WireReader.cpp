#include "platform/device/wire/WireReader.h"

namespace platform::wire {

bool WireReader::Take(size_t count, const uint8_t*& bytes)
{
    if (!ok_ || count > data_.size() - position_) {
        ok_ = false;
        return false;
    }
    bytes = data_.data() + position_;
    position_ += count;
    return true;
}

bool WireReader::U8(uint8_t& value)
{
    const uint8_t* bytes = nullptr;
    if (!Take(1, bytes))
        return false;
    value = bytes[0];
    return true;
}

bool WireReader::U32(uint32_t& value)
{
    const uint8_t* bytes = nullptr;
    if (!Take(4, bytes))
        return false;
    value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return true;
}

bool WireReader::U64(uint64_t& value)
{
    const uint8_t* bytes = nullptr;
    if (!Take(8, bytes))
        return false;
    value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return true;
}

bool WireReader::I64(int64_t& value)
{
    uint64_t bits = 0;
    if (!U64(bits))
        return false;
    value = int64_t(bits);
    return true;
}

bool WireReader::Flag(bool& value)
{
    uint8_t read = 0;
    if (!U8(read))
        return false;
    if (read > 1) {
        ok_ = false;
        return false;
    }
    value = read != 0;
    return true;
}

bool WireReader::Bytes(std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    const uint8_t* first = nullptr;
    if (!U32(count) || !Take(count, first))
        return false;
    bytes.assign(first, first + count);
    return true;
}

bool WireReader::Text(std::u16string& text)
{
    uint32_t count = 0;
    const uint8_t* units = nullptr;
    if (!U32(count) || !Take(size_t(count) * 2, units))
        return false;
    text.resize(count);
    for (char16_t* out = text.data(); out != text.data() + count; ++out, units += 2)
        *out = char16_t(units[0] | units[1] << 8);
    return true;
}

} // namespace platform::wire
