// The process-wide table of the program's folders, built once at start-up
// from the program file's folder (or a base folder given by the caller).
#pragma once

#include "platform/base/types.h"

#include <string>
#include <string_view>

enum AppFolderIndex {
    kProgramFolder = 0,
    kLanguageFolder = 1,
    kDataFolder = 2,
    kSkinsFolder = 3,
    kTempFolder = 4,
    kExportFolder = 5,
    kMediaFolder = 6,
    kStartUpFolder = 7,
    kAppFolderCount = 9,
};

// Builds the table; an empty base folder takes the module's folder. Fails only
// when the module file name cannot be read.
bool InitAppFolders(HMODULE module, std::u16string_view baseFolder);

// Creates the folder with its missing parents (a failure is not reported) and
// stores it at index.
void SetAppFolder(int index, std::u16string_view path);

// Empty for an index outside the table.
std::u16string GetAppFolder(int index);
