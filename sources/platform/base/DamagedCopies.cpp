/*
 * Names, finds and numbers the copies kept beside a file. The folder listing is the only record of
 * the numbers: each call reads it again, and a name counts only if digits alone follow the infix
 * and their value is not 0.
 */
#include "platform/base/DamagedCopies.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace platform {

namespace {

constexpr const char* kCopyInfix = ".damaged-";

// A bare file name has an empty parent path, which cannot be listed, so the current folder stands
// in for it.
std::filesystem::path CopyFolder(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The N of a copy of file named "NAME.damaged-N"; 0 for any other file.
uint64_t CopyNumber(const std::filesystem::path& file, const std::filesystem::path& other)
{
    const std::string prefix = file.filename().string() + kCopyInfix;
    const std::string name = other.filename().string();
    if (!name.starts_with(prefix))
        return 0;
    const char* const end = name.data() + name.size();
    uint64_t number = 0;
    const auto [stop, error] = std::from_chars(name.data() + prefix.size(), end, number);
    return error == std::errc() && stop == end ? number : 0;
}

} // namespace

std::filesystem::path DamagedCopyPath(const std::filesystem::path& file, uint64_t number)
{
    std::filesystem::path copy = file;
    // Appends to the name without a separator: state.bin with 3 becomes state.bin.damaged-3.
    copy += kCopyInfix + std::to_string(number);
    return copy;
}

std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& file)
{
    std::vector<std::pair<uint64_t, std::filesystem::path>> numbered;
    std::error_code error;
    // The error code overloads keep a missing folder from throwing; the result is then empty.
    for (std::filesystem::directory_iterator entry(CopyFolder(file), error), end; !error && entry != end;
         entry.increment(error)) {
        if (const uint64_t number = CopyNumber(file, entry->path()))
            numbered.emplace_back(number, entry->path());
    }
    // Sorts by number first, so 10 comes after 9 and not before 2 as it would by name.
    std::ranges::sort(numbered);
    std::vector<std::filesystem::path> copies;
    for (auto& [number, copy] : numbered)
        copies.push_back(std::move(copy));
    return copies;
}

uint64_t NextDamagedCopyNumber(const std::filesystem::path& file)
{
    const auto copies = DamagedCopies(file);
    // Gaps are not filled: copies 1 and 4 give 5.
    return copies.empty() ? 1 : CopyNumber(file, copies.back()) + 1;
}

} // namespace platform
