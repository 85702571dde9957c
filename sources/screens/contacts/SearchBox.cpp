/*
 * Runs the contact picker's search from two inputs: touches on the field and characters typed
 * while no edit is open. Both change active_ and text_, then Apply lays the window out and
 * rebuilds the rows. While an edit runs, its callbacks bring the new text back here and the list
 * follows it.
 */
#include "screens/contacts/SearchBox.h"

#include "app/Log.h"
#include "screens/contacts/ContactPickerList.h"
#include "screens/contacts/ContactPickerWindow.h"
#include "screens/contacts/ContactsSearchBar.h"
#include "ui/EditControlManager.h"

#include <utility>

SearchBox::SearchBox(ContactPickerWindow& window) : SkinElement(kElementId), window_(window) {}

SearchBox::~SearchBox()
{
    // The box would keep telling a field that is gone.
    EditControlManager& edit = EditControlManager::Instance();
    if (edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(false);
}

void SearchBox::Apply()
{
    window_.LayOut();
    window_.list().BuildRows();
}

void SearchBox::BeginEdit()
{
    if (SkinElement::skin())
        EditControlManager::Instance().BeginEdit(this, 0, text_, ContactsSearchBar::EditField(*this));
}

void SearchBox::SetSearch(bool active, std::u16string text)
{
    // Ending a search that isn't running, or starting a running one without text, changes nothing.
    // A running search given text still takes it.
    if (active == active_ && (!active || text.empty()))
        return;
    active_ = active;
    text_ = std::move(text);
    // The window is laid out before the edit opens, because the edit field is worked out from this
    // box.
    Apply();
    if (active_)
        BeginEdit();
}

void SearchBox::TypeCharacter(char16_t character)
{
    if (EditControlManager::Instance().IsEditing())
        return;
    // With "an" in a running search, typing n gives "ann"; otherwise the character replaces
    // whatever text is held.
    if (active_ && !text_.empty())
        text_ += character;
    else
        text_.assign(1, character);
    active_ = true;
    Apply();
    BeginEdit();
}

void SearchBox::OnShow(bool shown)
{
    // Another field's edit is not the box's to end.
    EditControlManager& edit = EditControlManager::Instance();
    if (!shown && edit.client() == static_cast<EditClient*>(this))
        edit.EndEdit(true);
    SkinElement::OnShow(shown);
}

void SearchBox::Process()
{
    try {
        EditControlManager& edit = EditControlManager::Instance();
        switch (ContactsSearchBar::TrackTouch(*this, pressed_)) {
        case ContactsSearchBar::Touch::Outside:
            edit.EndEdit(true);
            break;
        case ContactsSearchBar::Touch::Clear:
            // The edit ends before the text is emptied, so the search isn't cleared under an open
            // edit.
            edit.EndEdit(true);
            SetSearch(false, {});
            break;
        case ContactsSearchBar::Touch::Inside:
            if (!edit.IsEditing())
                BeginEdit();
            break;
        case ContactsSearchBar::Touch::None:
            break;
        }
    } catch (...) {
        WriteLogWarning(u"CPSB:P");
    }
}

void SearchBox::Draw(Surface& surface, int x, int y)
{
    ContactsSearchBar::DrawFieldText(surface, x, y, *this, active_ ? text_ : std::u16string());
}

void SearchBox::OnEditTextChanged(uint32_t, const std::u16string& text)
{
    if (text != text_) {
        text_ = text;
        window_.list().BuildRows();
    }
    window_.list().RefreshItems();
    Invalidate();
}

void SearchBox::OnEditEnded()
{
    // An edit closed with no text left ends the search too, so the window is laid out again
    // without it.
    if (active_ && text_.empty()) {
        active_ = false;
        Apply();
    }
    Invalidate();
}
