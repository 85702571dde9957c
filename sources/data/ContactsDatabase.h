// The program's contacts in memory: one map from signed id to an owned
// record, so that the store's contacts (ids 0 and below) come before the SIM
// phone book's (ids above 0). It is one module for the whole program; the
// loading thread fills it before the user-interface thread reads it, and no
// lock guards it after that.
#pragma once

#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>

namespace ContactsDatabase {

// The map's nodes come from a pool of their own, next to each other rather
// than between the records' texts: the dial pad walks the whole map at every
// key.
using ContactMap = std::pmr::map<int32_t, std::unique_ptr<ContactRecord>>;

const ContactMap& Contacts();
// The SIM contacts the map holds.
size_t SimContactCount();

// Destroys every contact of the map.
void Reset();

// Fixes the images folder, where the contacts' own photos are kept, below
// the data folder.
void SetDataFolder(std::u16string_view dataFolder);
const std::u16string& ImagesFolder();

// Builds the record's search keys and takes it into the map. A record whose
// id the map already holds is refused and destroyed: the record there stays.
// The record now in the map, or null when refused.
ContactRecord* AddToMap(std::unique_ptr<ContactRecord> record);
// Takes the contact of the id out of the map, with its photo file deleted,
// and hands it back; null when the map has no such contact.
std::unique_ptr<ContactRecord> RemoveFromMap(int32_t id);

// The contact a caller's number (in any form) belongs to, which the map keeps
// owning; null when none matches. The best score wins, and of equal ones the
// later contact, until one has matched on its default phone: after that only
// a higher score replaces it. A SIM contact counts only when no contact of
// the store matched at all, and then the first one that matches stays.
ContactRecord* FindByNumber(std::u16string_view number);

// Rebuilds every contact's search keys, in map order.
void RebuildSearchKeys();

// A contact's search keys changed: when it is a contact of the map, what the
// searches over every contact read follows. A contact of the map changes its
// phones only together with its keys, as the change notifications do.
void SearchKeysChanged(const ContactRecord& contact);

// One field of a search over every contact: the key and how it is searched.
struct KeySearch {
    SearchKeyIndex key = kNameKey;
    PhoneNumber::SearchMode mode = PhoneNumber::SearchMode::WordStart;
};

// A field of a contact in which a search found the typed text: its index in
// the fields searched and the match as FindDigitsInText gives it.
struct KeyFound {
    ContactRecord& contact;
    size_t field;
    DWORD start;
    DWORD end;
    std::u16string_view matched;
};

// FindDigitsInText over the given keys of every contact: found gets every
// match, field after field in the order of fields and in map order within a
// field. The dial pad's list orders the contacts its own way.
void SearchByKeys(std::u16string_view typed, std::span<const KeySearch> fields, PhoneNumber::TypedAs typedAs,
                  const std::function<void(const KeyFound&)>& found);

} // namespace ContactsDatabase
