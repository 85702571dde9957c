/*
 * Runs the native full-screen window that holds the incoming-call view and keeps it in front while
 * a call is offered. Show and hide are asked for by setting the shared atomic state; Process then
 * carries out the request and moves the state on to shown or idle. Window messages go through
 * WindowProc to HandleMessage, which feeds keys, pointer events, sizes and paints to the rest of
 * the program. Redraw and Paint share one cycle: process the element tree, draw it to the back
 * surface, copy the dirty part to the screen. Windows that get in front are moved off screen, with
 * their rectangles kept for the destructor.
 */
#include "screens/phone/incoming/IncomingCallWindow.h"

#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "app/TaskBar.h"
#include "app/TickCounter.h"
#include "phone/Keys.h"
#include "phone/PhoneHost.h"
#include "phone/PhoneManager.h"
#include "platform/kernel/ProcessState.h"
#include "platform/shell/shell.h"
#include "platform/windows.h"
#include "screens/phone/incoming/IncomingCallView.h"
#include "ui/DirtyRegion.h"
#include "ui/Display.h"
#include "ui/InputQueue.h"

namespace {

std::atomic<IncomingCallState> g_state{IncomingCallState::Idle};
std::atomic<bool> g_keepWindow{false};
// First known rectangle of each window pushed away. Entries survive a hide, so the next show
// pushes the same windows off again; they are dropped when the window no longer exists.
std::map<HWND, RECT> g_offScreen;
platform::ProcessState::Holder g_stateReset([] {
    g_state = IncomingCallState::Idle;
    g_keepWindow = false;
    g_offScreen.clear();
});

// The popup hides the task bar and the input-panel button; the hide shows the
// task bar again.
constexpr DWORD kFullScreenShown = SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON;
constexpr DWORD kFullScreenHidden = SHFS_SHOWTASKBAR | SHFS_HIDESIPBUTTON;
constexpr UINT kShowOnTop = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW;

// Beyond the screen in both directions, whichever way the screen turns.
int OffScreenPosition()
{
    // With a longer side of 320 this gives 640 for both x and y, outside a 240x320 as well as a
    // 320x240 screen.
    return 2 * GetScreenMetrics().longerSide;
}

int SignedX(LPARAM lParam)
{
    // The cast keeps the sign, since a captured pointer may be left of the window: a low word of
    // 0xFFFB is -5, not 65531.
    return int(int16_t(lParam & 0xFFFF));
}

int SignedY(LPARAM lParam)
{
    return int(int16_t((lParam >> 16) & 0xFFFF));
}

} // namespace

IncomingCallWindow::IncomingCallWindow(IncomingCallHost& host)
    : SkinElement(-1), InstanceSlot(this), host_(host)
{
    // The view is made before the native window, because creating a window already sends messages
    // that may reach this object.
    view_ = AddChild(std::make_unique<IncomingCallView>(host));
    // Shown by the show of each call.
    view_->SetVisible(false);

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
    // A class left registered by an earlier instance is good enough, so that error is not logged.
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        WriteLogWarning(u"Can't register incoming window class name. Error=0x%x\n", GetLastError());

    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // Created without WS_VISIBLE, so it stays hidden until Show raises it. On failure the object
    // lives on with a zero handle, which Redraw and the destructor check for.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_ABOVESTARTUP, kClassName, u"Tolvar", WS_POPUP, 0, 0,
                              width, height, 0, 0, instance, nullptr);
    if (window_ == 0)
        WriteLogWarning(u"Can't create incoming window. Error=0x%x\n", GetLastError());
    Resize(width, height);
}

IncomingCallWindow::~IncomingCallWindow()
{
    try {
        view_->Deinit();
        view_->SetVisible(false);
    } catch (...) {
        // Logged by the view; the shut-down goes on.
    }
    // Windows closed in the meantime are skipped; the others get back the position and size they
    // had before their first push.
    for (const auto& [window, rect] : g_offScreen)
        if (IsWindow(window))
            MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    HookSoftKeyBar(false);
    // The member is zeroed before DestroyWindow runs, so a Redraw caused by messages during the
    // destruction returns at once.
    if (window_ != 0)
        DestroyWindow(std::exchange(window_, HWND(0)));
}

