#include "platform/files/files.h"

#include "platform/base/errors.h"
#include "platform/drivers/drivers.h"
#include "platform/files/DevicePath.h"
#include "platform/files/FileObject.h"
#include "platform/files/hostfs.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A successful open that found the file already there reports
// ERROR_ALREADY_EXISTS for the dispositions that would otherwise have created
// it; every other success clears the last error.
DWORD Open(LPCWSTR path, DWORD access, DWORD creation, DWORD flags, std::shared_ptr<FileObject>& file,
           bool& existed)
{
    if (!path || creation < CREATE_NEW || creation > TRUNCATE_EXISTING)
        return ERROR_INVALID_PARAMETER;
    if (creation == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    if (entry.error() != NO_ERROR)
        return entry.error();
    existed = entry.exists();
    if (existed) {
        if (entry.isDirectory())
            return ERROR_ACCESS_DENIED;
        if (creation == CREATE_NEW)
            return ERROR_FILE_EXISTS;
        const bool writes =
            (access & GENERIC_WRITE) || creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING;
        if (writes && entry.isReadOnlyFile())
            return ERROR_ACCESS_DENIED;
    } else if (creation == OPEN_EXISTING || creation == TRUNCATE_EXISTING) {
        return entry.CheckExists();
    } else if (const DWORD error = entry.CheckCreatable(); error != NO_ERROR) {
        return error;
    }

    int mode = (access & GENERIC_WRITE) ? O_RDWR : O_RDONLY;
    if (!existed)
        mode |= O_CREAT | O_EXCL;
    if (existed && (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING))
        mode = O_RDWR | O_TRUNC;
    const int fd = open(entry.host().c_str(), mode | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno);
    file = std::make_shared<FileObject>(fd, access & (GENERIC_READ | GENERIC_WRITE));
    // A file created read-only stays writable through the handle that made it.
    if (!existed && (flags & FILE_ATTRIBUTE_READONLY))
        return SetReadOnly(entry.host(), true);
    return NO_ERROR;
}

std::shared_ptr<FileObject> FileOf(HANDLE handle)
{
    auto file = HandleTable::Instance().Get<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

} // namespace

} // namespace platform

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags, HANDLE templateFile)
{
    if (path && platform::IsDriverName(path)) {
        DWORD error = NO_ERROR;
        const HANDLE driver = platform::OpenDriver(path, error);
        SetLastError(error);
        return driver ? driver : INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<platform::FileObject> file;
    bool existed = false;
    if (const DWORD error = platform::Open(path, access, creation, flags, file, existed); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    const bool reportExisting = existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return platform::HandleTable::Instance().Add(std::move(file));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped)
{
    const auto object = platform::FileOf(file);
    if (!object)
        return FALSE;
    if ((!buffer && toRead > 0) || overlapped)
        return platform::Finish(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    if (const DWORD error = object->Read(buffer, toRead, done); error != NO_ERROR)
        return platform::Finish(error);
    if (read)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped)
{
    const auto object = platform::FileOf(file);
    if (!object)
        return FALSE;
    if ((!buffer && toWrite > 0) || overlapped)
        return platform::Finish(ERROR_INVALID_PARAMETER);
    DWORD done = 0;
    if (const DWORD error = object->Write(buffer, toWrite, done); error != NO_ERROR)
        return platform::Finish(error);
    if (written)
        *written = done;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    const auto object = platform::FileOf(file);
    if (!object)
        return INVALID_FILE_SIZE;
    uint64_t size = 0;
    if (const DWORD error = object->Size(size); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_FILE_SIZE;
    }
    if (sizeHigh)
        *sizeHigh = DWORD(size >> 32);
    // A size whose low half looks like the failure value is told apart by the
    // last error.
    if (DWORD(size) == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return DWORD(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method)
{
    const auto object = platform::FileOf(file);
    if (!object)
        return INVALID_SET_FILE_POINTER;
    const int64_t move = distanceHigh
                             ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                             : int64_t(distance);
    uint64_t position = 0;
    DWORD error = object->Seek(move, method, position);
    // Without a high half the result must fit in 32 bits.
    if (error == NO_ERROR && !distanceHigh && position > 0xFFFFFFFFu)
        error = ERROR_INVALID_PARAMETER;
    if (error != NO_ERROR) {
        SetLastError(error);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = LONG(position >> 32);
    if (DWORD(position) == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);
    return DWORD(position);
}

BOOL SetEndOfFile(HANDLE file)
{
    const auto object = platform::FileOf(file);
    return object ? platform::Finish(object->Truncate()) : FALSE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    const auto object = platform::FileOf(file);
    return object ? platform::Finish(object->Flush()) : FALSE;
}
