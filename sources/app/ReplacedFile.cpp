#include "app/ReplacedFile.h"

#include "platform/files/files.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

namespace {

// When the file was last written; nothing when it is not there.
std::optional<uint64_t> WriteTime(const std::u16string& path)
{
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FindClose(find);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::nullopt;
    return uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

} // namespace

std::u16string PendingCopyPath(std::u16string_view path)
{
    return std::u16string(path) + u".new";
}

std::vector<std::u16string> StandInCopies(std::u16string_view path, std::u16string_view backup)
{
    std::vector<std::pair<uint64_t, std::u16string>> found;
    for (std::u16string copy : {PendingCopyPath(path), std::u16string(backup)}) {
        if (copy.empty())
            continue;
        if (const std::optional<uint64_t> written = WriteTime(copy))
            found.emplace_back(*written, std::move(copy));
    }
    // The pending copy first on a tie: the backup is only ever copied from a
    // file that replaced its pending copy before.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::u16string> copies;
    for (auto& [written, copy] : found)
        copies.push_back(std::move(copy));
    return copies;
}

std::vector<std::u16string> FileAndStandIns(std::u16string_view path, std::u16string_view backup)
{
    std::vector<std::u16string> files = StandInCopies(path, backup);
    if (WriteTime(std::u16string(path)))
        files.insert(files.begin(), std::u16string(path));
    return files;
}
