#include "platform/pim/PictureStream.h"

#include "platform/pim/OutlookItem.h"

namespace platform {

PictureStream::PictureStream(OutlookItem* item, const std::vector<uint8_t>& bytes, PictureAccess access)
    : owner_(item), access_(access)
{
    item->AddRef();
    item_ = ComPtr<IItem>(item);
    if (!bytes.empty())
        MemoryStream::Write(bytes.data(), ULONG(bytes.size()), nullptr);
    MemoryStream::Seek({}, STREAM_SEEK_SET, nullptr);
}

HRESULT PictureStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (access_ == PictureAccess::Read) {
        if (written)
            *written = 0;
        return STG_E_ACCESSDENIED;
    }
    return MemoryStream::Write(buffer, size, written);
}

HRESULT PictureStream::SetSize(ULARGE_INTEGER size)
{
    if (access_ == PictureAccess::Read)
        return STG_E_ACCESSDENIED;
    return MemoryStream::SetSize(size);
}

HRESULT PictureStream::Commit(DWORD flags)
{
    if (access_ == PictureAccess::Read)
        return STG_E_ACCESSDENIED;
    if (const HRESULT committed = MemoryStream::Commit(flags); FAILED(committed))
        return committed;
    // A clone reads the bytes from the start without moving this stream.
    IStream* clone = nullptr;
    if (FAILED(Clone(&clone)))
        return E_OUTOFMEMORY;
    ComPtr<IStream> reader(clone);
    STATSTG stat{};
    reader->Stat(&stat, STATFLAG_NONAME);
    std::vector<uint8_t> bytes(size_t(stat.cbSize.QuadPart));
    reader->Seek({}, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (!bytes.empty() && FAILED(reader->Read(bytes.data(), ULONG(bytes.size()), &read)))
        return STG_E_READFAULT;
    bytes.resize(read);
    owner_->SetPicture(std::move(bytes));
    return S_OK;
}

} // namespace platform