std::atomic<IncomingCallState>& IncomingCallWindow::State()
{
    return g_state;
}

std::atomic<bool>& IncomingCallWindow::KeepWindow()
{
    return g_keepWindow;
}

const std::map<HWND, RECT>& IncomingCallWindow::OffScreenWindows()
{
    return g_offScreen;
}

void IncomingCallWindow::Redraw(bool paint)
{
    // While a show is still in progress the state is ShowRequested, not Idle, so the popup can
    // already paint itself then.
    if (window_ == 0 || State() == IncomingCallState::Idle)
        return;
    try {
        ProcessTree();
        // Passing true tells Paint that the tree has just been processed. Paint(false) in turn
        // calls Redraw(false), which does not paint, so the two never recurse into each other
        // endlessly.
        if (paint && IsWindowVisible(window_))
            Paint(true);
    } catch (...) {
        WriteLogWarning(u"I\u0421: p");
        throw 0;
    }
}

void IncomingCallWindow::SetCallerText(const std::u16string& text)
{
    try {
        view_->SetCallerText(text);
        UpdateTicks();
    } catch (...) {
        WriteLogWarning(u"IC: q");
        throw 0;
    }
}

void IncomingCallWindow::Process()
{
    switch (State().load()) {
    case IncomingCallState::ShowRequested:
        Show();
        break;
    case IncomingCallState::HideRequested:
        Hide();
        break;
    case IncomingCallState::Idle:
    case IncomingCallState::Shown:
        break;
    }
}

void IncomingCallWindow::Show()
{
    try {
        IncomingCallView& view = *view_;
        deactivationCount_ = 0;
        view.LoadCaller();
        // Windows pushed away during earlier calls may have come back, so they are moved off again
        // before the popup appears. The iterator is taken from erase, as the erased one is no
        // longer valid.
        for (auto entry = g_offScreen.begin(); entry != g_offScreen.end();) {
            if (!IsWindow(entry->first)) {
                entry = g_offScreen.erase(entry);
                continue;
            }
            MoveWindow(entry->first, OffScreenPosition(), OffScreenPosition(), 0, 0, FALSE);
            ++entry;
        }
        if (window_ != 0)
            SetCapture(window_);
        const HWND frame = PhoneHost::KeyWindow();
        Keys::Release(frame, Keys::kTalk, Keys::ReleaseMode::Forced);
        // The caller number may come at any moment of the show: each step
        // that takes a while is followed by a look for it, so that the first
        // paint already has it.
        view.LoadCaller();
        HookSoftKeyBar(true);
        view.LoadCaller();
        view.Init();
        view.SetVisible(true);
        SHFullScreen(window_, kFullScreenShown);
        TaskBar::MoveOffScreen();
        view.LoadCaller();
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kShowOnTop);
        // The low bit set in the handle is the Windows Mobile convention for also bringing forward
        // the windows the popup owns.
        SetForegroundWindow(HWND(window_ | 1));
        view.LoadCaller();
        // Repeated because SHFullScreen expects its window to be in the foreground, which the
        // popup was not sure to be at the first call.
        SHFullScreen(window_, kFullScreenShown);
        // Set last: until here OnDeactivate returns early, so focus changes caused by the show
        // itself neither count as deactivations nor push windows away.
        State() = IncomingCallState::Shown;
    } catch (...) {
        WriteLogWarning(u"IC: i");
        throw 0;
    }
}

