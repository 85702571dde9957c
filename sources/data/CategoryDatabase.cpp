/*
 * Keeps the contact categories in a map by id and, in each category, the set of contacts that
 * belong to it. Init fills the map from the store, adds pictures and sounds from the file, sorts
 * the contacts in and only then raises the ready flag. After that, store reports change the map
 * through AddFromStore, UpdateFromStore and RemoveByOid, which save the file and tell the category
 * listeners, while a contacts listener keeps the member sets current. The map holds plain
 * pointers: the platform's records belong to a second map under the same keys, the built-ins to a
 * static array.
 */
#include "data/CategoryDatabase.h"

#include "app/FileHelpers.h"
#include "app/FileReader.h"
#include "app/LanguageTable.h"
#include "app/Log.h"
#include "app/ReplacedFile.h"
#include "app/Resources.h"
#include "data/CategoryListener.h"
#include "data/ContactsDatabase.h"
#include "data/ContactsListener.h"
#include "platform/kernel/ProcessState.h"

#include <array>
#include <atomic>

namespace CategoryDatabase {

namespace {

// In the order of BuiltIn, whose values index g_builtIns in the same way.
constexpr std::array<DWORD, 4> kBuiltInKinds = {kCategoryKindAll, kCategoryKindUnknown,
                                                kCategoryKindNoContact, kCategoryKindFourth};

CategoryMap g_map;
// The owners of the platform's records of the map, under the same keys.
std::map<DWORD, std::unique_ptr<CategoryRecord>> g_owned;
std::array<CategoryRecord, 4> g_builtIns;
// Raised by the loading thread, read by the user-interface thread.
std::atomic<bool> g_ready = false;
bool g_noFile = false;
std::u16string g_pictureFolder;
std::u16string g_file;
std::u16string g_companion;

void ResetBuiltIns()
{
    for (size_t which = 0; which < g_builtIns.size(); ++which)
        g_builtIns[which] = CategoryRecord{.kind = kBuiltInKinds[which]};
}

// The pointers go before the records they point to. The built-ins outlive the map, so their member
// sets are emptied by hand.
void ClearMap()
{
    g_map.clear();
    g_owned.clear();
    for (CategoryRecord& builtIn : g_builtIns)
        builtIn.members.clear();
}

// Goes further than Reset, which keeps the paths, the no-file flag and the built-ins' names,
// pictures and sounds.
platform::ProcessState::Holder g_categoriesReset([] {
    ClearMap();
    ResetBuiltIns();
    g_ready = false;
    g_noFile = false;
    g_pictureFolder.clear();
    g_file.clear();
    g_companion.clear();
});

// Keeps the member sets in step with the contacts.
class MembershipListener : public ContactsListener {
public:
    void OnContactAdded(ContactRecord& contact) override { AddContact(contact); }
    // The contact leaves every category of the map first, so that one whose name it no longer
    // carries does not keep it.
    void OnContactChanged(ContactRecord& contact) override
    {
        RemoveContact(contact);
        AddContact(contact);
    }
    void OnContactDeleted(ContactRecord& contact) override { RemoveContact(contact); }
};

MembershipListener g_membership;

void SetPaths(std::u16string_view dataFolder)
{
    const std::u16string folder(dataFolder);
    g_pictureFolder = folder + u"\\imagescat";
    g_file = folder + u"\\qlcatdb.qdb";
    g_companion = folder + u"\\qlcatdbc.qdbc";
}

// Walks the map because it is keyed by category id, while a deletion is reported by object id.
CategoryRecord* FindByObjectId(CEOID record)
{
    for (const auto& [id, category] : g_map) {
        if (category->objectId == record)
            return category;
    }
    return nullptr;
}

// The record that the store's current record names; null when it cannot be
// reached or read.
std::unique_ptr<CategoryRecord> ReadNotified(HANDLE database, CEOID record)
{
    // Until the flag is up the map may still be filling on the loading thread, so reports are
    // dropped. The seek makes the record current, which is the one ReadCategoryRecord reads.
    if (!IsReady() || database == INVALID_HANDLE_VALUE ||
        !CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, record, 0, nullptr))
        return nullptr;
    auto category = std::make_unique<CategoryRecord>();
    RecordBuffer buffer;
    if (!ReadCategoryRecord(*category, database, buffer))
        return nullptr;
    return category;
}

// A category the map holds takes the store's name and record; its picture,
// sound and members are the program's own and stay.
void TakeStoreData(CategoryRecord& known, const CategoryRecord& read)
{
    known.objectId = read.objectId;
    known.name = read.name;
    Save();
    CategoryListener::NotifyChanged(known);
}

} // namespace

const CategoryMap& Categories()
{
    return g_map;
}

CategoryRecord& BuiltInRecord(BuiltIn which)
{
    return g_builtIns[size_t(which)];
}

bool IsReady()
{
    return g_ready.load(std::memory_order_acquire);
}

bool NoFile()
{
    return g_noFile;
}

void RaiseNoFile()
{
    g_noFile = true;
}

const std::u16string& PictureFolder()
{
    return g_pictureFolder;
}

const std::u16string& FilePath()
{
    return g_file;
}

const std::u16string& CompanionPath()
{
    return g_companion;
}

