/*
 * Starts the programs that the shortcuts in the start-up folder point to. The folder is listed
 * first, then each shortcut is read, parsed into a target, split into program and arguments, and
 * launched; a failure at one step drops that shortcut alone.
 */
#include "StartupFolder.h"

#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/process.h"
#include "platform/shell/ShortcutText.h"
#include "platform/shell/shell.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// A shortcut is one short line; anything longer is no shortcut.
constexpr DWORD kMaxShortcutSize = 4096;

std::optional<std::string> ReadShortcut(const std::u16string& path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string bytes(kMaxShortcutSize, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, bytes.data(), kMaxShortcutSize, &read, nullptr);
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    // Cuts the buffer to the bytes read, so the parser does not see the zero padding.
    bytes.resize(read);
    return bytes;
}

void StartShortcut(const std::u16string& path)
{
    const auto bytes = ReadShortcut(path);
    // An unreadable file and an unparsable one both end as an empty target.
    const auto target = bytes ? platform::ParseShortcut(*bytes) : std::nullopt;
    if (!target)
        return;
    auto [program, arguments] = platform::SplitShortcutTarget(*target);
    if (program.empty())
        return;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write to its command line, so it gets the string's own mutable buffer.
    if (CreateProcessW(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       nullptr, &started)) {
        // Closing the handles does not end the program; nothing waits for it, so the next shortcut
        // starts at once.
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

} // namespace

void RunStartupFolder()
{
    WCHAR folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPath(0, folder, CSIDL_STARTUP, FALSE))
        return;
    const std::u16string folderPath(folder);
    // Collected before anything starts, so a started program that changes the folder cannot
    // disturb the search.
    std::vector<std::u16string> shortcuts;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((folderPath + u"\\*.lnk").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            shortcuts.push_back(folderPath + u"\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const auto& shortcut : shortcuts)
        StartShortcut(shortcut);
}
