/*
 * Keeps the state that the program's parts share outside their objects: one critical section, two
 * atomic flags and the module handle. ExitApplication ties them together: it gives the talk key
 * back, deletes the frame under the lock, raises the exit flag and posts WM_QUIT. The remaining
 * functions act on the main window or the platform phone windows and take the current frame from
 * FrameWindow, allowing for there being none.
 */
#include "program/Application.h"

#include "app/Log.h"
#include "phone/Keys.h"
#include "phone/PhoneManager.h"
#include "platform/kernel/ProcessState.h"
#include "platform/shell/shell.h"
#include "platform/windows/message.h"
#include "platform/windows/window.h"
#include "program/FrameWindow.h"

#include <atomic>
#include <memory>

namespace {

std::unique_ptr<CRITICAL_SECTION> g_applicationLock;
std::atomic<bool> g_exitRequested = false;
std::atomic<bool> g_failed = false;
HINSTANCE g_appInstance = 0;
// The lock stays made: a lock is never taken away from under a thread.
platform::ProcessState::Holder g_applicationReset([] {
    g_exitRequested = false;
    g_failed = false;
    g_appInstance = 0;
});

} // namespace

void CreateApplicationLock()
{
    if (g_applicationLock)
        return;
    g_applicationLock = std::make_unique<CRITICAL_SECTION>();
    InitializeCriticalSection(g_applicationLock.get());
}

void DeleteApplicationLock()
{
    if (!g_applicationLock)
        return;
    DeleteCriticalSection(g_applicationLock.get());
    g_applicationLock.reset();
}

bool ApplicationLockExists()
{
    return g_applicationLock != nullptr;
}

void EnterApplicationLock()
{
    // The pointer is tested anew on each call, so the lock must not be made or deleted between a
    // thread's enter and its leave.
    if (g_applicationLock)
        EnterCriticalSection(g_applicationLock.get());
}

void LeaveApplicationLock()
{
    if (g_applicationLock)
        LeaveCriticalSection(g_applicationLock.get());
}

bool IsExitRequested()
{
    return g_exitRequested;
}

void SetFailureFlag()
{
    g_failed = true;
}

bool IsFailureFlagSet()
{
    return g_failed;
}

bool TakeFailureFlag()
{
    // Reading and clearing are one atomic step, so a failure set by another thread at that moment
    // is not lost.
    return g_failed.exchange(false);
}

HINSTANCE AppInstance()
{
    return g_appInstance;
}

void SetAppInstance(HINSTANCE instance)
{
    g_appInstance = instance;
}

void ExitApplication()
{
    FrameWindow** slot = FrameWindow::Instance();
    // The key goes back first because its release needs the frame's window handle; with an empty
    // slot 0 is passed instead.
    Keys::Release(*slot != nullptr ? (*slot)->window() : 0, Keys::kTalk, Keys::ReleaseMode::Forced);
    {
        // A TAPI hook that holds the lock tests the slot and then uses the
        // frame: the frame may only go while no hook is inside.
        ApplicationLockGuard guard;
        delete *slot;
    }
    // Raised before the message is posted, so the loop cannot meet this WM_QUIT with the flag
    // still down.
    g_exitRequested = true;
    PostQuitMessage(0);
}

bool SetPhoneShellReplaced(bool replace, bool force)
{
    // Force matters only for taking over. If that throws, Stop is tried as the way back, and a
    // second exception is logged and dropped. The result is read from the window count, not from
    // what was asked.
    if (!replace) {
        PhoneManager::Stop();
    } else if (force || PhoneManager::IsStarted()) {
        try {
            if (PhoneManager::Start(PhoneManager::StartMode::Initial)) {
                PhoneManager::HideWindows();
                if (FrameWindow* frame = FrameWindow::Current()) {
                    frame->RequestModeRefresh();
                    frame->Redraw(FrameWindow::Pace::Slow, FrameWindow::Autohide::Stop);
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
    return PhoneManager::WindowCount() > 0;
}

void HideInputPanelButton()
{
    const FrameWindow* frame = FrameWindow::Current();
    if (frame != nullptr && frame->window() != 0)
        SHFullScreen(frame->window(), SHFS_HIDESIPBUTTON);
}

void HideIfBehindDesktop(HWND window)
{
    const HWND desktop = GetDesktopWindow();
    if (desktop == 0)
        return;
    // The walk starts at the top of the z-order, so whichever of the two windows comes first lies
    // above the other.
    for (HWND each = GetWindow(window, GW_HWNDFIRST); each != 0; each = GetWindow(each, GW_HWNDNEXT)) {
        if (each == window)
            return;
        if (each == desktop) {
            ShowWindow(window, SW_HIDE);
            return;
        }
    }
}
