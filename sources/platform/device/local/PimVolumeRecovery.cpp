#include "platform/device/local/PimVolumeRecovery.h"

#include "platform/device/local/SqliteFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";
constexpr size_t kSqliteHeaderSize = 100;
// The page size SQLite gives a fresh database, taken when the header's is gone.
constexpr uint16_t kFreshPageSize = 4096;

struct RecoveredTable {
    const char* name;
    const char* columns;
    int count;
};

// The volume's tables, as LocalPim makes them.
constexpr std::array kRecoveredTables = {
    RecoveredTable{"counters", "name, next", 2},
    RecoveredTable{"databases", "oid, name, type", 3},
    RecoveredTable{"records", "oid, db, item, properties", 4},
};

bool ValidSqlitePageSize(unsigned size)
{
    return size == 1 || (size >= 512 && size <= 32768 && (size & (size - 1)) == 0);
}

// Sets the header's fixed fields back to the values every volume has.
void RepairSqliteHeader(std::vector<uint8_t>& bytes)
{
    if (bytes.size() < kSqliteHeaderSize)
        return;
    std::memcpy(bytes.data(), kSqliteMagic, sizeof kSqliteMagic);
    if (!ValidSqlitePageSize(unsigned(bytes[16]) << 8 | bytes[17])) {
        bytes[16] = uint8_t(kFreshPageSize >> 8);
        bytes[17] = uint8_t(kFreshPageSize & 0xFF);
    }
    for (const size_t version : {18, 19}) {
        if (bytes[version] != 1 && bytes[version] != 2)
            bytes[version] = 1;
    }
    bytes[20] = 0;
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    // A file cut short holds fewer pages than its header counts, which SQLite
    // takes for damage before reading any row: count only those it holds.
    const unsigned size = unsigned(bytes[16]) << 8 | bytes[17];
    const uint32_t held = uint32_t(bytes.size() / (size == 1 ? 65536 : size));
    const uint32_t counted =
        uint32_t(bytes[28]) << 24 | uint32_t(bytes[29]) << 16 | uint32_t(bytes[30]) << 8 | bytes[31];
    if (counted > held) {
        for (size_t at = 0; at < 4; ++at)
            bytes[28 + at] = uint8_t(held >> (24 - 8 * at));
    }
}

// The damaged file as a read-only database in memory.
sqlite3* OpenDamagedCopy(const std::filesystem::path& damaged)
{
    std::ifstream file(damaged, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    RepairSqliteHeader(bytes);
    sqlite3* db = nullptr;
    if (bytes.size() < kSqliteHeaderSize || Engine().open(":memory:", &db) != SQLITE_OK) {
        Engine().close(db);
        return nullptr;
    }
    auto* image = static_cast<unsigned char*>(Engine().malloc64(bytes.size()));
    if (!image) {
        Engine().close(db);
        return nullptr;
    }
    std::ranges::copy(bytes, image);
    if (Engine().deserialize(db, "main", image, sqlite3_int64(bytes.size()), sqlite3_int64(bytes.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        Engine().close(db);
        return nullptr;
    }
    return db;
}

// The row ids that read, from the front up to the first damaged page and
// from the back down to the last.
std::set<int64_t> ReadableRowIds(sqlite3* db, const RecoveredTable& table)
{
    std::set<int64_t> ids;
    for (const char* order : {"ASC", "DESC"}) {
        const std::string sql = std::string("SELECT rowid FROM ") + table.name + " ORDER BY rowid " + order;
        sqlite3_stmt* statement = nullptr;
        Engine().prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        while (statement && Engine().step(statement) == SQLITE_ROW)
            ids.insert(Engine().column_int64(statement, 0));
        Engine().finalize(statement);
    }
    return ids;
}

// Copies each row that reads whole; a row whose overflow pages are damaged is
// passed over.
size_t CopyReadableRows(sqlite3* from, sqlite3* into, const RecoveredTable& table)
{
    const std::string read =
        std::string("SELECT ") + table.columns + " FROM " + table.name + " WHERE rowid = ?";
    std::string write = std::string("INSERT OR IGNORE INTO ") + table.name + " VALUES (?";
    for (int column = 1; column < table.count; ++column)
        write += ", ?";
    write += ")";
    sqlite3_stmt* reader = nullptr;
    sqlite3_stmt* writer = nullptr;
    Engine().prepare_v2(from, read.c_str(), -1, &reader, nullptr);
    Engine().prepare_v2(into, write.c_str(), -1, &writer, nullptr);
    size_t copied = 0;
    for (const int64_t id : reader&& writer ? ReadableRowIds(from, table) : std::set<int64_t>()) {
        Engine().reset(reader);
        Engine().bind_int64(reader, 1, id);
        if (Engine().step(reader) != SQLITE_ROW)
            continue;
        Engine().reset(writer);
        for (int column = 0; column < table.count; ++column)
            Engine().bind_value(writer, column + 1, Engine().column_value(reader, column));
        if (Engine().step(writer) == SQLITE_DONE)
            ++copied;
    }
    Engine().finalize(reader);
    Engine().finalize(writer);
    return copied;
}

// A counter lost with its page, or read from a page older than the rows,
// must still give numbers beyond every one that was read.
void RaiseRecoveredCounters(sqlite3* into)
{
    Engine().exec(
        into,
        "INSERT OR IGNORE INTO counters VALUES ('oid', 1048577), ('item', 1), ('category', 1);"
        "UPDATE counters SET next = MAX(next, 1 + (SELECT MAX(m) FROM (SELECT MAX(oid) AS m FROM "
        "records UNION ALL SELECT MAX(oid) FROM databases))) WHERE name = 'oid' AND EXISTS "
        "(SELECT 1 FROM databases);"
        "UPDATE counters SET next = MAX(next, 1 + (SELECT MAX(item) FROM records)) WHERE name = 'item' "
        "AND EXISTS (SELECT 1 FROM records WHERE item IS NOT NULL);",
        nullptr, nullptr, nullptr);
}

} // namespace

size_t RecoverPimVolume(const std::filesystem::path& damaged, sqlite3* into)
{
    sqlite3* from = OpenDamagedCopy(damaged);
    if (!from)
        return 0;
    std::array<size_t, kRecoveredTables.size()> copied{};
    Engine().exec(into, "BEGIN", nullptr, nullptr, nullptr);
    for (size_t table = 0; table < kRecoveredTables.size(); ++table)
        copied[table] = CopyReadableRows(from, into, kRecoveredTables[table]);
    // Records whose databases were all lost belong nowhere, and numbering
    // them again would give their ids twice: such a volume starts fresh.
    const bool placed = copied[1] != 0;
    if (placed)
        RaiseRecoveredCounters(into);
    Engine().exec(into, placed ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    const size_t records = placed ? copied[2] : 0;
    Engine().close(from);
    return records;
}

} // namespace platform
