/*
 * Carries the surface's text methods over to the functions that work on a device context. Each
 * method takes a context, uses it for one call and gives it back on return, because DirectDraw
 * keeps the surface locked while a context is out.
 */
#include "ui/Surface.h"

#include "ui/TextDrawing.h"

namespace {

constexpr SkinColor kNoColour{.red = 255, .green = 0, .blue = 255};

} // namespace

Surface::Context::Context(IDirectDrawSurface* surface)
{
    // surface_ is set only on success, so the destructor releases just what GetDC handed out.
    if (surface && SUCCEEDED(surface->GetDC(&dc_)) && dc_)
        surface_ = surface;
    else
        dc_ = 0;
}

Surface::Context::~Context()
{
    if (surface_)
        surface_->ReleaseDC(dc_);
}

bool Surface::MeasureText(HFONT font, std::u16string_view text, RECT& rect, uint32_t flags) const
{
    const Context context = GetContext();
    return context && ::MeasureText(context.dc(), font, text, rect, flags);
}

bool Surface::MeasureCharacterEnds(HFONT font, std::u16string_view text, std::vector<int>& ends,
                                   SIZE& size) const
{
    // The :: is needed, as the member's name hides the free function.
    if (const Context context = GetContext())
        return ::MeasureCharacterEnds(context.dc(), font, text, ends, size);
    ends.clear();
    size = {};
    return false;
}

void Surface::DrawTextInColorSet(HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                                 const ColorSet& colours)
{
    if (const Context context = GetContext())
        ::DrawTextInColorSet(context.dc(), font, flags, text, rect, colours);
}

void Surface::DrawTextKeyed(HFONT font, uint32_t flags, std::u16string_view text, const RECT& rect,
                            SkinColor textColour, SkinColor shadowColour)
{
    // An Outline flag from the caller changes nothing: its colour is none, so the shadow is still
    // drawn.
    if (const Context context = GetContext())
        DrawSkinText(context.dc(), font, flags | TextFlag::Shadow, text, rect, textColour, shadowColour,
                     kNoColour, kNoColour);
}
