#include "platform/com/StreamCopy.h"

#include <algorithm>
#include <array>

namespace platform {

HRESULT CopyStream(IStream& source, IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written)
{
    if (read)
        read->QuadPart = 0;
    if (written)
        written->QuadPart = 0;
    if (!target)
        return STG_E_INVALIDPOINTER;
    std::array<BYTE, 16384> piece;
    ULONGLONG left = size.QuadPart;
    while (left > 0) {
        ULONG got = 0;
        HRESULT result = source.Read(piece.data(), ULONG(std::min<ULONGLONG>(left, piece.size())), &got);
        if (FAILED(result))
            return result;
        if (got == 0)
            break;
        if (read)
            read->QuadPart += got;
        ULONG put = 0;
        result = target->Write(piece.data(), got, &put);
        if (written)
            written->QuadPart += put;
        if (FAILED(result))
            return result;
        left -= got;
    }
    return S_OK;
}

} // namespace platform
