// The phone network inside the device's own process: the line devices, the
// calls with their states, and the open lines that hear of them, under one
// lock. An order changes the calls at once and tells every open line, in
// order, what changed; nothing runs on a schedule of its own. Times come from
// the device clock. Call handles come from the process's handle values, so
// they are never reused. An ended call stays, idle, so that lines can still
// read what it was.
//
// The network follows a GSM phone: one call is connected at a time, so
// answering, placing or taking back a call holds the connected one; only the
// other side taking back a call it held leaves the device's connected call
// as it is. A
// conference setup makes a conference call (on hold pending the conference),
// joins the active call to it and opens a consultation call at dial tone;
// adding the held call connects the conference and drops the consultation
// call. A conference left with one member ends with its consultation call,
// and that member is held. Set to a system type that holds by a flash (none,
// or a CDMA one), the digit "!" holds the connected call, or swaps it with a
// held one.
//
// With the radio off (at its minimum, or neither sending nor receiving) or
// the device unregistered, no call arrives and none can be placed.
//
// It starts on a GSM network with the radio fully on and registered, a
// serial number of its own, and refusing every USSD code until told how to
// answer them. The answers to codes are kept by id, the latest 16. Its phone devices start at half
// volume with the loudspeaker on hook, and its SIM holds no record files.
#pragma once

#include "platform/device/TelephonyService.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {

class Clock;
class RegistryService;

class LocalTelephony final : public TelephonyService {
public:
    // registry, when there is one, gets the loudspeaker's state.
    explicit LocalTelephony(std::shared_ptr<Clock> clock, RegistryService* registry = nullptr);

    DWORD Devices(std::vector<LineDeviceInfo>& devices) override;
    DWORD OpenLine(DWORD line, DWORD deviceId, LineEventSink sink) override;
    DWORD CloseLine(DWORD line) override;
    DWORD OpenPhone(DWORD phone, DWORD deviceId, LineEventSink sink) override;
    DWORD ClosePhone(DWORD phone) override;
    DWORD State(NetworkState& state) override;
    DWORD Act(const CallOrder& order, CallOutcome& outcome) override;
    DWORD Requests(std::vector<CallOrder>& requests) override;

    // The device's line devices; the cellular line is the third.
    static std::vector<LineDeviceInfo> DeviceList();

    // The device restarts: its calls, ended or not, are gone, and no line
    // hears of them, since no process that opened one is left.
    void DropCalls();

private:
    LONG Run(const CallOrder& order, CallOutcome& outcome);
    LONG Arrive(const CallOrder& order, CallOutcome& outcome);
    LONG Dial(const CallOrder& order, CallOutcome& outcome);
    // The new calls are announced to every line; the one that asked takes
    // them as its own and learns them from the outcome.
    LONG SetupConference(NetworkCall& active, DWORD requestingLine, CallOutcome& outcome);
    // An accepted code's answer: its id and size for the LINE_DEVSPECIFIC
    // that follows the reply; nothing when the network stays silent.
    std::optional<LineEvent> AnswerUssd(const CallOrder& order, LONG& status);
    LONG Query(const CallOrder& order, CallOutcome& outcome);
    LONG Configure(const CallOrder& order);
    LONG RunPhone(const CallOrder& order, CallOutcome& outcome);
    LONG RunSim(const CallOrder& order, CallOutcome& outcome);
    void ShowSpeaker(bool on);
    // "!" on a network that holds by a flash.
    void Flash(DWORD connected);
    bool HoldsByFlash() const;
    // The radio transmits and receives at all; calls need it on and the
    // device registered.
    bool RadioOn() const;
    bool Reachable() const;
    // The mode the next order of its kind from a process was given, once.
    ReplyMode TakeReply(const CallOrder& order);
    LONG AddToConference(NetworkCall& conference, NetworkCall& call);
    LONG RemoveFromConference(NetworkCall& member);
    // Ends the call with DISCONNECTED (mode) and IDLE, and what it leaves:
    // a conference's members, or a conference left with one member.
    void End(DWORD handle, DWORD mode);
    // The call order names, or the newest one in one of states; null with
    // status set when there is none.
    NetworkCall* Target(DWORD handle, DWORD states, LONG& status);
    NetworkCall* Find(DWORD handle);
    NetworkCall* NewestConference();
    // The call is there and not idle.
    bool IsActive(DWORD handle);
    std::vector<DWORD> Members(DWORD conference) const;
    NetworkCall& Add(NetworkCall call, DWORD requestingLine);
    void SetState(DWORD handle, DWORD state, DWORD mode = 0);
    // Holds every connected call but except.
    void HoldConnected(DWORD except);
    void Tell(const LineEvent& event);
    // The line that asked hears the event with requested set.
    void TellAll(LineEvent event, DWORD requestingLine);
    void TellLine(DWORD line, const LineEvent& event);

    struct SimFile {
        DWORD recordSize = 0;
        std::vector<std::vector<uint8_t>> records;
    };

    const std::shared_ptr<Clock> clock_;
    RegistryService* const registry_;
    const std::vector<LineDeviceInfo> devices_ = DeviceList();
    std::mutex mutex_;
    std::vector<NetworkCall> calls_;
    std::map<DWORD, LineEventSink> lines_;
    std::map<DWORD, LineEventSink> phones_;
    // By hook-switch device.
    std::map<DWORD, DWORD> volumes_;
    std::map<DWORD, DWORD> hookSwitchModes_;
    std::map<DWORD, SimFile> simFiles_;
    std::vector<CallOrder> requests_;
    bool muted_ = false;
    DWORD reinitsLeft_ = 0;
    std::map<CallAction, ReplyMode> nextReplies_;
    ReplyMode ussdReply_ = ReplyMode::Fail;
    std::u16string ussdAnswer_;
    DWORD lastUssdId_ = 0;
    std::map<DWORD, std::u16string> ussdAnswers_;
    DWORD systemType_;
    DWORD equipmentState_;
    bool registered_ = true;
    std::u16string serialNumber_;
};

} // namespace platform
