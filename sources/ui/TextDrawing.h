// Every text of the skinned controls is drawn here: the program's own text
// flags become DrawTextW flags, and the skin's effects are added around the
// text: a one-pixel shadow below, a one-pixel light edge above, or a
// one-pixel outline all round. A colour of magenta stands for none, so a
// colour set draws exactly the effects its skin gives colours to.
#pragma once

#include "platform/base/types.h"
#include "ui/SkinColor.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The program's text flags.
namespace TextFlag {
inline constexpr uint32_t Right = 1;
inline constexpr uint32_t Bottom = 2;
// Only while Bottom is clear.
inline constexpr uint32_t VerticalCentre = 4;
// Only while Right is clear.
inline constexpr uint32_t Centre = 8;
// Ellipsis in place of the words that do not fit.
inline constexpr uint32_t Ellipsis = 16;
// Drawn once more one pixel lower in the shadow colour.
inline constexpr uint32_t Shadow = 32;
// Drawn once more one pixel higher in the light-edge colour.
inline constexpr uint32_t LightEdge = 64;
inline constexpr uint32_t WordWrap = 128;
// The background is filled once in the text background colour.
inline constexpr uint32_t Opaque = 256;
// Drawn in the outline colour at the eight neighbouring pixels, in place of
// the shadow and the light edge.
inline constexpr uint32_t Outline = 512;
} // namespace TextFlag

// The DrawTextW format of the flags; DT_NOPREFIX always, since names and
// numbers may hold "&".
UINT MapTextFlags(uint32_t flags);

// Whether the colour is magenta, which means "no colour" to the effects.
bool IsNoTextColour(SkinColor colour);

// The colour Opaque fills with; the row painters set it before drawing a
// search match.
void SetTextBackgroundColour(SkinColor colour);
SkinColor TextBackgroundColour();

// Selects the font for the drawing and selects the old one again.
void DrawSkinText(HDC dc, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                  SkinColor textColour, SkinColor shadowColour, SkinColor edgeColour,
                  SkinColor outlineColour);
// The set's effects are drawn wherever the set gives them a colour.
void DrawTextInColorSet(HDC dc, HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                        const ColorSet& colours);
// The extent of the text laid out in rect with the flags; rect receives it.
// False when the text could not be measured.
bool MeasureText(HDC dc, HFONT font, std::u16string_view text, RECT& rect, uint32_t flags);
// Where each character of the text ends on one line, from the text's start
// (one entry a character), and the size of the whole line, in one
// measurement: the width of any run of the text follows without measuring
// again. False, both empty, when the text could not be measured.
bool MeasureCharacterEnds(HDC dc, HFONT font, std::u16string_view text, std::vector<int>& ends, SIZE& size);
// How many times the functions above have measured a text in this process,
// so that tests see how often a control measures.
uint64_t TextMeasurementCount();
// The rect that a line of the text takes, centred vertically in rect: the
// text functions centre vertically only in a single-line format, which the
// program's flags never ask for. rect itself when the text cannot be
// measured.
RECT CentreLineVertically(HDC dc, HFONT font, std::u16string_view text, const RECT& rect);

// How the drawing reaches DrawTextW; tests put a recorder in its place to
// see the calls an effect makes. Measuring always calls DrawTextW itself.
using TextDrawer = int (*)(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
void SetTextDrawer(TextDrawer drawer);
