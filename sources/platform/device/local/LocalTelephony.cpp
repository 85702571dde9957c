/*
 * Simulates a cellular network and the phone attached to it, with calls_ as its state. Act is the
 * single way in for orders, both those that programs give and those that play the network's side:
 * it records the order, applies any reply set in advance, and lets Run change the calls. State
 * changes go through SetState, which also tells the open lines, and the reply to a request follows
 * after them. Sinks are called with mutex_ held, so they must not call back into this object.
 * Calls refer to each other by handle, with 0 for none, and ended calls stay in calls_ as idle.
 */
#include "platform/device/local/LocalTelephony.h"

#include "platform/base/errors.h"
#include "platform/device/Clock.h"
#include "platform/device/RegistryService.h"
#include "platform/kernel/HandleTable.h"
#include "platform/registry/registry.h"
#include "platform/tapi/extapi.h"
#include "platform/tapi/phonedevice.h"
#include "platform/tapi/tapi.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Call states are single bits, so a set of allowed states is a mask that Target tests with &.
constexpr DWORD kRinging = LINECALLSTATE_OFFERING;
constexpr DWORD kOutgoing = LINECALLSTATE_DIALING | LINECALLSTATE_PROCEEDING | LINECALLSTATE_RINGBACK;
// Every state but idle: an ended call is kept for what lines still ask of it
// but takes no more orders.
constexpr DWORD kAnyState = ~LINECALLSTATE_IDLE;
// Reinit's count for a network that never stops asking.
constexpr DWORD kReinitForever = 0xFFFFFFFF;
constexpr size_t kKeptUssdAnswers = 16;
constexpr char16_t kManufacturer[] = u"Simdevice";
constexpr char16_t kModel[] = u"Simulated phone";
constexpr char16_t kSerialNumber[] = u"358240051111110";
// The volume HKCU "ControlPanel\Phone" "Vol" starts with, so that a new
// device's phone and its settings agree.
constexpr DWORD kStartVolume = 3 * 13107;
// 65535 is 5 times 13107, so kStartVolume, 39321, is three fifths of the full volume.
constexpr DWORD kMaxVolume = 0xFFFF;
constexpr DWORD kLinearRecords = 3;

// Decides in Act whether a failure is a PHONEERR or a LINEERR code, and whether the reply goes out
// as PHONE_REPLY or LINE_REPLY. An action added to RunPhone belongs here too.
bool IsPhoneAction(CallAction action)
{
    return action == CallAction::GetPhoneVolume || action == CallAction::SetPhoneVolume ||
           action == CallAction::SetHookSwitch;
}

// The value is compared whole, not as a mask, so two devices combined in one value are refused.
bool IsHookSwitchDevice(DWORD device)
{
    return device == PHONEHOOKSWITCHDEV_HANDSET || device == PHONEHOOKSWITCHDEV_SPEAKER ||
           device == PHONEHOOKSWITCHDEV_HEADSET;
}

// Used for tones sent during a call. "12!" passes, while "12w" passes only in IsCallable; an empty
// text fails in both.
bool IsDialable(std::u16string_view digits)
{
    return !digits.empty() &&
           digits.find_first_not_of(u"0123456789*#+!,ABCDabcd") == std::u16string_view::npos;
}

// A number to call may also wait for the user ("w") or pause ("p") before the
// digits that follow, which go out as tones once the call connects.
bool IsCallable(std::u16string_view number)
{
    return !number.empty() &&
           number.find_first_not_of(u"0123456789*#+!,ABCDabcdpPwW") == std::u16string_view::npos;
}

} // namespace

// There is no default case, so a compiler that checks switches over enums can point out an action
// without a name. The "?" is left for values outside the enum.
const char* CallActionName(CallAction action)
{
    switch (action) {
    case CallAction::Incoming:
        return "incoming";
    case CallAction::CallerNumber:
        return "caller-number";
    case CallAction::Answer:
        return "answer";
    case CallAction::Hangup:
        return "hangup";
    case CallAction::Busy:
        return "busy";
    case CallAction::RemoteHold:
        return "remote-hold";
    case CallAction::RemoteUnhold:
        return "remote-unhold";
    case CallAction::Dial:
        return "dial";
    case CallAction::Drop:
        return "drop";
    case CallAction::Hold:
        return "hold";
    case CallAction::Unhold:
        return "unhold";
    case CallAction::SwapHold:
        return "swap-hold";
    case CallAction::SetupConference:
        return "setup-conference";
    case CallAction::AddToConference:
        return "add-to-conference";
    case CallAction::RemoveFromConference:
        return "remove-from-conference";
    case CallAction::Digits:
        return "digits";
    case CallAction::Mute:
        return "mute";
    case CallAction::Unmute:
        return "unmute";
    case CallAction::Initialize:
        return "initialize";
    case CallAction::Reinit:
        return "reinit";
    case CallAction::SendUssd:
        return "ussd";
    case CallAction::ReadUssd:
        return "read-ussd";
    case CallAction::GetEquipmentState:
        return "equipment-state";
    case CallAction::GetGeneralInfo:
        return "general-info";
    case CallAction::GetSystemType:
        return "system-type";
    case CallAction::SetUssdAnswer:
        return "set-ussd-answer";
    case CallAction::SetSystemType:
        return "set-system-type";
    case CallAction::SetEquipmentState:
        return "set-equipment-state";
    case CallAction::SetSerialNumber:
        return "set-serial-number";
    case CallAction::NextReply:
        return "next-reply";
    case CallAction::GetPhoneVolume:
        return "phone-volume";
    case CallAction::SetPhoneVolume:
        return "set-phone-volume";
    case CallAction::SetHookSwitch:
        return "hook-switch";
    case CallAction::SetSimRecord:
        return "set-sim-record";
    case CallAction::GetSimRecordInfo:
        return "sim-record-info";
    case CallAction::ReadSimRecord:
        return "read-sim-record";
    case CallAction::Unregister:
        return "unregister";
    case CallAction::Register:
        return "register";
    }
    return "?";
}

