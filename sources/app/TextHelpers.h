// Small numeric and text helpers shared by the program's drawing and lists.
#pragma once

#include <cstdint>
#include <string>

// Rounds halves away from zero: 2.5 gives 3, -2.5 gives -3. Values beyond the
// range of int32_t saturate and NaN gives 0, so a stray division by zero in
// layout code cannot turn into undefined behaviour.
int32_t RoundToInt(float x);

// Maps every unit of [first, last) through the case function into
// destination, which may be first; gives the destination's end.
char16_t* TransformChars(const char16_t* first, const char16_t* last, char16_t* destination,
                         char16_t (*function)(char16_t));
// Lower-cases unit by unit, so the length never changes.
void StringToLower(std::u16string& text);
std::u16string LowerCaseCopy(std::u16string text);
// Upper-cases unit by unit, as StringToLower lower-cases.
void StringToUpper(std::u16string& text);
