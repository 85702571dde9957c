#include "screens/contacts/ContactsSearchBar.h"

#include "app/AppSettings.h"
#include "app/Resources.h"
#include "screens/contacts/ContactsPage.h"
#include "ui/BitmapImage.h"
#include "ui/EditControlManager.h"
#include "ui/InputQueue.h"
#include "ui/Skin.h"
#include "ui/TextDrawing.h"

namespace {

// The field's ends: a third of its image each.
int EndWidth()
{
    const Skin* skin = SkinElement::skin();
    return skin ? int(skin->GetImageWidth(SkinImageId::SearchField)) / 3 : 0;
}

HFONT TextFont()
{
    return AppSettings::Instance().GetFont(FontSlot::ContactLine);
}

} // namespace

ContactsSearchBar::ContactsSearchBar() : SkinElement(kElementId) {}

ContactsPage* ContactsSearchBar::Page() const
{
    return parent() ? dynamic_cast<ContactsPage*>(parent()->FindChild(ContactsPage::kElementId)) : nullptr;
}

void ContactsSearchBar::DrawField(Surface& surface, int x, int y, int width, bool clear,
                                  const SkinElement* owner)
{
    Skin* skin = SkinElement::skin();
    const BitmapImage* field = skin ? skin->GetImage(SkinImageId::SearchField, owner) : nullptr;
    if (!field)
        return;
    const int third = int(field->width()) / 3;
    const int rows = int(field->height());
    if (third == 0 || width < 2 * third)
        return;
    field->Draw(surface, x, y, 0, 0, third, rows);
    field->Draw(surface, x + third, y, third, 0, width - 2 * third, rows, third, rows);
    field->Draw(surface, x + width - third, y, int(field->width()) - third, 0, third, rows);
    if (!clear)
        return;
    if (const BitmapImage* square = skin->GetImage(SkinImageId::SearchClear, owner))
        square->Draw(surface, x + width - int(square->width()), y + (rows - int(square->height())) / 2);
}

RECT ContactsSearchBar::FieldTextRect(int width, int height)
{
    const int end = EndWidth();
    RECT measured{0, 0, width, 0};
    if (!MeasureText(MeasuringDC(), TextFont(), u"Text", measured, 0))
        return {end, 0, width - end, height};
    const int textHeight = int(measured.bottom - measured.top);
    const int top = (height - textHeight) / 2;
    return {end, top, width - end, top + textHeight};
}

RECT ContactsSearchBar::TextRect() const
{
    return FieldTextRect(width(), height());
}

void ContactsSearchBar::BeginEdit()
{
    ContactsPage* page = Page();
    Skin* skin = SkinElement::skin();
    if (!page || !skin)
        return;
    const RECT screen = ScreenRect();
    const RECT text = TextRect();
    const int end = EndWidth();
    EditControlManager::Field field{
        .box = {screen.left + text.left, screen.top + text.top, screen.left + text.right,
                screen.top + text.bottom},
        .editArea = {screen.left + end, screen.top, screen.right - end, screen.bottom},
        .font = TextFont(),
        .background = skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef(),
        .text = (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef(),
    };
    EditControlManager::Instance().BeginEdit(this, 0, page->searchText(), field);
}

void ContactsSearchBar::OnShow(bool shown)
{
    // Another field's edit is not the bar's to end.
    EditControlManager& edit = EditControlManager::Instance();
    if (!shown && edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(true);
    SkinElement::OnShow(shown);
}

void ContactsSearchBar::Process()
{
    const InputQueue& input = InputQueue::Instance();
    const Gesture gesture = input.gesture();
    POINT local{};
    const bool inside = ToLocal(input.currentPoint(), local);
    if (gesture == Gesture::Press) {
        pressed_ = inside;
        return;
    }
    // Only a gesture that began on the bar is the bar's: the release of a
    // tap on the search row opens the bar in the same pass, and must not
    // close it again at once.
    if (gesture != Gesture::Release || !pressed_)
        return;
    pressed_ = false;
    EditControlManager& edit = EditControlManager::Instance();
    if (!inside) {
        edit.EndEdit(true);
    } else if (local.x > width() - height()) {
        edit.EndEdit(true);
        if (ContactsPage* page = Page())
            page->LeaveSearchMode();
    } else if (!edit.IsEditing()) {
        BeginEdit();
    }
}

void ContactsSearchBar::Draw(Surface& surface, int x, int y)
{
    const ContactsPage* page = Page();
    Skin* skin = SkinElement::skin();
    if (!page || !skin)
        return;
    DrawField(surface, x, y, width(), !page->searchText().empty(), this);
    const RECT inBar = TextRect();
    const RECT text{x + inBar.left, y + inBar.top, x + inBar.right, y + inBar.bottom};
    surface.DrawTextInColorSet(TextFont(), 0, page->searchText(), text,
                               *skin->GetColorSet(ColorSetId::RowText));
}

void ContactsSearchBar::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    if (ContactsPage* page = Page())
        page->UpdateSearchText(text);
    Invalidate();
}

void ContactsSearchBar::OnEditEnded()
{
    ContactsPage* page = Page();
    if (page && page->searchText().empty())
        page->LeaveSearchMode();
    Invalidate();
}
