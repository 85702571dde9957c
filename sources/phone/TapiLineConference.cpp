/*
 * Builds, extends and splits conferences. ToggleConference takes two members out of a running
 * conference, or else calls MakeConference, which adds a call to an existing conference call or
 * starts a new conference from exactly two calls. A step issues its request on the shared
 * conference slot, arms watches for the call states it should bring, waits for the reply and then
 * for the watches. The watches and the stored consultation call are shared state used under the
 * call-list lock, which is never held during a wait. MakeConference takes the privileges that
 * StartConference needs and ends its slot.
 */
#include "phone/CallList.h"
#include "phone/TapiLineState.h"

#include "app/Log.h"
#include "app/Tagged.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/thread.h"

#include <initializer_list>

namespace {

constexpr DWORD kConferenceParties = 3;
// The watches' event names. The dial-tone and the connected watch share one:
// the dial tone has been waited for before the connected watch is armed.
constexpr char16_t kConferencedEvent[] = u"SynchEventMessage1";
constexpr char16_t kDialToneOrConnectedEvent[] = u"SynchEventMessage2";
constexpr char16_t kPendingEvent[] = u"SynchEventMessage3";

// Arms the watch on call under the call-list lock.
void Arm(CallStateWatch& watch, std::u16string_view name, HCALL call)
{
    TapiLine::CallListHeld held;
    watch.Arm(name, call, TapiLine::ReportedState(call));
}

// Waits for each watch's state in turn, a bounded time each.
void AwaitWatches(std::initializer_list<CallStateWatch*> watches)
{
    for (CallStateWatch* watch : watches) {
        HANDLE event = 0;
        {
            TapiLine::CallListHeld held;
            event = watch->event();
        }
        if (event)
            WaitForSingleObject(event, TapiLine::kWatchWaitMs);
    }
}

void ClearWatches(std::initializer_list<CallStateWatch*> watches)
{
    TapiLine::CallListHeld held;
    for (CallStateWatch* watch : watches)
        watch->Clear();
}

// Joins call to the conference call of an existing conference.
void AddToConference(HCALL parent, bool parentConnected, HCALL call)
{
    TapiLineState& line = LineModule();
    // The call joins from hold or connected, the conference call from hold.
    if (parentConnected)
        TapiLine::HoldOrSwap();
    // The status is taken only after the hold request has been answered or given up.
    const auto callStatus = TapiLine::TakeOwnership(call);
    const auto parentStatus = TapiLine::TakeOwnership(parent);
    if (callStatus && parentStatus) {
        RequestSlot& slot = line.conferenceSlot;
        slot.Begin(u"LineEvent13", TapiLine::kConferenceWaitMs);
        // The watches are armed before the reply is awaited, so that states arriving along with it
        // are not missed. A refused request skips them altogether.
        if (TapiLine::Issue(slot, [&] { return lineAddToConference(parent, call); }) >= 0) {
            Arm(line.conferencedWatch, kConferencedEvent, call);
            Arm(line.connectedWatch, kDialToneOrConnectedEvent, parent);
            if (slot.Wait() >= 0) {
                AwaitWatches({&line.conferencedWatch, &line.connectedWatch});
                TapiLine::MarkChanged();
            }
            ClearWatches({&line.conferencedWatch, &line.connectedWatch});
        }
        slot.End();
    }
    if (parentStatus)
        TapiLine::GiveBack(parent, *parentStatus);
    if (callStatus)
        TapiLine::GiveBack(call, *callStatus);
}

// Sets a conference up from the connected call and joins the held one; a
// join that fails takes the connected call out again, which ends the
// conference.
void StartConference(HCALL active, HCALL held)
{
    TapiLineState& line = LineModule();
    RequestSlot& slot = line.conferenceSlot;
    slot.Begin(u"LineEvent12", TapiLine::kConferenceWaitMs);
    HCALL conference = 0;
    HCALL consultCall = 0;
    // The two handles are filled in by this request; the record, the watches and the join below
    // all build on them.
    const LONG setup = TapiLine::Issue(slot, [&] {
        return lineSetupConference(active, 0, &conference, &consultCall, kConferenceParties, nullptr);
    });
    if (setup < 0)
        return;
    {
        TapiLine::CallListHeld locked;
        // Only a setup the line took gives a conference call; a record
        // without one would stand for a conference that is not there.
        if (conference != 0) {
            CallRecord parent;
            parent.hCall = conference;
            parent.state = CallState::HoldPendingConference;
            parent.isConferenceParent = true;
            CallList::Instance().records.push_back(std::move(parent));
        }
        // Kept for EndCalls, which drops the consultation call before the last member.
        line.consultCall = consultCall;
    }
    Arm(line.conferencedWatch, kConferencedEvent, active);
    Arm(line.dialToneWatch, kDialToneOrConnectedEvent, consultCall);
    Arm(line.pendingWatch, kPendingEvent, conference);
    // Going on takes a wait answer of exactly 1, stricter than in AddToConference, where 0 is
    // enough.
    if (slot.Wait() == 1) {
        AwaitWatches({&line.conferencedWatch, &line.dialToneWatch, &line.pendingWatch});
        // The same slot serves the second request, begun anew under its own event name and wait
        // time.
        slot.Begin(u"LineEvent13", TapiLine::kConferenceWaitMs);
        // Stays -1 when the join is refused outright, so that a refusal and a failed wait both
        // lead to taking the active call out again.
        int joined = -1;
        if (TapiLine::Issue(slot, [&] { return lineAddToConference(conference, held); }) >= 0) {
            Arm(line.conferencedWatch, kConferencedEvent, held);
            Arm(line.connectedWatch, kDialToneOrConnectedEvent, conference);
            joined = slot.Wait();
            if (joined >= 0)
                AwaitWatches({&line.conferencedWatch, &line.connectedWatch});
        }
        if (joined == 1)
            TapiLine::MarkChanged();
        else
            TapiLine::RemoveFromConference(active);
    }
    // All four are cleared on every path that gets here, including those not armed because the
    // setup or the join failed.
    ClearWatches({&line.conferencedWatch, &line.dialToneWatch, &line.pendingWatch, &line.connectedWatch});
}

} // namespace

