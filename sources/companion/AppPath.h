// The program's folder as the registry keeps it for the programs that start
// the main program ("sAppPath" in the program's key): the program writes it
// at each start, a launcher writes its own folder when the program never has.
// The calls fail quietly and may be called from any thread.
#pragma once

#include <string>
#include <string_view>

// The program's own key under HKEY_CURRENT_USER.
inline constexpr std::u16string_view kProgramKey = u"Software\\Quillent\\Tolvar 3";

// Makes the key when it is missing.
bool SaveAppPath(std::u16string_view path);
// True when a folder is stored and not empty; path is left alone otherwise.
bool ReadAppPath(std::u16string& path);
bool IsAppPathMissing();

// The path up to, not including, its last backslash; empty when it has none.
std::u16string GetFolderOfPath(std::u16string_view path);
