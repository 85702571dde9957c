/*
 * Answers a message dialog when the base press machine reports a release, and paints the button.
 * Process hands the id to the parent dialog and closes it; Draw picks the face and colours by the
 * press flags, then fits, measures and centres the label on the face.
 */
#include "ui/DialogButton.h"

#include "ui/MessageDialog.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

#include <algorithm>
#include <utility>

namespace {

// Fitting, measuring and drawing share these flags, so that the measured height belongs to the
// text as drawn.
constexpr uint32_t kLabelFlags = TextFlag::VerticalCentre | TextFlag::Centre | TextFlag::Ellipsis |
                                 TextFlag::Shadow | TextFlag::LightEdge | TextFlag::Outline;

// The label keeps this part of the button's height clear on every side, so
// that it stays off the face's rim and off the next button's label.
constexpr int kLabelMarginDivisor = 5;

} // namespace

DialogButton::DialogButton(int id, std::u16string label, HFONT font, const MessageDialogStyle& style)
    : Button(id, kFirstDelayMs, kRepeatMs), label_(std::move(label)), font_(font), style_(style)
{
}

bool DialogButton::looksPressed() const
{
    // The repeat flags need no mention, since a firing keeps Holding set.
    return (pressFlags() & (PressFlag::Pressed | PressFlag::Holding | PressFlag::Released)) != 0;
}

void DialogButton::Process()
{
    Button::Process();
    if (!(pressFlags() & PressFlag::Released))
        return;
    // Under a parent of another type a click has no effect.
    auto* dialog = dynamic_cast<MessageDialog*>(parent());
    if (!dialog)
        return;
    dialog->SetResult(id());
    dialog->ClosePopup(PopupResult::Accepted);
}

void DialogButton::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const bool pressed = looksPressed();
    if (const BitmapImage* face =
            skin->GetImage(uint32_t(pressed ? style_.pressedButtonFace : style_.buttonFace), this)) {
        // The ends keep their width and only the middle stretches: a 60 pixel face on a 100 pixel
        // button gives ends of 20 and a middle widened from 20 to 60. A button narrower than both
        // ends gets no face.
        const int third = int(face->width()) / 3;
        const int faceHeight = int(face->height());
        if (third > 0 && width() >= 2 * third) {
            face->Draw(surface, x, y, 0, 0, third, faceHeight);
            face->Draw(surface, x + third, y, third, 0, width() - 2 * third, faceHeight, third, faceHeight);
            face->Draw(surface, x + width() - third, y, 2 * third, 0, third, faceHeight);
        }
    }
    const ColorSet& colours =
        *skin->GetColorSet(uint32_t(pressed ? style_.pressedButtonColours : style_.buttonColours));
    // Centred by its measured height: the vertical centring of the text
    // routine holds for single lines only.
    const int margin = height() / kLabelMarginDivisor;
    // A button of 100 by 40 has a margin of 8, which leaves the label 84 by 24.
    const HFONT font = fitted_.For(
        font_, label_, {std::max(width() - 2 * margin, 0), std::max(height() - 2 * margin, 0)}, kLabelFlags);
    // If measuring fails, the label takes the full button height and so starts at the button's
    // top.
    RECT measured{0, 0, width(), 0};
    const int labelHeight = MeasureText(MeasuringDC(), font, label_, measured, kLabelFlags)
                                ? int(measured.bottom - measured.top)
                                : height();
    const int top = y + (height() - labelHeight) / 2;
    surface.DrawTextInColorSet(font, kLabelFlags, label_, {x, top, x + width(), top + labelHeight}, colours);
}
