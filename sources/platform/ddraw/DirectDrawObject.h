// The display driver's DirectDraw object: makes surfaces and clippers, which
// need nothing from it afterwards.
#pragma once

#include "platform/ddraw/RefCounted.h"
#include "platform/ddraw/ddraw.h"

namespace platform {

class DirectDrawObject : public RefCounted<IDirectDraw> {
public:
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) override;
    HRESULT CreateSurface(LPDDSURFACEDESC description, IDirectDrawSurface** surface, void* outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;

private:
    ~DirectDrawObject() override = default;
};

} // namespace platform
