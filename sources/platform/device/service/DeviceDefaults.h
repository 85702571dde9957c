// What a new device holds before anyone has set it up, as the platform's own
// set-up would leave it: the shell's built-in application table, the phone's
// skin, radio and sleep settings, a keyboard-mapping table for a device with
// a letter keyboard, the shell's start-up folder, the hardware states (the
// loudspeaker off, no Bluetooth, no headset), the ring tone and its file
// (DefaultRingTone), the program's Today item as its installer records it
// (off), and the platform's own programs as files of \Windows (empty files:
// the device records their starts). Only what is missing is added, so a
// setting changed on the device stays as it is. The device service applies
// them when it starts; the devices of unit tests start without them, served
// inside the test process or by a device service of the test's own.
#pragma once

#include <filesystem>

namespace platform {

class RegistryService;

void ApplyDeviceDefaults(RegistryService& registry, const std::filesystem::path& root);

} // namespace platform
