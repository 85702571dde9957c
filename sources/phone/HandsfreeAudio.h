// The loudspeaker and the Bluetooth hands-free audio as the device shows them
// in HKLM "System\State\Hardware": "Speaker" is non-zero while the
// loudspeaker is on; "Bluetooth" has bit 0x10 while a hands-free device is
// connected and bit 0x20 while its audio is open. The in-call page listens to
// both through the system's registry-state notifications, which reach it here.
#pragma once

#include "platform/base/types.h"
#include "platform/registry/regext.h"

// What the in-call page hears: the kind of change and the notification's
// value. Told on the platform's notification thread.
class HardwareStateListener {
public:
    virtual ~HardwareStateListener() = default;
    virtual void OnHardwareStateChanged(DWORD kind, DWORD value) = 0;
};

namespace HandsfreeAudio {

inline constexpr DWORD kBluetoothChanged = 1;
inline constexpr DWORD kSpeakerChanged = 2;

// False when the value cannot be read.
bool IsBluetoothAudioOn();
bool IsSpeakerOn();
// Opens the hands-free audio, or closes it when it is open; nothing without a
// connected hands-free device.
void ToggleBluetoothAudio();

// The listener the notifications go to; null for none. A notification is
// handed on under a lock that SetListener takes too, so once the listener is
// cleared no call reaches it any more; it must therefore not wait for the
// thread that clears it.
void SetListener(HardwareStateListener* listener);
HardwareStateListener* Listener();

// The registry-state callbacks.
void OnBluetoothStateChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);
void OnSpeakerStateChanged(HREGNOTIFY notify, DWORD userData, const PBYTE data, const UINT size);

} // namespace HandsfreeAudio
