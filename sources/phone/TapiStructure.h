// Reading the line's variable-size structures: a buffer whose first word is
// its size, grown while the line asks for more, and the texts that the
// structure places by size and offset, taken only from inside the buffer.
#pragma once

#include "platform/base/types.h"
#include "platform/tapi/tapi.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace TapiStructure {

// A zero-filled buffer of size bytes (at least the structure's), its total
// size set.
template <typename T> std::vector<BYTE> Buffer(DWORD size)
{
    std::vector<BYTE> buffer(std::max<size_t>(size, sizeof(T)));
    const DWORD total = DWORD(buffer.size());
    std::memcpy(buffer.data(), &total, sizeof total);
    return buffer;
}

template <typename T> T* As(std::vector<BYTE>& buffer)
{
    return reinterpret_cast<T*>(buffer.data());
}

// Reads a variable-size structure into a buffer of size bytes, grown while
// the line needs more: 0 once it fits, else the line's error (a line that asks
// for no more room and still fails gives LINEERR_STRUCTURETOOSMALL). The phone
// functions say "too small" with a code of their own.
template <typename T, typename Read>
LONG ReadGrowing(std::vector<BYTE>& buffer, DWORD size, Read read, LONG tooSmall = LINEERR_STRUCTURETOOSMALL)
{
    buffer = Buffer<T>(size);
    while (true) {
        const LONG status = read(As<T>(buffer));
        const DWORD needed = As<T>(buffer)->dwNeededSize;
        if (status == 0 && needed <= buffer.size())
            return 0;
        if ((status != 0 && status != tooSmall) || needed <= buffer.size())
            return status;
        buffer = Buffer<T>(needed);
    }
}

// The text of size bytes at offset, up to its terminator; empty when it does
// not lie whole inside the buffer, whatever the structure claims.
std::u16string TextAt(std::span<const BYTE> buffer, DWORD size, DWORD offset);

} // namespace TapiStructure
