#pragma once

#include <sqlite3.h>

namespace orvo::sqlite {

// The SQLite functions the console calls, from its library loaded the first
// time a database is opened and kept: no screen before a sign-in opens one,
// so a start maps no SQLite (a quarter of a megabyte resident at the sign-in
// screen).
struct Api
{
    decltype(&::sqlite3_open_v2) open_v2;
    decltype(&::sqlite3_close_v2) close_v2;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_errstr) errstr;
    decltype(&::sqlite3_errcode) errcode;
    decltype(&::sqlite3_extended_errcode) extended_errcode;
    decltype(&::sqlite3_extended_result_codes) extended_result_codes;
    decltype(&::sqlite3_busy_timeout) busy_timeout;
    decltype(&::sqlite3_exec) exec;
    decltype(&::sqlite3_free) free;
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_blob_open) blob_open;
    decltype(&::sqlite3_blob_close) blob_close;
    decltype(&::sqlite3_blob_bytes) blob_bytes;
    decltype(&::sqlite3_blob_read) blob_read;
    decltype(&::sqlite3_blob_write) blob_write;
    decltype(&::sqlite3_last_insert_rowid) last_insert_rowid;
    decltype(&::sqlite3_changes) changes;
    decltype(&::sqlite3_get_autocommit) get_autocommit;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_db_handle) db_handle;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_name) column_name;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_double) column_double;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_blob) column_blob;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_double) bind_double;
    decltype(&::sqlite3_bind_text64) bind_text64;
    decltype(&::sqlite3_bind_blob64) bind_blob64;
    decltype(&::sqlite3_bind_zeroblob) bind_zeroblob;
    decltype(&::sqlite3_bind_parameter_index) bind_parameter_index;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_clear_bindings) clear_bindings;
};

// Loads the library on the first call (any thread); null when it or one of
// its functions cannot be had (said by the error).
const Api *loadedApi();
// Why loadedApi() is null; empty once it is loaded.
const char *loadError();

// The functions once a database is open (which took loadedApi()).
inline const Api &api()
{
    return *loadedApi();
}

} // namespace orvo::sqlite
