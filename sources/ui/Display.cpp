#include "ui/Display.h"

#include "app/Log.h"
#include "app/ScreenMetrics.h"
#include "ui/DirectDrawSlot.h"

#include <algorithm>

namespace {

Display* g_instance = nullptr;

} // namespace

Display::Display()
{
    g_instance = this;
}

Display::~Display()
{
    Release();
    if (g_instance == this)
        g_instance = nullptr;
}

Display* Display::Instance()
{
    return g_instance;
}

bool Display::HasDirectDraw()
{
    return g_instance && g_instance->directDraw_;
}

bool Display::Open()
{
    Release();
    if (FAILED(DirectDrawCreate(nullptr, directDraw_.Out(), nullptr)) || !directDraw_)
        return false;
    if (g_instance == this)
        DirectDrawSlot::Set(directDraw_.get());
    directDraw_->SetCooperativeLevel(0, DDSCL_NORMAL);
    directDraw_->CreateClipper(0, primaryClipper_.Out(), nullptr);
    directDraw_->CreateClipper(0, backClipper_.Out(), nullptr);
    return true;
}

void Display::CreatePrimarySurface(uint32_t width, uint32_t height)
{
    const ScreenMetrics& screen = GetScreenMetrics();
    if (screen.width != primaryWidth_ || screen.height != primaryHeight_) {
        primary_.Reset();
        primaryWidth_ = 0;
        primaryHeight_ = 0;
    }
    if (primaryWidth_ == 0 || !primary_) {
        primaryWidth_ = screen.width;
        primaryHeight_ = screen.height;
        DDSURFACEDESC description{};
        description.dwSize = kDdSurfaceDescSize;
        description.dwFlags = DDSD_CAPS;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        if (!directDraw_ || FAILED(directDraw_->CreateSurface(&description, primary_.Out(), nullptr)) ||
            !primary_)
            WriteLogWarning(u"DD > CPS");
        else if (FAILED(primary_->SetClipper(primaryClipper_.get())))
            WriteLogWarning(u"DD > SCPS");
    }
    if (back_.width() == width && back_.height() == height)
        return;
    back_.Release();
    if (back_.Create(width, height))
        back_.ddSurface()->SetClipper(backClipper_.get());
}

void Display::SetClipRect(const RECT* rect)
{
    RECT clip = rect ? *rect : RECT{0, 0, LONG(back_.width()), LONG(back_.height())};
    clip.left = std::max<LONG>(clip.left, 0);
    clip.top = std::max<LONG>(clip.top, 0);
    clip.right = std::min<LONG>(clip.right, LONG(back_.width()));
    clip.bottom = std::min<LONG>(clip.bottom, LONG(back_.height()));
    clip_.header = {.dwSize = kRgnDataHeaderSize,
                    .iType = RDH_RECTANGLES,
                    .nCount = 1,
                    .nRgnSize = sizeof(RECT),
                    .rcBound = clip};
    clip_.rect = clip;
    if (backClipper_)
        backClipper_->SetClipList(reinterpret_cast<LPRGNDATA>(&clip_), 0);
}

void Display::Release()
{
    primaryClipper_.Reset();
    primary_.Reset();
    if (directDraw_ && DirectDrawSlot::Get() == directDraw_.get())
        DirectDrawSlot::Set(nullptr);
    directDraw_.Reset();
    backClipper_.Reset();
    back_.Release();
    primaryWidth_ = 0;
    primaryHeight_ = 0;
}
