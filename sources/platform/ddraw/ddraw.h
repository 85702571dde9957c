// DirectDraw as far as it is simulated: the display driver's DirectDraw
// object, the primary surface (the device's screen, at its size when it is
// drawn into, so it follows a rotation), off-screen surfaces in system
// memory, and clippers. Every surface is 16-bit 5-6-5.
//
// Blt copies a source rectangle (the whole source for NULL) onto a
// destination rectangle (the whole surface for NULL), stretching by the
// nearest pixel when the sizes differ, or fills with DDBLT_COLORFILL and the
// DDBLTFX's 16-bit fill pixel. It draws inside the destination's clipper
// (its clip list, or with SetHWnd the window's rectangle on the screen while
// the window is shown) and inside the surface; a source rectangle must lie
// in the source surface. A surface that is locked or has its DC out is busy
// for Blt, Lock and GetDC. Lock gives the surface's pixels and pitch; GetDC
// gives a GDI context that draws into the surface. Drawing on the primary
// surface counts a frame of the device's screen when Blt, Unlock or
// ReleaseDC ends.
//
// Objects are reference counted and released in any order: a surface keeps
// its clipper and its pixels, a DC from GetDC keeps the pixels, and nothing
// needs the DirectDraw object once it has made them.
//
// Not simulated: QueryInterface, palettes, flipping, overlays, colour keys,
// raster operations and effects (DDERR_UNSUPPORTED), exclusive cooperative
// levels (DDERR_UNSUPPORTED), other pixel formats
// (DDERR_INVALIDPIXELFORMAT). Lock's flags are accepted and have no effect:
// the simulated surfaces are never busy drawing.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

constexpr HRESULT MAKE_DDHRESULT(DWORD code)
{
    return HRESULT(0x88760000u | code);
}

inline constexpr HRESULT DD_OK = S_OK;
inline constexpr HRESULT DDERR_GENERIC = HRESULT(0x80004005u);
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_UNSUPPORTED = HRESULT(0x80004001u);
inline constexpr HRESULT DDERR_INVALIDCAPS = MAKE_DDHRESULT(100);
inline constexpr HRESULT DDERR_INVALIDCLIPLIST = MAKE_DDHRESULT(110);
inline constexpr HRESULT DDERR_INVALIDOBJECT = MAKE_DDHRESULT(130);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MAKE_DDHRESULT(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MAKE_DDHRESULT(150);
inline constexpr HRESULT DDERR_NOCLIPLIST = MAKE_DDHRESULT(205);
inline constexpr HRESULT DDERR_SURFACEBUSY = MAKE_DDHRESULT(430);
inline constexpr HRESULT DDERR_REGIONTOOSMALL = MAKE_DDHRESULT(566);
inline constexpr HRESULT DDERR_CLIPPERISUSINGHWND = MAKE_DDHRESULT(567);
inline constexpr HRESULT DDERR_NOCLIPPERATTACHED = MAKE_DDHRESULT(568);
inline constexpr HRESULT DDERR_NOTLOCKED = MAKE_DDHRESULT(584);
inline constexpr HRESULT DDERR_NODC = MAKE_DDHRESULT(586);
inline constexpr HRESULT DDERR_DCALREADYCREATED = MAKE_DDHRESULT(620);

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
inline constexpr DWORD kDdPixelFormatSize = 32;
static_assert(sizeof(DDPIXELFORMAT) == kDdPixelFormatSize);
inline constexpr DWORD DDPF_RGB = 0x00000040;

struct DDSCAPS {
    DWORD dwCaps;
};
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000040;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000080;

// 108 bytes on the device, where lpSurface is 32 bits; dwSize must hold
// kDdSurfaceDescSize, never the host's sizeof.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    LONG lXPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
    DWORD dwSurfaceSize;
};
using LPDDSURFACEDESC = DDSURFACEDESC*;
inline constexpr DWORD kDdSurfaceDescSize = 108;

