/*
 * Maps change kinds to their wire names and turns a server's change object into a PostgresChange.
 * fromJson insists on a string schema, a string table and a known type. It reads the other fields
 * leniently, so one that is missing or of the wrong kind ends up empty instead of rejecting the
 * change. Neither function keeps state.
 */
#include "platform/backend/realtime/PostgresChange.h"

#include "platform/json/IsoDateTime.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>

namespace orvo {

QString postgresChangeEventName(PostgresChangeEvent event)
{
    switch (event) {
    case PostgresChangeEvent::All:
        return QStringLiteral("*");
    case PostgresChangeEvent::Insert:
        return QStringLiteral("INSERT");
    case PostgresChangeEvent::Update:
        return QStringLiteral("UPDATE");
    case PostgresChangeEvent::Delete:
        return QStringLiteral("DELETE");
    }
    return {};
}

std::optional<PostgresChange> PostgresChange::fromJson(const QJsonObject &data)
{
    PostgresChange change;
    const QJsonValue schema = data.value(QLatin1String("schema"));
    const QJsonValue table = data.value(QLatin1String("table"));
    const QString type = data.value(QLatin1String("type")).toString();
    if (!schema.isString() || !table.isString())
        return std::nullopt;
    // The match is exact: "insert" or "*" gives null, which is why All never comes out of here.
    if (type == QLatin1String("INSERT"))
        change.type = PostgresChangeEvent::Insert;
    else if (type == QLatin1String("UPDATE"))
        change.type = PostgresChangeEvent::Update;
    else if (type == QLatin1String("DELETE"))
        change.type = PostgresChangeEvent::Delete;
    else
        return std::nullopt;
    change.schema = schema.toString();
    change.table = table.toString();

    change.commitTimestamp = data.value(QLatin1String("commit_timestamp")).toString();
    // Text that does not parse leaves commitTime invalid and the change is still delivered.
    if (const std::optional<QDateTime> parsed = parseIsoDateTime(change.commitTimestamp))
        change.commitTime = *parsed;

    const QJsonArray columns = data.value(QLatin1String("columns")).toArray();
    change.columns.reserve(columns.size());
    for (const QJsonValue &column : columns) {
        // An entry that is no object still adds a column with empty texts, so positions stay those
        // of the server's list.
        const QJsonObject c = column.toObject();
        change.columns.append({c.value(QLatin1String("name")).toString(), c.value(QLatin1String("type")).toString()});
    }
    change.record = data.value(QLatin1String("record")).toObject();
    change.oldRecord = data.value(QLatin1String("old_record")).toObject();

    // null, one text, or a list of texts.
    const QJsonValue errors = data.value(QLatin1String("errors"));
    if (errors.isString()) {
        change.errors.append(errors.toString());
    } else if (errors.isArray()) {
        // Going through a variant keeps numbers readable: 42 becomes "42", where
        // QJsonValue::toString would give an empty text.
        for (const QJsonValue &error : errors.toArray())
            change.errors.append(error.toVariant().toString());
    }
    return change;
}

} // namespace orvo
