// A picture the program draws, held in one of three forms chosen when it is
// filled: a copy of its 32-bit pixels with alpha (or of an 8-bit alpha mask),
// an off-screen DirectDraw surface, or a 16-bit GDI bitmap when the display
// runs without DirectDraw. Drawing puts it onto a 16-bit 5-6-5 surface,
// blending by alpha as PixelBlend.h describes.
//
// While the display has no DirectDraw, the bitmaps share a memory context
// and a 32-bit DIB section of the screen's width x 150 pixels, made by the
// first bitmap and deleted by the last, through which GDI drawing blends.
#pragma once

#include "image/Image.h"
#include "platform/base/types.h"
#include "ui/SkinColor.h"
#include "ui/Surface.h"

#include <cstdint>
#include <memory>

class ImageFile;
struct DrawRequest;

enum class ThreePartRow { Normal, Pressed };

class BitmapImage {
public:
    BitmapImage();
    explicit BitmapImage(const Image& image);
    BitmapImage(const BitmapImage& other);
    BitmapImage& operator=(const BitmapImage&) = delete;
    ~BitmapImage();

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Null unless the picture is kept as a pixel copy.
    const Image* pixelCopy() const { return pixels_.get(); }
    const Surface& surface() const { return surface_; }
    HBITMAP gdiBitmap() const { return bitmap_; }
    // False for an empty picture and for one whose pixels could not be had
    // (a damaged file keeps its size without them).
    bool hasPixels() const;

    // Frees the pixels in any form and no longer counts this bitmap among
    // those sharing the GDI objects; filling it again counts it again.
    void Release();
    // Pixels with alpha and 8-bit masks are copied as they are; others become
    // a surface, or a GDI bitmap without DirectDraw.
    void Assign(const Image& image);
    // The same form as other.
    void CopyFrom(const BitmapImage& other);

    // Draws the rectangle at (sourceX, sourceY) of the given size (0: to the
    // image's edge) at (x, y), cut to the surface. A rectangle larger than
    // the tile (tile size 0: the image) repeats the tile from its start.
    void Draw(Surface& surface, int x, int y, int sourceX = 0, int sourceY = 0, int width = 0, int height = 0,
              int tileWidth = 0, int tileHeight = 0) const;
    // As Draw, ignoring alpha.
    void DrawOpaque(Surface& surface, int x, int y, int sourceX, int sourceY, int width, int height) const;
    // As Draw, into a GDI context, for a display without DirectDraw.
    void DrawToDC(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height, int tileWidth = 0,
                  int tileHeight = 0) const;
    // Rows of artwork as wide as the screen's shorter side keep their ends on
    // a turned, wider screen: the left half at the left, the right half at
    // the right, the middle column drawn across what lies between.
    void DrawAcross(Surface& surface, int x, int y, int sourceY, int width, int rows, int tileHeight) const;
    // The image is a horizontal strip of count equal frames; draws frame
    // index centred at the point.
    void DrawFrame(Surface& surface, int centreX, int centreY, int index, int count) const;
    // The image has the normal row above the pressed one and three equal
    // columns: the left and right ones are drawn at the ends of the width and
    // the middle one repeated between them.
    void DrawThreePart(Surface& surface, int x, int y, int width, ThreePartRow row) const;
    // Draws colours' pixels from (colourX, colourY) through this picture's
    // alpha from (maskX, maskY): this picture's size, cut to the surface and
    // to both pictures. Both need pixel copies.
    void DrawMasked(Surface& surface, int x, int y, const BitmapImage& colours, int colourX, int colourY,
                    int maskX, int maskY) const;
    // Paints the colour into this picture's surface (or GDI bitmap) through
    // the mask's alpha, weighed by the colour's alpha; rows 0 = all of them.
    // A mask without a pixel copy gives a plain blended fill.
    void DrawTinted(SkinColor colour, const BitmapImage& mask, int firstRow, int rows);
    // Mixes every pixel of the pixel copy with the colour by the colour's
    // alpha (divided by 255); the pixels' alpha stays.
    void ApplyAlphaColor(SkinColor colour);
    // Tints the context's rectangle with the colour, weighed by its alpha out
    // of 256, and writes it back as 5-6-5 pixels. A rectangle larger than
    // the shared DIB section goes through one of its own.
    static void BlendColor(HDC dc, int x, int y, int width, int height, SkinColor colour);
    // Turns the pixel copy's rows from firstRow (rows 0: to the bottom) into
    // a surface (or GDI bitmap) of the picture over a solid colour; the
    // picture is those rows from then on.
    void FlattenOnColor(SkinColor colour, int firstRow, int rows);
    // As FlattenOnColor over the background drawn opaque from (sourceX,
    // sourceY).
    void FlattenOnImage(const BitmapImage& background, int sourceX, int sourceY, int firstRow, int rows);

private:
    friend class ImageFile;

    // Counts this bitmap among those sharing the GDI objects, once.
    void Count();
    // Frees the pixels in every form and forgets the size.
    void Empty();
    // Keeps 5-6-5 pixels (rows from the top, no padding) as a surface, or as
    // a GDI bitmap without DirectDraw.
    bool Store565(uint32_t width, uint32_t height, const uint16_t* pixels);
    // A 32-bit pixel copy.
    bool HasColourCopy() const;
    // firstRow and rows of FlattenOnColor and FlattenOnImage made to fit the
    // picture; false when no row is left.
    bool FlattenRows(int& firstRow, int& rows) const;
    void DrawPixels(Surface& surface, const DrawRequest& request, bool opaque) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::unique_ptr<Image> pixels_;
    Surface surface_;
    HBITMAP bitmap_ = 0;
    bool counted_ = false;
};
