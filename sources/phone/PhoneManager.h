// The takeover of the platform phone application's windows. The device's own
// phone application keeps running beside the program and owns the radio side
// of answering and declining, but its windows would cover the program's
// screens whenever a call comes. PhoneManager finds them, hides them, makes
// them non-activating and subclasses them: a window that tries to show itself
// is hidden again and the program's main window comes forward instead, and
// the key messages the shell gives the phone application reach the main
// window. The windows can be handed back (restored) and taken again
// (concealed). Answering and declining go through the phone application, or
// through the platform's soft-key bar when its main window is missing.
//
// Module state of the user-interface thread; only the window table is
// shared, under its own lock, with the subclass procedure. Start after Stop
// takes the windows over afresh.
#pragma once

#include "phone/PhoneWindowTable.h"
#include "platform/base/types.h"

#include <cstddef>
#include <optional>

namespace PhoneManager {

// The phone application's private messages.
inline constexpr UINT kAnswerMessage = 0x8004;
inline constexpr UINT kIgnoreMessage = 0x8005;
// The shell asks the application to come forward.
inline constexpr UINT kComeForwardMessage = 0x8073;
// What the shell forwards of a key pressed while the desktop shows.
inline constexpr UINT kKeyDownMessage = 0x8600;
inline constexpr UINT kKeyUpMessage = 0x8601;
inline constexpr UINT kCharacterMessage = 0x8602;
// To the soft-key bar: a soft key goes down (wParam 1) or up (0).
inline constexpr UINT kSoftKeyMessage = 0xC001;

inline constexpr WCHAR kPhoneProgram[] = u"\\windows\\cprog.exe";
// The class of the phone application's main window.
inline constexpr WCHAR kMainWindowClass[] = u"MSCprog";

enum class StartMode {
    // Also reads the application's title when it is not known yet; without
    // the title, its dialogs cannot be told from other programs'.
    Initial,
    // A quick retake from inside a phone window's messages: the title stays
    // as it is.
    Retake,
};

// Takes over every phone window not yet recorded; true when the table grew.
// Without the application's main window, looks again after each of up to 9
// sleeps of 1000 ms, then starts the application when it is installed.
bool Start(StartMode mode);
// Drops the records of windows that are gone; when one was dropped, takes
// over again and answers false.
bool CheckWindows();
// Hides every recorded window again, once none of them is in use.
void ConcealWindows();

enum class Reopen { PhoneApplication, TalkKey };
// Hands the windows back and brings the application up: by starting it
// again, or by pressing the talk key when it is not installed.
void RestoreWindows(Reopen reopen);
// Whether the windows are handed back: RestoreWindows ran and
// ConcealWindows has not run since.
bool IsRestored();
void HideWindows();
// Gives every recorded window its own procedure back.
void Stop();

// Whether Start has run since the last Stop.
bool IsStarted();
size_t WindowCount();
// The kind of a window taken over; nothing for any other window.
std::optional<PhoneWindowKind> KindOf(HWND window);

// Finds and subclasses the platform soft-key bar when the one recorded is
// gone, and moves its soft-key windows off screen.
void FindSoftKeyBar();
enum class Move { Always, WhenOnScreen };
void MoveSoftKeyWindowsAway(Move move);
// The bar and its two soft-key windows as recorded; 0 when unknown.
HWND SoftKeyBar();
HWND SoftKeyWindow(size_t index);

bool SendAnswer();
bool SendIgnore();

bool IsOnScreen(HWND window);

} // namespace PhoneManager

// With hook set and the own incoming-call screen enabled
// (OwnIncomingCallScreen), takes the soft-key bar over and moves its windows
// off screen; with hook clear, gives the bar its own procedure back and
// forgets it.
void HookSoftKeyBar(bool hook);
