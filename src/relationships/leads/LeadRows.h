#pragma once

#include "relationships/RelationshipRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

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

// leadRows for a list asked again and again: the first ask of a workspace is
// leadRows itself; from the second, the workspace's leads of a kind are
// looked up once (relationship, name, latest note), each order is ranked the
// first time it is asked, and a change of order or filter then only walks
// that order. It holds the workspace's lists it was asked with (shared, as
// the store's lists are) and starts again when any of them or the kind differs.
class LeadRowSource
{
public:
    QList<LeadRow> rows(const std::optional<TovelRelationshipWorkspace> &workspace,
                        const QHash<QUuid, QUuid> &storyIssues, const LeadFilter &filter, const LeadOrder &order);
    // Whether the last list was made in one pass and the leads are not looked up yet.
    bool unprepared() const noexcept { return m_kind && !m_prepared; }
    // Looks the leads up and ranks `order` ahead of an ask (when the page is
    // idle), if `workspace` is still the one last asked with.
    void prepareAhead(const TovelRelationshipWorkspace &workspace, const QString &kind, const LeadOrder &order);

private:
    bool holds(const TovelRelationshipWorkspace &workspace, const QString &kind) const;
    // Small, as a list of thousands is walked on every change.
    struct Lead
    {
        const TovelOpportunity *o;
        const TovelContinuingRelationship *rel;
        const QString *name;
        const QString *note; // the latest note's detail, none without one
        bool annual;
    };

    void prepare(const TovelRelationshipWorkspace &workspace, const QString &kind);
    // Read when a filter or an order first needs it.
    const std::optional<QString> &tierOf(const Lead &lead);
    const QString &searchTextOf(size_t at);
    const std::vector<qsizetype> &ordered(const LeadOrder &order);

    QList<TovelOpportunity> m_opportunities;
    QList<TovelContinuingRelationship> m_relationships;
    QList<TovelBrand> m_brands;
    QList<TovelRelationshipEvent> m_events;
    std::optional<QString> m_kind;
    bool m_prepared = false;
    std::vector<Lead> m_leads;
    std::vector<qsizetype> m_nameRank;
    // Each relationship's tier read once (many leads share one).
    QHash<const TovelContinuingRelationship *, std::optional<QString>> m_tiers;
    // Each lead's search text, made when a search first needs it.
    std::vector<std::optional<QString>> m_searchTexts;
    // The leads' places in each order asked, by its column and direction.
    QHash<std::pair<QString, bool>, std::vector<qsizetype>> m_orders;
};

// The row of the selected lead, when it is listed.
std::optional<LeadRow> selectedLeadRow(const QList<LeadRow> &rows, const std::optional<QUuid> &selected);

// The text a row sorts by under `sort`.
QString leadSortKey(const LeadRow &row, const QString &sort);
// Keys by the Finder-like order in the asked direction; ties by name, then by
// the opportunity id's text, always ascending.
bool leadPrecedes(const LeadRow &a, const LeadRow &b, const LeadOrder &order);

} // namespace orvo
