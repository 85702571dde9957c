// The private messages the Today item's window answers. The main program
// posts them to the window the item stored in the program's value "Today";
// they share numbers with the main window's own messages, which only that
// window hears.
#pragma once

#include "platform/base/types.h"

// The contacts were saved or loaded again: the favourites reload.
inline constexpr UINT kTodayContactsChanged = 1124;
// The missed calls were seen: a pending count and its notifications clear.
inline constexpr UINT kTodayCallsSeen = 1125;
// The options changed: the item reads them again.
inline constexpr UINT kTodayReloadOptions = 1126;
