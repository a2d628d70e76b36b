#pragma once

#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class TovelLeadsNavigation;

// The filters of the Leads list, as the leads navigation holds them.
struct LeadFilter
{
    QString kind = QStringLiteral("brand");
    QString query; // matched as stored, untrimmed
    std::optional<QUuid> issueId;
    QString tier;  // empty: every tier
    QString stage; // empty: every stage
    bool archived = false;

    static LeadFilter of(const TovelLeadsNavigation &navigation);
};

// The list's order: a column ("name", "tier", "stage") and a direction.
struct LeadOrder
{
    QString sort = QStringLiteral("name");
    bool ascending = true;
};

// One row of the Leads list, identified by its opportunity's id.
struct LeadRow
{
    TovelOpportunity o;
    TovelContinuingRelationship rel;
    QString name;
    bool annual = false;

    const QUuid &id() const noexcept { return o.id; }
};

// The listed leads: the workspace's opportunities of the filter's kind that
// pass every filter, in the order asked. `storyIssues` maps a desk Story to
// its Issue (empty while the desk has not read its Stories). Empty without a
// workspace.
QList<LeadRow> leadRows(const std::optional<TovelRelationshipWorkspace> &workspace,
                        const QHash<QUuid, QUuid> &storyIssues, const LeadFilter &filter, const LeadOrder &order);

// The row of the selected lead, when it is listed.
std::optional<LeadRow> selectedLeadRow(const QList<LeadRow> &rows, const std::optional<QUuid> &selected);

// The text a row sorts by under `sort`.
QString leadSortKey(const LeadRow &row, const QString &sort);
// Keys by the Finder-like order in the asked direction; ties by name, then by
// the opportunity id's text, always ascending.
bool leadPrecedes(const LeadRow &a, const LeadRow &b, const LeadOrder &order);

} // namespace orvo
