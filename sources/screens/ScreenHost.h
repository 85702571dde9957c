// What a screen may ask of the program around it. The screens stand below
// the program: its frame is the host, and a screen reaches it through the
// slot, which is empty before the frame is made and after it is gone.
#pragma once

#include "app/InstanceSlot.h"
#include "platform/base/types.h"

class ScreenHost : public InstanceSlot<ScreenHost> {
public:
    // The calls a page served are over: the frame leaves its in-call display.
    virtual void OnCallsEnded() = 0;
    // The frame follows a call: its calls-active flag.
    virtual bool callInProgress() const = 0;
    // The in-call page shows several calls, or one of several on the line.
    virtual bool multiCallState() const = 0;
    // Brings the program forward on a tab page, or on the in-call screen.
    virtual void ActivateApp(int page) = 0;
    // The program leaves the screen and keeps running: the autohide timer
    // stops and the main window hides.
    virtual void HideProgram() = 0;

    // The input panel's button over the frame's window goes.
    virtual void HideInputPanelButton() = 0;
    // The frame's main window; 0 while it has none.
    virtual HWND window() const = 0;
    // Whether the frame marked its window active (WM_ACTIVATE).
    virtual bool windowActive() const = 0;
    // Starts (on) or stops the timer that turns the device off a while after
    // a call came while the device slept.
    virtual void SetTurnOffTimer(bool on) = 0;
    // Takes the platform phone application's windows over again, as far as
    // they are meant to be taken.
    virtual void TakeOverPhoneWindows() = 0;

    // A timer of the frame's window that the frame's pass hands to the
    // screens; 0 when it could not be made.
    virtual UINT_PTR CreateTimer(UINT milliseconds, UINT_PTR id) = 0;
    // Stops the timer in slot and empties the slot.
    virtual void DestroyTimer(UINT_PTR& slot) = 0;
    // The slot of the phone window's news timer.
    virtual UINT_PTR& newsTimer() = 0;
    // The application lock, which the frame's passes hold; it may be taken
    // again by the thread that holds it.
    virtual void LockApplication() = 0;
    virtual void UnlockApplication() = 0;

    // Loads the skin the settings name and lays the screens out in it; false,
    // having told the user, when it cannot be loaded.
    virtual bool LoadTheme() = 0;
    // The settings changed: the frame tells its elements (NotifyCode
    // StyleChanged), and the lists reload their colours and fonts.
    virtual void NotifySettingsChanged() = 0;

protected:
    ScreenHost() : InstanceSlot(this) {}
    ~ScreenHost() = default;
};
