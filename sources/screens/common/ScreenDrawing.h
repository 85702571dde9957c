// What the phone screens draw with until the toolkit's text drawing gives
// them their skinned fonts: skin colours looked up with a fall-back, text in
// the system font, drawn transparently in one colour, the sizes of the
// elements' skin images, and the icon of a phone's kind.
#pragma once

#include "platform/base/types.h"
#include "ui/SkinColor.h"

#include <string_view>

class BitmapImage;
class Surface;

// The colour of the elements' skin, or the skin's own fall-back colour when
// no skin is set or it lacks the number.
SkinColor ElementSkinColor(int number);

// format takes the DT_ flags of DrawTextW. False when the surface has no
// context to give or the text could not be drawn.
bool DrawSurfaceText(Surface& surface, std::u16string_view text, RECT rect, SkinColor colour, UINT format);

// Of the elements' skin; 0 and false without a skin or the image.
int SkinImageWidth(int number);
int SkinImageHeight(int number);
bool SkinHasImage(int number);

// The call screens draw this frame of a phone-kind strip of this many.
inline constexpr int kPhoneKindFrame = 4;
inline constexpr int kPhoneKindFrames = 6;
// The phone-kind strip of a contact's phone index 0 to 9, or of a SIM
// contact; -1 for any other index.
int PhoneKindImage(bool simContact, int phoneIndex);

// A list row's picture centred in a square of the side whose top-left corner
// is at (x, y), cut to the square when larger.
void DrawPictureInSquare(Surface& surface, const BitmapImage& picture, int x, int y, int square);
