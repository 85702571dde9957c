#include "data/ContactsDatabase.h"

#include "app/FileHelpers.h"
#include "app/Log.h"
#include "app/PassWake.h"
#include "app/PathHelpers.h"
#include "app/ReplacedFile.h"
#include "app/Tagged.h"
#include "data/CallLogDatabase.h"
#include "data/CallLogListener.h"
#include "data/CategoryDatabase.h"
#include "data/CategoryListener.h"
#include "data/CompanyDatabase.h"
#include "data/CompanyListener.h"
#include "data/ContactStoreFields.h"
#include "data/ContactsListener.h"
#include "data/PimVolume.h"
#include "data/Poom.h"
#include "platform/base/errors.h"
#include "platform/com/ComPtr.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/time.h"
#include "platform/oleaut/oleaut.h"
#include "platform/pim/pim.h"

#include <atomic>
#include <optional>
#include <span>
#include <vector>

namespace ContactsDatabase {

namespace {

using platform::CEVT_BOOL;
using platform::CEVT_FILETIME;
using platform::CEVT_LPWSTR;
using platform::CEVT_RECID;
using platform::CEVT_STREAM;
using platform::CEVT_UI4;
using platform::PropertyId;
using platform::PropertyNumber;
using platform::PropertyType;

constexpr WORD kStoreText101Property = 0x101;
constexpr WORD kHiddenProperty = 0x102;
constexpr WORD kStoreFlagProperty = 0x101C;
constexpr HRESULT kBufferTooSmall = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

// Guards the search for the contacts database, which the loading thread and
// the user-interface thread's writers may both start.
CRITICAL_SECTION g_searchLock;
std::atomic<CEOID> g_contactsDatabase = 0;
std::atomic<HANDLE> g_loadingThread = 0;
// Raised where a whole load ends, on whichever thread; the user-interface
// thread's next pass announces it.
std::atomic<bool> g_loadEnded = false;

platform::ProcessState::Holder g_loadingReset([] {
    g_contactsDatabase = 0;
    g_loadingThread = 0;
    g_loadEnded = false;
});

class SearchLock {
public:
    SearchLock() { EnterCriticalSection(&g_searchLock); }
    ~SearchLock() { LeaveCriticalSection(&g_searchLock); }
    SearchLock(const SearchLock&) = delete;
    SearchLock& operator=(const SearchLock&) = delete;
};

template <typename Interface> platform::ComPtr<Interface> ItemAs(IDispatch* item, REFIID iid)
{
    platform::ComPtr<Interface> result;
    if (item)
        item->QueryInterface(iid, result.OutVoid());
    return result;
}

// The number of items of the object model's contacts folder; nothing when
// the object model cannot tell.
std::optional<int> StoreContactCount()
{
    IPOutlookApp* application = Poom::Application();
    if (!application)
        return std::nullopt;
    platform::ComPtr<IFolder> folder;
    platform::ComPtr<IPOutlookItemCollection> items;
    int count = 0;
    if (FAILED(application->GetDefaultFolder(olFolderContacts, folder.Out())) ||
        FAILED(folder->get_Items(items.Out())) || FAILED(items->get_Count(&count)))
        return std::nullopt;
    return count;
}

// A saved contact named "123", so that an empty contacts folder still has a
// record to be recognised by; null when it could not be made.
platform::ComPtr<IItem> MakePlaceholderContact()
{
    platform::ComPtr<IDispatch> made;
    if (FAILED(Poom::Application()->CreateItem(olContactItem, made.Out())))
        return {};
    platform::ComPtr<IItem> item = ItemAs<IItem>(made.get(), IID_IItem);
    if (!item)
        return {};
    CEPROPVAL name{.propid = PropertyId(0x82, CEVT_LPWSTR)};
    char16_t text[] = u"123";
    name.val.lpwstr = text;
    if (FAILED(item->SetProps(0, 1, &name)) || FAILED(item->Save()))
        return {};
    return item;
}

bool InRange(WORD number, WORD first, WORD last)
{
    return number >= first && number <= last;
}

// Whether the property is one that only a contact's record carries.
bool IsContactProperty(CEPROPID id)
{
    const WORD number = PropertyNumber(id);
    switch (PropertyType(id)) {
    case CEVT_LPWSTR:
        return InRange(number, 0x80, 0xA1) || InRange(number, 0xA5, 0xAB) || InRange(number, 0xC1, 0xC5) ||
               InRange(number, 0xD1, 0xD5) || InRange(number, 0xE1, 0xE5) ||
               InRange(number, 0x10A2, 0x10A4) || number == kStoreText101Property || number == 3 ||
               number >= 0x10C0;
    case CEVT_FILETIME:
        return number == kBirthdayProperty || number == kAnniversaryProperty;
    case CEVT_UI4:
        return number == 0xF8 || number == kHiddenProperty;
    case CEVT_STREAM:
        return number == 0xFF;
    default:
        return false;
    }
}

bool IsContactRecord(const RecordBuffer& buffer)
{
    for (WORD i = 0; i < buffer.count; ++i) {
        if (IsContactProperty(buffer.values()[i].propid))
            return true;
    }
    return false;
}

// Whether the database's first record (thoroughly: any record) looks like a
// contact's.
bool HoldsContacts(HANDLE database, bool thorough, RecordBuffer& buffer)
{
    for (CEOID record = CeSeekDatabaseEx(database, CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
         record = CeSeekDatabaseEx(database, CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        if (buffer.Read(database) && IsContactRecord(buffer))
            return true;
        if (!thorough)
            return false;
    }
    return false;
}

// As many records as a walk from the first would seek, asked in one request
// rather than one a record; none when the store cannot tell.
DWORD CountRecords(HANDLE database)
{
    BY_HANDLE_DB_INFORMATION information{};
    return CeGetDBInformationByHandle(database, &information) ? information.infDatabase.dwNumRecords : 0;
}

// The database whose records look like contacts and whose count is the
// object model's; failing that, the last one that holds more.
CEOID SearchVolume(DWORD expected, bool thorough)
{
    PimVolume volume;
    RecordBuffer buffer;
    CEOID exact = 0;
    CEOID larger = 0;
    volume.ForEachDatabase([&](CEOID database) {
        const DatabaseHandle open(volume.Open(database));
        if (!open.open() || !HoldsContacts(open.get(), thorough, buffer))
            return true;
        const DWORD count = CountRecords(open.get());
        if (count == expected)
            exact = database;
        else if (count > expected)
            larger = database;
        return exact == 0;
    });
    return exact ? exact : larger;
}

double VariantDate(const FILETIME& time)
{
    SYSTEMTIME system{};
    DATE date = NoDate;
    if (!FileTimeToSystemTime(&time, &system) || !SystemTimeToVariantTime(&system, &date))
        return NoDate;
    return date;
}

const ContactStoreField* StoreField(WORD property)
{
    for (const ContactStoreField& field : kContactStoreFields) {
        if (field.property == property)
            return &field;
    }
    return nullptr;
}

// False for a record that is not to be shown.
bool ReadProperty(ContactRecord& record, const CEPROPVAL& value)
{
    const WORD number = PropertyNumber(value.propid);
    switch (PropertyType(value.propid)) {
    case CEVT_LPWSTR: {
        const std::u16string_view text = value.val.lpwstr ? value.val.lpwstr : u"";
        if (const ContactStoreField* field = StoreField(number)) {
            // The faxes are phones of the store too.
            if (InRange(number, 0x96, 0xA1)) {
                std::u16string phone(text);
                record.*field->field = PhoneNumber::Strip(phone);
            } else {
                record.*field->field = text;
            }
        } else if (number == kStoreText101Property) {
            record.storeText101 = text;
        } else if (value.propid == platform::kCategoriesProperty) {
            record.categories = text;
        } else if (value.propid == platform::kNotesProperty) {
            record.notes = text;
        }
        return true;
    }
    case CEVT_FILETIME:
        if (number == kBirthdayProperty)
            record.birthday = VariantDate(value.val.filetime);
        else if (number == kAnniversaryProperty)
            record.anniversary = VariantDate(value.val.filetime);
        return true;
    case CEVT_RECID:
        if (value.propid == platform::kItemNumberProperty)
            record.id = int32_t(value.val.ulVal + platform::kItemIdBit);
        return true;
    case CEVT_BOOL:
        if (number == kStoreFlagProperty)
            record.storeFlag = value.val.boolVal == 1;
        return true;
    case CEVT_UI4:
        return number != kHiddenProperty || value.val.ulVal == 0;
    default:
        return true;
    }
}

void DeleteIfPresent(const std::u16string& path)
{
    if (!path.empty() && FileExists(path))
        DeleteFileForced(path);
}

DWORD LoadingThreadEntry(LPVOID progress)
{
    return InitThreadProc(static_cast<ProgressTracker*>(progress));
}

DWORD SimReadingThreadEntry(LPVOID progress)
{
    return ReadSimWithProgress(static_cast<ProgressTracker*>(progress));
}

bool StartLoadingThread(ProgressTracker* progress, LPTHREAD_START_ROUTINE entry = LoadingThreadEntry)
{
    // Suspended until its handle is kept, so that the thread's own close at
    // its end finds it.
    const HANDLE thread = CreateThread(nullptr, 0, entry, progress, CREATE_SUSPENDED, nullptr);
    if (!thread)
        return false;
    g_loadingThread = thread;
    if (ResumeThread(thread) != 0xFFFFFFFFu)
        return true;
    g_loadingThread = 0;
    CloseHandle(thread);
    return false;
}

// The favourites cache; when it is missing or cannot be read, the newest copy
// that reads whole. The contacts stay unready, so nothing is told and nothing
// is saved.
bool LoadFavourites()
{
    const std::u16string& main = Files().favouritesCache;
    CacheLoad loaded = LoadCache(main, CacheMode::Favourites, nullptr);
    if (loaded != CacheLoad::Loaded) {
        for (const std::u16string& copy : StandInCopies(main, Files().favouritesCacheCopy)) {
            ClearContacts();
            loaded = LoadCache(copy, CacheMode::Favourites, nullptr);
            if (loaded == CacheLoad::Loaded)
                break;
        }
    }
    if (loaded == CacheLoad::Unreadable) {
        WriteLogWarning(u"Contacts DB: initialization");
        return false;
    }
    ContactsListener::NotifyReloaded();
    return true;
}

// Whether the file merged whole; what a failed read had added to the pending
// SIM contacts and the held store contacts is taken back.
bool MergeContactsCache(const std::u16string& path, ProgressTracker* progress)
{
    const size_t pending = PendingSimContacts().size();
    const size_t held = HeldStoreContacts().size();
    try {
        if (LoadCache(path, CacheMode::Contacts, progress) == CacheLoad::Loaded)
            return true;
    } catch (...) {
    }
    PendingSimContacts().resize(pending);
    HeldStoreContacts().resize(held);
    return false;
}

// The contacts cache; when it is missing or cannot be read, the newest copy
// that reads whole stands in: the backup, or the new file that a stopped save
// left beside it. The speed-dial list stands in only when there is no file at
// all.
void LoadContactsCache(ProgressTracker* progress)
{
    const std::u16string& main = Files().contactsCache;
    const std::vector<std::u16string> copies = StandInCopies(main, Files().contactsCacheCopy);
    if (!FileExists(main) && copies.empty()) {
        try {
            LoadCache(main, CacheMode::Contacts, progress);
            RebuildSpeedDials();
        } catch (...) {
            WriteLogWarning(u"ITP: 2");
        }
        return;
    }
    if (FileExists(main)) {
        if (MergeContactsCache(main, progress))
            return;
        WriteLogWarning(u"ITP: 2");
    }
    for (const std::u16string& copy : copies) {
        if (MergeContactsCache(copy, progress))
            return;
    }
    WriteLogWarning(u"ITP: 2 backup");
}

} // namespace

bool Start(std::u16string_view dataFolder, LoadForm form, ProgressTracker* progress)
{
    try {
        Reset();
        SetDataFolder(dataFolder);
        CreateFolderTree(ImagesFolder(), FolderCreation::WithParents);
        if (form == LoadForm::FavouritesOnly)
            return LoadFavourites();
        SetLoading(true);
        CallLogDatabase::SetLoaderRunning(true);
        if (StartLoadingThread(progress))
            return true;
        SetLoading(false);
        CallLogDatabase::SetLoaderRunning(false);
        WriteLogWarning(u"Contacts DB: initialization");
        g_loadEnded = true;
        return false;
    } catch (...) {
        SetLoading(false);
        CallLogDatabase::SetLoaderRunning(false);
        WriteLogWarning(u"Contacts DB: initialization");
        if (form == LoadForm::Whole) {
            DeleteIfPresent(Files().contactsCache);
            g_loadEnded = true;
        }
        return false;
    }
}

void AnnounceLoadEnd()
{
    if (!g_loadEnded.exchange(false))
        return;
    CatchTagged(u"C::LE", [] {
        ContactsListener::NotifyLoaded();
        SaveCache();
        ContactsListener::NotifyReloaded();
        CategoryListener::NotifyReloaded();
        CompanyListener::NotifyReloaded();
        CallLogListener::NotifyReloaded();
    });
}

void Reset()
{
    SetReady(false);
    CategoryDatabase::Reset();
    ClearContacts();
}

HANDLE LoadingThread()
{
    return g_loadingThread;
}

void CloseLoadingThread()
{
    if (const HANDLE self = g_loadingThread.exchange(0))
        CloseHandle(self);
}

void AwaitLoadingThread()
{
    // Whoever takes the handle closes it: taken here, the thread's own close
    // finds none, and the handle stays valid for the wait.
    if (const HANDLE thread = g_loadingThread.exchange(0)) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

bool StartSimReading(ProgressTracker* progress)
{
    SetLoading(true);
    if (StartLoadingThread(progress, SimReadingThreadEntry))
        return true;
    SetLoading(false);
    return false;
}

DWORD InitThreadProc(ProgressTracker* progress)
{
    try {
        if (progress)
            progress->BeginStep(ProgressStep(5, {}, {80, 5, 5, 5, 5}));
        // Not read until the read has come through.
        SetStoreRead(false);
        // A store remade from a damaged one may lack contacts whose data
        // the program holds: they count as not read while the copy is kept.
        const bool read = ReadStoreContacts(progress);
        SetStoreRead(read && !DamagedVolumeKept());
    } catch (...) {
        WriteLogWarning(u"ITP: 1");
    }
    LoadContactsCache(progress);
    const std::u16string dataFolder = GetParentFolder(Files().contactsCache);
    try {
        CategoryDatabase::Init(dataFolder, progress);
    } catch (...) {
        WriteLogWarning(u"ITP: 3");
    }
    // The contacts are ready once the categories and the companies know
    // them; the rest of the loading leaves the map alone.
    try {
        CompanyDatabase::Init(dataFolder, progress);
        SetReady(true);
    } catch (...) {
        WriteLogWarning(u"ITP: 4");
    }
    SetLoading(false);
    try {
        CallLogDatabase::Init(progress);
    } catch (...) {
        WriteLogWarning(u"ITP: 5");
    }
    CallLogDatabase::SetLoaderRunning(false);
    try {
        if (progress)
            progress->EndStep();
    } catch (...) {
        WriteLogWarning(u"CONTACT::ITP error.");
        DeleteIfPresent(Files().favouritesCache);
    }
    // Raised once the tracker has heard the end: what follows the
    // announcement may hand the tracker to other work.
    g_loadEnded = true;
    WakePass();
    CloseLoadingThread();
    return 0;
}

bool FindContactsDatabase(bool thorough)
{
    const SearchLock lock;
    if (g_contactsDatabase)
        return true;
    const std::optional<int> count = StoreContactCount();
    if (!count)
        return false;
    platform::ComPtr<IItem> placeholder;
    if (*count == 0)
        placeholder = MakePlaceholderContact();
    const CEOID found = SearchVolume(DWORD(*count), thorough);
    if (placeholder)
        placeholder->Delete();
    g_contactsDatabase = found;
    if (found || thorough)
        return found != 0;
    if (*count == 0)
        return false;
    return FindContactsDatabase(true);
}

CEOID ContactsDatabaseId()
{
    return g_contactsDatabase;
}

bool ReadStoreContacts(ProgressTracker* progress)
{
    if (!FindContactsDatabase(false))
        return false;
    PimVolume volume;
    const CEOID database = g_contactsDatabase;
    if (!volume.Holds(database))
        return false;
    const DatabaseHandle open(volume.Open(database));
    if (!open.open())
        return false;
    if (progress)
        progress->BeginStep(ProgressStep(DWORD(StoreContactCount().value_or(0))));
    try {
        RecordBuffer buffer;
        for (CEOID record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
             record = CeSeekDatabaseEx(open.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
            auto contact = std::make_unique<ContactRecord>();
            if (!ReadContactRecord(*contact, open.get(), buffer))
                continue;
            AddToMap(std::move(contact));
            if (progress)
                progress->Advance();
        }
    } catch (...) {
        // A step left open would keep the loading's own end from finishing
        // the progress.
        if (progress)
            progress->EndStep();
        throw;
    }
    if (progress)
        progress->EndStep();
    return true;
}

bool ReadContactRecord(ContactRecord& record, HANDLE database, RecordBuffer& buffer)
{
    const CEOID oid = buffer.Read(database);
    if (!oid || !buffer.bytes)
        return false;
    record.storeRecordId = oid;
    for (WORD i = 0; i < buffer.count; ++i) {
        if (!ReadProperty(record, buffer.values()[i]))
            return false;
    }
    ReadLongTexts(record);
    record.FixDefaultPhone();
    return true;
}

void ReadLongTexts(ContactRecord& record)
{
    IPOutlookApp* application = Poom::Application();
    if (!application || record.id > 0)
        return;
    platform::ComPtr<IDispatch> found;
    if (FAILED(application->GetItemFromOid(record.id, found.Out())))
        return;
    const platform::ComPtr<IItem> item = ItemAs<IItem>(found.get(), IID_IItem);
    if (!item)
        return;
    static constexpr CEPROPID kLongTexts[] = {platform::kCategoriesProperty, platform::kNotesProperty};
    // Kept from record to record; each thread that reads has its own.
    thread_local std::vector<BYTE> answer;
    const auto ask = [&](ULONG& size) {
        auto* values = answer.empty() ? nullptr : reinterpret_cast<CEPROPVAL*>(answer.data());
        size = ULONG(answer.size());
        return item->GetProps(kLongTexts, 0, WORD(std::size(kLongTexts)), &values, &size, 0);
    };
    ULONG size = 0;
    HRESULT result = ask(size);
    if (result == kBufferTooSmall) {
        answer.resize(size + 16);
        result = ask(size);
    }
    if (FAILED(result))
        return;
    const auto* values = reinterpret_cast<const CEPROPVAL*>(answer.data());
    for (const CEPROPVAL& value : std::span(values, std::size(kLongTexts))) {
        if (value.wFlags & CEDB_PROPNOTFOUND)
            continue;
        const std::u16string_view text = value.val.lpwstr ? value.val.lpwstr : u"";
        if (value.propid == platform::kCategoriesProperty)
            record.categories = text;
        else
            record.notes = text.ends_with(u"\r\n") ? text.substr(0, text.size() - 2) : text;
    }
}

} // namespace ContactsDatabase
