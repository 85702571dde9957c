// Windows: classes, the window table, z-order, activation, focus, capture and
// painting. The window table is device-wide state (handles are 32-bit, bit 0
// clear, never reused); a window's procedure runs on the thread that created
// it, and only that thread destroys the window (another thread gets
// ERROR_ACCESS_DENIED). There are no non-client areas: the client
// rectangle is the whole window, and no WM_NC* messages are sent. Top-level
// windows sit in one z-order with a topmost band (WS_EX_TOPMOST) above the
// rest; a new top-level window goes on top of its band, a new child below its
// siblings. The foreground window is the active one. The desktop window is
// the shell's full-screen top-level window (see ShellDesktop.h): it stays at
// the bottom of the z-order, under every window except those that
// SetWindowPos puts below it with HWND_BOTTOM, and may be the foreground
// window when nothing else is shown. GetDesktopWindow gives 0 while the
// device has no shell.
//
// Where the simulation differs from the platform:
// - Classes belong to the process; the instance handle is kept but is not
//   part of a class's identity. No extra class or window bytes exist:
//   GetWindowLongW and SetWindowLongW take only the GWL_ indexes below (else
//   ERROR_INVALID_INDEX).
// - CreateWindowExW sends WM_CREATE and nothing else (then what showing sends,
//   for WS_VISIBLE): a window learns its size from CREATESTRUCTW, not from
//   WM_SIZE. A window whose WM_CREATE answers -1 goes without WM_DESTROY.
//   CW_USEDEFAULT places a window at 0, 0 and sizes a top-level window to the
//   screen (a child to nothing).
// - WM_MOVE and WM_SIZE come from DefWindowProcW's handling of
//   WM_WINDOWPOSCHANGED, so a procedure that handles that message without it
//   gets neither. There is no WM_WINDOWPOSCHANGING, and nothing is sent when
//   nothing changed. Minimised and maximised states are not simulated:
//   SW_SHOWMAXIMIZED and SW_RESTORE show like SW_SHOWNORMAL, SW_MINIMIZE hides
//   like SW_HIDE. SetWindowLongW sends no WM_STYLECHANGED.
// - Owned windows are not kept above their owners; SetForegroundWindow with
//   bit 0 set brings them forward.
// - The device has one focus (the platform keeps one per thread): GetFocus and
//   GetActiveWindow answer the same on every thread, and the focus belongs to
//   its window's thread. Activation takes the focus from a window outside the
//   newly active one; DefWindowProcW's WM_ACTIVATE then gives it to the
//   window, and that WM_SETFOCUS names the window activation took it from.
// - The update region is a bounding rectangle: ValidateRect removes a part
//   only where what is left is a rectangle. Hidden windows keep what was
//   invalidated; showing or resizing a window invalidates all of it (and
//   showing, its shown descendants); invalidating a window does not
//   invalidate its children. InvalidateRect and ValidateRect without a window
//   act on every window.
// - GetWindowTextW and GetWindowTextLengthW send WM_GETTEXT and
//   WM_GETTEXTLENGTH to a window of the calling thread; another thread's
//   window's title is read from the table without a message.
// - WindowFromPoint gives 0 where no window is; it skips
//   hidden windows and does not enter disabled children.
// - When a thread ends, its windows leave the table without messages, and so
//   do a process's when it leaves the device.
// - Another process's window has no user data here: GetWindowLongW reads 0
//   for GWL_USERDATA and SetWindowLongW fails with ERROR_ACCESS_DENIED.
// - Its procedure can be read and replaced (subclassing across processes, as
//   on the device). A procedure of another process reads as a token, which
//   only CallWindowProcW and SetWindowLongW take: CallWindowProcW runs it in
//   its process, on the thread that set it, waiting for its answer while this
//   thread answers the messages sent to it. Messages for a window whose
//   current procedure another process set still come to the window's thread
//   first, which hands each to the thread that set the procedure the same way
//   (there the process's spies see it). A procedure a process sets on
//   another's window runs on the thread that set it; one the window's own
//   process sets while another's is in place runs on the window's thread.
//   When the setting thread or its process ends, its procedures leave the
//   window's chain and the one each replaced is current again. Pointers in
//   lParam reach another process only for the messages whose data travels
//   with them (WM_COPYDATA, WM_SETTEXT, WM_WINDOWPOSCHANGED). A token this
//   process never handed out fails with ERROR_INVALID_PARAMETER.
// - A tap (WM_LBUTTONDOWN, when its thread dispatches it) activates the
//   top-level window it lands in. A window with WS_EX_NOACTIVATE is never
//   activated by a tap or by being shown, nor chosen when the active window
//   goes away.
#pragma once

#include "platform/base/types.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM data);

// Class styles; a class does not keep them, as windows here are repainted
// on resizing whatever their class asks.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_NOANIMATION = 0x04000000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
inline constexpr DWORD WS_EX_ABOVESTARTUP = 0x20000000;
inline constexpr int CW_USEDEFAULT = int(0x80000000u);

inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = 0xFFFFFFFFu;
inline constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFEu;

inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;

inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;

// A class that exists fails with ERROR_CLASS_ALREADY_EXISTS.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);

// A top-level window's parent argument is its owner (the top-level window of
// the one given).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    return CreateWindowExW(0, className, title, style, x, y, width, height, parent, menu, instance,
                           parameter);
}
// Hides the window, destroys the windows it owns, moves activation, focus
// and capture away, sends WM_DESTROY to it and then to its children, and
// drops its timers and the messages waiting for it. Safe from the window's
// own procedure; calling it again while it runs does nothing.
BOOL DestroyWindow(HWND window);

// Handles WM_CLOSE (destroys), WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH,
// WM_PAINT (validates), WM_ERASEBKGND (1), WM_ACTIVATE and
// WM_WINDOWPOSCHANGED as described above; anything else gives 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Finds hidden windows too; a null class or title matches any.
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM data);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsChild(HWND parent, HWND window);

BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
HWND WindowFromPoint(POINT point);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Gives the previous visibility. Showing sends WM_SHOWWINDOW, activates a
// top-level window for SW_SHOW and SW_SHOWNORMAL (not for SW_SHOWNA and
// SW_SHOWNOACTIVATE, nor a WS_EX_NOACTIVATE window), then sends
// WM_WINDOWPOSCHANGED with SWP_SHOWWINDOW; hiding the active window activates
// the next shown, enabled top-level window that takes activation.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT at once to the window and its descendants that are shown and
// have something invalid.
BOOL UpdateWindow(HWND window);

// The procedure slot is pointer-sized, so these take and give LONG_PTR.
// Styles come back zero-extended. SetWindowLongW gives the previous value and
// leaves the last error alone on success.
LONG_PTR GetWindowLongW(HWND window, int index);
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);

HWND GetWindow(HWND window, UINT relation);
// The parent of a child, the owner of a top-level window.
HWND GetParent(HWND window);
HWND GetDesktopWindow();
HWND GetForegroundWindow();
// A handle with bit 0 set also brings the window's owned windows forward.
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);
HWND GetCapture();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Empties the update region and gives a device context of the window, which
// EndPaint releases; rcPaint is the region's bounding rectangle. When the
// invalidation asked for erasing, WM_ERASEBKGND comes first and fErase says
// whether the background still needs it.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

int GetWindowTextW(HWND window, LPWSTR text, int size);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetClassNameW(HWND window, LPWSTR name, int size);
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
