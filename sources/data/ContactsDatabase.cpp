#include "data/ContactsDatabase.h"

#include "data/ContactSearchTable.h"
#include "data/KeyLetters.h"
#include "platform/kernel/ProcessState.h"

#include <algorithm>
#include <atomic>

namespace ContactsDatabase {

namespace {

std::pmr::unsynchronized_pool_resource g_nodePool;
ContactMap g_contacts(&g_nodePool);
size_t g_simContactCount = 0;
std::vector<std::unique_ptr<ContactRecord>> g_pendingSimContacts;
std::vector<std::unique_ptr<ContactRecord>> g_heldStoreContacts;
// Written by the loading thread before it hands the map over.
std::atomic<bool> g_storeRead = true;
// Written by the loading thread, read by the user-interface thread: a
// cleared loading flag also hands over what the thread wrote to the map.
std::atomic<bool> g_ready = false;
std::atomic<bool> g_loading = false;
int32_t g_lastChangedId = 0;
DWORD g_favouriteOrder = 0;
std::array<BYTE, 12> g_cacheTrailer{};
Paths g_paths;
ContactSearchTable g_searchTable;
// Set when the table must be laid out anew before its next use; while it is
// clear, each change of the map is spliced into the table as it happens.
std::atomic<bool> g_searchTableStale = true;

platform::ProcessState::Holder g_contactsReset([] {
    ClearContacts();
    g_storeRead = true;
    g_ready = false;
    g_loading = false;
    g_lastChangedId = 0;
    g_favouriteOrder = 0;
    g_cacheTrailer = {};
    g_paths = {};
});

// The best caller of the contacts offered in map order; see FindByNumber.
class BestCaller {
public:
    explicit BestCaller(std::u16string_view stripped) : stripped_(stripped) {}

    void Offer(ContactRecord& contact)
    {
        int32_t score = 0;
        const int index = PhoneNumber::ScoreContact(contact, stripped_, score);
        if (index == kNoPhoneIndex)
            return;
        if (best_ && (score < bestScore_ || (score == bestScore_ && byDefaultPhone_)))
            return;
        bestScore_ = score;
        // SIM contacts come last in the map: one is taken only when no store
        // contact matched, and the first of them stays.
        if (contact.IsSim()) {
            if (!best_)
                best_ = &contact;
            return;
        }
        best_ = &contact;
        if (index == contact.defaultPhoneIndex)
            byDefaultPhone_ = true;
    }

