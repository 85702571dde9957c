/*
 * Wraps a system-memory DirectDraw surface and cuts to its bounds what is drawn on it. Plain
 * copies and fills go through Blt; blending and reading back work on the pixels from Lock until
 * the Pixels object goes, which unlocks. The size is stored apart from the surface, so clipping
 * can succeed where no surface exists, and the drawing methods therefore also test the surface or
 * the lock.
 */
#include "ui/Surface.h"

#include "app/Log.h"
#include "ui/DirectDrawSlot.h"
#include "ui/PixelBlend.h"

#include <algorithm>
#include <utility>

// Takes over a lock already made, which the destructor undoes. The surface pointer is only
// borrowed, so the surface must outlive this object.
Surface::Pixels::Pixels(IDirectDrawSurface* surface, const DDSURFACEDESC& description)
    : surface_(surface), bits_(static_cast<uint8_t*>(description.lpSurface)), pitch_(description.lPitch),
      width_(int(description.dwWidth)), height_(int(description.dwHeight))
{
}

Surface::Pixels::~Pixels()
{
    if (surface_)
        surface_->Unlock(nullptr);
}

// Clearing the other's pointer leaves one object to unlock; the moved-from one tests false.
Surface::Pixels::Pixels(Pixels&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)), bits_(other.bits_), pitch_(other.pitch_),
      width_(other.width_), height_(other.height_)
{
}

bool Surface::Create(uint32_t width, uint32_t height)
{
    width_ = width;
    height_ = height;
    surface_.Reset();
    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.dwHeight = height;
    description.dwWidth = width;
    description.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY;
    IDirectDraw* directDraw = DirectDrawSlot::Get();
    if (!directDraw || FAILED(directDraw->CreateSurface(&description, surface_.Out(), nullptr)) ||
        !surface_) {
        surface_.Reset();
        WriteLogWarning(u"S::Create error (0x%x): can't create surface (w=%d,h=%d)", GetLastError(), width,
                        height);
        return false;
    }
    return true;
}

void Surface::Release()
{
    surface_.Reset();
    // With a size of 0, ClipToSurface refuses every rectangle.
    width_ = 0;
    height_ = 0;
}

Surface::Pixels Surface::Lock() const
{
    if (!surface_)
        return {};
    DDSURFACEDESC description{};
    description.dwSize = kDdSurfaceDescSize;
    if (FAILED(surface_->Lock(nullptr, &description, DDLOCK_WAITNOTBUSY, 0)))
        return {};
    return Pixels(surface_.get(), description);
}

// Compares in 64 bits, since a negative int beside an unsigned size would turn into a huge number.
// On a surface 100 wide, x -10 with width 50 becomes x 0, width 40; x -60 ends at width -10 and is
// refused. The arguments may have changed even when the answer is false.
bool Surface::ClipToSurface(int& x, int& y, int& width, int& height) const
{
    if (int64_t(x) >= int64_t(width_) || int64_t(y) >= int64_t(height_))
        return false;
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    width = int(std::min<int64_t>(width, int64_t(width_) - x));
    height = int(std::min<int64_t>(height, int64_t(height_) - y));
    return width >= 1 && height >= 1;
}

void Surface::Blit(Surface& destination, const Surface& source, int x, int y, int width, int height,
                   int sourceX, int sourceY)
{
    if (!destination.surface_ || !source.surface_)
        return;
    // Against the source first, moving the destination along ...
    if (int64_t(sourceX) >= int64_t(source.width_) || int64_t(sourceY) >= int64_t(source.height_))
        return;
    // A negative source offset moves the destination by the same amount: sourceX -4, x 10 and
    // width 20 become 0, 14 and 16.
    if (sourceX < 0) {
        x -= sourceX;
        width += sourceX;
        sourceX = 0;
    }
    if (sourceY < 0) {
        y -= sourceY;
        height += sourceY;
        sourceY = 0;
    }
    width = int(std::min<int64_t>(width, int64_t(source.width_) - sourceX));
    height = int(std::min<int64_t>(height, int64_t(source.height_) - sourceY));
    // ... then against the destination, moving the source along.
    if (int64_t(x) >= int64_t(destination.width_) || int64_t(y) >= int64_t(destination.height_))
        return;
    // An x of -5 raises sourceX by 5 and lowers the width by 5, so the source's right edge stays
    // within the first cut and needs no second check.
    if (x < 0) {
        sourceX -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        sourceY -= y;
        height += y;
        y = 0;
    }
    width = int(std::min<int64_t>(width, int64_t(destination.width_) - x));
    height = int(std::min<int64_t>(height, int64_t(destination.height_) - y));
    if (width < 1 || height < 1)
        return;
    RECT to{x, y, x + width, y + height};
    // Both rectangles have the same size, so Blt copies without stretching.
    RECT from{sourceX, sourceY, sourceX + width, sourceY + height};
    destination.surface_->Blt(&to, source.surface_.get(), &from, DDBLT_WAITNOTBUSY, nullptr);
}

void Surface::FillRect(int x, int y, int width, int height, SkinColor colour)
{
    if (!surface_ || !ClipToSurface(x, y, width, height))
        return;
    RECT to{x, y, x + width, y + height};
    DDBLTFX effects{};
    effects.dwSize = kDdBltFxSize;
    // Blt writes the fill colour as a raw pixel value, hence the 5-6-5 form.
    effects.dwFillColor = colour.To565();
    surface_->Blt(&to, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAITNOTBUSY, &effects);
}

void Surface::FillRectBlended(int x, int y, int width, int height, SkinColor colour)
{
    // Row does not check its argument, so the cut has to come before the loops.
    if (!ClipToSurface(x, y, width, height))
        return;
    const Pixels pixels = Lock();
    if (!pixels)
        return;
    for (int row = y; row < y + height; ++row) {
        uint16_t* line = pixels.Row(row);
        for (int column = x; column < x + width; ++column)
            line[column] =
                pixel::BlendFill(line[column], colour.red, colour.green, colour.blue, colour.alpha);
    }
}

Image Surface::CopyToImage(int x, int y, int width, int height) const
{
    Image image;
    // The picture gets the size asked for, before any cutting, and keeps it even when the surface
    // covers only part of it or cannot be locked.
    if (width < 1 || height < 1 || !image.SetData(uint32_t(width), uint32_t(height), nullptr, false))
        return image;
    int left = x, top = y, copyWidth = width, copyHeight = height;
    if (!ClipToSurface(left, top, copyWidth, copyHeight))
        return image;
    const Pixels pixels = Lock();
    if (!pixels)
        return image;
    // left - x is what was cut off at the left: x -3 with width 10 copies 7 columns into picture
    // columns 3 to 9.
    for (int row = 0; row < copyHeight; ++row) {
        const uint16_t* line = pixels.Row(top + row);
        for (int column = 0; column < copyWidth; ++column)
            image.SetPixel(uint32_t(left - x + column), uint32_t(top - y + row),
                           pixel::Widen565(line[left + column]));
    }
    return image;
}
