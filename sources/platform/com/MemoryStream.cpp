#include "platform/com/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

namespace {

// The largest stream the device's 32-bit address space could hold.
constexpr ULONGLONG kLargestStream = 0x7FFFFFFF;

} // namespace

// The bytes streams share: either their own, which grow, or a block's, which
// cannot. Bytes past the size are kept zero so that growing needs no fill.
class MemoryStream::Bytes {
public:
    Bytes() = default;
    Bytes(HLOCAL handle, std::shared_ptr<LocalMemory> block, BlockRelease release)
        : handle_(handle), block_(std::move(block)), release_(release), size_(block_->size())
    {
    }
    ~Bytes()
    {
        if (block_ && release_ == BlockRelease::Free)
            LocalMemory::Free(handle_);
    }

    std::mutex& mutex() { return mutex_; }
    ULONGLONG size() const { return size_; }
    BYTE* data() { return block_ ? block_->data() : own_.data(); }

    // False when the bytes cannot reach the size: a block is too small, or
    // there is no memory.
    bool Resize(ULONGLONG size)
    {
        if (size > kLargestStream)
            return false;
        if (block_) {
            if (size > block_->size())
                return false;
            if (size > size_)
                std::fill(block_->data() + size_, block_->data() + size, BYTE(0));
        } else {
            try {
                own_.resize(size_t(size));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        size_ = size;
        return true;
    }

private:
    std::mutex mutex_;
    HLOCAL handle_ = 0;
    std::shared_ptr<LocalMemory> block_;
    BlockRelease release_ = BlockRelease::Keep;
    std::vector<BYTE> own_;
    ULONGLONG size_ = 0;
};

MemoryStream::MemoryStream() : bytes_(std::make_shared<Bytes>()) {}

MemoryStream::MemoryStream(HLOCAL handle, std::shared_ptr<LocalMemory> block, BlockRelease release)
    : bytes_(std::make_shared<Bytes>(handle, std::move(block), release))
{
}

MemoryStream::MemoryStream(std::shared_ptr<Bytes> bytes, ULONGLONG position)
    : bytes_(std::move(bytes)), position_(position)
{
}

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (!buffer && size > 0)
        return STG_E_INVALIDPOINTER;
    std::lock_guard guard(bytes_->mutex());
    const ULONGLONG available = position_ < bytes_->size() ? bytes_->size() - position_ : 0;
    const ULONG count = ULONG(std::min<ULONGLONG>(size, available));
    if (count > 0)
        std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += count;
    if (read)
        *read = count;
    return S_OK;
}

HRESULT MemoryStream::Write(const void* buffer, ULONG size, ULONG* written)
{
    if (written)
        *written = 0;
    if (!buffer && size > 0)
        return STG_E_INVALIDPOINTER;
    std::lock_guard guard(bytes_->mutex());
    const ULONGLONG end = position_ + size;
    if (end > bytes_->size() && !bytes_->Resize(end))
        return STG_E_MEDIUMFULL;
    if (size > 0)
        std::memcpy(bytes_->data() + position_, buffer, size);
    position_ = end;
    if (written)
        *written = size;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    std::lock_guard guard(bytes_->mutex());
    LONGLONG base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        break;
    case STREAM_SEEK_CUR:
        base = LONGLONG(position_);
        break;
    case STREAM_SEEK_END:
        base = LONGLONG(bytes_->size());
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    if (move.QuadPart < -base || move.QuadPart > LONGLONG(kLargestStream) - base)
        return STG_E_INVALIDFUNCTION;
    position_ = ULONGLONG(base + move.QuadPart);
    if (position)
        position->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size)
{
    std::lock_guard guard(bytes_->mutex());
    if (size.QuadPart < bytes_->size()) {
        // Shrinking zeroes what is cut off, so that growing again reads zeros.
        std::fill(bytes_->data() + size.QuadPart, bytes_->data() + bytes_->size(), BYTE(0));
    }
    return bytes_->Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT MemoryStream::Commit(DWORD)
{
    return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    std::lock_guard guard(bytes_->mutex());
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_->size();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
}

HRESULT MemoryStream::Clone(IStream** stream)
{
    if (!stream)
        return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    try {
        std::lock_guard guard(bytes_->mutex());
        *stream = new MemoryStream(bytes_, position_);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace platform
