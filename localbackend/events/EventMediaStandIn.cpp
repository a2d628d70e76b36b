/*
 * Seeds the backend with storage buckets and small REST tables, so that event media, logos and
 * guest details can be served per workspace. Installing goes to the storage service first, then to
 * the REST service, and ends by publishing the four row lists; a service the backend lacks is
 * skipped. Publishing copies the lists into tables, so later edits to them show only after another
 * publish.
 */
#include "localbackend/events/EventMediaStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"

#include <QJsonArray>
#include <QString>

#include <algorithm>
#include <optional>

namespace orvo::localbackend {

namespace {

// Rows without a workspace of their own belong to `workspace`.
void publishMediaTable(RestService &rest, const QString &name, const QList<QJsonObject> &rows,
                       QList<RestService::Column> columns, const QUuid &workspace,
                       const QString &workspaceColumn = QStringLiteral("tenant_id"))
{
    // Emptying a list and publishing again therefore keeps the rows published before.
    if (rows.isEmpty())
        return; // another installer (the demo's tenant) may own the table
    QJsonArray array;
    for (QJsonObject row : rows) {
        // Only the key's presence counts, so a row with an explicit null keeps it. The loop
        // changes a copy, and the caller's list stays without the added id.
        if (!row.contains(workspaceColumn))
            row.insert(workspaceColumn, workspace.toString(QUuid::WithoutBraces));
        array.append(row);
    }
    RestService::TableSpec spec;
    spec.columns = std::move(columns);
    // Declares the policy column where the caller did not: orvo_tenants already lists its "id",
    // while the other three tables gain tenant_id here.
    if (std::none_of(spec.columns.cbegin(), spec.columns.cend(),
                     [&workspaceColumn](const RestService::Column &c) { return c.name == workspaceColumn; }))
        spec.columns.append({workspaceColumn, ColumnType::Uuid});
    spec.workspaceColumn = workspaceColumn;
    rest.setTable(name, array, spec);
}

} // namespace

void EventMediaStandIn::install(LocalBackend &backend, const std::shared_ptr<EventMediaStandIn> &media)
{
    if (auto *storage = backend.service<StorageService>()) {
        storage->createBucket(QString::fromLatin1(kMediaBucket));
        storage->createBucket(QString::fromLatin1(kLogoBucket));
        if (media->ownWorkspaceFoldersOnly) {
            // The policy holds a plain pointer, so the backend must outlive it.
            LocalBackend *owner = &backend;
            storage->setWritePolicy(QString::fromLatin1(kMediaBucket),
                                    [owner](const std::optional<QJsonObject> &claims, const QString &path) {
                                        // The workspace is looked up each time the policy runs, so
                                        // a resolver set later still counts. A caller without a
                                        // workspace is refused.
                                        auto *rest = owner->service<RestService>();
                                        const std::optional<QString> workspace = rest ? rest->workspaceFor(claims)
                                                                                      : std::nullopt;
                                        // The closing slash makes the whole folder name match, not
                                        // just its beginning. The comparison is case-sensitive
                                        // against the lower-cased id, so a path spelling the id in
                                        // upper case is refused.
                                        return workspace
                                            && path.startsWith(QStringLiteral("tenants/") + workspace->toLower()
                                                                   + QLatin1Char('/'));
                                    });
        }
    }
    if (auto *rest = backend.service<RestService>(); rest && !rest->hasWorkspaceResolver()) {
        const QUuid workspace = media->workspace();
        rest->setWorkspaceResolver([workspace](const QJsonObject &) { return std::optional<QUuid>(workspace); });
    }
    media->publishTables(backend);
}

void EventMediaStandIn::publishTables(LocalBackend &backend) const
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    const RestService::Column id{QStringLiteral("id"), ColumnType::Uuid};
    const RestService::Column avatar{QStringLiteral("avatar_url"), ColumnType::Json};
    publishMediaTable(*rest, QStringLiteral("orvo_tenants"), tenants,
                      {id, {QStringLiteral("logo_url"), ColumnType::Json},
                       {QStringLiteral("logo_wordmark_dark_url"), ColumnType::Json},
                       {QStringLiteral("logo_wordmark_url"), ColumnType::Json}},
                      m_workspace, QStringLiteral("id"));
    publishMediaTable(*rest, QStringLiteral("orvo_members"), members, {id, avatar}, m_workspace);
    publishMediaTable(*rest, QStringLiteral("orvo_legacy_contacts"), legacyContacts, {id, avatar}, m_workspace);
    publishMediaTable(*rest, QStringLiteral("orvo_event_guests"), eventGuests,
                      {id, {QStringLiteral("event_id"), ColumnType::Uuid}, {QStringLiteral("member_id"), ColumnType::Uuid},
                       {QStringLiteral("dietary_snapshot"), ColumnType::Json},
                       {QStringLiteral("dietary_preferences"), ColumnType::Json}},
                      m_workspace);
}

} // namespace orvo::localbackend
