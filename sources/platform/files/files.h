// The device's file system: a folder on the host (the device root) stands for
// the device's "\". Device paths use backslashes (forward slashes are taken
// too), are absolute (a path without a leading backslash starts at the root as
// well), and are matched ignoring case, as on the device; a name that is
// created keeps the case it was given. "." and ".." are resolved by text and a
// path climbing above the root fails with ERROR_INVALID_NAME. Paths of MAX_PATH
// units or more fail with ERROR_FILENAME_EXCED_RANGE.
// Attributes: folders report FILE_ATTRIBUTE_DIRECTORY; files report
// FILE_ATTRIBUTE_ARCHIVE, plus FILE_ATTRIBUTE_READONLY, which is kept in the
// host file's write permission and enforced here, since the host may run as
// root. Normal, hidden and system are not kept, and folders are never
// read-only.
// Enumeration skips "." and ".." and the device's own state folder (which no
// path reaches), and lists entries sorted by name ignoring case, so listings
// are stable; a search lists what matched when it began.
// A copy is written aside and renamed over its target when complete, so a
// failed or cancelled copy leaves the old target as it was.
// Not simulated: sharing modes (an open file may be deleted or renamed),
// overlapped I/O, security attributes and template files. File times are the
// host file's own, not the device clock's.
#pragma once

#include "platform/base/types.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 0x00000001;
inline constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;
inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
inline constexpr DWORD COPY_FILE_FAIL_IF_EXISTS = 0x00000001;
inline constexpr DWORD COPY_FILE_RESTARTABLE = 0x00000002;
inline constexpr DWORD PROGRESS_CONTINUE = 0;
inline constexpr DWORD PROGRESS_CANCEL = 1;
inline constexpr DWORD PROGRESS_STOP = 2;
inline constexpr DWORD PROGRESS_QUIET = 3;
inline constexpr DWORD CALLBACK_CHUNK_FINISHED = 0;
inline constexpr DWORD CALLBACK_STREAM_SWITCH = 1;

struct LARGE_INTEGER {
    LONGLONG QuadPart;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

using LPPROGRESS_ROUTINE = DWORD (*)(LARGE_INTEGER totalFileSize, LARGE_INTEGER totalBytesTransferred,
                                     LARGE_INTEGER streamSize, LARGE_INTEGER streamBytesTransferred,
                                     DWORD streamNumber, DWORD callbackReason, HANDLE sourceFile,
                                     HANDLE destinationFile, LPVOID data);

// The pattern's last component may hold * and ? wildcards, matched ignoring
// case; a trailing ".*" also matches nothing, so "*.*" lists every name.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);

DWORD GetFileAttributesW(LPCWSTR path);
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
BOOL DeleteFileW(LPCWSTR path);
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
// With MOVEFILE_REPLACE_EXISTING, a file moves over an existing file in one
// step: whoever looks finds the old file or the new one, never neither. The
// old file is then deleted under the name the moved file had, where a process
// stopped in between leaves it. A folder is never replaced, nor a read-only
// file.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
BOOL CopyFileExW(LPCWSTR existing, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, BOOL* cancel,
                 DWORD flags);
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
BOOL RemoveDirectoryW(LPCWSTR path);

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creation, DWORD flags, HANDLE templateFile);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);

// The free and total bytes of the storage that holds a folder (null: the
// root). The device has one volume: the host file system of the device root,
// or what the device's disk-space setting (DiskSpaceSetting.h) says. Each
// output may be null. Fails with the folder's reason when it does not exist,
// and with ERROR_NOT_READY when the setting makes the query fail.
BOOL GetDiskFreeSpaceExW(LPCWSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER totalBytes,
                         PULARGE_INTEGER totalFree);

// The C runtime's file calls on device paths. The FILE* is the host's, so the
// standard fread, fwrite, fseek, ftell, fflush and fclose apply. Opening a
// read-only file for writing fails, as on the device.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);
int _wremove(LPCWSTR path);
int _wrename(LPCWSTR oldPath, LPCWSTR newPath);

namespace platform {

// The host path that a device path stands for, resolving each existing
// component ignoring case. Empty when the path is not a valid device path.
std::filesystem::path HostPath(std::u16string_view devicePath);

} // namespace platform
