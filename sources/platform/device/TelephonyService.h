// The device's phone network as a device-wide service: the line devices, the
// calls of the cellular line and what is done to them. The network and the
// device act on calls through CallOrders: the network brings an incoming call,
// its number, the remote side's answer, hang-up, busy signal, hold and unhold;
// the device's processes answer, place, drop, hold, swap, join and split
// calls, send digits and supplementary-service (USSD) codes, mute, and ask the
// radio for its equipment state, its serial number and the network's system
// type. The network's own settings (how it answers codes, whether it holds by
// a flash, the radio's state and serial number, and how it answers the next
// order of a kind) are orders too. Every order is recorded, in order, with who
// gave it, for assertions.
//
// A process opens lines to hear of calls: each state change of a call reaches
// every open line as a LineEvent, in the order the network made them. Results
// are ERROR_SUCCESS, a LINEERR_ value for an order the network refuses, or a
// transport error of the remote form. The in-process form serves unit tests;
// the device service serves every process of the device and tools.
//
// The network also keeps the phone devices' side of the telephone (the
// volume of each hook-switch device and the loudspeaker's hook switch, which
// the device shows in HKLM "System\State\Hardware" "Speaker") and the SIM's
// record files. A process opens a phone to hear the replies to its phone
// requests (PHONE_REPLY), as a line hears LINE_REPLY.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct LineDeviceInfo {
    std::u16string name;
    std::u16string provider;
    DWORD bearerModes = 0;
    DWORD maxRate = 0;
    DWORD mediaModes = 0;
    // 0 for a device without extensions.
    DWORD extensionVersion = 0;
    // Whether the network's calls are on this line.
    bool carriesCalls = false;
};

// The device's TAPI phone devices; only the cellular phone has the volume
// and hook switch of the telephone.
struct PhoneDeviceInfo {
    std::u16string name;
    std::u16string provider;
    bool carriesAudio = false;
};
std::vector<PhoneDeviceInfo> PhoneDeviceList();

struct NetworkCall {
    DWORD handle = 0;
    // LINECALLSTATE_ value, and its mode (the disconnect mode).
    DWORD state = 0;
    DWORD stateMode = 0;
    // UTC, 100-ns units since 1601.
    uint64_t stateEntered = 0;
    DWORD bearerMode = 0;
    DWORD mediaMode = 0;
    // LINECALLORIGIN_INBOUND or LINECALLORIGIN_OUTBOUND.
    DWORD origin = 0;
    // The calling party's number and its LINECALLPARTYID_ flags (an incoming
    // call), and the number dialled (an outgoing one).
    std::u16string callerNumber;
    DWORD callerFlags = 0;
    std::u16string calledNumber;
    // The conference call it is a member of, and for a conference call the
    // consultation call its setup made; 0 for none.
    DWORD conference = 0;
    DWORD consultation = 0;
};

struct NetworkState {
    // Every call in the order it came, ended ones idle.
    std::vector<NetworkCall> calls;
    bool muted = false;
    // How many phone devices the device's processes have open.
    DWORD openPhones = 0;
    // The radio's LINEEQUIPSTATE_ value, and whether the device is registered
    // with the network.
    DWORD equipmentState = 0;
    bool registered = false;
};

// How the network answers the next order of a kind that a process gives: as
// it should (Normal), refused at once with an error (Refuse), with a failing
// LINE_REPLY (Fail), or not at all (None). An order answered at once rather
// than by LINE_REPLY takes Fail and None as Refuse. An order that is refused,
// fails or goes unanswered changes nothing.
enum class ReplyMode : uint8_t { Normal, Refuse, Fail, None };

