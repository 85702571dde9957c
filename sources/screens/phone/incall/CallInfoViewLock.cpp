// The call information view's touch lock and its pass: the auto-lock
// countdown, the task bar while locked, the speakerphone kept on after an
// answer on the speaker, and the hardware keys during a call.
#include "screens/phone/incall/CallInfoView.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/TaskBar.h"
#include "phone/HandsfreeAudio.h"
#include "phone/Keys.h"
#include "phone/PhoneControl.h"
#include "phone/PhoneHost.h"
#include "screens/phone/incall/CallMenuBar.h"
#include "screens/phone/incall/CallVolumeSlider.h"
#include "screens/phone/incall/InCallButton.h"
#include "ui/InputQueue.h"

// Locks only if the setting allows it, but unlocks regardless. Whatever lockNow says, the
// countdown is started anew or stopped, so a caller that wants it to go on has to pass
// restartCountdown.
void CallInfoView::SetLock(bool lockNow, bool restartCountdown)
{
    const bool allowed = AppSettings::Instance().GetFlag(SettingsFlag::CallTouchLock);
    if (lockNow) {
        if (allowed && !locked_) {
            SetLocked(true);
            // Brings back the short delay after the unlock key of the soft-key bar has set a
            // longer one.
            autoLockDelay_ = AppSettings::Instance().GetAutolockTimerShort();
        }
    } else if (locked_) {
        SetLocked(false);
    }
    // Zero means that no countdown runs; Process tests for it before it compares times.
    autoLockStart_ = restartCountdown && allowed ? Now() : 0;
}

// Does not ask the setting, unlike SetLock. locked_ has to change before the menu bar is rebuilt
// and the task bar updated, since both read it to choose what to show.
void CallInfoView::SetLocked(bool locked)
{
    try {
        if (locked == locked_)
            return;
        locked_ = locked;
        for (const int id :
             {kContactsButton, kKeypadButton, kAudioButton, kMuteButton, kHoldButton, kNoteButton})
            button(id).Suspend(locked);
        slider().SetLocked(locked);
        menuBar().Rebuild();
        UpdateTaskBarLock();
        Invalidate();
    } catch (...) {
        WriteLogWarning(u"DWD: fb");
        throw;
    }
}

void CallInfoView::UpdateTaskBarLock()
{
    const bool disable = visibility() == Visibility::Shown && locked_ && !calls_.videoCallShown();
    // Remembering the last request keeps Disable and Enable strictly alternating, however often
    // this is called.
    if (disable == taskBarDisabled_)
        return;
    taskBarDisabled_ = disable;
    if (disable)
        TaskBar::Disable();
    else
        TaskBar::Enable();
}

// Left with the phone application, the End key would end every call, the
// held ones too, where the view's end-call key ends only the call in front.
void CallInfoView::UpdateEndKey()
{
    const bool take = visibility() == Visibility::Shown;
    if (take == endKeyTaken_)
        return;
    const HWND window = PhoneHost::KeyWindow();
    if (!take) {
        endKeyTaken_ = false;
        Keys::Release(window, Keys::kEnd, Keys::ReleaseMode::Counted);
        return;
    }
    if (window == 0)
        return;
    // Whether the capture worked is read from the count: only a rise marks the key as taken. After
    // a failure, or without a window, endKeyTaken_ stays false and the next call tries again.
    const int32_t before = Keys::CaptureCount(Keys::kEnd);
    Keys::Capture(window, Keys::kEnd);
    endKeyTaken_ = Keys::CaptureCount(Keys::kEnd) > before;
}

void CallInfoView::Process()
{
    try {
        const uint32_t now = Now();
        ProcessSpeakerWindow(now);
        if (std::exchange(toggleRefreshRequested_, false))
            UpdateToggleImages();
        if (std::exchange(lockRestartRequested_, false))
            SetLock(false, true);
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 it is
        // 512. A finger on the screen puts a due lock off, and the branch below then asks for
        // another pass.
        if (autoLockStart_ != 0 && now - autoLockStart_ >= autoLockDelay_ &&
            !InputQueue::Instance().IsPointerDown())
            SetLock(true, false);
        else if (autoLockStart_ != 0)
            RequestPassBy(autoLockStart_ + autoLockDelay_);
        if (Keys::AnyKeyActive())
            ProcessKeys();
    } catch (...) {
        WriteLogWarning(u"DWD: process");
        throw;
    }
}

// For kSpeakerWindowMs after speakerWindowStart_ the speaker is checked at intervals and switched
// on again if found off. A zero start means no window, a zero retry time no checks.
void CallInfoView::ProcessSpeakerWindow(uint32_t now)
{
    if (speakerWindowStart_ == 0)
        return;
    if (now - speakerWindowStart_ > kSpeakerWindowMs) {
        speakerWindowStart_ = 0;
        speakerRetryAt_ = 0;
        return;
    }
    if (speakerRetryAt_ != 0 && now - speakerRetryAt_ > kSpeakerRetryMs) {
        speakerRetryAt_ = now;
        if (!HandsfreeAudio::IsSpeakerOn())
            PhoneControl::SetSpeakerphone(true);
    }
    // The comparisons above are strict, so the pass has to come one millisecond past each limit to
    // find it exceeded.
    RequestPassBy(speakerWindowStart_ + kSpeakerWindowMs + 1);
    if (speakerRetryAt_ != 0)
        RequestPassBy(speakerRetryAt_ + kSpeakerRetryMs + 1);
}

void CallInfoView::ProcessKeys()
{
    if (Keys::Event(Keys::kEnd) == KeyEvent::Release)
        menuBar().TriggerCommand(CallMenuBar::EndCall);
    if (Keys::Event(Keys::kAction) == KeyEvent::Release) {
        if (!locked_) {
            // This call only stops the countdown, as the view is unlocked here. The lock goes
            // through SetLocked so that the key works with the auto-lock setting off too.
            SetLock(false, false);
            SetLocked(true);
        } else {
            SetLock(false, true);
        }
    }
    // One key event is handed on per pass, the first in slot order. The touch lock is not asked,
    // so the keys reach the keypad while the screen is locked.
    for (int slot = Keys::kDigit0; slot <= Keys::kBack; ++slot) {
        const KeyEvent event = Keys::Event(slot);
        if (event != KeyEvent::Press && event != KeyEvent::Release)
            continue;
        ShowKeypad();
        host_.OnKeypadKey(slot, event);
        return;
    }
}
