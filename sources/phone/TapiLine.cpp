/*
 * Keeps the program's list of phone calls in step with the TAPI line it opens. Initialize makes
 * the locks, starts TAPI, opens a voice line and reads the calls already on it; from then on
 * LineCallback turns line events into changes of the CallList records. Those changes are made
 * under the call-list lock, while the hook calls and drops they ask for are collected and carried
 * out after it is released. All of it shares g_line, which LineModule also hands out. Shutdown
 * takes the line down again and also cleans up after a start that failed midway.
 */
#include "phone/TapiLine.h"

#include "app/DateTime.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/PassWake.h"
#include "app/Resources.h"
#include "phone/CallList.h"
#include "phone/ShellFunctions.h"
#include "phone/TapiLineState.h"
#include "phone/TapiStructure.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/tapi/extapi.h"

#include <cstring>
#include <new>
#include <utility>
#include <vector>

using TapiStructure::As;
using TapiStructure::ReadGrowing;
using TapiStructure::TextAt;

namespace {

constexpr DWORD kLowApiVersion = 0x00010003;
constexpr DWORD kHighApiVersion = 0x00020000;
constexpr DWORD kLowExtVersion = 0x00010000;
constexpr DWORD kHighExtVersion = 0x00020000;
// The three buffer sizes are only first guesses for ReadGrowing, which enlarges the buffer when
// TAPI has more to return.
constexpr DWORD kDevCapsBufferSize = 292;
constexpr DWORD kCallListBufferSize = 536;
constexpr DWORD kCallInfoBufferSize = 868;
// In bits per second; InitializeLine passes over a device whose highest rate is lower.
constexpr DWORD kMinimumRate = 9600;
// Of the line's media modes only these are asked for when the line opens.
constexpr DWORD kOpenedMediaModes =
    LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_AUTOMATEDVOICE | LINEMEDIAMODE_INTERACTIVEVOICE;
constexpr int kOpenTries = 5;
// The pause follows each failed try, the last included, so giving up takes 5 * 2000 ms = 10
// seconds besides the time of the calls themselves.
constexpr DWORD kOpenPauseMs = 2000;

// What a line event asks for once the call-list lock is released: a hook
// call, or dropping a call (no request is made under the lock).
struct FollowUp {
    // The kind decides which other field counts: number for CallerNumber, show for Incoming, call
    // for DropCall.
    enum class Kind { CallerNumber, Incoming, DropCall } kind;
    std::u16string number;
    bool show = false;
    HCALL call = 0;
};
using FollowUps = std::vector<FollowUp>;

TapiLineState g_line;
// The locks stay made: a lock is never taken away from under a thread. The
// slots' and watches' events belonged to the device that is gone.
platform::ProcessState::Holder g_lineReset([] {
    // The handles are set to 0 without lineClose or lineShutdown; a lineApp left nonzero would
    // make the next Initialize refuse to start.
    g_line.lineApp = 0;
    g_line.line = 0;
    g_line.deviceId = 0;
    g_line.initialised = false;
    g_line.newCallPending = false;
    g_line.hooks = {};
    g_line.consultCall = 0;
    g_line.ringingWithoutRecord.clear();
    g_line.reportedStates.clear();
    for (CallStateWatch* watch :
         {&g_line.conferencedWatch, &g_line.pendingWatch, &g_line.dialToneWatch, &g_line.connectedWatch})
        watch->Forget();
    for (RequestSlot* slot : {&g_line.dropAndWaitSlot, &g_line.dropSlot, &g_line.holdSlot,
                              &g_line.conferenceSlot, &g_line.muteSlot, &g_line.radioSlot})
        slot->Forget();
    g_line.commands.clear();
    g_line.worker = 0;
    g_line.workerRunning = false;
    g_line.holdBusy = false;
    g_line.conferenceBusy = false;
    g_line.ussdRequestId = 0;
    g_line.ussdOk = false;
    g_line.ussdText.clear();
    g_line.ussdReplyEvent = 0;
    g_line.ussdTextEvent = 0;
    g_line.infoAsked = false;
    g_line.serialNumber.clear();
    g_line.manufacturer.clear();
    g_line.model.clear();
});

using TapiLine::CallListHeld;

std::u16string UnknownNumber()
{
    return GetLanguageString(StringId::UnknownNumber);
}

// Runs the collected requests in the order the event produced them. Call it only after the
// call-list lock is released; a hook that was not supplied is skipped.
void MakeFollowUps(const FollowUps& followUps)
{
    for (const FollowUp& each : followUps) {
        switch (each.kind) {
        case FollowUp::Kind::CallerNumber:
            if (g_line.hooks.callerNumber)
                g_line.hooks.callerNumber(each.number);
            break;
        case FollowUp::Kind::Incoming:
            if (g_line.hooks.incomingCall)
                g_line.hooks.incomingCall(each.show);
            break;
        case FollowUp::Kind::DropCall:
            TapiLine::DropCall(each.call);
            break;
        }
    }
}

// The call's information, grown until it fits; nothing on failure, logged.
bool ReadCallInfo(HCALL call, std::vector<BYTE>& buffer)
{
    // An allocation failure is turned into a plain false, so callers test one result; other
    // exceptions pass on to them.
    try {
        const LONG status = ReadGrowing<LINECALLINFO>(
            buffer, kCallInfoBufferSize, [call](LINECALLINFO* info) { return lineGetCallInfo(call, info); });
        if (status != 0)
            WriteLogWarning(u"lineGetCallInfo failed (0x%x).", DWORD(status));
        return status == 0;
    } catch (const std::bad_alloc&) {
        WriteLogWarning(u"Can't allocate memory for call info.");
        return false;
    }
}

// Fills in the record from the call's information. On false the number is left as it was, so a
// placeholder or an earlier number survives a failed read or an empty ID.
bool GetCallNumber(CallRecord& record)
{
    try {
        std::vector<BYTE> buffer;
        if (!ReadCallInfo(record.hCall, buffer))
            return false;
        const LINECALLINFO* info = As<LINECALLINFO>(buffer);
        // Done before the number is looked at, so a video call without a number is still marked.
        // The flag is only ever turned on here.
        if (info->dwMediaMode & LINEMEDIAMODE_VIDEOCALL)
            record.isVideo = true;
        // The record's state picks the party: while the call is offered the other end is the
        // caller, in other states the called ID is taken. The state must therefore be set before
        // this runs.
        const std::u16string text = record.state == CallState::Offering
                                        ? TextAt(buffer, info->dwCallerIDSize, info->dwCallerIDOffset)
                                        : TextAt(buffer, info->dwCalledIDSize, info->dwCalledIDOffset);
        if (text.empty())
            return false;
        record.number = text;
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: RCI");
        throw;
    }
}

// Both the bearer mode and the media mode have to match. A failed read also gives false, and the
// callers then put the call among the ignored ones.
bool IsVoiceCall(HCALL call)
{
    try {
        std::vector<BYTE> buffer;
        if (!ReadCallInfo(call, buffer))
            return false;
        const LINECALLINFO* info = As<LINECALLINFO>(buffer);
        return (info->dwBearerMode & LINEBEARERMODE_VOICE) &&
               (info->dwMediaMode & (LINEMEDIAMODE_INTERACTIVEVOICE | LINEMEDIAMODE_VIDEOCALL));
    } catch (...) {
        WriteLogWarning(u"TL: IVC");
        throw;
    }
}

// Looks up the number of a call that has none yet. The caller holds the call-list lock, since the
// record is used by pointer and changed in place.
void RefreshCallNumber(HCALL call, FollowUps& followUps)
{
    try {
        CallList& list = CallList::Instance();
        CallRecord* record = list.Find(call);
        if (!record)
            return;
        const std::u16string unknown = UnknownNumber();
        // A number once found is kept; the "unknown" text counts as no number, so a later event
        // can still replace it.
        if (!record->number.empty() && record->number != unknown)
            return;
        // The result is not needed: the test below sees whether a usable number has arrived.
        GetCallNumber(*record);
        if (record->number.empty() || record->number == unknown)
            return;
        // Only a call still ringing is announced to the hook. The number is copied, because the
        // record may change or go once the lock is released.
        if (record->state == CallState::Offering)
            followUps.push_back({.kind = FollowUp::Kind::CallerNumber, .number = record->number});
        list.changed = true;
    } catch (...) {
        WriteLogWarning(u"TL: UCI");
        throw;
    }
}

// A call that asked for the incoming-call screen without a record of its own
// (a data or fax call) gives it back once it stops ringing, unless its
// record's own rule did.
void StopRinging(HCALL call, bool hidden, FollowUps& followUps)
{
    if (g_line.ringingWithoutRecord.erase(call) > 0 && !hidden)
        followUps.push_back({.kind = FollowUp::Kind::Incoming, .show = false});
}

// Handles both DISCONNECTED (idle false) and IDLE (idle true), which may follow each other for one
// call. An ordinary record stays in the list in an ended state, while a conference call's record
// is removed at the first of the two.
void EndCallRecord(HCALL call, bool idle, DWORD detail, FollowUps& followUps)
{
    CallList& list = CallList::Instance();
    const int index = list.IndexOf(call);
    bool hidden = false;
    if (index < 0) {
        // The consultation call is forgotten quietly; another call without a record marks the list
        // changed at its disconnection, but not again at IDLE.
        if (g_line.consultCall == call)
            g_line.consultCall = 0;
        else if (!idle)
            list.changed = true;
    } else if (list.records[size_t(index)].isConferenceParent) {
        // The consultation call must not outlive the conference it was made for. The drop goes
        // into the follow-ups because the lock is held here.
        if (!idle && g_line.consultCall != 0)
            followUps.push_back({.kind = FollowUp::Kind::DropCall, .call = g_line.consultCall});
        list.records.erase(list.records.begin() + index);
        list.changed = true;
    } else {
        CallRecord& record = list.records[size_t(index)];
        // With DISCONNECTED already handled, IDLE must not overwrite the ended state or work out
        // the duration a second time.
        if (idle && record.IsEnded()) {
            list.changed = true;
        } else {
            const CallState old = record.state;
            // A busy ending applies to calls that were not ringing here: Dialing with
            // LINEDISCONNECTMODE_BUSY becomes EndedBusy, Offering with the same detail becomes
            // Ended.
            record.state = detail == LINEDISCONNECTMODE_BUSY && old != CallState::Offering
                               ? CallState::EndedBusy
                               : CallState::Ended;
            // A connect time of 0 means the call never connected, and its duration is left alone.
            // File times count 100 ns units, so 90 seconds of talk gives 900000000.
            if (FileTimeToU64(record.connectTime) != 0)
                record.duration = U64ToFileTime(GetElapsedFileTime(record.connectTime));
            list.changed = true;
            // The call ended while still ringing, so the incoming-call screen is withdrawn; hidden
            // keeps StopRinging from asking for that twice.
            if (old == CallState::Offering) {
                followUps.push_back({.kind = FollowUp::Kind::Incoming, .show = false});
                hidden = true;
            }
        }
    }
    StopRinging(call, hidden, followUps);
    // Without this, a later call given the same handle value would be taken for an ignored one and
    // get no record.
    list.ignoredCalls.erase(call);
}

// CONNECTED and ONHOLD show, unless on the conference call or while a
// conference request waits for its reply, whose own end shows the result.
bool ShowsChange(const CallRecord& record)
{
    return !record.isConferenceParent && !g_line.conferenceSlot.AwaitingReply();
}

// Applies one reported state to the record, the watches and the follow-ups; LineCallback calls it
// with the lock held. The call may have no record: the watches are signalled all the same, and a
// ringing call still brings up the incoming-call screen.
void UpdateCallState(HCALL call, DWORD state, DWORD detail, FollowUps& followUps)
{
    try {
        CallList& list = CallList::Instance();
        CallRecord* record = list.Find(call);
        // The last state is remembered for calls without a record too, until IDLE removes the
        // entry; after that ReportedState gives 0.
        if (state == LINECALLSTATE_IDLE)
            g_line.reportedStates.erase(call);
        else
            g_line.reportedStates[call] = state;
        switch (state) {
        case LINECALLSTATE_IDLE:
        case LINECALLSTATE_DISCONNECTED:
            EndCallRecord(call, state == LINECALLSTATE_IDLE, detail, followUps);
            return;
        case LINECALLSTATE_OFFERING:
            if (record) {
                // Must come before RefreshCallNumber, which uses this state to choose the caller's
                // ID and to decide whether to announce it.
                record->state = CallState::Offering;
                RefreshCallNumber(call, followUps);
                // The screen gets a text to show at once, and a later LINE_CALLINFO can still put
                // the real number in its place.
                if (record->number.empty())
                    record->number = UnknownNumber();
            } else {
                g_line.ringingWithoutRecord.insert(call);
            }
            followUps.push_back({.kind = FollowUp::Kind::Incoming, .show = true});
            return;
        case LINECALLSTATE_DIALTONE:
            g_line.dialToneWatch.Signal(call);
            return;
        case LINECALLSTATE_DIALING:
            if (record) {
                record->state = CallState::Dialing;
                list.changed = true;
            }
            return;
        case LINECALLSTATE_CONNECTED: {
            bool hidden = false;
            if (record) {
                // The old state is read before it is overwritten below: a call connected out of
                // Offering was answered, so its incoming-call screen goes.
                if (record->state == CallState::Offering) {
                    followUps.push_back({.kind = FollowUp::Kind::Incoming, .show = false});
                    hidden = true;
                }
                if (record->state == CallState::Dialing)
                    record->wasDialed = true;
                record->state = CallState::Connected;
                // Set only at the first connection, so coming back from hold keeps it. A call
                // connected at 10:00, held from 10:02 to 10:03 and ended at 10:05 lasts 5 minutes.
                if (FileTimeToU64(record->connectTime) == 0)
                    record->connectTime = GetCurrentFileTime(TimeBase::Utc);
                if (ShowsChange(*record))
                    list.changed = true;
            }
            StopRinging(call, hidden, followUps);
            g_line.connectedWatch.Signal(call);
            return;
        }
        // The record's state stays as it is; the event only serves as another chance to read the
        // number.
        case LINECALLSTATE_PROCEEDING:
            RefreshCallNumber(call, followUps);
            return;
        case LINECALLSTATE_ONHOLD:
            if (record) {
                record->state = CallState::OnHold;
                if (ShowsChange(*record))
                    list.changed = true;
            }
            return;
        case LINECALLSTATE_CONFERENCED:
            if (record)
                record->state = CallState::Conferenced;
            g_line.conferencedWatch.Signal(call);
            return;
        case LINECALLSTATE_ONHOLDPENDCONF:
            // Only a conference call waits for its conference: one that
            // another program set up is the conference call all the same.
            if (record) {
                record->state = CallState::HoldPendingConference;
                record->isConferenceParent = true;
            }
            g_line.pendingWatch.Signal(call);
            return;
        case LINECALLSTATE_ACCEPTED:
        case LINECALLSTATE_RINGBACK:
        case LINECALLSTATE_BUSY:
        case LINECALLSTATE_SPECIALINFO:
        case LINECALLSTATE_ONHOLDPENDTRANSFER:
        case LINECALLSTATE_UNKNOWN:
            // The record keeps its former state; only reportedStates has taken the new one.
            WriteLogWarning(u"tapi: Unhandled call state = %08x", state);
            return;
        }
    } catch (...) {
        WriteLogWarning(u"TL: UCS");
        throw;
    }
}

// Gives records to calls that were on the line before it was opened. It needs g_line.line to be
// open. If the list can't be read it returns quietly, and the line stays in use.
void ReadExistingCalls()
{
    try {
        std::vector<BYTE> buffer;
        try {
            if (ReadGrowing<LINECALLLIST>(buffer, kCallListBufferSize, [](LINECALLLIST* list) {
                    return lineGetNewCalls(g_line.line, 0, LINECALLSELECT_LINE, list);
                }) != 0)
                return;
        } catch (const std::bad_alloc&) {
            WriteLogWarning(u"Can't allocate memory for LINECALLLIST.");
            return;
        }
        const LINECALLLIST* calls = As<LINECALLLIST>(buffer);
        std::vector<HCALL> handles(calls->dwCallsNumEntries);
        // The handles lie dwCallsOffset bytes from the start of the buffer, after the fixed
        // structure; 3 calls copy 3 * sizeof(HCALL) bytes.
        if (!handles.empty())
            std::memcpy(handles.data(), buffer.data() + calls->dwCallsOffset, handles.size() * sizeof(HCALL));
        for (const HCALL call : handles) {
            if (call == 0)
                continue;
            std::vector<BYTE> status;
            // A call whose status can't be read is skipped, and the rest are still taken.
            if (ReadGrowing<LINECALLSTATUS>(
                    status, TapiLine::kCallStatusBufferSize,
                    [call](LINECALLSTATUS* read) { return lineGetCallStatus(call, read); }) != 0)
                continue;
            const LINECALLSTATUS* now = As<LINECALLSTATUS>(status);
            if (now->dwCallState == LINECALLSTATE_IDLE || now->dwCallState == LINECALLSTATE_UNKNOWN)
                continue;
            // The lock is taken anew for each call and after its status request, so a line event
            // may have added the call meanwhile; the check for known calls has to follow it.
            CallListHeld held;
            CallList& list = CallList::Instance();
            // The line announces calls from the moment it opens, and a record
            // may outlive a re-initialisation.
            if (list.IndexOf(call) >= 0 || list.ignoredCalls.contains(call))
                continue;
            if (!IsVoiceCall(call)) {
                list.ignoredCalls.insert(call);
                continue;
            }
            CallRecord record;
            record.hCall = call;
            switch (now->dwCallState) {
            case LINECALLSTATE_OFFERING:
                record.state = CallState::Offering;
                break;
            case LINECALLSTATE_DIALING:
                record.state = CallState::Dialing;
                break;
            case LINECALLSTATE_CONNECTED:
            case LINECALLSTATE_ONHOLD:
                record.state =
                    now->dwCallState == LINECALLSTATE_CONNECTED ? CallState::Connected : CallState::OnHold;
                // The time the present state began serves as the connect time, so for a call found
                // on hold the duration counts from the start of the hold.
                SystemTimeToFileTime(&now->tStateEntryTime, &record.connectTime);
                GetCallNumber(record);
                list.changed = true;
                break;
            case LINECALLSTATE_CONFERENCED:
                record.state = CallState::Conferenced;
                break;
            case LINECALLSTATE_ONHOLDPENDCONF:
                record.state = CallState::HoldPendingConference;
                record.isConferenceParent = true;
                break;
            case LINECALLSTATE_DISCONNECTED:
                record.state = CallState::Ended;
                break;
            case LINECALLSTATE_BUSY:
                record.state = CallState::EndedBusy;
                break;
            // Covers the states without a case of their own, such as proceeding or ringback; a
            // later state event moves the record on.
            default:
                record.state = CallState::New;
                break;
            }
            list.records.push_back(std::move(record));
        }
    } catch (...) {
        WriteLogWarning(u"TL: GNC");
        throw;
    }
}

// Takes the first device that offers voice at a sufficient rate, opens it and reads its calls. A
// device that merely lacks these is passed over, but a failed version negotiation or capability
// read ends the whole attempt.
bool InitializeLine(DWORD deviceCount)
{
    try {
        DWORD apiVersion = 0;
        DWORD mediaModes = 0;
        DWORD id = 0;
        for (; id < deviceCount; ++id) {
            LINEEXTENSIONID extension{};
            if (lineNegotiateAPIVersion(g_line.lineApp, id, kLowApiVersion, kHighApiVersion, &apiVersion,
                                        &extension) != 0)
                return false;
            std::vector<BYTE> caps;
            try {
                if (ReadGrowing<LINEDEVCAPS>(caps, kDevCapsBufferSize, [&](LINEDEVCAPS* read) {
                        return lineGetDevCaps(g_line.lineApp, id, apiVersion, 0, read);
                    }) != 0) {
                    WriteLogWarning(u"lineGetDevCaps failed.");
                    return false;
                }
            } catch (const std::bad_alloc&) {
                WriteLogWarning(u"Can't allocate memory for LineDevCaps.");
                return false;
            }
            const LINEDEVCAPS* device = As<LINEDEVCAPS>(caps);
            if ((device->dwBearerModes & LINEBEARERMODE_VOICE) && device->dwMaxRate >= kMinimumRate &&
                (device->dwMediaModes & LINEMEDIAMODE_INTERACTIVEVOICE)) {
                // Leaving the loop here keeps id and apiVersion at the values that belong to the
                // chosen device; both are used to open it.
                mediaModes = device->dwMediaModes;
                break;
            }
        }
        if (g_line.line == 0) {
            DWORD extVersion = 0;
            const LONG negotiated = lineNegotiateExtVersion(g_line.lineApp, id, apiVersion, kLowExtVersion,
                                                            kHighExtVersion, &extVersion);
            if (negotiated != 0) {
                WriteLogWarning(u"lineNegotiateExtVersion failed: error=0x%x", DWORD(negotiated));
                return false;
            }
            for (int tries = 1;; ++tries) {
                // Owner privilege lets the program control calls, monitor privilege lets it follow
                // those it does not own.
                const LONG opened = lineOpen(g_line.lineApp, id, &g_line.line, apiVersion, extVersion, 0,
                                             LINECALLPRIVILEGE_OWNER | LINECALLPRIVILEGE_MONITOR,
                                             mediaModes & kOpenedMediaModes, nullptr);
                if (opened == 0)
                    break;
                // A nonzero handle means an open line to the rest of the code, so nothing may
                // remain from a failed try.
                g_line.line = 0;
                WriteLogWarning(u"lineOpen failed: error=0x%x (MediaModes=0x%x)", DWORD(opened), mediaModes);
                Sleep(kOpenPauseMs);
                if (tries == kOpenTries) {
                    WriteLogWarning(u"lineOpen failed: All attempt run out");
                    return false;
                }
            }
            // The device is recorded only once its line is open, and the existing calls can be
            // asked for only from then on.
            g_line.deviceId = id;
            ReadExistingCalls();
        }
        WCHAR modulePath[MAX_PATH] = {};
        GetModuleFileNameW(0, modulePath, MAX_PATH);
        // The final 1 asks for the highest priority for interactive voice calls. The result is not
        // checked, so a refusal does not fail the start.
        lineSetAppPriority(modulePath, LINEMEDIAMODE_INTERACTIVEVOICE, nullptr, 0, nullptr, 1);
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: IL");
        throw;
    }
}

} // namespace

