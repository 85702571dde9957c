/*
 * Wraps the TAPI phone device: finds it by name, shares one open handle between users, and sets
 * the volume and the loudspeaker's hook switch. An operation holds an OpenedPhone, which
 * initialises on first use, counts the user and closes the device with the last one. Changes are
 * requests answered later: a slot is begun, the request is made and its id stored under the reply
 * lock, and PhoneCallback hands the reply to the slot. The handle, privilege and count are guarded
 * by the phone lock, which must stay re-entrant.
 */
#include "phone/TapiPhone.h"

#include "app/Log.h"
#include "phone/HandsfreeAudio.h"
#include "phone/RequestSlot.h"
#include "phone/TapiStructure.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/registry/regext.h"
#include "platform/registry/registry.h"
#include "platform/tapi/phonedevice.h"
#include "platform/tapi/tapi.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// Marks no device and no version, because 0 is a valid device id.
constexpr DWORD kUnknown = 0xFFFFFFFF;
constexpr DWORD kRequestedApiVersion = 0x00020000;
// The range offered in negotiation, 1.3 to 2.0, with the major version in the high word.
constexpr DWORD kLowApiVersion = 0x00010003;
constexpr DWORD kHighApiVersion = 0x00020000;
constexpr DWORD kCapsBufferSize = 196;
constexpr char16_t kDeviceName[] = u"Cellular Phone";
constexpr char16_t kHookSwitchEvent[] = u"phoneevent4";
// What the program asks the loudspeaker's hook switch for.
constexpr DWORD kSpeakerOnMode = PHONEHOOKSWITCHMODE_SPEAKER;
constexpr DWORD kSpeakerOffMode = PHONEHOOKSWITCHMODE_ONHOOK;

struct PhoneState {
    HINSTANCE instance = 0;
    HPHONEAPP phoneApp = 0;
    DWORD apiVersion = kUnknown;
    DWORD deviceId = kUnknown;
    // Under the phone lock.
    HPHONE phone = 0;
    DWORD openPrivilege = 0;
    int openCount = 0;
    // A request and the storing of its id happen under the reply lock, which
    // the callback takes too, so that a reply that comes first still finds
    // its request.
    std::mutex replyLock;
    RequestSlot volumeSlot{RequestSlot::Replies::Phone};
    RequestSlot hookSwitchSlot{RequestSlot::Replies::Phone};
};

PhoneState g_phone;
CRITICAL_SECTION g_phoneLock;
std::once_flag g_phoneLockMade;
// Forgets the handles rather than closing them, and leaves both locks as they are.
platform::ProcessState::Holder g_phoneReset([] {
    g_phone.instance = 0;
    g_phone.phoneApp = 0;
    g_phone.apiVersion = kUnknown;
    g_phone.deviceId = kUnknown;
    g_phone.phone = 0;
    g_phone.openPrivilege = 0;
    g_phone.openCount = 0;
    g_phone.volumeSlot.Forget();
    g_phone.hookSwitchSlot.Forget();
});

CRITICAL_SECTION& PhoneLock()
{
    std::call_once(g_phoneLockMade, [] { InitializeCriticalSection(&g_phoneLock); });
    return g_phoneLock;
}

// A critical section may be entered again by the thread that holds it: Open calls Initialize,
// which may call Shutdown and then CloseDevice, each entering once more.
class PhoneLockHeld {
public:
    PhoneLockHeld() { EnterCriticalSection(&PhoneLock()); }
    ~PhoneLockHeld() { LeaveCriticalSection(&PhoneLock()); }
    PhoneLockHeld(const PhoneLockHeld&) = delete;
    PhoneLockHeld& operator=(const PhoneLockHeld&) = delete;
};

LONG InitializeApp(DWORD& deviceCount)
{
    // Starts as the retry status so that the loop is entered. With 20 tries there are at most 19
    // pauses of 100 ms, 1.9 s in all.
    LONG status = PHONEERR_REINIT;
    for (int tries = 0; tries < TapiPhone::kReinitTries && status == PHONEERR_REINIT; ++tries) {
        if (tries > 0)
            Sleep(TapiPhone::kReinitPauseMs);
        // Set anew for each try, because phoneInitializeEx writes a version back into it.
        DWORD apiVersion = kRequestedApiVersion;
        PHONEINITIALIZEEXPARAMS params{.dwTotalSize = kPhoneInitializeExParamsSize,
                                       .dwOptions = PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW};
        status = phoneInitializeEx(&g_phone.phoneApp, 0, TapiPhone::PhoneCallback, nullptr, &deviceCount,
                                   &apiVersion, &params);
    }
    // Initialize and Shutdown take a non-zero phoneApp as initialised, so a failed call must not
    // leave a value here.
    if (status != 0)
        g_phone.phoneApp = 0;
    return status;
}

