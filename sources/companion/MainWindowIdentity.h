// How every program of the device knows the main program: its main window's
// class and title, and the private messages and WM_COPYDATA kinds the window
// answers, which the launchers, the plug-ins and the program's own threads
// send it.
#pragma once

#include "platform/base/types.h"

inline constexpr WCHAR kMainWindowClass[] = u"QLTolvar";
inline constexpr WCHAR kMainWindowTitle[] = u"Tolvar";
// The names the program shows of itself, and its version.
inline constexpr WCHAR kProgramDisplayName[] = u"Quillent Tolvar";
inline constexpr WCHAR kProgramVersionText[] = u"3.0 RC5";

inline constexpr UINT kMessageExit = 1124;
// kMainWindowOpenPage + an offset opens a page: offsets 0 to 3 the tab pages
// (favourites, call log, contacts, dial pad), kPhoneKeyPageOffset the page
// the phone key asks for, which is also what a second start of the program
// sends to the running one.
inline constexpr UINT kMainWindowOpenPage = 1125;
inline constexpr int kFavouritesPageOffset = 0;
inline constexpr int kCallLogPageOffset = 1;
inline constexpr int kContactsPageOffset = 2;
inline constexpr int kDialPadPageOffset = 3;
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
// wParam: kReminderMissedCalls or kReminderUnreadMessages.
inline constexpr UINT kMessageReminderCount = 1140;
inline constexpr WPARAM kReminderMissedCalls = 0;
inline constexpr WPARAM kReminderUnreadMessages = 1;
// Keys the shell forwarded while the desktop showed.
inline constexpr UINT kMessageKeyDown = 1141;
inline constexpr UINT kMessageKeyUp = 1142;
inline constexpr UINT kMessageChar = 1143;
// Another thread of the program handed the frame's pass work (WakePass): a
// pass runs next.
inline constexpr UINT kMessagePassWork = 1144;
// Every number from the first private message to the last is the main
// window's.
inline constexpr UINT kMainWindowMessageFirst = kMessageExit;
inline constexpr UINT kMainWindowMessageLast = kMessagePassWork;

// The data kinds of WM_COPYDATA the main window answers.
inline constexpr ULONG_PTR kCopyDataPhoneLink = 1128;
inline constexpr ULONG_PTR kCopyDataSenderLookup = 1224;
