/*
 * Small helpers that read colours and image sizes from the skin the elements share, and draw text
 * and pictures onto a surface. The lookups fetch the skin anew on each call and give a fixed
 * answer when there is none, so callers need no check of their own. Text goes through a device
 * context borrowed from the surface, pictures through the bitmap's own drawing.
 */
#include "screens/common/ScreenDrawing.h"

#include "app/Resources.h"
#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/SkinElement.h"
#include "ui/Surface.h"

#include <algorithm>
#include <iterator>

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
    // Once GetDC has succeeded there is no return before ReleaseDC: a DirectDraw surface stays
    // locked while its context is out.
    if (target == nullptr || text.empty() || FAILED(target->GetDC(&dc)))
        return false;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour.ToColorRef());
    const int drawn = DrawTextW(dc, text.data(), int(text.size()), &rect, format);
    target->ReleaseDC(dc);
    return drawn != 0;
}

int SkinImageWidth(int number)
{
    const Skin* skin = SkinElement::skin();
    return skin != nullptr ? int(skin->GetImageWidth(uint32_t(number))) : 0;
}

int SkinImageHeight(int number)
{
    const Skin* skin = SkinElement::skin();
    return skin != nullptr ? int(skin->GetImageHeight(uint32_t(number))) : 0;
}

bool SkinHasImage(int number)
{
    const Skin* skin = SkinElement::skin();
    return skin != nullptr && skin->HasImage(uint32_t(number));
}

int PhoneKindImage(bool simContact, int phoneIndex)
{
    if (simContact)
        return SkinImageId::PhoneTypeSpecial;
    // Indexes 1 and 2 share a strip, as do 3 and 4, and the order turns round near the end: index
    // 7 gives PhoneTypeFirst + 6, index 8 gives PhoneTypeFirst + 5.
    static constexpr int kByIndex[] = {0, 1, 1, 2, 2, 3, 4, 6, 5, 7};
    if (phoneIndex < 0 || phoneIndex >= int(std::size(kByIndex)))
        return -1;
    return SkinImageId::PhoneTypeFirst + kByIndex[phoneIndex];
}

void DrawPictureInSquare(Surface& surface, const BitmapImage& picture, int x, int y, int square)
{
    const int pictureWidth = int(picture.width());
    const int pictureHeight = int(picture.height());
    // Each axis is either cut or centred. In a square of 60, a picture 100 wide is cut by 20 on
    // the left and drawn 60 wide from x; one 40 wide is not cut and starts at x + 10.
    const int cutX = std::max(0, (pictureWidth - square) / 2);
    const int cutY = std::max(0, (pictureHeight - square) / 2);
    const int drawnWidth = std::min(pictureWidth, square);
    const int drawnHeight = std::min(pictureHeight, square);
    picture.Draw(surface, x + (square - drawnWidth) / 2, y + (square - drawnHeight) / 2, cutX, cutY,
                 drawnWidth, drawnHeight);
}
