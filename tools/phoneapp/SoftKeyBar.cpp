/*
 * Builds the soft-key bar as a tree of windows at the bottom edge of the screen and turns its key
 * commands into calls of one handler. RegisterClasses has to succeed before Create, which makes
 * each window only if the one before it exists and undoes everything on failure. Windows calls the
 * static Procedure without an object, so g_bar leads it back to the bar and its handler. Destroy
 * takes down whatever part was made and may be called again.
 */
#include "SoftKeyBar.h"

#include "PhoneAppMessages.h"
#include "WindowClasses.h"
#include "platform/shell/shell.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

#include <utility>

namespace {

constexpr char16_t kWorkerClass[] = u"Worker";
constexpr char16_t kLayoutHelperClass[] = u"MS_PHONE_LAYOUTHELPER";
constexpr int kBarHeight = 26;

// One bar at a time in the process, for the window procedure.
SoftKeyBar* g_bar = nullptr;

} // namespace

SoftKeyBar::SoftKeyBar(CommandHandler onCommand) : onCommand_(std::move(onCommand)) {}

// Stops at the first class that fails. Only the bar gets Procedure; the other windows just paint
// themselves. Create also needs kPhoneDialogClass, which is not registered here.
bool SoftKeyBar::RegisterClasses()
{
    return RegisterWindowClass(kSoftKeyBarClass, Procedure) &&
           RegisterWindowClass(kWorkerClass, PlainWindowProcedure) &&
           RegisterWindowClass(kLayoutHelperClass, PlainWindowProcedure) &&
           RegisterWindowClass(kSoftKeyWindowClass, PlainWindowProcedure);
}

bool SoftKeyBar::Create()
{
    if (bar_)
        return true;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // On a screen 320 pixels high the bar starts at 320 - 26 = 294.
    const int top = GetSystemMetrics(SM_CYSCREEN) - kBarHeight;
    g_bar = this;
    bar_ = CreateWindowExW(WS_EX_NOACTIVATE, kSoftKeyBarClass, u"", WS_POPUP, 0, top, width, kBarHeight, 0, 0,
                           0, nullptr);
    // Each handle is 0 when the step before it failed, so a failure anywhere ends with softKeys_
    // at 0 and one test below covers the chain.
    const HWND worker = bar_ ? CreateWindowExW(0, kWorkerClass, u"", WS_CHILD | WS_VISIBLE, 0, 0, width,
                                               kBarHeight, bar_, 0, 0, nullptr)
                             : 0;
    const HWND dialog = worker ? CreateWindowExW(0, kPhoneDialogClass, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                                 width, kBarHeight, worker, 0, 0, nullptr)
                               : 0;
    const HWND helper = dialog ? CreateWindowExW(0, kLayoutHelperClass, u"", WS_CHILD | WS_VISIBLE, 0, 0,
                                                 width, kBarHeight, dialog, 0, 0, nullptr)
                               : 0;
    // The left half carries the soft-key window, the right half the menu bar
    // the shell puts at the bottom of the screen.
    softKeys_ = helper ? CreateWindowExW(WS_EX_NOACTIVATE, kSoftKeyWindowClass, u"", WS_POPUP, 0, top,
                                         width / 2, kBarHeight, bar_, 0, 0, nullptr)
                       : 0;
    SHMENUBARINFO menuBar{.cbSize = kShellMenuBarInfoSize, .hwndParent = bar_, .dwFlags = SHCMBF_EMPTYBAR};
    if (!softKeys_ || !SHCreateMenuBar(&menuBar)) {
        Destroy();
        return false;
    }
    // The right part takes what the halving leaves: a width of 241 gives 120 to the soft keys and
    // 121 to the menu bar, with no gap.
    MoveWindow(menuBar.hwndMB, width / 2, top, width - width / 2, kBarHeight, TRUE);
    ShowWindow(bar_, SW_SHOWNA);
    ShowWindow(softKeys_, SW_SHOWNA);
    return true;
}

void SoftKeyBar::Destroy()
{
    // The menu bar is found through bar_, so it must be looked up and destroyed while that window
    // still exists.
    if (const HWND menuBar = bar_ ? SHFindMenuBar(bar_) : 0)
        DestroyWindow(menuBar);
    if (softKeys_)
        DestroyWindow(softKeys_);
    if (bar_)
        DestroyWindow(bar_);
    softKeys_ = 0;
    bar_ = 0;
}

LRESULT SoftKeyBar::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent while CreateWindowExW is still running arrive before bar_ is set, so they take
    // the plain path.
    if (!g_bar || window != g_bar->bar_)
        return PlainWindowProcedure(window, message, wParam, lParam);
    switch (message) {
    case kSoftKeyPress:
        // The key going down and up around a command only draws it pressed
        // on the device; the command itself comes as WM_COMMAND.
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kSoftKeyAnswer || LOWORD(wParam) == kSoftKeyIgnore) {
            // The handler may take the bar down.
            const CommandHandler handler = g_bar->onCommand_;
            // The call goes through a local copy, so the function stays alive even if the handler
            // destroys the SoftKeyBar that holds onCommand_.
            handler(LOWORD(wParam));
        }
        return 0;
    default:
        return PlainWindowProcedure(window, message, wParam, lParam);
    }
}
