// What the phone screens draw with until the toolkit's text drawing gives
// them their skinned fonts: skin colours looked up with a fall-back, and text
// in the system font, drawn transparently in one colour.
#pragma once

#include "platform/base/types.h"
#include "ui/SkinColor.h"

#include <string_view>

class Surface;

// The colour of the elements' skin, or the skin's own fall-back colour when
// no skin is set or it lacks the number.
SkinColor ElementSkinColor(int number);

// format takes the DT_ flags of DrawTextW. False when the surface has no
// context to give or the text could not be drawn.
bool DrawSurfaceText(Surface& surface, std::u16string_view text, RECT rect, SkinColor colour, UINT format);
