#include "platform/pim/PimAvailability.h"

#include <array>
#include <fstream>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kFileName = "pim";

struct Word {
    PimAvailability availability;
    const char* text;
};
constexpr std::array kWords = {
    Word{PimAvailability::Available, "available"},
    Word{PimAvailability::CreationFails, "creation-fails"},
    Word{PimAvailability::LogonFails, "logon-fails"},
};

} // namespace

PimAvailability ReadPimAvailability(const std::filesystem::path& stateFolder)
{
    std::ifstream in(stateFolder / kFileName);
    std::string text;
    if (!(in >> text))
        return PimAvailability::Available;
    for (const Word& word : kWords)
        if (text == word.text)
            return word.availability;
    return PimAvailability::Available;
}

bool WritePimAvailability(const std::filesystem::path& stateFolder, PimAvailability availability)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    if (error)
        return false;
    // Written beside and renamed over, so a reader never meets half a word.
    const auto target = stateFolder / kFileName;
    auto temporary = target;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const Word& word : kWords)
            if (word.availability == availability)
                out << word.text << '\n';
        if (!out.flush())
            return false;
    }
    std::filesystem::rename(temporary, target, error);
    return !error;
}

} // namespace platform
