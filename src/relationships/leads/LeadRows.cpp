#include "relationships/leads/LeadRows.h"

#include "relationships/LeadSteps.h"
#include "relationships/brands/BrandPeopleRows.h"
#include "relationships/leads/LeadStages.h"

#include <QCollator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvo {

namespace {

bool leadRowsIsNote(const QString &type)
{
    static const QSet<QString> notes{QStringLiteral("relationship_note"), QStringLiteral("event_add"),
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

// The id's text order without writing the text: the fields, in the order
// the text writes them, sort as their upper-case hex digits do.
bool leadRowsIdPrecedes(const QUuid &a, const QUuid &b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
}

bool leadRowsTieBreak(const QString &nameA, const QUuid &idA, const QString &nameB, const QUuid &idB)
{
    if (nameA == nameB)
        return leadRowsIdPrecedes(idA, idB);
    return nameA < nameB;
}

QString leadRowsSortText(const TovelOpportunity &o, const TovelContinuingRelationship &rel, const QString &name,
                         const QString &sort)
{
    if (sort == QLatin1String("tier"))
        return rel.tier().value_or(QString());
    if (sort == QLatin1String("stage"))
        return lead_stages::sortKey(o.stage);
    return name;
}

} // namespace

LeadFilter LeadFilter::of(const TovelLeadsNavigation &navigation)
{
    return {navigation.kind, navigation.query, navigation.issueId,
            navigation.tier, navigation.stage, navigation.archived};
}

QString leadSortKey(const LeadRow &row, const QString &sort)
{
    return leadRowsSortText(row.o, row.rel, row.name, sort);
}

bool leadPrecedes(const LeadRow &a, const LeadRow &b, const LeadOrder &order)
{
    const int compared = leadRowsCollator().compare(leadSortKey(a, order.sort), leadSortKey(b, order.sort));
    if (compared != 0)
        return order.ascending ? compared < 0 : compared > 0;
    return leadRowsTieBreak(a.name, a.o.id, b.name, b.o.id);
}

QList<LeadRow> leadRows(const std::optional<TovelRelationshipWorkspace> &workspace,
                        const QHash<QUuid, QUuid> &storyIssues, const LeadFilter &filter, const LeadOrder &order)
{
    QList<LeadRow> rows;
    if (!workspace)
        return rows;
    QHash<QUuid, const TovelContinuingRelationship *> relationships;
    relationships.reserve(workspace->relationships.size());
    for (const TovelContinuingRelationship &relationship : workspace->relationships)
        relationships.insert(relationship.id, &relationship);
    QHash<QUuid, const TovelBrand *> brands;
    brands.reserve(workspace->brands.size());
    for (const TovelBrand &brand : workspace->brands)
        brands.insert(brand.id, &brand);
    // The first note of each lead, in workspace order: the only event the search reads.
    QHash<QUuid, const TovelRelationshipEvent *> latestNote;
    latestNote.reserve(workspace->opportunities.size());
    for (const TovelRelationshipEvent &event : workspace->events)
        if (event.opportunityId && leadRowsIsNote(event.eventType) && !latestNote.contains(*event.opportunityId))
            latestNote.insert(*event.opportunityId, &event);

    // Filtered and sorted by reference into the workspace; a row's two
    // records are copied once, into their place in the answer.
    struct Listed
    {
        const TovelOpportunity *o;
        const TovelContinuingRelationship *rel;
        QString name;
        bool annual;
    };
    std::vector<Listed> listed;
    listed.reserve(size_t(workspace->opportunities.size()));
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
        listed.push_back({&opportunity, relationship, name, brand && brand->annualPartner.value_or(false)});
    }

    // Keys once per distinct text (a tier or a stage is shared by many
    // rows); the collator's sort keys compare like the collator.
    const QCollator collator = leadRowsCollator();
    QHash<QString, qsizetype> keyOf;
    std::vector<QCollatorSortKey> keys;
    // The tie-break's names ranked once (many leads share a name), so the
    // sort compares numbers where it would compare texts.
    QHash<QString, qsizetype> nameRank;
    for (const Listed &row : listed)
        nameRank.insert(row.name, 0);
    {
        QStringList names = nameRank.keys();
        std::sort(names.begin(), names.end());
        for (qsizetype rank = 0; rank < names.size(); ++rank)
            nameRank[names.at(rank)] = rank;
    }
    struct Keyed
    {
        qsizetype key;
        qsizetype name;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(listed.size());
    for (size_t at = 0; at < listed.size(); ++at) {
        const Listed &row = listed[at];
        const QString text = leadRowsSortText(*row.o, *row.rel, row.name, order.sort);
        auto found = keyOf.constFind(text);
        if (found == keyOf.constEnd()) {
            found = keyOf.insert(text, qsizetype(keys.size()));
            keys.push_back(collator.sortKey(text));
        }
        keyed.push_back({*found, nameRank.value(row.name), qsizetype(at)});
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.key != b.key) {
            const int compared = keys[size_t(a.key)].compare(keys[size_t(b.key)]);
            if (compared != 0)
                return order.ascending ? compared < 0 : compared > 0;
        }
        if (a.name != b.name)
            return a.name < b.name;
        return leadRowsIdPrecedes(listed[size_t(a.at)].o->id, listed[size_t(b.at)].o->id);
    });
    rows.reserve(qsizetype(keyed.size()));
    for (const Keyed &entry : keyed) {
        const Listed &row = listed[size_t(entry.at)];
        rows.append({*row.o, *row.rel, row.name, row.annual});
    }
    return rows;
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
