/*
 * Stores databases of property records and numbered items in one SQLite file, sets a damaged file
 * aside and replaces it, and tells watchers about writes. Outside calls work under mutex_, and
 * those that need the file go through Ready, which opens, checks, creates and seeds it on first
 * use; the helpers expect both to be done already. Record writes meet in Store, which merges
 * properties, saves them as one blob and calls Notify. Item writes first add a number and any
 * missing categories. Fault switches and the text limit change answers, not what is stored.
 */
#include "platform/device/local/LocalPim.h"

#include "platform/base/DamagedCopies.h"
#include "platform/base/errors.h"
#include "platform/device/CategoryText.h"
#include "platform/device/PimVolumeLayout.h"
#include "platform/device/local/PimVolumeRecovery.h"
#include "platform/device/local/SqliteFunctions.h"
#include "platform/device/wire/WireReader.h"
#include "platform/device/wire/WireWriter.h"
#include "platform/objectstore/dbnotify.h"
#include "platform/objectstore/objectstore.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Record ids and item numbers come from counters far apart, so that code
// taking one for the other finds nothing.
constexpr int64_t kFirstObjectId = 0x00100001;
// Outside this volume's tables an item goes by its number with kItemIdBit set, so the first one is
// 1 | kItemIdBit.
constexpr int64_t kFirstItemNumber = 1;
constexpr int64_t kFirstCategoryId = 1;
// As many properties as a read's count (a WORD) can name.
constexpr size_t kMaxProperties = 0xFFFF;
// The latest item writes the log keeps.
constexpr size_t kMaxWrites = 1024;
// The platform's longest database name.
constexpr size_t kMaxDatabaseName = 32;

// The item column repeats the item number held inside the properties blob, so that FoundItem can
// search by index; it is NULL for records that are not items. The index on (db, oid) serves the
// walks in oid order that Seek and ReadRecords make.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, next INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS databases(oid INTEGER PRIMARY KEY, name BLOB NOT NULL, type INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS records(oid INTEGER PRIMARY KEY, db INTEGER NOT NULL, item INTEGER,
                                   properties BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS records_by_db ON records(db, oid);
CREATE INDEX IF NOT EXISTS records_by_item ON records(item);
)";

