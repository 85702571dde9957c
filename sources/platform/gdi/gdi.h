// GDI as far as it is simulated yet: device contexts of the screen (GetDC of
// NULL) and of windows (a handle that is not a window fails with
// ERROR_INVALID_WINDOW_HANDLE), their capabilities read from the device's screen
// at each call, so they follow a rotation, logical fonts kept as the LOGFONTW
// they were made from (nothing draws text yet), and the display driver's
// escapes. Handles come from the process's handle table; a bad handle fails
// with ERROR_INVALID_HANDLE. Stock objects, bitmaps, brushes and drawing are
// not simulated.
#pragma once

#include "platform/base/types.h"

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

HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
// Logical pixels per inch follow the screen: 96 on a 240-pixel-wide screen,
// 192 on a 480-pixel-wide one (the shorter side counts). The colour depth is
// 16 bits; an index not listed above gives 0.
int GetDeviceCaps(HDC dc, int index);

// NULL with ERROR_INVALID_PARAMETER for a NULL record.
HFONT CreateFontIndirectW(const LOGFONTW* font);
// Copies the object's record (a font's LOGFONTW, 92 bytes) and returns the
// bytes copied, at most size; with a NULL buffer or size 0 copies nothing and
// returns the record's size. 0 with ERROR_INVALID_HANDLE for anything but a
// GDI object, with ERROR_INVALID_PARAMETER for a negative size.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
BOOL DeleteObject(HGDIOBJ object);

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
