// The notification launcher: started by the notifications the program
// schedules, by the program itself after a failure, or with a phone link, it
// hands the request on to the main window, starting the program where the
// request calls for it. It shows and logs nothing.
//
// Command lines (case matters):
//   -timeout N   waits N ms when 1 <= N <= 59999, then finds or starts the
//                program and brings it forward
//   -wakeup      sends the wake-up message, -rmc and -rum the missed-calls and
//                unread-messages reminders: only to a running program, which
//                they never start
//   -n -url LINK finds or starts the program and hands it the link (up to a
//                comma or line feed) as WM_COPYDATA
//   (empty)      finds or starts the program and sends it the phone key's page
//   anything else finds or starts the program and brings it forward
#pragma once

#include "platform/base/types.h"

// Always 0.
int OptionLauncherMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
