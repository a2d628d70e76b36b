/*
 * Loads the SQLite library at run time and fills a table of function pointers that the other
 * SQLite classes call through. The first call to loadedApi() or loadError() triggers the load; its
 * result, success or failure, stays in one static object that both read.
 */
#include "platform/sqlite/SqliteLibrary.h"

#include <QByteArray>
#include <QLibrary>

namespace orvo::sqlite {

namespace {

// `api` starts zeroed and may be partly filled after a failure, so it is handed out only when
// `complete` is true.
struct Loaded
{
    Api api{};
    bool complete = false;
    QByteArray error;
};

// `Function` is deduced from the table field, so the cast takes that field's declared signature.
template <typename Function>
bool resolveInto(QLibrary &library, const char *name, Function &into)
{
    into = reinterpret_cast<Function>(library.resolve(name));
    return into != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // Kept for the process: its functions are held in the table.
    static QLibrary library(QStringLiteral("sqlite3"), 0);
    if (!library.load()) {
        loaded.error = library.errorString().toUtf8();
        return loaded;
    }
    Api &a = loaded.api;
    bool all = true;
    // resolveInto stands before `&& all` so that it still runs after an earlier miss; one missing
    // name keeps `all` false to the end.
    const auto take = [&](const char *name, auto &into) { all = resolveInto(library, name, into) && all; };
    // The cast hides a name paired with the wrong field from the compiler, so check both when
    // adding a line. A new function needs its field in Api and a line here.
    take("sqlite3_open_v2", a.open_v2);
    take("sqlite3_close_v2", a.close_v2);
    take("sqlite3_errmsg", a.errmsg);
    take("sqlite3_errstr", a.errstr);
    take("sqlite3_errcode", a.errcode);
    take("sqlite3_extended_errcode", a.extended_errcode);
    take("sqlite3_extended_result_codes", a.extended_result_codes);
    take("sqlite3_busy_timeout", a.busy_timeout);
    take("sqlite3_exec", a.exec);
    take("sqlite3_free", a.free);
    take("sqlite3_prepare_v2", a.prepare_v2);
    take("sqlite3_blob_open", a.blob_open);
    take("sqlite3_blob_close", a.blob_close);
    take("sqlite3_blob_bytes", a.blob_bytes);
    take("sqlite3_blob_read", a.blob_read);
    take("sqlite3_blob_write", a.blob_write);
    take("sqlite3_last_insert_rowid", a.last_insert_rowid);
    take("sqlite3_changes", a.changes);
    take("sqlite3_get_autocommit", a.get_autocommit);
    take("sqlite3_finalize", a.finalize);
    take("sqlite3_db_handle", a.db_handle);
    take("sqlite3_column_count", a.column_count);
    take("sqlite3_column_name", a.column_name);
    take("sqlite3_column_type", a.column_type);
    take("sqlite3_column_int64", a.column_int64);
    take("sqlite3_column_double", a.column_double);
    take("sqlite3_column_text", a.column_text);
    take("sqlite3_column_blob", a.column_blob);
    take("sqlite3_column_bytes", a.column_bytes);
    take("sqlite3_bind_null", a.bind_null);
    take("sqlite3_bind_int64", a.bind_int64);
    take("sqlite3_bind_double", a.bind_double);
    take("sqlite3_bind_text64", a.bind_text64);
    take("sqlite3_bind_blob64", a.bind_blob64);
    take("sqlite3_bind_zeroblob", a.bind_zeroblob);
    take("sqlite3_bind_parameter_index", a.bind_parameter_index);
    take("sqlite3_step", a.step);
    take("sqlite3_reset", a.reset);
    take("sqlite3_clear_bindings", a.clear_bindings);
    loaded.complete = all;
    if (!all)
        loaded.error = "the SQLite library lacks a function the console calls";
    return loaded;
}

const Loaded &loadedOnce()
{
    // The language runs this initialiser once, with other threads waiting for it. A failed load is
    // remembered too and not tried again in this process.
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

// The pointer leads into the static object, so callers may keep it.
const Api *loadedApi()
{
    const Loaded &loaded = loadedOnce();
    return loaded.complete ? &loaded.api : nullptr;
}

const char *loadError()
{
    return loadedOnce().error.constData();
}

} // namespace orvo::sqlite
