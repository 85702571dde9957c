#include "platform/drivers/HardwareSettings.h"

#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr const char* kFileName = "hardware";

std::map<std::string, std::string> ReadAll(const std::filesystem::path& stateFolder)
{
    std::map<std::string, std::string> settings;
    std::ifstream in(stateFolder / kFileName);
    std::string part;
    std::string state;
    while (in >> part >> state)
        settings[part] = state;
    return settings;
}

} // namespace

const char* HardwarePartName(HardwarePart part)
{
    switch (part) {
    case HardwarePart::Speaker:
        return "spk1";
    case HardwarePart::HandsfreeAudio:
        return "bag0";
    case HardwarePart::SpeakerMode:
        return "speaker-mode";
    case HardwarePart::WaveOutput:
        return "wave";
    }
    return "?";
}

const char* HardwareStateName(HardwareState state)
{
    switch (state) {
    case HardwareState::Present:
        return "present";
    case HardwareState::Absent:
        return "absent";
    case HardwareState::Failing:
        return "failing";
    }
    return "?";
}

std::optional<HardwarePart> HardwarePartNamed(std::string_view name)
{
    for (const HardwarePart part : kHardwareParts) {
        if (name == HardwarePartName(part))
            return part;
    }
    return std::nullopt;
}

std::optional<HardwareState> HardwareStateNamed(std::string_view name)
{
    for (const HardwareState state :
         {HardwareState::Present, HardwareState::Absent, HardwareState::Failing}) {
        if (name == HardwareStateName(state))
            return state;
    }
    return std::nullopt;
}

HardwareState ReadHardwareState(const std::filesystem::path& stateFolder, HardwarePart part)
{
    const auto settings = ReadAll(stateFolder);
    const auto found = settings.find(HardwarePartName(part));
    if (found == settings.end())
        return HardwareState::Present;
    return HardwareStateNamed(found->second).value_or(HardwareState::Present);
}

bool WriteHardwareState(const std::filesystem::path& stateFolder, HardwarePart part, HardwareState state)
{
    std::error_code error;
    std::filesystem::create_directories(stateFolder, error);
    if (error)
        return false;
    auto settings = ReadAll(stateFolder);
    settings[HardwarePartName(part)] = HardwareStateName(state);
    // Written beside and renamed over, so a reader never meets half a file.
    const auto target = stateFolder / kFileName;
    auto temporary = target;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [name, value] : settings)
            out << name << ' ' << value << '\n';
        if (!out.flush())
            return false;
    }
    std::filesystem::rename(temporary, target, error);
    return !error;
}

} // namespace platform
