// GDI as far as it is simulated: device contexts, bitmaps, brushes, stock
// objects, raster drawing and the display driver's escapes; text is in
// text.h, logical fonts are kept as the LOGFONTW they were made from.
//
// Contexts: GetDC of NULL draws on the whole screen; GetDC of a window (a
// handle that is not a window fails with ERROR_INVALID_WINDOW_HANDLE) draws
// on the window's rectangle on the screen with (0, 0) at its client origin,
// read at each drawing so that it follows moves, and draws nothing while the
// window is hidden. Windows above it are not cut out, and a child is not
// clipped to its parent. A memory context (CreateCompatibleDC) draws into
// the bitmap selected into it, and into nothing before one is. Capabilities
// are read from the device's screen at each call, so they follow a rotation.
// Drawing on the screen counts a frame of the device's screen when the call
// ends, and so does releasing a screen context whose pixels were handed to
// the text or picture code.
//
// Pixels: the screen and compatible bitmaps are 16-bit 5-6-5; DIB sections
// are 32-bit BI_RGB (blue, green, red and a fourth byte, which GDI writes as
// 0) or 16-bit 5-6-5 BI_BITFIELDS, top-down or bottom-up; CreateBitmap takes
// 16 or 32 bits a pixel. A colour goes to 5-6-5 by keeping the top bits of
// each channel, and comes back widened with the low bits 0. Copies convert
// between the formats; StretchBlt takes the nearest pixel.
//
// Objects: handles come from the process's handle table; a bad handle fails
// with ERROR_INVALID_HANDLE. An object selected into a context cannot be
// deleted (FALSE with ERROR_INVALID_PARAMETER), and a bitmap is selected into
// one memory context at a time. Stock objects and system colour brushes are
// never deleted: DeleteObject gives TRUE and keeps them.
//
// Pens: solid one pixel wide, and null; lines are drawn and clipped as the
// fills are.
//
// Not simulated: dashed and wide pens, palettes, regions and clipping of
// contexts, raster operations other than those listed below, mirroring by
// negative extents, monochrome and palette bitmaps, and DIB sections over
// file mappings; each fails with ERROR_NOT_SUPPORTED.
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/text.h"

inline constexpr int LF_FACESIZE = 32;

// The platform's logical font record, 92 bytes as it is stored in settings.
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
using LPLOGFONTW = LOGFONTW*;
inline constexpr size_t kLogFontSize = 92;
static_assert(sizeof(LOGFONTW) == kLogFontSize);

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;

inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

inline constexpr int QUERYESCSUPPORT = 8;
inline constexpr int SETPOWERMANAGEMENT = 6147;

// The record SETPOWERMANAGEMENT takes.
struct VIDEO_POWER_MANAGEMENT {
    ULONG Length;
    ULONG DPMSVersion;
    ULONG PowerState;
};
static_assert(sizeof(VIDEO_POWER_MANAGEMENT) == 12);

inline constexpr ULONG VideoPowerOn = 1;
inline constexpr ULONG VideoPowerStandBy = 2;
inline constexpr ULONG VideoPowerSuspend = 3;
inline constexpr ULONG VideoPowerOff = 4;

// The record of a bitmap: 24 bytes on the device, wider here as bmBits is a
// host pointer. bmBits is a DIB section's pixels, else NULL.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
using LPBITMAP = BITMAP*;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Negative for rows from the top.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
inline constexpr DWORD kBitmapInfoHeaderSize = 40;
static_assert(sizeof(BITMAPINFOHEADER) == kBitmapInfoHeaderSize);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// With BI_BITFIELDS the red, green and blue masks follow the header as three
// DWORDs.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    LONG lbHatch;
};
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct LOGPEN {
    UINT lopnStyle;
    // Only x counts.
    POINT lopnWidth;
    COLORREF lopnColor;
};
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_NULL = 5;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// The platform's system colour indexes carry this flag; GetSysColor takes
// them with or without it.
inline constexpr int SYS_COLOR_INDEX_FLAG = 0x40000000;
inline constexpr int COLOR_SCROLLBAR = 0 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_BACKGROUND = 1 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_INACTIVECAPTION = 3 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_MENU = 4 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_WINDOW = 5 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_WINDOWFRAME = 6 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_MENUTEXT = 7 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_WINDOWTEXT = 8 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_CAPTIONTEXT = 9 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_ACTIVEBORDER = 10 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_INACTIVEBORDER = 11 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_APPWORKSPACE = 12 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_HIGHLIGHT = 13 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_BTNFACE = 15 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_BTNTEXT = 18 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_BTNHIGHLIGHT = 20 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_3DLIGHT = 22 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_INFOTEXT = 23 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_INFOBK = 24 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_STATIC = 25 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_STATICTEXT = 26 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27 | SYS_COLOR_INDEX_FLAG;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28 | SYS_COLOR_INDEX_FLAG;

HDC GetDC(HWND window);
// Only for a context GetDC gave for the same window.
int ReleaseDC(HWND window, HDC dc);
// A memory context; dc (NULL for the screen) must be a live context.
HDC CreateCompatibleDC(HDC dc);
// Deletes a memory context; the objects selected into it are free to be
// deleted then. Any other context fails with ERROR_INVALID_HANDLE.
BOOL DeleteDC(HDC dc);
// Logical pixels per inch follow the screen: 96 on a 240-pixel-wide screen,
// 192 on a 480-pixel-wide one (the shorter side counts). The colour depth is
// 16 bits; an index not listed above gives 0.
int GetDeviceCaps(HDC dc, int index);