// The device's name; nothing, logged, when its capabilities cannot be read.
bool ReadDeviceName(DWORD id, DWORD apiVersion, std::u16string& name)
{
    std::vector<BYTE> caps;
    try {
        // Starts with 196 bytes and grows while the phone needs more; the phone's own "too small"
        // code replaces the line's code that ReadGrowing expects by default.
        const LONG status = TapiStructure::ReadGrowing<PHONECAPS>(
            caps, kCapsBufferSize,
            [&](PHONECAPS* read) { return phoneGetDevCaps(g_phone.phoneApp, id, apiVersion, 0, read); },
            PHONEERR_STRUCTURETOOSMALL);
        if (status != 0) {
            WriteLogWarning(u"phoneGetDevCaps failed: 0x%x.", DWORD(status));
            return false;
        }
    } catch (const std::bad_alloc&) {
        WriteLogWarning(u"Can't allocate memory for PhoneCaps.");
        return false;
    }
    const PHONECAPS* read = TapiStructure::As<PHONECAPS>(caps);
    name = TapiStructure::TextAt(caps, read->dwPhoneNameSize, read->dwPhoneNameOffset);
    return true;
}

// Closes the device whatever its count.
void CloseDevice()
{
    PhoneLockHeld held;
    g_phone.openCount = 0;
    if (g_phone.phone != 0) {
        if (const LONG status = phoneClose(g_phone.phone); status != 0)
            WriteLogWarning(u"phoneClose failed: 0x%x.", DWORD(status));
    }
    // The handle is forgotten even when phoneClose fails, so the next Open starts afresh.
    g_phone.phone = 0;
    g_phone.openPrivilege = 0;
}

// Closes the device it opened when the scope ends.
class OpenedPhone {
public:
    explicit OpenedPhone(bool owner) : open_(TapiPhone::Open(owner)) {}
    ~OpenedPhone()
    {
        if (open_)
            TapiPhone::Close();
    }
    OpenedPhone(const OpenedPhone&) = delete;
    OpenedPhone& operator=(const OpenedPhone&) = delete;
    bool open() const { return open_; }

private:
    // A failed Open adds no user, so its scope must not call Close, which would take away another
    // user's share.
    const bool open_;
};

HPHONE OpenHandle()
{
    // The caller's OpenedPhone keeps the count above zero, so another user's Close does not end
    // this handle.
    PhoneLockHeld held;
    return g_phone.phone;
}

} // namespace

namespace TapiPhone {

bool Prepare(HINSTANCE instance)
{
    // Called for its effect: the lock is made here.
    PhoneLock();
    if (g_phone.instance != 0 || instance == 0)
        return false;
    g_phone.instance = instance;
    return true;
}

HINSTANCE Instance()
{
    return g_phone.instance;
}

bool IsOpen()
{
    PhoneLockHeld held;
    return g_phone.phone != 0;
}

bool Initialize()
{
    try {
        PhoneLockHeld held;
        if (g_phone.phoneApp != 0 && g_phone.deviceId != kUnknown)
            return true;
        DWORD deviceCount = 0;
        if (g_phone.phoneApp == 0) {
            if (const LONG status = InitializeApp(deviceCount); status != 0) {
                WriteLogWarning(u"phoneInitializeEx failed: 0x%x.", DWORD(status));
                return false;
            }
        }
        DWORD chosen = kUnknown;
        DWORD chosenVersion = 0;
        // The search stops at the first device with the name; a device that fails negotiation or
        // cannot give its name ends it with false.
        for (DWORD id = 0; id < deviceCount && chosen == kUnknown; ++id) {
            DWORD apiVersion = 0;
            PHONEEXTENSIONID extension{};
            if (const LONG status = phoneNegotiateAPIVersion(g_phone.phoneApp, id, kLowApiVersion,
                                                             kHighApiVersion, &apiVersion, &extension);
                status != 0) {
                WriteLogWarning(u"phoneNegotiateAPIVersion failed: 0x%x.", DWORD(status));
                return false;
            }
            std::u16string name;
            if (!ReadDeviceName(id, apiVersion, name))
                return false;
            if (name == kDeviceName) {
                chosen = id;
                chosenVersion = apiVersion;
            }
        }
        if (chosen == kUnknown) {
            WriteLogWarning(u"Cellular phone not found.");
            // Clears the instance handle too, so Prepare has to come again before Instance gives
            // one.
            Shutdown();
            return false;
        }
        g_phone.apiVersion = chosenVersion;
        g_phone.deviceId = chosen;
        return true;
    } catch (...) {
        WriteLogWarning(u"TP: IN");
        return false;
    }
}

bool Open(bool owner)
{
    {
        PhoneLockHeld held;
        if (!Initialize())
            return false;
        if (g_phone.openCount > 0) {
            if (g_phone.phone == 0) {
                WriteLogWarning(u"TP:OP error: null handle (count=%d)", g_phone.openCount);
                return false;
            }
            // A device open as owner serves monitors as well, so only a wish for ownership of a
            // monitored device is refused. With two monitors, Open(true) leaves the count at 2,
            // pauses 500 ms and gives false.
            if (!(owner && g_phone.openPrivilege == PHONEPRIVILEGE_MONITOR)) {
                ++g_phone.openCount;
                return true;
            }
        } else {
            g_phone.openPrivilege = owner ? PHONEPRIVILEGE_OWNER : PHONEPRIVILEGE_MONITOR;
            const LONG status = phoneOpen(g_phone.phoneApp, g_phone.deviceId, &g_phone.phone,
                                          g_phone.apiVersion, 0, 0, g_phone.openPrivilege);
            if (status != 0) {
                g_phone.phone = 0;
                g_phone.openPrivilege = 0;
                WriteLogWarning(u"phoneOpen failed: 0x%x (count=%d).", DWORD(status), g_phone.openCount);
                return false;
            }
            ++g_phone.openCount;
            return true;
        }
    }
    // Ownership of a device another user monitors: the pause is taken
    // outside the lock, so that user can go on meanwhile.
    Sleep(kOwnerRefusedPauseMs);
    return false;
}

void Close()
{
    PhoneLockHeld held;
    // The count does not go below zero; from 2 the device stays open, from 1 it is closed.
    if (g_phone.openCount > 0)
        --g_phone.openCount;
    if (g_phone.openCount == 0)
        CloseDevice();
}

void Shutdown()
{
    try {
        PhoneLockHeld held;
        // The device is closed before phoneShutdown, because its handle belongs to that phoneApp.
        // Zeroing both makes a second call pass over them.
        CloseDevice();
        if (g_phone.phoneApp != 0) {
            if (const LONG status = phoneShutdown(g_phone.phoneApp); status != 0)
                WriteLogWarning(u"phoneShutdown failed: 0x%x.", DWORD(status));
        }
        g_phone.phoneApp = 0;
        g_phone.apiVersion = kUnknown;
        g_phone.deviceId = kUnknown;
        g_phone.instance = 0;
    } catch (...) {
        WriteLogWarning(u"TP: TM");
    }
}

DWORD GetAudioDevice()
{
    try {
        if (HandsfreeAudio::IsSpeakerOn())
            return PHONEHOOKSWITCHDEV_SPEAKER;
        DWORD headset = 0;
        // A value that cannot be read counts as no headset.
        if (SUCCEEDED(
                RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"Headset", &headset)) &&
            headset != 0)
            return PHONEHOOKSWITCHDEV_HEADSET;
        return PHONEHOOKSWITCHDEV_HANDSET;
    } catch (...) {
        WriteLogWarning(u"TP: GAD");
        return PHONEHOOKSWITCHDEV_HANDSET;
    }
}

