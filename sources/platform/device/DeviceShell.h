// The device's shell: the program \Windows\explorer.exe, which a device
// starts when it boots, as the platform does. A device without that program
// boots without a shell.
#pragma once

namespace platform {

class DeviceServer;

inline constexpr char16_t kDeviceShellPath[] = u"\\Windows\\explorer.exe";

// Starts the shell as a process of the device the server serves, with no
// parent and an empty command line; false when the device has no shell
// program or it could not start.
bool StartDeviceShell(DeviceServer& server);

} // namespace platform
