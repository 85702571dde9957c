/*
 * Copies a contact's new state over an existing record and collects in changeFlags which groups of
 * fields differed.
 */
#include "data/ContactStoreFields.h"
#include "data/ContactsDatabase.h"

namespace ContactsDatabase {

void UpdateFrom(ContactRecord& target, const ContactRecord& source)
{
    target.id = source.id;
    target.storeRecordId = source.storeRecordId;
    target.storeFlag = source.storeFlag;
    target.birthday = source.birthday;
    target.anniversary = source.anniversary;
    // The starting value, because the fields above and the notes are copied without a comparison.
    DWORD changed = kContactOtherChange;
    for (const ContactStoreField& field : kContactStoreFields) {
        CompactText& text = target.*field.field;
        const CompactText& from = source.*field.field;
        if (text.view() == from.view())
            continue;
        changed |= field.changeFlag;
        text = from;
    }
    if (target.categories.view() != source.categories.view()) {
        changed |= kContactCategoriesChanged;
        target.categories = source.categories;
    }
    target.notes = source.notes;
    target.storeText101 = source.storeText101;
    // Equal names are skipped, or the file still in use would be deleted.
    if (target.photoFileName.view() != source.photoFileName.view()) {
        target.DeletePhotoFile();
        target.photoFileName = source.photoFileName;
    }
    target.changeFlags = changed;
    // Runs after the fields are copied, since favourites and speed dials are the target's own and
    // may now belong to a phone without a number.
    target.DropEmptyFavourites();
    target.DropEmptySpeedDials();
    target.FixDefaultPhone();
    target.CopySearchKeys(source);
}

} // namespace ContactsDatabase
