#include "platform/files/files.h"

#include "platform/base/errors.h"
#include "platform/device/Device.h"
#include "platform/files/DevicePath.h"
#include "platform/files/DiskSpaceSetting.h"
#include "platform/files/hostfs.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

namespace {

// The runtime's errno for a platform error, as its own mapping gives it.
int ErrnoFromError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILENAME_EXCED_RANGE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
        return ENOMEM;
    default:
        return EINVAL;
    }
}

struct OpenMode {
    std::string host;
    bool writes = false;
    bool mustExist = false;
};

// "r", "w" or "a", then any of "+", "t" and "b". Text and binary are the same
// on the host; other flags, "ccs=" encodings among them, are refused.
std::optional<OpenMode> ParseMode(std::u16string_view mode)
{
    if (mode.empty() || std::u16string_view(u"rwa").find(mode[0]) == std::u16string_view::npos)
        return std::nullopt;
    bool plus = false;
    for (const WCHAR c : mode.substr(1)) {
        if (c == u'+')
            plus = true;
        else if (c != u't' && c != u'b')
            return std::nullopt;
    }
    OpenMode parsed;
    parsed.host = std::string(1, char(mode[0])) + (plus ? "+" : "") + "e";
    parsed.writes = mode[0] != u'r' || plus;
    parsed.mustExist = mode[0] == u'r';
    return parsed;
}

FILE* FailSettingErrno(DWORD error)
{
    SetLastError(error);
    errno = ErrnoFromError(error);
    return nullptr;
}

// A stream on a full disk: the file is there, but nothing written reaches
// it, the runtime's buffer failing when it is flushed. Nothing written rather
// than -1: a stream without a buffer counts a -1 as bytes written.
ssize_t WriteToFullDisk(void*, const char*, size_t)
{
    errno = ENOSPC;
    return 0;
}

ssize_t ReadHost(void* cookie, char* buffer, size_t size)
{
    FILE* host = static_cast<FILE*>(cookie);
    const size_t read = std::fread(buffer, 1, size, host);
    return read == 0 && std::ferror(host) ? -1 : ssize_t(read);
}

int SeekHost(void* cookie, off64_t* position, int whence)
{
    FILE* host = static_cast<FILE*>(cookie);
    if (fseeko64(host, *position, whence) != 0)
        return -1;
    *position = ftello64(host);
    return 0;
}

int CloseHost(void* cookie)
{
    return std::fclose(static_cast<FILE*>(cookie));
}

FILE* OnFullDisk(FILE* host, std::string mode)
{
    // The host's close-on-exec flag is its own file's.
    std::erase(mode, 'e');
    FILE* stream = fopencookie(host, mode.c_str(), {ReadHost, WriteToFullDisk, SeekHost, CloseHost});
    if (!stream)
        std::fclose(host);
    return stream;
}

FILE* OpenStream(LPCWSTR path, LPCWSTR mode)
{
    const auto parsed = path && mode ? ParseMode(mode) : std::nullopt;
    if (!parsed)
        return FailSettingErrno(ERROR_INVALID_PARAMETER);
    const DevicePath entry(path);
    DWORD error = entry.exists() || parsed->mustExist ? entry.CheckExists() : entry.CheckCreatable();
    if (error == NO_ERROR && (entry.isDirectory() || (parsed->writes && entry.isReadOnlyFile())))
        error = ERROR_ACCESS_DENIED;
    if (error != NO_ERROR)
        return FailSettingErrno(error);
    FILE* stream = std::fopen(entry.host().c_str(), parsed->host.c_str());
    if (stream && parsed->writes && DiskIsFull(Device::Current().stateFolder()))
        stream = OnFullDisk(stream, parsed->host);
    return stream ? stream : FailSettingErrno(ErrorFromErrno(errno));
}

} // namespace

} // namespace platform

FILE* _wfopen(LPCWSTR path, LPCWSTR mode)
{
    return platform::OpenStream(path, mode);
}

int _wremove(LPCWSTR path)
{
    if (DeleteFileW(path))
        return 0;
    errno = platform::ErrnoFromError(GetLastError());
    return -1;
}

int _wrename(LPCWSTR oldPath, LPCWSTR newPath)
{
    if (MoveFileW(oldPath, newPath))
        return 0;
    // The runtime reports an existing new name as a denied access.
    const DWORD error = GetLastError();
    errno = error == ERROR_ALREADY_EXISTS ? EACCES : platform::ErrnoFromError(error);
    return -1;
}
