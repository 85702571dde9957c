/*
 * Composes the heading once, as in "Name (Parent)", and draws that stored text, so a later change
 * of the item's name does not show.
 */
#include "screens/settings/OptionTitleLabel.h"

#include "screens/settings/OptionItem.h"
#include "screens/settings/OptionRowDrawing.h"

OptionTitleLabel::OptionTitleLabel(const OptionItem& item) : SkinElement(kElementId), text_(item.name())
{
    if (item.parent() != nullptr)
        text_ += u" (" + item.parent()->name() + u")";
}

void OptionTitleLabel::Draw(Surface& surface, int x, int y)
{
    DrawOptionHeading(surface, this, RECT{x, y, x + width(), y + height()}, text_);
}
