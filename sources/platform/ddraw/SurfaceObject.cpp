#include "platform/ddraw/SurfaceObject.h"

#include "platform/ddraw/ClipperObject.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/ScreenStore.h"

#include <new>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace

SurfaceObject* SurfaceObject::Primary()
{
    return new (std::nothrow) SurfaceObject(std::make_shared<ScreenStore>(), DDSCAPS_PRIMARYSURFACE);
}

SurfaceObject* SurfaceObject::Offscreen(int width, int height)
{
    auto pixels = PixelBuffer::Create(width, height, PixelFormat::Rgb565);
    return pixels ? new (std::nothrow) SurfaceObject(std::move(pixels), DDSCAPS_SYSTEMMEMORY) : nullptr;
}

SurfaceObject::SurfaceObject(std::shared_ptr<PixelStore> pixels, DWORD caps)
    : pixels_(std::move(pixels)), caps_(caps)
{
}

SurfaceObject::~SurfaceObject()
{
    if (clipper_)
        clipper_->Release();
    if (dc_)
        HandleTable::Instance().Remove(dc_);
}

HRESULT SurfaceObject::Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                           LPDDBLTFX effects)
{
    if (flags & ~(DDBLT_COLORFILL | DDBLT_WAITNOTBUSY))
        return DDERR_UNSUPPORTED;
    const bool fill = flags & DDBLT_COLORFILL;
    if (fill && (!effects || effects->dwSize != kDdBltFxSize))
        return DDERR_INVALIDPARAMS;
    auto* from = fill ? nullptr : dynamic_cast<SurfaceObject*>(source);
    if (!fill && !from)
        return DDERR_INVALIDPARAMS;
    if (destRect && raster::IsEmpty(*destRect))
        return DDERR_INVALIDRECT;
    const DDBLTFX* fillEffects = fill ? effects : nullptr;
    HRESULT result;
    if (from && from != this) {
        std::scoped_lock guard(mutex_, from->mutex_);
        result = Draw(destRect, from, sourceRect, fillEffects);
    } else {
        std::lock_guard guard(mutex_);
        result = Draw(destRect, from, sourceRect, fillEffects);
    }
    if (result == DD_OK)
        pixels_->Drawn();
    return result;
}

HRESULT SurfaceObject::Draw(const RECT* destRect, SurfaceObject* source, const RECT* sourceRect,
                            const DDBLTFX* fill)
{
    if (busy() || (source && source->busy()))
        return DDERR_SURFACEBUSY;
    PixelTarget to;
    std::shared_ptr<const void> hold;
    if (!pixels_->View(to, hold))
        return DDERR_GENERIC;
    const RECT bounds = raster::Bounds(to);
    const RECT toRect = destRect ? *destRect : bounds;

    PixelTarget from;
    std::shared_ptr<const void> sourceHold;
    RECT fromRect{};
    if (source) {
        if (source == this)
            from = to;
        else if (!source->pixels_->View(from, sourceHold))
            return DDERR_GENERIC;
        fromRect = sourceRect ? *sourceRect : raster::Bounds(from);
        if (raster::IsEmpty(fromRect) || !Contains(raster::Bounds(from), fromRect))
            return DDERR_INVALIDRECT;
    }

    std::vector<RECT> clips{bounds};
    if (clipper_) {
        auto list = clipper_->Clip();
        if (!list)
            return DDERR_NOCLIPLIST;
        clips = std::move(*list);
    }
    for (const RECT& clip : clips) {
        to.clip = raster::Intersect(clip, bounds);
        if (fill)
            raster::Fill(to, toRect, raster::FromRgb565(uint16_t(fill->dwFillColor)));
        else
            raster::Copy(to, toRect, from, fromRect);
    }
    return DD_OK;
}

HRESULT SurfaceObject::GetClipper(IDirectDrawClipper** clipper)
{
    if (!clipper)
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    *clipper = clipper_;
    if (!clipper_)
        return DDERR_NOCLIPPERATTACHED;
    clipper_->AddRef();
    return DD_OK;
}

