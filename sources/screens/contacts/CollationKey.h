// The collation key of a text, compared byte by byte as CompareStringW
// compares the texts in the user's locale ignoring case: a sort compares keys
// made once rather than asking the collator at every comparison. A text
// without a key sorts first.
#pragma once

#include <string>
#include <string_view>

std::string CollationKeyOf(std::u16string_view text);
