/*
 * Runs phone applications and their open phones, and carries volume and hook switch orders to the
 * network. phoneInitializeEx makes a PhoneApp, whose LineApp is handed to every phone opened under
 * it, and phoneShutdown closes those phones before stopping it. Network results pass through
 * FromPhoneNetwork, so callers see phone errors in place of line errors. Reading a volume answers
 * at once through a CallOutcome, while the setters go through PhoneRequest and return a request
 * id.
 */
#include "platform/tapi/phonedevice.h"

#include "platform/base/errors.h"
#include "platform/kernel/process.h"
#include "platform/tapi/LineApp.h"
#include "platform/tapi/PhoneObject.h"
#include "platform/tapi/TapiState.h"
#include "platform/tapi/VarStructure.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using namespace platform;
using namespace platform::tapi;

// phoneInitializeEx and phoneGetDevCaps compare the caller's dwTotalSize with these constants, so
// the structures must match them exactly.
static_assert(sizeof(PHONEINITIALIZEEXPARAMS) == kPhoneInitializeExParamsSize);
static_assert(sizeof(PHONECAPS) == kPhoneCapsSize);

namespace {

constexpr DWORD PHONESTATE_HANDSETVOLUME = 0x00000040;
constexpr DWORD PHONESTATE_SPEAKERHOOKSWITCH = 0x00000100;
constexpr DWORD PHONESTATE_SPEAKERVOLUME = 0x00000200;
constexpr DWORD PHONESTATE_HEADSETVOLUME = 0x00002000;
constexpr DWORD PHONEFEATURE_GETVOLUME = 0x00000040;
constexpr DWORD PHONEFEATURE_SETVOLUME = 0x00000400;
constexpr DWORD PHONEFEATURE_SETHOOKSWITCH = 0x00004000;
// Comes to 7. phoneGetDevCaps reports it both as the hook switch devices and as the devices with a
// volume.
constexpr DWORD kAllHookSwitchDevs =
    PHONEHOOKSWITCHDEV_HANDSET | PHONEHOOKSWITCHDEV_SPEAKER | PHONEHOOKSWITCHDEV_HEADSET;
constexpr DWORD kSpeakerModes = PHONEHOOKSWITCHMODE_ONHOOK | PHONEHOOKSWITCHMODE_SPEAKER |
                                PHONEHOOKSWITCHMODE_MICSPEAKER | PHONEHOOKSWITCHMODE_MIC;

// One phoneInitializeEx of the process: its callback thread and its phones.
class PhoneApp : public KernelObject {
public:
    // The callback goes to a LineApp, so phone messages use the same delivery as line messages.
    explicit PhoneApp(PHONECALLBACK callback) : calls_(LineApp::Create(callback)) {}

