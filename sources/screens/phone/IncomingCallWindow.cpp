/*
 * Runs the popup for an incoming call as a full-screen window of its own. Showing and hiding are
 * requested through the shared State; Process carries a request out and moves the state on to
 * Shown or Idle. Window messages find the object through its instance slot, and Paint draws the
 * background and caller text with GDI. The window that was in front is remembered on showing and
 * brought back on hiding.
 */
#include "screens/phone/IncomingCallWindow.h"

#include "app/Log.h"
#include "app/Resources.h"
#include "platform/kernel/ProcessState.h"
#include "platform/windows.h"
#include "screens/ScreenHost.h"
#include "screens/phone/ScreenDrawing.h"

IncomingCallWindow::IncomingCallWindow() : SkinElement(-1), InstanceSlot(this)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The whole popup is repainted when its size changes.
    const WNDCLASSW windowClass{.style = CS_VREDRAW | CS_HREDRAW,
                                .lpfnWndProc = &IncomingCallWindow::WindowProc,
                                .cbClsExtra = 0,
                                .cbWndExtra = 0,
                                .hInstance = instance,
                                .hIcon = 0,
                                .hCursor = 0,
                                .hbrBackground = 0,
                                .lpszMenuName = nullptr,
                                .lpszClassName = kClassName};
    // The class stays registered after the object is gone, so finding it already there is no
    // failure.
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        WriteLogWarning(u"Can't register incoming window class name. Error=0x%x\n", GetLastError());

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Without WS_VISIBLE the window starts hidden until Show. WindowProc already runs during this
    // call and needs the instance slot filled: a 0 answer to WM_NCCREATE would make the creation
    // fail.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_ABOVESTARTUP, kClassName, u"Tolvar", WS_POPUP, 0, 0,
                              width, height, 0, 0, instance, nullptr);
    if (window_ == 0)
        WriteLogWarning(u"Can't create incoming window. Error=0x%x\n", GetLastError());
    Resize(width, height);
}

IncomingCallWindow::~IncomingCallWindow()
{
    // Done in the destructor's body, while the base classes, and with them the slot WindowProc
    // looks in, still exist.
    if (window_ != 0)
        DestroyWindow(window_);
}

namespace {

// Atomic, so a request can be made on a different thread from the one that runs Process.
std::atomic<IncomingCallState> g_state{IncomingCallState::Idle};
std::atomic<HWND> g_previousForeground{0};
platform::ProcessState::Holder g_stateReset([] {
    g_state = IncomingCallState::Idle;
    g_previousForeground = 0;
});

} // namespace

std::atomic<IncomingCallState>& IncomingCallWindow::State()
{
    return g_state;
}

std::atomic<HWND>& IncomingCallWindow::PreviousForeground()
{
    return g_previousForeground;
}

void IncomingCallWindow::Redraw(bool paint)
{
    if (window_ == 0 || State() == IncomingCallState::Idle)
        return;
    // Comes before the visibility check, so a pending request is carried out before deciding
    // whether to paint.
    ProcessTree();
    if (paint && IsWindowVisible(window_)) {
        InvalidateRect(window_, nullptr, FALSE);
        // Has the window painted at once instead of when its message queue runs empty. Erasing
        // isn't asked for, as Paint fills the whole client area.
        UpdateWindow(window_);
    }
}

void IncomingCallWindow::SetCallerText(const std::u16string& text)
{
    // An empty text leaves the last one standing.
    if (!text.empty())
        callerText_.Set(text);
}

void IncomingCallWindow::Process()
{
    // Only the two request states do work, and each moves on afterwards so that the next pass
    // doesn't repeat it.
    switch (State().load()) {
    case IncomingCallState::ShowRequested:
        Show();
        State() = IncomingCallState::Shown;
        break;
    case IncomingCallState::HideRequested:
        Hide();
        State() = IncomingCallState::Idle;
        // The frame's pages stayed hidden under the popup: the next pass
        // shows what the display mode asks for now.
        if (ScreenHost* host = *ScreenHost::Instance())
            host->RequestModeRefresh();
        break;
    case IncomingCallState::Idle:
    case IncomingCallState::Shown:
        break;
    }
}

void IncomingCallWindow::Show()
{
    // If the popup is already in front, the window remembered earlier stays; otherwise Hide would
    // try to return to the popup itself.
    if (const HWND foreground = GetForegroundWindow(); foreground != window_)
        PreviousForeground() = foreground;
    // Measured again because the screen may have been rotated since the window was created.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    Resize(width, height);
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(window_);
}

void IncomingCallWindow::Hide()
{
    // The zeros for place and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // Taken and cleared in one step, so the handle is used once. The window may have closed in the
    // meantime, hence the IsWindow check.
    const HWND previous = PreviousForeground().exchange(0);
    if (previous != 0 && IsWindow(previous))
        SetForegroundWindow(previous);
}

void IncomingCallWindow::Paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window_, &paint);
    if (dc == 0)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    const SkinColor background = ElementSkinColor(SkinColorId::IncomingCallBackground);
    const HBRUSH brush = CreateSolidBrush(RGB(background.red, background.green, background.blue));
    FillRect(dc, &client, brush);
    // The brush is made anew at each paint, so keeping it would leak a GDI object every time.
    DeleteObject(brush);
    // A local copy, so the length and the characters drawn belong to the same text.
    const std::u16string text = callerText_.Get();
    if (!text.empty()) {
        const SkinColor colour = ElementSkinColor(SkinColorId::PageText);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
        // DT_VCENTER takes effect only together with DT_SINGLELINE.
        DrawTextW(dc, text.c_str(), int(text.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(window_, &paint);
}

LRESULT IncomingCallWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    IncomingCallWindow* self = *Instance();
    if (self == nullptr)
        return 0;
    // No exception may leave a window procedure, since its caller is the system.
    try {
        if (message == WM_PAINT && window == self->window_) {
            self->Paint();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    } catch (...) {
        WriteLogWarning(u"IC: MWP");
        if (ScreenHost* host = *ScreenHost::Instance())
            host->ExitAfterFailure();
        return 0;
    }
}
