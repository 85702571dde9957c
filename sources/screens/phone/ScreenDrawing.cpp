/*
 * Reads colours from the elements' skin and writes text on a surface through its GDI device
 * context, with a missing skin, a missing surface and empty text handled before use.
 */
#include "screens/phone/ScreenDrawing.h"

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

SkinColor ElementSkinColor(int number)
{
    const Skin* skin = SkinElement::skin();
    const SkinColor* colour = skin != nullptr ? skin->GetColor(uint32_t(number)) : nullptr;
    return colour != nullptr ? *colour : kDefaultSkinColor;
}

bool DrawSurfaceText(Surface& surface, std::u16string_view text, RECT rect, SkinColor colour, UINT format)
{
    IDirectDrawSurface* target = surface.ddSurface();
    HDC dc = 0;
    // GetDC comes last, so this early return has no context to release.
    if (target == nullptr || text.empty() || FAILED(target->GetDC(&dc)))
        return false;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    const int drawn = DrawTextW(dc, text.data(), int(text.size()), &rect, format);
    target->ReleaseDC(dc);
    return drawn != 0;
}