inline constexpr DWORD DDSD_CAPS = 0x00000001;
inline constexpr DWORD DDSD_HEIGHT = 0x00000002;
inline constexpr DWORD DDSD_WIDTH = 0x00000004;
inline constexpr DWORD DDSD_PITCH = 0x00000008;
inline constexpr DWORD DDSD_LPSURFACE = 0x00000800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwROP;
    // A pixel of the destination's format: a 16-bit 5-6-5 word here.
    DWORD dwFillColor;
    DDCOLORKEY ddckDestColorkey;
    DDCOLORKEY ddckSrcColorkey;
};
using LPDDBLTFX = DDBLTFX*;
inline constexpr DWORD kDdBltFxSize = 28;
static_assert(sizeof(DDBLTFX) == kDdBltFxSize);

inline constexpr DWORD DDBLT_COLORFILL = 0x00000400;
inline constexpr DWORD DDBLT_WAITNOTBUSY = 0x01000000;

inline constexpr DWORD DDLOCK_READONLY = 0x00000001;
inline constexpr DWORD DDLOCK_WRITEONLY = 0x00000002;
inline constexpr DWORD DDLOCK_DISCARD = 0x00000004;
inline constexpr DWORD DDLOCK_WAITNOTBUSY = 0x00000008;

inline constexpr DWORD DDSCL_NORMAL = 0x00000000;

struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
inline constexpr DWORD kRgnDataHeaderSize = 32;
static_assert(sizeof(RGNDATAHEADER) == kRgnDataHeaderSize);
inline constexpr DWORD RDH_RECTANGLES = 1;

// The header, then nCount rectangles.
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;

class IDirectDrawClipper {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // The clip list cut to rect (when given), rectangles that do not meet it
    // left out. With a NULL list, *size gets the bytes it needs; a size too
    // small gives DDERR_REGIONTOOSMALL and leaves both alone. A clipper with
    // neither a list nor a window gives DDERR_NOCLIPLIST.
    virtual HRESULT GetClipList(LPRECT rect, LPRGNDATA clipList, LPDWORD size) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;
    // NULL removes the list. Fails with DDERR_CLIPPERISUSINGHWND while a
    // window is set.
    virtual HRESULT SetClipList(LPRGNDATA clipList, DWORD flags) = 0;
    // The window's rectangle on the screen is the clip from now on, read at
    // each drawing; 0 gives the clipper no window (and no list).
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;

protected:
    virtual ~IDirectDrawClipper() = default;
};
using LPDIRECTDRAWCLIPPER = IDirectDrawClipper*;

class IDirectDrawSurface {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                        LPDDBLTFX effects) = 0;
    virtual HRESULT GetClipper(IDirectDrawClipper** clipper) = 0;
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC description) = 0;
    // rect (NULL for the whole surface) must lie in the surface; hEvent must
    // be NULL. lpSurface points at rect's top left.
    virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // NULL takes the clipper off.
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;
    virtual HRESULT Unlock(LPRECT rect) = 0;

protected:
    virtual ~IDirectDrawSurface() = default;
};
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;

class IDirectDraw {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // flags must be 0; outer must be NULL.
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) = 0;
    // The primary surface: DDSD_CAPS with DDSCAPS_PRIMARYSURFACE and no size.
    // Otherwise an off-screen surface of DDSD_WIDTH x DDSD_HEIGHT; any other
    // capability bits are taken as system memory. A DDSD_PIXELFORMAT other
    // than 16-bit 5-6-5 RGB gives DDERR_INVALIDPIXELFORMAT. On failure
    // *surface is NULL.
    virtual HRESULT CreateSurface(LPDDSURFACEDESC description, IDirectDrawSurface** surface, void* outer) = 0;
    // DDSCL_NORMAL, with or without a window.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;

protected:
    virtual ~IDirectDraw() = default;
};
using LPDIRECTDRAW = IDirectDraw*;

// driver (the GUID of a display driver) must be NULL, the display's own;
// outer must be NULL. On failure *object is NULL.
HRESULT DirectDrawCreate(const void* driver, IDirectDraw** object, void* outer);
