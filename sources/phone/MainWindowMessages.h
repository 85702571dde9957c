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

// The main window's private messages, which the program's companions and
// its own threads send it.
inline constexpr UINT kMessageExit = 1124;
// kMainWindowOpenPage + an offset opens a page: offsets 0 to 3 the tab pages
// (favourites, call log, contacts, dial pad), kPhoneKeyPageOffset the page
// the phone key asks for, which is also what a second start of the program
// sends to the running one.
inline constexpr UINT kMainWindowOpenPage = 1125;
inline constexpr int kPhoneKeyPageOffset = 5;
inline constexpr UINT kMessageRedraw = 1129;
// Reserved: the default procedure answers them.
inline constexpr UINT kMessageReservedFirst = 1131;
inline constexpr UINT kMessageReservedLast = 1134;
// Writes the recent-calls file the Today item shows.
inline constexpr UINT kMessageTodayCalls = 1135;
inline constexpr UINT kMessageWakeUp = 1136;
// wParam 1 starts the frame's concealing timer, 0 stops it: the phone
// application's windows were shown or went.
inline constexpr UINT kMessageConcealTimer = 1137;
// A phone application window was destroyed: take the windows over again soon.
inline constexpr UINT kMessageRetryPhoneWindow = 1138;
inline constexpr UINT kMessageSetReminder = 1139;
inline constexpr UINT kMessageReminderCount = 1140;
// Keys the shell forwarded while the desktop showed.
inline constexpr UINT kMessageKeyDown = 1141;
inline constexpr UINT kMessageKeyUp = 1142;
inline constexpr UINT kMessageChar = 1143;

// The data kinds of WM_COPYDATA the main window answers.
inline constexpr ULONG_PTR kCopyDataPhoneLink = 1128;
inline constexpr ULONG_PTR kCopyDataSenderLookup = 1224;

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
