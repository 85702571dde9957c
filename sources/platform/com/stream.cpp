#include "platform/com/com.h"

#include "platform/com/MemoryStream.h"

#include <new>

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream)
{
    if (!stream)
        return E_INVALIDARG;
    *stream = nullptr;
    try {
        if (memory == 0) {
            *stream = new platform::MemoryStream;
            return S_OK;
        }
        auto block = platform::LocalMemory::Find(memory);
        if (!block)
            return E_INVALIDARG;
        const auto release = deleteOnRelease ? platform::BlockRelease::Free : platform::BlockRelease::Keep;
        *stream = new platform::MemoryStream(memory, std::move(block), release);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
