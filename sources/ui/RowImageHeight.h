// The layout height of an option row: the taller of the two skin images the
// option screens name for their rows.
#pragma once

#include <cstdint>

// The option screens name the images when they build their rows; until then
// neither is set and the height is 0.
void SetRowImages(uint32_t first, uint32_t second);
// Each image looked up in the program's skin or its parent; 0 for an image no
// skin has.
int GetRowImageHeight();