const char* CallStateName(DWORD state)
{
    switch (state) {
    case LINECALLSTATE_IDLE:
        return "idle";
    case LINECALLSTATE_OFFERING:
        return "offering";
    case LINECALLSTATE_DIALTONE:
        return "dialtone";
    case LINECALLSTATE_DIALING:
        return "dialing";
    case LINECALLSTATE_PROCEEDING:
        return "proceeding";
    case LINECALLSTATE_CONNECTED:
        return "connected";
    case LINECALLSTATE_ONHOLD:
        return "onhold";
    case LINECALLSTATE_CONFERENCED:
        return "conferenced";
    case LINECALLSTATE_ONHOLDPENDCONF:
        return "onholdpendconf";
    case LINECALLSTATE_DISCONNECTED:
        return "disconnected";
    }
    return "unknown";
}

std::vector<PhoneDeviceInfo> PhoneDeviceList()
{
    return {
        {.name = u"Hands-free Phone", .provider = u"Audio gateway"},
        {.name = u"Cellular Phone", .provider = u"Cellular TAPI Service Provider", .carriesAudio = true},
    };
}

LocalTelephony::LocalTelephony(std::shared_ptr<Clock> clock, RegistryService* registry)
    : clock_(std::move(clock)), registry_(registry), systemType_(LINESYSTEMTYPE_GSM),
      equipmentState_(LINEEQUIPSTATE_FULL), serialNumber_(kSerialNumber)
{
    // Each device that IsHookSwitchDevice accepts gets its entry here, so RunPhone can use
    // operator[] and find a real volume.
    for (const DWORD device :
         {PHONEHOOKSWITCHDEV_HANDSET, PHONEHOOKSWITCHDEV_SPEAKER, PHONEHOOKSWITCHDEV_HEADSET}) {
        volumes_[device] = kStartVolume;
        hookSwitchModes_[device] = PHONEHOOKSWITCHMODE_ONHOOK;
    }
}

std::vector<LineDeviceInfo> LocalTelephony::DeviceList()
{
    return {
        {.name = u"Modem on COM1",
         .provider = u"Unimodem",
         .bearerModes = LINEBEARERMODE_DATA,
         .maxRate = 115200,
         .mediaModes = LINEMEDIAMODE_DATAMODEM},
        {.name = u"Hands-free voice",
         .provider = u"Audio gateway",
         .bearerModes = LINEBEARERMODE_VOICE,
         .maxRate = 4800,
         .mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE},
        {.name = u"Cellular Line",
         .provider = u"Cellular TAPI Service Provider",
         .bearerModes = LINEBEARERMODE_VOICE | LINEBEARERMODE_DATA,
         .maxRate = 14400,
         .mediaModes = LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_G3FAX |
                       LINEMEDIAMODE_VIDEOCALL,
         .extensionVersion = CELLULAR_EXTENSION_VERSION,
         .carriesCalls = true},
    };
}

DWORD LocalTelephony::Devices(std::vector<LineDeviceInfo>& devices)
{
    // This list's positions are the device ids that OpenLine takes.
    devices = devices_;
    return ERROR_SUCCESS;
}

DWORD LocalTelephony::OpenLine(DWORD line, DWORD deviceId, LineEventSink sink)
{
    if (deviceId >= devices_.size())
        return DWORD(LINEERR_BADDEVICEID);
    std::lock_guard guard(mutex_);
    if (line == 0 || lines_.contains(line))
        return DWORD(LINEERR_INVALLINEHANDLE);
    // A line of another device hears nothing; it is kept so that closing it
    // works alike.
    lines_.emplace(line, devices_[deviceId].carriesCalls ? std::move(sink) : LineEventSink());
    return ERROR_SUCCESS;
}

DWORD LocalTelephony::CloseLine(DWORD line)
{
    std::lock_guard guard(mutex_);
    return lines_.erase(line) ? ERROR_SUCCESS : DWORD(LINEERR_INVALLINEHANDLE);
}

DWORD LocalTelephony::OpenPhone(DWORD phone, DWORD deviceId, LineEventSink sink)
{
    if (deviceId >= PhoneDeviceList().size())
        return DWORD(PHONEERR_BADDEVICEID);
    std::lock_guard guard(mutex_);
    // Phones may not reuse a line's number, because a reply is addressed by order.line alone and
    // TellLine looks among the lines first.
    if (phone == 0 || phones_.contains(phone) || lines_.contains(phone))
        return DWORD(PHONEERR_INVALPHONEHANDLE);
    phones_.emplace(phone, std::move(sink));
    return ERROR_SUCCESS;
}

DWORD LocalTelephony::ClosePhone(DWORD phone)
{
    std::lock_guard guard(mutex_);
    return phones_.erase(phone) ? ERROR_SUCCESS : DWORD(PHONEERR_INVALPHONEHANDLE);
}

