// What the main menu's favourites commands do with the page.
#include "screens/contacts/FavouritesPage.h"

#include "app/AppSettings.h"
#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "screens/contacts/ContactPickerDialog.h"
#include "screens/phone/pages/MainPagesWindow.h"
#include "screens/phone/sms/SmsTemplatesWindow.h"

#include <memory>
#include <vector>

namespace {

// The slot's new rank is kept, the favourites category follows and the
// change is told, which puts the favourite at its new place.
void TellFavouriteChanged(ContactRecord& contact)
{
    contact.SyncFavouritesCategory();
    contact.changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(contact, 0);
}

} // namespace

void FavouritesPage::AddFavourite()
{
    if (MainPagesWindow* pages = Pages())
        pages->ShowPopup(
            std::make_unique<ContactPickerDialog>(kContactPickerId, ContactPickerDialog::Mode::Favourite,
                                                  GetLanguageString(StringId::FavouritePickerTitle)),
            OwnerView::Hidden);
}

void FavouritesPage::OpenSelected()
{
    MainPagesWindow* pages = Pages();
    if (const Selection selected = GetSelected(); selected.contact && pages)
        pages->OpenContactDetails(selected.contact, nullptr);
}

void FavouritesPage::DialSelected()
{
    const Selection selected = GetSelected();
    if (!selected.contact)
        return;
    const std::u16string number = selected.contact->GetPhone(selected.field);
    if (!number.empty())
        tabHost().Dial(number, Pages());
}

void FavouritesPage::SendSmsToSelected()
{
    const Selection selected = GetSelected();
    MainPagesWindow* pages = Pages();
    if (!selected.contact || !pages)
        return;
    std::u16string number = selected.contact->GetPhone(selected.field);
    if (number.empty())
        return;
    pages->ShowPopup(std::make_unique<SmsTemplatesWindow>(SmsTemplatesWindow::Mode::CallReply,
                                                          selected.contact->DisplayName(), std::move(number)),
                     OwnerView::Hidden);
}

void FavouritesPage::ToggleGridView()
{
    settings().SetFlag(SettingsFlag::FavouritesGrid, !IsGridView());
    settings().Save();
    Layout(true);
    pictures_.Clear();
    MakeTilePictures(nullptr);
}

void FavouritesPage::ToggleLayoutOption()
{
    settings().SetFlag(SettingsFlag::FavouritesCaptions, !HasCaptions());
    settings().Save();
    Layout(true);
}

void FavouritesPage::MoveSelectedBack()
{
    MoveSelected(-1);
}

void FavouritesPage::MoveSelectedForward()
{
    MoveSelected(1);
}

void FavouritesPage::MoveSelected(int step)
{
    const int place = SelectedPlace();
    const int other = place + step;
    if (place < 0 || other < 0 || other >= int(favourites_.size()))
        return;
    const Entry a = favourites_[size_t(place)];
    const Entry b = favourites_[size_t(other)];
    favourites_.erase(favourites_.begin() + std::max(place, other));
    favourites_.erase(favourites_.begin() + std::min(place, other));
    // The two keep their places in the order until the changes are told, so
    // the ranks swap even when they were equal.
    std::swap(a.contact->favouriteSlots[size_t(a.field)], b.contact->favouriteSlots[size_t(b.field)]);
    ContactsDatabase::SaveCache();
    a.contact->changeFlags = kContactFavouritesChanged;
    b.contact->changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(*a.contact, 0);
    ContactsListener::NotifyChanged(*b.contact, 0);
    SelectPlace(other);
}

void FavouritesPage::InsertFavourite(ContactRecord* contact, int field)
{
    // Only the ten phone slots hold a rank; any other index has none to take.
    if (!contact || field < 0 || field >= kPhoneIndexCount || contact->favouriteSlots[size_t(field)] != 0)
        return;
    const int place = SelectedPlace();
    std::vector<Entry> after;
    if (place >= 0)
        after.assign(favourites_.begin() + place + 1, favourites_.end());
    const uint32_t rank = ++ContactsDatabase::FavouriteOrder();
    // Each one after the selected takes the rank of the one behind it, the
    // last the new rank: the new favourite takes the first one's.
    uint32_t next = rank;
    for (auto entry = after.rbegin(); entry != after.rend(); ++entry) {
        DWORD& slot = entry->contact->favouriteSlots[size_t(entry->field)];
        const uint32_t old = slot;
        slot = next;
        next = old;
        TellFavouriteChanged(*entry->contact);
    }
    contact->favouriteSlots[size_t(field)] = next;
    contact->SyncFavouritesCategory();
    ContactsDatabase::SaveCache();
    contact->changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(*contact, 0);
    SelectPlace(place + 1);
}
