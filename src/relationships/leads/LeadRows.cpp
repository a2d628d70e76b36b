#include "relationships/leads/LeadRows.h"

#include "relationships/LeadSteps.h"
#include "relationships/brands/BrandPeopleRows.h"
#include "relationships/leads/LeadStages.h"

#include <QCollator>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <tuple>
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

// Every filter but the kind and the search text; `tier` is asked only when the
// filter names one (a talent lead has no tier to pass).
template <typename Tier>
bool leadRowsPasses(const TovelOpportunity &opportunity, const LeadFilter &filter, bool talent, Tier tier,
                    const QHash<QUuid, QUuid> &storyIssues)
{
    if (!filter.archived && opportunity.archived)
        return false;
    if (!filter.stage.isEmpty() && opportunity.stage != filter.stage)
        return false;
    if (!talent && !filter.tier.isEmpty() && tier() != filter.tier)
        return false;
    if (filter.issueId && !opportunity.issueIds.contains(*filter.issueId)) {
        return std::any_of(opportunity.storyIds.cbegin(), opportunity.storyIds.cend(), [&](const QUuid &story) {
            const auto found = storyIssues.constFind(story);
            return found != storyIssues.constEnd() && *found == *filter.issueId;
        });
    }
    return true;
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

// Each text's place in the collator's order, texts the collator finds equal
// sharing one; a sort key made once per text.
std::vector<qsizetype> leadRowsCollatedRanks(const std::vector<QString> &texts)
{
    const QCollator collator = leadRowsCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.push_back(collator.sortKey(text));
    std::vector<qsizetype> byKey(texts.size());
    for (size_t at = 0; at < byKey.size(); ++at)
        byKey[at] = qsizetype(at);
    std::sort(byKey.begin(), byKey.end(),
              [&](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<qsizetype> rank(texts.size());
    for (size_t at = 0; at < byKey.size(); ++at) {
        const bool tied = at > 0 && keys[size_t(byKey[at])].compare(keys[size_t(byKey[at - 1])]) == 0;
        rank[size_t(byKey[at])] = tied ? rank[size_t(byKey[at - 1])] : qsizetype(at);
    }
    return rank;
}

// A row written into its place in the answer: one made aside and moved in
// (or a list grown row by row) costs another pass over its many texts.
void leadRowsPut(LeadRow &row, const TovelOpportunity &o, const TovelContinuingRelationship &rel, const QString &name,
                 bool annual)
{
    row.o = o;
    row.rel = rel;
    row.name = name;
    row.annual = annual;
}

// One relationship as leadRows reads it for all its leads.
struct LeadRowsRelated
{
    const TovelContinuingRelationship *rel = nullptr;
    const QString *name = nullptr;
    bool ofKind = false;
    bool annual = false;
    bool listed = false;
    qsizetype nameRank = 0;
    std::optional<std::optional<QString>> tier;

    const std::optional<QString> &tierOnce()
    {
        if (!tier)
            tier = rel->tier();
        return *tier;
    }
};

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
    QHash<QUuid, const TovelBrand *> brands;
    brands.reserve(workspace->brands.size());
    for (const TovelBrand &brand : workspace->brands)
        brands.insert(brand.id, &brand);
    // Each relationship read once for all its leads (an id listed twice
    // names the later one).
    static const QString unavailable = QStringLiteral("Identity unavailable");
    const qsizetype relationshipCount = workspace->relationships.size();
    std::vector<LeadRowsRelated> related(static_cast<size_t>(relationshipCount));
    QHash<QUuid, qsizetype> relatedAt;
    relatedAt.reserve(relationshipCount);
    for (qsizetype at = 0; at < relationshipCount; ++at) {
        const TovelContinuingRelationship &relationship = workspace->relationships.at(at);
        relatedAt.insert(relationship.id, at);
        LeadRowsRelated &entry = related[size_t(at)];
        entry.rel = &relationship;
        entry.ofKind = relationship.kind == filter.kind;
        if (!entry.ofKind)
            continue;
        const TovelBrand *brand = relationship.brandId ? brands.value(*relationship.brandId) : nullptr;
        entry.name = brand                   ? &brand->name
                     : relationship.identity ? &relationship.identity->name
                                             : &unavailable;
        entry.annual = brand && brand->annualPartner.value_or(false);
    }
    // The first note of each lead, in workspace order: the only event the
    // search reads, so looked up only for a search.
    QHash<QUuid, const TovelRelationshipEvent *> latestNote;
    if (!filter.query.isEmpty()) {
        latestNote.reserve(workspace->opportunities.size());
        for (const TovelRelationshipEvent &event : workspace->events)
            if (event.opportunityId && leadRowsIsNote(event.eventType) && !latestNote.contains(*event.opportunityId))
                latestNote.insert(*event.opportunityId, &event);
    }

    // Filtered and sorted by reference into the workspace; a row's two
    // records are copied once, into their place in the answer.
    struct Listed
    {
        const TovelOpportunity *o;
        qsizetype related;
        qsizetype key; // the stage's place among the distinct stages, by stage
    };
    std::vector<Listed> listed;
    listed.reserve(size_t(workspace->opportunities.size()));
    const bool talent = filter.kind == QLatin1String("talent");
    const bool byStage = order.sort == QLatin1String("stage");
    const bool byTier = order.sort == QLatin1String("tier");
    QHash<QString, qsizetype> stageAt;
    std::vector<QString> stageKeys;
    for (const TovelOpportunity &opportunity : workspace->opportunities) {
        const auto found = relatedAt.constFind(opportunity.relationshipId);
        if (found == relatedAt.constEnd())
            continue;
        LeadRowsRelated &entry = related[size_t(*found)];
        if (!entry.ofKind)
            continue;
        if (!leadRowsPasses(opportunity, filter, talent, [&]() -> const std::optional<QString> & { return entry.tierOnce(); },
                            storyIssues))
            continue;
        if (!filter.query.isEmpty()) {
            QStringList parts{*entry.name, opportunity.title, opportunity.summary, opportunity.nextAction};
            if (opportunity.targetSlot)
                parts.append(*opportunity.targetSlot);
            if (opportunity.brandTieIn)
                parts.append(*opportunity.brandTieIn);
            if (const TovelRelationshipEvent *note = latestNote.value(opportunity.id))
                parts.append(note->detail);
            if (!parts.join(QLatin1Char(' ')).contains(filter.query, Qt::CaseInsensitive))
                continue;
        }
        entry.listed = true;
        qsizetype key = 0;
        if (byStage) {
            auto stage = stageAt.constFind(opportunity.stage);
            if (stage == stageAt.constEnd()) {
                stage = stageAt.insert(opportunity.stage, qsizetype(stageKeys.size()));
                stageKeys.push_back(lead_stages::sortKey(opportunity.stage));
            }
            key = *stage;
        }
        listed.push_back({&opportunity, *found, key});
    }

    // The listed relationships' names ranked once by their text (the
    // tie-break) and each order's key ranked once per distinct text by the
    // collator, so the sort compares numbers only.
    std::vector<qsizetype> named;
    for (size_t at = 0; at < related.size(); ++at)
        if (related[at].listed)
            named.push_back(qsizetype(at));
    std::sort(named.begin(), named.end(),
              [&](qsizetype a, qsizetype b) { return *related[size_t(a)].name < *related[size_t(b)].name; });
    std::vector<QString> keyTexts;
    std::vector<qsizetype> relatedKey(related.size());
    QHash<QString, qsizetype> tierAt;
    for (size_t at = 0; at < named.size(); ++at) {
        LeadRowsRelated &entry = related[size_t(named[at])];
        const bool sameName = at > 0 && *entry.name == *related[size_t(named[at - 1])].name;
        entry.nameRank = sameName ? related[size_t(named[at - 1])].nameRank : qsizetype(at);
        if (byTier) {
            const QString tier = entry.tierOnce().value_or(QString());
            auto found = tierAt.constFind(tier);
            if (found == tierAt.constEnd()) {
                found = tierAt.insert(tier, qsizetype(keyTexts.size()));
                keyTexts.push_back(tier);
            }
            relatedKey[size_t(named[at])] = *found;
        } else if (!byStage) {
            if (!sameName)
                keyTexts.push_back(*entry.name);
            relatedKey[size_t(named[at])] = qsizetype(keyTexts.size()) - 1;
        }
    }
    const std::vector<qsizetype> keyRank = leadRowsCollatedRanks(byStage ? stageKeys : keyTexts);

    // Everything a comparison reads kept in the entry itself: the key in the
    // asked direction and the name as one number, then the id's text order.
    struct Keyed
    {
        quint64 rank;
        quint64 idHigh;
        quint64 idLow;
        qsizetype at;
    };
    const quint64 keyCount = quint64(keyRank.size());
    std::vector<Keyed> keyed;
    keyed.reserve(listed.size());
    for (size_t at = 0; at < listed.size(); ++at) {
        const Listed &row = listed[at];
        const quint64 key = quint64(keyRank[size_t(byStage ? row.key : relatedKey[size_t(row.related)])]);
        const quint64 directed = order.ascending ? key : keyCount - key;
        const QUuid &id = row.o->id;
        quint64 idLow = 0;
        for (const uchar byte : id.data4)
            idLow = (idLow << 8) | byte;
        keyed.push_back({(directed << 32) | quint64(related[size_t(row.related)].nameRank),
                         (quint64(id.data1) << 32) | (quint64(id.data2) << 16) | id.data3, idLow, qsizetype(at)});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return std::tie(a.rank, a.idHigh, a.idLow) < std::tie(b.rank, b.idHigh, b.idLow);
    });
    rows.resize(qsizetype(keyed.size()));
    LeadRow *out = rows.data();
    for (const Keyed &entry : keyed) {
        const Listed &row = listed[size_t(entry.at)];
        const LeadRowsRelated &of = related[size_t(row.related)];
        leadRowsPut(*out++, *row.o, *of.rel, *of.name, of.annual);
    }
    return rows;
}

void LeadRowSource::prepare(const TovelRelationshipWorkspace &workspace, const QString &kind)
{
    // Held, so the pointers below stay valid: a later change of the store's
    // lists detaches them from these.
    m_opportunities = workspace.opportunities;
    m_relationships = workspace.relationships;
    m_brands = workspace.brands;
    m_events = workspace.events;
    m_kind = kind;
    m_prepared = true;
    m_leads.clear();
    m_nameRank.clear();
    m_tiers.clear();
    m_searchTexts.clear();
    m_orders.clear();

    QHash<QUuid, const TovelContinuingRelationship *> relationships;
    relationships.reserve(m_relationships.size());
    for (const TovelContinuingRelationship &relationship : std::as_const(m_relationships))
        relationships.insert(relationship.id, &relationship);
    QHash<QUuid, const TovelBrand *> brands;
    brands.reserve(m_brands.size());
    for (const TovelBrand &brand : std::as_const(m_brands))
        brands.insert(brand.id, &brand);
    // The first note of each lead, in workspace order: the only event the search reads.
    QHash<QUuid, const TovelRelationshipEvent *> latestNote;
    latestNote.reserve(m_opportunities.size());
    for (const TovelRelationshipEvent &event : std::as_const(m_events))
        if (event.opportunityId && leadRowsIsNote(event.eventType) && !latestNote.contains(*event.opportunityId))
            latestNote.insert(*event.opportunityId, &event);

    m_leads.reserve(size_t(m_opportunities.size()));
    for (const TovelOpportunity &opportunity : std::as_const(m_opportunities)) {
        const TovelContinuingRelationship *relationship = relationships.value(opportunity.relationshipId);
        if (!relationship || relationship->kind != kind)
            continue;
        static const QString unavailable = QStringLiteral("Identity unavailable");
        const TovelBrand *brand = relationship->brandId ? brands.value(*relationship->brandId) : nullptr;
        const QString *name = brand ? &brand->name : relationship->identity ? &relationship->identity->name : &unavailable;
        const TovelRelationshipEvent *note = latestNote.value(opportunity.id);
        m_leads.push_back({&opportunity, relationship, name, note ? &note->detail : nullptr,
                           brand && brand->annualPartner.value_or(false)});
    }

    // The tie-break's names ranked once (many leads share a name), so a sort
    // compares numbers where it would compare texts.
    QHash<QString, qsizetype> nameRank;
    for (const Lead &lead : m_leads)
        nameRank.insert(*lead.name, 0);
    QStringList names = nameRank.keys();
    std::sort(names.begin(), names.end());
    for (qsizetype rank = 0; rank < names.size(); ++rank)
        nameRank[names.at(rank)] = rank;
    m_nameRank.reserve(m_leads.size());
    for (const Lead &lead : m_leads)
        m_nameRank.push_back(nameRank.value(*lead.name));
}

const std::optional<QString> &LeadRowSource::tierOf(const Lead &lead)
{
    auto found = m_tiers.constFind(lead.rel);
    if (found == m_tiers.constEnd())
        found = m_tiers.insert(lead.rel, lead.rel->tier());
    return *found;
}

const QString &LeadRowSource::searchTextOf(size_t at)
{
    if (m_searchTexts.empty())
        m_searchTexts.resize(m_leads.size());
    std::optional<QString> &text = m_searchTexts[at];
    if (!text) {
        const Lead &lead = m_leads[at];
        const TovelOpportunity &opportunity = *lead.o;
        QStringList parts{*lead.name, opportunity.title, opportunity.summary, opportunity.nextAction};
        if (opportunity.targetSlot)
            parts.append(*opportunity.targetSlot);
        if (opportunity.brandTieIn)
            parts.append(*opportunity.brandTieIn);
        if (lead.note)
            parts.append(*lead.note);
        text = parts.join(QLatin1Char(' '));
    }
    return *text;
}

const std::vector<qsizetype> &LeadRowSource::ordered(const LeadOrder &order)
{
    const std::pair<QString, bool> asked{order.sort, order.ascending};
    if (const auto found = m_orders.constFind(asked); found != m_orders.constEnd())
        return *found;
    // Each distinct key ranked once (a tier or a stage is shared by many
    // leads), keys the collator finds equal sharing a rank.
    QHash<QString, qsizetype> keyOf;
    std::vector<QString> texts;
    std::vector<qsizetype> keyAt;
    keyAt.reserve(m_leads.size());
    const bool byTier = order.sort == QLatin1String("tier");
    for (const Lead &lead : m_leads) {
        const QString text = byTier ? tierOf(lead).value_or(QString())
                                    : leadRowsSortText(*lead.o, *lead.rel, *lead.name, order.sort);
        auto found = keyOf.constFind(text);
        if (found == keyOf.constEnd()) {
            found = keyOf.insert(text, qsizetype(texts.size()));
            texts.push_back(text);
        }
        keyAt.push_back(*found);
    }
    const std::vector<qsizetype> rank = leadRowsCollatedRanks(texts);
    struct Keyed
    {
        qsizetype key;
        qsizetype name;
        qsizetype at;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_leads.size());
    for (size_t at = 0; at < m_leads.size(); ++at)
        keyed.push_back({rank[size_t(keyAt[at])], m_nameRank[at], qsizetype(at)});
    // The key in the asked direction; ties by name, then by id, ascending.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
        if (a.key != b.key)
            return order.ascending ? a.key < b.key : a.key > b.key;
        if (a.name != b.name)
            return a.name < b.name;
        return leadRowsIdPrecedes(m_leads[size_t(a.at)].o->id, m_leads[size_t(b.at)].o->id);
    });
    std::vector<qsizetype> places;
    places.reserve(keyed.size());
    for (const Keyed &entry : keyed)
        places.push_back(entry.at);
    return *m_orders.insert(asked, std::move(places));
}

