/*
 * Copies one device file to another in chunks, optionally telling a progress routine after each
 * one. Both paths are checked first, then the source is read and a temporary file written at
 * explicit offsets, then attributes and times are applied, and last the temporary file is renamed
 * to the target. Cleanup rests on destructors, so each early return removes the handles, closes
 * the descriptors and deletes the unfinished file.
 */
#include "platform/files/files.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/DevicePath.h"
#include "platform/files/FileObject.h"
#include "platform/files/hostfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// The copy is written under a temporary name in the device's state folder,
// which listings never show, and renamed over the target only once complete,
// so a failed or cancelled copy leaves no partial file and the old target as
// it was.
struct TemporaryFile {
    std::string path;
    // Set once there is no temporary file left to delete, either because none was made or because
    // it became the target.
    bool kept = false;
    ~TemporaryFile()
    {
        if (!kept)
            unlink(path.c_str());
    }
};

// The progress routine gets real handles to both files for the copy's length.
struct HandleGuard {
    HANDLE handle;
    ~HandleGuard() { HandleTable::Instance().Remove(handle); }
};

LARGE_INTEGER Large(uint64_t value)
{
    return LARGE_INTEGER{LONGLONG(value)};
}

// Reads at an explicit offset, so the progress routine may read or seek through its handle without
// disturbing the copy. It may return fewer bytes than asked, and 0 at the end of the file.
DWORD ReadAt(int fd, BYTE* buffer, size_t size, uint64_t offset, size_t& read)
{
    ssize_t n;
    do
        n = pread(fd, buffer, size, off_t(offset));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno);
    read = size_t(n);
    return NO_ERROR;
}

DWORD WriteAt(int fd, const BYTE* buffer, size_t size, uint64_t offset)
{
    // A single pwrite may store only part of the data, so the rest is written from where it
    // stopped.
    while (size > 0) {
        const ssize_t n = pwrite(fd, buffer, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EIO ? ERROR_WRITE_FAULT : ErrorFromErrno(errno);
        buffer += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return NO_ERROR;
}

DWORD Copy(LPCWSTR existing, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, BOOL* cancel,
           DWORD flags)
{
    if (!existing || !target)
        return ERROR_INVALID_PARAMETER;
    const DevicePath from(existing);
    if (const DWORD error = from.CheckExists(); error != NO_ERROR)
        return error;
    if (from.isDirectory())
        return ERROR_ACCESS_DENIED;
    const DevicePath to(target);
    if (const DWORD error = to.CheckCreatable(); error != NO_ERROR)
        return error;
    const bool failIfExists = flags & COPY_FILE_FAIL_IF_EXISTS;
    if (to.exists()) {
        if (failIfExists)
            return ERROR_FILE_EXISTS;
        if (to.isDirectory() || to.isReadOnlyFile())
            return ERROR_ACCESS_DENIED;
    }

    const int in = open(from.host().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return ErrorFromErrno(errno);
    // The object owns the descriptor from here on, so the returns below need not close it. The
    // local pointer also keeps it open if the progress routine closes its handle.
    const auto source = std::make_shared<FileObject>(in, GENERIC_READ);
    struct stat status = {};
    if (fstat(in, &status) != 0)
        return ErrorFromErrno(errno);

    const auto stateFolder = Device::Current().stateFolder();
    std::error_code ignored;
    std::filesystem::create_directories(stateFolder, ignored);
    // mkostemp replaces the X characters in this string, so pending.path then holds the real name
    // that the destructor deletes.
    TemporaryFile pending{.path = (stateFolder / "copy-XXXXXX").string()};
    const int out = mkostemp(pending.path.data(), O_CLOEXEC);
    if (out < 0) {
        pending.kept = true;
        return ErrorFromErrno(errno);
    }
    const auto destination = std::make_shared<FileObject>(out, GENERIC_WRITE);

    auto& table = HandleTable::Instance();
    // Locals are destroyed in reverse order: the handles go first, then the file objects, and the
    // temporary file is deleted last.
    const HandleGuard sourceHandle{table.Add(source)};
    const HandleGuard destinationHandle{table.Add(destination)};
    uint64_t total = uint64_t(status.st_size);
    uint64_t done = 0;
    bool quiet = progress == nullptr;
    // False when the caller wants the copy abandoned.
    const auto report = [&](DWORD reason) {
        if (cancel && *cancel)
            return false;
        if (quiet)
            return true;
        const DWORD answer = progress(Large(total), Large(done), Large(total), Large(done), 1, reason,
                                      sourceHandle.handle, destinationHandle.handle, data);
        // After PROGRESS_QUIET the routine is not called again, but the cancel flag is still
        // looked at after each chunk.
        quiet = answer == PROGRESS_QUIET;
        return answer != PROGRESS_CANCEL && answer != PROGRESS_STOP && !(cancel && *cancel);
    };

    if (!report(CALLBACK_STREAM_SWITCH))
        return ERROR_REQUEST_ABORTED;
    std::vector<BYTE> buffer(kChunkSize);
    // The body runs at least once, so an empty source also reports one finished chunk. A source of
    // 150000 bytes takes passes of 65536, 65536 and 18928 bytes. Bytes added to the source after
    // its size was taken are not copied.
    do {
        size_t read = 0;
        const size_t want = size_t(std::min<uint64_t>(kChunkSize, total - done));
        if (const DWORD error = ReadAt(in, buffer.data(), want, done, read); error != NO_ERROR)
            return error;
        // Reading nothing counts as the end only if something was wanted; an empty source wants 0
        // bytes. The copy then completes with the bytes it has.
        if (read == 0 && want > 0) {
            // The source shrank while it was being copied.
            total = done;
            break;
        }
        if (const DWORD error = WriteAt(out, buffer.data(), read, done); error != NO_ERROR)
            return error;
        done += read;
        if (!report(CALLBACK_CHUNK_FINISHED))
            return ERROR_REQUEST_ABORTED;
    } while (done < total);

    // As on the platform, the copy keeps the source's attributes and time of
    // last write.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    // This has to follow the last write, which would otherwise set a new modification time. The
    // mask keeps the permission bits and drops the file type.
    if (fchmod(out, status.st_mode & 07777) != 0 || futimens(out, times) != 0)
        return ErrorFromErrno(errno);
    // The progress routine may have changed the target meanwhile.
    if (!failIfExists && IsReadOnlyFile(to.host()))
        return ERROR_ACCESS_DENIED;
    if (failIfExists) {
        // The check and the rename are one step here, so a target that appeared during the copy is
        // kept and reported, which the earlier exists() test could not ensure.
        if (renameat2(AT_FDCWD, pending.path.c_str(), AT_FDCWD, to.host().c_str(), RENAME_NOREPLACE) != 0)
            return errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno);
    } else if (!ReplaceHostFile(pending.path, to.host())) {
        return ErrorFromErrno(errno);
    }
    pending.kept = true;
    return NO_ERROR;
}

} // namespace

} // namespace platform

BOOL CopyFileExW(LPCWSTR existing, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, BOOL* cancel,
                 DWORD flags)
{
    return platform::Finish(platform::Copy(existing, target, progress, data, cancel, flags));
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists)
{
    // Without a progress routine or a cancel flag, the copy cannot be abandoned midway.
    return platform::Finish(platform::Copy(existing, target, nullptr, nullptr, nullptr,
                                           failIfExists ? COPY_FILE_FAIL_IF_EXISTS : 0));
}
