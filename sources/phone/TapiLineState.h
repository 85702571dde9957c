// What the parts of TapiLine share inside the phone library: the module's one
// state, owned and reset by TapiLine.cpp, and the steps the call operations
// have in common. Not for the rest of the program.
#pragma once

#include "phone/CallStateWatch.h"
#include "phone/RequestSlot.h"
#include "phone/TapiLine.h"
#include "platform/kernel/sync.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

struct TapiLineState {
    HLINEAPP lineApp = 0;
    HLINE line = 0;
    DWORD deviceId = 0;
    std::atomic<bool> initialised = false;
    bool newCallPending = false;
    TapiHooks hooks;
    CRITICAL_SECTION callListLock;
    bool callListLockMade = false;
    CRITICAL_SECTION commandLock;
    bool commandLockMade = false;

    // Under the call-list lock: the consultation call of the conference
    // setup, the calls that asked for the incoming-call screen without a
    // record, the state the line last reported for each call that is not
    // idle, and the conference steps' watches.
    HCALL consultCall = 0;
    std::set<HCALL> ringingWithoutRecord;
    std::map<HCALL, DWORD> reportedStates;
    CallStateWatch conferencedWatch{LINECALLSTATE_CONFERENCED};
    CallStateWatch pendingWatch{LINECALLSTATE_ONHOLDPENDCONF};
    CallStateWatch dialToneWatch{LINECALLSTATE_DIALTONE};
    CallStateWatch connectedWatch{LINECALLSTATE_CONNECTED};

    // A request and the storing of its id happen under the reply lock, which
    // the reply routing takes too, so that a reply that comes before the
    // request function has returned still finds its request.
    std::mutex replyLock;
    RequestSlot dropAndWaitSlot;
    RequestSlot dropSlot;
    RequestSlot holdSlot;
    RequestSlot conferenceSlot;
    RequestSlot muteSlot;
    RequestSlot radioSlot;

    // Under the command lock.
    std::deque<DWORD> commands;
    HANDLE worker = 0;
    bool workerRunning = false;
    std::atomic<bool> holdBusy = false;
    std::atomic<bool> conferenceBusy = false;

    // Under the USSD lock: the exchange in progress.
    std::mutex ussdLock;
    LONG ussdRequestId = 0;
    bool ussdOk = false;
    std::u16string ussdText;
    HANDLE ussdReplyEvent = 0;
    HANDLE ussdTextEvent = 0;

    // Under the information lock: the device's information, asked once.
    std::mutex infoLock;
    bool infoAsked = false;
    std::u16string serialNumber;
    std::u16string manufacturer;
    std::u16string model;
};

TapiLineState& LineModule();

namespace TapiLine {

// The size a call's status is first read with.
inline constexpr DWORD kCallStatusBufferSize = 56;

// Holds the call-list lock for a scope; nothing while the line is not
// initialised.
using CallListHeld = CallListLock;

// A call's status before the program made itself its owner.
struct CallStatus {
    DWORD state = 0;
    DWORD privilege = 0;
};
// Reads the call's status and makes the program its owner: nothing when the
// status cannot be read.
std::optional<CallStatus> TakeOwnership(HCALL call);
// Gives the call the privilege it had before, when it was not the owner.
void GiveBack(HCALL call, const CallStatus& before);

// Makes a request on a slot: the request function's value, kept by the slot.
template <typename Request> LONG Issue(RequestSlot& slot, Request request)
{
    std::lock_guard held(LineModule().replyLock);
    const LONG id = request();
    slot.Made(id);
    return id;
}

// Marks an operation busy for a scope; a second entry while it runs finds it
// busy and does nothing.
class BusyGuard {
public:
    explicit BusyGuard(std::atomic<bool>& busy) : busy_(busy), entered_(!busy.exchange(true)) {}
    ~BusyGuard()
    {
        if (entered_)
            busy_ = false;
    }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    bool entered() const { return entered_; }

private:
    std::atomic<bool>& busy_;
    const bool entered_;
};

// Sets the call list's changed flag under the lock.
void MarkChanged();
// Presses and releases the End key.
void PressEndKey();
// The line's last reported state for a call; 0 when none.
DWORD ReportedState(HCALL call);

// From the line callback.
void OnLineReply(LONG requestId, LONG result);
void OnDevSpecific(DWORD device, DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3);

// The worker's operations.
void HoldOrSwap();
void ToggleConference();
bool RemoveFromConference(HCALL call);
void MakeConference();

// The shut-down's end of the worker: asks it to stop, waits for it a bounded
// time and ends it when it did not stop.
void StopCommandWorker();

} // namespace TapiLine
