/*
 * Builds a process-wide table of folder paths from one root and hands out copies of its entries.
 * InitAppFolders empties the table, then passes each path to SetAppFolder, which creates the
 * folder before storing its path. One mutex guards the table and is held for the table access
 * alone, not while folders are created.
 */
#include "app/AppFolders.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/PathHelpers.h"
#include "app/RegistryHelpers.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/process.h"
#include "platform/registry/registry.h"

#include <array>
#include <mutex>

namespace {

constexpr DWORD kModuleNameMax = 4096;

std::mutex g_foldersLock;
std::array<std::u16string, kAppFolderCount> g_folders;
platform::ProcessState::Holder g_foldersReset([] {
    std::lock_guard guard(g_foldersLock);
    g_folders = {};
});

std::u16string ReadStartUpFolder()
{
    // Stays empty if the key can't be opened; InitAppFolders stores that result and still
    // succeeds.
    std::u16string folder;
    HKEY key = 0;
    if (OpenRegKey(HKEY_LOCAL_MACHINE, u"\\System\\Explorer\\Shell Folders", key, true)) {
        ReadRegString(key, u"StartUp", folder);
        CloseRegKey(key);
    }
    return folder;
}

} // namespace

bool InitAppFolders(HMODULE module, std::u16string_view baseFolder)
{
    std::u16string modulePath(kModuleNameMax, u'\0');
    const DWORD length = GetModuleFileNameW(module, modulePath.data(), kModuleNameMax);
    if (length == 0) {
        WriteLogWarning(u"Can't get module file name\n");
        return false;
    }
    modulePath.resize(length);

    {
        // The lock ends with this block because SetAppFolder takes it again, and a std::mutex
        // locked twice by one thread deadlocks.
        std::lock_guard guard(g_foldersLock);
        g_folders = {};
    }
    const std::u16string program(baseFolder.empty() ? GetParentFolder(modulePath)
                                                    : std::u16string(baseFolder));
    SetAppFolder(kProgramFolder, program);
    // Media sits beside the program folder, not in it: \Apps\Phone gives \Apps\Media.
    SetAppFolder(kMediaFolder, GetParentFolder(program) + u"\\Media");
    SetAppFolder(kLanguageFolder, program + u"\\lang");
    SetAppFolder(kDataFolder, program + u"\\data");
    SetAppFolder(kSkinsFolder, program + u"\\skins");
    SetAppFolder(kTempFolder, program + u"\\temp");
    SetAppFolder(kExportFolder, program + u"\\export");
    SetAppFolder(kStartUpFolder, ReadStartUpFolder());
    return true;
}

void SetAppFolder(int index, std::u16string_view path)
{
    if (index < 0 || index >= kAppFolderCount)
        return;
    CreateFolderTree(path, FolderCreation::WithParents);
    std::lock_guard guard(g_foldersLock);
    g_folders[size_t(index)] = path;
}

std::u16string GetAppFolder(int index)
{
    if (index < 0 || index >= kAppFolderCount)
        return {};
    std::lock_guard guard(g_foldersLock);
    // The copy is made before the guard is released.
    return g_folders[size_t(index)];
}
