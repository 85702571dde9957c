/*
 * Finds the categories database of the volume and reads its records. The database is told by its
 * content: SearchVolume looks for a category's properties in the first record, which cannot work
 * while the database is empty. FindCategoriesDatabase then makes a contact with a category,
 * searches again and removes both. The id it finds is kept, and ReadStoreCategories opens the
 * database by it to fill the map. ReadCategoryRecord turns the properties of the current record
 * into a CategoryRecord.
 */
#include "data/CategoryDatabase.h"

#include "data/PimVolume.h"
#include "data/Poom.h"
#include "platform/com/ComPtr.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/sync.h"
#include "platform/pim/pim.h"

#include <atomic>

namespace CategoryDatabase {

namespace {

using platform::CEVT_LPWSTR;
using platform::CEVT_RECID;
using platform::PropertyId;

// A property id carries its type as well as its number, so a record matches only when both agree.
constexpr CEPROPID kIdProperty = PropertyId(0x1, CEVT_RECID);
constexpr CEPROPID kNameProperty = PropertyId(0x2, CEVT_LPWSTR);
constexpr char16_t kTemporaryCategory[] = u"000tmpiCategory";

// Guards the search, which the loading thread and the notifier's start on
// the user-interface thread may both begin.
CRITICAL_SECTION g_searchLock;
std::atomic<CEOID> g_database = 0;

platform::ProcessState::Holder g_databaseReset([] { g_database = 0; });

// Held for the whole search, so a second thread waits and then finds the id already kept instead
// of making a temporary contact of its own. A copy would leave the section twice, so copying is
// ruled out.
class SearchLock {
public:
    SearchLock() { EnterCriticalSection(&g_searchLock); }
    ~SearchLock() { LeaveCriticalSection(&g_searchLock); }
    SearchLock(const SearchLock&) = delete;
    SearchLock& operator=(const SearchLock&) = delete;
};

bool IsCategoryRecord(const RecordBuffer& buffer)
{
    bool id = false;
    bool name = false;
    for (WORD i = 0; i < buffer.count; ++i) {
        id = id || buffer.values()[i].propid == kIdProperty;
        name = name || buffer.values()[i].propid == kNameProperty;
    }
    // Either property alone is not enough to tell a category's record.
    return id && name;
}

// The first database whose first record is a category's.
CEOID SearchVolume()
{
    PimVolume volume;
    RecordBuffer buffer;
    CEOID found = 0;
    volume.ForEachDatabase([&](CEOID database) {
        const DatabaseHandle open(volume.Open(database));
        if (open.open() && CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr) &&
            buffer.Read(open.get()) && IsCategoryRecord(buffer))
            found = database;
        // The walk goes on only while nothing is found.
        return found == 0;
    });
    return found;
}

platform::ComPtr<IItem> ItemOf(IPOutlookApp* application, LONG id)
{
    platform::ComPtr<IDispatch> found;
    platform::ComPtr<IItem> item;
    if (SUCCEEDED(application->GetItemFromOid(id, found.Out())))
        found->QueryInterface(IID_IItem, item.OutVoid());
    return item;
}

// A saved contact "123" that carries the temporary category, which the store
// then creates; its id, or 0 when it could not be made.
LONG MakeTemporaryContact(IPOutlookApp* application)
{
    platform::ComPtr<IDispatch> made;
    platform::ComPtr<IItem> item;
    if (FAILED(application->CreateItem(olContactItem, made.Out())) ||
        FAILED(made->QueryInterface(IID_IItem, item.OutVoid())))
        return 0;
    CEPROPVAL name{.propid = PropertyId(0x82, CEVT_LPWSTR)};
    char16_t text[] = u"123";
    name.val.lpwstr = text;
    LONG id = 0;
    if (FAILED(item->SetProps(0, 1, &name)) || FAILED(item->Save()) || FAILED(item->get_Oid(&id)) || id == 0)
        return 0;
    // The contact is saved once to get an id and then fetched by it to take the category. Its id
    // is returned even when this step fails, so that the caller can still delete it.
    if (const platform::ComPtr<IItem> again = ItemOf(application, id)) {
        again->AddCategory(kTemporaryCategory);
        again->Save();
    }
    return id;
}

void DeleteTemporaryContact(IPOutlookApp* application, LONG id)
{
    const platform::ComPtr<IItem> item = ItemOf(application, id);
    if (!item)
        return;
    item->RemoveCategory(kTemporaryCategory);
    item->Save();
    item->Delete();
}

// The category the temporary contact made is the database's only one, as
// the first search found none: it goes, so that nothing is left of the
// search.
void DeleteTemporaryCategory(CEOID categories)
{
    PimVolume volume;
    const DatabaseHandle open(volume.Open(categories));
    if (!open.open())
        return;
    RecordBuffer buffer;
    // Either seek gives 0 when there is no such record, which ends the loop.
    for (CEOID record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        CategoryRecord category;
        if (ReadCategoryRecord(category, open.get(), buffer) && category.name == kTemporaryCategory) {
            CeDeleteRecord(open.get(), record);
            return;
        }
    }
}

} // namespace

bool FindCategoriesDatabase()
{
    const SearchLock lock;
    if (g_database)
        return true;
    CEOID found = SearchVolume();
    IPOutlookApp* application = Poom::Application();
    if (!found && application) {
        const LONG temporary = MakeTemporaryContact(application);
        // Searches before the clean-up, as the database can be recognised only while it holds a
        // record.
        found = SearchVolume();
        if (temporary) {
            DeleteTemporaryContact(application, temporary);
            if (found)
                DeleteTemporaryCategory(found);
        }
    }
    // A 0 is stored too, so after a failed search the next call searches again.
    g_database = found;
    return found != 0;
}

CEOID CategoriesDatabaseId()
{
    return g_database;
}

bool ReadStoreCategories(ProgressTracker* progress)
{
    if (progress)
        progress->Advance();
    if (!FindCategoriesDatabase())
        return false;
    PimVolume volume;
    const DatabaseHandle open(volume.Open(g_database));
    if (!open.open())
        return true;
    RecordBuffer buffer;
    for (CEOID record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        auto category = std::make_unique<CategoryRecord>();
        if (ReadCategoryRecord(*category, open.get(), buffer))
            AddToMap(std::move(category));
    }
    return true;
}

bool ReadCategoryRecord(CategoryRecord& record, HANDLE database, RecordBuffer& buffer)
{
    const CEOID oid = buffer.Read(database);
    if (!oid || !buffer.bytes)
        return false;
    record.objectId = oid;
    // The values lie in the buffer, which the next read fills anew, so the name is copied out. A
    // property the record lacks leaves its field as it was; a null name becomes an empty one.
    for (WORD i = 0; i < buffer.count; ++i) {
        const CEPROPVAL& value = buffer.values()[i];
        if (value.propid == kIdProperty)
            record.id = value.val.ulVal;
        else if (value.propid == kNameProperty)
            record.name = value.val.lpwstr ? value.val.lpwstr : u"";
    }
    return true;
}

} // namespace CategoryDatabase
