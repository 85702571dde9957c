// An off-screen DirectDraw surface with its size: the display's back surface
// and the images kept in video form. Pixels are 16-bit 5-6-5. A surface whose
// creation failed keeps its size and ignores every drawing.
#pragma once

#include "image/Image.h"
#include "platform/com/ComPtr.h"
#include "platform/ddraw/ddraw.h"
#include "ui/SkinColor.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class Surface {
public:
    // The surface's pixels while it is locked; empty when the lock failed.
    class Pixels {
    public:
        Pixels() = default;
        Pixels(IDirectDrawSurface* surface, const DDSURFACEDESC& description);
        ~Pixels();
        Pixels(Pixels&& other) noexcept;
        Pixels& operator=(Pixels&&) = delete;

        explicit operator bool() const { return surface_ != nullptr; }
        int width() const { return width_; }
        int height() const { return height_; }
        uint16_t* Row(int y) const { return reinterpret_cast<uint16_t*>(bits_ + ptrdiff_t(y) * pitch_); }

    private:
        IDirectDrawSurface* surface_ = nullptr;
        uint8_t* bits_ = nullptr;
        ptrdiff_t pitch_ = 0;
        int width_ = 0;
        int height_ = 0;
    };

    // A GDI context that draws into the surface, given back when it goes;
    // empty when the surface gives none (not made, or busy).
    class Context {
    public:
        explicit Context(IDirectDrawSurface* surface);
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        explicit operator bool() const { return dc_ != 0; }
        HDC dc() const { return dc_; }

    private:
        IDirectDrawSurface* surface_ = nullptr;
        HDC dc_ = 0;
    };

    Surface() = default;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    IDirectDrawSurface* ddSurface() const { return surface_.get(); }

    // Stores the size and makes the surface through the display's DirectDraw
    // object; false, logged, when it cannot be made.
    bool Create(uint32_t width, uint32_t height);
    // Releases the DirectDraw surface and forgets the size.
    void Release();
    // Waits while the surface is busy; empty for a surface that was not made.
    Pixels Lock() const;

    // Copies the rectangle at (sourceX, sourceY) of source to (x, y) of
    // destination, cut to both surfaces and to the destination's clipper.
    static void Blit(Surface& destination, const Surface& source, int x, int y, int width, int height,
                     int sourceX, int sourceY);
    // The colour's alpha is ignored.
    void FillRect(int x, int y, int width, int height, SkinColor colour);
    // Each channel becomes (colour x A + destination x (255 - A)) / 255.
    void FillRectBlended(int x, int y, int width, int height, SkinColor colour);
    Context GetContext() const { return Context(surface_.get()); }
    // The text functions (TextDrawing.h) on the surface's context; nothing is
    // drawn, and measuring fails, when the surface gives no context.
    bool MeasureText(HFONT font, std::u16string_view text, RECT& rect, uint32_t flags) const;
    bool MeasureCharacterEnds(HFONT font, std::u16string_view text, std::vector<int>& ends, SIZE& size) const;
    void DrawTextInColorSet(HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                            const ColorSet& colours);
    // The text with its shadow where the shadow colour is not magenta; no
    // light edge, no outline.
    void DrawTextKeyed(HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                       SkinColor textColour, SkinColor shadowColour);
    // A 32-bit picture without the alpha flag: each pixel widened from 5-6-5
    // with alpha 255; pixels outside the surface stay 0. Empty for a size
    // below 1 or beyond Image::kMaxSide.
    Image CopyToImage(int x, int y, int width, int height) const;

private:
    // Cuts the rectangle to the surface; false when nothing is left.
    bool ClipToSurface(int& x, int& y, int& width, int& height) const;

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    platform::ComPtr<IDirectDrawSurface> surface_;
};
