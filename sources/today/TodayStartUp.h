// The item's start-up, which the Today host runs through the library's
// entry each time it builds its items: the program's folder, contacts
// session, settings, skin and line, then the item window.
#pragma once

#include "platform/base/types.h"

// The library's instance, as the loader gave it.
void SetTodayInstance(HINSTANCE instance);
HINSTANCE GetTodayInstance();

// The item window; null when a step fails, after undoing what this call set
// up. A program folder that is still missing after one wait switches the
// item off in the host's list.
HWND StartTodayItem(HWND host);
