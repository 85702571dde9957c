// Reads a payload written by WireWriter. Every read checks what is left
// first: a short or damaged payload makes the read fail and the reader stay
// failed, and no length is trusted before the bytes behind it are there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::wire {

class WireReader {
public:
    explicit WireReader(std::span<const uint8_t> data) : data_(data) {}

    bool U8(uint8_t& value);
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    bool I64(int64_t& value);
    // Any byte but 0 or 1 fails the read.
    bool Flag(bool& value);
    bool Bytes(std::vector<uint8_t>& bytes);
    bool Text(std::u16string& text);

    // Replaces items with what readItem(reader, item) reads after the count.
    // Each item's read checks that its bytes are there, so a count larger
    // than the payload fails at the first missing one.
    template <typename T, typename ReadItem> bool List(std::vector<T>& items, ReadItem readItem)
    {
        uint32_t count = 0;
        if (!U32(count))
            return false;
        items.clear();
        for (uint32_t i = 0; i < count; ++i) {
            T item{};
            if (!readItem(*this, item))
                return false;
            items.push_back(std::move(item));
        }
        return true;
    }
    // Empties value when the flag says it is absent; readValue(reader, value)
    // reads one that is there.
    template <typename T, typename ReadValue> bool Optional(std::optional<T>& value, ReadValue readValue)
    {
        bool present = false;
        if (!Flag(present))
            return false;
        if (!present) {
            value.reset();
            return true;
        }
        return readValue(*this, value.emplace());
    }

    // What is left unread.
    std::span<const uint8_t> Rest() const
    {
        return ok_ ? data_.subspan(position_) : std::span<const uint8_t>();
    }

    // True while every read so far succeeded.
    bool ok() const { return ok_; }
    // True when every read succeeded and nothing is left over.
    bool AtEnd() const { return ok_ && position_ == data_.size(); }

private:
    bool Take(size_t count, const uint8_t*& bytes);

    std::span<const uint8_t> data_;
    size_t position_ = 0;
    bool ok_ = true;
};

} // namespace platform::wire
