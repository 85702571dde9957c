// Finding the main window from any program of the device, and starting the
// main program from its stored folder when its window is missing. Any thread
// may call these.
#pragma once

#include "platform/base/types.h"

// The main window, by its class alone; null when no running program has one.
// Never starts it.
HWND FindMainWindow();
// The main window, or null when neither a running program has one nor the
// program could be started into having one. A start waits up to 5 s for the
// program's process to end (a second copy ends once it has handed over to
// the first) and then gives the program half a second to make its window.
// While one thread of the process is starting the program, a lookup on
// another only looks.
HWND FindOrStartMainWindow();
