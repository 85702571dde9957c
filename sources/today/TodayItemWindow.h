// The item window's class and procedure. The procedure hands the host's and
// the main program's messages to the Today item (TodayItemController.h);
// input, timers and refreshes are ignored once the item's window is gone.
#pragma once

#include "platform/base/types.h"

// Registers "QLTolvarToday" for the library's instance; false when the class
// cannot be registered.
bool RegisterTodayItemClass(HINSTANCE instance);
void UnregisterTodayItemClass(HINSTANCE instance);

LRESULT TodayItemWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
