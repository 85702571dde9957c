// An item's picture property opened as a stream: the picture's bytes in
// memory. A commit hands them to the item, which writes them at its next
// save. Opened for reading, it refuses writes (STG_E_ACCESSDENIED).
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/MemoryStream.h"
#include "platform/pim/pim.h"

namespace platform {

class OutlookItem;

enum class PictureAccess { Read, ReadWrite };

class PictureStream : public MemoryStream {
public:
    PictureStream(OutlookItem* item, const std::vector<uint8_t>& bytes, PictureAccess access);

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Commit(DWORD flags) override;

private:
    // Holds a reference, so the item lives as long as its stream.
    ComPtr<IItem> item_;
    OutlookItem* owner_;
    const PictureAccess access_;
};

} // namespace platform
