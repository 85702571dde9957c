// Which of the device's audio parts a program reaches: the loudspeaker's
// device "SPK1:", the Bluetooth hands-free audio's device "BAG0:" and the
// speaker-mode switch of "ossvcs.dll" (ordinal 218) and the wave output
// (mmsystem.h). Each is there, absent (the device does not open; the ordinal
// is not exported) or failing (it opens, and its requests fail). A device setting that tests and `devicectl
// hardware` change, kept in the device's state folder so every process and
// the tools see the same, and read afresh at every use.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

enum class HardwarePart { Speaker, HandsfreeAudio, SpeakerMode, WaveOutput };
inline constexpr HardwarePart kHardwareParts[] = {HardwarePart::Speaker, HardwarePart::HandsfreeAudio,
                                                  HardwarePart::SpeakerMode, HardwarePart::WaveOutput};
enum class HardwareState { Present, Absent, Failing };

// Present when the device holds no setting or one that cannot be read.
HardwareState ReadHardwareState(const std::filesystem::path& stateFolder, HardwarePart part);
// False when the setting could not be written.
bool WriteHardwareState(const std::filesystem::path& stateFolder, HardwarePart part, HardwareState state);

// The words devicectl uses: "spk1", "bag0", "speaker-mode", "wave"; "present",
// "absent", "failing".
const char* HardwarePartName(HardwarePart part);
const char* HardwareStateName(HardwareState state);
std::optional<HardwarePart> HardwarePartNamed(std::string_view name);
std::optional<HardwareState> HardwareStateNamed(std::string_view name);

} // namespace platform