    const std::shared_ptr<LineApp>& calls() const { return calls_; }
    void AddPhone(HPHONE phone)
    {
        std::lock_guard guard(mutex_);
        phones_.push_back(phone);
    }
    void RemovePhone(HPHONE phone)
    {
        std::lock_guard guard(mutex_);
        std::erase(phones_, phone);
    }
    // Returns a copy made under the lock. phoneShutdown walks it while ClosePhone calls
    // RemovePhone, which changes the list and takes the same non-recursive mutex.
    std::vector<HPHONE> Phones()
    {
        std::lock_guard guard(mutex_);
        return phones_;
    }

private:
    // Set once in the constructor and never replaced, so calls() reads it without the lock.
    const std::shared_ptr<LineApp> calls_;
    // Guards phones_, which calls on several threads may change.
    std::mutex mutex_;
    std::vector<HPHONE> phones_;
};

// A network result as the phone functions return it.
LONG FromPhoneNetwork(DWORD status)
{
    // The top four bits mark a phone error: 0x90000007 masks to 0x90000000 and passes unchanged. A
    // line error starts with 8 and falls through to the translation below.
    if (status == ERROR_SUCCESS || (status & 0xF0000000u) == 0x90000000u)
        return LONG(status);
    // Singled out so that a request to initialise again is not lost among the general failures.
    if (LONG(status) == LINEERR_REINIT)
        return PHONEERR_REINIT;
    return PHONEERR_OPERATIONFAILED;
}

std::shared_ptr<PhoneApp> FindPhoneApp(HPHONEAPP handle)
{
    return HandleTable::Instance().Get<PhoneApp>(handle);
}

// Copies the device out for the caller. Since the application may be shut down after this returns,
// phoneOpen looks it up a second time.
LONG Check(HPHONEAPP phoneApp, DWORD deviceId, PhoneDeviceInfo& device)
{
    if (!FindPhoneApp(phoneApp))
        return PHONEERR_INVALAPPHANDLE;
    const std::vector<PhoneDeviceInfo> devices = PhoneDeviceList();
    if (deviceId >= devices.size())
        return PHONEERR_BADDEVICEID;
    device = devices[deviceId];
    return 0;
}

// An unknown handle is ignored, which covers a phone closed by another thread after phoneShutdown
// copied the list. The handle is removed last, and the local pointer keeps the phone alive until
// the end.
void ClosePhone(HPHONE handle)
{
    const auto phone = HandleTable::Instance().Get<PhoneObject>(handle);
    if (!phone)
        return;
    Network().ClosePhone(handle);
    if (const auto app = FindPhoneApp(phone->appHandle()))
        app->RemovePhone(handle);
    HandleTable::Instance().Remove(handle);
}

// The open phone of the audio device, owned when owner is set.
LONG AudioPhone(HPHONE handle, bool owner)
{
    // The checks run in a fixed order, so a monitor of a phone without audio is told
    // PHONEERR_NOTOWNER when it tries to set something, and PHONEERR_OPERATIONUNAVAIL when it
    // reads.
    const auto phone = HandleTable::Instance().Get<PhoneObject>(handle);
    if (!phone)
        return PHONEERR_INVALPHONEHANDLE;
    if (owner && phone->privilege() != PHONEPRIVILEGE_OWNER)
        return PHONEERR_NOTOWNER;
    return phone->device().carriesAudio ? 0 : PHONEERR_OPERATIONUNAVAIL;
}

// An asynchronous order: the request id, or a PHONEERR_ value at once.
LONG PhoneRequest(HPHONE phone, CallOrder order)
{
    // Drawn before the order is sent, because the order has to carry the id that the caller will
    // match against PHONE_REPLY.
    const LONG id = NextRequestId();
    // These four fields are filled in here for every order; callers supply just the action and its
    // arguments.
    order.process = GetCurrentProcessId();
    order.line = phone;
    order.requestId = DWORD(id);
    CallOutcome outcome;
    const LONG status = FromPhoneNetwork(Network().Act(order, outcome));
    // Phone errors have the top bit set and are negative as a LONG, so a caller can tell them from
    // a positive id by the sign.
    return status != 0 ? status : id;
}

} // namespace

LONG phoneInitializeEx(LPHPHONEAPP phoneApp, HINSTANCE, PHONECALLBACK callback, LPCWSTR, LPDWORD numDevices,
                       LPDWORD apiVersion, LPPHONEINITIALIZEEXPARAMS params)
{
    if (!phoneApp || !numDevices || !apiVersion || !callback)
        return PHONEERR_INVALPOINTER;
    // Passing no params is accepted and leaves the options unchecked.
    if (params) {
        if (params->dwTotalSize < kPhoneInitializeExParamsSize)
            return PHONEERR_STRUCTURETOOSMALL;
        // Known forms that are not offered get their own error; other values, 0 included, are bad
        // parameters.
        if (params->dwOptions == PHONEINITIALIZEEXOPTION_USEEVENT ||
            params->dwOptions == PHONEINITIALIZEEXOPTION_USECOMPLETIONPORT)
            return PHONEERR_OPERATIONUNAVAIL;
        if (params->dwOptions != PHONEINITIALIZEEXOPTION_USEHIDDENWINDOW)
            return PHONEERR_INVALPARAM;
    }
    // A version above the current one is not an error: it is lowered once the network has agreed.
    if (*apiVersion < TAPI_LOWEST_API_VERSION)
        return PHONEERR_INCOMPATIBLEAPIVERSION;
    CallOutcome outcome;
    const LONG status = FromPhoneNetwork(
        Network().Act({.action = CallAction::Initialize, .process = GetCurrentProcessId()}, outcome));
    // Nothing has been created or written yet, so a refusal needs no cleanup.
    if (status != 0)
        return status;
    *phoneApp = HandleTable::Instance().Add(std::make_shared<PhoneApp>(callback));
    *numDevices = DWORD(PhoneDeviceList().size());
    *apiVersion = std::min(*apiVersion, TAPI_CURRENT_VERSION);
    if (params)
        params->dwNeededSize = params->dwUsedSize = kPhoneInitializeExParamsSize;
    return 0;
}

