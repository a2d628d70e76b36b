#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvo {

// Which row changes a binding asks for.
enum class PostgresChangeEvent { All, Insert, Update, Delete };

// The wire name: "*", "INSERT", "UPDATE", "DELETE".
QString postgresChangeEventName(PostgresChangeEvent event);

// One postgres_changes binding of a channel, as sent in the join.
struct PostgresChangesFilter
{
    PostgresChangeEvent event = PostgresChangeEvent::All;
    QString schema = QStringLiteral("public");
    QString table;  // empty: every table of the schema
    QString filter; // e.g. "id=eq.5" or "status=in.(a,b)"; empty: none
};

struct PostgresColumn
{
    QString name;
    QString type;
};

// One change the server delivered. `record` is set for inserts and updates,
// `oldRecord` for updates and deletes (only the primary key unless the table
// has full replica identity).
struct PostgresChange
{
    QString schema;
    QString table;
    PostgresChangeEvent type = PostgresChangeEvent::Insert; // never All
    QString commitTimestamp;  // as sent
    QDateTime commitTime;     // parsed (UTC); invalid when the text was not a date-time
    QList<PostgresColumn> columns;
    QJsonObject record;
    QJsonObject oldRecord;
    QStringList errors;       // empty when the server reported none

    // The "data" object of a postgres_changes payload; null when it is not a
    // change (no schema, table or known type).
    static std::optional<PostgresChange> fromJson(const QJsonObject &data);
};

using PostgresChangeCallback = std::function<void(const PostgresChange &change)>;

} // namespace orvo
