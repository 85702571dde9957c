/*
 * Keeps a picture in a memory stream, filled at once from given bytes or, for a saved picture, at
 * first need. Methods that touch the content call Fetch before the base class, while Stat can give
 * the size without it. Commit copies the content to the item, where it waits for the item's Save.
 */
#include "platform/pim/PictureStream.h"

#include "platform/pim/OutlookItem.h"

namespace platform {

namespace {

// The stream's own reference on the item.
ComPtr<IItem> Hold(OutlookItem* item)
{
    item->AddRef();
    return ComPtr<IItem>(item);
}

} // namespace

PictureStream::PictureStream(OutlookItem* item, const std::vector<uint8_t>& bytes, PictureAccess access)
    : item_(Hold(item)), owner_(item), access_(access)
{
    // The base class's Write is named because this class's own refuses a stream opened for
    // reading. Writing leaves the position at the end, so it is put back to 0.
    if (!bytes.empty())
        MemoryStream::Write(bytes.data(), ULONG(bytes.size()), nullptr);
    MemoryStream::Seek({}, STREAM_SEEK_SET, nullptr);
}

PictureStream::PictureStream(OutlookItem* item, uint32_t savedBytes, PictureAccess access)
    : item_(Hold(item)), owner_(item), access_(access), savedBytes_(savedBytes), fetched_(false)
{
}

void PictureStream::Fetch()
{
    if (fetched_)
        return;
    // Threads arriving together wait here for a single read. The base methods are called by name,
    // since this class's own would enter Fetch again inside the call_once. The flag is set last,
    // so true means the bytes are in place.
    std::call_once(fetch_, [this] {
        const std::vector<uint8_t> bytes = owner_->Picture();
        if (!bytes.empty())
            MemoryStream::Write(bytes.data(), ULONG(bytes.size()), nullptr);
        MemoryStream::Seek({}, STREAM_SEEK_SET, nullptr);
        fetched_ = true;
    });
}

HRESULT PictureStream::Read(void* buffer, ULONG size, ULONG* read)
{
    Fetch();
    return MemoryStream::Read(buffer, size, read);
}

HRESULT PictureStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (access_ == PictureAccess::Read) {
        if (written)
            *written = 0;
        return STG_E_ACCESSDENIED;
    }
    // Saved bytes fetched after the write would land over the new ones.
    Fetch();
    return MemoryStream::Write(buffer, size, written);
}

HRESULT PictureStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    Fetch();
    return MemoryStream::Seek(move, origin, position);
}

HRESULT PictureStream::SetSize(ULARGE_INTEGER size)
{
    if (access_ == PictureAccess::Read)
        return STG_E_ACCESSDENIED;
    Fetch();
    return MemoryStream::SetSize(size);
}

HRESULT PictureStream::Commit(DWORD flags)
{
    if (access_ == PictureAccess::Read)
        return STG_E_ACCESSDENIED;
    // An untouched stream must fetch too, or its commit would replace the saved picture with an
    // empty one.
    Fetch();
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
    // This locks the item's mutex, as Fetch does through Picture, so the item must not call either
    // while holding it.
    owner_->SetPicture(std::move(bytes));
    return S_OK;
}

HRESULT PictureStream::Stat(STATSTG* stat, DWORD flags)
{
    const HRESULT status = MemoryStream::Stat(stat, flags);
    // Before the fetch the memory stream is empty, so its size is replaced by the one the summary
    // gave.
    if (SUCCEEDED(status) && !fetched_)
        stat->cbSize.QuadPart = savedBytes_;
    return status;
}

HRESULT PictureStream::Clone(IStream** stream)
{
    Fetch();
    return MemoryStream::Clone(stream);
}

} // namespace platform
