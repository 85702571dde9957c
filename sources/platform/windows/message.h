// Messages: a queue per thread, made on first use (creating a window makes
// one), posting, sending, the message loop, and window and thread timers on
// the device clock.
// - PostMessageW to a window goes to its thread's queue, to no window to the
//   calling thread's. A post to the root window above the top-level windows is taken and
//   dropped.
//   PostThreadMessageW to a thread that never had a queue fails with
//   ERROR_INVALID_THREAD_ID. HWND_BROADCAST reaches every top-level window,
//   hidden ones too, for posts and sends alike.
// - A send from the window's own thread calls its procedure. A send to
//   another thread waits until that thread runs it inside GetMessageW,
//   PeekMessageW or a send of its own; while it waits, the sender runs what
//   other threads send to it (not with SMTO_BLOCK), so threads that send to
//   each other do not deadlock. Sent messages never come out of the
//   receiver's loop. A send gets 0 when the window is destroyed before its
//   turn or its thread ends. SendMessageTimeoutW times out on the device
//   clock (0, ERROR_TIMEOUT, *result left alone); an answer that comes later
//   is dropped. SMTO_ABORTIFHUNG is ignored.
// - Posts and sends to a window of another process of the device go through
//   the device service to the queue of the window's thread there, and behave
//   as between threads: the sender still runs what is sent to it while it
//   waits. The data of WM_COPYDATA, the text of WM_SETTEXT and the WINDOWPOS
//   of WM_WINDOWPOSCHANGED travel with a send, and the receiver gets its own
//   copy (between threads too); any other lParam arrives as the same number.
//   A send to a process that ends before answering gets 0.
// - The queue gives, in this order: sent messages (run whatever the filter
//   asks for), posted messages, WM_QUIT once no posted message the filter
//   takes is left, WM_PAINT for a shown window of the thread with something
//   invalid (again and again until it is validated), and WM_TIMER last.
// - MSG.time is the tick count when the message was posted (for WM_PAINT and
//   WM_TIMER, when it was taken). Cursor positions are not simulated: MSG.pt
//   and GetMessagePos are 0, 0 unless the poster set pt.
// - TranslateMessage makes a WM_CHAR of a WM_KEYDOWN for letters, digits,
//   space, VK_RETURN, VK_BACK, VK_ESCAPE and the phone's star ('*') and hash
//   ('#') keys, taken before anything else
//   waiting. The shift state is not consulted: letters come out in lower case.
#pragma once

#include "platform/base/types.h"

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

// The data of a WM_COPYDATA message. The receiver gets its own copy, valid
// while its procedure runs.
struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    LPVOID lpData;
};

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD time);

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_IME_SETCONTEXT = 0x0281;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_DBNOTIFICATION = 0x03FD;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr WPARAM MK_LBUTTON = 0x0001;
// WM_SETTINGCHANGE's wParam when the screen was turned.
inline constexpr WPARAM SETTINGCHANGE_RESET = 0x3002;
// WM_SETTINGCHANGE's wParam when the input panel changed.
inline constexpr WPARAM SPI_SETSIPINFO = 224;
// An edit control's notification in WM_COMMAND's high word: its text is
// about to show changed.
inline constexpr WORD EN_UPDATE = 0x0400;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

inline constexpr UINT SMTO_NORMAL = 0x0000;
inline constexpr UINT SMTO_BLOCK = 0x0001;
inline constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// Sent or posted to every top-level window.
inline constexpr HWND HWND_BROADCAST = 0xFFFF;

inline constexpr WORD LOWORD(DWORD_PTR value)
{
    return WORD(value & 0xFFFF);
}
inline constexpr WORD HIWORD(DWORD_PTR value)
{
    return WORD((value >> 16) & 0xFFFF);
}
inline constexpr LPARAM MAKELPARAM(WORD low, WORD high)
{
    return LPARAM(DWORD(low) | DWORD(high) << 16);
}
inline constexpr WPARAM MAKEWPARAM(WORD low, WORD high)
{
    return WPARAM(DWORD(low) | DWORD(high) << 16);
}

// Posting WM_COPYDATA fails with ERROR_MESSAGE_SYNC_ONLY: its data lives only
// as long as a send.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result);
// Returns at once; the receiver handles it as a send. WM_COPYDATA fails as
// it does for posts.
BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the calling thread is handling a message another thread sent.
BOOL InSendMessage();

// Blocks on the device clock until a message arrives; 0 for WM_QUIT, -1 on
// an invalid window. A filter range whose first number is above its last
// takes the messages outside it.
BOOL GetMessageW(LPMSG message, HWND window, UINT first, UINT last);
BOOL PeekMessageW(LPMSG message, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* message);
// Drops a message for a window that is gone (0, ERROR_INVALID_WINDOW_HANDLE).
// A WM_TIMER with a TIMERPROC in lParam calls it instead of the window's
// procedure, even when the timer was killed after the tick was taken.
LRESULT DispatchMessageW(const MSG* message);
void PostQuitMessage(int exitCode);
DWORD GetMessagePos();
LONG GetMessageTime();

// Timers belong to the thread that sets them; a window's timers can be set
// and killed only on the window's thread (elsewhere they fail with
// ERROR_INVALID_WINDOW_HANDLE). WM_TIMER is made when the thread
// asks for a message and a timer is due, so a timer that fell behind ticks
// once, and its next tick is an interval after that one was taken. An elapse
// of 0 is 1 ms. A timer of a window keeps its id (the result is the id, or 1
// for id 0) and setting it again restarts it; a thread timer (no window)
// gets a new non-zero id unless id names one of the thread's timers, which is
// then set again. Killing a timer drops the tick it had waiting.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);
