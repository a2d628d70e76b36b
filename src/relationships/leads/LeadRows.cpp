#include "relationships/leads/LeadRows.h"

#include "platform/json/UuidText.h"
#include "relationships/LeadSteps.h"
#include "relationships/brands/BrandPeopleRows.h"
#include "relationships/leads/LeadStages.h"

#include <QCollator>
#include <QStringList>

#include <algorithm>

namespace orvo {

namespace {

bool leadRowsIsNote(const QString &type)
{
    static const QStringList notes{QStringLiteral("relationship_note"), QStringLiteral("event_add"),
                                   QStringLiteral("proposal"),          QStringLiteral("external_reply"),
                                   QStringLiteral("correction"),        QStringLiteral("outcome"),
                                   QStringLiteral("team_note"),         QStringLiteral("call_pitch"),
                                   QStringLiteral("published")};
    return notes.contains(type);
}

// Case-insensitive, digit runs by value: the order a file browser lists names in.
QCollator leadRowsCollator()
{
    return relationshipNameCollator(true);
}

bool leadRowsTieBreak(const LeadRow &a, const LeadRow &b)
{
    if (a.name == b.name)
        return uuidText(a.o.id) < uuidText(b.o.id);
    return a.name < b.name;
}

} // namespace

LeadFilter LeadFilter::of(const TovelLeadsNavigation &navigation)
{
    return {navigation.kind, navigation.query, navigation.issueId,
            navigation.tier, navigation.stage, navigation.archived};
}

QString leadSortKey(const LeadRow &row, const QString &sort)
{
    if (sort == QLatin1String("tier"))
        return row.rel.tier().value_or(QString());
    if (sort == QLatin1String("stage"))
        return lead_stages::sortKey(row.o.stage);
    return row.name;
}

bool leadPrecedes(const LeadRow &a, const LeadRow &b, const LeadOrder &order)
{
    const int compared = leadRowsCollator().compare(leadSortKey(a, order.sort), leadSortKey(b, order.sort));
    if (compared != 0)
        return order.ascending ? compared < 0 : compared > 0;
    return leadRowsTieBreak(a, b);
}

QList<LeadRow> leadRows(const std::optional<TovelRelationshipWorkspace> &workspace,
                        const QHash<QUuid, QUuid> &storyIssues, const LeadFilter &filter, const LeadOrder &order)
{
    QList<LeadRow> rows;
    if (!workspace)
        return rows;
    // Grown once: a row is two records, and regrowing copies them all.
    rows.reserve(workspace->opportunities.size());
    QHash<QUuid, const TovelContinuingRelationship *> relationships;
    for (const TovelContinuingRelationship &relationship : workspace->relationships)
        relationships.insert(relationship.id, &relationship);
    QHash<QUuid, const TovelBrand *> brands;
    for (const TovelBrand &brand : workspace->brands)
        brands.insert(brand.id, &brand);
    // The first note of each lead, in workspace order: the only event the search reads.
    QHash<QUuid, const TovelRelationshipEvent *> latestNote;
    for (const TovelRelationshipEvent &event : workspace->events)
        if (event.opportunityId && leadRowsIsNote(event.eventType) && !latestNote.contains(*event.opportunityId))
            latestNote.insert(*event.opportunityId, &event);

    const bool talent = filter.kind == QLatin1String("talent");
    for (const TovelOpportunity &opportunity : workspace->opportunities) {
        const TovelContinuingRelationship *relationship = relationships.value(opportunity.relationshipId);
        if (!relationship || relationship->kind != filter.kind)
            continue;
        if (!filter.archived && opportunity.archived)
            continue;
        if (!filter.stage.isEmpty() && opportunity.stage != filter.stage)
            continue;
        if (!talent && !filter.tier.isEmpty() && relationship->tier() != filter.tier)
            continue;
        if (filter.issueId && !opportunity.issueIds.contains(*filter.issueId)) {
            const bool viaStory = std::any_of(opportunity.storyIds.cbegin(), opportunity.storyIds.cend(),
                                              [&](const QUuid &story) {
                                                  const auto found = storyIssues.constFind(story);
                                                  return found != storyIssues.constEnd() && *found == *filter.issueId;
                                              });
            if (!viaStory)
                continue;
        }
        const TovelBrand *brand = relationship->brandId ? brands.value(*relationship->brandId) : nullptr;
        const QString name = brand ? brand->name
                             : relationship->identity ? relationship->identity->name
                                                      : QStringLiteral("Identity unavailable");
        if (!filter.query.isEmpty()) {
            QStringList parts{name, opportunity.title, opportunity.summary, opportunity.nextAction};
            if (opportunity.targetSlot)
                parts.append(*opportunity.targetSlot);
            if (opportunity.brandTieIn)
                parts.append(*opportunity.brandTieIn);
            if (const TovelRelationshipEvent *note = latestNote.value(opportunity.id))
                parts.append(note->detail);
            if (!parts.join(QLatin1Char(' ')).contains(filter.query, Qt::CaseInsensitive))
                continue;
        }
        rows.append({opportunity, *relationship, name, brand && brand->annualPartner.value_or(false)});
    }

    // Keys once per row; the collator's sort keys compare like the collator.
    const QCollator collator = leadRowsCollator();
    struct Keyed
    {
        QCollatorSortKey key;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(rows.size()));
    for (qsizetype at = 0; at < rows.size(); ++at)
        keyed.push_back({collator.sortKey(leadSortKey(rows.at(at), order.sort)), at});
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        const int compared = a.key.compare(b.key);
        if (compared != 0)
            return order.ascending ? compared < 0 : compared > 0;
        return leadRowsTieBreak(rows.at(a.at), rows.at(b.at));
    });
    QList<LeadRow> sorted;
    sorted.reserve(rows.size());
    for (const Keyed &entry : keyed)
        sorted.append(std::move(rows[entry.at]));
    return sorted;
}

std::optional<LeadRow> selectedLeadRow(const QList<LeadRow> &rows, const std::optional<QUuid> &selected)
{
    if (!selected)
        return std::nullopt;
    for (const LeadRow &row : rows)
        if (row.o.id == *selected)
            return row;
    return std::nullopt;
}

} // namespace orvo
