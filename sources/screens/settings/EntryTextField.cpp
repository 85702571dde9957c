/*
 * Shows one editable line of text and borrows the shared in-place edit box while the user types.
 * Process sorts a press three ways: outside the field it ends the edit, on the clear button it
 * empties the text, and elsewhere it opens the box over the line. Typed text comes back through
 * OnEditTextChanged and goes on to the editor by SetText. The edit manager is a single shared
 * instance, so IsEditingHere must confirm that a running edit is this field's before the field
 * ends or changes it.
 */
#include "screens/settings/EntryTextField.h"

#include "app/AppSettings.h"
#include "app/Log.h"
#include "app/Resources.h"
#include "screens/settings/ListEntryEditor.h"
#include "ui/BitmapImage.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/Surface.h"
#include "ui/TextDrawing.h"

#include <algorithm>

namespace {

// The value box's ends: a third of its image each.
int BoxEndWidth()
{
    // Without a skin the ends count as 0 wide, and the text line takes the field's full width.
    const Skin* skin = SkinElement::skin();
    return skin ? int(skin->GetImageWidth(SkinImageId::ValueBox)) / 3 : 0;
}

int ClearButtonWidth()
{
    const Skin* skin = SkinElement::skin();
    return skin ? int(skin->GetImageWidth(SkinImageId::ClearButton)) : 0;
}

HFONT FieldFont()
{
    return AppSettings::Instance().GetFont(FontSlot::ContactLine);
}

} // namespace

EntryTextField::EntryTextField(ListEntryEditor& editor, std::u16string_view text)
    : SkinElement(kElementId), editor_(editor), text_(text)
{
}

EntryTextField::~EntryTextField()
{
    // The box would keep telling a field that is gone.
    if (IsEditingHere())
        EditControlManager::Instance().EndEdit(false);
}

bool EntryTextField::IsEditingHere() const
{
    const EditControlManager& edit = EditControlManager::Instance();
    // The manager knows its client as an EditClient, so the comparison uses that base of this
    // object.
    return edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this);
}

void EntryTextField::SetText(std::u16string_view text)
{
    // The text is stored before Apply, so that the editor finds the new text if it asks this
    // field.
    text_ = text;
    editor_.Apply();
}

RECT EntryTextField::TextLine(LineEnd end) const
{
    const int boxEnd = BoxEndWidth();
    int right = width() - boxEnd;
    // In a field 200 wide with box ends of 10 and a button of 24, the line ends at 190 for the box
    // and at 176 before the button. A button narrower than the box end changes nothing.
    if (end == LineEnd::ClearButton)
        right = std::min(right, width() - ClearButtonWidth());
    RECT measured{0, 0, width(), height()};
    // A fixed word is measured instead of the content, so the line keeps its height and place when
    // the text changes or is empty.
    MeasureText(SkinElement::MeasuringDC(), FieldFont(), u"Text", measured, 0);
    // A line of 18 in a field 40 high runs from 11 to 29. A font taller than the field is limited
    // to the field's height.
    const int line = std::min(height(), int(measured.bottom - measured.top));
    const int top = (height() - line) / 2;
    return {boxEnd, top, right, top + line};
}

EditControlManager::Field EntryTextField::EditField() const
{
    Skin* skin = SkinElement::skin();
    const RECT screen = ScreenRect();
    // The clear button shows once text is typed, so the box leaves it free
    // from the start.
    const RECT line = TextLine(LineEnd::ClearButton);
    return {
        .box = {screen.left + line.left, screen.top + line.top, screen.left + line.right,
                screen.top + line.bottom},
        .editArea = screen,
        .font = FieldFont(),
        .background = skin ? skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef() : 0,
        .text = skin ? (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef() : 0,
    };
}

void EntryTextField::OnShow(bool shown)
{
    if (!shown && IsEditingHere())
        EditControlManager::Instance().EndEdit(true);
    SkinElement::OnShow(shown);
}

void EntryTextField::Process()
{
    // Whatever is thrown while handling the press ends in the log and does not reach the caller.
    try {
        const InputQueue& input = InputQueue::Instance();
        if (input.gesture() != Gesture::Press)
            return;
        EditControlManager& edit = EditControlManager::Instance();
        POINT local{};
        if (!ToLocal(input.currentPoint(), local)) {
            if (IsEditingHere())
                edit.EndEdit(true);
            return;
        }
        // The button's whole column counts, at any height: with a width of 200 and a button of 24,
        // x from 176 on clears. In an empty field the same place opens the edit box.
        if (!text_.empty() && local.x >= width() - ClearButtonWidth()) {
            // The box leaves the button free: typing goes on in the emptied
            // box.
            if (IsEditingHere())
                edit.box()->SetText(u"");
            // Needed even without an open box, when no edit would report the change.
            SetText(u"");
            Invalidate();
            return;
        }
        // A press inside a field already being edited is left alone, so the edit does not start
        // over.
        if (!IsEditingHere() && SkinElement::skin())
            edit.BeginEdit(this, 0, text_, EditField());
    } catch (...) {
        WriteLogWarning(u"ETF:P");
    }
}

void EntryTextField::Draw(Surface& surface, int x, int y)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    const bool clear = !text_.empty();
    if (const BitmapImage* box =
            skin->GetImage(SkinImageId::ValueBox, static_cast<const SkinElement*>(this))) {
        const int third = int(box->width()) / 3;
        const int rows = int(box->height());
        // The ends keep their size and the middle third is stretched between them: an image 30
        // wide in a field of 200 gives 10, 180 and 10. Below two ends the middle's width would be
        // negative, so no box is drawn.
        if (third > 0 && width() >= 2 * third) {
            box->Draw(surface, x, y, 0, 0, third, rows);
            box->Draw(surface, x + third, y, third, 0, width() - 2 * third, rows, third, rows);
            box->Draw(surface, x + width() - third, y, int(box->width()) - third, 0, third, rows);
        }
    }
    if (clear) {
        if (const BitmapImage* button =
                skin->GetImage(SkinImageId::ClearButton, static_cast<const SkinElement*>(this)))
            button->Draw(surface, x + width() - int(button->width()),
                         y + (height() - int(button->height())) / 2);
    }
    // EditField always stops before the button, while this does so only with text present. The two
    // differ only when there is no text to draw.
    const RECT line = TextLine(clear ? LineEnd::ClearButton : LineEnd::Box);
    surface.DrawTextInColorSet(FieldFont(), TextFlag::Ellipsis, text_,
                               {x + line.left, y + line.top, x + line.right, y + line.bottom},
                               *skin->GetColorSet(ColorSetId::RowText));
}

void EntryTextField::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    // Text the field already holds, such as the empty text after a clear, is not applied a second
    // time.
    if (text != text_)
        SetText(text);
    Invalidate();
}

void EntryTextField::OnEditEnded()
{
    // The box lay over the text line, so the field has to paint its own text again.
    Invalidate();
}