namespace TapiLine {

void ToggleConference()
{
    TapiLineState& line = LineModule();
    // A second toggle during a running one is ignored. The hold guard is a separate one, so
    // AddToConference can still call HoldOrSwap from inside.
    const BusyGuard busy(line.conferenceBusy);
    if (!busy.entered())
        return;
    try {
        HCALL first = 0;
        HCALL second = 0;
        {
            CallListHeld held;
            CallList& list = CallList::Instance();
            if (list.IsConference()) {
                // Both finds are used without a null check, which depends on IsConference being
                // true only when two conferenced records exist.
                const CallRecord* member = list.FindByState(CallState::Conferenced);
                first = member->hCall;
                second = list.FindByState(CallState::Conferenced, member)->hCall;
            }
        }
        if (first == 0) {
            MakeConference();
            return;
        }
        // Both removals are tried even if the first fails, and one success is enough to mark the
        // change.
        const bool firstLeft = RemoveFromConference(first);
        const bool secondLeft = RemoveFromConference(second);
        if (firstLeft || secondLeft)
            MarkChanged();
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"TL: TC");
    }
}

// Takes ownership and does not give it back. It begins and ends the conference slot itself, so
// when StartConference calls it the slot's earlier use is over. False when the status cannot be
// read, the wait answers below 0 or an exception is caught.
bool RemoveFromConference(HCALL call)
{
    return CatchTagged(u"TL: RCFC", false, [&]() -> bool {
        if (!TakeOwnership(call)) {
            WriteLogWarning(u"GetCallStatus failed.");
            return false;
        }
        RequestSlot& slot = LineModule().conferenceSlot;
        slot.Begin(u"LineEvent14", kConferenceWaitMs);
        Issue(slot, [call] { return lineRemoveFromConference(call); });
        const bool removed = slot.Wait() >= 0;
        slot.End();
        return removed;
    });
}

void MakeConference()
{
    TapiLineState& line = LineModule();
    try {
        HCALL parent = 0;
        bool parentConnected = false;
        HCALL call = 0;
        HCALL first = 0;
        HCALL second = 0;
        {
            CallListHeld held;
            CallList& list = CallList::Instance();
            if (const CallRecord* record = list.GetConferenceParent()) {
                parent = record->hCall;
                parentConnected = record->state == CallState::Connected;
                // A connected call is preferred for joining; a held one is taken only when there
                // is none. Without either, the existing conference is left as it is.
                const CallRecord* joining = list.FindByState(CallState::Connected);
                if (!joining)
                    joining = list.FindByState(CallState::OnHold);
                // Without a conference call, exactly two records are needed; with one or three,
                // both handles stay 0 and nothing is started.
                call = joining ? joining->hCall : 0;
            } else if (list.records.size() == 2) {
                first = list.records[0].hCall;
                second = list.records[1].hCall;
            }
        }
        if (parent != 0) {
            if (call != 0)
                AddToConference(parent, parentConnected, call);
            return;
        }
        if (first == 0 || second == 0)
            return;
        const auto firstStatus = TakeOwnership(first);
        const auto secondStatus = TakeOwnership(second);
        if (firstStatus && secondStatus) {
            // The line's state decides the roles, not the list order: with the first record on
            // hold and the second connected, the second sets the conference up and the first is
            // joined. With neither connected, no conference is started.
            if (firstStatus->state == LINECALLSTATE_CONNECTED)
                StartConference(first, second);
            else if (secondStatus->state == LINECALLSTATE_CONNECTED)
                StartConference(second, first);
            // Ends the slot for every way out of StartConference, its early return included.
            line.conferenceSlot.End();
        }
        if (secondStatus)
            GiveBack(second, *secondStatus);
        if (firstStatus)
            GiveBack(first, *firstStatus);
    } catch (const platform::ThreadTerminated&) {
        throw;
    } catch (...) {
        WriteLogWarning(u"TL: EC");
    }
}

} // namespace TapiLine
