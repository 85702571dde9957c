/*
 * Draws a header band with its title centred in height, either as a skin element through Draw or
 * directly through DrawTitleBand, to which Draw passes its own size and title. Band image, colours
 * and font are looked up at each call, so nothing is cached between draws.
 */
#include "screens/contacts/ContactCardHeader.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "screens/common/ScreenDrawing.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>

ContactCardHeader::ContactCardHeader(int id, std::u16string title) : SkinElement(id), title_(std::move(title))
{
}

int ContactCardHeader::GetHeaderHeight()
{
    return SkinImageHeight(SkinImageId::GroupHeader);
}

void ContactCardHeader::Draw(Surface& surface, int x, int y)
{
    DrawTitleBand(surface, x, y, width(), height(), title_, this);
}

void ContactCardHeader::DrawTitleBand(Surface& surface, int x, int y, int width, int height,
                                      std::u16string_view title, const SkinElement* owner)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // The band comes before the colour and title checks, so it is drawn even when no text follows.
    if (const BitmapImage* band = skin->GetImage(SkinImageId::GroupHeader, owner))
        band->DrawAcross(surface, x, y, 0, width, int(band->height()), 0);
    const ColorSet* colours = skin->GetColorSet(ColorSetId::GroupHeaderText);
    if (!colours || title.empty())
        return;
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::SectionHeader);
    const int margin = GetLayoutSpacings().large;
    const RECT area{x + margin, y, x + width - margin, y + height};
    RECT measured{0, 0, 0, 0};
    // Measured without wrapping first; a title that is not narrower than the area is measured
    // again with word wrap, within the area's width.
    const bool oneLine = surface.MeasureText(font, title, measured, 0) &&
                         measured.right - measured.left < area.right - area.left;
    const uint32_t flags = oneLine ? 0 : TextFlag::WordWrap;
    RECT text{area.left, 0, area.right, 0};
    if (!surface.MeasureText(font, title, text, flags))
        return;
    // Text taller than the band is cut to its height. With y 100, height 30 and text 14 high, top
    // is 100 + 16 / 2 = 108.
    const int textHeight = std::min<int>(text.bottom - text.top, height);
    const int top = y + (height - textHeight) / 2;
    surface.DrawTextInColorSet(font, flags | TextFlag::Shadow, title,
                               RECT{area.left, top, area.right, top + textHeight}, *colours);
}