void IncomingCallWindow::Hide()
{
    ReleaseCapture();
    InputQueue::Instance().Reset();
    IncomingCallView& view = *view_;
    // With the SMS template chooser open only the view goes away; the window stays for the
    // chooser. The flag is cleared here, so the next hide request closes the popup fully unless
    // the chooser was opened again.
    if (view.chooserOpen()) {
        view.SetChooserOpen(false);
        view.SetVisible(false);
        KeepWindow() = true;
        State() = IncomingCallState::Shown;
        return;
    }
    // Idle comes before the teardown, so that messages sent while the window is being hidden
    // neither redraw the view nor make OnDeactivate raise the popup again.
    State() = IncomingCallState::Idle;
    try {
        KeepWindow() = false;
        view.Deinit();
        view.SetVisible(false);
        const HWND frame = PhoneHost::KeyWindow();
        Keys::Release(frame, Keys::kTalk, Keys::ReleaseMode::Forced);
        SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        TaskBar::RestorePosition();
        SHFullScreen(window_, kFullScreenHidden);
        if (frame != 0)
            SHFullScreen(frame, SHFS_HIDESIPBUTTON);
        host_.ApplyDisplayMode();
    } catch (...) {
        WriteLogWarning(u"IC: t");
        throw 0;
    }
}

void IncomingCallWindow::PushOffScreen(HWND window, bool onlyWhileOnScreen)
{
    // With onlyWhileOnScreen, a window pushed before and still off screen is left alone; one that
    // has come back is pushed again.
    const auto known = g_offScreen.find(window);
    if (onlyWhileOnScreen && known != g_offScreen.end() && !PhoneManager::IsOnScreen(window))
        return;
    RECT rect{};
    // The rectangle has to be read before the move. try_emplace keeps the first one, so a repeated
    // push cannot replace the real position with the off-screen one of zero size.
    GetWindowRect(window, &rect);
    MoveWindow(window, OffScreenPosition(), OffScreenPosition(), 0, 0, FALSE);
    g_offScreen.try_emplace(window, rect);
}

void IncomingCallWindow::OnDeactivate(HWND taking)
{
    // Once the view is hidden for the chooser, losing the foreground is expected and the popup
    // does not fight for it.
    if (State() != IncomingCallState::Shown || view_->visibility() != Visibility::Shown)
        return;
    ++deactivationCount_;
    // The window manager tells the popup before it hands the foreground on.
    HWND foreground = GetForegroundWindow();
    // In that case the foreground window is still the popup itself, so the window named in the
    // message is taken instead.
    if (foreground == window_ && taking != 0)
        foreground = taking;
    const HWND frame = PhoneHost::KeyWindow();
    // Only topmost windows are pushed, since others cannot cover the topmost popup. The task bar
    // and the main phone window are left out; the task bar is moved separately below.
    if (foreground != 0 && foreground != window_ && foreground != TaskBar::FindWindow() &&
        foreground != frame && (GetWindowLongW(foreground, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) {
        // Worked out before the push, which changes both answers. The menu bar follows only when
        // its window was really moved.
        const bool wasPushed = !g_offScreen.contains(foreground) || PhoneManager::IsOnScreen(foreground);
        PushOffScreen(foreground, true);
        if (wasPushed)
            if (const HWND menuBar = SHFindMenuBar(foreground))
                PushOffScreen(menuBar, false);
    }
    HookSoftKeyBar(true);
    SHFullScreen(window_, kFullScreenShown);
    TaskBar::MoveOffScreen();
    // The count restarts at each show and is raised before this test, so the popup puts itself
    // back on top at most kMaxForcedActivations - 1 times per show; this ends a contest with
    // another window that keeps doing the same.
    if (deactivationCount_ < kMaxForcedActivations) {
        SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, kShowOnTop);
        SHFullScreen(window_, kFullScreenShown);
    }
}

void IncomingCallWindow::OnSize(int width, int height)
{
    UpdateScreenMetrics();
    // The surface is recreated at the new size before the view is laid out, and everything is
    // marked for redrawing.
    if (Display* display = Display::Instance())
        display->CreatePrimarySurface(uint32_t(width), uint32_t(height));
    SkinElement::RequestRedraw();
    SkinElement::RequestFullRedraw();
    Resize(width, height);
}

void IncomingCallWindow::Paint(bool fromRedraw)
{
    try {
        Display* display = Display::Instance();
        if (display == nullptr)
            return;
        // The clipper limits the copy to the visible part of one window, so it must point at the
        // popup before the Blt.
        if (IDirectDrawClipper* clipper = display->primaryClipper()) {
            HWND target = 0;
            clipper->GetHWnd(&target);
            if (target != window_)
                clipper->SetHWnd(0, window_);
        }
        if (visibility() != Visibility::Shown)
            SetVisible(true);
        if (!fromRedraw)
            Redraw(false);
        host_.KeepRedrawing();
        if (!DirtyRegion::BeginPaint())
            return;
        Surface& back = display->backSurface();
        view_->DrawTree(back, 0, 0);
        RECT windowRect{};
        GetWindowRect(window_, &windowRect);
        IDirectDrawSurface* primary = display->primarySurface();
        if (primary == nullptr || back.ddSurface() == nullptr)
            return;
        RECT source = DirtyRegion::ClipRect();
        // The dirty rectangle is relative to the window, the primary surface to the screen. With
        // the window at (0, 26), a source of (0, 40)-(240, 80) goes to (0, 66)-(240, 106), the
        // same size, so nothing is stretched.
        RECT target{source.left + windowRect.left, source.top + windowRect.top,
                    source.right + windowRect.left, source.bottom + windowRect.top};
        primary->Blt(&target, back.ddSurface(), &source, DDBLT_WAITNOTBUSY, nullptr);
    } catch (...) {
        WriteLogWarning(u"IC: d");
        throw 0;
    }
}

LRESULT IncomingCallWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    IncomingCallWindow* self = *Instance();
    if (self == nullptr)
        return 0;
    try {
        return self->HandleMessage(window, message, wParam, lParam);
    } catch (...) {
        // Inner levels have logged their own tag and thrown again, so the log shows the path of
        // the failure. It ends here, because an exception must not pass into the system code that
        // called the window procedure.
        WriteLogWarning(u"IC: MWP");
        self->host_.ExitAfterFailure();
        return 0;
    }
}