DWORD LocalTelephony::State(NetworkState& state)
{
    std::lock_guard guard(mutex_);
    // Ended calls are in the copy too, with state idle.
    state.calls = calls_;
    state.muted = muted_;
    state.openPhones = DWORD(phones_.size());
    state.equipmentState = equipmentState_;
    state.registered = registered_;
    return ERROR_SUCCESS;
}

void LocalTelephony::DropCalls()
{
    std::lock_guard guard(mutex_);
    // The calls vanish without any event to the lines. Conferences and their members go together,
    // so no handle is left pointing at a call that is gone.
    calls_.clear();
}

DWORD LocalTelephony::Requests(std::vector<CallOrder>& requests)
{
    std::lock_guard guard(mutex_);
    requests = requests_;
    return ERROR_SUCCESS;
}

DWORD LocalTelephony::Act(const CallOrder& order, CallOutcome& outcome)
{
    std::lock_guard guard(mutex_);
    // Recorded before anything can refuse the order, so Requests also lists orders that failed or
    // were never run.
    requests_.push_back(order);
    // A request gets its result as a reply event and Act returns ERROR_SUCCESS even when the order
    // failed. With request id 7 and a call in the wrong state, the line hears LINE_REPLY with
    // param1 7 and param2 LINEERR_INVALCALLSTATE. Other orders get the status as the return value.
    const bool request = order.line != 0 && order.requestId != 0;
    const bool phone = IsPhoneAction(order.action);
    const LONG failed = phone ? PHONEERR_OPERATIONFAILED : LINEERR_OPERATIONFAILED;
    const ReplyMode mode = TakeReply(order);
    // Refuse fails at once, with no reply to follow. An order that is no request has no later
    // reply to fail or withhold, so for it each mode but Normal comes to the same.
    if (mode == ReplyMode::Refuse || (!request && mode != ReplyMode::Normal))
        return DWORD(failed);
    // The order is accepted but neither run nor answered, so the caller waits for a reply that
    // does not come.
    if (mode == ReplyMode::None)
        return ERROR_SUCCESS;
    CallOutcome made;
    LONG status = failed;
    std::optional<LineEvent> answer;
    if (mode == ReplyMode::Fail) {
        // Refused by the network: nothing changes.
    } else if (order.action == CallAction::SendUssd) {
        answer = AnswerUssd(order, status);
        // Success without an answer means the USSD reply is set to silence: not even the
        // LINE_REPLY is sent.
        if (status == 0 && !answer)
            return ERROR_SUCCESS;
    } else {
        status = Run(order, made);
    }
    // Run fills made rather than outcome, so a failed order leaves the caller's outcome as it was.
    if (status == 0)
        outcome = made;
    if (!request)
        return DWORD(status);
    TellLine(
        order.line,
        {.message = phone ? PHONE_REPLY : LINE_REPLY, .param1 = order.requestId, .param2 = DWORD(status)});
    // The answer follows the reply, so a line learns that its request was accepted before it hears
    // of the text.
    if (answer)
        TellLine(order.line, *answer);
    return ERROR_SUCCESS;
}

ReplyMode LocalTelephony::TakeReply(const CallOrder& order)
{
    // Orders without a process neither meet a prepared reply nor use it up; it waits for the next
    // order of that action that has one.
    if (order.process == 0)
        return ReplyMode::Normal;
    const auto found = nextReplies_.find(order.action);
    if (found == nextReplies_.end())
        return ReplyMode::Normal;
    const ReplyMode mode = found->second;
    // A prepared reply counts once. The following order of the same action runs normally again.
    nextReplies_.erase(found);
    return mode;
}

std::optional<LineEvent> LocalTelephony::AnswerUssd(const CallOrder& order, LONG& status)
{
    if (order.text.empty()) {
        status = LINEERR_INVALPARAM;
        return std::nullopt;
    }
    status = ussdReply_ == ReplyMode::Fail ? LINEERR_OPERATIONFAILED : 0;
    // Fail leaves with the error set just above; a mode that is neither Fail nor Normal leaves
    // with status 0, which Act takes as silence.
    if (ussdReply_ != ReplyMode::Normal)
        return std::nullopt;
    const DWORD id = ++lastUssdId_;
    // The text is copied under its id, so a later SetUssdAnswer does not change an answer already
    // announced.
    ussdAnswers_[id] = ussdAnswer_;
    // Ids rise, so begin() is the oldest answer only while ussdAnswers_ is ordered by id. An
    // answer is dropped when the sixteenth one after it arrives.
    if (ussdAnswers_.size() > kKeptUssdAnswers)
        ussdAnswers_.erase(ussdAnswers_.begin());
    // param3 is the size in bytes with the terminator: an answer of 5 units gives (5 + 1) * 2 =
    // 12. The text itself is fetched with ReadUssd, using the id in param2.
    return LineEvent{.message = LINE_DEVSPECIFIC,
                     .param1 = LINE_USSD,
                     .param2 = id,
                     .param3 = DWORD((ussdAnswer_.size() + 1) * sizeof(char16_t))};
}

