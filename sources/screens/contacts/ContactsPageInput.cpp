/*
 * Turns keys, taps and touches on the index bar into actions on the contacts list. Keys and taps
 * meet in two places: the search row leads to SetSearchMode, and OnItemAction settles what a
 * tapped part does, the text dialling the default number and the picture opening the details.
 * While a finger is on the index bar, indexPressed_ hands the overlay letter and the scrolling
 * over to OnJump; otherwise Process derives the letter from the scroll offset.
 */
#include "screens/contacts/ContactsPage.h"

#include "app/AppSettings.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "ui/IndexBar.h"
#include "ui/NavigationKeys.h"

#include <algorithm>

void ContactsPage::Process()
{
    if (IndexBar* index = Index(); index && !indexPressed_) {
        // The bar's letter follows the list, unless the finger leads it.
        const int top = std::max(ItemAtOffset(scrollOffset()), 0);
        // A negative row, where the offset falls on no item, has been raised to 0, so the bar gets
        // a row number that is zero or more.
        index->SetCurrent(top);
        overlayLetter_ = LetterOfRow(top);
    }
    PictureListScreen::Process();
}

void ContactsPage::MoveSelection(SelectionMove move)
{
    const int selected = selectedIndex();
    // Without a selected row no key does anything, Up and Down included.
    if (!GetItem(selected))
        return;
    ContactRecord* contact = ContactOf(selected);
    switch (move) {
    case SelectionMove::Left:
        if (contact && settings().GetFlag(SettingsFlag::ShowContactNumber)) {
            // Left steps the default number on from the current one. The new choice is saved and
            // told to the listeners before the row is repainted.
            contact->defaultPhoneIndex = contact->NextPhoneIndex(contact->defaultPhoneIndex);
            ContactsDatabase::SaveCache();
            ContactsListener::NotifyChanged(*contact, 0);
            InvalidateItem(selected);
        }
        break;
    case SelectionMove::Right:
        if (contact)
            ArmTap(TapPart::Picture);
        break;
    case SelectionMove::Talk:
        if (contact)
            ArmTap(TapPart::Text);
        break;
    case SelectionMove::Action:
        if (KindOf(selected) == RowKind::Search) {
            TapSearchRow();
        } else {
            const NavigationKeys* keys = NavigationKeys::Current();
            if (keys && keys->EventOf(NavigationKeys::Key::Action) == NavigationKeys::Event::Press)
                OpenFilterScreen();
        }
        break;
    case SelectionMove::Up:
        PictureListScreen::MoveSelection(move);
        // Moving up onto the search row opens the search at once, without a press of the action
        // key. GetItem guards against a selection that has no row.
        if (KindOf(selectedIndex()) == RowKind::Search && GetItem(selectedIndex()) && !searchMode_)
            SetSearchMode(true, {});
        break;
    case SelectionMove::Down:
        PictureListScreen::MoveSelection(move);
        break;
    }
}

void ContactsPage::OnItemTap(int index, int x, int yInItem)
{
    if (GetItem(index) && KindOf(index) == RowKind::Search)
        TapSearchRow();
    else
        PictureListScreen::OnItemTap(index, x, yInItem);
}

void ContactsPage::TapSearchRow()
{
    SetSearchMode(true, {});
}

void ContactsPage::OnItemAction(TapPart part)
{
    if (part == TapPart::Text)
        DialSelectedDefault();
    else if (part == TapPart::Picture)
        OpenSelected();
}

void ContactsPage::DialSelectedDefault()
{
    const ContactRecord* contact = SelectedContact();
    if (!contact || contact->defaultPhoneIndex == kNoPhoneIndex)
        return;
    const std::u16string number = contact->GetPhone(contact->defaultPhoneIndex);
    if (!number.empty())
        tabHost().Dial(number, Pages());
}

void ContactsPage::OpenSelected()
{
    MainPagesWindow* pages = Pages();
    if (ContactRecord* contact = SelectedContact(); contact && pages)
        pages->OpenContactDetails(contact, nullptr);
}

void ContactsPage::UpdateSearchText(const std::u16string& text)
{
    // The same text again skips the rebuilding of the rows, but the items are still refreshed.
    if (text != searchText_) {
        searchText_ = text;
        BuildRows(true, nullptr);
    }
    RefreshItems();
}

void ContactsPage::OnHold()
{
    Invalidate();
}

void ContactsPage::OnPressChanged(bool pressed, uint32_t)
{
    // From here until the release Process leaves the letter alone, so that it cannot overwrite the
    // one OnJump sets.
    indexPressed_ = pressed;
    // The finger on the bar moves the list; the list's own gestures wait.
    SetPointerInput(!pressed);
    if (pressed)
        StopScroll();
    Invalidate();
}

void ContactsPage::OnJump(int target, char16_t)
{
    SetSelection(target, Search::Forward, HeaderPull::On);
    // The offset is the row's own top, which puts the chosen row at the upper edge of the list as
    // far as the scroll range allows.
    if (const ListItem* item = GetItem(target))
        SetScrollOffset(item->top, Overscroll::Denied);
    overlayLetter_ = LetterOfRow(target);
    Invalidate();
}
