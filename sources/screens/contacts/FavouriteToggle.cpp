/*
 * Flips one phone's slot between zero and the next value of a shared counter, so a single number
 * serves as both the favourite mark and its rank.
 */
#include "screens/contacts/FavouriteToggle.h"

#include "data/ContactRecord.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"

void ToggleFavouriteNumber(ContactRecord& contact, int phoneIndex)
{
    if (phoneIndex < 0 || phoneIndex >= kPhoneIndexCount)
        return;
    DWORD& slot = contact.favouriteSlots[size_t(phoneIndex)];
    slot = slot != 0 ? 0 : ++ContactsDatabase::FavouriteOrder();
    contact.SyncFavouritesCategory();
    ContactsDatabase::SaveCache();
    // The flags are set before the listeners are told, since they read them to decide what to
    // update.
    contact.changeFlags = kContactFavouritesChanged;
    ContactsListener::NotifyChanged(contact, 0);
}
