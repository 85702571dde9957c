// The press, hold and panel machine of the Today item.
#include "today/TodayItemController.h"

#include "platform/shell/today.h"
#include "today/TodaySelection.h"

#include <algorithm>

// With nothing selected, a press on a cell selects that element, marks it Pressed and starts the
// hold timer. With a selection already there, the press only records in pressArea_ where it
// landed, and OnTapUp decides by that.
void TodayItemController::OnTapDown(POINT point)
{
    // Capture makes the release arrive here even when the finger has slid off the window.
    if (GetCapture() != window_)
        SetCapture(window_);
    const DWORD kind = HitTest(point);
    TodaySelection& selection = GetTodaySelection();
    if (selection.kind != 0) {
        // Right and bottom are exclusive: a panel from 0 to 240 takes x from 0 to 239.
        const bool inPanel = point.x >= panel_.left && point.x < panel_.right && point.y >= panel_.top &&
                             point.y < panel_.bottom;
        if (kind != 0) {
            pressArea_ = PressArea::Bar;
        } else if (inPanel) {
            pressArea_ = PressArea::Panel;
            if (TodayElement* selected = SelectedElement())
                selected->OnPanelPress(point, panel_);
            Redraw();
            return;
        } else {
            pressArea_ = PressArea::Outside;
        }
    }
    // Skipped while something is selected, so pressing another cell does not move the selection;
    // its release closes the open panel first.
    if (selection.kind == 0 && kind != 0) {
        pressArea_ = PressArea::Bar;
        selection.kind = kind;
        selection.state = TodayPanelState::Pressed;
        Redraw();
        SetHoldTimer(true);
    }
}

// The state left by the press, or by a hold since then, decides what lifting the finger means. A
// press released on another cell, or off the cells, is dropped without activating anything.
void TodayItemController::OnTapUp(POINT point)
{
    const DWORD kind = HitTest(point);
    TodaySelection& selection = GetTodaySelection();
    switch (selection.state) {
    case TodayPanelState::Pressed:
        // Stopped before the tap is acted on; left running, it would go on to handle the same
        // press as a hold.
        SetHoldTimer(false);
        if (kind == selection.kind) {
            TodayElement* selected = SelectedElement();
            // True means the element has dealt with the tap itself and the selection can go; false
            // asks for its panel.
            if (selected && selected->Activate())
                ResetSelection();
            else
                OpenPanel(PanelRequest::Tap);
        } else {
            ResetSelection();
        }
        break;
    case TodayPanelState::OpenAbove:
    case TodayPanelState::OpenBelow:
        // Both the press and the release must be on the bar, though not on the same cell. A bar
        // press that slides off the cells leaves the panel open.
        if (pressArea_ == PressArea::Bar && kind != 0) {
            ClosePanel(PanelClose::Shrink);
        } else if (pressArea_ == PressArea::Panel) {
            if (TodayElement* selected = SelectedElement())
                selected->OnPanelRelease(point, panel_);
        } else if (pressArea_ == PressArea::Outside) {
            ClosePanel(PanelClose::Shrink);
        }
        break;
    // Reached when the selection was cleared between press and release, for example by
    // OnQueryRefresh.
    case TodayPanelState::None:
        ResetSelection();
        break;
    }
    // Cleared only after the switch, because ClosePanel reads it there. After a hold, the first
    // release finds it set and the panel stays; the next tap on the bar finds it clear and closes
    // the panel.
    holdFired_ = false;
    Redraw();
}

// The three timers work as one-shots: each is stopped in its own case, although the system timer
// behind it would repeat.
void TodayItemController::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kTodayRedrawTimer:
        SetRedrawTimer(false);
        Redraw();
        break;
    case kTodayPanelTimer:
        if (TodayElement* selected = SelectedElement())
            selected->OnPanelTimer();
        // Stopped after the element was told, so a panel timer started from within OnPanelTimer
        // does not survive this line.
        ToggleTimer(kTodayPanelTimer, kTodayPanelPeriod, panelTimer_, false);
        Redraw();
        SetRedrawTimer(true);
        break;
    case kTodayHoldTimer: {
        SetHoldTimer(false);
        // Set before the element acts, because ResetSelection and the no-panel path of OpenPanel
        // clear it again. It stays set when a panel opens, which guards that panel against the
        // coming release.
        holdFired_ = true;
        TodayElement* selected = SelectedElement();
        if (!selected)
            break;
        if (selected->Activate())
            ResetSelection();
        else
            OpenPanel(PanelRequest::Hold);
        break;
    }
    default:
        break;
    }
}

