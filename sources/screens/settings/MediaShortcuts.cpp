/*
 * Turns a shortcut file into a folder path. The target text is read from the shortcut and compared
 * with five fixed words; a word is looked up as a place on the device, and other text must itself
 * be the path of an existing directory. An empty string means that no folder was found.
 */
#include "screens/settings/MediaShortcuts.h"

#include "app/AppFolders.h"
#include "app/FileHelpers.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kShortcutTargetUnits = 4096;

// The user's music or pictures folder: its copy on the storage card when
// the card has one, else the folder in main memory when it exists.
std::u16string SpecialMediaFolder(int folder)
{
    // A byte count, as the shell's lookup takes it.
    std::array<WCHAR, 4096 / sizeof(WCHAR)> path{};
    // The buffer starts zeroed, so a lookup that writes nothing shows as an empty string below.
    SHGetSpecialFolderPath(0, path.data(), folder, FALSE);
    const std::u16string special(path.data());
    if (special.empty())
        return {};
    const std::u16string card = GetStorageCardFolder();
    // The paths are joined without a separator: the special path has to bring its own leading
    // backslash.
    if (!card.empty() && PathExists(card + special))
        return card + special;
    return PathExists(special) ? special : std::u16string();
}

} // namespace

void ResolveShortcut(const std::u16string& shortcutPath, std::u16string& target, std::u16string& arguments)
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(shortcutPath.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FindClose(find);
    std::vector<WCHAR> buffer(kShortcutTargetUnits, 0);
    if (!SHGetShortcutTarget(shortcutPath.c_str(), buffer.data(), kShortcutTargetUnits) || buffer[0] == 0)
        return;
    std::u16string text(buffer.data());
    std::erase(text, u'"');
    const size_t dash = text.find(u'-');
    // At position 0, dash - 1 would wrap round to a huge length. A text that begins with a dash is
    // therefore taken whole as the target, and arguments stays untouched.
    if (dash == std::u16string::npos || dash == 0) {
        target = text;
        return;
    }
    // With \Windows\app.exe -x the dash is at 17: the target is the first 16 characters and the
    // arguments are "-x".
    target = text.substr(0, dash - 1);
    arguments = text.substr(dash);
}

ShortcutClass ClassifyShortcutTarget(const std::u16string& target)
{
    if (target == u"Camera")
        return ShortcutClass::Camera;
    if (target == u"Storage")
        return ShortcutClass::Storage;
    if (target == u"Music")
        return ShortcutClass::Music;
    if (target == u"Picture")
        return ShortcutClass::Picture;
    if (target == u"Media")
        return ShortcutClass::Media;
    return ShortcutClass::Other;
}

std::u16string ResolveShortcutFolder(const std::u16string& shortcutPath)
{
    std::u16string target;
    std::u16string arguments;
    // A shortcut that cannot be resolved leaves target empty, which classifies as Other and goes
    // on to the directory check.
    ResolveShortcut(shortcutPath, target, arguments);
    switch (ClassifyShortcutTarget(target)) {
    case ShortcutClass::Music:
        return SpecialMediaFolder(CSIDL_MYMUSIC);
    case ShortcutClass::Picture:
        return SpecialMediaFolder(CSIDL_MYPICTURES);
    case ShortcutClass::Storage:
        return GetStorageCardFolder();
    case ShortcutClass::Media:
        return GetAppFolder(kMediaFolder);
    case ShortcutClass::Camera:
        return {};
    case ShortcutClass::Other:
        break;
    }
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(target.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    FindClose(find);
    // The search also finds plain files; the attribute keeps them from being returned as folders.
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? target : std::u16string();
}
