// The letter bubble over an alphabetical list: the skin's letter box centred
// on the list with the index letter centred in it.
#pragma once

#include "platform/base/types.h"

class SkinElement;
class Surface;

// Over the list at (x, y) of the surface; nothing for letter 0.
void DrawIndexLetterOverlay(Surface& surface, const SkinElement& list, int x, int y, HFONT font,
                            char16_t letter);
