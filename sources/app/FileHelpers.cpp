#include "app/FileHelpers.h"

#include "app/FormatString.h"
#include "app/LanguageTable.h"
#include "app/PathHelpers.h"
#include "app/Resources.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "platform/notes/flashcard.h"

#include <atomic>

namespace {

bool FindEntry(std::u16string_view path, WIN32_FIND_DATAW& data)
{
    const std::u16string text(path);
    const HANDLE find = FindFirstFileW(text.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool IsDotEntry(const WIN32_FIND_DATAW& data)
{
    const std::u16string_view name(data.cFileName);
    return name == u"." || name == u"..";
}

DWORD UniqueNameSeed()
{
    static const DWORD seed = [] {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        return now.dwHighDateTime ^ now.dwLowDateTime;
    }();
    return seed;
}

} // namespace

bool FileExists(std::u16string_view path)
{
    WIN32_FIND_DATAW data;
    return FindEntry(path, data);
}

uint64_t FileSizeOf(std::u16string_view path)
{
    WIN32_FIND_DATAW data;
    if (!FindEntry(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool PathExists(std::u16string_view path)
{
    return FileExists(path);
}

bool DeleteFileForced(std::u16string_view path)
{
    const std::u16string text(path);
    SetFileAttributesW(text.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(text.c_str()) != FALSE;
}

bool CopyFileWithProgress(std::u16string_view source, std::u16string_view target)
{
    const std::u16string from(source);
    const std::u16string to(target);
    if (FileExists(to))
        SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    const auto progress = [](LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                             HANDLE, LPVOID) -> DWORD { return PROGRESS_CONTINUE; };
    return CopyFileExW(from.c_str(), to.c_str(), progress, nullptr, nullptr, COPY_FILE_RESTARTABLE) != FALSE;
}

std::u16string GetStorageCardFolder()
{
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFlashCard(&data);
    if (find == INVALID_HANDLE_VALUE)
        return {};
    FindClose(find);
    std::u16string folder = u"\\";
    folder += data.cFileName;
    return folder;
}

std::u16string FormatFileSizeText(std::u16string_view path)
{
    float size = float(FileSizeOf(path));

    std::u16string text = FormatString(u"%d %s", int(size), GetLanguageString(StringId::SizeBytes));
    if (size > 1000.0f) {
        size /= 1024;
        text = FormatString(u"%d %s", int(size), GetLanguageString(StringId::SizeKilobytes));
        if (size > 1000.0f) {
            size /= 1024;
            text = FormatString(u"%.1f %s", size, GetLanguageString(StringId::SizeMegabytes));
            if (size > 1000.0f) {
                size /= 1024;
                text = FormatString(u"%.2f %s", size, GetLanguageString(StringId::SizeGigabytes));
            }
        }
    }
    return FormatString(u"%s %s", GetLanguageString(StringId::SizeLabel), text);
}

std::u16string MakeUniqueFileName(std::u16string_view folder)
{
    static std::atomic<DWORD> counter{0};
    const DWORD seed = UniqueNameSeed();
    for (;;) {
        const DWORD number = seed + ++counter;
        std::u16string candidate = FormatString(u"%s\\%08X.%s", folder, number, u"dat");
        if (candidate.size() >= MAX_PATH)
            return {};
        if (!FileExists(candidate))
            return candidate;
    }
}

bool CreateFolderTree(std::u16string_view path, FolderCreation creation)
{
    if (creation == FolderCreation::WithParents) {
        const std::u16string parent = GetParentFolder(path);
        if (!parent.empty() && !PathExists(parent))
            CreateFolderTree(parent, FolderCreation::WithParents);
    }
    const std::u16string text(path);
    return CreateDirectoryW(text.c_str(), nullptr) != FALSE;
}

bool DeleteFolderTree(std::u16string_view path)
{
    if (path.empty() || path == u"\\")
        return false;
    std::vector<FolderEntry> entries;
    ListFolder(path, entries, u"*.*");
    bool emptied = true;
    for (const FolderEntry& entry : entries) {
        const std::u16string child = std::u16string(path) + u"\\" + entry.name;
        const bool deleted = entry.folder ? DeleteFolderTree(child) : DeleteFileForced(child);
        emptied = emptied && deleted;
    }
    if (!emptied)
        return false;
    const std::u16string text(path);
    return RemoveDirectoryW(text.c_str()) != FALSE;
}

void ListFolder(std::u16string_view folder, std::vector<FolderEntry>& list, std::u16string_view pattern)
{
    list.clear();
    const std::u16string search = FormatString(u"%s\\%s", folder, pattern);
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(search.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!IsDotEntry(data))
            list.push_back({(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, data.cFileName});
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

size_t CountFilesInTree(std::u16string_view folder)
{
    std::vector<FolderEntry> entries;
    ListFolder(folder, entries, u"*.*");
    size_t count = 0;
    for (const FolderEntry& entry : entries)
        count += entry.folder ? CountFilesInTree(std::u16string(folder) + u"\\" + entry.name) : 1;
    return count;
}