LONG LocalTelephony::Query(const CallOrder& order, CallOutcome& outcome)
{
    switch (order.action) {
    case CallAction::ReadUssd: {
        // Reading does not remove the answer, so the same id can be read again.
        const auto found = ussdAnswers_.find(order.other);
        if (found == ussdAnswers_.end())
            return LINEERR_INVALPARAM;
        outcome.text = found->second;
        return 0;
    }
    case CallAction::GetEquipmentState:
        outcome.value = equipmentState_;
        return 0;
    case CallAction::GetGeneralInfo:
        outcome.text = serialNumber_;
        outcome.manufacturer = kManufacturer;
        outcome.model = kModel;
        return 0;
    case CallAction::GetSystemType:
        outcome.value = systemType_;
        return 0;
    default:
        return LINEERR_OPERATIONUNAVAIL;
    }
}

LONG LocalTelephony::Configure(const CallOrder& order)
{
    switch (order.action) {
    case CallAction::SetUssdAnswer:
        // AnswerUssd knows failure, a normal answer and silence, but no refusal, so Refuse is
        // turned down here instead of being stored.
        if (order.reply == ReplyMode::Refuse)
            return LINEERR_INVALPARAM;
        ussdReply_ = order.reply;
        ussdAnswer_ = order.text;
        return 0;
    case CallAction::SetSystemType:
        systemType_ = order.other;
        return 0;
    case CallAction::SetEquipmentState:
        // Only stored. Calls under way go on, and Reachable looks at the new state when the next
        // call arrives or is dialled.
        equipmentState_ = order.other;
        return 0;
    case CallAction::SetSerialNumber:
        serialNumber_ = order.text;
        return 0;
    case CallAction::NextReply:
        // The number is checked before it is cast to CallAction. This relies on Incoming being the
        // first action and kLastCallAction the last, so both ends must be kept up when actions are
        // added.
        if (order.other < DWORD(CallAction::Incoming) || order.other > DWORD(kLastCallAction))
            return LINEERR_INVALPARAM;
        nextReplies_[CallAction(order.other)] = order.reply;
        return 0;
    default:
        return LINEERR_OPERATIONUNAVAIL;
    }
}

