/*
 * Paints a one-line label on the skin's heading band. The text comes from the constructor or
 * SetText, and Draw measures it afresh on each call, so a new text needs nothing beyond the redraw
 * SetText asks for. Without a skin nothing is painted.
 */
#include "screens/settings/FileChooserTitle.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "app/ScreenMetrics.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>

FileChooserTitle::FileChooserTitle(TitleStyle style, std::u16string text)
    : SkinElement(kElementId), style_(style), text_(std::move(text))
{
}

void FileChooserTitle::SetText(const std::u16string& text)
{
    if (text == text_)
        return;
    text_ = text;
    Invalidate();
}

void FileChooserTitle::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    // The band is not stretched: a label wider than the image gets a band only as wide as the
    // image.
    if (const BitmapImage* band = skin->GetImage(SkinImageId::GroupHeader, this))
        band->Draw(surface, x, y, 0, 0, std::min(width(), int(band->width())), height());
    const HFONT font = AppSettings::Instance().GetFont(FontSlot::SectionHeader);
    const int inset = 2 * GetLayoutSpacings().small;
    const RECT room{x + inset, y, x + width() - inset, y + height()};
    RECT measured{0, 0, 0, 0};
    MeasureText(SkinElement::MeasuringDC(), font, text_, measured, 0);
    uint32_t flags = 0;
    // With a width of 240 and small at 4 the room is 224 wide, so a path of 230 is centred and one
    // of 200 stays at the left.
    if (style_ == TitleStyle::Caption || measured.right - measured.left > room.right - room.left)
        flags |= TextFlag::Centre;
    // The text functions leave a line at the top of a multi-line format, so
    // the line is given a room of its own height in the band's middle.
    surface.DrawTextInColorSet(font, flags, text_,
                               CentreLineVertically(SkinElement::MeasuringDC(), font, text_, room),
                               *skin->GetColorSet(ColorSetId::GroupHeaderText));
}
