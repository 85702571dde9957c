/*
 * Keeps the chosen date as formatted text and draws it centred over the style bar, repainting only
 * when the words change.
 */
#include "screens/contacts/DateFieldLabel.h"

#include "app/AppSettings.h"
#include "app/DateTime.h"
#include "app/Resources.h"
#include "platform/kernel/time.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

DateFieldLabel::DateFieldLabel() : SkinElement(kElementId) {}

void DateFieldLabel::SetDate(const SYSTEMTIME& date)
{
    FILETIME time{};
    std::u16string text;
    // A date that does not convert, such as one with month 0, leaves the text empty instead of
    // showing a wrong day.
    if (SystemTimeToFileTime(&date, &time))
        text = FormatLocalDate(time, DateStyle::Long, TimeBase::Local);
    if (text == text_)
        return;
    text_ = std::move(text);
    Invalidate();
}

void DateFieldLabel::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    if (const BitmapImage* bar = skin->GetImage(SkinImageId::StyleBar, this))
        bar->DrawThreePart(surface, x, y, width(), ThreePartRow::Normal);
    const ColorSet* colours = skin->GetColorSet(ColorSetId::StyleBarText);
    // The bar is already drawn by now, so an empty text or missing colours still leave a plain
    // bar.
    if (!colours || text_.empty())
        return;
    surface.DrawTextInColorSet(AppSettings::Instance().GetFont(FontSlot::ContactLine),
                               TextFlag::Centre | TextFlag::VerticalCentre | TextFlag::Ellipsis, text_,
                               RECT{x, y, x + width(), y + height()}, *colours);
}
