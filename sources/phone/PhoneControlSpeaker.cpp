/*
 * Tries three ways to switch the loudspeaker and stops at the first that reports success. The
 * helpers turn a missing device, library or import into false, which moves SetSpeakerphone on to
 * the next way; the last one's result is the final answer.
 */
#include "phone/PhoneControl.h"

#include "app/LibraryOrdinal.h"
#include "app/Log.h"
#include "phone/HandsfreeAudio.h"
#include "phone/TapiPhone.h"
#include "platform/drivers/drivers.h"
#include "platform/files/files.h"
#include "platform/kernel/handles.h"
#include "platform/loader/loader.h"

namespace {

constexpr char16_t kSpeakerDevice[] = u"SPK1:";
constexpr char16_t kServicesLibrary[] = u"\\windows\\ossvcs.dll";

using SpeakerModeFunction = INT (*)(DWORD);

bool SwitchThroughDevice(bool on)
{
    const HANDLE device =
        CreateFileW(kSpeakerDevice, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, 0);
    // CreateFileW reports failure with this value, not with null.
    if (device == INVALID_HANDLE_VALUE)
        return false;
    DWORD value = on ? 1 : 0;
    const BOOL switched =
        DeviceIoControl(device, IOCTL_SPEAKER_SWITCH, &value, sizeof value, nullptr, 0, nullptr, nullptr);
    CloseHandle(device);
    return switched != FALSE;
}

bool SwitchThroughSpeakerMode(bool on)
{
    const HMODULE library = LoadLibraryW(kServicesLibrary);
    if (!library)
        return false;
    // The function lives in the library, so FreeLibrary has to wait until the call below is over.
    const auto setSpeakerMode = LibraryOrdinal<SpeakerModeFunction>(library, kSetSpeakerModeOrdinal);
    bool switched = false;
    if (!setSpeakerMode)
        WriteLogWarning(u"SetSpeakerMode import failed");
    else
        switched = setSpeakerMode(on ? 1 : 0) >= 0;
    FreeLibrary(library);
    return switched;
}

} // namespace

namespace PhoneControl {

bool SetSpeakerphone(bool on)
{
    try {
        if (SwitchThroughDevice(on))
            return true;
        // Success of the hook switch alone is not enough: the speaker state is read back and must
        // match.
        if (TapiPhone::SetHookSwitch(on) && HandsfreeAudio::IsSpeakerOn() == on)
            return true;
        return SwitchThroughSpeakerMode(on);
    } catch (...) {
        WriteLogWarning(u"PC: SSP");
        return false;
    }
}

} // namespace PhoneControl