LONG phoneShutdown(HPHONEAPP phoneApp)
{
    // Holds the application past the removal of its handle, for the Stop at the end.
    const auto app = FindPhoneApp(phoneApp);
    if (!app)
        return PHONEERR_INVALAPPHANDLE;
    // The application's handle must still resolve here, as ClosePhone uses it to reach the list.
    for (const HPHONE phone : app->Phones())
        ClosePhone(phone);
    HandleTable::Instance().Remove(phoneApp);
    // Comes after the phones are closed, since they share this LineApp.
    app->calls()->Stop();
    return 0;
}

LONG phoneNegotiateAPIVersion(HPHONEAPP phoneApp, DWORD deviceId, DWORD apiLowVersion, DWORD apiHighVersion,
                              LPDWORD apiVersion, LPPHONEEXTENSIONID extensionId)
{
    PhoneDeviceInfo device;
    if (const LONG status = Check(phoneApp, deviceId, device); status != 0)
        return status;
    if (!apiVersion || !extensionId)
        return PHONEERR_INVALPOINTER;
    // Refuses ranges that are inverted or miss the supported one. Otherwise the answer is the
    // caller's high version, capped at TAPI_CURRENT_VERSION.
    if (apiLowVersion > apiHighVersion || apiHighVersion < TAPI_LOWEST_API_VERSION ||
        apiLowVersion > TAPI_CURRENT_VERSION)
        return PHONEERR_INCOMPATIBLEAPIVERSION;
    *apiVersion = std::min(apiHighVersion, TAPI_CURRENT_VERSION);
    *extensionId = {};
    return 0;
}

LONG phoneGetDevCaps(HPHONEAPP phoneApp, DWORD deviceId, DWORD apiVersion, DWORD extVersion,
                     LPPHONECAPS phoneCaps)
{
    PhoneDeviceInfo device;
    if (const LONG status = Check(phoneApp, deviceId, device); status != 0)
        return status;
    if (!IsApiVersion(apiVersion))
        return PHONEERR_INCOMPATIBLEAPIVERSION;
    // Phones have no extension version to negotiate here, so only 0 is accepted.
    if (extVersion != 0)
        return PHONEERR_INCOMPATIBLEEXTVERSION;
    if (!phoneCaps)
        return PHONEERR_INVALPOINTER;
    if (phoneCaps->dwTotalSize < kPhoneCapsSize)
        return PHONEERR_STRUCTURETOOSMALL;
    // Saved because the memset also wipes the size that the caller filled in.
    const DWORD total = phoneCaps->dwTotalSize;
    std::memset(phoneCaps, 0, kPhoneCapsSize);
    phoneCaps->dwTotalSize = total;
    // Device 0 becomes 0x20000 and device 1 becomes 0x20001, clear of the line ids that start at
    // 0x10000.
    phoneCaps->dwPermanentPhoneID = 0x20000 + deviceId;
    phoneCaps->dwStringFormat = STRINGFORMAT_UNICODE;
    // A phone without audio keeps zeros in these fields, in step with AudioPhone, which refuses
    // its volume and hook switch calls.
    if (device.carriesAudio) {
        phoneCaps->dwPhoneStates = PHONESTATE_HANDSETVOLUME | PHONESTATE_SPEAKERHOOKSWITCH |
                                   PHONESTATE_SPEAKERVOLUME | PHONESTATE_HEADSETVOLUME;
        phoneCaps->dwHookSwitchDevs = kAllHookSwitchDevs;
        // Only the speaker gets modes; those of the handset and headset stay 0, as
        // phoneSetHookSwitch takes the speaker alone.
        phoneCaps->dwSpeakerHookSwitchModes = kSpeakerModes;
        phoneCaps->dwSettableSpeakerHookSwitchModes = kSpeakerModes;
        phoneCaps->dwVolumeFlags = kAllHookSwitchDevs;
        phoneCaps->dwPhoneFeatures =
            PHONEFEATURE_GETVOLUME | PHONEFEATURE_SETVOLUME | PHONEFEATURE_SETHOOKSWITCH;
    }
    // Texts are placed after the fixed part, so the fields above must not be cleared again from
    // here on.
    VarStructure strings(phoneCaps, kPhoneCapsSize);
    strings.AddText(phoneCaps->dwProviderInfoSize, phoneCaps->dwProviderInfoOffset, device.provider);
    strings.AddText(phoneCaps->dwPhoneNameSize, phoneCaps->dwPhoneNameOffset, device.name);
    strings.Finish();
    return 0;
}