enum class CallAction : uint8_t {
    // From the network: a call arrives (text: the caller's number; hidden: the
    // number is withheld; late: it comes with a later CallerNumber).
    Incoming = 1,
    CallerNumber,
    // The call is connected: an incoming call answered on the device, or an
    // outgoing one answered by the remote side.
    Answer,
    // The remote side ends the call, or finds the line busy.
    Hangup,
    Busy,
    // The remote side holds the call, or takes it back; the device's other
    // calls stay as they are.
    RemoteHold,
    RemoteUnhold,
    // From the device.
    Dial,
    Drop,
    Hold,
    Unhold,
    // call: the connected call to hold; other: the held call to take back.
    SwapHold,
    SetupConference,
    // call: the conference call; other: the call to add.
    AddToConference,
    RemoveFromConference,
    Digits,
    Mute,
    Unmute,
    // A process's lineInitialize: refused with LINEERR_REINIT while the
    // network asks for it.
    Initialize,
    // From the network: refuse the next count initialisations (other).
    Reinit,
    // A USSD code (text), answered by LINE_REPLY and then, when the network
    // answers with a message, LINE_DEVSPECIFIC (LINE_USSD) on the asking line.
    SendUssd,
    // The network's message with the id other, read once (outcome text).
    ReadUssd,
    // The radio's equipment state, the device's serial number, maker and
    // model, and the network's system type flags (outcome value and texts).
    GetEquipmentState,
    GetGeneralInfo,
    GetSystemType,
    // From the network: how codes are answered from now on: with the message
    // text (reply Normal), refused (Fail) or never (None).
    SetUssdAnswer,
    // From the network: the system type flags (other), the radio's equipment
    // state (other), the serial number (text). A process sets the equipment
    // state too, answered by LINE_REPLY.
    SetSystemType,
    SetEquipmentState,
    SetSerialNumber,
    // From the network: the next order of the kind other (a CallAction) that
    // a process gives is answered as reply says.
    NextReply,
    // The phone devices: the volume of the hook-switch device other (value
    // and outcome value: 0 to 0xFFFF), and its hook-switch mode (value).
    GetPhoneVolume,
    SetPhoneVolume,
    SetHookSwitch,
    // The SIM's record file other: the record value (from 1) becomes data,
    // all records of a file being of one size; value 0 removes the file.
    // Record information answers the record type, count and size (outcome
    // value, count, size); reading answers the record's bytes (data).
    SetSimRecord,
    GetSimRecordInfo,
    ReadSimRecord,
    // From the device: leaving the network, and registering with it again in
    // automatic mode, which fails while the radio is off.
    Unregister,
    Register,
};
inline constexpr CallAction kLastCallAction = CallAction::Register;

struct CallOrder {
    CallAction action = CallAction::Answer;
    // The call acted on; 0 takes the newest call the action applies to.
    DWORD call = 0;
    DWORD other = 0;
    std::u16string text;
    bool hidden = false;
    bool late = false;
    DWORD bearerMode = 0;
    DWORD mediaMode = 0;
    // Who gave the order: the device process id, 0 for the network and tools.
    DWORD process = 0;
    // When set, the result goes to this line of the process as LINE_REPLY
    // with the request id, after the events the order caused.
    DWORD line = 0;
    DWORD requestId = 0;
    // SetUssdAnswer and NextReply: how the network answers.
    ReplyMode reply = ReplyMode::Normal;
    // Phone and SIM orders: a volume, a hook-switch mode or a record number,
    // and a record's bytes.
    DWORD value = 0;
    std::vector<uint8_t> data;
};

// What an order made: a new call (Incoming, Dial), or a conference call and
// its consultation call (SetupConference); what a query answers: a state or
// flag word, a text (a USSD message, the serial number), and the device's
// maker and model (GetGeneralInfo).
struct CallOutcome {
    DWORD call = 0;
    DWORD consultation = 0;
    DWORD value = 0;
    std::u16string text;
    std::u16string manufacturer;
    std::u16string model;
    // A SIM file's record count and record size, and a record's bytes.
    DWORD count = 0;
    DWORD size = 0;
    std::vector<uint8_t> data;
};

// One line event before the process's TAPI gives it its line and privileges:
// LINE_APPNEWCALL (call), LINE_CALLSTATE (call, state, mode), LINE_CALLINFO
// (call, info state), LINE_REPLY (request id, result) or LINE_DEVSPECIFIC
// (kind, id, size).
struct LineEvent {
    DWORD message = 0;
    DWORD call = 0;
    DWORD param1 = 0;
    DWORD param2 = 0;
    DWORD param3 = 0;
    // LINE_APPNEWCALL: the call is incoming.
    bool incoming = false;
    // LINE_APPNEWCALL: a request of this line made the call, so the line owns
    // it and its application is not told (it learns the call from the
    // request).
    bool requested = false;
};

// Runs on whatever thread makes the change, with the service's lock held: it
// must only queue the event.
using LineEventSink = std::function<void(const LineEvent& event)>;

class TelephonyService {
public:
    virtual ~TelephonyService() = default;

    virtual DWORD Devices(std::vector<LineDeviceInfo>& devices) = 0;
    // line is the process's own handle for the line; events for it go to
    // sink until it is closed.
    virtual DWORD OpenLine(DWORD line, DWORD deviceId, LineEventSink sink) = 0;
    virtual DWORD CloseLine(DWORD line) = 0;
    // phone is the process's own handle for a phone device; the replies to
    // its requests go to sink (message PHONE_REPLY) until it is closed.
    virtual DWORD OpenPhone(DWORD phone, DWORD deviceId, LineEventSink sink) = 0;
    virtual DWORD ClosePhone(DWORD phone) = 0;
    virtual DWORD State(NetworkState& state) = 0;
    virtual DWORD Act(const CallOrder& order, CallOutcome& outcome) = 0;
    virtual DWORD Requests(std::vector<CallOrder>& requests) = 0;
};

// The order's action as the requests list and devicectl show it.
const char* CallActionName(CallAction action);
// A call state as devicectl shows it ("offering", "connected", ...).
const char* CallStateName(DWORD state);

} // namespace platform
