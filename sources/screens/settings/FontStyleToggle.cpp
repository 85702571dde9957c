/*
 * Draws one segment of a shared bar image and, on a press, flips its own state and reports it. The
 * state picks both the row of the bar image and the colours of the label, so a change of state
 * needs nothing more than a repaint. The toggle's id decides which rounded end and which
 * separators it draws, so the ids must run from 0 in the order of the places on the bar.
 */
#include "screens/settings/FontStyleToggle.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

constexpr uint32_t kToggleLabelFlags = TextFlag::Centre | TextFlag::VerticalCentre;
constexpr int kLastToggle = FontStyleBar::kToggleCount - 1;
// The label keeps a sixteenth of the toggle clear at either end.
constexpr int kToggleLabelMarginDivisor = 16;

} // namespace

FontStyleToggle::FontStyleToggle(int id, FontStyleBar::Listener& listener)
    : SkinElement(id), listener_(listener), label_(GetLanguageString(StringId::FontStyleFirst + id))
{
}

void FontStyleToggle::SetOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    Invalidate();
}

void FontStyleToggle::Process()
{
    const InputQueue& input = InputQueue::Instance();
    POINT local{};
    if (input.gesture() != Gesture::Press || visibility() != Visibility::Shown ||
        !ToLocal(input.currentPoint(), local))
        return;
    // Flipped before the call, so the listener is given the new state. If it answers by calling
    // SetOn with that same state, nothing further happens.
    on_ = !on_;
    Invalidate();
    listener_.OnStyleToggled(id(), on_);
}

void FontStyleToggle::DrawSegment(Surface& surface, int x, int y) const
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* bar = skin->GetImage(SkinImageId::StyleBar, static_cast<const SkinElement*>(this));
    if (!bar)
        return;
    // The image holds three pieces side by side in two rows, off above on. In an image of 30 by 40
    // a piece is 10 by 20, and the middle piece of a lit toggle starts at 10, 20.
    const int third = int(bar->width()) / 3;
    const int rows = int(bar->height()) / 2;
    const int top = on_ ? rows : 0;
    if (third <= 0)
        return;
    // The bar's rounded ends belong to the outer toggles; the middle repeats.
    const int left = id() == 0 ? third : 0;
    const int right = id() == kLastToggle ? third : 0;
    if (left > 0)
        bar->Draw(surface, x, y, 0, top, left, rows);
    if (width() > left + right)
        bar->Draw(surface, x + left, y, third, top, width() - left - right, rows, third, rows);
    if (right > 0)
        bar->Draw(surface, x + width() - right, y, 2 * third, top, right, rows);
}

void FontStyleToggle::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawSegment(surface, x, y);
    if (const BitmapImage* separator =
            skin->GetImage(SkinImageId::StyleSeparator, static_cast<const SkinElement*>(this))) {
        // The separator straddles the edge between two toggles, and both draw it at the same
        // place. With only one of them doing so, the segment of a toggle painted later would cover
        // half of it.
        const int top = y + (height() - int(separator->height())) / 2;
        const int half = int(separator->width()) / 2;
        if (id() > 0)
            separator->Draw(surface, x - half, top);
        if (id() < kLastToggle)
            separator->Draw(surface, x + width() - half, top);
    }
    // The labels are drawn in a font the user chooses, and the longer ones
    // outgrow a quarter of a narrow screen even in the default font.
    const int margin = width() / kToggleLabelMarginDivisor;
    // The room offered to the label is the width less both margins, and at least 0: a toggle 80
    // wide has margins of 5 and offers 70. The text is still centred on the whole toggle.
    const HFONT font = fitted_.For(AppSettings::Instance().GetFont(FontSlot::ContactLine), label_,
                                   {std::max(width() - 2 * margin, 0), height()}, kToggleLabelFlags);
    const RECT rect{x, y, x + width(), y + height()};
    // The colour set for the lit state is the one numbered right after the plain one, so the two
    // must stay neighbours.
    surface.DrawTextInColorSet(font, kToggleLabelFlags, label_,
                               CentreLineVertically(SkinElement::MeasuringDC(), font, label_, rect),
                               *skin->GetColorSet(ColorSetId::StyleBarText + (on_ ? 1 : 0)));
}
