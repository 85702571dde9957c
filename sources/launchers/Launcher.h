// The launcher a user starts from a shortcut: it brings the running program
// forward on its call-log page, or starts the program when it is not
// running. When the program has never stored its folder, the launcher stores
// its own, so that a launcher placed in the program folder can start it. It
// shows and logs nothing.
#pragma once

#include "platform/base/types.h"

// The command line is not read. Always 0.
int LauncherMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
