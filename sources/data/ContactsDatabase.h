// The program's contacts in memory: one map from signed id to an owned
// record, so that the store's contacts (ids 0 and below) come before the SIM
// phone book's (ids above 0). It is one module for the whole program; the
// loading thread fills it before the user-interface thread reads it, and no
// lock guards it after that.
//
// The map and its look-ups are built apart from the loading thread, the
// store's readers and the store's change handlers, so that a program that
// only looks contacts up, as the Today item does, carries none of them.
#pragma once

#include "data/ContactRecord.h"
#include "data/PhoneNumber.h"
#include "data/ProgressTracker.h"
#include "data/RecordBuffer.h"
#include "platform/objectstore/dbnotify.h"
#include "platform/objectstore/objectstore.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ContactSearchTable;
class FileWriter;

namespace ContactsDatabase {

// The map's nodes come from a pool of their own, next to each other rather
// than between the records' texts: the dial pad walks the whole map at every
// key.
using ContactMap = std::pmr::map<int32_t, std::unique_ptr<ContactRecord>>;

const ContactMap& Contacts();
// The map's contact of the id, which the map keeps owning; null when none.
ContactRecord* InMap(int32_t id);
// The SIM contacts the map holds.
size_t SimContactCount();

// Contacts that the contacts cache names by a SIM index the map does not hold
// (yet); the SIM phone book resolves them.
std::vector<std::unique_ptr<ContactRecord>>& PendingSimContacts();

// Store contacts that the contacts cache names while the store's contacts
// could not be read: kept as the cache has them and written back by every
// save, as nothing tells whether they are gone.
std::vector<std::unique_ptr<ContactRecord>>& HeldStoreContacts();
// Whether the last load read the store's contacts, all of them: a store the
// device remade from a damaged one counts as not read while the damaged copy
// is kept. Until a load says otherwise, they count as read.
bool StoreRead();
void SetStoreRead(bool read);

// Destroys every contact of the map, of the pending SIM list and of the held
// store contacts.
void ClearContacts();

// Raised once the loading thread has read everything the contacts depend on;
// until then no cache is saved, no listener is told and the store's changes
// are dropped.
bool IsReady();
void SetReady(bool ready);

// Raised from before the loading thread starts until it no longer touches the
// map. The map is not to be walked from another thread meanwhile: FindByNumber
// finds nobody while it is raised.
bool IsLoading();
void SetLoading(bool loading);

// The id of the contact that the last change without a flag named; screens
// show that contact after a change.
int32_t LastChangedId();
void SetLastChangedId(int32_t id);

// The last order number given to a favourite; the contacts cache keeps it.
DWORD& FavouriteOrder();
// Bytes the contacts cache carries after its contacts, written back as read.
std::array<BYTE, 12>& CacheTrailer();

// The files below the data folder that the contacts keep.
struct Paths {
    std::u16string imagesFolder;
    std::u16string contactsCache;
    std::u16string favouritesCache;
    std::u16string contactsCacheCopy;
    std::u16string favouritesCacheCopy;
};
const Paths& Files();

// Fixes the paths below the data folder.
void SetDataFolder(std::u16string_view dataFolder);
// Where the contacts' own photos are kept.
const std::u16string& ImagesFolder();

// How Start loads: the whole program reads the platform's contacts on a
// thread of its own; the Today item reads only the favourites cache.
enum class LoadForm { Whole, FavouritesOnly };

// Empties the module, fixes the paths below the data folder (creating the
// images folder) and, in the whole form, starts the loading thread with the
// tracker (which may be null) that hears its progress. False when it could
// not: then no thread runs, and after an unexpected failure the contacts
// cache, which may have caused it, is deleted; a whole load that could not
// start has ended at once, as AnnounceLoadEnd tells.
bool Start(std::u16string_view dataFolder, LoadForm form, ProgressTracker* progress);
// The user-interface thread's side of a whole load's end, called on each of
// its passes: once a load has ended, tells the contacts listeners so, saves
// the caches and tells the listeners of the contacts, categories, companies
// and calls, in that order, that everything was reloaded. Nothing otherwise.
void AnnounceLoadEnd();
// Clears the ready flag, resets the categories and destroys every contact;
// the favourite order, the cache trailer and the databases found stay.
void Reset();
// The loading thread's body; the tracker may be null. It raises the load's
// end for AnnounceLoadEnd once the tracker has heard of it. Always 0.
DWORD InitThreadProc(ProgressTracker* progress);
// The loading thread while it runs, else 0.
HANDLE LoadingThread();
// What the loading thread (or the SIM reading thread) does last: closes its
// own handle and clears it, unless a waiter took it.
void CloseLoadingThread();
// Waits until the loading thread (or the SIM reading thread) has ended. The
// program calls it before it ends: the thread works on the process's
// globals, which the end of the process destroys.
void AwaitLoadingThread();

// Finds the contacts database of \pim.vol once and keeps its object id. The
// quick pass looks at each database's first record only; the thorough one at
// its records until one looks like a contact's. True once the id is known.
bool FindContactsDatabase(bool thorough);
// The contacts database's object id; 0 while it is not found.
CEOID ContactsDatabaseId();
// Reads every record of the contacts database into the map. False when the
// store's contacts cannot be read: the database is not found, the volume
// cannot be mounted or the database not opened; the map is then left as it
// was.
bool ReadStoreContacts(ProgressTracker* progress);
// Fills the record from the database's current record; false when it cannot
// be read or is not to be shown.
bool ReadContactRecord(ContactRecord& record, HANDLE database, RecordBuffer& buffer);
// Reads the categories and notes of a store contact through the contacts
// object model, which gives them whole where a record read may cut them.
void ReadLongTexts(ContactRecord& record);

// Writes the contacts cache (every contact of the map, then the pending SIM
// contacts) and the favourites cache (whole copies of the contacts with a
// favourite), each copied over its companion once it is written whole. Does
// nothing until the contacts are ready.
void SaveCache();
// A contact in the contacts cache keeps what the store does not: its photo,
// ring tone, default number, speed dials and favourites, with the name and
// mobile number that tell it again. The favourites cache keeps the names and
// phones too, for readers without the store.
enum class CacheRecord { Short, Full };
void WriteRecord(FileWriter& writer, const ContactRecord& contact, CacheRecord form);
// The contacts cache merges into the contacts of the map; the favourites
// cache adds its contacts to the map.
enum class CacheMode { Contacts, Favourites };
enum class CacheLoad { Missing, Loaded, Unreadable };
// A file of a version the mode does not read counts as unreadable and is left
// as it is, photos and all. An unreadable file may have been merged in part;
// the tracker's step is ended either way.
CacheLoad LoadCache(std::u16string_view path, CacheMode mode, ProgressTracker* progress);

// Finds the platform's speed-dial database of \pim.vol once and keeps its
// object id; false while it cannot be found.
bool FindSpeedDialDatabase();
// Gives the contacts the speed-dial keys and favourites of the platform's
// speed-dial list, and the voicemail number. False when the list cannot be
// found.
bool RebuildSpeedDials();
// One record of the speed-dial list; a record that is not a contact's phone
// under keys 2 to 9 or the voicemail number, or whose blob does not hold
// what it is read for, is ignored.
void ApplySpeedDialRecord(std::span<const CEPROPVAL> properties);
// Adds the contact's phone that has the key to the platform's speed-dial
// list, or removes the key's entry. SIM contacts and key 1 (the voicemail)
// are never written: false. A removal is true unless the list cannot be
// found; an addition is what the phone library answers.
bool UpdateSpeedDial(ContactRecord& contact, bool add, DWORD key);

// Writes an edited copy of a contact to the platform's contacts store: the
// fields a new contact has, or those that differ from the previous contact
// it was copied from (null for a new one), and its photo when its path is no
// longer the one the edit started with. On success the map, the caches and
// the listeners follow at once; a new contact that could not be written
// leaves no item behind. The old photo path is cleared either way. False
// when nothing was written.
bool SaveContact(ContactRecord& edited, ContactRecord* previous, std::u16string& oldPhotoPath);

// Removes the contact's photo wherever it is held: its own file and, for a
// contact read from the store, the store item's picture. False when a
// picture is left.
bool DeletePhoto(ContactRecord& contact);

// Takes over the source's store data into a contact of the map, marking in
// its changeFlags what changed; the contact keeps its favourites, speed dials
// and default number where their phones are still there.
void UpdateFrom(ContactRecord& target, const ContactRecord& source);

// A change of the contacts database reported by the store, applied to the
// map once the module is ready; the database is the notifier's own handle.
void OnStoreContactCreated(HANDLE database, CEOID record);
void OnStoreContactChanged(HANDLE database, CEOID record);
void OnStoreContactDeleted(CEOID record);

// Builds the record's search keys and takes it into the map. A record whose
// id the map already holds is refused and destroyed: the record there stays.
// The record now in the map, or null when refused.
ContactRecord* AddToMap(std::unique_ptr<ContactRecord> record);
// Takes the contact of the id out of the map, with its photo file deleted,
// and hands it back; null when the map has no such contact.
std::unique_ptr<ContactRecord> RemoveFromMap(int32_t id);

// The contact a caller's number (in any form) belongs to, which the map keeps
// owning; null when none matches, and while the contacts are loading. The
// best score wins, and of equal ones the later contact, until one has matched
// on its default phone: after that only a higher score replaces it. A SIM
// contact counts only when no contact of the store matched at all, and then
// the first one that matches stays.
ContactRecord* FindByNumber(std::u16string_view number);

// The SIM phone book. SIM contacts keep their entry's index as their id, the
// entry's text as lastName and its number as mobilePhone.

// Raised once an entry of the SIM was read (or written by the program): until
// then the SIM's notifications are not followed. Reset leaves it as it is.
bool IsSimPresent();
// Starts ReadSimWithProgress on a thread of its own, held as the loading
// thread, with the loading state raised from before it starts. False when it
// could not.
bool StartSimReading(ProgressTracker* progress);
// The SIM reading thread's body, the tracker may be null: ReadSimPhoneBook
// under a step of its own, then the loading state cleared and the loading
// thread's handle closed. Always 0.
DWORD ReadSimWithProgress(ProgressTracker* progress);
// Puts every entry of the SIM's phone book into the map that is not there yet,
// taking the pending contact of the same name and number where there is one,
// so that it keeps the data the contacts cache had for it.
void ReadSimPhoneBook(ProgressTracker* progress);
// Once the SIM was read: when the contacts are ready and a SIM is there, saves
// the caches and announces every SIM contact; then opens the connection that
// follows the SIM's changes, once for the program's life.
void StartSimWatch();
// A change the SIM announced (stored or deleted, with the entry's index),
// applied on the user-interface thread; ignored while the loading thread
// fills the map.
void OnSimNotification(DWORD code, DWORD index);
// A stored entry the map does not hold yet becomes a contact.
void OnSimEntryStored(DWORD index);
// The SIM contact of the index read again from its entry.
void RefreshSimContact(int32_t index);
// The SIM contact of the index taken out of the map and destroyed.
void RemoveSimContact(int32_t index);
// Writes the contact's name and number into the first free entry of the SIM
// and adds it to the map with its photo and ring tone. False, with nothing
// made, when the SIM cannot be reached, is full or refuses the write.
bool AddSimContact(const ContactRecord& contact);
// Writes the edited copy's name and number into its entry of the SIM, then
// into the map contact, which takes over the copy's photo file and ring tone.
// False, with nothing changed, when the entry cannot be read or written.
bool UpdateSimContact(ContactRecord& source, ContactRecord& target);
// Writes the name and number into the SIM entry of the index, marking an
// international number; false when the entry cannot be read or written.
bool RewriteSimEntry(int32_t index, std::u16string_view name, std::u16string_view number);
// Deletes a SIM contact from the SIM and from the map, or a store contact
// through the contacts object model (the store's notification then takes it
// out of the map). The contact may be destroyed when it returns.
void DeleteSimContact(ContactRecord& contact);
// A SIM contact of the entry's index, text and number.
void FillFromSimEntry(ContactRecord& contact, int32_t index, std::u16string_view text,
                      std::u16string_view number);

// Rebuilds every contact's search keys, in map order.
void RebuildSearchKeys();

// A contact's search keys changed: when it is a contact of the map, what the
// searches over every contact read follows. A contact of the map changes its
// phones only together with its keys, as the change notifications do.
void SearchKeysChanged(const ContactRecord& contact);

// What the searches over every contact read, laid out anew first when the
// map or the key letters changed wholesale. User-interface thread only.
const ContactSearchTable& SearchTable();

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
