// How the calls enable and label the call information view's buttons.
#include "screens/phone/incall/CallInfoView.h"

#include "app/Log.h"
#include "phone/CallList.h"
#include "phone/HandsfreeAudio.h"
#include "phone/TapiLine.h"
#include "screens/phone/incall/CallButtonLooks.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/InCallButton.h"

#include <algorithm>

namespace {

// What the buttons need to know of the calls.
struct CallSummary {
    // One ended member is enough to set this, so active or held can be true beside it.
    bool noLiveCall = false;
    bool dialing = false;
    bool conference = false;
    bool canConference = false;
    bool active = false;
    bool held = false;
    bool swap = false;
};

bool IsMember(const CallRecord& record)
{
    // The parent record stands for the conference as a whole; counting it as a call would make a
    // connected conference look like one more connected call.
    return !record.isConferenceParent;
}

bool Any(const CallList& list, CallState state)
{
    return std::ranges::any_of(list.records, [state](const CallRecord& record) {
        return IsMember(record) && record.state == state;
    });
}

// Two calls that the conference button can join: a conference and another
// call, or a connected call and another connected or a held one, in either
// order: the line joins the connected call with the other either way, and a
// call held for a newer one comes first.
bool CanConference(const CallList& list)
{
    if (Any(list, CallState::Conferenced))
        return Any(list, CallState::Connected) || Any(list, CallState::OnHold);
    // One connected and one held call can be joined, and so can two connected ones; a single
    // connected call or two held ones cannot.
    const auto connected = std::ranges::count_if(list.records, [](const CallRecord& record) {
        return IsMember(record) && record.state == CallState::Connected;
    });
    return connected >= 2 || (connected == 1 && Any(list, CallState::OnHold));
}

CallSummary Summarise(const CallList& list)
{
    CallSummary calls;
    calls.noLiveCall = list.records.empty() || Any(list, CallState::Ended) || Any(list, CallState::EndedBusy);
    calls.dialing = Any(list, CallState::Dialing);
    calls.conference = list.IsConference();
    calls.canConference = !calls.conference && CanConference(list);
    const auto parent = std::ranges::find_if(list.records, &CallRecord::isConferenceParent);
    // Points into the list's records, so the list must not change until the summary is done.
    const CallState* parentState = parent != list.records.end() ? &parent->state : nullptr;
    const auto parentIn = [&](std::initializer_list<CallState> states) {
        return parentState != nullptr && std::ranges::find(states, *parentState) != states.end();
    };
    const bool heldParent = parentIn({CallState::OnHold, CallState::HoldPendingConference});
    // In a conference the parent alone tells active from held, and swap stays false because there
    // is no other call to change to.
    if (calls.conference) {
        calls.active = parentIn({CallState::Connected});
        calls.held = heldParent;
    } else if (!Any(list, CallState::Conferenced)) {
        calls.active = Any(list, CallState::Connected);
        calls.held = Any(list, CallState::OnHold);
        // Both are needed: a connected call beside a held one can be swapped, a single call
        // cannot.
        calls.swap = calls.active && calls.held;
    } else if (parentState != nullptr) {
        // Conferenced members beside a separate call: the parent and that call are weighed
        // together. A parent on hold with another call connected gives active and held, hence
        // swap. Without a parent record all three stay false.
        calls.active = parentIn({CallState::Connected}) || Any(list, CallState::Connected);
        calls.held = heldParent || Any(list, CallState::OnHold);
        calls.swap = calls.active && calls.held;
    }
    return calls;
}

} // namespace

void CallInfoView::UpdateButtons(const CallList& list)
{
    try {
        using namespace CallButtonLooks;
        ending_ = false;
        const CallSummary calls = Summarise(list);
        const bool flashHold = TapiLine::NeedsFlashForHold();

        for (const int id : {kContactsButton, kAudioButton, kNoteButton})
            button(id).SetActive(!calls.noLiveCall);
        FindChild(kSlider)->SetActive(!calls.noLiveCall);
        // These two also work while dialing, and do not look at noLiveCall.
        for (const int id : {kKeypadButton, kMuteButton})
            button(id).SetActive(calls.active || calls.dialing);
        // Dialing blocks hold even when another call is connected or held.
        button(kHoldButton)
            .SetActive(!calls.noLiveCall && (calls.active || calls.held || calls.conference) &&
                       !calls.dialing);

        // A line that holds by flash shows the swap look whatever the calls' states. Otherwise one
        // connected call gives kHold, one held call kHeld, and one of each kSwap.
        const CallButton::Looks& hold = flashHold || calls.swap ? kSwap : calls.held ? kHeld : kHold;
        button(kHoldButton).SetLook(LookOf(hold));
        // Set only where the button shows kHold, the one look that a press can turn into the held
        // look.
        holdShowsHeldAtOnce_ = !(calls.noLiveCall || calls.swap || calls.held || flashHold);

        // The sixth button has two uses. One connected call leaves it as the note button; a held
        // call beside it makes it the conference button, and a running conference gives it the
        // kConferenceOn look.
        button6IsConference_ = calls.conference || calls.canConference;
        const CallButton::Looks& sixth = !button6IsConference_ ? kNote
                                         : calls.conference    ? kConferenceOn
                                                               : kConference;
        button(kNoteButton).SetLook(LookOf(sixth));
        conferenceLookPending_ = calls.conference;

        menuBar().UpdateCommandUI();
        UpdateToggleImages();
        // noLiveCall alone is not enough, because one ended call sets it while another may still
        // be connected; the countdown must go on for that one.
        if (calls.noLiveCall && !calls.dialing && !calls.active && !calls.held) {
            autoLockStart_ = 0;
            lockRestartRequested_ = false;
        }
    } catch (...) {
        // The tag marks which step failed; the exception still goes on to the caller.
        WriteLogWarning(u"DWD: upd");
        throw;
    }
}

void CallInfoView::UpdateToggleImages()
{
    try {
        using namespace CallButtonLooks;
        // Bluetooth is asked first, so its look wins if the speaker is reported on as well.
        const CallButton::Looks& audio = HandsfreeAudio::IsBluetoothAudioOn() ? kBluetooth
                                         : HandsfreeAudio::IsSpeakerOn()      ? kSpeaker
                                                                              : kEarpiece;
        button(kAudioButton).SetLook(LookOf(audio));
        button(kMuteButton).SetLook(LookOf(muted_ ? kMuted : kMute));
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"DWD: UBI");
        throw;
    }
}

void CallInfoView::SetControlsActive(bool active)
{
    // The menu bar is left out; DisableAll refreshes it separately, and SetEndingState leaves it
    // as it was.
    for (const int id : {kContactsButton, kKeypadButton, kAudioButton, kMuteButton, kHoldButton, kNoteButton})
        button(id).SetActive(active);
    FindChild(kSlider)->SetActive(active);
}

void CallInfoView::DisableAll()
{
    try {
        autoLockStart_ = 0;
        lockRestartRequested_ = false;
        ending_ = false;
        SetControlsActive(false);
        menuBar().UpdateCommandUI();
        UpdateToggleImages();
    } catch (...) {
        WriteLogWarning(u"DWD: rbs");
        throw;
    }
}

void CallInfoView::SetEndingState()
{
    try {
        autoLockStart_ = 0;
        lockRestartRequested_ = false;
        // Stays set until UpdateButtons or DisableAll clears it; meanwhile DrawRow reads it to
        // choose the state text.
        ending_ = true;
        SetControlsActive(false);
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"DWD: ec");
        throw;
    }
}
