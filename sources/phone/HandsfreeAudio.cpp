/*
 * Reads the loudspeaker and hands-free state straight from the registry on each query, and
 * switches the hands-free audio through the "BAG0:" device. Registry notifications take a separate
 * path: both callbacks tag their data with a kind and pass it through Forward to the one
 * registered listener. That pointer is the only state kept here, and g_listenerLock guards each
 * use of it.
 */
#include "phone/HandsfreeAudio.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/drivers/drivers.h"
#include "platform/files/files.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/registry/registry.h"

#include <cstring>
#include <mutex>

namespace {

constexpr char16_t kHardwareKey[] = u"System\\State\\Hardware";
constexpr DWORD kHandsfreeConnected = 0x10;
constexpr DWORD kHandsfreeAudioOpen = 0x20;

std::mutex g_listenerLock;
HardwareStateListener* g_listener = nullptr;
platform::ProcessState::Holder g_listenerReset([] {
    std::lock_guard held(g_listenerLock);
    g_listener = nullptr;
});

bool ReadState(const char16_t* name, DWORD& value)
{
    return SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, kHardwareKey, name, &value));
}

// Data that is null or shorter than a DWORD still reaches the listener, as value 0.
void Forward(DWORD kind, const PBYTE data, UINT size)
{
    DWORD value = 0;
    if (data && size >= sizeof value)
        std::memcpy(&value, data, sizeof value);
    // The lock stays held during the call, so a listener that calls SetListener or Listener from
    // inside it would deadlock: std::mutex is not recursive.
    std::lock_guard held(g_listenerLock);
    if (g_listener)
        g_listener->OnHardwareStateChanged(kind, value);
}

} // namespace

namespace HandsfreeAudio {

bool IsBluetoothAudioOn()
{
    DWORD bluetooth = 0;
    return ReadState(u"Bluetooth", bluetooth) && (bluetooth & kHandsfreeAudioOpen);
}

bool IsSpeakerOn()
{
    DWORD speaker = 0;
    return ReadState(u"Speaker", speaker) && speaker != 0;
}

void ToggleBluetoothAudio()
{
    DWORD bluetooth = 0;
    if (!ReadState(u"Bluetooth", bluetooth) || !(bluetooth & kHandsfreeConnected))
        return;
    const HANDLE device = CreateFileW(u"BAG0:", 0, 0, nullptr, OPEN_EXISTING, 0, 0);
    if (device == INVALID_HANDLE_VALUE) {
        WriteLogWarning(u"Open file \"BAG0:\" failed: 0x%x", GetLastError());
        return;
    }
    // The state is read again to choose the direction: 0x30 closes the audio, 0x10 opens it.
    const DWORD code = IsBluetoothAudioOn() ? IOCTL_HANDSFREE_CLOSE : IOCTL_HANDSFREE_OPEN;
    if (!DeviceIoControl(device, code, nullptr, 0, nullptr, 0, nullptr, nullptr))
        WriteLogWarning(u"Open\\Close handsfree audio failed: 0x%x", GetLastError());
    CloseHandle(device);
}

void SetListener(HardwareStateListener* listener)
{
    std::lock_guard held(g_listenerLock);
    g_listener = listener;
}

HardwareStateListener* Listener()
{
    std::lock_guard held(g_listenerLock);
    return g_listener;
}

void OnBluetoothStateChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    Forward(kBluetoothChanged, data, size);
}

void OnSpeakerStateChanged(HREGNOTIFY, DWORD, const PBYTE data, const UINT size)
{
    Forward(kSpeakerChanged, data, size);
}

} // namespace HandsfreeAudio