// Measures the selected element's panel and grows the item's window to hold it. The sign of the
// height picks the side: positive opens below the bar, negative above, and zero means no panel.
void TodayItemController::OpenPanel(PanelRequest from)
{
    TodaySelection& selection = GetTodaySelection();
    TodayElement* selected = SelectedElement();
    if (selection.kind == 0 || !selected)
        return;
    const HWND host = GetParent(window_);
    RECT item{};
    RECT hostRect{};
    GetWindowRect(window_, &item);
    GetWindowRect(host, &hostRect);
    // Room between the item and the host's edges, taken as zero when the item reaches past an
    // edge.
    const int spaceAbove = std::max(0, int(item.top - hostRect.top));
    const int spaceBelow = std::max(0, int(hostRect.bottom - item.bottom));
    const int height = selected->HasPanel(from) ? selected->MeasurePanel(spaceAbove, spaceBelow, panel_) : 0;
    if (height == 0) {
        // Called before the selection is cleared, so the element still finds itself selected.
        selected->OnPanelUnavailable();
        holdFired_ = false;
        ReleaseCaptureIfOurs();
        selection.Clear();
        return;
    }
    const int width = item.right - item.left;
    const int barHeight = GetBarHeight();
    // Resizing lays the item out again, so the panel's rectangle is known
    // before the element hears of it.
    if (height > 0) {
        // The state is set before the resize because SetWindowPos sends WM_WINDOWPOSCHANGED before
        // it returns, and the code run from there must already find the open side.
        selection.state = TodayPanelState::OpenBelow;
        SetWindowPos(window_, 0, 0, 0, width, barHeight + height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        selection.state = TodayPanelState::OpenAbove;
        // The height is negative here. With the bar 24 high at y 100 and a height of -62, the
        // window moves to y 38 and becomes 86 high, so its bottom edge stays at 124.
        SetWindowPos(window_, 0, item.left - hostRect.left, item.top - hostRect.top + height, width,
                     barHeight - height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The element may have closed the window from its own code.
    if (!IsActive())
        return;
    // Looked up again, as code run by the resize may have changed the selection since the first
    // lookup.
    selected = SelectedElement();
    if (selected)
        selected->OnPanelOpened(panel_);
    // Taken from the rectangle read before the move, relative to the host; ClosePanel puts a
    // window that opened above back here.
    savedPosition_ = {item.left - hostRect.left, item.top - hostRect.top};
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(host);
    // Posted rather than sent, so the host handles it after this handler has finished.
    PostMessageW(host, TODAYM_TOOKSELECTION, WPARAM(window_), 0);
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void TodayItemController::ClosePanel(PanelClose close)
{
    // The finger whose hold opened the panel is still down: its release
    // leaves the panel open.
    if (holdFired_)
        return;
    TodaySelection& selection = GetTodaySelection();
    // Both are copied because Clear wipes them, and the state is still needed below to undo the
    // right kind of resize. Clearing first also means the element and the resize handler find
    // nothing selected.
    const DWORD kind = selection.kind;
    const TodayPanelState state = selection.state;
    selection.Clear();
    const size_t place = IndexOfKind(kind);
    if (place < elements_.size())
        elements_[place]->OnPanelClosed();
    if (close == PanelClose::Shrink && IsActive()) {
        RECT client{};
        GetClientRect(window_, &client);
        // Opening above moved the window, so its position is restored with its height. Otherwise
        // only the height changes, which also covers a call with no panel open.
        if (state == TodayPanelState::OpenAbove)
            SetWindowPos(window_, 0, savedPosition_.x, savedPosition_.y, client.right - client.left,
                         GetBarHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(window_, 0, 0, 0, client.right - client.left, GetBarHeight(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReleaseCaptureIfOurs();
    Redraw();
}

// Drops a press that opened no panel: the element is not told and the window keeps its size.
void TodayItemController::ResetSelection()
{
    holdFired_ = false;
    ReleaseCaptureIfOurs();
    GetTodaySelection().Clear();
}

// The host is being given the bar's height in the same message, so the window is not resized here.
void TodayItemController::OnQueryRefresh()
{
    ClosePanel(PanelClose::KeepSize);
    SetHoldTimer(false);
}

// ClosePanel returns early while holdFired_ is set, so the timer and the capture are dealt with
// here as well.
void TodayItemController::OnLostSelection()
{
    ClosePanel(PanelClose::Shrink);
    SetHoldTimer(false);
    ReleaseCaptureIfOurs();
}

void TodayItemController::ReleaseCaptureIfOurs()
{
    // The window_ test matters because GetCapture gives null when no window has the capture, which
    // would equal a null window_.
    if (window_ && GetCapture() == window_)
        ReleaseCapture();
}

// Stops a running timer before starting one, so switching on twice leaves a single timer with a
// fresh period. running holds what SetTimer gave, and 0 means stopped or failed to start.
void TodayItemController::ToggleTimer(UINT_PTR id, UINT period, UINT_PTR& running, bool on)
{
    if (running) {
        KillTimer(window_, id);
        running = 0;
    }
    if (on && window_)
        running = SetTimer(window_, id, period, nullptr);
}

void TodayItemController::SetRedrawTimer(bool on)
{
    ToggleTimer(kTodayRedrawTimer, kTodayRedrawPeriod, redrawTimer_, on);
}

void TodayItemController::SetHoldTimer(bool on)
{
    ToggleTimer(kTodayHoldTimer, kTodayHoldPeriod, holdTimer_, on);
}

void TodayItemController::SetPanelTimer(bool on)
{
    if (!window_)
        return;
    // From another thread the request is posted to the window, whose procedure calls this again on
    // the right thread. That keeps panelTimer_ changed by one thread only.
    if (!OnUiThread()) {
        PostMessageW(window_, kTodayPanelTimerRequest, on, 0);
        return;
    }
    ToggleTimer(kTodayPanelTimer, kTodayPanelPeriod, panelTimer_, on);
}

void TodayItemController::Redraw()
{
    if (!window_)
        return;
    if (!OnUiThread()) {
        PostMessageW(window_, kTodayRedrawRequest, 0, 0);
        return;
    }
    InvalidateRect(window_, nullptr, FALSE);
    // Paints at once instead of waiting for the queue to empty.
    UpdateWindow(window_);
}