LONG LocalTelephony::Run(const CallOrder& order, CallOutcome& outcome)
{
    LONG status = 0;
    NetworkCall* call = nullptr;
    switch (order.action) {
    case CallAction::Initialize:
        // After Reinit with 2, the next two Initialize orders give LINEERR_REINIT and the third
        // succeeds. kReinitForever is never counted down.
        if (reinitsLeft_ == 0)
            return 0;
        if (reinitsLeft_ != kReinitForever)
            --reinitsLeft_;
        return LINEERR_REINIT;
    case CallAction::Reinit:
        reinitsLeft_ = order.other;
        return 0;
    case CallAction::Mute:
    case CallAction::Unmute:
        muted_ = order.action == CallAction::Mute;
        return 0;
    case CallAction::Incoming:
        if (!Reachable())
            return LINEERR_OPERATIONFAILED;
        return Arrive(order, outcome);
    case CallAction::Dial:
        if (!Reachable())
            return LINEERR_OPERATIONFAILED;
        return Dial(order, outcome);
    case CallAction::CallerNumber:
        if (!(call = Target(order.call, kAnyState, status)))
            return status;
        // Only an incoming call has a caller to name. This is how a call that arrived with its
        // number late gets it.
        if (call->origin != LINECALLORIGIN_INBOUND || order.text.empty())
            return LINEERR_INVALPARAM;
        call->callerNumber = order.text;
        call->callerFlags = LINECALLPARTYID_ADDRESS;
        Tell({.message = LINE_CALLINFO, .call = call->handle, .param1 = LINECALLINFOSTATE_CALLERID});
        return 0;
    case CallAction::Answer:
        // Covers both directions: the user picking up an offered call, and the far end picking up
        // one that was dialled.
        if (!(call = Target(order.call, kRinging | kOutgoing, status)))
            return status;
        // The connected call is held first, so lines hear it go on hold before this one connects.
        // With call 10 connected and 11 offering, answering 11 tells 10 ONHOLD, then 11 CONNECTED.
        HoldConnected(call->handle);
        SetState(call->handle, LINECALLSTATE_CONNECTED);
        return 0;
    case CallAction::Hangup:
    case CallAction::Drop:
    case CallAction::Busy:
        if (!(call = Target(order.call, kAnyState, status)))
            return status;
        // Busy differs from Hangup and Drop only in the disconnect mode that lines are told.
        End(call->handle,
            order.action == CallAction::Busy ? LINEDISCONNECTMODE_BUSY : LINEDISCONNECTMODE_NORMAL);
        return 0;
    case CallAction::Hold:
        if (!(call = Target(order.call, LINECALLSTATE_CONNECTED, status)))
            return status;
        SetState(call->handle, LINECALLSTATE_ONHOLD);
        return 0;
    case CallAction::Unhold:
        if (!(call = Target(order.call, LINECALLSTATE_ONHOLD, status)))
            return status;
        HoldConnected(call->handle);
        SetState(call->handle, LINECALLSTATE_CONNECTED);
        return 0;
    case CallAction::RemoteHold:
        if (!(call = Target(order.call, LINECALLSTATE_CONNECTED, status)))
            return status;
        SetState(call->handle, LINECALLSTATE_ONHOLD);
        return 0;
    case CallAction::RemoteUnhold:
        if (!(call = Target(order.call, LINECALLSTATE_ONHOLD, status)))
            return status;
        SetState(call->handle, LINECALLSTATE_CONNECTED);
        return 0;
    case CallAction::SwapHold: {
        // Both calls are found before either is changed, so a swap with one of them missing leaves
        // the other alone. With 10 connected and 11 on hold, 10 is held first and then 11
        // connects.
        NetworkCall* held = Target(order.other, LINECALLSTATE_ONHOLD, status);
        if (!held || !(call = Target(order.call, LINECALLSTATE_CONNECTED, status)))
            return status;
        const DWORD heldHandle = held->handle;
        SetState(call->handle, LINECALLSTATE_ONHOLD);
        SetState(heldHandle, LINECALLSTATE_CONNECTED);
        return 0;
    }
    case CallAction::SetupConference:
        if (!(call = Target(order.call, LINECALLSTATE_CONNECTED, status)))
            return status;
        if (call->origin == LINECALLORIGIN_CONFERENCE)
            return LINEERR_INVALCALLSTATE;
        return SetupConference(*call, order.line, outcome);
    case CallAction::AddToConference: {
        // Without a handle the newest conference still going is used. It is looked up apart from
        // Target, since a conference being set up is in ONHOLDPENDCONF and the state test here
        // only rules out idle.
        NetworkCall* conference = order.call ? Find(order.call) : NewestConference();
        if (!conference || conference->origin != LINECALLORIGIN_CONFERENCE ||
            conference->state == LINECALLSTATE_IDLE)
            return LINEERR_INVALCALLHANDLE;
        const DWORD conferenceHandle = conference->handle;
        if (!(call = Target(order.other, LINECALLSTATE_CONNECTED | LINECALLSTATE_ONHOLD, status)))
            return status;
        // When other is 0, Target may pick a conference, so that is ruled out here along with
        // calls already in one.
        if (call->origin == LINECALLORIGIN_CONFERENCE || call->conference != 0)
            return LINEERR_INVALCALLSTATE;
        return AddToConference(*Find(conferenceHandle), *call);
    }
    case CallAction::RemoveFromConference:
        if (!(call = Target(order.call, LINECALLSTATE_CONFERENCED, status)))
            return status;
        return RemoveFromConference(*call);
    case CallAction::Digits: {
        if (!IsDialable(order.text))
            return LINEERR_INVALPARAM;
        if (!(call = Target(order.call, LINECALLSTATE_CONNECTED, status)))
            return status;
        const DWORD handle = call->handle;
        // Only the flash, "!", has an effect, and only on systems that hold calls that way. Other
        // digits are checked and accepted without changing anything.
        if (HoldsByFlash()) {
            for (const char16_t digit : order.text) {
                if (digit == u'!')
                    Flash(handle);
            }
        }
        return 0;
    }
    case CallAction::SendUssd:
        // Act hands this action to AnswerUssd before Run is reached.
        return LINEERR_OPERATIONUNAVAIL;
    case CallAction::ReadUssd:
    case CallAction::GetEquipmentState:
    case CallAction::GetGeneralInfo:
    case CallAction::GetSystemType:
        return Query(order, outcome);
    case CallAction::SetUssdAnswer:
    case CallAction::SetSystemType:
    case CallAction::SetEquipmentState:
    case CallAction::SetSerialNumber:
    case CallAction::NextReply:
        return Configure(order);
    case CallAction::GetPhoneVolume:
    case CallAction::SetPhoneVolume:
    case CallAction::SetHookSwitch:
        return RunPhone(order, outcome);
    case CallAction::SetSimRecord:
    case CallAction::GetSimRecordInfo:
    case CallAction::ReadSimRecord:
        return RunSim(order, outcome);
    case CallAction::Unregister:
        registered_ = false;
        return 0;
    case CallAction::Register:
        // Tests RadioOn and not Reachable, which would ask for the registration that this order is
        // about to make.
        if (!RadioOn())
            return LINEERR_OPERATIONFAILED;
        registered_ = true;
        return 0;
    }
    return LINEERR_OPERATIONUNAVAIL;
}

LONG LocalTelephony::RunPhone(const CallOrder& order, CallOutcome& outcome)
{
    // Tested before the maps are touched, because operator[] would add an entry for an unknown
    // device.
    if (!IsHookSwitchDevice(order.other))
        return PHONEERR_INVALHOOKSWITCHDEV;
    switch (order.action) {
    case CallAction::GetPhoneVolume:
        outcome.value = volumes_[order.other];
        return 0;
    case CallAction::SetPhoneVolume:
        if (order.value > kMaxVolume)
            return PHONEERR_INVALPARAM;
        volumes_[order.other] = order.value;
        return 0;
    default:
        break;
    }
    constexpr DWORD kModes = PHONEHOOKSWITCHMODE_ONHOOK | PHONEHOOKSWITCHMODE_MIC |
                             PHONEHOOKSWITCHMODE_SPEAKER | PHONEHOOKSWITCHMODE_MICSPEAKER;
    // Exactly one known mode is allowed. value & (value - 1) clears the lowest set bit: 4 & 3 is 0
    // and passes, while 6 & 5 leaves 4 and is refused.
    if (order.value == 0 || (order.value & ~kModes) || (order.value & (order.value - 1)))
        return PHONEERR_INVALHOOKSWITCHMODE;
    hookSwitchModes_[order.other] = order.value;
    // Only the speaker's switch shows in the registry: on for the two modes that include the
    // speaker, off for on-hook and microphone alone.
    if (order.other == PHONEHOOKSWITCHDEV_SPEAKER)
        ShowSpeaker(order.value & (PHONEHOOKSWITCHMODE_SPEAKER | PHONEHOOKSWITCHMODE_MICSPEAKER));
    return 0;
}

