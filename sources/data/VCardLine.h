// One property line of a vCard, as every card the program writes puts it
// (without its line end). A value that holds a line break would end the
// property early, and a note's "END:VCARD" or "TEL:" line would end the card
// or add a property to it: such a value goes quoted-printable, the parameter
// before the tag's first colon and CR, LF and "=" as "=0D", "=0A" and "=3D".
// Any other value follows the tag as it is.
#pragma once

#include <string>
#include <string_view>

std::u16string VCardLine(std::u16string_view tag, std::u16string_view value);
