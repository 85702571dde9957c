// The program's copy of the phone's call history, one module for the whole
// program: the calls of the platform's call log merged with the calls cache,
// newest first, so that calls stay listed after the platform has dropped
// them. The module owns the entries; whoever holds a pointer to one drops it
// when OnCallDeleted names it.
//
// Init runs on the contacts loading thread, or on the UI thread after the
// last call of a series; everything else runs on the UI thread. Nothing
// guards the list: while IsLoading is true nobody else may touch it.
#pragma once

#include "data/CallLogEntry.h"
#include "data/CallStatistics.h"
#include "data/ProgressTracker.h"
#include "data/RecentCallRecord.h"
#include "data/RecordBuffer.h"

#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace CallLogDatabase {

// The most calls the history keeps (not 5000).
inline constexpr size_t kMaxCalls = 5001;

// Later start first; calls of equal start stay in the order they came. A
// start time alone finds the calls of that start.
struct NewerFirst {
    using is_transparent = void;
    bool operator()(const std::unique_ptr<CallLogEntry>& a, const std::unique_ptr<CallLogEntry>& b) const;
    bool operator()(const std::unique_ptr<CallLogEntry>& a, const FILETIME& start) const;
    bool operator()(const FILETIME& start, const std::unique_ptr<CallLogEntry>& b) const;
};
using CallList = std::multiset<std::unique_ptr<CallLogEntry>, NewerFirst>;

// The history, newest first.
const CallList& Calls();

// (Re)loads the history: the calls cache, then the platform's log; with a
// tracker, the reading of the platform's log is one step of it. Listeners
// are not told. False, with an empty history, while the platform's log cannot
// be found (as while it holds no call yet).
bool Init(ProgressTracker* progress);
// Whether the history has been loaded; until then it is neither saved nor
// announced, and the platform's changes are dropped.
bool IsLoaded();
// Whether a load is under way: an Init on any thread, or the contacts
// loading thread, which ends with one.
bool IsLoading();
// The contacts loading thread starts (true) or has ended (false).
void SetLoaderRunning(bool running);
// The calls cache: the data folder's "\qlcaldb.qdb"; empty before the first
// Init.
const std::u16string& CachePath();

// The object id of the platform's call-log database, looked for once it
// holds a call and kept; 0 while it is not found.
CEOID GetCallLogId();
// Looks for the call-log database in \pim.vol: the first database whose
// first record has a start and an end time. True once the id is known.
bool FindCallLogDb();
// Adds every record of the platform's call log, with the duplicate check.
// False only when the call log cannot be found.
bool ReadSystemLog(ProgressTracker* progress);
// Fills the entry from the database's current record, through the shared
// buffer when one is given. False, the entry untouched, when the record
// cannot be read.
bool ReadEntry(CallLogEntry& entry, HANDLE database, RecordBuffer* buffer);

enum class DuplicateCheck { Off, On };
// Sorts the entry into the history. With the check, a listed call of the
// same start and end takes the entry's RecordId instead, and the entry goes.
// Calls beyond kMaxCalls are dropped from the old end, announced through
// OnCallDeleted once the history is loaded. The entry as listed (the one
// that took the RecordId for a duplicate); null when the cap dropped it or
// it could not be added.
CallLogEntry* AddCall(std::unique_ptr<CallLogEntry> entry, DuplicateCheck check);
// The platform created a record: it is read, listed, announced and saved.
void AddFromStore(HANDLE database, CEOID record);
// The platform dropped a record: its call stays listed with RecordId 0.
void ForgetRecordId(CEOID record);
// Deletes the entries' records from the platform's log, with one mount of
// the volume, and sets their RecordId to 0. Records that cannot be reached
// stay.
void DeleteFromPlatform(std::span<CallLogEntry* const> entries);

// Deletes the call from the platform's log when it is there, then from the
// history, tells the listeners and saves. False when entry is not listed.
bool DeleteCall(const CallLogEntry* entry);
// The same for many calls, with one mount of the volume and one save.
// Entries that are not listed are skipped.
bool DeleteCalls(const std::vector<const CallLogEntry*>& entries);
// Takes exactly this entry out of the history and hands it over; null when
// it is not listed.
std::unique_ptr<CallLogEntry> RemoveEntry(const CallLogEntry* entry);

// Counts over the whole history, by the date buckets of local time.
CallStatistics ComputeStatistics();

// Reads the calls cache into the history, sorted in and capped; a cache of
// another version is deleted. True when the history is not empty.
bool LoadCache();
// Writes the history to the calls cache, oldest first. False when nothing
// was written: before the load, or when the file could not be replaced.
bool SaveCache();

// Writes the recent calls for the Today item to folder + "\qltcaldb.qdb",
// replacing the file whole. False when the file was not written: when it
// could not be, or while a load runs, which leaves the old one.
bool WriteTodayFile(std::u16string_view folder);
// Reads that file from the folder. A file of another version is deleted.
// False, with no calls, when there is no file of this version to read.
bool ReadTodayFile(std::u16string_view folder, std::vector<RecentCallRecord>& calls);

} // namespace CallLogDatabase
