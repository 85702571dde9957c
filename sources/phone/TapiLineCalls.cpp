/*
 * Carries out the requests on single calls: dropping, rejecting, calling back, ending, muting,
 * sending digits, and holding or swapping. The usual path is to copy the call handles out of the
 * CallList under its lock, release the lock, take the owner privilege and issue the request
 * through the slot kept for its kind. The line's answers come back through OnLineReply, which
 * offers them to the USSD request and then to the slots until one takes them. A slot is used in
 * the order Begin, Issue, Wait where an answer matters, then End. GenerateDigits differs in
 * keeping the list lock over its request.
 */
#include "phone/CallList.h"
#include "phone/TapiLineState.h"
#include "phone/TapiStructure.h"

#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/Tagged.h"
#include "phone/PhoneControl.h"
#include "platform/kernel/thread.h"
#include "platform/tapi/extapi.h"
#include "platform/windows/keyboard.h"

#include <vector>

namespace TapiLine {

// Reads the call's status into a buffer that grows as needed and asks for the owner privilege if
// the program lacks it. The status returned is the one from before that request, so GiveBack can
// restore the old privilege and HoldOrSwap can choose by the line's own call state. Empty when the
// status cannot be read, and no privilege is asked for then.
std::optional<CallStatus> TakeOwnership(HCALL call)
{
    std::vector<BYTE> buffer;
    if (TapiStructure::ReadGrowing<LINECALLSTATUS>(
            buffer, kCallStatusBufferSize,
            [call](LINECALLSTATUS* status) { return lineGetCallStatus(call, status); }) != 0)
        return std::nullopt;
    const LINECALLSTATUS* status = TapiStructure::As<LINECALLSTATUS>(buffer);
    const CallStatus before{.state = status->dwCallState, .privilege = status->dwCallPrivilege};
    if (!(before.privilege & LINECALLPRIVILEGE_OWNER))
        lineSetCallPrivilege(call, LINECALLPRIVILEGE_OWNER);
    return before;
}

// Undoes TakeOwnership with the status it returned. A call that was owned beforehand stays owned;
// for example, a call found with monitor privilege goes back to monitor.
void GiveBack(HCALL call, const CallStatus& before)
{
    if (!(before.privilege & LINECALLPRIVILEGE_OWNER))
        lineSetCallPrivilege(call, before.privilege);
}

// The press needs its matching release, or the key would count as held down.
void PressEndKey()
{
    keybd_event(VK_TEND, 0, 0, 0);
    keybd_event(VK_TEND, 0, KEYEVENTF_KEYUP, 0);
}

// Pairs an answer with its request by the request id. The reply lock is held for the whole search,
// and the USSD lock is only taken inside it, so code that needs both must take them in this order.
void OnLineReply(LONG requestId, LONG result)
{
    TapiLineState& line = LineModule();
    std::lock_guard held(line.replyLock);
    {
        std::lock_guard ussd(line.ussdLock);
        // The result is stored before the event is set, so that a thread woken by the event finds
        // it ready.
        if (requestId == line.ussdRequestId) {
            line.ussdOk = result == 0;
            if (line.ussdReplyEvent)
                SetEvent(line.ussdReplyEvent);
            return;
        }
    }
    // The search ends at the first slot that accepts the id; an id that no slot accepts is dropped
    // silently.
    for (RequestSlot* slot : {&line.dropAndWaitSlot, &line.dropSlot, &line.holdSlot, &line.conferenceSlot,
                              &line.muteSlot, &line.radioSlot}) {
        if (slot->Reply(requestId, result))
            return;
    }
}

void DropCall(HCALL call)
{
    try {
        if (call == 0 || !TakeOwnership(call))
            return;
        RequestSlot& slot = LineModule().dropSlot;
        // A wait time of 0 and no call to Wait: the slot is ended as soon as the request is
        // issued. EndCalls relies on this to drop several calls in a row without a pause between
        // them.
        slot.Begin(u"LineEvent02", 0);
        Issue(slot, [call] { return lineDrop(call, nullptr, 0); });
        slot.End();
    } catch (...) {
        WriteLogWarning(u"TL: DC");
    }
}

bool DropCallAndWait(HCALL call)
{
    try {
        if (call == 0 || !TakeOwnership(call))
            return false;
        RequestSlot& slot = LineModule().dropAndWaitSlot;
        slot.Begin(u"LineEvent01", kDropWaitMs);
        Issue(slot, [call] { return lineDrop(call, nullptr, 0); });
        const int waited = slot.Wait();
        slot.End();
        // Only a negative wait answer counts as failure; 0 and 1 both give true.
        return waited >= 0;
    } catch (...) {
        WriteLogWarning(u"TL: DCW");
        return false;
    }
}

void RejectIncomingCall()
{
    try {
        // The handle is copied and the lock released before the drop, because the drop waits for
        // the line, and line events need the lock to update the list.
        HCALL offering = 0;
        {
            CallListHeld held;
            if (const CallRecord* record = CallList::Instance().FindByState(CallState::Offering))
                offering = record->hCall;
        }
        if (offering == 0)
            PressEndKey();
        else
            DropCallAndWait(offering);
    } catch (...) {
        WriteLogWarning(u"TL: RIC");
    }
}

void RejectAndDial(const std::u16string& areaCode)
{
    CatchTagged(u"TL: RAD", [&] {
        HCALL offering = 0;
        std::u16string number;
        {
            CallListHeld held;
            if (const CallRecord* record = CallList::Instance().FindByState(CallState::Offering)) {
                offering = record->hCall;
                // The number is copied along with the handle, since the record may be gone from
                // the list by the time the caller is called back.
                number = record->number;
            }
        }
        if (offering == 0) {
            PressEndKey();
            return;
        }
        // The answer is not looked at: the call back goes ahead after the pause whether or not the
        // drop was confirmed.
        DropCallAndWait(offering);
        Sleep(kCallBackPauseMs);
        // An unknown caller may be stored as an empty number or as the language table's text for
        // it, and neither can be dialled.
        if (number.empty() || number == GetLanguageString(StringId::UnknownNumber))
            return;
        std::u16string reply;
        PhoneControl::MakeCall(number, reply, areaCode, false, 2);
        // Each look that does not find the calls is followed by a pause, so the loop lasts at most
        // about 7 x 300 ms = 2.1 seconds.
        for (int looks = 0; looks < kCallBackTries; ++looks) {
            {
                CallListHeld held;
                if (CallList::Instance().Count() >= 2)
                    return;
            }
            Sleep(kCallBackLookPauseMs);
        }
    });
}

void EndCalls()
{
    try {
        std::vector<HCALL> conferenced;
        HCALL consultCall = 0;
        bool connectedConference = false;
        HCALL anyCall = 0;
        {
            CallListHeld held;
            CallList& list = CallList::Instance();
            for (const CallRecord& record : list.records) {
                // The conference call's own record is left out, so that the size counts members
                // only.
                if (record.state == CallState::Conferenced && !record.isConferenceParent)
                    conferenced.push_back(record.hCall);
            }
            const CallRecord* parent = list.GetConferenceParent();
            connectedConference = parent && parent->state == CallState::Connected;
            // Read under the list lock because StartConference stores it under the same lock.
            consultCall = LineModule().consultCall;
            if (const CallRecord* record = list.FindAnyCall())
                anyCall = record->hCall;
        }
        // With two or more members each is dropped by itself. With three members, for instance,
        // three drops are issued and none is waited for.
        if (conferenced.size() >= 2) {
            for (const HCALL call : conferenced)
                DropCall(call);
        } else if (connectedConference && conferenced.size() == 1) {
            // The consultation call goes first and its answer is awaited before the last member is
            // dropped.
            if (consultCall != 0)
                DropCallAndWait(consultCall);
            DropCall(conferenced.front());
        } else if (anyCall != 0) {
            DropCall(anyCall);
        } else {
            PressEndKey();
        }
    } catch (...) {
        WriteLogWarning(u"TL: ECL");
    }
}

std::optional<CallRecord> WaitForConnectedCall()
{
    return CatchTagged(u"TL: WCC", std::nullopt, [&]() -> std::optional<CallRecord> {
        // Returns a copy of the record, which stays valid after the lock is released; a pointer
        // into the list would not.
        const auto connected = []() -> std::optional<CallRecord> {
            CallListHeld held;
            if (const CallRecord* record = CallList::Instance().FindByState(CallState::Connected))
                return *record;
            return std::nullopt;
        };
        if (auto found = connected())
            return found;
        // At most 15 pauses of 100 ms, about 1.5 seconds. The lock is released during each pause
        // so that line events can bring the connected state. An empty count ends the wait early,
        // and the conference call's record is then tried.
        for (int tries = 0; tries < kConnectedCallTries; ++tries) {
            {
                CallListHeld held;
                if (CallList::Instance().Count() == 0)
                    break;
            }
            Sleep(kConnectedCallPauseMs);
            if (auto found = connected())
                return found;
        }
        CallListHeld held;
        if (const CallRecord* parent = CallList::Instance().GetConferenceParent())
            return *parent;
        return std::nullopt;
    });
}

bool SetMute(bool mute)
{
    try {
        TapiLineState& line = LineModule();
        DWORD current = 0;
        if (const LONG status = lineGetMuteState(line.line, &current); status != 0) {
            WriteLogWarning(u"lineGetMuteState failed: error=0x%x.", DWORD(status));
            return false;
        }
        // A request is made only when the line's state differs from the one asked for. Muted with
        // mute true, or unmuted with mute false, changes nothing and answers false; switching from
        // muted to unmuted also answers false, because only switchOn is returned.
        const bool switchOn = current == LINEMUTESTATE_UNMUTED && mute;
        const bool switchOff = current == LINEMUTESTATE_MUTED && !mute;
        if (!switchOn && !switchOff)
            return false;
        line.muteSlot.Begin(u"LineEvent15", 0);
        Issue(line.muteSlot, [&] {
            return lineSetMuteState(line.line, switchOn ? LINEMUTESTATE_MUTED : LINEMUTESTATE_UNMUTED);
        });
        line.muteSlot.End();
        return switchOn;
    } catch (...) {
        WriteLogWarning(u"TL: SM");
        return false;
    }
}

bool GenerateDigits(const std::u16string& digits)
{
    try {
        // The lock stays held until the digits are handed over, so target keeps pointing at a live
        // record, also for the log line below.
        CallListHeld held;
        CallList& list = CallList::Instance();
        const CallRecord* target = nullptr;
        if (list.IsConference()) {
            target = list.GetConferenceParent();
        } else if (!(target = list.FindByState(CallState::Connected))) {
            // Outside a full conference the conference call is a last resort and must itself be
            // connected; the first branch takes it in whatever state it is.
            const CallRecord* parent = list.GetConferenceParent();
            if (parent && parent->state == CallState::Connected)
                target = parent;
        }
        if (!target || !TakeOwnership(target->hCall))
            return false;
        // The duration 0 stands for the line's default tone length. A negative status is an error.
        const LONG status = lineGenerateDigits(target->hCall, LINEDIGITMODE_DTMF, digits.c_str(), 0);
        if (status < 0)
            WriteLogWarning(u"lineGenerateDigits (st=%d cf=%d) failed: 0x%x.", int(target->state),
                            int(target->isConferenceParent), DWORD(status));
        return status >= 0;
    } catch (...) {
        WriteLogWarning(u"TL: GD");
        return false;
    }
}

// Holds, resumes or swaps, depending on what the calls are doing. It picks up to two handles from
// the list, then decides by the states the line reports, which may be newer than the list's. A
// second entry while one is under way returns at once. AddToConference also calls it to put the
// conference call on hold.
void HoldOrSwap()
{
    TapiLineState& line = LineModule();
    const BusyGuard busy(line.holdBusy);
    if (!busy.entered())
        return;
    try {
        if (NeedsFlashForHold()) {
            // In a TAPI digit string "!" is a hook flash, which leaves the hold or swap to the
            // network.
            GenerateDigits(u"!");
            return;
        }
        HCALL first = 0;
        HCALL second = 0;
        {
            CallListHeld held;
            CallList& list = CallList::Instance();
            const CallRecord* parent = list.GetConferenceParent();
            const auto handle = [](const CallRecord* record) { return record ? record->hCall : HCALL(0); };
            // A full conference is held or resumed as one call through its conference call, so
            // second stays 0 and the single-call branch below handles it.
            if (list.IsConference()) {
                first = handle(parent);
            } else if (list.FindByState(CallState::Conferenced)) {
                first = handle(parent);
                const CallRecord* other = list.FindByState(CallState::Connected);
                second = handle(other ? other : list.FindByState(CallState::OnHold));
            } else if (const CallRecord* connected = list.FindByState(CallState::Connected)) {
                first = connected->hCall;
                // Passing the first call leaves it out of the search, so that the same call is not
                // chosen twice.
                const CallRecord* other = list.FindByState(CallState::Connected, connected);
                second = handle(other ? other : list.FindByState(CallState::OnHold, connected));
            } else if (const CallRecord* onHold = list.FindByState(CallState::OnHold)) {
                first = onHold->hCall;
                second = handle(list.FindByState(CallState::OnHold, onHold));
            }
        }
        if (first != 0) {
            RequestSlot& slot = line.holdSlot;
            const auto firstStatus = TakeOwnership(first);
            if (second != 0) {
                const auto secondStatus = TakeOwnership(second);
                if (firstStatus && secondStatus) {
                    // With A connected and B on hold, A is active and B held, and one swap request
                    // exchanges them. If both are connected the first is put on hold; if neither
                    // is, only the first is resumed.
                    const bool firstConnected = firstStatus->state == LINECALLSTATE_CONNECTED;
                    const bool secondConnected = secondStatus->state == LINECALLSTATE_CONNECTED;
                    if (firstConnected && secondConnected) {
                        slot.Begin(u"LineEvent09", kHoldWaitMs);
                        Issue(slot, [first] { return lineHold(first); });
                    } else if (firstConnected || secondConnected) {
                        const HCALL active = firstConnected ? first : second;
                        const HCALL held = firstConnected ? second : first;
                        slot.Begin(u"LineEvent08", kHoldWaitMs);
                        Issue(slot, [active, held] { return lineSwapHold(active, held); });
                    } else {
                        slot.Begin(u"LineEvent10", kHoldWaitMs);
                        Issue(slot, [first] { return lineUnhold(first); });
                    }
                    slot.Wait();
                    MarkChanged();
                    slot.End();
                }
                if (secondStatus)
                    GiveBack(second, *secondStatus);
            } else if (firstStatus && (firstStatus->state == LINECALLSTATE_CONNECTED ||
                                       firstStatus->state == LINECALLSTATE_ONHOLD)) {
                if (firstStatus->state == LINECALLSTATE_CONNECTED) {
                    slot.Begin(u"LineEvent06", kHoldWaitMs);
                    Issue(slot, [first] { return lineHold(first); });
                } else {
                    slot.Begin(u"LineEvent07", kHoldWaitMs);
                    Issue(slot, [first] { return lineUnhold(first); });
                }
                if (slot.Wait() >= 0)
                    MarkChanged();
                slot.End();
            }
            if (firstStatus)
                GiveBack(first, *firstStatus);
        }
    } catch (const platform::ThreadTerminated&) {
        // Passed on so that a terminated worker thread really ends; the catch-all below would
        // swallow it and let the thread go on.
        throw;
    } catch (...) {
        WriteLogWarning(u"TL: OH");
    }
}

} // namespace TapiLine
