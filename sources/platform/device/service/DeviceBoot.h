// What a device starts when it boots, as the platform does: its shell, the
// program \Windows\explorer.exe, then its phone application,
// \Windows\cprog.exe. A device without one of them boots without it.
#pragma once

#include <string_view>

namespace platform {

class DeviceServer;

inline constexpr char16_t kDeviceShellPath[] = u"\\Windows\\explorer.exe";
inline constexpr char16_t kDevicePhoneAppPath[] = u"\\Windows\\cprog.exe";

// Starts the device program at path as a process of the device the server
// serves, with no parent and an empty command line; false when the device
// has no such program or it could not start.
bool StartDeviceProgram(DeviceServer& server, std::u16string_view path);

// The shell, then the phone application.
void BootDevice(DeviceServer& server);

} // namespace platform
