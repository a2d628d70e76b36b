#pragma once

// What the tests of the demo's second workspace share: the first
// workspace's records as the stand-in keeps them, and the ids a text names.
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/RestService.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::localbackend::test {

// The first record a kept list of an area holds (a list, a list in chunks,
// or lists keyed by their owner), or null.
inline QJsonValue firstRecord(const QJsonValue &kept)
{
    if (kept.isArray()) {
        for (const QJsonValue &item : kept.toArray()) {
            if (item.isObject())
                return item;
            if (const QJsonValue record = firstRecord(item); record.isObject())
                return record;
        }
        return QJsonValue();
    }
    if (kept.isObject()) {
        for (const QJsonValue &list : kept.toObject()) {
            if (const QJsonValue record = firstRecord(list); record.isObject())
                return record;
        }
    }
    return QJsonValue();
}

// The ids written in a text, in lower case.
inline QSet<QString> idsIn(const QByteArray &text)
{
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    QSet<QString> ids;
    for (auto match = uuid.globalMatch(QString::fromUtf8(text)); match.hasNext();)
        ids.insert(match.next().captured().toLower());
    return ids;
}

// What the first workspace keeps: every area's records (a second
// workspace's copy is kept under the area's name and "@<workspace>") and
// the table rows of the workspace.
inline QJsonObject firstWorkspacesRecords(const RestService &rest)
{
    QJsonObject records;
    const QJsonObject areas = rest.saveState().value(QStringLiteral("areas")).toObject();
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (!it.key().contains(QLatin1Char('@')))
            records.insert(QStringLiteral("area ") + it.key(), it.value());
    }
    const QString workspace = demo::tenantId().toString(QUuid::WithoutBraces);
    for (const QString &table : rest.tableNames()) {
        // The workspaces' own table holds a row per workspace, keyed by its id.
        const std::optional<QString> column =
            table == QLatin1String("orvo_tenants") ? std::optional<QString>(QStringLiteral("id")) : rest.workspaceColumn(table);
        QJsonArray rows;
        for (const QJsonValue &row : rest.tableRows(table)) {
            if (!column || row[*column].toString().compare(workspace, Qt::CaseInsensitive) == 0)
                rows.append(row);
        }
        records.insert(QStringLiteral("table ") + table, rows);
    }
    return records;
}

} // namespace orvo::localbackend::test
