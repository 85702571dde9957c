// A stream over memory: bytes of its own that grow as they are written, or a
// local memory block of fixed size. Clones share the bytes and keep their own
// position.
#pragma once

#include "platform/com/StreamObject.h"
#include "platform/kernel/LocalMemory.h"

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

enum class BlockRelease { Keep, Free };

class MemoryStream : public StreamObject {
public:
    // Growing bytes of its own, empty.
    MemoryStream();
    // The block's bytes; the stream is the block's size.
    MemoryStream(HLOCAL handle, std::shared_ptr<LocalMemory> block, BlockRelease release);

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** stream) override;

private:
    class Bytes;

    explicit MemoryStream(std::shared_ptr<Bytes> bytes, ULONGLONG position);

    std::shared_ptr<Bytes> bytes_;
    ULONGLONG position_ = 0;
};

} // namespace platform