void LocalTelephony::ShowSpeaker(bool on)
{
    if (!registry_)
        return;
    RegistryKey key;
    bool created = false;
    // CreateKey opens the key or makes it on first use. This runs with mutex_ held, and
    // LocalRegistry calls its watches before SetValue returns, so a callback watching this value
    // must not call into telephony.
    if (registry_->CreateKey({u"HKEY_LOCAL_MACHINE"}, u"System\\State\\Hardware", key, created) !=
        ERROR_SUCCESS)
        return;
    // REG_DWORD data is four bytes with the lowest first, so on is 1, 0, 0, 0.
    registry_->SetValue(key, u"Speaker", {.type = REG_DWORD, .data = {BYTE(on ? 1 : 0), 0, 0, 0}});
}

LONG LocalTelephony::RunSim(const CallOrder& order, CallOutcome& outcome)
{
    const auto found = simFiles_.find(order.other);
    switch (order.action) {
    case CallAction::SetSimRecord: {
        // Record numbers count from 1, which leaves 0 free to mean the whole file: it is removed,
        // and removing one that is not there succeeds too.
        if (order.value == 0) {
            simFiles_.erase(order.other);
            return 0;
        }
        if (order.data.empty())
            return LINEERR_INVALPARAM;
        SimFile& file = simFiles_[order.other];
        // The first record fixes the size for its file, and later ones must match it.
        if (file.records.empty())
            file.recordSize = DWORD(order.data.size());
        // Records can be replaced or added at the end, but no gap may be left. With two records, 1
        // and 2 replace, 3 adds and 4 is refused.
        if (order.data.size() != file.recordSize || order.value > file.records.size() + 1)
            return LINEERR_INVALPARAM;
        if (order.value > file.records.size())
            file.records.push_back(order.data);
        else
            file.records[order.value - 1] = order.data;
        return 0;
    }
    case CallAction::GetSimRecordInfo:
        if (found == simFiles_.end())
            return LINEERR_INVALPARAM;
        outcome.value = kLinearRecords;
        outcome.count = DWORD(found->second.records.size());
        outcome.size = found->second.recordSize;
        return 0;
    default:
        if (found == simFiles_.end() || order.value == 0 || order.value > found->second.records.size())
            return LINEERR_INVALPARAM;
        outcome.data = found->second.records[order.value - 1];
        return 0;
    }
}

bool LocalTelephony::RadioOn() const
{
    return equipmentState_ != LINEEQUIPSTATE_MINIMUM && equipmentState_ != LINEEQUIPSTATE_NOTXRX;
}

bool LocalTelephony::Reachable() const
{
    return RadioOn() && registered_;
}

bool LocalTelephony::HoldsByFlash() const
{
    // LINESYSTEMTYPE_NONE is compared on its own because it is zero and could not pass the mask
    // test. The others are tested as bits, so one of them is enough.
    return systemType_ == LINESYSTEMTYPE_NONE ||
           (systemType_ & (LINESYSTEMTYPE_IS95A | LINESYSTEMTYPE_IS95B | LINESYSTEMTYPE_1XRTTPACKET));
}

void LocalTelephony::Flash(DWORD connected)
{
    if (!IsActive(connected) || Find(connected)->state != LINECALLSTATE_CONNECTED)
        return;
    // Takes the oldest held call that stands alone; members of a conference are left to their
    // conference.
    const auto held = std::find_if(calls_.begin(), calls_.end(), [&](const NetworkCall& call) {
        return call.handle != connected && call.state == LINECALLSTATE_ONHOLD && call.conference == 0;
    });
    // The handle is read out before any state changes. With no other call on hold it is 0, and the
    // flash just holds the connected call.
    const DWORD heldHandle = held == calls_.end() ? 0 : held->handle;
    SetState(connected, LINECALLSTATE_ONHOLD);
    if (heldHandle != 0)
        SetState(heldHandle, LINECALLSTATE_CONNECTED);
}

LONG LocalTelephony::Arrive(const CallOrder& order, CallOutcome& outcome)
{
    NetworkCall call{.handle = HandleTable::NewValue(),
                     .state = LINECALLSTATE_OFFERING,
                     .bearerMode = order.bearerMode ? order.bearerMode : LINEBEARERMODE_VOICE,
                     .mediaMode = order.mediaMode ? order.mediaMode : LINEMEDIAMODE_INTERACTIVEVOICE,
                     .origin = LINECALLORIGIN_INBOUND};
    // Hidden wins over a number that was given. A late or missing number is marked unknown until
    // CallerNumber supplies it.
    if (order.hidden) {
        call.callerFlags = LINECALLPARTYID_BLOCKED;
    } else if (order.late || order.text.empty()) {
        call.callerFlags = LINECALLPARTYID_UNKNOWN;
    } else {
        call.callerNumber = order.text;
        call.callerFlags = LINECALLPARTYID_ADDRESS;
    }
    outcome.call = Add(std::move(call), 0).handle;
    // The call already has this state from Add. SetState is called for its event, so lines hear
    // LINE_APPNEWCALL and then LINE_CALLSTATE.
    SetState(outcome.call, LINECALLSTATE_OFFERING);
    return 0;
}

