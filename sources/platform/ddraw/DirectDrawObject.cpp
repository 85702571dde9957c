#include "platform/ddraw/DirectDrawObject.h"

#include "platform/ddraw/ClipperObject.h"
#include "platform/ddraw/SurfaceObject.h"

#include <new>

namespace platform {

namespace {

bool IsRgb565(const DDPIXELFORMAT& format)
{
    return (format.dwFlags & DDPF_RGB) && format.dwRGBBitCount == 16 && format.dwRBitMask == 0xF800 &&
           format.dwGBitMask == 0x07E0 && format.dwBBitMask == 0x001F;
}

} // namespace

HRESULT DirectDrawObject::CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    *clipper = nullptr;
    if (flags != 0 || outer)
        return DDERR_INVALIDPARAMS;
    *clipper = new (std::nothrow) ClipperObject();
    return *clipper ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC description, IDirectDrawSurface** surface,
                                        void* outer)
{
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!description || description->dwSize != kDdSurfaceDescSize || outer)
        return DDERR_INVALIDPARAMS;
    const DWORD flags = description->dwFlags;
    const DWORD caps = flags & DDSD_CAPS ? description->ddsCaps.dwCaps : 0;
    const bool sized = flags & (DDSD_WIDTH | DDSD_HEIGHT);
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (sized)
            return DDERR_INVALIDPARAMS;
        *surface = SurfaceObject::Primary();
        return *surface ? DD_OK : DDERR_OUTOFMEMORY;
    }
    if ((flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || description->dwWidth == 0 ||
        description->dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    if ((flags & DDSD_PIXELFORMAT) && !IsRgb565(description->ddpfPixelFormat))
        return DDERR_INVALIDPIXELFORMAT;
    if (description->dwWidth > DWORD(INT32_MAX) || description->dwHeight > DWORD(INT32_MAX))
        return DDERR_OUTOFMEMORY;
    *surface = SurfaceObject::Offscreen(int(description->dwWidth), int(description->dwHeight));
    return *surface ? DD_OK : DDERR_OUTOFMEMORY;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND, DWORD flags)
{
    return flags == DDSCL_NORMAL ? DD_OK : DDERR_UNSUPPORTED;
}

} // namespace platform
