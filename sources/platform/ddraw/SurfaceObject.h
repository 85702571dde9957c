// A DirectDraw surface: the screen (the primary surface) or 16-bit pixels in
// memory, with the clipper that limits drawing on it.
#pragma once

#include "platform/ddraw/RefCounted.h"
#include "platform/ddraw/ddraw.h"
#include "platform/gdi/PixelStore.h"

#include <memory>
#include <mutex>

namespace platform {

class ClipperObject;

class SurfaceObject : public RefCounted<IDirectDrawSurface> {
public:
    // Null when it cannot be made.
    static SurfaceObject* Primary();
    static SurfaceObject* Offscreen(int width, int height);

    HRESULT Blt(LPRECT destRect, IDirectDrawSurface* source, LPRECT sourceRect, DWORD flags,
                LPDDBLTFX effects) override;
    HRESULT GetClipper(IDirectDrawClipper** clipper) override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC description) override;
    HRESULT Lock(LPRECT rect, LPDDSURFACEDESC description, DWORD flags, HANDLE event) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT SetClipper(IDirectDrawClipper* clipper) override;
    HRESULT Unlock(LPRECT rect) override;

private:
    SurfaceObject(std::shared_ptr<PixelStore> pixels, DWORD caps);
    ~SurfaceObject() override;

    // Under mutex_ (and the source's, for a copy).
    bool busy() const { return locked_ || dc_ != 0; }
    HRESULT Draw(const RECT* destRect, SurfaceObject* source, const RECT* sourceRect, const DDBLTFX* fill);
    void Describe(DDSURFACEDESC& description, const PixelTarget& pixels) const;

    const std::shared_ptr<PixelStore> pixels_;
    const DWORD caps_;
    std::mutex mutex_;
    ClipperObject* clipper_ = nullptr;
    bool locked_ = false;
    // Keeps the screen's pixels mapped while the primary surface is locked.
    std::shared_ptr<const void> lockHold_;
    HDC dc_ = 0;
};

} // namespace platform
