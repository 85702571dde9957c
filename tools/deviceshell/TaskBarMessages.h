// What the simulated shell's task bar answers beyond the platform's own, and
// how its strip looks, for tests and tools that want to know what reached the
// shell.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/windows/message.h"

// Sent to the task bar: wParam a hot-key id, lParam 0 for presses or
// MOD_KEYUP (0x1000) for releases. Answers how many WM_HOTKEY of that id and
// kind the task bar has received since the shell started, counting those
// still waiting in its queue.
inline constexpr UINT kTaskBarHotKeyCount = WM_APP + 1;

// The task bar's height: the strip across the top of the screen that no
// program's work area includes.
inline constexpr int kTaskBarHeight = 26;

// The task bar's face, which its strip shows wherever no window covers it;
// its bottom edge is a line of kTaskBarEdge.
inline constexpr COLORREF kTaskBarFace = RGB(18, 30, 50);
inline constexpr COLORREF kTaskBarEdge = RGB(64, 170, 255);

// A manual-reset named event the shell sets once its task bar is up with its
// hot keys registered and its message loop about to run.
inline constexpr char16_t kShellReadyEvent[] = u"DeviceShellReady";

// Sent to the desktop, for tools: how many items the Today screen shows.
inline constexpr UINT kTodayItemCount = WM_APP + 2;
// Sent to the desktop, for tools: wParam an item's place on the Today screen,
// lParam a TodayItemField; answers that field, or -1 for a place with no
// item.
inline constexpr UINT kTodayItemField = WM_APP + 3;
enum class TodayItemField : LPARAM {
    // The item's place among the subkeys of HKLM "Software\Microsoft\Today\Items".
    Key,
    Window,
    Height,
    // 1 when the item holds the selection.
    Selected,
};
