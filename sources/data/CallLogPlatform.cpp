/*
 * Finds the platform's call log, copies its records into the history and deletes records from it.
 * The log is recognised by the properties of its first record, and its object id is then kept in
 * g_callLogId for the later calls. ReadSystemLog searches for the id when it is missing, then
 * passes each record through ReadEntry to AddCall. DeleteFromPlatform does not search: without a
 * known id it leaves the records alone.
 */
#include "data/CallLogDatabase.h"
#include "data/PimVolume.h"
#include "data/PlatformCallLog.h"
#include "platform/kernel/ProcessState.h"

#include <atomic>
#include <optional>

namespace CallLogDatabase {

namespace {

constexpr CEPROPID kStartProperty = 0x00020040;
constexpr CEPROPID kEndProperty = 0x00030040;
constexpr CEPROPID kFlagsProperty = 0x00040003;
constexpr CEPROPID kNumberProperty = 0x0006001F;
constexpr CEPROPID kNameProperty = 0x0007001F;
constexpr CEPROPID kExtraProperty = 0x000A001F;

// 0 until the log is found. Atomic because a load on the contacts loading thread can set it while
// the UI thread reads it.
std::atomic<CEOID> g_callLogId = 0;

platform::ProcessState::Holder g_idReset([] { g_callLogId = 0; });

bool HasTimes(const RecordBuffer& buffer)
{
    bool start = false;
    bool end = false;
    for (WORD i = 0; i < buffer.count; ++i) {
        start = start || buffer.values()[i].propid == kStartProperty;
        end = end || buffer.values()[i].propid == kEndProperty;
    }
    return start && end;
}

std::u16string Text(const CEPROPVAL& value)
{
    // A string must not be constructed from a null pointer, so a null text becomes an empty one.
    return value.val.lpwstr ? std::u16string(value.val.lpwstr) : std::u16string();
}

// The call log opened on a mounted volume; not open when it cannot be.
HANDLE OpenCallLog(PimVolume& volume)
{
    // Copied once, so that the check and the opening use the same id even if the shared one
    // changes in between.
    const CEOID id = g_callLogId;
    if (id == 0 || !volume.Holds(id))
        return INVALID_HANDLE_VALUE;
    return volume.Open(id);
}

} // namespace

CEOID GetCallLogId()
{
    if (const CEOID known = g_callLogId)
        return known;
    // An empty log has no record to be recognised by, and whatever another
    // database holds is no call.
    const std::optional<DWORD> calls = CountPlatformCalls();
    if (!calls || *calls == 0)
        return 0;
    FindCallLogDb();
    return g_callLogId;
}

bool FindCallLogDb()
{
    PimVolume volume;
    if (!volume.mounted())
        return false;
    RecordBuffer buffer;
    volume.ForEachDatabase([&](CEOID database) {
        const DatabaseHandle open(volume.Open(database));
        // The order matters: the seek puts the handle on the first record, which Read then fetches
        // for HasTimes. An empty database already fails at the seek and is passed over.
        if (!open.open() || !CeSeekDatabaseEx(open.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr) ||
            !buffer.Read(open.get()) || !HasTimes(buffer))
            return true;
        g_callLogId = database;
        return false;
    });
    // Tests the kept id, not this search alone: an id found earlier still gives true.
    return g_callLogId != 0;
}

bool ReadSystemLog(ProgressTracker* progress)
{
    if (g_callLogId == 0 && !FindCallLogDb())
        return false;
    PimVolume volume;
    const DatabaseHandle log(OpenCallLog(volume));
    // The id is known here, so the log counts as found although nothing could be read from it.
    if (!log.open())
        return true;
    if (progress)
        progress->BeginStep(ProgressStep(CountPlatformCalls().value_or(0)));
    try {
        RecordBuffer buffer;
        // The first seek goes to the first record, the later ones move one record on from the
        // current position; a result of 0 ends the loop.
        for (CEOID record = CeSeekDatabaseEx(log.get(), CEDB_SEEK_BEGINNING, 0, 0, nullptr); record;
             record = CeSeekDatabaseEx(log.get(), CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
            // A record that cannot be read would be a call of time 0.
            auto entry = std::make_unique<CallLogEntry>();
            if (ReadEntry(*entry, log.get(), &buffer))
                AddCall(std::move(entry), DuplicateCheck::On);
            // Counts unreadable records too, since the length of the step is the number of
            // records, not of calls added.
            if (progress)
                progress->Advance();
        }
    } catch (...) {
        // What was read so far stays listed.
    }
    // Placed after the catch, so the step is ended even when reading broke off.
    if (progress)
        progress->EndStep();
    return true;
}

bool ReadEntry(CallLogEntry& entry, HANDLE database, RecordBuffer* shared)
{
    RecordBuffer local;
    RecordBuffer& buffer = shared ? *shared : local;
    const CEOID oid = buffer.Read(database);
    // Leaves before the first assignment, which keeps the entry untouched on failure.
    if (!oid || !buffer.bytes)
        return false;
    entry.RecordId = oid;
    // The kind for a record that has no flags property. The texts and times have no such reset, so
    // the caller should pass a fresh entry.
    entry.Kind = CallKind::Outgoing;
    for (WORD i = 0; i < buffer.count; ++i) {
        const CEPROPVAL& value = buffer.values()[i];
        switch (value.propid) {
        case kStartProperty:
            entry.StartTime = value.val.filetime;
            break;
        case kEndProperty:
            entry.EndTime = value.val.filetime;
            break;
        case kFlagsProperty:
            entry.Kind = CallKindFromFlags(DWORD(value.val.lVal));
            break;
        case kNumberProperty:
            entry.Number = Text(value);
            break;
        case kNameProperty:
            entry.Name = Text(value);
            break;
        case kExtraProperty:
            entry.Extra = Text(value);
            break;
        default:
            break;
        }
    }
    return true;
}

void DeleteFromPlatform(std::span<CallLogEntry* const> entries)
{
    // Declared before the handle and therefore destroyed after it: the log is closed while the
    // volume object still exists.
    PimVolume volume;
    const DatabaseHandle log(OpenCallLog(volume));
    if (!log.open())
        return;
    for (CallLogEntry* entry : entries) {
        const CEOID record = entry->RecordId;
        // Deletes only when the seek landed on exactly this record. The entry's id is cleared only
        // after the deletion succeeded, so on failure the call still names its record.
        if (record != 0 && CeSeekDatabaseEx(log.get(), CEDB_SEEK_CEOID, record, 0, nullptr) == record &&
            CeDeleteRecord(log.get(), record))
            entry->RecordId = 0;
    }
}

} // namespace CallLogDatabase
