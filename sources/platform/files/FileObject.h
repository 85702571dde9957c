// An open device file behind a handle: a host file descriptor and the access
// the handle was opened with, which the device checks on every call (the host
// descriptor alone may allow more). Results are platform error codes.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/HandleTable.h"

#include <mutex>

namespace platform {

class FileObject : public KernelObject {
public:
    // Takes ownership of fd.
    FileObject(int fd, DWORD access);
    ~FileObject() override;
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    DWORD Read(void* buffer, DWORD toRead, DWORD& read);
    DWORD Write(const void* buffer, DWORD toWrite, DWORD& written);
    DWORD Size(uint64_t& size) const;
    // method is FILE_BEGIN, FILE_CURRENT or FILE_END.
    DWORD Seek(int64_t distance, DWORD method, uint64_t& position);
    // Cuts or extends the file at the current position.
    DWORD Truncate();
    DWORD Flush();

    // The host descriptor, for copying at explicit offsets that calls made on
    // the handle meanwhile cannot move.
    int descriptor() const { return fd_; }

private:
    mutable std::mutex mutex_;
    int fd_ = -1;
    DWORD access_ = 0;
};

} // namespace platform
