// How the Today screen looks: a deep blue background, and at the top the
// screen's own date item on a lighter panel: the time large, the date under
// it, a thin accent line closing the panel off. Sizes
// follow the screen's height so that the item looks the same at every
// resolution. Items ask for the same background behind themselves
// (TODAYM_DRAWWATERMARK) and for the theme's colours (TODAYM_GETCOLOR).
#pragma once

#include "platform/base/types.h"

namespace today {

// The date item's bottom on a screen of this height: it begins under the
// task bar.
int DateItemHeight(int screenHeight);

// Paints the background behind area, given in the dc's coordinates, where
// the dc's origin lies at origin on the host.
void PaintBackground(HDC dc, const RECT& area, POINT origin, int screenHeight);

// The date item over the background, in the host's coordinates: the part of
// it below the task bar.
void PaintDateItem(HDC dc, const RECT& item, const SYSTEMTIME& now);

// A TODAYCOLOR_ id's colour; 0 for an id the theme lacks.
COLORREF Colour(WPARAM id);

} // namespace today
