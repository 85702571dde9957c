/*
 * Holds the process-wide state of the program: the application lock, the exit and failure flags
 * and the instance handle. It also carries out steps that involve the frame window, such as
 * shutting down, taking over the phone application's windows and hiding the input panel button.
 * The frame is reached through the slot FrameWindow::Instance gives, which may hold null.
 */
#include "app/main/Application.h"

#include "app/Log.h"
#include "app/main/FrameWindow.h"
#include "phone/Keys.h"
#include "phone/PhoneManager.h"
#include "platform/shell/shell.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"

#include <atomic>
#include <memory>

namespace {

// Null before CreateApplicationLock and after DeleteApplicationLock; entering and leaving then do
// nothing. Nothing guards the pointer itself, so neither call may overlap another thread's use of
// the lock.
std::unique_ptr<CRITICAL_SECTION> applicationLock;
std::atomic<bool> exitRequested = false;
std::atomic<bool> failed = false;
HINSTANCE appInstance = 0;

} // namespace

void CreateApplicationLock()
{
    if (applicationLock)
        return;
    applicationLock = std::make_unique<CRITICAL_SECTION>();
    InitializeCriticalSection(applicationLock.get());
}

void DeleteApplicationLock()
{
    if (!applicationLock)
        return;
    DeleteCriticalSection(applicationLock.get());
    applicationLock.reset();
}

bool ApplicationLockExists()
{
    return applicationLock != nullptr;
}

void EnterApplicationLock()
{
    if (applicationLock)
        EnterCriticalSection(applicationLock.get());
}

void LeaveApplicationLock()
{
    if (applicationLock)
        LeaveCriticalSection(applicationLock.get());
}

bool IsExitRequested()
{
    return exitRequested;
}

void SetFailureFlag()
{
    failed = true;
}

bool IsFailureFlagSet()
{
    return failed;
}

bool TakeFailureFlag()
{
    // Reading and clearing in one step means a failure set meanwhile is not lost and two callers
    // cannot both take the same one.
    return failed.exchange(false);
}

HINSTANCE AppInstance()
{
    return appInstance;
}

void SetAppInstance(HINSTANCE instance)
{
    appInstance = instance;
}

void ExitApplication()
{
    FrameWindow** slot = FrameWindow::Instance();
    // The release needs the frame's window, so it comes before the frame is deleted; without a
    // frame it gets 0.
    Keys::Release(*slot != nullptr ? (*slot)->window() : 0, Keys::kTalk, Keys::ReleaseMode::Forced);
    {
        // A TAPI hook that holds the lock tests the slot and then uses the
        // frame: the frame may only go while no hook is inside.
        ApplicationLockGuard guard;
        delete *slot;
    }
    exitRequested = true;
    // The quit message goes to the calling thread's queue, so this must run on the thread whose
    // message loop is to end.
    PostQuitMessage(0);
}

bool SetPhoneShellReplaced(bool replace, bool force)
{
    if (!replace) {
        PhoneManager::Stop();
    } else if (force || PhoneManager::IsStarted()) {
        try {
            if (PhoneManager::Start(PhoneManager::StartMode::Initial)) {
                PhoneManager::HideWindows();
                if (FrameWindow* frame = *FrameWindow::Instance()) {
                    frame->RequestModeRefresh();
                    frame->Redraw(false, true);
                }
            }
        } catch (...) {
            WriteLogWarning(u"Replace SPM failed!");
            try {
                PhoneManager::Stop();
            } catch (...) {
                WriteLogWarning(u"Restore SPM failed!");
            }
        }
    }
    // Tells whether phone windows are held now, not whether this call succeeded: an unforced
    // replace that was never started skips the work and still reports the count.
    return PhoneManager::WindowCount() > 0;
}

void HideInputPanelButton()
{
    const FrameWindow* frame = *FrameWindow::Instance();
    if (frame != nullptr && frame->window() != 0)
        SHFullScreen(frame->window(), SHFS_HIDESIPBUTTON);
}

void HideIfBehindDesktop(HWND window)
{
    const HWND desktop = GetDesktopWindow();
    if (desktop == 0)
        return;
    // The walk runs from the top of the z-order down, so whichever of the two windows turns up
    // first is the upper one.
    for (HWND each = GetWindow(window, GW_HWNDFIRST); each != 0; each = GetWindow(each, GW_HWNDNEXT)) {
        if (each == window)
            return;
        if (each == desktop) {
            ShowWindow(window, SW_HIDE);
            return;
        }
    }
}
