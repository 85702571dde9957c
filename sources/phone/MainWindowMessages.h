// Reaching the main window from anywhere: code of the program that runs
// before or after the main window exists, and other threads, send or post it
// the program's private messages. When the window is missing, the program is
// started from its stored folder once, and looked for again after it had time
// to make its window; with neither, the message is dropped. Also the direct
// start of the launcher that brings the program back. Any thread may call
// these.
#pragma once

#include "platform/base/types.h"

// The main window's class and title, by which every program of the device
// finds it.
inline constexpr WCHAR kMainWindowClass[] = u"QLTolvar";
inline constexpr WCHAR kMainWindowTitle[] = u"Tolvar";

// The main window's private messages; ActivateMainWindow's offsets count
// from the first.
inline constexpr UINT kMainWindowOpenPage = 1125;
// What a second start of the program sends to the running one.
inline constexpr int kPhoneKeyPageOffset = 5;

inline constexpr WCHAR kLauncherPath[] = u"\\Windows\\TolvarNotify.exe";

enum class MessageDelivery { Post, Send };

// The main window; null when no running program has one. Never starts it.
HWND FindMainWindow();
// The main window, or null when neither a running program has one nor the
// program could be started into having one.
HWND FindOrStartMainWindow();
// Sends or posts kMainWindowOpenPage + offset, then brings the window and the
// windows it owns forward.
void ActivateMainWindow(int offset, MessageDelivery delivery);
void PostToMainWindow(UINT message, MessageDelivery delivery);
void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam, MessageDelivery delivery);

// Starts the launcher with "-timeout" and the milliseconds (without any
// command line for 0) and gives it up to 2 seconds to finish. Failures are
// not reported.
void RunHelperWithTimeout(DWORD milliseconds);
