// hardware [PART [present|absent|failing]]: shows or sets whether the audio
// parts (spk1, bag0, speaker-mode, wave) are there, absent or failing.
// disk [host|failing|full|BYTES]: shows or sets the free space the device's
// storage reports: the host volume's, none (the query fails), a full disk on
// which writes to files fail, or a figure.
// vibrator [clear]: prints the vibrator's timeline ("MS on|off", the device
// clock's milliseconds), or forgets it.
#include "DeviceTool.h"

#include "platform/device/Device.h"
#include "platform/drivers/HardwareSettings.h"
#include "platform/files/DiskSpaceSetting.h"
#include "platform/nled/VibratorTimeline.h"

#include <cinttypes>
#include <cstdio>

namespace {

using platform::HardwarePart;

void Show(const std::filesystem::path& stateFolder, HardwarePart part)
{
    std::printf("%s %s\n", platform::HardwarePartName(part),
                platform::HardwareStateName(platform::ReadHardwareState(stateFolder, part)));
}

} // namespace

int HardwareCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.empty()) {
        for (const HardwarePart part : platform::kHardwareParts)
            Show(stateFolder, part);
        return 0;
    }
    const auto part = platform::HardwarePartNamed(arguments[0]);
    if (!part || arguments.size() > 2)
        return 2;
    if (arguments.size() == 1) {
        Show(stateFolder, *part);
        return 0;
    }
    const auto state = platform::HardwareStateNamed(arguments[1]);
    if (!state)
        return 2;
    if (!platform::WriteHardwareState(stateFolder, *part, *state)) {
        std::fprintf(stderr, "devicectl: cannot write the setting in %s\n", stateFolder.c_str());
        return 1;
    }
    return 0;
}

int DiskCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.empty()) {
        std::printf("%s\n",
                    platform::DiskSpaceSettingText(platform::ReadDiskSpaceSetting(stateFolder)).c_str());
        return 0;
    }
    const auto setting = platform::DiskSpaceSettingNamed(arguments[0]);
    if (!setting || arguments.size() > 1)
        return 2;
    if (!platform::WriteDiskSpaceSetting(stateFolder, *setting)) {
        std::fprintf(stderr, "devicectl: cannot write the setting in %s\n", stateFolder.c_str());
        return 1;
    }
    return 0;
}

int VibratorCommand(DeviceTool& tool, const Arguments& arguments)
{
    const auto stateFolder = tool.root / platform::Device::kStateFolderName;
    if (arguments.size() == 1 && arguments[0] == "clear")
        return platform::ClearVibratorTimeline(stateFolder) ? 0 : 1;
    if (!arguments.empty())
        return 2;
    for (const platform::VibratorStep& step : platform::ReadVibratorTimeline(stateFolder))
        std::printf("%" PRIu64 " %s\n", step.ms, step.on ? "on" : "off");
    return 0;
}
