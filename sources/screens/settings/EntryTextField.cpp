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
    return edit.IsEditing() && edit.client() == static_cast<const EditClient*>(this);
}

void EntryTextField::SetText(std::u16string_view text)
{
    text_ = text;
    editor_.Apply();
}

RECT EntryTextField::TextRect(bool clear) const
{
    const int end = BoxEndWidth();
    const int right = clear ? std::min(width() - end, width() - ClearButtonWidth()) : width() - end;
    return {end, 0, right, height()};
}

EditControlManager::Field EntryTextField::EditField() const
{
    Skin* skin = SkinElement::skin();
    const RECT screen = ScreenRect();
    const int end = BoxEndWidth();
    return {
        .box = {screen.left + end, screen.top, screen.right - end, screen.bottom},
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
        if (!text_.empty() && local.x >= width() - ClearButtonWidth()) {
            if (IsEditingHere())
                edit.EndEdit(true);
            SetText(u"");
            Invalidate();
            return;
        }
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
    const RECT inField = TextRect(clear);
    const RECT rect{x + inField.left, y + inField.top, x + inField.right, y + inField.bottom};
    const HFONT font = FieldFont();
    surface.DrawTextInColorSet(font, TextFlag::Ellipsis, text_,
                               CentreLineVertically(SkinElement::MeasuringDC(), font, text_, rect),
                               *skin->GetColorSet(ColorSetId::RowText));
}

void EntryTextField::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    if (text != text_)
        SetText(text);
    Invalidate();
}

void EntryTextField::OnEditEnded()
{
    Invalidate();
}
