#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"

#include "platform/kernel/handles.h"

#include <memory>

namespace ContactsDatabase {

namespace {

// The store's record read into a new contact; null when the handle is not
// open or the record cannot be reached or read.
std::unique_ptr<ContactRecord> ReadNotified(HANDLE database, CEOID record)
{
    if (database == INVALID_HANDLE_VALUE || !CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, record, 0, nullptr))
        return nullptr;
    auto contact = std::make_unique<ContactRecord>();
    RecordBuffer buffer;
    if (!ReadContactRecord(*contact, database, buffer))
        return nullptr;
    return contact;
}

} // namespace

void OnStoreContactCreated(HANDLE database, CEOID record)
{
    if (!IsReady())
        return;
    std::unique_ptr<ContactRecord> contact = ReadNotified(database, record);
    if (!contact)
        return;
    if (ContactRecord* known = InMap(contact->id)) {
        // The program's own new item, added to the map before the store
        // announced it.
        if (known->storeRecordId == 0)
            known->storeRecordId = contact->storeRecordId;
        return;
    }
    if (ContactRecord* added = AddToMap(std::move(contact)))
        ContactsListener::NotifyAdded(*added);
}

void OnStoreContactChanged(HANDLE database, CEOID record)
{
    if (!IsReady())
        return;
    const std::unique_ptr<ContactRecord> contact = ReadNotified(database, record);
    if (!contact || contact->storeRecordId != record)
        return;
    ContactRecord* known = InMap(contact->id);
    if (!known)
        return;
    // The program's own photo stays while the store still has a picture.
    if (contact->HasPhoto())
        contact->photoFileName = known->photoFileName;
    UpdateFrom(*known, *contact);
    // The store may have changed any text the search keys are made of.
    ContactsListener::NotifyChanged(*known, 1);
}

void OnStoreContactDeleted(CEOID record)
{
    if (!IsReady())
        return;
    for (const auto& [id, contact] : Contacts()) {
        if (contact->storeRecordId != record)
            continue;
        const std::unique_ptr<ContactRecord> removed = RemoveFromMap(id);
        ContactsListener::NotifyDeleted(*removed);
        return;
    }
}

} // namespace ContactsDatabase