LONG LocalTelephony::Dial(const CallOrder& order, CallOutcome& outcome)
{
    // Checked before HoldConnected, so a bad number does not put the current call on hold.
    if (!IsCallable(order.text))
        return LINEERR_INVALADDRESS;
    // 0 excepts no call. The new call does not exist yet, so each connected call outside a
    // conference is held.
    HoldConnected(0);
    outcome.call = Add({.handle = HandleTable::NewValue(),
                        .state = LINECALLSTATE_DIALING,
                        .bearerMode = order.bearerMode ? order.bearerMode : LINEBEARERMODE_VOICE,
                        .mediaMode = order.mediaMode ? order.mediaMode : LINEMEDIAMODE_INTERACTIVEVOICE,
                        .origin = LINECALLORIGIN_OUTBOUND,
                        .calledNumber = order.text},
                       0)
                       .handle;
    SetState(outcome.call, LINECALLSTATE_DIALING);
    // The call stays here until an Answer, Busy or Hangup order plays the far end's part.
    SetState(outcome.call, LINECALLSTATE_PROCEEDING);
    return 0;
}

LONG LocalTelephony::SetupConference(NetworkCall& active, DWORD requestingLine, CallOutcome& outcome)
{
    // Everything needed from active is copied now, and the call is looked up again by handle
    // below, because Add grows calls_ and the reference is not relied on after that.
    const DWORD activeHandle = active.handle;
    const DWORD bearer = active.bearerMode;
    const DWORD media = active.mediaMode;
    const DWORD conference = HandleTable::NewValue();
    const DWORD consultation = HandleTable::NewValue();
    // Passing the requesting line lets TellAll mark the two new calls as requested for it, while
    // other lines see them as not theirs.
    Add({.handle = conference,
         .state = LINECALLSTATE_ONHOLDPENDCONF,
         .bearerMode = bearer,
         .mediaMode = media,
         .origin = LINECALLORIGIN_CONFERENCE,
         .consultation = consultation},
        requestingLine);
    Add({.handle = consultation,
         .state = LINECALLSTATE_DIALTONE,
         .bearerMode = bearer,
         .mediaMode = media,
         .origin = LINECALLORIGIN_OUTBOUND},
        requestingLine);
    Find(activeHandle)->conference = conference;
    // The lines see the active call join, the consultation call get its dial tone and the
    // conference wait on hold, in that order.
    SetState(activeHandle, LINECALLSTATE_CONFERENCED);
    SetState(consultation, LINECALLSTATE_DIALTONE);
    SetState(conference, LINECALLSTATE_ONHOLDPENDCONF);
    outcome = {.call = conference, .consultation = consultation};
    return 0;
}

LONG LocalTelephony::AddToConference(NetworkCall& conference, NetworkCall& call)
{
    const DWORD conferenceHandle = conference.handle;
    // Taken out of the conference as it is read, so the consultation call is ended only with the
    // first call added. Later additions find 0, which IsActive rejects.
    const DWORD consultation = std::exchange(conference.consultation, 0);
    // Set before HoldConnected runs, which skips calls that belong to a conference; the new member
    // is therefore not put on hold.
    call.conference = conferenceHandle;
    SetState(call.handle, LINECALLSTATE_CONFERENCED);
    if (IsActive(consultation))
        SetState(consultation, LINECALLSTATE_IDLE);
    HoldConnected(conferenceHandle);
    SetState(conferenceHandle, LINECALLSTATE_CONNECTED);
    return 0;
}

LONG LocalTelephony::RemoveFromConference(NetworkCall& member)
{
    const DWORD memberHandle = member.handle;
    // Cleared before Members is asked, so left holds only the others.
    const DWORD conference = std::exchange(member.conference, 0);
    const std::vector<DWORD> left = Members(conference);
    // One member is no conference. With 10 and 11 in conference 20, removing 10 puts 11 on hold,
    // ends 20 and connects 10. With 12 in it as well, 20 lives on and is only put on hold.
    if (left.size() <= 1) {
        for (const DWORD other : left) {
            Find(other)->conference = 0;
            SetState(other, LINECALLSTATE_ONHOLD);
        }
        if (const DWORD consultation = std::exchange(Find(conference)->consultation, 0);
            IsActive(consultation))
            SetState(consultation, LINECALLSTATE_IDLE);
        SetState(conference, LINECALLSTATE_IDLE);
    } else {
        SetState(conference, LINECALLSTATE_ONHOLD);
    }
    SetState(memberHandle, LINECALLSTATE_CONNECTED);
    return 0;
}

// The handle must name a call in calls_, as one taken from Target does.
void LocalTelephony::End(DWORD handle, DWORD mode)
{
    NetworkCall* call = Find(handle);
    const DWORD conference = call->conference;
    const bool isConference = call->origin == LINECALLORIGIN_CONFERENCE;
    if (isConference) {
        const std::vector<DWORD> members = Members(handle);
        // Members are cut loose before any is ended. Otherwise the inner End would see the
        // conference shrink to one member and close it halfway through this loop.
        for (const DWORD member : members)
            Find(member)->conference = 0;
        for (const DWORD member : members)
            End(member, mode);
        if (const DWORD consultation = call->consultation; IsActive(consultation))
            SetState(consultation, LINECALLSTATE_IDLE);
        if (!IsActive(handle))
            return;
    }
    // Lines hear the disconnect with its mode first and then idle. The record stays, so they can
    // still ask about the call.
    SetState(handle, LINECALLSTATE_DISCONNECTED, mode);
    SetState(handle, LINECALLSTATE_IDLE);
    if (!IsActive(conference))
        return;
    // The call just ended is idle and Members leaves it out. If 10 ends in connected conference 20
    // with 11, then 11 becomes an ordinary connected call and 20 goes idle.
    const std::vector<DWORD> left = Members(conference);
    if (left.size() > 1)
        return;
    // Read before the changes below, so the last member inherits what the conference was:
    // connected, or else on hold.
    const bool wasConnected = Find(conference)->state == LINECALLSTATE_CONNECTED;
    for (const DWORD other : left) {
        Find(other)->conference = 0;
        SetState(other, wasConnected ? LINECALLSTATE_CONNECTED : LINECALLSTATE_ONHOLD);
    }
    SetState(conference, LINECALLSTATE_IDLE);
}

