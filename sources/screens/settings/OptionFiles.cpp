/*
 * Saves a settings tree to a dated file and loads one back. A save takes the local date, tries the
 * day's names in order until one is free in the folder, and streams the tree through a buffered
 * writer. A load opens a direct reader and leaves it to the tree to accept or refuse the content.
 */
#include "screens/settings/OptionFiles.h"

#include "app/FileReader.h"
#include "app/FileWriter.h"
#include "app/FormatString.h"
#include "companion/MainWindowIdentity.h"
#include "platform/files/files.h"
#include "platform/kernel/time.h"
#include "screens/settings/OptionItem.h"

namespace {

bool FileExists(const std::u16string& path)
{
    WIN32_FIND_DATAW found{};
    // The search matches directories too, so a folder of that name also counts as taken.
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

} // namespace

std::u16string OptionFileName(const SYSTEMTIME& day, int attempt)
{
    // Attempt 0 has no suffix, attempt 1 gives _02 and the last, 98, gives _99, so two digits are
    // enough.
    const std::u16string suffix = attempt == 0 ? std::u16string() : FormatString(u"_%02d", attempt + 1);
    return FormatString(u"%04d_%02d_%02d_%s%s.qopt", int(day.wYear), int(day.wMonth), int(day.wDay),
                        kMainWindowTitle, suffix);
}

std::optional<std::u16string> FreeOptionFilePath(const std::u16string& folder, const SYSTEMTIME& day)
{
    for (int attempt = 0; attempt < kOptionFileNamesPerDay; ++attempt) {
        std::u16string path = folder + u"\\" + OptionFileName(day, attempt);
        if (!FileExists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<std::u16string> SaveOptionFile(OptionItem& root, const std::u16string& folder)
{
    SYSTEMTIME today{};
    GetLocalTime(&today);
    const std::optional<std::u16string> path = FreeOptionFilePath(folder, today);
    if (!path)
        return std::nullopt;
    // Buffered, the file appears only once all of it is on the disk.
    FileWriter writer(FileBuffering::Buffered);
    if (!writer.Open(*path))
        return std::nullopt;
    // A stream that failed is dropped with the writer, unwritten.
    if (!root.WriteOptions(writer) || !writer.Close())
        return std::nullopt;
    // The path is the folder, one backslash and the name, so the name starts one past the folder's
    // length.
    return path->substr(folder.size() + 1);
}

bool LoadOptionFile(OptionItem& root, const std::u16string& path)
{
    FileReader reader(FileBuffering::Direct);
    if (!reader.Open(path))
        return false;
    return root.ReadOptions(reader);
}
