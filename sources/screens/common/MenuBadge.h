// The badges of the main menu's items: a skin image over the item's top
// right corner.
#pragma once

#include "ui/MenuItem.h"

#include <cstdint>

class Surface;

// The count badge of 1 to 9, or the one for more; 0 draws none.
int32_t CountBadgeImage(uint32_t count);
// Nothing when the skin lacks the image.
void DrawMenuBadge(Surface& surface, const MenuItem::Cell& cell, int32_t image);
