/*
 * Draws the search field and turns touches on it into editing, with the contacts page holding the
 * text. A tap inside opens the edit box on the page's text, each change goes back through
 * OnEditTextChanged to UpdateSearchText, and the bar then repaints from the page. Ending the edit
 * with no text, or tapping the clear square, leaves search mode. The static methods take any field
 * element or row, so other fields can share the look, the text position and the touch rules;
 * without a skin they draw nothing.
 */
#include "screens/contacts/ContactsSearchBar.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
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
    // Integer division, as in DrawField, keeps the text clear of exactly the ends that are drawn
    // there. Without a skin the ends are zero wide.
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
    // Below two ends' width the slices would overlap and the middle would be negative; an image
    // under three pixels wide has no ends to draw.
    if (third == 0 || width < 2 * third)
        return;
    field->Draw(surface, x, y, 0, 0, third, rows);
    // Only the middle is stretched. With an image 92 wide and a field of 200, third is 30, and 30
    // source pixels fill the 140 between the ends.
    field->Draw(surface, x + third, y, third, 0, width - 2 * third, rows, third, rows);
    // The right end is counted from the image's right edge, not from 2 * third. For an image 92
    // wide it starts at 62, so the two pixels left over by the division are skipped and the edge
    // stays whole.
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
    // If the text cannot be measured, the rectangle takes the full height, still between the ends.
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

EditControlManager::Field ContactsSearchBar::EditField(const SkinElement& field)
{
    Skin* skin = SkinElement::skin();
    const RECT screen = field.ScreenRect();
    const RECT text = FieldTextRect(field.width(), field.height());
    const int end = EndWidth();
    // Both rectangles are in screen coordinates: box hugs the line of text, while editArea has the
    // field's full height between its ends.
    return {
        .box = {screen.left + text.left, screen.top + text.top, screen.left + text.right,
                screen.top + text.bottom},
        .editArea = {screen.left + end, screen.top, screen.right - end, screen.bottom},
        .font = TextFont(),
        .background = skin ? skin->GetColor(SkinColorId::SearchEditBackground)->ToColorRef() : 0,
        .text = skin ? (*skin->GetColorSet(ColorSetId::RowText))[0].ToColorRef() : 0,
    };
}

void ContactsSearchBar::BeginEdit()
{
    ContactsPage* page = Page();
    if (!page || !SkinElement::skin())
        return;
    EditControlManager::Instance().BeginEdit(this, 0, page->searchText(), EditField(*this));
}

void ContactsSearchBar::OnShow(bool shown)
{
    // Another field's edit is not the bar's to end.
    EditControlManager& edit = EditControlManager::Instance();
    if (!shown && edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(true);
    SkinElement::OnShow(shown);
}

// The caller keeps pressed between passes, one flag for each field. A press sets it, the matching
// release uses it up, and every other pass gives None.
ContactsSearchBar::Touch ContactsSearchBar::TrackTouch(const SkinElement& field, bool& pressed)
{
    const InputQueue& input = InputQueue::Instance();
    const Gesture gesture = input.gesture();
    POINT local{};
    const bool inside = field.ToLocal(input.currentPoint(), local);
    if (gesture == Gesture::Press) {
        // A press elsewhere also clears the flag, so a press whose release never came cannot lend
        // itself to a later one.
        pressed = inside;
        return Touch::None;
    }
    // Only a gesture that began on the field is the field's: the release of
    // a tap on a search row opens the field in the same pass, and must not
    // close it again at once.
    if (gesture != Gesture::Release || !pressed)
        return Touch::None;
    pressed = false;
    if (!inside)
        return Touch::Outside;
    // The clear zone is a square as wide as the field is high, whatever the image's size. In a
    // field of 240 by 40 it covers x from 201 on. The zone counts even when no square is drawn.
    return local.x > field.width() - field.height() ? Touch::Clear : Touch::Inside;
}

void ContactsSearchBar::Process()
{
    EditControlManager& edit = EditControlManager::Instance();
    switch (TrackTouch(*this, pressed_)) {
    case Touch::Outside:
        edit.EndEdit(true);
        break;
    case Touch::Clear:
        edit.EndEdit(true);
        if (ContactsPage* page = Page())
            page->LeaveSearchMode();
        break;
    case Touch::Inside:
        // A tap into a field that is being edited leaves the edit running instead of starting it
        // afresh.
        if (!edit.IsEditing())
            BeginEdit();
        break;
    case Touch::None:
        break;
    }
}

void ContactsSearchBar::DrawFieldText(Surface& surface, int x, int y, const SkinElement& field,
                                      std::u16string_view text)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawField(surface, x, y, field.width(), !text.empty(), &field);
    const RECT inField = FieldTextRect(field.width(), field.height());
    const RECT rect{x + inField.left, y + inField.top, x + inField.right, y + inField.bottom};
    surface.DrawTextInColorSet(TextFont(), 0, text, rect, *skin->GetColorSet(ColorSetId::RowText));
}

void ContactsSearchBar::DrawSearchRow(Surface& surface, int y, int width, int height, bool clear,
                                      const SkinElement* owner)
{
    Skin* skin = SkinElement::skin();
    if (!skin)
        return;
    DrawField(surface, 0, y, width, clear, owner);
    RECT text = FieldTextRect(width, height);
    // FieldTextRect answers for a field at the top; the row's y moves the text down to where the
    // field was drawn.
    text.top += y;
    text.bottom += y;
    // Magenta: the prompt has no shadow.
    constexpr SkinColor kNoShadow{.red = 255, .green = 0, .blue = 255};
    surface.DrawTextKeyed(TextFont(), 0, GetLanguageString(StringId::SearchRowPrompt), text,
                          *skin->GetColor(SkinColorId::SearchRowPromptText), kNoShadow);
}

void ContactsSearchBar::Draw(Surface& surface, int x, int y)
{
    if (const ContactsPage* page = Page())
        DrawFieldText(surface, x, y, *this, page->searchText());
}

void ContactsSearchBar::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    // The page takes the new text before the repaint, since Draw reads it from there and shows the
    // clear square only while it is not empty.
    if (ContactsPage* page = Page())
        page->UpdateSearchText(text);
    Invalidate();
}

void ContactsSearchBar::OnEditEnded()
{
    ContactsPage* page = Page();
    // An edit that ends with text in it keeps the search and its results; only an empty one closes
    // the search.
    if (page && page->searchText().empty())
        page->LeaveSearchMode();
    Invalidate();
}
