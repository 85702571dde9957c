// The program's wrapper of the TAPI phone device ("Cellular Phone"): the
// audio side of the telephone, the volume of the audio device in use and the
// loudspeaker's hook switch. The device is opened around each operation and
// closed again after it; nested users share one open handle through a count.
// TapiPhone is one state for the process; its lock is made once for the
// process and never taken away, so a worker that still reaches the phone after
// a shut-down finds a lock to wait on.
#pragma once

#include "platform/base/types.h"

namespace TapiPhone {

// Keeps the instance handle. False when it holds an instance handle already
// (nothing changes then) or instance is 0.
bool Prepare(HINSTANCE instance);
// The kept instance handle; 0 before Prepare and after Shutdown.
HINSTANCE Instance();
// Whether the phone device is open.
bool IsOpen();

// Initialises the phone functions (a phone that keeps asking for a
// re-initialisation is tried a bounded number of times, with a pause between
// tries) and finds the device named "Cellular Phone"; true at once when done
// before. Without the device everything is shut down again.
bool Initialize();
// Opens the device, as its owner or to monitor it, or counts one more user
// of the open device. False when it cannot be opened, or when ownership is
// asked of a device open for monitoring (after a pause).
bool Open(bool owner);
// One user less; the last closes the device.
void Close();
// Closes the device whatever its count, ends the phone functions and forgets
// the instance handle; safe to call when nothing or only part was set up,
// and again.
void Shutdown();

// The hook-switch device sound goes through: the loudspeaker while it is on,
// else a plugged-in headset, else the handset.
DWORD GetAudioDevice();
// The volume of the audio device in use; 0 when it cannot be read.
DWORD GetVolume();
void SetVolume(DWORD volume);
// Switches the loudspeaker's hook switch and waits for the device's answer:
// false when the request failed or its answer did not come.
bool SetHookSwitch(bool speaker);

void PhoneCallback(DWORD device, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
                   DWORD_PTR param3);

// How often a re-initialising phone is asked again, and the pause before each
// new try; the pause before refusing ownership of a monitored device; how
// long the hook switch waits for its answer, and the pause when its request
// was not made.
inline constexpr int kReinitTries = 20;
inline constexpr DWORD kReinitPauseMs = 100;
inline constexpr DWORD kOwnerRefusedPauseMs = 500;
inline constexpr DWORD kHookSwitchWaitMs = 3000;
inline constexpr DWORD kHookSwitchNotMadePauseMs = 1000;

} // namespace TapiPhone
