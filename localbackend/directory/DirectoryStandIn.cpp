#include "localbackend/directory/DirectoryStandIn.h"

#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/CodePointOrder.h"

#include <QJsonValue>

#include <algorithm>
#include <numeric>

namespace orvo::localbackend {

using namespace procedure_kit;

DirectoryStandIn::DirectoryStandIn(QUuid tenant)
    : m_tenant(tenant)
{
}

std::shared_ptr<DirectoryStandIn> DirectoryStandIn::blankFor(const DirectoryStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<DirectoryStandIn>(workspace);
    blank->pageSize = home.pageSize;
    return blank;
}

QString DirectoryStandIn::cursorOf(const QString &scope, const QJsonObject &row)
{
    if (scope == QLatin1String("groups"))
        return rowText(row, "group_id");
    if (scope == QLatin1String("members")) {
        const QString legacyId = rowText(row, "legacy_contact_id");
        return legacyId.isEmpty() ? rowText(row, "member_id") : legacyId;
    }
    if (scope == QLatin1String("connections"))
        return rowText(row, "connection_id");
    if (scope == QLatin1String("memberships"))
        return rowText(row, "group_id");
    return rowText(row, "id"); // legacy, presence
}

QList<QJsonObject> DirectoryStandIn::scopeRows(const QString &scope, const QJsonObject &params) const
{
    return sortedByCursor(scope, unsortedScopeRows(scope, params), nullptr);
}

QList<QJsonObject> DirectoryStandIn::unsortedScopeRows(const QString &scope, const QJsonObject &params) const
{
    const QString tenantText = lowerUuid(m_tenant);
    auto ours = [&tenantText](const QJsonObject &row) { return sameText(rowText(row, "tenant_id"), tenantText); };
    QList<QJsonObject> rows;
    if (scope == QLatin1String("groups")) {
        std::copy_if(groups.begin(), groups.end(), std::back_inserter(rows), ours);
    } else if (scope == QLatin1String("connections")) {
        std::copy_if(connections.begin(), connections.end(), std::back_inserter(rows), ours);
    } else if (scope == QLatin1String("legacy")) {
        for (const QJsonObject &row : legacy) {
            if (ours(row) && !row.contains(QLatin1String("archived_at")))
                rows.append(row);
        }
    } else if (scope == QLatin1String("presence")) {
        std::copy_if(presence.begin(), presence.end(), std::back_inserter(rows), ours);
    } else if (scope == QLatin1String("members")) {
        const QString group = params.value(QLatin1String("p_group")).toString();
        for (const QJsonObject &owner : groups) {
            if (ours(owner) && rowText(owner, "group_id") == group)
                rows = groupMembers.value(group);
        }
    } else if (scope == QLatin1String("memberships")) {
        const QString contact = params.value(QLatin1String("p_contact")).toString();
        const QString member = params.value(QLatin1String("p_member")).toString();
        for (const QJsonObject &group : groups) {
            if (!ours(group))
                continue;
            const QString groupId = rowText(group, "group_id");
            for (const QJsonObject &entry : groupMembers.value(groupId)) {
                const bool isContact = !contact.isEmpty() && sameText(rowText(entry, "legacy_contact_id"), contact);
                const bool isMember = !member.isEmpty() && sameText(rowText(entry, "member_id"), member);
                if (isContact || isMember) {
                    rows.append(QJsonObject{{QStringLiteral("group_id"), groupId}});
                    break;
                }
            }
        }
    }
    return rows;
}

QList<QJsonObject> DirectoryStandIn::sortedByCursor(const QString &scope, QList<QJsonObject> rows, QStringList *cursors)
{
    // Each row's cursor is read once, not at every comparison.
    QStringList keys;
    keys.reserve(rows.size());
    for (const QJsonObject &row : std::as_const(rows))
        keys.append(cursorOf(scope, row));
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return compareCodePoints(keys[a], keys[b]) < 0; });
    QList<QJsonObject> sorted;
    sorted.reserve(rows.size());
    if (cursors) {
        cursors->clear();
        cursors->reserve(rows.size());
    }
    for (const qsizetype index : std::as_const(order)) {
        sorted.append(rows[index]);
        if (cursors)
            cursors->append(keys[index]);
    }
    return sorted;
}

const DirectoryStandIn::ScopeSnapshot &DirectoryStandIn::snapshot(const QString &scope, const QJsonObject &params,
                                                                  bool firstPage)
{
    const QString key = QStringList{scope, params.value(QLatin1String("p_group")).toString(),
                                    params.value(QLatin1String("p_contact")).toString(),
                                    params.value(QLatin1String("p_member")).toString()}
                            .join(u'|');
    ScopeSnapshot &held = m_snapshots[key];
    if (firstPage || held.version != version || held.cursors.size() != held.rows.size()) {
        held.version = version;
        held.rows = sortedByCursor(scope, unsortedScopeRows(scope, params), &held.cursors);
        // Only legacy contacts carry their workspace on the wire.
        if (scope != QLatin1String("legacy")) {
            for (QJsonObject &row : held.rows)
                row.remove(QStringLiteral("tenant_id"));
        }
    }
    return held;
}

QJsonObject *DirectoryStandIn::legacyContact(const QString &id)
{
    QJsonObject *row = legacyRows.find(legacy, id);
    return row && sameText(rowText(*row, "tenant_id"), lowerUuid(m_tenant)) ? row : nullptr;
}

bool DirectoryStandIn::isOtherWorkspaces(const QString &legacyId) const
{
    const QString tenantText = lowerUuid(m_tenant);
    if (const QJsonObject *row = legacyRows.find(legacy, legacyId))
        return !sameText(rowText(*row, "tenant_id"), tenantText);
    return std::any_of(legacy.begin(), legacy.end(), [&](const QJsonObject &row) {
        return sameText(rowText(row, "id"), legacyId) && !sameText(rowText(row, "tenant_id"), tenantText);
    });
}

} // namespace orvo::localbackend
