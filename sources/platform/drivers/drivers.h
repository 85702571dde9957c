// The device's stream drivers, opened with CreateFileW by their names (three
// letters, a digit and a colon) and driven with DeviceIoControl:
// - "SPK1:", the loudspeaker: IOCTL_SPEAKER_SWITCH with a 4-byte 1 or 0
//   switches it on or off and sets HKLM "System\State\Hardware" "Speaker".
// - "BAG0:", the Bluetooth hands-free audio gateway: IOCTL_HANDSFREE_OPEN
//   opens the audio to the connected hands-free device (bit 0x10 of
//   "Bluetooth"; ERROR_DEVICE_NOT_CONNECTED without one) and sets bit 0x20,
//   IOCTL_HANDSFREE_CLOSE closes it and clears the bit.
// A driver the device lacks fails to open with ERROR_FILE_NOT_FOUND; one that
// fails answers every request with ERROR_GEN_FAILURE (HardwareSettings). An
// unknown control code fails with ERROR_INVALID_FUNCTION, a bad input with
// ERROR_INVALID_PARAMETER. Drivers close with CloseHandle.
//
// "ossvcs.dll" exports the speaker-mode switch as ordinal 218
// (SetSpeakerMode): 1 or 0 switches the loudspeaker as "SPK1:" does; it
// answers 0, or -1 while the part fails.
#pragma once

#include "platform/base/types.h"

#include <string_view>

inline constexpr DWORD IOCTL_SPEAKER_SWITCH = 0x8002201C;
inline constexpr DWORD IOCTL_HANDSFREE_OPEN = 1;
inline constexpr DWORD IOCTL_HANDSFREE_CLOSE = 2;
inline constexpr WORD kSetSpeakerModeOrdinal = 218;

BOOL DeviceIoControl(HANDLE device, DWORD controlCode, LPVOID inBuffer, DWORD inSize, LPVOID outBuffer,
                     DWORD outSize, LPDWORD returned, LPVOID overlapped);
INT SetSpeakerMode(DWORD on);

namespace platform {

// Whether a path names a stream driver rather than a file.
bool IsDriverName(std::u16string_view path);
// Opens the driver: a handle, or 0 with error set.
HANDLE OpenDriver(std::u16string_view name, DWORD& error);

} // namespace platform