// Finds the call an order means, in one of the given states. status is written only on failure.
// The pointer leads into calls_, so it must not be kept across Add.
NetworkCall* LocalTelephony::Target(DWORD handle, DWORD states, LONG& status)
{
    if (handle != 0) {
        NetworkCall* call = Find(handle);
        if (!call) {
            status = LINEERR_INVALCALLHANDLE;
            return nullptr;
        }
        if (!(call->state & states)) {
            status = LINEERR_INVALCALLSTATE;
            return nullptr;
        }
        return call;
    }
    bool anyActive = false;
    // With no handle the newest fitting call is taken. With 10 connected and 11 offering, Hold
    // passes over 11 and takes 10.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
        if (it->state & states & kAnyState)
            return &*it;
        anyActive = anyActive || it->state != LINECALLSTATE_IDLE;
    }
    // Tells apart a call that exists in the wrong state from no live call at all.
    status = anyActive ? LINEERR_INVALCALLSTATE : LINEERR_INVALCALLHANDLE;
    return nullptr;
}

NetworkCall* LocalTelephony::NewestConference()
{
    const auto found = std::find_if(calls_.rbegin(), calls_.rend(), [](const NetworkCall& call) {
        return call.origin == LINECALLORIGIN_CONFERENCE && call.state != LINECALLSTATE_IDLE;
    });
    return found == calls_.rend() ? nullptr : &*found;
}

NetworkCall* LocalTelephony::Find(DWORD handle)
{
    const auto found = std::find_if(calls_.begin(), calls_.end(),
                                    [&](const NetworkCall& call) { return call.handle == handle; });
    return found == calls_.end() ? nullptr : &*found;
}

std::vector<DWORD> LocalTelephony::Members(DWORD conference) const
{
    std::vector<DWORD> members;
    for (const NetworkCall& call : calls_) {
        // Ended calls may still carry their conference's handle, so the state is tested too.
        if (call.conference == conference && call.state != LINECALLSTATE_IDLE)
            members.push_back(call.handle);
    }
    return members;
}

// The record is complete, state included, before lines hear LINE_APPNEWCALL. The reference
// returned is good until the next Add.
NetworkCall& LocalTelephony::Add(NetworkCall call, DWORD requestingLine)
{
    call.stateEntered = clock_->SystemTime();
    calls_.push_back(std::move(call));
    NetworkCall& added = calls_.back();
    TellAll({.message = LINE_APPNEWCALL,
             .call = added.handle,
             .incoming = added.origin == LINECALLORIGIN_INBOUND},
            requestingLine);
    return calls_.back();
}

// The handle must name a call, as the lookup is not checked. The event goes out even when the
// state is the same as before, which Arrive, Dial and SetupConference rely on just after Add.
void LocalTelephony::SetState(DWORD handle, DWORD state, DWORD mode)
{
    NetworkCall* call = Find(handle);
    call->state = state;
    call->stateMode = mode;
    call->stateEntered = clock_->SystemTime();
    Tell({.message = LINE_CALLSTATE, .call = handle, .param1 = state, .param2 = mode});
}

bool LocalTelephony::IsActive(DWORD handle)
{
    // 0 and unknown handles count as not active, so callers can pass a conference or consultation
    // field without testing it.
    const NetworkCall* call = handle ? Find(handle) : nullptr;
    return call && call->state != LINECALLSTATE_IDLE;
}

void LocalTelephony::HoldConnected(DWORD except)
{
    std::vector<DWORD> connected;
    for (const NetworkCall& call : calls_) {
        // Members of a conference are skipped, since they are held through the conference call
        // itself.
        if (call.handle != except && call.state == LINECALLSTATE_CONNECTED && call.conference == 0)
            connected.push_back(call.handle);
    }
    for (const DWORD handle : connected)
        SetState(handle, LINECALLSTATE_ONHOLD);
}

void LocalTelephony::Tell(const LineEvent& event)
{
    TellAll(event, 0);
}

void LocalTelephony::TellAll(LineEvent event, DWORD requestingLine)
{
    for (const auto& [line, sink] : lines_) {
        if (!sink)
            continue;
        // Set anew for each line, which is why event is taken by value.
        event.requested = requestingLine != 0 && line == requestingLine;
        sink(event);
    }
}

void LocalTelephony::TellLine(DWORD line, const LineEvent& event)
{
    // The number can also be a phone's, as phone orders carry it in order.line. If it has been
    // closed meanwhile, the event is dropped.
    if (const auto found = lines_.find(line); found != lines_.end() && found->second)
        found->second(event);
    else if (const auto phone = phones_.find(line); phone != phones_.end() && phone->second)
        phone->second(event);
}

} // namespace platform
