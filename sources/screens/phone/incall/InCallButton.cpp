/*
 * Turns a finished press on an in-call button into its action on the call, the audio or another
 * screen. Process lets the base class handle the press first, runs Act on a release and then has
 * the view refresh its toggle images, so that they follow the action. Act picks the action by
 * element id; hold and conference are posted to the line as commands rather than carried out here.
 */
#include "screens/phone/incall/InCallButton.h"

#include "app/Log.h"
#include "phone/HandsfreeAudio.h"
#include "phone/PhoneControl.h"
#include "phone/ShellIntegration.h"
#include "phone/TapiLine.h"
#include "screens/phone/incall/CallButtonLooks.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallNote.h"

namespace {

// The shell entry of the contacts application.
constexpr int kContactsApplication = 0;

} // namespace

InCallButton::InCallButton(int id, CallInfoView& view) : CallButton(id), view_(view) {}

InCallButton::~InCallButton() = default;

void InCallButton::Process()
{
    try {
        Button::Process();
        if (pressFlags() & PressFlag::Released) {
            Act();
            view_.UpdateToggleImages();
        }
        if (pressFlags() & PressFlag::Holding)
            view_.SetLock(false, true);
    } catch (...) {
        WriteLogWarning(u"DWD::k:Pr");
        throw;
    }
}

void InCallButton::Act()
{
    switch (id()) {
    case CallInfoView::kHoldButton:
        HoldOrSwap();
        break;
    case CallInfoView::kMuteButton:
        ToggleMute();
        break;
    case CallInfoView::kAudioButton:
        SwitchAudio();
        break;
    case CallInfoView::kContactsButton:
        OpenContacts();
        break;
    case CallInfoView::kKeypadButton:
        OpenKeypad();
        break;
    case CallInfoView::kNoteButton:
        ConferenceOrNote();
        break;
    default:
        break;
    }
}

void InCallButton::HoldOrSwap()
{
    // A lone call is shown held before the line has done it.
    if (view_.TakeHeldLookAtOnce())
        SetLook(CallInfoView::LookOf(CallButtonLooks::kHeld));
    // Posted whether or not the look changed above; the look only runs ahead of the line.
    TapiLine::PostCommand(TapiLine::kHoldOrSwapCommand);
}

void InCallButton::ToggleMute()
{
    // The muted state is the view's: what ToggleMuted returns is passed on to the line.
    TapiLine::SetMute(view_.ToggleMuted());
}

void InCallButton::SwitchAudio()
{
    // Earpiece, speaker, Bluetooth and back to the earpiece.
    if (HandsfreeAudio::IsBluetoothAudioOn()) {
        // Bluetooth is tested first, so with both on it is toggled and the speaker is left as it
        // is.
        HandsfreeAudio::ToggleBluetoothAudio();
    } else if (HandsfreeAudio::IsSpeakerOn()) {
        PhoneControl::SetSpeakerphone(false);
        HandsfreeAudio::ToggleBluetoothAudio();
    } else {
        PhoneControl::SetSpeakerphone(true);
    }
}

void InCallButton::OpenContacts()
{
    SetPressState(PressEvent::Release);
    ShellLaunchWithArgs(kContactsApplication, u"");
    view_.RestartCountdownNextPass();
}

void InCallButton::OpenKeypad()
{
    SetPressState(PressEvent::Release);
    view_.ShowKeypad();
}

void InCallButton::ConferenceOrNote()
{
    // The button has two uses: unless the view has it as the conference button, a release writes a
    // note and posts nothing to the line.
    if (!view_.button6IsConference()) {
        CreateNote();
        return;
    }
    if (view_.TakeConferenceLookPending())
        SetLook(CallInfoView::LookOf(CallButtonLooks::kConferenceOn));
    TapiLine::PostCommand(TapiLine::kConferenceCommand);
}

void InCallButton::CreateNote()
{
    if (const CallListPage* page = view_.page())
        CreateCallNote(*page);
}
