// Fills the variable part of a TAPI structure: texts (UTF-16 with their
// terminator) and blocks of bytes laid out one after another behind the fixed
// part, each described by a size and offset pair of the fixed part. Finish
// writes them all when everything fits in dwTotalSize and none otherwise
// (sizes and offsets 0), and sets dwNeededSize and dwUsedSize.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class VarStructure {
public:
    // structure starts with dwTotalSize, dwNeededSize and dwUsedSize, and its
    // caller has checked that dwTotalSize holds fixedSize.
    VarStructure(void* structure, DWORD fixedSize)
        : base_(static_cast<BYTE*>(structure)), fixedSize_(fixedSize)
    {
    }

    // An empty text takes no room.
    void AddText(DWORD& size, DWORD& offset, std::u16string_view text);
    void AddBytes(DWORD& size, DWORD& offset, std::span<const uint8_t> bytes);
    void Finish();

private:
    struct Item {
        DWORD* size;
        DWORD* offset;
        std::vector<uint8_t> bytes;
    };

    BYTE* const base_;
    const DWORD fixedSize_;
    std::vector<Item> items_;
};

} // namespace platform
