/*
 * Puts a strip window across the top of the screen and routes what reaches it. Create registers
 * the class, makes the window and then claims the hot keys for it; from then on Procedure gets the
 * messages and finds the object through g_taskBar. Hot keys go through Received, which counts
 * presses and releases apart in received_ and hands two of the presses on to the phone
 * application. A question about a count first drains the hot keys still queued, so that the answer
 * includes them.
 */
#include "TaskBarWindow.h"

#include "PhoneAppLink.h"
#include "SoundMode.h"
#include "TaskBarMessages.h"
#include "platform/gdi/gdi.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/metrics.h"
#include "platform/windows/window.h"

namespace {

constexpr char16_t kTaskBarClass[] = u"HHTaskBar";
constexpr int kEdgeHeight = 1;

struct ShellHotKey {
    int id;
    UINT virtualKey;
};

constexpr int kTalkHotKeyId = 1;
constexpr int kVolumeDownHotKeyId = 3;

// The keys the platform gives the shell at boot.
constexpr ShellHotKey kShellHotKeys[] = {
    {.id = kTalkHotKeyId, .virtualKey = VK_TTALK},
    {.id = 2, .virtualKey = VK_TVOLUMEUP},
    {.id = kVolumeDownHotKeyId, .virtualKey = VK_TVOLUMEDOWN},
    {.id = 112, .virtualKey = VK_TSOFT1},
    {.id = 113, .virtualKey = VK_TSOFT2},
};

// The one task bar of the process, for the window procedure.
TaskBarWindow* g_taskBar = nullptr;

} // namespace

bool TaskBarWindow::Create()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.lpszClassName = kTaskBarClass;
    if (!RegisterClassW(&windowClass))
        return false;
    // Set before the window is made, because Procedure reaches the object only through this
    // pointer and messages can arrive while CreateWindowExW is still running.
    g_taskBar = this;
    window_ = CreateWindowExW(0, kTaskBarClass, u"", WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), kTaskBarHeight, 0, 0, 0, nullptr);
    if (!window_)
        return false;
    for (const ShellHotKey& key : kShellHotKeys)
        RegisterHotKey(window_, key.id, MOD_KEYUP, key.virtualKey);
    return true;
}

LRESULT TaskBarWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        g_taskBar->Paint();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        // A cleared SWP_NOMOVE means the window was moved. The background is not erased, since
        // Paint fills the whole client area itself.
        if (!(position->flags & SWP_NOMOVE) || (position->flags & SWP_SHOWWINDOW))
            InvalidateRect(window, nullptr, FALSE);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_HOTKEY:
        g_taskBar->Received(wParam, lParam);
        return 0;
    case kTaskBarHotKeyCount:
        // A sent message overtakes the posted WM_HOTKEY messages, so those are counted first.
        g_taskBar->TakeQueuedHotKeys();
        return g_taskBar->Count(wParam, lParam);
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        ForwardKeyToPhoneApp(message, wParam, lParam);
        return 0;
    case kTaskBarSoundMode:
        return SetSoundMode(wParam) ? 1 : 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void TaskBarWindow::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window_, &paint);
    if (!dc)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const HBRUSH face = CreateSolidBrush(kTaskBarFace);
    const HBRUSH edge = CreateSolidBrush(kTaskBarEdge);
    // The bottom of a RECT is exclusive, so the two parts meet without overlapping: a client
    // height of 24 gives a body of rows 0 to 22 and a line on row 23.
    const RECT body{client.left, client.top, client.right, client.bottom - kEdgeHeight};
    const RECT line{client.left, body.bottom, client.right, client.bottom};
    FillRect(dc, &body, face);
    FillRect(dc, &line, edge);
    DeleteObject(face);
    DeleteObject(edge);
    EndPaint(window_, &paint);
}

void TaskBarWindow::Received(WPARAM id, LPARAM keys)
{
    // The low word of the WM_HOTKEY lParam holds the modifier flags, the high word the virtual
    // key.
    const bool release = (LOWORD(keys) & MOD_KEYUP) != 0;
    ++received_[{int(id), release}];
    if (release)
        return;
    if (id == kTalkHotKeyId)
        GiveTalkKeyToPhoneApp();
    else if (id == kVolumeDownHotKeyId)
        GiveVolumeDownKeyToPhoneApp();
}

void TaskBarWindow::TakeQueuedHotKeys()
{
    MSG queued;
    while (PeekMessageW(&queued, window_, WM_HOTKEY, WM_HOTKEY, PM_REMOVE))
        Received(queued.wParam, queued.lParam);
}

LRESULT TaskBarWindow::Count(WPARAM id, LPARAM kind) const
{
    // Looked up with find, so asking about a key that never arrived gives 0 and adds no entry.
    const auto it = received_.find({int(id), (kind & MOD_KEYUP) != 0});
    return it == received_.end() ? 0 : it->second;
}
