#include "screens/phone/incoming/IncomingCallView.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "app/TickCounter.h"
#include "data/PhoneNumber.h"
#include "phone/Keys.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneHost.h"
#include "phone/PhoneManager.h"
#include "phone/SoundEngine.h"
#include "phone/TapiLine.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/windows/keyboard.h"
#include "screens/phone/incall/CallInfoView.h"
#include "screens/phone/incall/CallListPage.h"
#include "screens/phone/incall/PhoneDialog.h"
#include "screens/phone/incoming/IncomingCallButton.h"
#include "screens/phone/incoming/IncomingCallSlider.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

namespace {

// Between the talk key's press and release when the phone application is not
// there to answer.
constexpr DWORD kTalkKeyPauseMs = 10;

void Decline()
{
    if (!PhoneManager::SendIgnore())
        TapiLine::RejectIncomingCall();
}

// The phone application answers; without it, the talk key does.
void AnswerCall(PhoneDialog* dialog)
{
    if (PhoneControl::IsVideoCallActive()) {
        if (dialog != nullptr) {
            dialog->SetVideoCallShown(true);
            if (dialog->callMode() == PhoneDialog::CallMode::InCall)
                dialog->ShowPlatformCallScreen();
        }
    }
    if (PhoneManager::SendAnswer())
        return;
    Sleep(kTalkKeyPauseMs);
    keybd_event(VK_TTALK, 0, 0, 0);
    Sleep(kTalkKeyPauseMs);
    keybd_event(VK_TTALK, 0, KEYEVENTF_KEYUP, 0);
}

} // namespace

bool IncomingCallView::BeginAction()
{
    if (answered_ || rejected_)
        return false;
    // The ringing and any event sound stop on it.
    if (const HANDLE stop = CreateEventW(nullptr, FALSE, FALSE, SoundEngine::kStopEventName)) {
        EventModify(stop, EVENT_SET);
        CloseHandle(stop);
    }
    return true;
}

void IncomingCallView::Answer()
{
    if (!BeginAction())
        return;
    AnswerCall(host_.callPage());
    answered_ = true;
}

void IncomingCallView::AnswerOnSpeaker()
{
    if (!BeginAction())
        return;
    AnswerCall(host_.callPage());
    TapiLine::WaitForConnectedCall();
    PhoneControl::SetSpeakerphone(true);
    answered_ = true;
    // Switching the audio to the call may switch the speaker off again.
    if (PhoneDialog* dialog = host_.callPage())
        dialog->callList().view().StartSpeakerWindow();
}

void IncomingCallView::Reject()
{
    if (!BeginAction())
        return;
    rejected_ = true;
    // A declined call must not switch the screen off as an unanswered one
    // would.
    host_.StopTurnOffTimer();
    Decline();
}

void IncomingCallView::Ignore()
{
    if (!BeginAction())
        return;
    PhoneControl::CountOwnIgnoredCall();
    host_.StopTurnOffTimer();
    TapiLine::RejectAndDial(AppSettings::Instance().GetAreaCode());
    rejected_ = true;
}

void IncomingCallView::RejectWithSms()
{
    if (!BeginAction())
        return;
    PhoneControl::CountOwnIgnoredCall();
    host_.StopTurnOffTimer();
    rejected_ = true;
    Decline();
    const std::vector<std::u16string>& templates = AppSettings::Instance().GetSmsTemplates();
    if (!templates.empty())
        ReplyWithSms(templates);
}

void IncomingCallView::ReplyWithSms(const std::vector<std::u16string>& templates)
{
    std::u16string name;
    std::u16string number;
    {
        std::lock_guard guard(lock_);
        if (caller_.hasContact) {
            name = caller_.name;
            number = caller_.number;
        } else if (caller_.name != GetLanguageString(StringId::UnknownNumber)) {
            // Without a contact the first line is the number, formatted.
            number = caller_.name;
        }
    }
    // A caller without a number gets nothing: the text for an unknown caller
    // is no address.
    if (PhoneNumber::Strip(number).empty())
        return;
    if (templates.size() == 1) {
        SmsTemplatesWindow::SendText(name, number, templates.front());
        return;
    }
    chooserOpen_ = true;
    ShowPopup(std::make_unique<SmsTemplatesWindow>(SmsTemplatesWindow::Mode::CallReply, name, number),
              OwnerView::Hidden);
}

void IncomingCallView::Silence()
{
    Invalidate();
    if (silenced_)
        return;
    button(kSilence).SetActive(false);
    silenced_ = true;
    silencePending_ = true;
}

void IncomingCallView::PressVolumeDown()
{
    keybd_event(VK_TVOLUMEDOWN, 0, 0, 0);
    keybd_event(VK_TVOLUMEDOWN, 0, KEYEVENTF_KEYUP, 0);
}

void IncomingCallView::OnSlideAnswer()
{
    Answer();
}

void IncomingCallView::OnSlideReject()
{
    if (AppSettings::Instance().GetFlag(SettingsFlag::IncomingMoreRow))
        Unlock();
    else
        Reject();
}

void IncomingCallView::OnSlideUnlock()
{
    Unlock();
}

void IncomingCallView::Unlock()
{
    sliderActive_ = false;
    SetKeyLock(false);
    Layout();
}

void IncomingCallView::ProcessKeys()
{
    if (!Keys::AnyKeyActive() ||
        (sliderActive_ && AppSettings::Instance().GetFlag(SettingsFlag::IncomingKeyLock)))
        return;
    auto press = [this](int id, Button::PressEvent event) {
        IncomingCallButton& target = button(id);
        target.SetActive(true);
        target.SetPressState(event);
    };
    // The talk and end keys are up already: their button is tapped at once.
    // Left pressed, the button would go back to idle at its first repeat,
    // before a key's press is let go, and the key would do nothing.
    auto tap = [&](int id) {
        press(id, Button::PressEvent::Press);
        press(id, Button::PressEvent::Click);
    };
    if (Keys::Event(Keys::kTalk) == KeyEvent::Release) {
        tap(kAnswer);
    } else if (Keys::Event(Keys::kEnd) == KeyEvent::Release) {
        tap(kReject);
    } else if (Keys::Event(Keys::kSoftKey1) == KeyEvent::Press) {
        press(kSpeaker, Button::PressEvent::Press);
    } else if (Keys::Event(Keys::kSoftKey1) == KeyEvent::Release) {
        press(kSpeaker, Button::PressEvent::Click);
    } else if (Keys::Event(Keys::kSoftKey2) == KeyEvent::Press) {
        press(kIgnore, Button::PressEvent::Press);
    } else if (Keys::Event(Keys::kSoftKey2) == KeyEvent::Release) {
        press(kIgnore, Button::PressEvent::Click);
    } else if (Keys::Event(Keys::kVolumeUp) == KeyEvent::Release ||
               Keys::Event(Keys::kVolumeDown) == KeyEvent::Release) {
        if (unlockTime_ != 0 && UpdateTicks() - unlockTime_ <= kUnlockQuietMs)
            return;
        if (!volumeKeysReleased_) {
            volumeKeysReleased_ = true;
            const HWND keyWindow = PhoneHost::KeyWindow();
            Keys::Release(keyWindow, Keys::kVolumeUp, Keys::ReleaseMode::Counted);
            Keys::Release(keyWindow, Keys::kVolumeDown, Keys::ReleaseMode::Counted);
        }
        silenced_ = true;
        button(kSilence).SetActive(false);
        Invalidate();
        PressVolumeDown();
    }
}
