// What the window and message functions share: the way to the window table and
// this process's window state, and the steps several of them take (calling a
// procedure, sending, activating, waking threads that have painting to do).
#pragma once

#include "platform/windows/ProcessWindows.h"
#include "platform/windows/WindowSpy.h"
#include "platform/windows/WindowTable.h"

#include <vector>

namespace platform::windowing {

WindowTable& Table();
ProcessWindows& Local();

// Runs the window's current procedure and shows the message to the spies of
// the process that runs it: the window's own on the calling thread, or one
// another process set, on the thread that set it (see CallHosted). A window
// without a procedure here gets DefWindowProcW; one that is gone, nothing (0).
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Delivery delivery);
// SendMessageW to one window; 0 for a window that does not exist.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs one procedure of the window on the thread that set it: at once when
// that is the calling thread, else as a send to that thread, answering the
// sends that reach the calling thread while it waits. 0 when the procedure's
// thread or process is gone.
LRESULT CallHosted(const HostedProcedure& procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   Delivery delivery = Delivery::Sent);

// Makes the top-level window (or none, with 0) the active one: the old one
// gets WM_ACTIVATE(WA_INACTIVE), a focus outside the new one WM_KILLFOCUS, the
// new one WM_ACTIVATE(WA_ACTIVE), whose default handling takes the focus.
void Activate(HWND window);
// The window stops being active because it is hidden or destroyed.
void ActivateOther(HWND leaving);

// Wakes the threads that may have a window to paint now, in this process or
// another.
void PaintChanged(const std::vector<WindowThread>& threads);

} // namespace platform::windowing
