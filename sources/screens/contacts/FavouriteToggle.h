// Makes a contact's number a favourite, ranked after every other, or no
// longer one; the favourites category follows, the cache is saved and the
// change told.
#pragma once

class ContactRecord;

// An index outside the phones, as a damaged cache may give one, has no slot
// to toggle.
void ToggleFavouriteNumber(ContactRecord& contact, int phoneIndex);
