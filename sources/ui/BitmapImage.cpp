/*
 * Stores pictures as a pixel copy, a surface or a GDI bitmap, and draws, tints and flattens them.
 * Drawing onto a surface goes through DrawPixels and drawing into a context through DrawToDC; both
 * let TileLayout cut the request into pieces, then copy each piece or blend it row by row. The GDI
 * side works through g_shared, which the instance count keeps alive and the image lock guards.
 * Flattening moves the pixel copy out, empties the picture and fills it again in 5-6-5 form. When
 * memory or a surface cannot be had, a picture keeps its size but has no pixels.
 */
#include "ui/BitmapImage.h"

#include "app/Log.h"
#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/ProcessState.h"
#include "platform/windows/metrics.h"
#include "ui/DirectDrawSlot.h"
#include "ui/ImageLock.h"
#include "ui/PixelBlend.h"
#include "ui/TileLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

namespace {

// Pieces up to this height and the screen's width use the shared section; larger ones get a
// temporary section of their own.
constexpr int kSharedDibHeight = 150;

// The GDI objects the bitmaps share while the display has no DirectDraw;
// guarded by the image lock.
struct SharedGdi {
    // Counts the bitmaps alive with DirectDraw as well as without it, so it can be above 0 while
    // the handles below are null.
    int instances = 0;
    HDC dc = 0;
    HBITMAP dib = 0;
    // The bitmap the context was created with; it has to be selected back before the context and
    // the section are deleted.
    HGDIOBJ placeholder = 0;
    uint8_t* bits = nullptr;
    int width = 0;
};
SharedGdi g_shared;
// The objects were the old device's, gone with it.
platform::ProcessState::Holder g_sharedReset([] { g_shared = {}; });

// 16-bit pixels reached through a pointer and a row pitch.
struct Canvas {
    uint8_t* bits = nullptr;
    ptrdiff_t pitch = 0;
    int width = 0;
    int height = 0;

