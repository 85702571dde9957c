// Text on device contexts. A logical font is matched through fontconfig to a
// font file and drawn with FreeType: grey anti-aliased coverage blended in the
// text colour, or two-level coverage for NONANTIALIASED_QUALITY (ClearType is
// drawn as grey). "Tahoma", and an empty face name, take the Tahoma that ships
// with the host's Wine fonts when it is there, else DejaVu Sans; other faces
// take fontconfig's best match. A character the font lacks is drawn from
// fontconfig's next font that has it, else as the font's missing glyph. A
// height of 0, and a context with no font selected, take the system font:
// Tahoma with 9-point characters at the context's pixels per inch.
// Missing bold or italic faces are made up from the regular one.
//
// Not simulated: escapement and orientation (text is always horizontal),
// lfWidth (characters keep their own proportions), kerning, complex scripts
// (characters are drawn one after another without shaping or bidirectional
// reordering), and text alignment other than TA_TOP | TA_LEFT.
// Text functions fail with ERROR_INVALID_HANDLE for a bad device context and
// with ERROR_NOT_SUPPORTED when the host has no font file that loads.
#pragma once

#include "platform/base/types.h"

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_EXTRALIGHT = 200;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_EXTRABOLD = 800;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;

inline constexpr BYTE ANSI_CHARSET = 0;

// tmPitchAndFamily: the pitch bit is set for a variable-pitch font.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};
using LPTEXTMETRICW = TEXTMETRICW*;
static_assert(sizeof(TEXTMETRICW) == 60);

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

// Draws count characters with (x, y) the top left of the text cell. dx, when
// given, holds the distance from each character's origin to the next one's.
// ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED keeps
// the text inside rect; either is ignored without a rect. In OPAQUE
// background mode the text cell is filled with the background colour too.
// A context without pixels draws nothing and succeeds. A NULL text with a
// count fails with ERROR_INVALID_PARAMETER.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const int* dx);

// The width is the sum of the characters' advances, the height the font's
// cell height (ascent and descent), also for no characters. On failure size is
// left alone.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);

// As GetTextExtentPoint32W; fit, when given, receives how many characters fit
// in maxExtent, and dx, when given, the width of the first 1, 2, ... count
// characters (count entries). A negative maxExtent with fit fails with
// ERROR_INVALID_PARAMETER. The low half of a surrogate pair adds no width of
// its own, and a pair counts as fitting only whole.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size);

// tmWeight is the face's own, at least FW_BOLD for a made-up bold; the
// digitised aspect is the context's pixels per inch; tmOverhang is 0. A NULL
// record fails with ERROR_INVALID_PARAMETER.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// Formats text (count -1: zero-terminated) in rect and returns its height, or
// with DT_VCENTER or DT_BOTTOM the distance from rect's top to the bottom of
// the text; 0 on failure or for no text. Lines break at CR, LF and CR LF
// unless DT_SINGLELINE; DT_WORDBREAK also breaks at spaces, and breaks a word
// too long for a line where it stops fitting. A line wider than the rectangle
// gets "..." in place of its end (DT_END_ELLIPSIS) or of its words that do not
// fit (DT_WORD_ELLIPSIS); when wrapping with either, a word too long for a
// line ends in "..." instead of being broken. "&" underlines the next
// character and "&&" gives "&", unless DT_NOPREFIX. DT_EXPANDTABS sets tab
// stops every eight average character widths; DT_EXTERNALLEADING adds the
// font's external leading to every line. DT_VCENTER and DT_BOTTOM apply
// to DT_SINGLELINE only. DT_CALCRECT draws nothing and sets rect's bottom to
// fit the text, and its right too unless DT_WORDBREAK wraps. Text is clipped to
// rect unless DT_NOCLIP. A NULL rect, a NULL text with a count or a count
// below -1 fail with ERROR_INVALID_PARAMETER.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