DWORD GetVolume()
{
    const DWORD device = GetAudioDevice();
    // Monitoring is enough to read the volume, so this can share a device that others have open.
    const OpenedPhone opened(false);
    if (!opened.open())
        return 0;
    DWORD volume = 0;
    const HPHONE phone = OpenHandle();
    // One more try for this error alone; if neither call fills volume, it stays 0.
    if (phoneGetVolume(phone, device, &volume) == PHONEERR_OPERATIONFAILED)
        phoneGetVolume(phone, device, &volume);
    return volume;
}

void SetVolume(DWORD volume)
{
    const DWORD device = GetAudioDevice();
    // TAPI lets only an owner change the volume, so this gives up while the device is open for
    // monitoring.
    const OpenedPhone opened(true);
    if (!opened.open())
        return;
    RequestSlot& slot = g_phone.volumeSlot;
    slot.Begin(u"", 0);
    {
        std::lock_guard held(g_phone.replyLock);
        slot.Made(phoneSetVolume(OpenHandle(), device, volume));
    }
    // Waits with the reply lock released, since PhoneCallback takes it to deliver the reply.
    if (slot.Wait() < 0)
        WriteLogWarning(u"phoneSetVolume (device=%d value=0x%x) failed.", device, volume);
    slot.End();
}

bool SetHookSwitch(bool speaker)
{
    const OpenedPhone opened(true);
    if (!opened.open())
        return false;
    const DWORD mode = speaker ? kSpeakerOnMode : kSpeakerOffMode;
    RequestSlot& slot = g_phone.hookSwitchSlot;
    slot.Begin(kHookSwitchEvent, kHookSwitchWaitMs);
    {
        std::lock_guard held(g_phone.replyLock);
        slot.Made(phoneSetHookSwitch(OpenHandle(), PHONEHOOKSWITCHDEV_SPEAKER, mode));
    }
    const int waited = slot.Wait();
    if (waited == 0)
        Sleep(kHookSwitchNotMadePauseMs);
    else if (waited < 0)
        WriteLogWarning(u"phoneSetHookSwitch (device=%d mode=0x%x) failed.", PHONEHOOKSWITCHDEV_SPEAKER,
                        mode);
    // The slot is ended before opened leaves its scope and gives up the device.
    slot.End();
    return waited >= 0;
}

void PhoneCallback(DWORD, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR)
{
    try {
        if (message != PHONE_REPLY)
            return;
        std::lock_guard held(g_phone.replyLock);
        // For PHONE_REPLY, param1 is the request id and param2 its result. The volume slot is
        // asked first; a reply it does not claim goes to the hook switch.
        if (!g_phone.volumeSlot.Reply(LONG(param1), LONG(param2)))
            g_phone.hookSwitchSlot.Reply(LONG(param1), LONG(param2));
    } catch (...) {
        WriteLogWarning(u"TP: PC error");
    }
}

} // namespace TapiPhone
