// How the device sees the host's files: the attributes, sizes and times it
// reports, the read-only bit (the owner's write permission), the platform
// error for a host errno, and the one place a status becomes a result. Shared
// by the file functions; not exported.
#pragma once

#include "platform/base/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct EntryInfo {
    DWORD attributes = 0;
    uint64_t size = 0;
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
};

// Empty when the host entry does not exist.
std::optional<EntryInfo> QueryEntry(const std::filesystem::path& host);

// Folders are never read-only: their write permission matters to the host
// itself, which may not run as root.
bool IsReadOnlyFile(const std::filesystem::path& host);
DWORD SetReadOnly(const std::filesystem::path& host, bool readOnly);

// The names a host folder holds as the device lists them: sorted ignoring case
// (exact order between names equal but for case), without the device's state
// folder when the folder is the device root.
std::vector<std::u16string> ListFolder(const std::filesystem::path& host, bool isRoot);
// The state folder is matched ignoring case like any device name, so no
// spelling of it reaches the device's own state.
bool IsStateFolderName(std::u16string_view name);

// Puts the host file at from in the place of the file at to in one step, as
// rename does: whoever looks at to finds the old file or the new one. False
// with errno set when it did not.
bool ReplaceHostFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The platform error for a failed host call whose errno is error.
DWORD ErrorFromErrno(int error);

// The BOOL result of a call whose status is error, setting the last error on
// failure. Success leaves the last error alone, as the platform does.
BOOL Finish(DWORD error);

} // namespace platform
