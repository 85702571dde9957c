// What a device starts when it boots, as the platform does: its shell, the
// program \Windows\explorer.exe, then its phone application,
// \Windows\cprog.exe, and its SMS transport, \Windows\smstransport.exe. A
// device without one of them boots without it. At the first boot that finds
// the message rule library \Windows\TolvarSMSFix.dll and the registration
// program \Windows\regsvr.exe, the device registers the library, as a
// phone's installer would, once: the state folder keeps a mark of it. A soft
// reset boots the device this way again.
#pragma once

#include <string_view>

namespace platform {

class DeviceServer;

inline constexpr char16_t kDeviceShellPath[] = u"\\Windows\\explorer.exe";
inline constexpr char16_t kDevicePhoneAppPath[] = u"\\Windows\\cprog.exe";
inline constexpr char16_t kDeviceSmsTransportPath[] = u"\\Windows\\smstransport.exe";

// Starts the device program at path as a process of the device the server
// serves, with no parent and the command line; false when the device has no
// such program or it could not start.
bool StartDeviceProgram(DeviceServer& server, std::u16string_view path,
                        std::u16string_view commandLine = u"");

// The shell, the phone application, the SMS transport, then the first
// boot's registration.
void BootDevice(DeviceServer& server);

} // namespace platform