    // Has the same shape as the Row of a locked surface's pixels, so that the generic paint
    // functions below accept either target.
    uint16_t* Row(int y) const { return reinterpret_cast<uint16_t*>(bits + ptrdiff_t(y) * pitch); }
};

// Puts the bytes together lowest first, whatever the alignment: 0x10, 0x20, 0x30, 0xFF in memory
// give 0xFF302010, with alpha on top, then red, green and blue.
uint32_t ReadPixel(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Top-down, at the given bits a pixel: 32 (blue, green, red, unused) or 16
// (5-6-5). Null, with the last error set, when it cannot be made.
HBITMAP CreateTopDownDib(int width, int height, int bitsPerPixel, void** bits)
{
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = kBitmapInfoHeaderSize;
    info.header.biWidth = width;
    // A negative height makes the first row in memory the top one, which the row arithmetic in
    // this code relies on.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitsPerPixel);
    // 16-bit pixels without masks would be read as 5-5-5, so the masks that follow the header are
    // needed to get 5-6-5; at 32 bits they are ignored.
    info.header.biCompression = bitsPerPixel == 16 ? BI_BITFIELDS : BI_RGB;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    return CreateDIBSection(0, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, 0, 0);
}

// Bytes from one row of a DIB section to the next, as GDI reports them.
ptrdiff_t RowBytes(HBITMAP dib)
{
    BITMAP record{};
    GetObjectW(dib, sizeof record, &record);
    return record.bmWidthBytes;
}

// Under the image lock.
void CreateSharedGdi()
{
    g_shared.width = GetSystemMetrics(SM_CXSCREEN);
    void* bits = nullptr;
    g_shared.dib = CreateTopDownDib(g_shared.width, kSharedDibHeight, 32, &bits);
    // Without the section no context is made either, so a null g_shared.dc tells the drawing code
    // that there is nothing to work with.
    if (!g_shared.dib) {
        WriteLogWarning(u"BI::Initialize error (0x%x): can't create DIBSection (w=%d,h=%d)", GetLastError(),
                        g_shared.width, kSharedDibHeight);
        return;
    }
    g_shared.bits = static_cast<uint8_t*>(bits);
    g_shared.dc = CreateCompatibleDC(0);
    g_shared.placeholder = SelectObject(g_shared.dc, g_shared.dib);
}

// Under the image lock.
void DeleteSharedGdi()
{
    if (g_shared.dc) {
        SelectObject(g_shared.dc, g_shared.placeholder);
        DeleteDC(g_shared.dc);
    }
    if (g_shared.dib)
        DeleteObject(g_shared.dib);
    // Clears the handles, the bits and the width but carries the count over, since it belongs to
    // the living bitmaps and not to the GDI objects.
    g_shared = {.instances = g_shared.instances};
}

// Blends a piece of 32-bit pixels into the destination context through a
// 32-bit DIB: the destination is copied out, blended and copied back.
// Under the image lock.
void BlendToDC(HDC dc, const DrawPiece& piece, const Image& pixels)
{
    HDC work = g_shared.dc;
    uint8_t* bits = g_shared.bits;
    ptrdiff_t pitch = RowBytes(g_shared.dib);
    HDC temporaryDc = 0;
    HBITMAP temporary = 0;
    HGDIOBJ previous = 0;
    if (piece.width > g_shared.width || piece.height > kSharedDibHeight) {
        void* temporaryBits = nullptr;
        temporary = CreateTopDownDib(piece.width, piece.height, 32, &temporaryBits);
        if (!temporary) {
            WriteLogWarning(u"BI::D error (0x%x): can't create DIBSection (w=%d,h=%d)", GetLastError(),
                            piece.width, piece.height);
            return;
        }
        temporaryDc = CreateCompatibleDC(0);
        previous = SelectObject(temporaryDc, temporary);
        work = temporaryDc;
        bits = static_cast<uint8_t*>(temporaryBits);
        pitch = RowBytes(temporary);
    }
    // The blend needs the colours already in the destination, so they are fetched first; pixels
    // with alpha 0 then go back as they came.
    BitBlt(work, 0, 0, piece.width, piece.height, dc, piece.x, piece.y, SRCCOPY);
    for (int row = 0; row < piece.height; ++row) {
        const uint8_t* source =
            pixels.pixels() + (size_t(piece.sourceY + row) * pixels.width() + piece.sourceX) * 4;
        uint8_t* target = bits + ptrdiff_t(row) * pitch;
        for (int column = 0; column < piece.width; ++column, source += 4, target += 4) {
            const uint32_t alpha = source[3];
            if (alpha == 0)
                continue;
            // The weights add up to 256 so that a shift can divide: 200 at alpha 128 over 100
            // gives (25600 + 12800) >> 8 = 150. Alpha 255 is copied instead, because the shift
            // would turn 255 over 0 into 254.
            for (int channel = 0; channel < 3; ++channel)
                target[channel] =
                    alpha == 255 ? source[channel]
                                 : uint8_t((source[channel] * alpha + target[channel] * (256 - alpha)) >> 8);
        }
    }
    BitBlt(dc, piece.x, piece.y, piece.width, piece.height, work, 0, 0, SRCCOPY);
    if (temporaryDc) {
        // A bitmap must not be deleted while a context holds it, hence the order: select the old
        // one back, delete the context, then the section.
        SelectObject(temporaryDc, previous);
        DeleteDC(temporaryDc);
        DeleteObject(temporary);
    }
}

// Runs edit on the pixels of a 16-bit GDI bitmap, copied out into a DIB and
// back. Under the image lock.
template <typename Edit> void EditBitmap(HBITMAP bitmap, int width, int height, Edit edit)
{
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(width, height, 16, &bits);
    if (!dib)
        return;
    HDC bitmapDc = CreateCompatibleDC(0);
    HDC dibDc = CreateCompatibleDC(0);
    HGDIOBJ bitmapPrevious = SelectObject(bitmapDc, bitmap);
    HGDIOBJ dibPrevious = SelectObject(dibDc, dib);
    BitBlt(dibDc, 0, 0, width, height, bitmapDc, 0, 0, SRCCOPY);
    edit(Canvas{static_cast<uint8_t*>(bits), RowBytes(dib), width, height});
    BitBlt(bitmapDc, 0, 0, width, height, dibDc, 0, 0, SRCCOPY);
    SelectObject(dibDc, dibPrevious);
    SelectObject(bitmapDc, bitmapPrevious);
    DeleteDC(dibDc);
    DeleteDC(bitmapDc);
    DeleteObject(dib);
}

// Reads the alpha from either kind of pixel copy: the byte itself in an 8-bit mask, the fourth
// byte of the pixel in a 32-bit picture. The caller keeps x and y inside the mask.
uint32_t MaskAlpha(const Image& mask, uint32_t x, uint32_t y)
{
    const size_t index = size_t(y) * mask.width() + x;
    return mask.isOneByte() ? mask.pixels()[index] : mask.pixels()[index * 4 + 3];
}

} // namespace

BitmapImage::BitmapImage()
{
    Count();
}

BitmapImage::BitmapImage(const Image& image)
{
    Count();
    Assign(image);
}

BitmapImage::BitmapImage(const BitmapImage& other)
{
    Count();
    CopyFrom(other);
}

BitmapImage::~BitmapImage()
{
    Release();
}

bool BitmapImage::hasPixels() const
{
    return (pixels_ && !pixels_->empty()) || surface_.ddSurface() || bitmap_;
}

// The flag lets constructors, Assign and CopyFrom all call this without counting a bitmap twice,
// and lets a released one join again.
void BitmapImage::Count()
{
    if (counted_)
        return;
    counted_ = true;
    ImageLock lock;
    // The increment stands first so that it happens with DirectDraw too; Release takes one off in
    // either case.
    if (g_shared.instances++ == 0 && !DirectDrawSlot::Get())
        CreateSharedGdi();
}

void BitmapImage::Release()
{
    // The picture's own bitmap goes first, then the count, and only the last bitmap to leave
    // deletes the shared objects.
    Empty();
    if (!counted_)
        return;
    counted_ = false;
    ImageLock lock;
    if (--g_shared.instances == 0)
        DeleteSharedGdi();
}

// Leaves the count alone, unlike Release, so a picture that is about to be filled again does not
// let the shared objects go in between. It also sets the size to 0: callers that still need the
// size save it beforehand.
void BitmapImage::Empty()
{
    width_ = 0;
    height_ = 0;
    pixels_.reset();
    if (bitmap_)
        DeleteObject(std::exchange(bitmap_, HBITMAP(0)));
    surface_.Release();
}

// Expects an emptied picture, since an existing bitmap handle would be overwritten, and leaves
// setting the size to the caller. The result is false when the bitmap or the surface cannot be
// made or locked.
bool BitmapImage::Store565(uint32_t width, uint32_t height, const uint16_t* pixels)
{
    if (!DirectDrawSlot::Get()) {
        bitmap_ = CreateBitmap(int(width), int(height), 1, 16, pixels);
        return bitmap_ != 0;
    }
    if (!surface_.Create(width, height))
        return false;
    const Surface::Pixels target = surface_.Lock();
    if (!target)
        return false;
    // Copied row by row because the surface has its own distance between rows, while the source
    // rows follow each other without a gap.
    for (uint32_t row = 0; row < height; ++row)
        std::memcpy(target.Row(int(row)), pixels + size_t(row) * width, size_t(width) * 2);
    return true;
}

void BitmapImage::Assign(const Image& image)
{
    Count();
    // The image must not be this picture's own pixelCopy(), which is freed here before the image
    // is read.
    Empty();
    width_ = image.width();
    height_ = image.height();
    if (image.empty())
        return;
    try {
        if (image.hasAlpha() || image.isOneByte()) {
            pixels_ = std::make_unique<Image>(image);
            return;
        }
    } catch (const std::exception&) {
        // The copy did not fit into memory: the size stays, hasPixels is false and the drawing
        // methods find nothing to draw.
        return;
    }
    const size_t count = size_t(width_) * height_;
    // The conversion buffer is obtained through the lock, so the lock stays held until Store565
    // has copied the pixels out of it.
    ImageLock lock;
    auto* converted = reinterpret_cast<uint16_t*>(lock.Scratch(count * 2));
    if (converted && image.CopyPixelsTo565(converted, count))
        Store565(width_, height_, converted);
}

void BitmapImage::CopyFrom(const BitmapImage& other)
{
    // Copying a picture onto itself has to stop here, because Empty would free the very pixels to
    // be copied.
    if (&other == this)
        return;
    Count();
    Empty();
    width_ = other.width_;
    height_ = other.height_;
    if (other.pixels_) {
        try {
            pixels_ = std::make_unique<Image>(*other.pixels_);
        } catch (const std::exception&) {
        }
    } else if (other.surface_.ddSurface()) {
        const Surface& source = other.surface_;
        if (surface_.Create(source.width(), source.height()))
            Surface::Blit(surface_, source, 0, 0, int(source.width()), int(source.height()), 0, 0);
    } else if (other.bitmap_) {
        // Both bitmaps have to be selected into contexts for the copy, and GDI allows a bitmap in
        // only one context at a time; DrawToDC selects bitmaps under the same lock.
        ImageLock lock;
        HDC sourceDc = CreateCompatibleDC(0);
        HDC targetDc = CreateCompatibleDC(0);
        bitmap_ = CreateCompatibleBitmap(targetDc, int(width_), int(height_));
        if (bitmap_) {
            HGDIOBJ sourcePrevious = SelectObject(sourceDc, other.bitmap_);
            HGDIOBJ targetPrevious = SelectObject(targetDc, bitmap_);
            BitBlt(targetDc, 0, 0, int(width_), int(height_), sourceDc, 0, 0, SRCCOPY);
            SelectObject(targetDc, targetPrevious);
            SelectObject(sourceDc, sourcePrevious);
        }
        DeleteDC(targetDc);
        DeleteDC(sourceDc);
    }
}

bool BitmapImage::HasColourCopy() const
{
    return pixels_ && !pixels_->empty() && !pixels_->isOneByte();
}

// Draws the colour copy or the surface; an 8-bit mask and a GDI bitmap draw nothing here. The
// surface form has no alpha and is copied, so opaque matters only for the colour copy.
void BitmapImage::DrawPixels(Surface& surface, const DrawRequest& request, bool opaque) const
{
    if (width_ == 0 || height_ == 0)
        return;
    const bool blend = HasColourCopy();
    if (!blend && !surface_.ddSurface())
        return;
    // The pieces come back already cut to the target and repeated for tiles, so the loops below do
    // no bounds checks of their own.
    const std::vector<DrawPiece> pieces =
        TileLayout::Pieces(request, int(width_), int(height_), int(surface.width()), int(surface.height()));
    if (pieces.empty())
        return;
    if (!blend) {
        for (const DrawPiece& piece : pieces)
            Surface::Blit(surface, surface_, piece.x, piece.y, piece.width, piece.height, piece.sourceX,
                          piece.sourceY);
        return;
    }
    const Surface::Pixels target = surface.Lock();
    if (!target)
        return;
    for (const DrawPiece& piece : pieces) {
        for (int row = 0; row < piece.height; ++row) {
            // The start of the source row counts whole pixels first and turns them into bytes
            // last, at 4 bytes a pixel.
            const uint8_t* source =
                pixels_->pixels() + (size_t(piece.sourceY + row) * pixels_->width() + piece.sourceX) * 4;
            uint16_t* line = target.Row(piece.y + row) + piece.x;
            for (int column = 0; column < piece.width; ++column, source += 4) {
                const uint32_t value = ReadPixel(source);
                line[column] = opaque ? To565(value) : pixel::Blend(line[column], value);
            }
        }
    }
}

void BitmapImage::Draw(Surface& surface, int x, int y, int sourceX, int sourceY, int width, int height,
                       int tileWidth, int tileHeight) const
{
    DrawPixels(surface, {x, y, sourceX, sourceY, width, height, tileWidth, tileHeight}, false);
}

void BitmapImage::DrawOpaque(Surface& surface, int x, int y, int sourceX, int sourceY, int width,
                             int height) const
{
    DrawPixels(surface, {x, y, sourceX, sourceY, width, height, 0, 0}, true);
}

void BitmapImage::DrawToDC(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height,
                           int tileWidth, int tileHeight) const
{
    if (!dc || width_ == 0 || height_ == 0)
        return;
    const bool blend = HasColourCopy();
    if (!blend && !bitmap_)
        return;
    // GDI clips at the destination's far edges itself.
    const std::vector<DrawPiece> pieces =
        TileLayout::Pieces({x, y, sourceX, sourceY, width, height, tileWidth, tileHeight}, int(width_),
                           int(height_), INT_MAX, INT_MAX);
    ImageLock lock;
    // The shared context is needed for both forms: the blend works in its section, and a GDI
    // bitmap is selected into it to be copied.
    if (!g_shared.dc)
        return;
    for (const DrawPiece& piece : pieces) {
        if (blend) {
            BlendToDC(dc, piece, *pixels_);
            continue;
        }
        HGDIOBJ previous = SelectObject(g_shared.dc, bitmap_);
        BitBlt(dc, piece.x, piece.y, piece.width, piece.height, g_shared.dc, piece.sourceX, piece.sourceY,
               SRCCOPY);
        // The shared section has to be back in the context before the next blend, which writes to
        // its bits and copies from the context.
        SelectObject(g_shared.dc, previous);
    }
}

// Being static, this can run while no bitmap is alive or while DirectDraw is in use, so it does
// not count on the shared objects and falls back to a section of its own.
void BitmapImage::BlendColor(HDC dc, int x, int y, int width, int height, SkinColor colour)
{
    if (!dc || width <= 0 || height <= 0)
        return;
    ImageLock lock;
    HDC work = g_shared.dc;
    uint8_t* bits = g_shared.bits;
    ptrdiff_t pitch = g_shared.dib ? RowBytes(g_shared.dib) : 0;
    HDC temporaryDc = 0;
    HBITMAP temporary = 0;
    HGDIOBJ previous = 0;
    // The shared section is screen-wide: a wider or taller rectangle would
    // be cut off in it.
    if (!work || width > g_shared.width || height > kSharedDibHeight) {
        void* temporaryBits = nullptr;
        temporary = CreateTopDownDib(width, height, 32, &temporaryBits);
        if (!temporary) {
            const uint32_t packed = uint32_t(colour.red) | uint32_t(colour.green) << 8 |
                                    uint32_t(colour.blue) << 16 | uint32_t(colour.alpha) << 24;
            WriteLogWarning(u"BI::BC error (0x%x): can't create DIBSection (x=%d,y=%d,w=%d,h=%d,c=0x%X)",
                            GetLastError(), x, y, width, height, packed);
            return;
        }
        temporaryDc = CreateCompatibleDC(0);
        previous = SelectObject(temporaryDc, temporary);
        work = temporaryDc;
        bits = static_cast<uint8_t*>(temporaryBits);
        pitch = RowBytes(temporary);
    }
    BitBlt(work, 0, 0, width, height, dc, x, y, SRCCOPY);
    auto* blended = reinterpret_cast<uint16_t*>(lock.Scratch(size_t(width) * size_t(height) * 2));
    // Without the buffer the context keeps its old pixels, but the temporary objects are still
    // released below.
    if (blended) {
        const uint32_t alpha = colour.alpha;
        const uint32_t rest = 256 - alpha;
        for (int row = 0; row < height; ++row) {
            // Rows of a DIB section lie a stride apart, which need not be the
            // rectangle's width.
            const uint8_t* source = bits + ptrdiff_t(row) * pitch;
            uint16_t* target = blended + size_t(row) * size_t(width);
            for (int column = 0; column < width; ++column, source += 4) {
                // The sums stay unshifted, at most 255 * 256, so each channel's highest bits lie
                // at the top of 16. Red 255 at alpha 128 over 0 gives 0x7F80; the mask leaves
                // 0x7800, which is 15 of 31, already in place. Green keeps 6 bits and blue 5.
                const uint32_t red = colour.red * alpha + rest * source[2];
                const uint32_t green = colour.green * alpha + rest * source[1];
                const uint32_t blue = colour.blue * alpha + rest * source[0];
                target[column] = uint16_t((red & 0xF800) | (((green >> 10) << 5) & 0x7E0) | (blue >> 11));
            }
        }
        // The packed rows can go straight to CreateBitmap, which expects rows aligned to 2 bytes,
        // as 16-bit pixels always are.
        if (const HBITMAP result = CreateBitmap(width, height, 1, 16, blended)) {
            const HDC resultDc = CreateCompatibleDC(0);
            const HGDIOBJ resultPrevious = SelectObject(resultDc, result);
            BitBlt(dc, x, y, width, height, resultDc, 0, 0, SRCCOPY);
            SelectObject(resultDc, resultPrevious);
            DeleteDC(resultDc);
            DeleteObject(result);
        }
    }
    if (temporaryDc) {
        SelectObject(temporaryDc, previous);
        DeleteDC(temporaryDc);
        DeleteObject(temporary);
    }
}

void BitmapImage::DrawFrame(Surface& surface, int centreX, int centreY, int index, int count) const
{
    if (count <= 0)
        return;
    // The division drops a remainder: a strip 100 wide with 3 frames has frames of 33, frame 2
    // starts at 66 and the last column is not drawn. A frame width of 0 has to stop below, because
    // Draw would take it as reaching to the image's edge.
    const int frameWidth = int(width_) / count;
    if (frameWidth == 0 || height_ == 0)
        return;
    Draw(surface, centreX - frameWidth / 2, centreY - int(height_) / 2, index * frameWidth, 0, frameWidth,
         int(height_));
}

void BitmapImage::DrawThreePart(Surface& surface, int x, int y, int width, ThreePartRow row) const
{
    const int third = int(width_) / 3;
    const int rowHeight = int(height_) / 2;
    if (third == 0 || rowHeight == 0)
        return;
    const int sourceY = row == ThreePartRow::Pressed ? rowHeight : 0;
    Draw(surface, x, y, 0, sourceY, third, rowHeight);
    // For an image 30 wide drawn 50 wide, the ends take 10 each and the middle third is repeated
    // over 30. When the ends already fill the width, the middle is skipped, as a width of 0 would
    // mean up to the image's edge; the right end then may cover part of the left one.
    if (width - 2 * third > 0)
        Draw(surface, x + third, y, third, sourceY, width - 2 * third, rowHeight, third, 0);
    Draw(surface, x + width - third, y, 2 * third, sourceY, third, rowHeight);
}

void BitmapImage::DrawMasked(Surface& surface, int x, int y, const BitmapImage& colours, int colourX,
                             int colourY, int maskX, int maskY) const
{
    if (!pixels_ || pixels_->empty() || !colours.HasColourCopy())
        return;
    if (maskX < 0 || maskY < 0 || colourX < 0 || colourY < 0)
        return;
    // Only the part present in both pictures is drawn. A start beyond either picture makes the
    // size 0 or negative, which the check after the cutting catches; 64 bits keep the mixed signed
    // and unsigned sums exact.
    int64_t width = std::min<int64_t>(int64_t(width_) - maskX, int64_t(colours.width_) - colourX);
    int64_t height = std::min<int64_t>(int64_t(height_) - maskY, int64_t(colours.height_) - colourY);
    if (x < 0) {
        // Cutting at the left moves both sources along: with x = -5, mask and colours start 5
        // columns further in and the width shrinks by 5. The top is cut the same way.
        maskX -= x;
        colourX -= x;
        width += x;
        x = 0;
    }
    if (y < 0) {
        maskY -= y;
        colourY -= y;
        height += y;
        y = 0;
    }
    if (int64_t(x) >= surface.width() || int64_t(y) >= surface.height())
        return;
    width = std::min<int64_t>(width, int64_t(surface.width()) - x);
    height = std::min<int64_t>(height, int64_t(surface.height()) - y);
    if (width <= 0 || height <= 0)
        return;
    const Surface::Pixels target = surface.Lock();
    if (!target)
        return;
    const Image& colourPixels = *colours.pixels_;
    for (int row = 0; row < int(height); ++row) {
        uint16_t* line = target.Row(y + row) + x;
        for (int column = 0; column < int(width); ++column) {
            const uint32_t alpha = MaskAlpha(*pixels_, uint32_t(maskX + column), uint32_t(maskY + row));
            const uint32_t value = colourPixels.Pixel(uint32_t(colourX + column), uint32_t(colourY + row));
            line[column] = pixel::Blend(line[column], value, alpha);
        }
    }
}

void BitmapImage::DrawTinted(SkinColor colour, const BitmapImage& mask, int firstRow, int rows)
{
    if (width_ == 0 || height_ == 0 || firstRow < 0 || int64_t(firstRow) >= height_)
        return;
    if (rows <= 0)
        rows = int(height_);
    // Summed in 64 bits so that a large row count cannot overflow, then cut to the picture: from
    // row 10 of 40, rows 0 becomes 40, and the end of 50 is brought back to 40.
    const int endRow = int(std::min<int64_t>(int64_t(firstRow) + rows, height_));
    const bool masked = mask.pixels_ && !mask.pixels_->empty();
    const uint32_t value =
        0xFF000000u | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
    // Serves both forms, given either the locked surface or the Canvas of EditBitmap. The mask is
    // laid at the picture's top left corner, not at firstRow, and pixels outside the mask stay as
    // they are.
    const auto paint = [&](const auto& target) {
        if (!masked) {
            for (int row = firstRow; row < endRow; ++row) {
                uint16_t* line = target.Row(row);
                for (int column = 0; column < int(width_); ++column)
                    line[column] =
                        pixel::BlendFill(line[column], colour.red, colour.green, colour.blue, colour.alpha);
            }
            return;
        }
        const Image& maskPixels = *mask.pixels_;
        const int columns = int(std::min(width_, maskPixels.width()));
        const int maskEnd = int(std::min<int64_t>(endRow, maskPixels.height()));
        for (int row = firstRow; row < maskEnd; ++row) {
            uint16_t* line = target.Row(row);
            for (int column = 0; column < columns; ++column) {
                const uint32_t maskAlpha = MaskAlpha(maskPixels, uint32_t(column), uint32_t(row));
                // Scales the colour's alpha by the mask: 128 in the mask and 200 in the colour
                // give 25600 / 255 = 100. A full mask passes the colour's alpha on unchanged.
                const uint32_t alpha = maskAlpha > 254 ? colour.alpha : maskAlpha * colour.alpha / 255;
                line[column] = pixel::Blend(line[column], value, alpha);
            }
        }
    };
    if (surface_.ddSurface()) {
        if (!masked) {
            surface_.FillRectBlended(0, firstRow, int(width_), endRow - firstRow, colour);
            return;
        }
        const Surface::Pixels target = surface_.Lock();
        if (target)
            paint(target);
    } else if (bitmap_) {
        ImageLock lock;
        EditBitmap(bitmap_, int(width_), int(height_), paint);
    }
}

void BitmapImage::ApplyAlphaColor(SkinColor colour)
{
    if (!HasColourCopy())
        return;
    const uint32_t alpha = colour.alpha;
    const uint32_t rest = 255 - alpha;
    // Blue, green, red in memory.
    const uint32_t channels[3] = {colour.blue, colour.green, colour.red};
    uint8_t* bytes = pixels_->pixels();
    // These weights add up to 255, so alpha 0 keeps each byte and 255 replaces it. With alpha 51,
    // colour 255 over 100 gives (13005 + 20400) / 255 = 131.
    for (size_t i = 0; i < pixels_->byteCount(); i += 4)
        for (int channel = 0; channel < 3; ++channel)
            bytes[i + channel] = uint8_t((channels[channel] * alpha + bytes[i + channel] * rest) / 255);
}

bool BitmapImage::FlattenRows(int& firstRow, int& rows) const
{
    if (!HasColourCopy() || firstRow < 0 || int64_t(firstRow) >= height_)
        return false;
    // Of a picture 40 high, from row 10 there are 30 rows left: asking for 0 or for 50 both give
    // 30, while 12 stays 12. The caller's variable is changed.
    const int left = int(height_) - firstRow;
    rows = rows <= 0 ? left : std::min(rows, left);
    return true;
}

void BitmapImage::FlattenOnColor(SkinColor colour, int firstRow, int rows)
{
    if (!FlattenRows(firstRow, rows))
        return;
    const uint32_t red = colour.red, green = colour.green, blue = colour.blue;
    // Moved out before Empty, which frees the pixel copy; the width is saved for the same reason.
    // The new size is set before anything can fail.
    const Image pixels = std::move(*pixels_);
    const uint32_t width = width_;
    Empty();
    width_ = width;
    height_ = uint32_t(rows);
    ImageLock lock;
    auto* flat = reinterpret_cast<uint16_t*>(lock.Scratch(size_t(width) * uint32_t(rows) * 2));
    if (!flat)
        return;
    const uint8_t* source = pixels.pixels() + size_t(firstRow) * width * 4;
    for (size_t i = 0; i < size_t(width) * uint32_t(rows); ++i, source += 4) {
        const uint32_t alpha = source[3];
        const uint32_t rest = 256 - alpha;
        // Alpha 255 takes the picture's pixel exactly and alpha 0 the plain colour. In between,
        // 200 at alpha 64 over 100 gives (12800 + 19200) >> 8 = 125.
        flat[i] = alpha == 255 ? To565(ReadPixel(source))
                               : pixel::Pack565((source[2] * alpha + red * rest) >> 8,
                                                (source[1] * alpha + green * rest) >> 8,
                                                (source[0] * alpha + blue * rest) >> 8);
    }
    Store565(width, uint32_t(rows), flat);
}

void BitmapImage::FlattenOnImage(const BitmapImage& background, int sourceX, int sourceY, int firstRow,
                                 int rows)
{
    // The background has to be another picture, as this one is emptied before the background is
    // drawn.
    if (&background == this || !FlattenRows(firstRow, rows))
        return;
    const Image pixels = std::move(*pixels_);
    const uint32_t width = width_;
    Empty();
    width_ = width;
    height_ = uint32_t(rows);
    const auto blendOwn = [&](const auto& target) {
        for (int row = 0; row < rows; ++row) {
            const uint8_t* source = pixels.pixels() + size_t(firstRow + row) * width * 4;
            uint16_t* line = target.Row(row);
            for (uint32_t column = 0; column < width; ++column, source += 4)
                line[column] = pixel::Blend(line[column], ReadPixel(source));
        }
    };
    if (DirectDrawSlot::Get()) {
        if (!surface_.Create(width, uint32_t(rows)))
            return;
        // The background goes in first, because blendOwn mixes this picture's pixels with what the
        // target already holds.
        background.DrawOpaque(surface_, 0, 0, sourceX, sourceY, int(width), rows);
        const Surface::Pixels target = surface_.Lock();
        if (target)
            blendOwn(target);
        return;
    }
    void* bits = nullptr;
    HBITMAP dib = CreateTopDownDib(int(width), rows, 16, &bits);
    if (!dib)
        return;
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ previous = SelectObject(dc, dib);
    background.DrawToDC(dc, 0, 0, sourceX, sourceY, int(width), rows);
    // The section has to leave this context before it becomes the picture's bitmap, since DrawToDC
    // later selects it into the shared one.
    SelectObject(dc, previous);
    DeleteDC(dc);
    blendOwn(Canvas{static_cast<uint8_t*>(bits), RowBytes(dib), int(width), rows});
    // The section itself is kept without another copy; the picture owns it from here, and Empty
    // deletes it.
    bitmap_ = dib;
}

void BitmapImage::DrawAcross(Surface& surface, int x, int y, int sourceY, int width, int rows,
                             int tileHeight) const
{
    const int imageWidth = int(width_);
    if (width <= imageWidth) {
        Draw(surface, x, y, 0, sourceY, width, rows, 0, tileHeight);
        return;
    }
    // An image 240 wide gives 120 columns at the left, 119 at the right and column 120 between
    // them. At a width of 320 that column fills 81 pixels and the right part starts at 201.
    const int left = imageWidth / 2;
    const int right = imageWidth - left - 1;
    Draw(surface, x, y, 0, sourceY, left, rows, 0, tileHeight);
    // A tile width of 1 is what makes Draw repeat the single middle column over the whole gap.
    Draw(surface, x + left, y, left, sourceY, width - left - right, rows, 1, tileHeight);
    Draw(surface, x + width - right, y, imageWidth - right, sourceY, right, rows, 0, tileHeight);
}