// NULL with ERROR_INVALID_PARAMETER for a NULL record.
HFONT CreateFontIndirectW(const LOGFONTW* font);

inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
// The device's faces are a fixed list, whatever the host has: "Tahoma" (the
// system face), "DejaVu Sans", "DejaVu Sans Mono" and "DejaVu Serif". Calls
// back once per face in that order, or only for the face named (compared
// without case), with the face at the system font's size on the context: the
// record's height is the cell height, the metrics those GetTextMetricsW
// gives, the type TRUETYPE_FONTTYPE. Stops when the callback returns 0, and
// returns what it returned last; 1 when no face is called back. 0 with
// ERROR_INVALID_PARAMETER for a NULL callback, ERROR_INVALID_HANDLE for a bad
// context and ERROR_NOT_SUPPORTED when no font file loads. The context's
// selected font is left as it was.
int EnumFontsW(HDC dc, LPCWSTR face, FONTENUMPROCW callback, LPARAM data);
// Copies the object's record (a font's LOGFONTW, 92 bytes; a bitmap's
// BITMAP; a brush's LOGBRUSH; a pen's LOGPEN) and returns the bytes copied,
// at most size; with a NULL buffer or size 0 copies nothing and returns the
// record's size.
// 0 with ERROR_INVALID_HANDLE for anything but a GDI object, with
// ERROR_INVALID_PARAMETER for a negative size.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);
// The brushes, the pens, and SYSTEM_FONT: Tahoma with height 0, the system
// font's default size. The palette is not simulated: NULL with
// ERROR_NOT_SUPPORTED; an index that names nothing gives NULL with
// ERROR_INVALID_PARAMETER.
HGDIOBJ GetStockObject(int index);
// Gives the object of the same kind selected before: a memory context starts
// with a 1 x 1 monochrome placeholder bitmap, which draws nothing and can be
// selected back to free the bitmap; every context starts with the white
// brush, the black pen and SYSTEM_FONT. A bitmap goes into a memory context
// only, and only while no other context holds it (else NULL with
// ERROR_INVALID_PARAMETER).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// 16 bits a pixel, black. Sizes below 1 fail with ERROR_INVALID_PARAMETER,
// sizes beyond 16384 or 256 MB with ERROR_NOT_ENOUGH_MEMORY, as do all the
// bitmap functions.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// 1 plane of 16 (5-6-5) or 32 bits a pixel, from bits (rows of whole pixels,
// from the top) or black for NULL bits.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap whose pixels the caller reaches through *bits (set to NULL on
// failure), in the header's row order, each row starting at a whole 32-bit
// word (bmWidthBytes says where). info's header must be at least 40
// bytes, 1 plane, DIB_RGB_COLORS; dc is not used.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);

HBRUSH CreateSolidBrush(COLORREF colour);
// PS_SOLID of width 0 or 1 (both one pixel), or PS_NULL of any width; any
// other style or width gives NULL with ERROR_NOT_SUPPORTED.
HPEN CreatePen(int style, int width, COLORREF colour);
// A brush of the system colour, never deleted; NULL with
// ERROR_INVALID_PARAMETER for an index that is not a system colour.
HBRUSH GetSysColorBrush(int index);
// The platform's standard scheme: white windows, black text, grey (C0C0C0)
// faces, navy (000080) highlight and captions, grey (808080) disabled text.
// 0 for an index that is not a system colour.
DWORD GetSysColor(int index);

// Each gives the previous value, or CLR_INVALID (0 for the modes) with
// ERROR_INVALID_HANDLE for a bad context; SetBkMode takes OPAQUE or
// TRANSPARENT only (else 0 with ERROR_INVALID_PARAMETER).
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
// Kept and given back; solid brushes look the same from any origin.
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// SRCCOPY copies from src, converting between 16 and 32 bits; PATCOPY fills
// with dst's brush, BLACKNESS and WHITENESS with black and white, without a
// src. Parts of the source outside its pixels are left alone at the
// destination. Sizes of 0 draw nothing and succeed; a context without pixels
// draws nothing.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// As BitBlt, stretching the source rectangle onto the destination's by the
// nearest pixel.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// Fills rect without its right and bottom edges; a hollow brush fills
// nothing. NULL rect: 0 with ERROR_INVALID_PARAMETER.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Sets the context's current position, (0, 0) when it is made, and gives
// the one before in previous when it is not NULL.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws the selected pen's line from the current position up to (x, y),
// without that last pixel, and makes (x, y) the current position. Where a
// line is not straight or diagonal, each column (or row, for a steep line)
// takes the pixel nearest the exact line, a tie the larger coordinate.
BOOL LineTo(HDC dc, int x, int y);

// The display driver's escapes. QUERYESCSUPPORT takes the DWORD number of an
// escape and answers 1 for those the driver knows (itself and
// SETPOWERMANAGEMENT), else 0. SETPOWERMANAGEMENT takes a
// VIDEO_POWER_MANAGEMENT {12, 1, state 0 to 4}, records the state in the
// device's settings and returns 1. An input too short for its record or a
// record that does not hold together gives -1 with ERROR_INVALID_PARAMETER, a
// bad device context -1 with ERROR_INVALID_HANDLE; an unknown escape gives 0,
// the platform's answer for an escape the driver does not implement. Neither
// escape writes output.
int ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize, LPSTR output);
