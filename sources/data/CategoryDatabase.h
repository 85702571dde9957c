// The program's copy of the platform's contact categories, with the picture
// and sound the user gave each and the contacts that belong to each. One
// module for the whole program: the loading thread initialises it after the
// contacts are read; from then on it follows the categories database of
// \pim.vol through CategoriesDbNotifier and the contacts through a contacts
// listener of its own, on the user-interface thread.
//
// Besides the platform's categories it keeps four built-in records that the
// platform does not have: the first ends every contact's list of categories,
// the second stands for categories none of which is known, the third is the
// list of a caller without a contact, and the fourth is only kept. The first
// and the second are in the map, under the largest keys.
#pragma once

#include "data/CategoryRecord.h"
#include "data/ProgressTracker.h"
#include "data/RecordBuffer.h"
#include "platform/objectstore/objectstore.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ContactRecord;

namespace CategoryDatabase {

// Keyed by the platform's category id; the first and second built-ins come
// last. The module owns every record.
using CategoryMap = std::map<DWORD, CategoryRecord*>;
inline constexpr DWORD kFirstBuiltInKey = 0xFFFFFFFF;
inline constexpr DWORD kSecondBuiltInKey = 0xFFFFFFFE;

enum class BuiltIn { First, Second, Third, Fourth };

const CategoryMap& Categories();
CategoryRecord& BuiltInRecord(BuiltIn which);

// Fills the map from the store and the categories file (when it is missing
// or unreadable, the newest of its companion and its pending copy that reads
// whole), names the built-ins, gives every contact of the contacts map its
// categories, raises the ready flag and saves. False after a failure: the
// files that failed are deleted, and the module stays not ready.
bool Init(std::u16string_view dataFolder, ProgressTracker* progress);
// Clears the ready flag and destroys the platform's records; the built-ins
// stay, without members.
void Reset();
// Writes the categories file whole, then copies it over its companion. Does
// nothing until the module is ready.
void Save();
// Takes the pictures and sounds of the file into the map's records and the
// built-ins. A missing file raises the no-file flag. False when the file
// cannot be opened, is of a version not read (4 to 6 are) or is cut short;
// nothing is deleted then.
bool Load(std::u16string_view path, ProgressTracker* progress);

bool IsReady();
// Raised when no categories file could be used at the last Init.
bool NoFile();
void RaiseNoFile();
const std::u16string& PictureFolder();
const std::u16string& FilePath();
const std::u16string& CompanionPath();

// Names the built-ins from the language table; a name the table lacks stays
// as it was.
void SetBuiltInNames();

// The first record in map order whose name is exactly the name; null for
// none.
CategoryRecord* FindByName(std::u16string_view name);
// Every record, in map order, that the contact belongs to.
void CategoriesOfContact(const ContactRecord& contact, std::vector<CategoryRecord*>& categories);
// The records the contact's category names give, in the contact's order,
// then the first built-in; the second built-in stands for names none of
// which is known. No contact gives the third built-in alone.
void CategoriesFromNames(const ContactRecord* contact, std::vector<CategoryRecord*>& categories);
void AddContact(ContactRecord& contact);
void RemoveContact(ContactRecord& contact);

// Finds the categories database of \pim.vol once and keeps its object id. On
// a store without categories a temporary contact with a temporary category
// shows it; both are gone again afterwards.
bool FindCategoriesDatabase();
// The database's object id; 0 while it is not found.
CEOID CategoriesDatabaseId();

// Reads every category of the categories database into the map (an id the
// map holds keeps its record). False when the database cannot be found.
bool ReadStoreCategories(ProgressTracker* progress);
// Fills the record from the database's current record; false when it cannot
// be read.
bool ReadCategoryRecord(CategoryRecord& record, HANDLE database, RecordBuffer& buffer);
// Takes the record into the map under its id; a record whose id the map
// holds is refused and destroyed. The record now in the map, or null.
CategoryRecord* AddToMap(std::unique_ptr<CategoryRecord> record);

// The store's changes of the categories database, applied once the module is
// ready; the database is the notifier's own handle.
void AddFromStore(HANDLE database, CEOID record);
void UpdateFromStore(HANDLE database, CEOID record);
void RemoveByOid(CEOID record);

} // namespace CategoryDatabase
