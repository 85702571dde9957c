// Drawing shared by the option pages' list and title.
#pragma once

#include "platform/base/types.h"

#include <string_view>

class Surface;

// The heading style: the header band behind the text in the heading font,
// centred, or from the left edge when it does not fit. owner pins the band's
// image for the element that draws it.
void DrawOptionHeading(Surface& surface, const void* owner, const RECT& band, std::u16string_view text);