// One prepared statement, finalised when it goes. A statement that could not
// be prepared binds nothing and gives no row.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            Engine().prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement()
    {
        if (statement_)
            Engine().finalize(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Returns the statement itself so that binds can be chained, even on a temporary, which lasts
    // to the end of the full expression and is then finalised.
    Statement& Bind(int index, int64_t value)
    {
        if (statement_)
            Engine().bind_int64(statement_, index, value);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive the call.
    Statement& Bind(int index, const char* text)
    {
        if (statement_)
            Engine().bind_text(statement_, index, text, -1, SQLITE_TRANSIENT);
        return *this;
    }
    // Copied by SQLite as well, which is what lets Store bind the temporary vector that Encode
    // returns.
    Statement& Bind(int index, std::span<const uint8_t> bytes)
    {
        // An empty blob is still a value, never NULL.
        if (statement_)
            Engine().bind_blob(statement_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                               int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Text is kept as a blob of its raw UTF-16 bytes, two for each unit, and Text() reads it back
    // the same way.
    Statement& Bind(int index, std::u16string_view text)
    {
        return Bind(index, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2));
    }
    // True while a row is there.
    bool Step() { return statement_ && Engine().step(statement_) == SQLITE_ROW; }
    // True when the statement ran to its end.
    bool Run() { return statement_ && Engine().step(statement_) == SQLITE_DONE; }
    // The column readers need a current row, so call them only after Step has returned true.
    int64_t Integer(int column) { return Engine().column_int64(statement_, column); }
    std::vector<uint8_t> Blob(int column)
    {
        // The pointer belongs to SQLite and holds only until the next step or finalise, so the
        // bytes are copied out. An empty blob comes back as a null pointer and gives an empty
        // vector.
        const auto* data = static_cast<const uint8_t*>(Engine().column_blob(statement_, column));
        const int size = Engine().column_bytes(statement_, column);
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }
    std::u16string Text(int column)
    {
        const std::vector<uint8_t> bytes = Blob(column);
        // An odd last byte is dropped: 5 bytes give 2 characters.
        std::u16string text(bytes.size() / 2, u'\0');
        std::copy_n(bytes.data(), text.size() * 2, reinterpret_cast<uint8_t*>(text.data()));
        return text;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Writes the form kept in the properties column. Decode must read the same fields in the same
// order, and volumes already on disk hold this form, so a change here would leave their records
// unreadable.
std::vector<uint8_t> Encode(const PimProperties& properties)
{
    wire::WireWriter writer;
    writer.List(properties, [](wire::WireWriter& w, const PimProperty& property) {
        w.U32(property.id).U64(property.number).Text(property.text).Bytes(property.bytes);
    });
    return writer.Take();
}

// Fails on a short blob and on one with bytes left over. On failure, properties may already hold
// the entries read before the fault, so callers must go by the result and not by what is in the
// list.
bool Decode(const std::vector<uint8_t>& bytes, PimProperties& properties)
{
    wire::WireReader reader(bytes);
    uint32_t count = 0;
    if (!reader.U32(count))
        return false;
    properties.clear();
    // Nothing is reserved from the stored count, so a count that is too large just fails at the
    // first property that is not there.
    for (uint32_t i = 0; i < count; ++i) {
        PimProperty property;
        if (!reader.U32(property.id) || !reader.U64(property.number) || !reader.Text(property.text) ||
            !reader.Bytes(property.bytes))
            return false;
        properties.push_back(std::move(property));
    }
    return reader.AtEnd();
}

// Store asks this for each property it is given, so one property of an unlisted type refuses the
// whole write before anything is changed.
bool KnownType(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_I4:
    case CEVT_BOOL:
    case CEVT_UI4:
    case CEVT_LPWSTR:
    case CEVT_FILETIME:
    case CEVT_BLOB:
    case CEVT_STREAM:
    case CEVT_RECID:
        return true;
    default:
        return false;
    }
}

// The pointer leads into the list and holds only until the list changes.
const PimProperty* Find(const PimProperties& properties, DWORD id)
{
    const auto found = std::ranges::find(properties, id, &PimProperty::id);
    return found == properties.end() ? nullptr : &*found;
}

// A property given again replaces the earlier one, in its place.
void Merge(PimProperties& into, const PimProperties& changes)
{
    // With A=1, B=2 stored, the changes A=3, C=4 give A=3, B=2, C=4. Properties that are not
    // mentioned stay, so a write cannot remove one, and if an id comes twice in the changes the
    // later one wins.
    for (const PimProperty& change : changes) {
        const auto found = std::ranges::find(into, change.id, &PimProperty::id);
        if (found == into.end())
            into.push_back(change);
        else
            *found = change;
    }
}

} // namespace

// Does not touch the file; the first call that needs it opens it through Ready.
LocalPim::LocalPim(std::filesystem::path path, std::chrono::milliseconds busyWait)
    : path_(std::move(path)), busyWait_(busyWait)
{
}

// Creates the file if it is missing, so Ready has to look for it beforehand. db_ is set only once
// the open has succeeded; elsewhere a non-null db_ means a usable connection.
bool LocalPim::OpenFile()
{
    if (!SqliteFunctions::Get())
        return false;
    sqlite3* db = nullptr;
    if (Engine().open_v2(path_.c_str(), &db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                         nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // all the same.
        Engine().close(db);
        return false;
    }
    db_ = db;
    // Another process of the device may hold the volume for a moment.
    Engine().busy_timeout(db_, int(busyWait_.count()));
    return true;
}

// Setting db_ back to null is what lets a later Ready try again.
void LocalPim::CloseFile()
{
    if (db_)
        Engine().close(db_);
    db_ = nullptr;
}

// Tells a damaged volume from one that is merely held by another process. The difference matters
// because Ready replaces a damaged file but leaves a locked one alone.
LocalPim::Check LocalPim::CheckFile()
{
    sqlite3_stmt* check = nullptr;
    int status = Engine().prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (status == SQLITE_OK)
        status = Engine().step(check);
    // The check gives a single row reading "ok" for a sound file, or else the first problem it
    // met.
    const bool whole =
        status == SQLITE_ROW &&
        std::string_view(reinterpret_cast<const char*>(Engine().column_text(check, 0))) == "ok";
    Engine().finalize(check);
    if (whole)
        return Check::Whole;
    // The low byte is the primary code; extended codes carry more above it. SQLITE_BUSY_RECOVERY
    // is 261, and 261 & 0xFF = 5, which is SQLITE_BUSY.
    const int primary = Engine().errcode(db_) & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Check::Locked : Check::Damaged;
}

// Called with the file closed. Copies the damaged volume aside, removes it, opens a new one in its
// place and fills that from the copy. The copy comes before the removal, so a failure up to that
// point leaves the original where it was. On success db_ is open on the new volume.
bool LocalPim::Recover()
{
    recovery_.damaged = true;
    std::error_code error;
    for (uint64_t number = NextDamagedCopyNumber(path_);; ++number) {
        const auto copy = DamagedCopyPath(path_, number);
        // Without overwrite options an existing target is an error, so earlier copies are never
        // lost. If the number has been taken meanwhile, the loop tries the next one; any other
        // error gives up.
        if (std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::none, error)) {
            recovery_.keptCopy = copy;
            break;
        }
        if (error != std::errc::file_exists)
            return false;
    }
    // A journal left beside the damaged volume belongs to it, not to the new one.
    auto journal = path_;
    journal += "-journal";
    if (std::filesystem::exists(journal, error)) {
        // The journal takes the copy's name plus "-journal", the name under which SQLite looks for
        // it beside that copy.
        auto keptJournal = recovery_.keptCopy;
        keptJournal += "-journal";
        std::filesystem::rename(journal, keptJournal, error);
    }
    // remove also returns false when there was no file to remove, and that counts as a failure
    // here.
    if (!std::filesystem::remove(path_, error) || !OpenFile())
        return false;
    if (!Execute(kSchema)) {
        CloseFile();
        return false;
    }
    recovery_.recordsRead = RecoverPimVolume(recovery_.keptCopy, db_);
    return true;
}

// Returns true with db_ open and the tables in place. After a failure the file is closed again,
// and the next call starts over unless damage was found.
bool LocalPim::Ready()
{
    if (db_)
        return true;
    // A damaged volume that could not be replaced stays as it is: copying it
    // aside again at every use would only fill the folder.
    if (recovery_.damaged)
        return false;
    std::error_code error;
    // Asked before OpenFile, which would create the file. A new file has nothing to check.
    const bool there = std::filesystem::exists(path_, error);
    if (!OpenFile())
        return false;
    if (there) {
        switch (CheckFile()) {
        case Check::Whole:
            break;
        case Check::Locked:
            // Held by another process: never taken for damaged and replaced.
            recovery_.locked = true;
            CloseFile();
            return false;
        case Check::Damaged:
            CloseFile();
            if (!Recover())
                return false;
            break;
        }
    }
    // A lock is only a passing state: once a later call gets through, the flag is cleared.
    recovery_.locked = false;
    // The schema leaves existing tables alone, so running it on every open, and again after
    // Recover, does no harm.
    if (Execute(kSchema) && Seed())
        return true;
    CloseFile();
    return false;
}

// Reports the volume's state at start without creating one: a missing file stays missing until a
// call needs it. Whether Ready succeeded shows only through the recovery it returns.
PimRecovery LocalPim::Open()
{
    std::lock_guard guard(mutex_);
    std::error_code error;
    if (std::filesystem::exists(path_, error))
        Ready();
    return recovery_;
}

LocalPim::~LocalPim()
{
    CloseFile();
}

// exec runs all the statements in the text, which kSchema needs, since a prepared statement covers
// just the first.
bool LocalPim::Execute(const char* sql)
{
    return Engine().exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Groups the several statements of one change, such as a counter step, new categories and the
// record, into one commit. BEGIN IMMEDIATE takes the write lock at the start, so a counter read
// inside cannot be overtaken by another process. The commit does not depend on the status: a
// change that returns an error keeps what it wrote before, such as a counter already advanced.
DWORD LocalPim::InOneCommit(const std::function<DWORD()>& change)
{
    if (!Execute("BEGIN IMMEDIATE"))
        return change();
    const DWORD status = change();
    if (Execute("COMMIT"))
        return status;
    // Ends the open transaction, or the next BEGIN would fail. The caller gets ERROR_DISK_FULL
    // whatever status the change had returned.
    Execute("ROLLBACK");
    return ERROR_DISK_FULL;
}

// Fills an empty volume with the counters and the standard databases, all or nothing. One existing
// database is enough to show that this was done.
bool LocalPim::Seed()
{
    Statement any(db_, "SELECT 1 FROM databases LIMIT 1");
    if (any.Step())
        return true;
    if (!Execute("BEGIN IMMEDIATE"))
        return false;
    bool seeded = true;
    for (const auto& [name, first] : {std::pair("oid", kFirstObjectId), std::pair("item", kFirstItemNumber),
                                      std::pair("category", kFirstCategoryId)})
        seeded =
            seeded && Statement(db_, "INSERT INTO counters VALUES (?, ?)").Bind(1, name).Bind(2, first).Run();
    for (const PimDatabaseLayout& layout : kPimVolumeDatabases) {
        // Databases and records draw from the same counter, so an oid never names both. On a fresh
        // volume the first database gets 0x00100001 and the next 0x00100002.
        const DWORD oid = NextCounter("oid");
        seeded = seeded && oid != 0 &&
                 Statement(db_, "INSERT INTO databases VALUES (?, ?, ?)")
                     .Bind(1, oid)
                     .Bind(2, std::u16string_view(layout.name))
                     .Bind(3, layout.type)
                     .Run();
    }
    // Succeeds only when everything was written and the commit went through; a rollback that works
    // still counts as failure.
    return Execute(seeded ? "COMMIT" : "ROLLBACK") && seeded;
}

// Hands out the stored value and leaves the next one behind: with 7 stored it returns 7 and stores
// 8. It returns 0 on failure, which is never a valid id. Reading and updating are two statements,
// so callers run it inside a transaction.
DWORD LocalPim::NextCounter(const char* name)
{
    Statement read(db_, "SELECT next FROM counters WHERE name = ?");
    if (!read.Bind(1, name).Step())
        return 0;
    const int64_t next = read.Integer(0);
    // Ids stay below kItemIdBit, so the bit can mark an item id without clashing with the number.
    if (next <= 0 || next >= int64_t(kItemIdBit))
        return 0;
    if (!Statement(db_, "UPDATE counters SET next = next + 1 WHERE name = ?").Bind(1, name).Run())
        return 0;
    return DWORD(next);
}

// The lowest oid wins, so a database created later with the same type does not take the standard
// one's place. Returns 0 if there is none.
CEOID LocalPim::LayoutDatabase(DWORD type)
{
    Statement find(db_, "SELECT oid FROM databases WHERE type = ? ORDER BY oid LIMIT 1");
    return find.Bind(1, type).Step() ? CEOID(find.Integer(0)) : 0;
}

// Any type other than kContactItem leads to the appointments, so callers check the type first.
CEOID LocalPim::ItemDatabase(DWORD itemType)
{
    const auto which =
        itemType == kContactItem ? PimVolumeDatabase::Contacts : PimVolumeDatabase::Appointments;
    return LayoutDatabase(kPimVolumeDatabases[size_t(which)].type);
}

bool LocalPim::DatabaseExists(CEOID database)
{
    return database != 0 && Statement(db_, "SELECT 1 FROM databases WHERE oid = ?").Bind(1, database).Step();
}

CEOID LocalPim::DatabaseOf(CEOID record)
{
    Statement find(db_, "SELECT db FROM records WHERE oid = ?");
    return find.Bind(1, record).Step() ? CEOID(find.Integer(0)) : 0;
}

// Reads a whole record as stored, without fault switches or text limit. After ERROR_READ_FAULT the
// properties may be partly filled and must not be used.
DWORD LocalPim::Load(CEOID oid, PimRecord& record)
{
    Statement find(db_, "SELECT db, properties FROM records WHERE oid = ?");
    if (oid == 0 || !find.Bind(1, oid).Step())
        return ERROR_FILE_NOT_FOUND;
    record.oid = oid;
    record.database = CEOID(find.Integer(0));
    return Decode(find.Blob(1), record.properties) ? ERROR_SUCCESS : ERROR_READ_FAULT;
}

// With oid 0 this creates a record in database and hands back its new oid. Otherwise it merges the
// properties into the existing record, and database may be 0 to accept it wherever it is. Callers
// wrap it in InOneCommit, since a new record takes a counter step and an insert.
DWORD LocalPim::Store(CEOID database, CEOID& oid, const PimProperties& properties)
{
    if (properties.size() > kMaxProperties)
        return ERROR_INVALID_PARAMETER;
    for (const PimProperty& property : properties) {
        if (!KnownType(PropertyType(property.id)))
            return ERROR_INVALID_PARAMETER;
    }
    PimRecord record;
    const bool created = oid == 0;
    if (created) {
        if (!DatabaseExists(database))
            return ERROR_FILE_NOT_FOUND;
        record.database = database;
        if ((oid = NextCounter("oid")) == 0)
            return ERROR_DISK_FULL;
    } else if (const DWORD status = Load(oid, record); status != ERROR_SUCCESS) {
        return status;
    } else if (database != 0 && database != record.database) {
        return ERROR_FILE_NOT_FOUND;
    }
    Merge(record.properties, properties);
    // Checked again after the merge, because two lists within the limit can exceed it together:
    // 65000 stored and 600 new ids make 65600, more than 65535.
    if (record.properties.size() > kMaxProperties)
        return ERROR_INVALID_PARAMETER;
    const PimProperty* item = Find(record.properties, kItemNumberProperty);
    Statement write(db_, "INSERT OR REPLACE INTO records VALUES (?, ?, ?, ?)");
    // The item parameter is bound only for items; SQLite takes an unbound parameter as NULL.
    write.Bind(1, oid).Bind(2, record.database).Bind(4, Encode(record.properties));
    if (item)
        write.Bind(3, int64_t(item->number));
    if (!write.Run())
        return ERROR_DISK_FULL;
    Notify({.type = created ? DB_CEOID_CREATED : DB_CEOID_CHANGED, .oid = oid, .parent = record.database});
    return ERROR_SUCCESS;
}

// Counts the change and calls the sinks of watchers on that database. Sinks run while mutex_ is
// held, so they should be quick and leave calls back into this object to another thread.
void LocalPim::Notify(const PimChange& change)
{
    ++changes_[change.parent];
    for (const auto& [number, watcher] : watchers_) {
        if (watcher.database == change.parent && watcher.sink)
            watcher.sink(change);
    }
}

DWORD LocalPim::Mount()
{
    std::lock_guard guard(mutex_);
    return mountFails_ || !Ready() ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

DWORD LocalPim::Databases(std::vector<PimDatabase>& databases)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    databases.clear();
    Statement all(db_, "SELECT oid, name, type FROM databases ORDER BY oid");
    while (all.Step())
        databases.push_back({CEOID(all.Integer(0)), all.Text(1), DWORD(all.Integer(2))});
    return ERROR_SUCCESS;
}

DWORD LocalPim::OpenDatabase(CEOID database)
{
    std::lock_guard guard(mutex_);
    if (failingDatabases_.contains(database) || !Ready())
        return ERROR_ACCESS_DENIED;
    return DatabaseExists(database) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Finds a record by its id or by its place in oid order, which is also the order of creation.
// Whenever nothing fits, found is 0.
DWORD LocalPim::Seek(CEOID database, CEOID current, DWORD mode, DWORD value, CEOID& found)
{
    std::lock_guard guard(mutex_);
    found = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (mode == CEDB_SEEK_CEOID) {
        // DatabaseOf gives 0 for a missing record, which would equal a database of 0; the second
        // test rules that match out.
        if (DatabaseOf(value) != database || database == 0)
            return ERROR_FILE_NOT_FOUND;
        found = value;
        return ERROR_SUCCESS;
    }
    // The same 32 bits read as signed for moves from the current record: 0xFFFFFFFF means one
    // back.
    const auto offset = int32_t(value);
    const char* sql = nullptr;
    int64_t from = 0;
    int64_t skip = 0;
    if (mode == CEDB_SEEK_BEGINNING) {
        sql = "SELECT oid FROM records WHERE db = ?1 AND oid > ?2 ORDER BY oid LIMIT 1 OFFSET ?3";
        // Counted from zero: 0 is the first record and 2 the third.
        skip = value;
    } else if (mode == CEDB_SEEK_CURRENT) {
        // A current record deleted meanwhile still has its place among the others.
        if (current == 0)
            return ERROR_FILE_NOT_FOUND;
        from = current;
        if (offset == 0) {
            if (DatabaseOf(current) != database)
                return ERROR_FILE_NOT_FOUND;
            found = current;
            return ERROR_SUCCESS;
        }
        sql = offset > 0
                  ? "SELECT oid FROM records WHERE db = ?1 AND oid > ?2 ORDER BY oid LIMIT 1 OFFSET ?3"
                  : "SELECT oid FROM records WHERE db = ?1 AND oid < ?2 ORDER BY oid DESC LIMIT 1 OFFSET ?3";
        // The query already starts beyond the current record, so one step is taken off: +3 skips 2
        // and -1 skips 0. Widening to 64 bits first keeps the negation of the lowest 32-bit value
        // from overflowing.
        skip = offset > 0 ? int64_t(offset) - 1 : -int64_t(offset) - 1;
    } else {
        return ERROR_INVALID_PARAMETER;
    }
    Statement seek(db_, sql);
    if (!seek.Bind(1, database).Bind(2, from).Bind(3, skip).Step())
        return ERROR_FILE_NOT_FOUND;
    found = CEOID(seek.Integer(0));
    return ERROR_SUCCESS;
}

DWORD LocalPim::RecordCount(CEOID database, DWORD& count)
{
    std::lock_guard guard(mutex_);
    count = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (!DatabaseExists(database))
        return ERROR_FILE_NOT_FOUND;
    Statement counted(db_, "SELECT COUNT(*) FROM records WHERE db = ?");
    if (!counted.Bind(1, database).Step())
        return ERROR_READ_FAULT;
    count = DWORD(counted.Integer(0));
    return ERROR_SUCCESS;
}

// The raw form obeys the fault switches and is trimmed by MakeRaw; other forms get the record as
// stored.
DWORD LocalPim::ReadRecord(CEOID oid, PimRead form, PimRecord& record)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (form == PimRead::Raw && failingRecords_.contains(oid))
        return ERROR_READ_FAULT;
    if (const DWORD status = Load(oid, record); status != ERROR_SUCCESS)
        return status;
    if (form == PimRead::Raw)
        MakeRaw(record);
    return ERROR_SUCCESS;
}

// Empties stream properties but keeps their entries, so a reader still sees that they exist.
// Categories and notes are cut to textLimit_ UTF-16 units, where 0 means no limit.
void LocalPim::MakeRaw(PimRecord& record) const
{
    for (PimProperty& property : record.properties) {
        if (PropertyType(property.id) == CEVT_STREAM)
            property.bytes.clear();
        if (textLimit_ != 0 && (property.id == kCategoriesProperty || property.id == kNotesProperty) &&
            property.text.size() > textLimit_)
            property.text.resize(textLimit_);
    }
}

// Gives records in oid order, starting after the given oid, so a caller goes on by passing the
// last oid it received. A record that cannot be read still gets an entry with its oid and a
// status, which lets the caller move past it.
DWORD LocalPim::ReadRecords(CEOID database, CEOID after, DWORD limit, std::vector<PimRecordRead>& reads)
{
    std::lock_guard guard(mutex_);
    reads.clear();
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (!DatabaseExists(database))
        return ERROR_FILE_NOT_FOUND;
    Statement batch(db_, "SELECT oid, properties FROM records WHERE db = ? AND oid > ? ORDER BY oid LIMIT ?");
    batch.Bind(1, database).Bind(2, after).Bind(3, int64_t(limit));
    // The answer stays well within a frame: a batch of large records ends
    // early, after at least one, and the next takes up after it.
    size_t bytes = 0;
    // The size is tested before each step, so the total may pass kPimAnswerBytes by part of the
    // last record.
    while (bytes < kPimAnswerBytes && batch.Step()) {
        const std::vector<uint8_t> encoded = batch.Blob(1);
        bytes += encoded.size();
        PimRecordRead& read = reads.emplace_back();
        read.oid = CEOID(batch.Integer(0));
        read.record.oid = read.oid;
        read.record.database = database;
        if (!Decode(encoded, read.record.properties)) {
            read.status = ERROR_READ_FAULT;
            read.record = {};
            continue;
        }
        // The item's summary comes from the record FindItem finds for its
        // number, as the object model would read it.
        if (const PimProperty* number = Find(read.record.properties, kItemNumberProperty)) {
            const DWORD item = DWORD(number->number) | kItemIdBit;
            // If several records carry the same number, only the one FoundItem picks counts as the
            // item; the others are returned without item or summary.
            if (FoundItem(item, read.summary.itemType, read.summary.oid) == ERROR_SUCCESS &&
                read.summary.oid == read.oid) {
                read.item = item;
                for (const PimProperty& property : read.record.properties) {
                    if (property.id == kCategoriesProperty || property.id == kNotesProperty)
                        read.summary.texts.push_back(property);
                    else if (property.id == kPictureProperty)
                        read.summary.pictureBytes = uint32_t(property.bytes.size());
                }
            } else {
                // FoundItem may have filled in another record's type and oid, so they are cleared.
                read.summary = {};
            }
        }
        // A raw read's fault leaves the object model's answers as they are.
        if (failingRecords_.contains(read.oid)) {
            read.status = ERROR_READ_FAULT;
            read.record = {};
            continue;
        }
        // Comes last, because the summary above needs the texts at full length.
        MakeRaw(read.record);
    }
    return ERROR_SUCCESS;
}

// A number to compare with an earlier one: a write to the database or a changed setting raises it.
// With 2 setting changes and 5 writes it is 7, and one more of either makes it 8.
uint64_t LocalPim::Changes(CEOID database)
{
    std::lock_guard guard(mutex_);
    const auto found = changes_.find(database);
    return settingsChanged_ + (found == changes_.end() ? 0 : found->second);
}

// Nothing keeps two databases from sharing a name; the oid tells them apart.
DWORD LocalPim::CreateDatabase(std::u16string_view name, DWORD type, CEOID& database)
{
    std::lock_guard guard(mutex_);
    database = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (name.size() > kMaxDatabaseName)
        return ERROR_INVALID_PARAMETER;
    return InOneCommit([&] {
        if ((database = NextCounter("oid")) == 0)
            return DWORD(ERROR_DISK_FULL);
        return Statement(db_, "INSERT INTO databases VALUES (?, ?, ?)")
                       .Bind(1, database)
                       .Bind(2, name)
                       .Bind(3, type)
                       .Run()
                   ? DWORD(ERROR_SUCCESS)
                   : DWORD(ERROR_DISK_FULL);
    });
}

DWORD LocalPim::WriteRecord(CEOID database, CEOID& oid, const PimProperties& properties)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    // Store puts the new oid in place before the record is written, so after a failure the
    // caller's own value is restored.
    const CEOID asked = oid;
    const DWORD status = InOneCommit([&] { return Store(database, oid, properties); });
    if (status != ERROR_SUCCESS)
        oid = asked;
    return status;
}

DWORD LocalPim::DeleteRecord(CEOID oid)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    // Looked up before the delete, because Notify needs the database and the row that names it
    // will be gone.
    const CEOID database = DatabaseOf(oid);
    if (database == 0)
        return ERROR_FILE_NOT_FOUND;
    if (!Statement(db_, "DELETE FROM records WHERE oid = ?").Bind(1, oid).Run())
        return ERROR_DISK_FULL;
    Notify({.type = DB_CEOID_RECORD_DELETED, .oid = oid, .parent = database});
    return ERROR_SUCCESS;
}

DWORD LocalPim::Watch(DWORD watch, CEOID database, PimChangeSink sink)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (!DatabaseExists(database))
        return ERROR_FILE_NOT_FOUND;
    // emplace leaves an existing watcher untouched, so a number in use has to be released with
    // Unwatch first.
    return watchers_.emplace(watch, Watcher{database, std::move(sink)}).second ? ERROR_SUCCESS
                                                                               : ERROR_ALREADY_EXISTS;
}

DWORD LocalPim::Unwatch(DWORD watch)
{
    std::lock_guard guard(mutex_);
    return watchers_.erase(watch) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD LocalPim::FindItem(DWORD item, DWORD& itemType, CEOID& oid)
{
    std::lock_guard guard(mutex_);
    itemType = 0;
    oid = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    return FoundItem(item, itemType, oid);
}

// Works from the full stored record, unaffected by raw read faults and the text limit. summary is
// filled only at the end, so it stays empty on any failure.
DWORD LocalPim::ItemSummary(DWORD item, PimItemSummary& summary)
{
    std::lock_guard guard(mutex_);
    summary = {};
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    PimItemSummary found;
    PimRecord record;
    if (const DWORD status = FoundItem(item, found.itemType, found.oid); status != ERROR_SUCCESS)
        return status;
    if (const DWORD status = Load(found.oid, record); status != ERROR_SUCCESS)
        return status;
    for (PimProperty& property : record.properties) {
        if (property.id == kCategoriesProperty || property.id == kNotesProperty)
            found.texts.push_back(std::move(property));
        else if (property.id == kPictureProperty)
            found.pictureBytes = uint32_t(property.bytes.size());
    }
    summary = std::move(found);
    return ERROR_SUCCESS;
}

// Answers for the items in their given order but may stop early to keep the answer small; the
// caller asks again for the rest. Each entry has its own status, and an item without a picture
// succeeds with no bytes.
DWORD LocalPim::ReadPictures(const std::vector<DWORD>& items, std::vector<PimPicture>& pictures)
{
    std::lock_guard guard(mutex_);
    pictures.clear();
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    size_t bytes = 0;
    for (const DWORD item : items) {
        PimPicture picture{.item = item};
        DWORD itemType = 0;
        PimRecord record;
        picture.status = FoundItem(item, itemType, record.oid);
        if (picture.status == ERROR_SUCCESS)
            picture.status = Load(record.oid, record);
        const auto found = std::ranges::find(record.properties, kPictureProperty, &PimProperty::id);
        // The status is tested as well, since a failed Load may leave some properties behind.
        if (picture.status == ERROR_SUCCESS && found != record.properties.end())
            picture.bytes = std::move(found->bytes);
        // The first picture goes in whatever its size, so that each call with items makes
        // progress.
        if (!pictures.empty() && bytes + picture.bytes.size() > kPimAnswerBytes)
            break;
        bytes += picture.bytes.size();
        pictures.push_back(std::move(picture));
    }
    return ERROR_SUCCESS;
}

// Looks among contacts first, then appointments, and takes the lowest oid for the number. An id
// without kItemIdBit, such as a record's oid, finds nothing. Takes no lock, so callers that
// already hold mutex_ can use it.
DWORD LocalPim::FoundItem(DWORD item, DWORD& itemType, CEOID& oid)
{
    itemType = 0;
    oid = 0;
    for (const DWORD type : {kContactItem, kAppointmentItem}) {
        Statement find(db_, "SELECT oid FROM records WHERE item = ? AND db = ? ORDER BY oid LIMIT 1");
        if ((item & kItemIdBit) &&
            find.Bind(1, int64_t(item & ~kItemIdBit)).Bind(2, ItemDatabase(type)).Step()) {
            itemType = type;
            oid = CEOID(find.Integer(0));
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

// A record that cannot be decoded or has no name is left out, so one bad category does not block
// the rest.
std::vector<std::u16string> LocalPim::CategoryNames(CEOID database)
{
    std::vector<std::u16string> names;
    Statement all(db_, "SELECT properties FROM records WHERE db = ? ORDER BY oid");
    all.Bind(1, database);
    while (all.Step()) {
        PimProperties category;
        if (!Decode(all.Blob(0), category))
            continue;
        if (const PimProperty* name = Find(category, kCategoryNameProperty))
            names.push_back(name->text);
    }
    return names;
}

// Takes a counter step and a record write, so it belongs inside InOneCommit. It does not look for
// an existing name; callers do that first.
DWORD LocalPim::CreateCategory(CEOID database, std::u16string_view name, CEOID& oid)
{
    const DWORD id = NextCounter("category");
    if (id == 0)
        return ERROR_DISK_FULL;
    oid = 0;
    return Store(database, oid,
                 {{.id = kCategoryIdProperty, .number = id},
                  {.id = kCategoryNameProperty, .text = std::u16string(name)}});
}

// Gives each name in an item's categories text a record of its own. Does nothing when the write
// does not mention categories.
DWORD LocalPim::AddMissingCategories(const PimProperties& properties)
{
    const PimProperty* categories = Find(properties, kCategoriesProperty);
    if (!categories)
        return ERROR_SUCCESS;
    const CEOID database = LayoutDatabase(kPimVolumeDatabases[size_t(PimVolumeDatabase::Categories)].type);
    if (database == 0)
        return ERROR_FILE_NOT_FOUND;
    std::vector<std::u16string> known = CategoryNames(database);
    for (const std::u16string& name : SplitCategories(categories->text)) {
        if (std::ranges::find(known, name) != known.end())
            continue;
        CEOID oid = 0;
        if (const DWORD status = CreateCategory(database, name, oid); status != ERROR_SUCCESS)
            return status;
        // Remembered so that a name listed twice in the text is created once.
        known.push_back(name);
    }
    return ERROR_SUCCESS;
}

DWORD LocalPim::AddCategory(std::u16string_view name, CEOID& oid)
{
    std::lock_guard guard(mutex_);
    oid = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    // A name the categories text could not hold.
    if (name.empty() || name.find(u',') != std::u16string_view::npos || name.front() == u' ')
        return ERROR_INVALID_PARAMETER;
    const CEOID database = LayoutDatabase(kPimVolumeDatabases[size_t(PimVolumeDatabase::Categories)].type);
    if (database == 0)
        return ERROR_FILE_NOT_FOUND;
    // Names are compared exactly, so two that differ only in case are separate categories.
    const std::vector<std::u16string> known = CategoryNames(database);
    if (std::ranges::find(known, name) != known.end())
        return ERROR_ALREADY_EXISTS;
    const DWORD status = InOneCommit([&] { return CreateCategory(database, name, oid); });
    if (status != ERROR_SUCCESS)
        oid = 0;
    return status;
}

DWORD LocalPim::SaveItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties)
{
    std::lock_guard guard(mutex_);
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    return InOneCommit([&] { return StoreItem(itemType, item, oid, properties); });
}

// Creates an item when item is 0, otherwise changes the one it names, which must be of the given
// type. Runs inside SaveItem's commit, so number, categories and record are saved together.
DWORD LocalPim::StoreItem(DWORD itemType, DWORD& item, CEOID& oid, const PimProperties& properties)
{
    if (itemType != kContactItem && itemType != kAppointmentItem)
        return ERROR_INVALID_PARAMETER;
    // The item number is the service's to give.
    PimProperties changes;
    for (const PimProperty& property : properties) {
        if (property.id != kItemNumberProperty)
            changes.push_back(property);
    }
    const CEOID database = ItemDatabase(itemType);
    if (database == 0)
        return ERROR_FILE_NOT_FOUND;
    CEOID record = 0;
    DWORD number = 0;
    if (item != 0) {
        Statement find(db_, "SELECT oid FROM records WHERE item = ? AND db = ? ORDER BY oid LIMIT 1");
        if (!(item & kItemIdBit) || !find.Bind(1, int64_t(item & ~kItemIdBit)).Bind(2, database).Step())
            return ERROR_FILE_NOT_FOUND;
        record = CEOID(find.Integer(0));
    } else {
        if ((number = NextCounter("item")) == 0)
            return ERROR_DISK_FULL;
        changes.insert(changes.begin(), {.id = kItemNumberProperty, .number = number});
    }
    // Done before the item is stored, so a category that cannot be created keeps the item from
    // being written.
    if (const DWORD status = AddMissingCategories(changes); status != ERROR_SUCCESS)
        return status;
    if (const DWORD status = Store(database, record, changes); status != ERROR_SUCCESS)
        return status;
    // Filled in only after Store has succeeded, so an earlier error leaves the caller's item at 0.
    if (item == 0)
        item = number | kItemIdBit;
    oid = record;
    // The log is full at 1024 entries, so the oldest makes room for the new one.
    if (writes_.size() == kMaxWrites)
        writes_.erase(writes_.begin());
    // Logs the properties as the caller gave them, including an item number that was left out of
    // the write.
    writes_.push_back({item, properties});
    return ERROR_SUCCESS;
}

// FindItem and DeleteRecord each take mutex_ themselves, so it is not held here.
DWORD LocalPim::DeleteItem(DWORD item)
{
    DWORD itemType = 0;
    CEOID oid = 0;
    if (const DWORD status = FindItem(item, itemType, oid); status != ERROR_SUCCESS)
        return status;
    return DeleteRecord(oid);
}

DWORD LocalPim::ItemCount(DWORD itemType, DWORD& count)
{
    std::lock_guard guard(mutex_);
    count = 0;
    if (!Ready())
        return ERROR_ACCESS_DENIED;
    if (itemType != kContactItem && itemType != kAppointmentItem)
        return ERROR_INVALID_PARAMETER;
    Statement counted(db_, "SELECT COUNT(*) FROM records WHERE db = ?");
    if (!counted.Bind(1, ItemDatabase(itemType)).Step())
        return ERROR_READ_FAULT;
    count = DWORD(counted.Integer(0));
    return ERROR_SUCCESS;
}

DWORD LocalPim::Writes(std::vector<PimWrite>& writes)
{
    std::lock_guard guard(mutex_);
    writes = writes_;
    return ERROR_SUCCESS;
}

DWORD LocalPim::SetFault(PimFault fault, CEOID oid, bool failing)
{
    std::lock_guard guard(mutex_);
    // Raises what Changes returns for every database, so that answers read under the old setting
    // count as out of date.
    ++settingsChanged_;
    switch (fault) {
    case PimFault::Mount:
        // Only Mount looks at this switch, and oid plays no part in it; calls that use an open
        // volume go on working.
        mountFails_ = failing;
        return ERROR_SUCCESS;
    case PimFault::OpenDatabase:
        if (failing)
            failingDatabases_.insert(oid);
        else
            failingDatabases_.erase(oid);
        return ERROR_SUCCESS;
    case PimFault::ReadRecord:
        if (failing)
            failingRecords_.insert(oid);
        else
            failingRecords_.erase(oid);
        return ERROR_SUCCESS;
    }
    return ERROR_INVALID_PARAMETER;
}

DWORD LocalPim::SetTextLimit(DWORD characters)
{
    std::lock_guard guard(mutex_);
    ++settingsChanged_;
    // Applies from the next raw read on; the stored texts keep their full length, so raising the
    // limit brings them back.
    textLimit_ = characters;
    return ERROR_SUCCESS;
}

DWORD LocalPim::SetEditorAnswer(DWORD answer)
{
    std::lock_guard guard(mutex_);
    editorAnswer_ = answer;
    return ERROR_SUCCESS;
}

DWORD LocalPim::EditorAnswer(DWORD& answer)
{
    std::lock_guard guard(mutex_);
    answer = editorAnswer_;
    return ERROR_SUCCESS;
}

} // namespace platform
