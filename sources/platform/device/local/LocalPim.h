// The device's \pim.vol inside one process (a unit test's device, or the
// device service's): an SQLite database at the volume's host path, under one
// lock. Every change tells the watchers of its database at once, with the
// lock held, in the order of the changes.
#pragma once

#include "platform/device/PimService.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>

struct sqlite3;

namespace platform {

// What became of a volume that could not be opened whole.
struct PimRecovery {
    bool damaged = false;
    // The damaged volume kept aside; empty when no copy could be made, and
    // the volume is then left as it is and cannot be used.
    std::filesystem::path keptCopy;
    // The records read from the damaged volume into the new one.
    size_t recordsRead = 0;
    // Another process held the volume for longer than the wait; it is left
    // as it is and tried again at the next use.
    bool locked = false;
};

class LocalPim : public PimService {
public:
    // The volume at path, opened at its first use (made fresh when there is
    // none), so that a device that never uses it has no such file. Another
    // process holding the volume is waited for up to busyWait.
    explicit LocalPim(std::filesystem::path path,
                      std::chrono::milliseconds busyWait = std::chrono::seconds(5));
    ~LocalPim() override;
    LocalPim(const LocalPim&) = delete;
    LocalPim& operator=(const LocalPim&) = delete;

    // Opens a volume that is there, so that damage shows as the device
    // starts rather than at the first use; what opening it found.
    PimRecovery Open();

    DWORD Mount() override;
    DWORD Databases(std::vector<PimDatabase>& databases) override;
    DWORD OpenDatabase(CEOID database) override;
    DWORD Seek(CEOID database, CEOID current, DWORD mode, DWORD value, CEOID& found) override;
    DWORD RecordCount(CEOID database, DWORD& count) override;
    DWORD ReadRecord(CEOID oid, PimRead form, PimRecord& record) override;
    DWORD ReadRecords(CEOID database, CEOID after, DWORD limit, std::vector<PimRecordRead>& reads) override;
    uint64_t Changes(CEOID database) override;
    DWORD CreateDatabase(std::u16string_view name, DWORD type, CEOID& database) override;
    DWORD WriteRecord(CEOID database, CEOID& oid, const PimProperties& properties) override;
    DWORD DeleteRecord(CEOID oid) override;
    DWORD Watch(DWORD watch, CEOID database, PimChangeSink sink) override;
    DWORD Unwatch(DWORD watch) override;
    DWORD FindItem(DWORD item, DWORD& itemType, CEOID& oid) override;
    DWORD ItemSummary(DWORD item, PimItemSummary& summary) override;
    DWORD ReadPictures(const std::vector<DWORD>& items, std::vector<PimPicture>& pictures) override;
    DWORD SaveItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties) override;
    DWORD DeleteItem(DWORD item) override;
    DWORD ItemCount(DWORD itemType, DWORD& count) override;
    DWORD Writes(std::vector<PimWrite>& writes) override;
    DWORD AddCategory(std::u16string_view name, CEOID& oid) override;
    DWORD SetFault(PimFault fault, CEOID oid, bool failing) override;
    DWORD SetTextLimit(DWORD characters) override;
    DWORD SetEditorAnswer(DWORD answer) override;
    DWORD EditorAnswer(DWORD& answer) override;

private:
    struct Watcher {
        CEOID database = 0;
        PimChangeSink sink;
    };

    // Opens the volume unless it is open; false when it cannot be.
    bool Ready();
    bool OpenFile();
    void CloseFile();
    enum class Check { Whole, Damaged, Locked };
    Check CheckFile();
    // Keeps the damaged volume aside and reads what it can into a new one.
    bool Recover();
    bool Execute(const char* sql);
    // Runs a change's statements as one commit: the volume's file is synced
    // once for the change rather than once for each statement. What the
    // change did is kept whatever its status, as each statement alone would
    // have kept it; ERROR_DISK_FULL when the commit fails.
    DWORD InOneCommit(const std::function<DWORD()>& change);
    bool Seed();
    DWORD NextCounter(const char* name);
    CEOID LayoutDatabase(DWORD type);
    // The contacts or the appointments database.
    CEOID ItemDatabase(DWORD itemType);
    bool DatabaseExists(CEOID database);
    CEOID DatabaseOf(CEOID record);
    DWORD Load(CEOID oid, PimRecord& record);
    // What a raw read makes of a whole record.
    void MakeRaw(PimRecord& record) const;
    // FindItem's work, with the volume open and the lock held.
    DWORD FoundItem(DWORD item, DWORD& itemType, CEOID& oid);
    DWORD Store(CEOID database, CEOID& oid, const PimProperties& properties);
    // The names of the categories database's records.
    std::vector<std::u16string> CategoryNames(CEOID database);
    DWORD CreateCategory(CEOID database, std::u16string_view name, CEOID& oid);
    DWORD AddMissingCategories(const PimProperties& properties);
    // SaveItem's work, with the volume open and the lock held.
    DWORD StoreItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties);
    void Notify(const PimChange& change);

    std::mutex mutex_;
    const std::filesystem::path path_;
    const std::chrono::milliseconds busyWait_;
    sqlite3* db_ = nullptr;
    PimRecovery recovery_;
    std::map<DWORD, Watcher> watchers_;
    std::map<CEOID, uint64_t> changes_;
    uint64_t settingsChanged_ = 0;
    bool mountFails_ = false;
    std::set<CEOID> failingDatabases_;
    std::set<CEOID> failingRecords_;
    DWORD textLimit_ = 0;
    DWORD editorAnswer_ = 0;
    std::vector<PimWrite> writes_;
};

} // namespace platform
