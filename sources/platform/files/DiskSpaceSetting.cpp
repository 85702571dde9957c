/*
 * Keeps the disk-space setting as a single word of text in the state folder and converts it to and
 * from the struct. Writing and reading share one vocabulary, so a setting reads back with the kind
 * it was written with. Nothing is cached: each query opens the file again, and a missing, empty or
 * unparsable one counts as Host.
 */
#include "platform/files/DiskSpaceSetting.h"

#include <charconv>
#include <fstream>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kDiskSpaceFileName = "disk-space";

} // namespace

std::string DiskSpaceSettingText(const DiskSpaceSetting& setting)
{
    switch (setting.kind) {
    case DiskSpaceSetting::Kind::Host:
        return "host";
    case DiskSpaceSetting::Kind::Failing:
        return "failing";
    case DiskSpaceSetting::Kind::Full:
        return "full";
    case DiskSpaceSetting::Kind::Fixed:
        return std::to_string(setting.freeBytes);
    }
    return "host";
}

std::optional<DiskSpaceSetting> DiskSpaceSettingNamed(std::string_view text)
{
    if (text == "host")
        return DiskSpaceSetting{};
    if (text == "failing")
        return DiskSpaceSetting{DiskSpaceSetting::Kind::Failing, 0};
    if (text == "full")
        return DiskSpaceSetting{DiskSpaceSetting::Kind::Full, 0};
    uint64_t bytes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    // The whole text has to be one unsigned count: "12k" stops before the k, "-1" does not start
    // with a digit, and a count beyond 64 bits sets error. "0" gives Fixed with no free bytes,
    // which, unlike "full", does not make DiskIsFull true.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return DiskSpaceSetting{DiskSpaceSetting::Kind::Fixed, bytes};
}

DiskSpaceSetting ReadDiskSpaceSetting(const std::filesystem::path& stateFolder)
{
    std::ifstream in(stateFolder / kDiskSpaceFileName);
    std::string text;
    if (!(in >> text))
        return {};
    return DiskSpaceSettingNamed(text).value_or(DiskSpaceSetting{});
}

bool DiskIsFull(const std::filesystem::path& stateFolder)
{
    return ReadDiskSpaceSetting(stateFolder).kind == DiskSpaceSetting::Kind::Full;
}

bool WriteDiskSpaceSetting(const std::filesystem::path& stateFolder, const DiskSpaceSetting& setting)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    // Written beside and renamed over, so a reader never meets half a file.
    const auto path = stateFolder / kDiskSpaceFileName;
    const auto aside = stateFolder / (std::string(kDiskSpaceFileName) + ".new");
    {
        std::ofstream out(aside, std::ios::trunc);
        out << DiskSpaceSettingText(setting) << '\n';
        if (!out.flush())
            return false;
    }
    // The block above has closed the stream by now, so the complete line is in the file before it
    // takes the real name.
    std::filesystem::rename(aside, path, error);
    return !error;
}

} // namespace platform
