#include "platform/shell/shell.h"

#include "platform/base/errors.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <array>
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
    SpecialFolder{CSIDL_WINDOWS, u"", u"\\Windows"},
    SpecialFolder{CSIDL_PROGRAM_FILES, u"", u"\\Program Files"},
};

constexpr WCHAR kShellFolders[] = u"\\System\\Explorer\\Shell Folders";

std::u16string FolderPath(const SpecialFolder& folder)
{
    std::u16string path(folder.path);
    HKEY key = 0;
    if (folder.value.empty() ||
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kShellFolders, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return path;
    const std::u16string name(folder.value);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        std::u16string value(size / sizeof(WCHAR) + 1, u'\0');
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()),
                             &size) == ERROR_SUCCESS &&
            value[0] != 0)
            path = value.c_str();
    }
    RegCloseKey(key);
    return path;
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
    // Looking the folder up is no failure of the call when the table lacks it.
    const DWORD callersError = GetLastError();
    const std::u16string folderPath = FolderPath(*found);
    SetLastError(callersError);
    if (folderPath.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (create) {
        CreateFolders(folderPath);
        SetLastError(callersError);
    }
    std::ranges::copy(folderPath, path);
    path[folderPath.size()] = 0;
    return TRUE;
}