// Hands out the state itself, not a copy, and takes no lock: whoever uses fields that line events
// change must hold the call-list lock.
TapiLineState& LineModule()
{
    return g_line;
}

namespace TapiLine {

// A second start while TAPI is in use returns false and leaves the running line alone. Any later
// failure goes through Shutdown, so the caller has nothing to undo after false.
bool Initialize(HINSTANCE instance, TapiHooks hooks)
{
    try {
        if (g_line.lineApp != 0) {
            WriteLogWarning(u"LINEERR_NOMULTIPLEINSTANCE");
            return false;
        }
        // The line calls back as soon as it is open, so the locks and hooks
        // it needs are there first.
        if (!g_line.callListLockMade) {
            InitializeCriticalSection(&g_line.callListLock);
            g_line.callListLockMade = true;
        }
        if (!g_line.commandLockMade) {
            InitializeCriticalSection(&g_line.commandLock);
            g_line.commandLockMade = true;
        }
        g_line.hooks = std::move(hooks);
        DWORD deviceCount = 0;
        // Starting with LINEERR_REINIT lets the loop run its first try. Only that status is tried
        // again, with a pause before each repeat; any other result ends the loop.
        LONG status = LINEERR_REINIT;
        for (int tries = 0; tries < kReinitTries && status == LINEERR_REINIT; ++tries) {
            if (tries > 0)
                Sleep(kReinitPauseMs);
            status = lineInitialize(&g_line.lineApp, instance, LineCallback, nullptr, &deviceCount);
        }
        if (status != 0) {
            // Cleared first so that Shutdown does not call lineShutdown on a handle that never
            // became valid.
            g_line.lineApp = 0;
            WriteLogWarning(u"::lineInitialize failed.");
            Shutdown();
            return false;
        }
        if (!InitializeLine(deviceCount)) {
            WriteLogWarning(u"InitializeLine() failed.");
            Shutdown();
            return false;
        }
        InitShellFunctionSwitching();
        // Set last: until now LineCallback has dropped call-state and call-information events,
        // though new calls were already being recorded.
        g_line.initialised = true;
        return true;
    } catch (...) {
        WriteLogWarning(u"TL: IN");
        Shutdown();
        return false;
    }
}

// Also runs on a half-finished start, so each step checks whether there is anything to undo.
// Exceptions are logged and end here, since Initialize calls this from its own handler.
void Shutdown()
{
    try {
        // Clearing the flag first makes LineCallback drop the call-state events that the steps
        // below may bring about.
        if (g_line.initialised) {
            EndShellFunctionSwitching();
            g_line.initialised = false;
        }
        // The worker is stopped while the line and both locks still exist.
        StopCommandWorker();
        HCALL consultCall = 0;
        {
            CallListHeld held;
            // The handle is taken and cleared in one step under the lock, then dropped outside it,
            // as no request is made while the lock is held.
            consultCall = std::exchange(g_line.consultCall, 0);
        }
        if (consultCall != 0)
            DropCall(consultCall);
        if (g_line.lineApp != 0) {
            // The line is closed before TAPI itself is shut down, and the locks go only after
            // both, because line events take the call-list lock.
            if (g_line.line != 0 && lineClose(g_line.line) != 0)
                WriteLogWarning(u"lineClose failed.");
            g_line.line = 0;
            if (lineShutdown(g_line.lineApp) != 0)
                WriteLogWarning(u"lineShutdown failed.");
            g_line.lineApp = 0;
        }
        g_line.newCallPending = false;
        if (g_line.callListLockMade) {
            DeleteCriticalSection(&g_line.callListLock);
            g_line.callListLockMade = false;
        }
        if (g_line.commandLockMade) {
            DeleteCriticalSection(&g_line.commandLock);
            g_line.commandLockMade = false;
        }
    } catch (...) {
        WriteLogWarning(u"TL: TM");
    }
}

bool IsInitialised()
{
    return g_line.initialised;
}

void MarkChanged()
{
    CallListHeld held;
    CallList::Instance().changed = true;
}

// Takes no lock of its own, though line events change the map under the call-list lock. The result
// 0 means nothing was reported yet or the call has gone idle.
DWORD ReportedState(HCALL call)
{
    const auto found = g_line.reportedStates.find(call);
    return found == g_line.reportedStates.end() ? 0 : found->second;
}

HLINE Line()
{
    return g_line.line;
}

namespace {

bool CallListEmpty()
{
    LockCallList();
    const bool empty = CallList::Instance().records.empty();
    UnlockCallList();
    return empty;
}

} // namespace

// True only if TAPI counts at least one call and the list has a record as well. With
// checkListFirst an empty list answers without a request to TAPI.
bool IsCallInProgress(bool checkListFirst)
{
    if (!g_line.line)
        return false;
    if (checkListFirst && CallListEmpty())
        return false;
    DWORD active = 0;
    DWORD onHold = 0;
    DWORD onHoldPending = 0;
    // The sum is made in 64 bits so that it can't wrap to 0; one active call and none on hold
    // gives 1, which passes.
    if (lineGetNumberCalls(g_line.line, &active, &onHold, &onHoldPending) != 0 ||
        uint64_t(active) + onHold + onHoldPending < 1)
        return false;
    // The list is looked at after the request, since line events may have changed it while the
    // request ran.
    return !CallListEmpty();
}

// Does nothing before the lock is made or after Shutdown has deleted it. The same thread may enter
// again, but each entry needs its own UnlockCallList.
void LockCallList()
{
    if (g_line.callListLockMade)
        EnterCriticalSection(&g_line.callListLock);
}

void UnlockCallList()
{
    if (g_line.callListLockMade)
        LeaveCriticalSection(&g_line.callListLock);
}

// Receives TAPI's messages. For LINE_CALLINFO and LINE_CALLSTATE, device is the call's handle. No
// exception may leave this function, as its caller is TAPI, so the outermost handler only logs.
void LineCallback(DWORD device, DWORD message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2,
                  DWORD_PTR param3)
{
    try {
        FollowUps followUps;
        switch (message) {
        case LINE_CALLINFO:
            if (!g_line.initialised)
                return;
            {
                CallListHeld held;
                RefreshCallNumber(device, followUps);
            }
            // Stands outside the inner block on purpose: the lock is released by then, so a hook
            // may use the call list or make requests.
            MakeFollowUps(followUps);
            WakePass();
            return;
        case LINE_DEVSPECIFIC:
            OnDevSpecific(device, param1, param2, param3);
            return;
        case LINE_REPLY:
            OnLineReply(LONG(param1), LONG(param2));
            return;
        case LINE_CALLSTATE: {
            if (!g_line.initialised)
                return;
            bool newCall = false;
            try {
                CallListHeld held;
                UpdateCallState(device, DWORD(param1), DWORD(param2), followUps);
                // LINE_APPNEWCALL only sets this flag; the refresh hook runs once, with the next
                // state event, when the new record may already have a real state.
                newCall = std::exchange(g_line.newCallPending, false);
            } catch (...) {
                WriteLogWarning(u"TL: LCB: LCS");
                throw;
            }
            MakeFollowUps(followUps);
            if (newCall && g_line.hooks.callListRefreshed)
                g_line.hooks.callListRefreshed();
            // The screens follow the call list on the user-interface thread's
            // pass.
            WakePass();
            return;
        }
        case LINE_APPNEWCALL:
            try {
                CallListHeld held;
                CallList& list = CallList::Instance();
                const HCALL call = HCALL(param2);
                // ReadExistingCalls may have dealt with the call already; a second record for one
                // handle would leave the later one without updates.
                if (list.IndexOf(call) >= 0 || list.ignoredCalls.contains(call))
                    return;
                if (IsVoiceCall(call)) {
                    CallRecord record;
                    record.hCall = call;
                    record.state = CallState::New;
                    list.records.push_back(std::move(record));
                    list.changed = true;
                    g_line.newCallPending = true;
                } else {
                    // The call is remembered as not a voice call until EndCallRecord removes it,
                    // so it is not examined again.
                    list.ignoredCalls.insert(call);
                }
            } catch (...) {
                WriteLogWarning(u"TL: LCB: LAPC");
                throw;
            }
            return;
        }
    } catch (...) {
        WriteLogWarning(u"TL: LCB error");
    }
}

} // namespace TapiLine