HRESULT SurfaceObject::GetDC(HDC* dc)
{
    if (!dc)
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    if (dc_)
        return DDERR_DCALREADYCREATED;
    if (locked_)
        return DDERR_SURFACEBUSY;
    dc_ = HandleTable::Instance().Add(DeviceContext::OfSurface(pixels_));
    *dc = dc_;
    return DD_OK;
}

HRESULT SurfaceObject::ReleaseDC(HDC dc)
{
    {
        std::lock_guard guard(mutex_);
        if (!dc_)
            return DDERR_NODC;
        if (dc != dc_)
            return DDERR_INVALIDPARAMS;
        HandleTable::Instance().Remove(dc_);
        dc_ = 0;
    }
    pixels_->Drawn();
    return DD_OK;
}

void SurfaceObject::Describe(DDSURFACEDESC& description, const PixelTarget& pixels) const
{
    description = DDSURFACEDESC{
        .dwSize = description.dwSize,
        .dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT,
        .dwHeight = DWORD(pixels.height),
        .dwWidth = DWORD(pixels.width),
        .lPitch = LONG(pixels.pitch),
        .lXPitch = 2,
        .dwBackBufferCount = 0,
        .dwRefreshRate = 0,
        .lpSurface = nullptr,
        .ddckCKDestOverlay = {},
        .ddckCKDestBlt = {},
        .ddckCKSrcOverlay = {},
        .ddckCKSrcBlt = {},
        .ddpfPixelFormat = {.dwSize = kDdPixelFormatSize,
                            .dwFlags = DDPF_RGB,
                            .dwFourCC = 0,
                            .dwRGBBitCount = 16,
                            .dwRBitMask = 0xF800,
                            .dwGBitMask = 0x07E0,
                            .dwBBitMask = 0x001F,
                            .dwRGBAlphaBitMask = 0},
        .ddsCaps = {caps_},
        .dwSurfaceSize = DWORD(pixels.pitch * pixels.height),
    };
}

HRESULT SurfaceObject::GetSurfaceDesc(LPDDSURFACEDESC description)
{
    if (!description || description->dwSize != kDdSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    PixelTarget pixels;
    std::shared_ptr<const void> hold;
    if (!pixels_->View(pixels, hold))
        return DDERR_GENERIC;
    Describe(*description, pixels);
    return DD_OK;
}

HRESULT SurfaceObject::Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD, HANDLE event)
{
    if (!description || description->dwSize != kDdSurfaceDescSize || event != 0)
        return DDERR_INVALIDPARAMS;
    std::lock_guard guard(mutex_);
    if (busy())
        return DDERR_SURFACEBUSY;
    PixelTarget pixels;
    std::shared_ptr<const void> hold;
    if (!pixels_->View(pixels, hold))
        return DDERR_GENERIC;
    const RECT area = rect ? *rect : raster::Bounds(pixels);
    if (raster::IsEmpty(area) || !Contains(raster::Bounds(pixels), area))
        return DDERR_INVALIDRECT;
    Describe(*description, pixels);
    description->dwFlags |= DDSD_LPSURFACE;
    description->lpSurface = pixels.bits + ptrdiff_t(area.top) * pixels.pitch + ptrdiff_t(area.left) * 2;
    locked_ = true;
    lockHold_ = std::move(hold);
    return DD_OK;
}

HRESULT SurfaceObject::Unlock(LPRECT)
{
    {
        std::lock_guard guard(mutex_);
        if (!locked_)
            return DDERR_NOTLOCKED;
        locked_ = false;
        lockHold_.reset();
    }
    pixels_->Drawn();
    return DD_OK;
}

HRESULT SurfaceObject::SetClipper(IDirectDrawClipper* clipper)
{
    auto* ours = dynamic_cast<ClipperObject*>(clipper);
    if (clipper && !ours)
        return DDERR_INVALIDPARAMS;
    if (ours)
        ours->AddRef();
    ClipperObject* previous = nullptr;
    {
        std::lock_guard guard(mutex_);
        previous = std::exchange(clipper_, ours);
    }
    if (previous)
        previous->Release();
    return DD_OK;
}

} // namespace platform
