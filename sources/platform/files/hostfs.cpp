#include "platform/files/hostfs.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/device/Device.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Seconds between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr int64_t kUnixEpochSeconds = 11644473600;

FILETIME ToFileTime(int64_t seconds, int64_t nanoseconds)
{
    return U64ToFileTime(uint64_t((seconds + kUnixEpochSeconds) * 10'000'000 + nanoseconds / 100));
}

bool NameOrder(const std::u16string& a, const std::u16string& b)
{
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
}

DWORD AttributesOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return FILE_ATTRIBUTE_ARCHIVE | ((mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
}

} // namespace

std::optional<EntryInfo> QueryEntry(const std::filesystem::path& host)
{
    struct statx status = {};
    if (statx(AT_FDCWD, host.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::nullopt;
    EntryInfo info;
    info.attributes = AttributesOf(status.stx_mode);
    info.size = S_ISDIR(status.stx_mode) ? 0 : status.stx_size;
    info.written = ToFileTime(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
    info.accessed = ToFileTime(status.stx_atime.tv_sec, status.stx_atime.tv_nsec);
    // Not every host file system keeps a birth time.
    info.created = (status.stx_mask & STATX_BTIME)
                       ? ToFileTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec)
                       : info.written;
    return info;
}

bool IsReadOnlyFile(const std::filesystem::path& host)
{
    struct stat status = {};
    return stat(host.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && !(status.st_mode & S_IWUSR);
}

DWORD SetReadOnly(const std::filesystem::path& host, bool readOnly)
{
    struct stat status = {};
    if (stat(host.c_str(), &status) != 0)
        return ErrorFromErrno(errno);
    if (S_ISDIR(status.st_mode))
        return NO_ERROR;
    const mode_t mode =
        readOnly ? status.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : status.st_mode | S_IWUSR;
    if (mode != status.st_mode && chmod(host.c_str(), mode & 07777) != 0)
        return ErrorFromErrno(errno);
    return NO_ERROR;
}

bool IsStateFolderName(std::u16string_view name)
{
    static const std::u16string stateFolder = ToUtf16(Device::kStateFolderName);
    return EqualsNoCase(name, stateFolder);
}

std::vector<std::u16string> ListFolder(const std::filesystem::path& host, bool isRoot)
{
    std::vector<std::u16string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(host, error)) {
        std::u16string name = ToUtf16(entry.path().filename().string());
        if (isRoot && IsStateFolderName(name))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), NameOrder);
    return names;
}

bool ReplaceHostFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // A rename over a file makes ext4 start writing the new file to the disk
    // at once, its guard for programs that replace files without flushing
    // them, and the next replacement then waits for that write before it can
    // drop the file. The device promises a file on the disk only after
    // FlushFileBuffers, so the two are exchanged instead, in one step as well,
    // and the old file is deleted under the name the new one had.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) != 0)
        return rename(from.c_str(), to.c_str()) == 0;
    if (unlink(from.c_str()) == 0)
        return true;
    // Both put back, as a failed rename leaves them.
    const int error = errno;
    renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
    errno = error;
    return false;
}

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return NO_ERROR;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

BOOL Finish(DWORD error)
{
    if (error == NO_ERROR)
        return TRUE;
    SetLastError(error);
    return FALSE;
}

} // namespace platform