bool Init(std::u16string_view dataFolder, ProgressTracker* progress)
{
    Reset();
    g_noFile = false;
    std::vector<std::u16string> tried;
    try {
        SetPaths(dataFolder);
        CreateFolderTree(g_pictureFolder, FolderCreation::WithParents);
        ProgressStepScope step(progress, ProgressStep(2));
        // The store comes before the file: Load gives pictures only to records already in the map,
        // and may delete the pictures of ids it does not find there.
        ReadStoreCategories(progress);
        // The file, else the newest copy that reads whole; with none at all,
        // the file's absence is what is read.
        bool read = false;
        for (const std::u16string& file : FileAndStandIns(g_file, g_companion)) {
            tried.push_back(file);
            read = Load(file, progress);
            if (read)
                break;
        }
        if (tried.empty())
            read = Load(g_file, progress);
        if (!read)
            throw FileReadError();
        step.End();
        SetBuiltInNames();
        // Added after Load, so that no id in the file's list can match a built-in, and before the
        // flag, as Save counts on both being there.
        g_map[kFirstBuiltInKey] = &BuiltInRecord(BuiltIn::First);
        g_map[kSecondBuiltInKey] = &BuiltInRecord(BuiltIn::Second);
        for (const auto& [id, contact] : ContactsDatabase::Contacts())
            AddContact(*contact);
        // Release pairs with the acquire in IsReady: a thread that sees true also sees the filled
        // map. Save does nothing before the flag is up, so it comes after.
        g_ready.store(true, std::memory_order_release);
        Save();
        return true;
    } catch (...) {
        WriteLogWarning(u"Category: IN error.");
        // Every copy failed: they go, so that the next start begins afresh
        // rather than failing on them again.
        for (const std::u16string& file : tried)
            DeleteFileForced(file);
        return false;
    }
}

void Reset()
{
    g_ready = false;
    ClearMap();
}

void SetBuiltInNames()
{
    static constexpr std::array<int, 4> kNames = {StringId::CategoryAll, StringId::CategoryUnknown,
                                                  StringId::CategoryNoContact, StringId::CategoryNoContact};
    for (size_t which = 0; which < g_builtIns.size(); ++which) {
        std::u16string name = GetLanguageString(kNames[which]);
        if (!name.empty())
            g_builtIns[which].name = std::move(name);
        g_builtIns[which].kind = kBuiltInKinds[which];
    }
}

// Map order decides between equal names: a platform category with the name of a built-in wins,
// because the built-ins in the map have the largest keys.
CategoryRecord* FindByName(std::u16string_view name)
{
    for (const auto& [id, category] : g_map) {
        if (category->name == name)
            return category;
    }
    return nullptr;
}

void CategoriesOfContact(const ContactRecord& contact, std::vector<CategoryRecord*>& categories)
{
    categories.clear();
    for (const auto& [id, category] : g_map) {
        if (category->members.contains(const_cast<ContactRecord*>(&contact)))
            categories.push_back(category);
    }
}

// With names A and B of which only B is known, the list is B, first built-in. With neither known,
// or no names at all, it is second built-in, first built-in.
void CategoriesFromNames(const ContactRecord* contact, std::vector<CategoryRecord*>& categories)
{
    categories.clear();
    if (!contact) {
        categories.push_back(&BuiltInRecord(BuiltIn::Third));
        return;
    }
    std::vector<std::u16string> names;
    contact->CategoryNames(names);
    for (const std::u16string& name : names) {
        if (CategoryRecord* category = FindByName(name))
            categories.push_back(category);
    }
    if (categories.empty())
        categories.push_back(&BuiltInRecord(BuiltIn::Second));
    categories.push_back(&BuiltInRecord(BuiltIn::First));
}

void AddContact(ContactRecord& contact)
{
    std::vector<CategoryRecord*> categories;
    CategoriesFromNames(&contact, categories);
    for (CategoryRecord* category : categories)
        category->members.insert(&contact);
}

// The third and fourth built-ins are outside the map and need no visit, since AddContact never
// puts a contact in them.
void RemoveContact(ContactRecord& contact)
{
    for (const auto& [id, category] : g_map)
        category->members.erase(&contact);
}

CategoryRecord* AddToMap(std::unique_ptr<CategoryRecord> record)
{
    if (!record || g_map.contains(record->id))
        return nullptr;
    CategoryRecord* added = record.get();
    g_map.emplace(added->id, added);
    g_owned.emplace(added->id, std::move(record));
    return added;
}

void AddFromStore(HANDLE database, CEOID record)
{
    std::unique_ptr<CategoryRecord> read = ReadNotified(database, record);
    if (!read)
        return;
    const auto known = g_map.find(read->id);
    if (known != g_map.end()) {
        TakeStoreData(*known->second, *read);
        return;
    }
    // Cannot be null here: the record was read and its id is not in the map, and AddToMap refuses
    // only a null record or a held id.
    CategoryRecord* added = AddToMap(std::move(read));
    Save();
    CategoryListener::NotifyAdded(*added);
}

void UpdateFromStore(HANDLE database, CEOID record)
{
    const std::unique_ptr<CategoryRecord> read = ReadNotified(database, record);
    if (!read)
        return;
    const auto known = g_map.find(read->id);
    if (known != g_map.end())
        TakeStoreData(*known->second, *read);
}

void RemoveByOid(CEOID record)
{
    if (!IsReady())
        return;
    CategoryRecord* category = FindByObjectId(record);
    if (!category)
        return;
    DeletePictureFile(g_pictureFolder, category->picture);
    const DWORD id = category->id;
    // The record leaves both maps before the listeners hear of it, so they no longer find it
    // there, yet it stays alive in removed until they have returned. The save follows, without it.
    std::unique_ptr<CategoryRecord> removed = std::move(g_owned[id]);
    g_owned.erase(id);
    g_map.erase(id);
    CategoryListener::NotifyDeleted(*category);
    removed.reset();
    Save();
}

} // namespace CategoryDatabase
