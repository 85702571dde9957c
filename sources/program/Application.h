// What the whole program shares on its user-interface thread beyond its
// objects: the application lock that keeps the frame's passes apart from the
// TAPI hooks, the exit and failure flags the message loop reads, the module
// handle, and the small moves on the main window that several messages and
// screens make (the input-panel button, hiding behind the desktop, the
// platform phone windows).
#pragma once

#include "platform/base/types.h"

// The lock exists between CreateApplicationLock and DeleteApplicationLock;
// the guard and the explicit calls do nothing outside that time.
void CreateApplicationLock();
void DeleteApplicationLock();
bool ApplicationLockExists();
void EnterApplicationLock();
void LeaveApplicationLock();

class ApplicationLockGuard {
public:
    ApplicationLockGuard() { EnterApplicationLock(); }
    ~ApplicationLockGuard() { LeaveApplicationLock(); }
    ApplicationLockGuard(const ApplicationLockGuard&) = delete;
    ApplicationLockGuard& operator=(const ApplicationLockGuard&) = delete;
};

// Set only by ExitApplication: the message loop ends only on a WM_QUIT while
// it is set.
bool IsExitRequested();

// Set where an exception reached one of the outermost catches; the restart
// check after the shut-down reads and clears it.
void SetFailureFlag();
bool IsFailureFlagSet();
// Clears the flag and tells whether it was set.
bool TakeFailureFlag();

// The module handle WinMain was given; 0 before it is kept.
HINSTANCE AppInstance();
void SetAppInstance(HINSTANCE instance);

// Ends the program from anywhere on the user-interface thread: the talk key
// goes back to its owner, the frame window is deleted under the application
// lock (the main window stays, its procedure finding the slot empty), the
// exit flag is set and WM_QUIT posted.
void ExitApplication();

// Takes the platform phone application's windows over (replace) or gives
// them back. Taking over happens only when forced or when the windows are
// meant to be taken already (a retake). Returns whether windows are taken.
bool SetPhoneShellReplaced(bool replace, bool force);

// Hides the input-panel button over the frame's window, when there is one.
void HideInputPanelButton();
// Hides the window when the desktop lies above it in the z-order.
void HideIfBehindDesktop(HWND window);
