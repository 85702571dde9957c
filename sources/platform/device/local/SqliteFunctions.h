// The database engine's functions the object-store volume uses, from SQLite
// loaded when a volume is first opened: only the processes that serve a
// store pay for it.
#pragma once

#include <sqlite3.h>

namespace platform {

struct SqliteFunctions {
    decltype(&sqlite3_open_v2) open_v2 = nullptr;
    decltype(&sqlite3_close) close = nullptr;
    decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&sqlite3_exec) exec = nullptr;
    decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&sqlite3_bind_text) bind_text = nullptr;
    decltype(&sqlite3_bind_blob) bind_blob = nullptr;
    decltype(&sqlite3_column_int64) column_int64 = nullptr;
    decltype(&sqlite3_column_blob) column_blob = nullptr;
    decltype(&sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&sqlite3_column_text) column_text = nullptr;
    decltype(&sqlite3_column_value) column_value = nullptr;
    decltype(&sqlite3_bind_value) bind_value = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_errcode) errcode = nullptr;
    decltype(&sqlite3_open) open = nullptr;
    decltype(&sqlite3_malloc64) malloc64 = nullptr;
    decltype(&sqlite3_deserialize) deserialize = nullptr;

    // Null when SQLite cannot be loaded.
    static const SqliteFunctions* Get();
};

// The engine, once a volume has opened: nothing reaches it before.
inline const SqliteFunctions& Engine()
{
    return *SqliteFunctions::Get();
}

} // namespace platform
