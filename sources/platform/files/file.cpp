/*
 * Implements attribute queries and changes, deletion, moves and folder creation and removal on
 * device paths. Each call resolves its paths into DevicePath objects, applies the device's own
 * rules to them, and only then makes the host call, whose errno becomes a platform code. The
 * helpers return that code, and the public functions at the end turn it into the platform's return
 * values. Resolution is a snapshot, so the host call can still fail if the entry changes in
 * between.
 */
#include "platform/files/files.h"

#include "platform/base/errors.h"
#include "platform/base/wstring.h"
#include "platform/files/DevicePath.h"
#include "platform/files/hostfs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

DWORD QueryAttributes(LPCWSTR path, DWORD& attributes)
{
    if (!path)
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
        return error;
    const auto info = QueryEntry(entry.host());
    if (!info)
        return ERROR_FILE_NOT_FOUND;
    attributes = info->attributes;
    return NO_ERROR;
}

DWORD ChangeAttributes(LPCWSTR path, DWORD attributes)
{
    if (!path)
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
        return error;
    // Only the read-only bit is used: setting it protects the file, and leaving it out, as with
    // FILE_ATTRIBUTE_NORMAL alone, lifts the protection.
    return SetReadOnly(entry.host(), attributes & FILE_ATTRIBUTE_READONLY);
}

DWORD DeleteEntry(LPCWSTR path)
{
    if (!path)
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
        return error;
    // The read-only test has to be made here, because the host's unlink goes by the folder's
    // permissions and not by the file's.
    if (entry.isDirectory() || entry.isReadOnlyFile())
        return ERROR_ACCESS_DENIED;
    return unlink(entry.host().c_str()) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

enum class Replace { Never, Files };

DWORD MoveEntry(LPCWSTR existing, LPCWSTR target, Replace replace)
{
    if (!existing || !target)
        return ERROR_INVALID_PARAMETER;
    const DevicePath from(existing);
    if (const DWORD error = from.CheckExists(); error != NO_ERROR)
        return error;
    if (from.isRoot())
        return ERROR_ACCESS_DENIED;
    const DevicePath to(target);
    if (const DWORD error = to.CheckCreatable(); error != NO_ERROR)
        return error;
    std::filesystem::path destination = to.host();
    if (to.exists()) {
        // Another spelling of the entry's own name changes the case it is
        // stored with; any other existing target is kept.
        if (to.host() != from.host()) {
            // With Replace::Files, only a writable file gives way, and only to another file; a
            // folder on either side is refused.
            if (replace == Replace::Never)
                return ERROR_ALREADY_EXISTS;
            if (from.isDirectory() || to.isDirectory() || to.isReadOnlyFile())
                return ERROR_ACCESS_DENIED;
            return ReplaceHostFile(from.host(), to.host()) ? NO_ERROR : ErrorFromErrno(errno);
        }
        // The resolved host path carries the stored spelling, so the new one comes from the
        // caller's text. Moving "\notes.txt" to "\NOTES.TXT" finds the same entry twice and
        // renames it to NOTES.TXT.
        destination = to.host().parent_path() / ToUtf8(to.givenName());
        // The spelling is unchanged, so there is nothing to do; the rename below would fail
        // because its target exists.
        if (destination == from.host())
            return NO_ERROR;
    }
    // A folder cannot move below itself, as "\A" to "\A\B" would. A change of case passes, since
    // IsInside is true only strictly below.
    if (from.isDirectory() && to.IsInside(from))
        return ERROR_ACCESS_DENIED;
    // An entry that appeared at the destination after the paths were resolved makes this fail and
    // is not overwritten.
    if (renameat2(AT_FDCWD, from.host().c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0)
        return ErrorFromErrno(errno);
    return NO_ERROR;
}

DWORD MakeDirectory(LPCWSTR path)
{
    if (!path)
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    // Asked before CheckCreatable, which leaves open whether the entry exists; a file of that name
    // counts as well as a folder.
    if (entry.exists())
        return ERROR_ALREADY_EXISTS;
    if (const DWORD error = entry.CheckCreatable(); error != NO_ERROR)
        return error;
    return mkdir(entry.host().c_str(), 0777) == 0 ? NO_ERROR : ErrorFromErrno(errno);
}

DWORD RemoveFolder(LPCWSTR path)
{
    if (!path)
        return ERROR_INVALID_PARAMETER;
    const DevicePath entry(path);
    if (const DWORD error = entry.CheckExists(); error != NO_ERROR)
        return error;
    if (entry.isRoot())
        return ERROR_ACCESS_DENIED;
    if (!entry.isDirectory())
        return ERROR_DIRECTORY;
    if (rmdir(entry.host().c_str()) == 0)
        return NO_ERROR;
    // For rmdir, EEXIST is one of the two codes a host may use for a folder that still has
    // entries, so it is mapped here instead of as a name clash.
    return errno == EEXIST ? ERROR_DIR_NOT_EMPTY : ErrorFromErrno(errno);
}

} // namespace

// Existence is not required: a valid path to a missing entry still gives the host path where it
// would be created.
std::filesystem::path HostPath(std::u16string_view devicePath)
{
    const DevicePath entry(devicePath);
    if (entry.error() != NO_ERROR || entry.reserved())
        return {};
    return entry.host();
}

} // namespace platform

DWORD GetFileAttributesW(LPCWSTR path)
{
    DWORD attributes = 0;
    if (const DWORD error = platform::QueryAttributes(path, attributes); error != NO_ERROR) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes;
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes)
{
    return platform::Finish(platform::ChangeAttributes(path, attributes));
}

BOOL DeleteFileW(LPCWSTR path)
{
    return platform::Finish(platform::DeleteEntry(path));
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target)
{
    return platform::Finish(platform::MoveEntry(existing, target, platform::Replace::Never));
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags)
{
    // The other flag bits have no effect.
    const auto replace =
        flags & MOVEFILE_REPLACE_EXISTING ? platform::Replace::Files : platform::Replace::Never;
    return platform::Finish(platform::MoveEntry(existing, target, replace));
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes)
{
    return platform::Finish(platform::MakeDirectory(path));
}

BOOL RemoveDirectoryW(LPCWSTR path)
{
    return platform::Finish(platform::RemoveFolder(path));
}
