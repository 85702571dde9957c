/*
 * Collects copies of texts and byte blocks, then lays them out in one pass. The size and offset
 * fields are kept as pointers, so the structure must stay in place until Finish.
 */
#include "platform/tapi/VarStructure.h"

#include <cstring>

namespace platform {

void VarStructure::AddText(DWORD& size, DWORD& offset, std::u16string_view text)
{
    if (text.empty()) {
        size = offset = 0;
        return;
    }
    // The vector starts zeroed, which supplies the terminator: "abc" takes 8 bytes.
    std::vector<uint8_t> bytes((text.size() + 1) * sizeof(char16_t));
    std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
    items_.push_back({&size, &offset, std::move(bytes)});
}

void VarStructure::AddBytes(DWORD& size, DWORD& offset, std::span<const uint8_t> bytes)
{
    if (bytes.empty()) {
        size = offset = 0;
        return;
    }
    items_.push_back({&size, &offset, std::vector<uint8_t>(bytes.begin(), bytes.end())});
}

void VarStructure::Finish()
{
    DWORD needed = fixedSize_;
    for (const Item& item : items_)
        needed += DWORD(item.bytes.size());
    DWORD total = 0;
    std::memcpy(&total, base_, sizeof total);
    // With a fixed part of 52 and items of 10 and 6 bytes, needed is 68. A total of 68 gives
    // offsets 52 and 62; a total of 60 writes no items and reports 52 used.
    const bool fits = needed <= total;
    DWORD at = fixedSize_;
    for (const Item& item : items_) {
        if (fits) {
            std::memcpy(base_ + at, item.bytes.data(), item.bytes.size());
            *item.size = DWORD(item.bytes.size());
            *item.offset = at;
        } else {
            *item.size = *item.offset = 0;
        }
        at += DWORD(item.bytes.size());
    }
    const DWORD used = fits ? needed : fixedSize_;
    std::memcpy(base_ + sizeof(DWORD), &needed, sizeof needed);
    std::memcpy(base_ + 2 * sizeof(DWORD), &used, sizeof used);
}

} // namespace platform
