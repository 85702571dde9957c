/*
 * Keeps one string and paints it word-wrapped inside the element's own rectangle; a new text asks
 * for a repaint only when it differs from the one held.
 */
#include "screens/settings/InfoLabel.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <utility>

InfoLabel::InfoLabel(int id) : SkinElement(id) {}

void InfoLabel::SetText(std::u16string_view text)
{
    ShowText(std::u16string(text));
}

void InfoLabel::ShowText(std::u16string text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    Invalidate();
}

void InfoLabel::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    // The text colours come from the skin, so without one nothing can be painted.
    if (!skin || text_.empty())
        return;
    const RECT rect{x, y, x + width(), y + height()};
    surface.DrawTextInColorSet(AppSettings::Instance().GetFont(FontSlot::CallStrip), TextFlag::WordWrap,
                               text_, rect, *skin->GetColorSet(ColorSetId::RowText));
}
