/*
 * Keeps the card names in one text file that is read afresh on each call and replaced as a whole
 * on each write.
 */
#include "platform/device/StorageCardList.h"

#include "platform/base/wstring.h"

#include <fstream>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kStorageCardsFileName = "storage-cards";

} // namespace

std::vector<std::u16string> ReadStorageCards(const std::filesystem::path& stateFolder)
{
    std::vector<std::u16string> names;
    std::ifstream in(stateFolder / kStorageCardsFileName);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            names.push_back(ToUtf16(line));
    }
    return names;
}

bool WriteStorageCards(const std::filesystem::path& stateFolder, const std::vector<std::u16string>& names)
{
    std::error_code error;
    // The outcome is not looked at here: without the folder the stream below fails to open, and
    // its flush reports that.
    std::filesystem::create_directories(stateFolder, error);
    // Written beside and renamed over, so a reader never meets half a list.
    const auto path = stateFolder / kStorageCardsFileName;
    const auto aside = stateFolder / (std::string(kStorageCardsFileName) + ".new");
    {
        // The block closes the stream before the rename. Leaving it early keeps the previous list
        // in place.
        std::ofstream out(aside, std::ios::trunc);
        for (const std::u16string& name : names)
            out << ToUtf8(name) << '\n';
        if (!out.flush())
            return false;
    }
    std::filesystem::rename(aside, path, error);
    return !error;
}

} // namespace platform
