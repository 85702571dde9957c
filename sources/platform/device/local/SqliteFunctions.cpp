/*
 * Resolves the SQLite entry points by name at run time and hands them out as one shared table.
 * LoadSqlite fills the table, and Get runs it once and keeps the outcome, a table or nothing, for
 * the rest of the process.
 */
#include "platform/device/local/SqliteFunctions.h"

#include "platform/base/LoadedLibrary.h"

#include <optional>

namespace platform {

namespace {

std::optional<SqliteFunctions> LoadSqlite()
{
    // Static, so that the library object outlives this call and the pointers taken from it stay
    // usable.
    static const LoadedLibrary library("libsqlite3.so.0");
    SqliteFunctions sqlite;
    // The chain stops at the first name not found, and a partly filled table is then discarded:
    // callers never have to test single pointers.
    const bool found =
        library.Find(sqlite.open_v2, "sqlite3_open_v2") && library.Find(sqlite.close, "sqlite3_close") &&
        library.Find(sqlite.busy_timeout, "sqlite3_busy_timeout") &&
        library.Find(sqlite.exec, "sqlite3_exec") && library.Find(sqlite.prepare_v2, "sqlite3_prepare_v2") &&
        library.Find(sqlite.finalize, "sqlite3_finalize") && library.Find(sqlite.step, "sqlite3_step") &&
        library.Find(sqlite.bind_int64, "sqlite3_bind_int64") &&
        library.Find(sqlite.bind_text, "sqlite3_bind_text") &&
        library.Find(sqlite.bind_blob, "sqlite3_bind_blob") &&
        library.Find(sqlite.column_int64, "sqlite3_column_int64") &&
        library.Find(sqlite.column_blob, "sqlite3_column_blob") &&
        library.Find(sqlite.column_bytes, "sqlite3_column_bytes") &&
        library.Find(sqlite.column_text, "sqlite3_column_text") &&
        library.Find(sqlite.column_value, "sqlite3_column_value") &&
        library.Find(sqlite.bind_value, "sqlite3_bind_value") &&
        library.Find(sqlite.reset, "sqlite3_reset") && library.Find(sqlite.errcode, "sqlite3_errcode") &&
        library.Find(sqlite.open, "sqlite3_open") && library.Find(sqlite.malloc64, "sqlite3_malloc64") &&
        library.Find(sqlite.deserialize, "sqlite3_deserialize");
    if (!found)
        return std::nullopt;
    return sqlite;
}

} // namespace

const SqliteFunctions* SqliteFunctions::Get()
{
    // The initialisation of a static runs once even when threads race to it. A failed load is
    // remembered too, so later calls return null without trying again.
    static const std::optional<SqliteFunctions> functions = LoadSqlite();
    return functions ? &*functions : nullptr;
}

} // namespace platform
