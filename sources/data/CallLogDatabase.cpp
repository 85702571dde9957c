/*
 * Owns the call history in memory, newest call first, and keeps it in step with the platform's
 * call log, the cache file and the listeners. Init fills the list from the cache and then from the
 * system log, and only then marks it loaded. Later additions and deletions change the list, tell
 * the listeners and save the cache again. Callers get plain pointers to entries the list owns,
 * valid only while the entry stays listed.
 */
#include "data/CallLogDatabase.h"

#include "app/AppFolders.h"
#include "app/Log.h"
#include "data/CallLogListener.h"
#include "platform/kernel/ProcessState.h"
#include "platform/kernel/time.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace CallLogDatabase {

namespace {

constexpr char16_t kCacheFileName[] = u"\\qlcaldb.qdb";

// Ordered by StartTime, so the start of a listed call must not be changed in place.
CallList g_calls;
std::atomic<bool> g_loaded = false;
// A count rather than a flag, so that one Init ending does not hide another that still runs.
std::atomic<int> g_initsRunning = 0;
std::atomic<bool> g_loaderRunning = false;
std::u16string g_cachePath;

platform::ProcessState::Holder g_reset([] {
    g_calls.clear();
    g_loaded = false;
    g_initsRunning = 0;
    g_loaderRunning = false;
    g_cachePath.clear();
});

// Counts an Init for as long as it runs.
class InitMark {
public:
    // Tied to scope, so the count also drops when Init returns early or throws.
    InitMark() { ++g_initsRunning; }
    ~InitMark() { --g_initsRunning; }
    InitMark(const InitMark&) = delete;
    InitMark& operator=(const InitMark&) = delete;
};

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return CompareFileTime(&a, &b) == 0;
}

// By address alone: a pointer that is not listed may be stale.
CallList::iterator FindListed(const CallLogEntry* entry)
{
    return std::ranges::find_if(g_calls, [entry](const auto& listed) { return listed.get() == entry; });
}

// Drops the oldest calls beyond the cap. Once the history is loaded the
// pages may hold them, so they hear of each before it goes; the call just
// added was never announced. Whether that call was dropped.
bool DropBeyondCap(const CallLogEntry* added)
{
    bool addedDropped = false;
    while (g_calls.size() > kMaxCalls) {
        // Elements of the list are const, so the pointer can only be moved out through an
        // extracted node. The entry then lives until the end of this pass, long enough for the
        // listeners to read it.
        std::unique_ptr<CallLogEntry> oldest = std::move(g_calls.extract(std::prev(g_calls.end())).value());
        if (oldest.get() == added)
            addedDropped = true;
        else
            CallLogListener::NotifyDeleted(*oldest);
    }
    return addedDropped;
}

// Takes the listed entry out, tells the listeners and lets it go.
void RemoveAndAnnounce(CallList::iterator listed)
{
    const std::unique_ptr<CallLogEntry> entry = std::move(g_calls.extract(listed).value());
    CallLogListener::NotifyDeleted(*entry);
}

} // namespace

bool NewerFirst::operator()(const std::unique_ptr<CallLogEntry>& a,
                            const std::unique_ptr<CallLogEntry>& b) const
{
    // A later start sorts first: 200 stands before 100. Equal starts compare false both ways,
    // which lets equal_range find them as one group.
    return CompareFileTime(&a->StartTime, &b->StartTime) > 0;
}

// These two forms let the list be searched by a start time alone, without building an entry.
bool NewerFirst::operator()(const std::unique_ptr<CallLogEntry>& a, const FILETIME& start) const
{
    return CompareFileTime(&a->StartTime, &start) > 0;
}

bool NewerFirst::operator()(const FILETIME& start, const std::unique_ptr<CallLogEntry>& b) const
{
    return CompareFileTime(&start, &b->StartTime) > 0;
}

const CallList& Calls()
{
    return g_calls;
}

bool Init(ProgressTracker* progress)
{
    const InitMark running;
    // Cleared first, so that AddFromStore, ForgetRecordId and SaveCache do nothing while the list
    // is rebuilt.
    g_loaded = false;
    g_calls.clear();
    try {
        g_cachePath = GetAppFolder(kDataFolder) + kCacheFileName;
        // Without a call log the cache is not read either, and the list stays empty and not
        // loaded.
        if (GetCallLogId() == 0)
            return false;
        // Cached calls go in first because a duplicate check can only match calls already listed.
        // The result is ignored: having no cache is no failure.
        LoadCache();
        ReadSystemLog(progress);
        // Must come before SaveCache, which refuses to write until the list is loaded. A failed
        // save does not make Init fail.
        g_loaded = true;
        SaveCache();
        return true;
    } catch (...) {
        WriteLogWarning(u"CL::I");
        return false;
    }
}

bool IsLoaded()
{
    return g_loaded;
}

bool IsLoading()
{
    return g_initsRunning > 0 || g_loaderRunning;
}

void SetLoaderRunning(bool running)
{
    g_loaderRunning = running;
}

const std::u16string& CachePath()
{
    return g_cachePath;
}

