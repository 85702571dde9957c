#include "platform/shell/shell.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/registry/regext.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct SpecialFolder {
    int id;
    // The value of the shell's folder table that moves it; empty for none.
    std::u16string_view value;
    std::u16string_view path;
};

constexpr std::array kSpecialFolders{
    SpecialFolder{CSIDL_PROGRAMS, u"Programs", u"\\Windows\\Start Menu\\Programs"},
    SpecialFolder{CSIDL_PERSONAL, u"My Documents", u"\\My Documents"},
    SpecialFolder{CSIDL_STARTUP, u"StartUp", u"\\Windows\\StartUp"},
    SpecialFolder{CSIDL_STARTMENU, u"Start Menu", u"\\Windows\\Start Menu"},
    SpecialFolder{CSIDL_MYMUSIC, u"My Music", u"\\My Documents\\My Music"},
    SpecialFolder{CSIDL_WINDOWS, u"", u"\\Windows"},
    SpecialFolder{CSIDL_PROGRAM_FILES, u"", u"\\Program Files"},
    SpecialFolder{CSIDL_MYPICTURES, u"My Pictures", u"\\My Documents\\My Pictures"},
};

constexpr WCHAR kShellFolders[] = u"\\System\\Explorer\\Shell Folders";

// The folder's path; nothing when the shell's folder table moves it to a
// path too long for the caller's buffer.
std::optional<std::u16string> FolderPath(const SpecialFolder& folder)
{
    if (folder.value.empty())
        return std::u16string(folder.path);
    const std::u16string name(folder.value);
    std::array<WCHAR, MAX_PATH> value{};
    const HRESULT read =
        RegistryGetString(HKEY_LOCAL_MACHINE, kShellFolders, name.c_str(), value.data(), UINT(value.size()));
    if (read == E_INSUFFICIENT_BUFFER)
        return std::nullopt;
    if (FAILED(read) || value[0] == 0)
        return std::u16string(folder.path);
    return std::u16string(value.data());
}

// Makes the folder and the folders above it that are missing.
void CreateFolders(const std::u16string& path)
{
    for (size_t end = path.find(u'\\', 1);; end = path.find(u'\\', end + 1)) {
        CreateDirectoryW(path.substr(0, end).c_str(), nullptr);
        if (end == std::u16string::npos)
            return;
    }
}

} // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create)
{
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = std::ranges::find(kSpecialFolders, folder, &SpecialFolder::id);
    if (found == kSpecialFolders.end()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    const std::optional<std::u16string> folderPath = FolderPath(*found);
    if (!folderPath) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (create) {
        // A folder that is there already is no failure of the call.
        const DWORD callersError = GetLastError();
        CreateFolders(*folderPath);
        SetLastError(callersError);
    }
    std::ranges::copy(*folderPath, path);
    path[folderPath->size()] = 0;
    return TRUE;
}