    ContactRecord* best() const { return best_; }

private:
    std::u16string_view stripped_;
    ContactRecord* best_ = nullptr;
    int32_t bestScore_ = 0;
    bool byDefaultPhone_ = false;
};

} // namespace

const ContactSearchTable& SearchTable()
{
    // The table knows the key letters' entries of the keys' characters.
    if (g_searchTableStale.exchange(false) ||
        g_searchTable.keyLettersStamp() != KeyLetters::Program().stamp())
        g_searchTable.Rebuild(g_contacts);
    return g_searchTable;
}

const ContactMap& Contacts()
{
    return g_contacts;
}

ContactRecord* InMap(int32_t id)
{
    const auto found = Contacts().find(id);
    return found == Contacts().end() ? nullptr : found->second.get();
}

size_t SimContactCount()
{
    return g_simContactCount;
}

std::vector<std::unique_ptr<ContactRecord>>& PendingSimContacts()
{
    return g_pendingSimContacts;
}

std::vector<std::unique_ptr<ContactRecord>>& HeldStoreContacts()
{
    return g_heldStoreContacts;
}

bool StoreRead()
{
    return g_storeRead;
}

void SetStoreRead(bool read)
{
    g_storeRead = read;
}

void ClearContacts()
{
    g_simContactCount = 0;
    g_contacts.clear();
    g_pendingSimContacts.clear();
    g_heldStoreContacts.clear();
    g_searchTableStale = true;
}

bool IsReady()
{
    return g_ready.load(std::memory_order_acquire);
}

void SetReady(bool ready)
{
    g_ready.store(ready, std::memory_order_release);
}

bool IsLoading()
{
    return g_loading.load(std::memory_order_acquire);
}

void SetLoading(bool loading)
{
    g_loading.store(loading, std::memory_order_release);
}

int32_t LastChangedId()
{
    return g_lastChangedId;
}

void SetLastChangedId(int32_t id)
{
    g_lastChangedId = id;
}

DWORD& FavouriteOrder()
{
    return g_favouriteOrder;
}

std::array<BYTE, 12>& CacheTrailer()
{
    return g_cacheTrailer;
}

const Paths& Files()
{
    return g_paths;
}

void SetDataFolder(std::u16string_view dataFolder)
{
    const std::u16string folder(dataFolder);
    g_paths = {.imagesFolder = folder + u"\\images",
               .contactsCache = folder + u"\\qlcdb.qdb",
               .favouritesCache = folder + u"\\qlfdb.qdb",
               .contactsCacheCopy = folder + u"\\qlcdbc.qdb",
               .favouritesCacheCopy = folder + u"\\qlfdbc.qdb"};
}

const std::u16string& ImagesFolder()
{
    return g_paths.imagesFolder;
}

ContactRecord* AddToMap(std::unique_ptr<ContactRecord> record)
{
    if (!record || g_contacts.contains(record->id))
        return nullptr;
    record->RebuildSearchKeys();
    ContactRecord* added = record.get();
    g_contacts.emplace(added->id, std::move(record));
    if (added->IsSim())
        ++g_simContactCount;
    if (!g_searchTableStale)
        g_searchTable.Insert(*added);
    return added;
}

std::unique_ptr<ContactRecord> RemoveFromMap(int32_t id)
{
    const auto found = g_contacts.find(id);
    if (found == g_contacts.end())
        return nullptr;
    std::unique_ptr<ContactRecord> record = std::move(found->second);
    g_contacts.erase(found);
    record->DeletePhotoFile();
    if (record->IsSim())
        --g_simContactCount;
    if (!g_searchTableStale)
        g_searchTable.Erase(id);
    return record;
}

ContactRecord* FindByNumber(std::u16string_view number)
{
    if (IsLoading())
        return nullptr;
    std::u16string stripped(number);
    PhoneNumber::Strip(stripped);
    if (stripped.empty())
        return nullptr;
    BestCaller caller(stripped);
    // Every phone that scores ends as the number does, in at least the match
    // length of characters, or all of them when the number is shorter.
    if (std::min<size_t>(stripped.size(), PhoneNumber::MatchLength()) < ContactSearchTable::kEndingLength) {
        for (const auto& [id, contact] : g_contacts)
            caller.Offer(*contact);
        return caller.best();
    }
    const ContactSearchTable& table = SearchTable();
    thread_local std::vector<uint32_t> rows;
    table.RowsEndingAs(stripped, rows);
    for (const uint32_t row : rows)
        caller.Offer(table.contact(row));
    return caller.best();
}

void RebuildSearchKeys()
{
    // Laid out once afterwards rather than once per contact.
    g_searchTableStale = true;
    for (const auto& [id, contact] : g_contacts)
        contact->RebuildSearchKeys();
}

void SearchKeysChanged(const ContactRecord& contact)
{
    if (g_searchTableStale)
        return;
    const auto found = g_contacts.find(contact.id);
    if (found != g_contacts.end() && found->second.get() == &contact)
        g_searchTable.Update(contact);
}

void SearchByKeys(std::u16string_view typed, std::span<const KeySearch> fields, PhoneNumber::TypedAs typedAs,
                  const std::function<void(const KeyFound&)>& found)
{
    if (typed.empty())
        return;
    const ContactSearchTable& table = SearchTable();
    const size_t matchLength = PhoneNumber::MatchLength();
    const bool withKeys = typedAs == PhoneNumber::TypedAs::Keys;
    thread_local std::vector<ContactSearchTable::RowMatch> matches;
    for (size_t field = 0; field < fields.size(); ++field) {
        const KeySearch& search = fields[field];
        matches.clear();
        table.FindInColumn(search.key, search.mode, typedAs, typed, matchLength, matches);
        const bool withText = search.mode == PhoneNumber::SearchMode::Number || withKeys;
        for (const auto& [row, match] : matches)
            found({.contact = table.contact(row),
                   .field = field,
                   .start = match.start,
                   .end = match.end,
                   .matched = withText ? table.key(row, search.key).substr(match.start, typed.size())
                                       : std::u16string_view()});
    }
}

} // namespace ContactsDatabase
