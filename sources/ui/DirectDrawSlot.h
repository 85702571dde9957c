// The DirectDraw object of the display that is open, for the picture code,
// which keeps pictures as surfaces with it and as GDI bitmaps without it.
// The display fills the slot when it opens and empties it when it lets the
// object go; a process that never opens a display (the Today item's host)
// draws through GDI without carrying the display.
#pragma once

#include "platform/ddraw/ddraw.h"

namespace DirectDrawSlot {

// Null while no display has its DirectDraw object.
IDirectDraw* Get();
void Set(IDirectDraw* directDraw);

} // namespace DirectDrawSlot
