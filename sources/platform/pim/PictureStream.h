// An item's picture property opened as a stream: the picture's bytes in
// memory. A commit hands them to the item, which writes them at its next
// save. Opened for reading, it refuses writes (STG_E_ACCESSDENIED). The bytes
// of a saved picture are read from the item when the stream is first used
// for more than its size, which the item's summary gave.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/MemoryStream.h"
#include "platform/pim/pim.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class OutlookItem;

enum class PictureAccess { Read, ReadWrite };

class PictureStream : public MemoryStream {
public:
    PictureStream(OutlookItem* item, const std::vector<uint8_t>& bytes, PictureAccess access);
    // The item's saved picture of that many bytes, not read yet.
    PictureStream(OutlookItem* item, uint32_t savedBytes, PictureAccess access);

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** stream) override;

private:
    // Reads a saved picture's bytes into the stream, once, before the
    // stream's first move.
    void Fetch();

    // Holds a reference, so the item lives as long as its stream.
    ComPtr<IItem> item_;
    OutlookItem* owner_;
    const PictureAccess access_;
    const uint32_t savedBytes_ = 0;
    std::once_flag fetch_;
    std::atomic<bool> fetched_ = true;
};

} // namespace platform
