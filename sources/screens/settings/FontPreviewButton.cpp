/*
 * Writes a font's size and face name in that very font on a three-part frame, and reports a click
 * to its listener. The platform font is created and deleted within each drawing, so a new record
 * only has to be stored and a repaint asked for. The frame and the text colour both follow the
 * press flags that the base button keeps.
 */
#include "screens/settings/FontPreviewButton.h"

#include "app/FormatString.h"
#include "app/Resources.h"
#include "screens/settings/FontOptionItem.h"
#include "ui/BitmapImage.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

constexpr uint32_t kPreviewCentred = TextFlag::Centre | TextFlag::VerticalCentre;
// Too wide to centre, the text starts at the left and runs off the end.
constexpr uint32_t kPreviewLeftAligned = TextFlag::VerticalCentre;

} // namespace

FontPreviewButton::FontPreviewButton(int id, Listener& listener)
    : Button(id, kFirstDelayMs, kRepeatMs), listener_(listener)
{
}

void FontPreviewButton::SetLogfont(const LOGFONTW& logfont)
{
    logfont_ = logfont;
    Invalidate();
}

std::u16string FontPreviewButton::Text() const
{
    return FormatString(u"%d, %s", FontOptionItem::PointSize(logfont_), FontOptionItem::FaceName(logfont_));
}

bool FontPreviewButton::looksPressed() const
{
    return (pressFlags() & (PressFlag::Pressed | PressFlag::Holding | PressFlag::Released)) != 0;
}

void FontPreviewButton::Process()
{
    // Looked at before the base class processes the button, so this acts on the flags as they
    // stood on entry.
    if (pressFlags() & PressFlag::Released)
        listener_.OnPreviewPressed();
    Button::Process();
}

void FontPreviewButton::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const bool pressed = looksPressed();
    const BitmapImage* frame =
        skin->GetImage(SkinImageId::FontPreviewFrame, static_cast<const SkinElement*>(this));
    if (frame)
        frame->DrawThreePart(surface, x, y, width(), pressed ? ThreePartRow::Pressed : ThreePartRow::Normal);
    // The text keeps clear of the frame's end pieces, each a third of the image wide. The std::max
    // below stops the rectangle from turning inside out on a small button: a width of 10 with an
    // inset of 8 gives no width at all instead of a right edge left of the left one.
    const int inset = frame ? int(frame->width()) / 3 : 0;
    const RECT inside{x + inset, y + inset, x + std::max(inset, width() - inset),
                      y + std::max(inset, height() - inset)};
    const HFONT font = CreateFontIndirectW(&logfont_);
    if (!font)
        return;
    const std::u16string text = Text();
    RECT measured{0, 0, inside.right - inside.left, 0};
    // A text that can't be measured counts as too wide and is drawn from the left.
    const bool fits = MeasureText(MeasuringDC(), font, text, measured, 0) &&
                      measured.right - measured.left < inside.right - inside.left;
    surface.DrawTextInColorSet(
        font, fits ? kPreviewCentred : kPreviewLeftAligned, text,
        CentreLineVertically(MeasuringDC(), font, text, inside),
        *skin->GetColorSet(pressed ? ColorSetId::FontPreviewPressedText : ColorSetId::DialFieldText));
    DeleteObject(font);
}