LRESULT IncomingCallWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A key the program holds as a hot key reaches it through the main
    // window already.
    auto keyIsFree = [](WPARAM key) {
        const int slot = Keys::IndexFromVk(UINT(key));
        return slot != Keys::kNoKey && Keys::CaptureCount(slot) == 0;
    };
    switch (message) {
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            OnDeactivate(HWND(lParam));
        else
            host_.OnPopupActivated();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint run even for an empty rectangle; without them the system would
        // keep sending WM_PAINT.
        BeginPaint(window, &paint);
        if (paint.rcPaint.right > paint.rcPaint.left && paint.rcPaint.bottom > paint.rcPaint.top) {
            Invalidate(&paint.rcPaint);
            Paint(false);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        // Changes of order or visibility carry SWP_NOSIZE, as kShowOnTop does, and so do not
        // recreate the surface.
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position != nullptr && (position->flags & SWP_NOSIZE) == 0)
            OnSize(position->cx, position->cy);
        return 0;
    }
    case WM_KEYDOWN:
        // The held-key set is kept for hot keys too; only the key event is filtered, so one press
        // is not handled twice.
        Keys::AddHeldKey(DWORD(wParam));
        if (keyIsFree(wParam))
            Keys::OnKeyDown(DWORD(wParam));
        host_.RedrawAfterInput();
        return 0;
    case WM_KEYUP:
        Keys::RemoveHeldKey(DWORD(wParam));
        if (keyIsFree(wParam))
            Keys::OnKeyUp(DWORD(wParam));
        host_.RedrawAfterInput();
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        InputQueue& input = InputQueue::Instance();
        if (message == WM_MOUSEMOVE) {
            input.SetCurrentPoint(SignedX(lParam), SignedY(lParam));
        } else if (message == WM_LBUTTONDOWN) {
            input.Push({.kind = PointerKind::Down, .x = SignedX(lParam), .y = SignedY(lParam)});
        } else {
            if (GetCapture() == window)
                ReleaseCapture();
            input.Push({.kind = PointerKind::Up, .x = SignedX(lParam), .y = SignedY(lParam)});
        }
        host_.RedrawAfterInput();
        // While the window is kept for the chooser, pointer input is still queued, but the hidden
        // view is not redrawn from here.
        if (!KeepWindow())
            Redraw(true);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