bool LeadRowSource::holds(const TovelRelationshipWorkspace &workspace, const QString &kind) const
{
    // Equal lists that share their data compare at once; any change the
    // store made since has detached its lists from the ones held here.
    return m_kind == kind && m_opportunities == workspace.opportunities && m_relationships == workspace.relationships
           && m_brands == workspace.brands && m_events == workspace.events;
}

void LeadRowSource::prepareAhead(const TovelRelationshipWorkspace &workspace, const QString &kind,
                                 const LeadOrder &order)
{
    if (!holds(workspace, kind))
        return;
    if (!m_prepared)
        prepare(workspace, kind);
    ordered(order);
}

QList<LeadRow> LeadRowSource::rows(const std::optional<TovelRelationshipWorkspace> &workspace,
                                   const QHash<QUuid, QUuid> &storyIssues, const LeadFilter &filter,
                                   const LeadOrder &order)
{
    QList<LeadRow> rows;
    if (!workspace)
        return rows;
    if (!holds(*workspace, filter.kind)) {
        // A list asked once (a new page, a changed workspace) is made in one
        // pass, as it costs least; asked again, the leads are looked up.
        m_opportunities = workspace->opportunities;
        m_relationships = workspace->relationships;
        m_brands = workspace->brands;
        m_events = workspace->events;
        m_kind = filter.kind;
        m_prepared = false;
        return leadRows(workspace, storyIssues, filter, order);
    }
    if (!m_prepared)
        prepare(*workspace, filter.kind);

    const bool talent = filter.kind == QLatin1String("talent");
    std::vector<qsizetype> passing;
    passing.reserve(m_leads.size());
    for (const qsizetype at : ordered(order)) {
        const Lead &lead = m_leads[size_t(at)];
        if (!leadRowsPasses(*lead.o, filter, talent, [&]() -> const std::optional<QString> & { return tierOf(lead); },
                            storyIssues))
            continue;
        if (!filter.query.isEmpty() && !searchTextOf(size_t(at)).contains(filter.query, Qt::CaseInsensitive))
            continue;
        passing.push_back(at);
    }
    rows.resize(qsizetype(passing.size()));
    LeadRow *out = rows.data();
    for (const qsizetype at : passing) {
        const Lead &lead = m_leads[size_t(at)];
        leadRowsPut(*out++, *lead.o, *lead.rel, *lead.name, lead.annual);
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