// Takes ownership and gives the listed entry, which may be an older one that matched. Null means
// there was no entry, the cap dropped it at once or adding it failed.
CallLogEntry* AddCall(std::unique_ptr<CallLogEntry> entry, DuplicateCheck check)
{
    try {
        if (!entry)
            return nullptr;
        if (check == DuplicateCheck::On) {
            // Only calls of the same start can match, and they stand
            // together in the order of the list.
            const auto [first, last] = g_calls.equal_range(entry->StartTime);
            for (auto it = first; it != last; ++it) {
                // The listed call takes over the new record id and the new entry is freed. A
                // cached call from 100 to 160 read again as record 7 stays one call, now with id
                // 7.
                if (SameTime((*it)->EndTime, entry->EndTime)) {
                    (*it)->RecordId = entry->RecordId;
                    return it->get();
                }
            }
        }
        CallLogEntry* added = entry.get();
        g_calls.insert(std::move(entry));
        // In a full list, a call older than all the others is itself the one dropped, so there is
        // nothing to return.
        return DropBeyondCap(added) ? nullptr : added;
    } catch (...) {
        WriteLogWarning(u"CL::AC");
        return nullptr;
    }
}

void AddFromStore(HANDLE database, CEOID record)
{
    if (!g_loaded || database == INVALID_HANDLE_VALUE || record == 0)
        return;
    // The reload after a call may have read the record before its creation
    // is reported.
    if (std::ranges::any_of(g_calls, [record](const auto& listed) { return listed->RecordId == record; }))
        return;
    // A successful seek returns the id itself and leaves the database at that record for the read
    // below.
    if (CeSeekDatabaseEx(database, CEDB_SEEK_CEOID, record, 0, nullptr) != record)
        return;
    auto entry = std::make_unique<CallLogEntry>();
    if (!ReadEntry(*entry, database, nullptr))
        return;
    // A call the cap dropped at once gives null here, so it is neither announced nor saved.
    if (CallLogEntry* listed = AddCall(std::move(entry), DuplicateCheck::Off)) {
        CallLogListener::NotifyAdded(*listed);
        SaveCache();
    }
}

// The call stays listed without its platform record, so a later delete does not ask the platform
// to remove it.
void ForgetRecordId(CEOID record)
{
    try {
        if (!g_loaded || record == 0)
            return;
        const auto found = std::ranges::find_if(
            g_calls, [record](const auto& listed) { return listed->RecordId == record; });
        if (found == g_calls.end())
            return;
        (*found)->RecordId = 0;
        SaveCache();
    } catch (...) {
        WriteLogWarning(u"CL::ND");
    }
}

bool DeleteCall(const CallLogEntry* entry)
{
    try {
        const auto listed = FindListed(entry);
        if (listed == g_calls.end())
            return false;
        // The platform's record goes while the call is still listed; if that throws, the call
        // stays in the list and no listener hears of a deletion.
        if ((*listed)->RecordId != 0) {
            CallLogEntry* const platform[] = {listed->get()};
            DeleteFromPlatform(platform);
        }
        RemoveAndAnnounce(listed);
        SaveCache();
        return true;
    } catch (...) {
        WriteLogWarning(u"CL::D");
        return false;
    }
}

bool DeleteCalls(const std::vector<const CallLogEntry*>& entries)
{
    try {
        // One pass maps addresses to positions, which saves a search of the list for each entry.
        // Extracting one call leaves the iterators to the others valid.
        std::unordered_map<const CallLogEntry*, CallList::iterator> listed;
        for (auto it = g_calls.begin(); it != g_calls.end(); ++it)
            listed.emplace(it->get(), it);
        // Out of the list first, each once, so that a listener told of one
        // deletion finds none of them listed any more.
        std::vector<std::unique_ptr<CallLogEntry>> removed;
        for (const CallLogEntry* entry : entries) {
            const auto found = listed.find(entry);
            if (found == listed.end())
                continue;
            removed.push_back(std::move(g_calls.extract(found->second).value()));
            // A pointer given twice is not found the second time: A, B, A removes A and B once
            // each.
            listed.erase(found);
        }
        std::vector<CallLogEntry*> platform;
        // The vector of removed calls owns them until the function returns, so the plain pointers
        // gathered here stay valid through the platform deletion and the notifications.
        for (const auto& entry : removed) {
            if (entry->RecordId != 0)
                platform.push_back(entry.get());
        }
        if (!platform.empty())
            DeleteFromPlatform(platform);
        for (const auto& entry : removed)
            CallLogListener::NotifyDeleted(*entry);
        SaveCache();
        // Also true when none of the given calls was listed.
        return true;
    } catch (...) {
        WriteLogWarning(u"CL::DA");
        return false;
    }
}

// Hands the entry over to the caller; unlike DeleteCall it tells no listener, leaves the
// platform's record and does not save the cache.
std::unique_ptr<CallLogEntry> RemoveEntry(const CallLogEntry* entry)
{
    const auto listed = FindListed(entry);
    if (listed == g_calls.end())
        return nullptr;
    return std::move(g_calls.extract(listed).value());
}

} // namespace CallLogDatabase