LONG phoneOpen(HPHONEAPP phoneApp, DWORD deviceId, LPHPHONE phone, DWORD apiVersion, DWORD extVersion,
               DWORD_PTR callbackInstance, DWORD privilege)
{
    PhoneDeviceInfo device;
    if (const LONG status = Check(phoneApp, deviceId, device); status != 0)
        return status;
    if (!phone)
        return PHONEERR_INVALPOINTER;
    if (!IsApiVersion(apiVersion))
        return PHONEERR_INCOMPATIBLEAPIVERSION;
    if (extVersion != 0)
        return PHONEERR_INCOMPATIBLEEXTVERSION;
    // Exactly one privilege is allowed; both together, 3, are refused. AudioPhone relies on this
    // when it compares for equality.
    if (privilege != PHONEPRIVILEGE_MONITOR && privilege != PHONEPRIVILEGE_OWNER)
        return PHONEERR_INVALPRIVILEGE;
    // Check dropped its own reference to the application, and another thread may have shut it down
    // since.
    const auto app = FindPhoneApp(phoneApp);
    if (!app)
        return PHONEERR_INVALAPPHANDLE;
    auto opened =
        std::make_shared<PhoneObject>(app->calls(), phoneApp, deviceId, device, callbackInstance, privilege);
    // OpenPhone and the sink both need the handle, so the entry is made first and taken back if
    // the network refuses.
    const HPHONE handle = HandleTable::Instance().Add(opened);
    const LONG status =
        FromPhoneNetwork(Network().OpenPhone(handle, deviceId, PhoneObject::SinkFor(opened, handle)));
    if (status != 0) {
        HandleTable::Instance().Remove(handle);
        return status;
    }
    // Listed only once open, so phoneShutdown does not find a phone that failed to open.
    app->AddPhone(handle);
    *phone = handle;
    return 0;
}

LONG phoneClose(HPHONE phone)
{
    if (!HandleTable::Instance().Get<PhoneObject>(phone))
        return PHONEERR_INVALPHONEHANDLE;
    ClosePhone(phone);
    return 0;
}

LONG phoneGetVolume(HPHONE phone, DWORD hookSwitchDev, LPDWORD volume)
{
    // Reading needs no ownership, so a monitor may do it too.
    if (const LONG status = AudioPhone(phone, false); status != 0)
        return status;
    if (!volume)
        return PHONEERR_INVALPOINTER;
    CallOutcome outcome;
    const LONG status = FromPhoneNetwork(Network().Act(
        {.action = CallAction::GetPhoneVolume, .other = hookSwitchDev, .process = GetCurrentProcessId()},
        outcome));
    // On failure the caller's variable keeps its old value.
    if (status == 0)
        *volume = outcome.value;
    return status;
}

LONG phoneSetVolume(HPHONE phone, DWORD hookSwitchDev, DWORD volume)
{
    // Ownership and audio are settled before a request id is drawn. The device and the volume are
    // passed on as given.
    if (const LONG status = AudioPhone(phone, true); status != 0)
        return status;
    return PhoneRequest(phone,
                        {.action = CallAction::SetPhoneVolume, .other = hookSwitchDev, .value = volume});
}

LONG phoneSetHookSwitch(HPHONE phone, DWORD hookSwitchDevs, DWORD hookSwitchMode)
{
    if (const LONG status = AudioPhone(phone, true); status != 0)
        return status;
    // Must be the speaker alone: the speaker with the handset, 3, is refused. The mode is not
    // examined here but goes into the order.
    if (hookSwitchDevs != PHONEHOOKSWITCHDEV_SPEAKER)
        return PHONEERR_INVALHOOKSWITCHDEV;
    return PhoneRequest(
        phone, {.action = CallAction::SetHookSwitch, .other = hookSwitchDevs, .value = hookSwitchMode});
}
