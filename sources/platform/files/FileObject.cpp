/*
 * Carries out reads, writes, seeks and truncation on one host descriptor, whose own file position
 * serves as the handle's position. Calls that use or move that position hold the mutex throughout,
 * so transfers by two threads on one handle do not interleave. Output arguments are set only on
 * success, and host errno values come back as platform codes.
 */
#include "platform/files/FileObject.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/DiskSpaceSetting.h"
#include "platform/files/files.h"
#include "platform/files/hostfs.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileObject::FileObject(int fd, DWORD access) : fd_(fd), access_(access) {}

FileObject::~FileObject()
{
    close(fd_);
}

DWORD FileObject::Read(void* buffer, DWORD toRead, DWORD& read)
{
    if (!(access_ & GENERIC_READ))
        return ERROR_ACCESS_DENIED;
    std::lock_guard guard(mutex_);
    DWORD done = 0;
    while (done < toRead) {
        const ssize_t n = ::read(fd_, static_cast<BYTE*>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno);
        // End of file is not an error: asking for 100 bytes with 30 left yields 30, and the next
        // call yields 0, both with NO_ERROR.
        if (n == 0)
            break;
        done += DWORD(n);
    }
    read = done;
    return NO_ERROR;
}

DWORD FileObject::Write(const void* buffer, DWORD toWrite, DWORD& written)
{
    if (!(access_ & GENERIC_WRITE))
        return ERROR_ACCESS_DENIED;
    // A write of no bytes succeeds even on a full disk.
    if (toWrite > 0 && DiskIsFull(Device::Current().stateFolder()))
        return ERROR_DISK_FULL;
    std::lock_guard guard(mutex_);
    DWORD done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(fd_, static_cast<const BYTE*>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno);
        done += DWORD(n);
    }
    written = done;
    return NO_ERROR;
}

// Takes no lock, since fstat neither uses nor moves the file position.
DWORD FileObject::Size(uint64_t& size) const
{
    struct stat status = {};
    if (fstat(fd_, &status) != 0)
        return ErrorFromErrno(errno);
    size = uint64_t(status.st_size);
    return NO_ERROR;
}

DWORD FileObject::Seek(int64_t distance, DWORD method, uint64_t& position)
{
    std::lock_guard guard(mutex_);
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        base = lseek(fd_, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat status = {};
        base = fstat(fd_, &status) == 0 ? status.st_size : -1;
    } else if (method != FILE_BEGIN) {
        return ERROR_INVALID_PARAMETER;
    }
    if (base < 0)
        return ErrorFromErrno(errno);
    // The base is not negative here, so only a positive distance can overflow the sum. A base of
    // 100 and a distance of -150 give -50, which gets its own error below instead of the host's
    // general one.
    if (distance > 0 && distance > INT64_MAX - base)
        return ERROR_INVALID_PARAMETER;
    if (base + distance < 0)
        return ERROR_NEGATIVE_SEEK;
    const off_t target = lseek(fd_, off_t(base + distance), SEEK_SET);
    if (target < 0)
        return ErrorFromErrno(errno);
    position = uint64_t(target);
    return NO_ERROR;
}

DWORD FileObject::Truncate()
{
    if (!(access_ & GENERIC_WRITE))
        return ERROR_ACCESS_DENIED;
    std::lock_guard guard(mutex_);
    // The new length is the current position: at 10 in a file of 100 bytes, 10 remain; at 200, the
    // file grows to 200 with zeros.
    const off_t position = lseek(fd_, 0, SEEK_CUR);
    if (position < 0 || ftruncate(fd_, position) != 0)
        return ErrorFromErrno(errno);
    return NO_ERROR;
}

DWORD FileObject::Flush()
{
    if (!(access_ & GENERIC_WRITE))
        return ERROR_ACCESS_DENIED;
    std::lock_guard guard(mutex_);
    return fsync(fd_) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

} // namespace platform
