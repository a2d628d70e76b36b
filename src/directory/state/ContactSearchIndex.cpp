#include "directory/state/ContactSearchIndex.h"

#include "platform/json/UuidText.h"

#include <QCollator>

#include <algorithm>
#include <numeric>

namespace orvo {

namespace contact_search_detail {

// Never typed into a search field, so a match cannot span two texts.
constexpr QChar kFieldSeparator = QChar(0x1);

OpportunityState opportunityOf(const LegacyContact &contact, const QHash<QString, OpportunityResult> &opportunities)
{
    if (!contact.primaryEmail)
        return OpportunityState::none();
    const auto found = opportunities.constFind(contact.primaryEmail->toLower());
    if (found == opportunities.cend() || found->alreadyLinked)
        return OpportunityState::none();
    const QString status = found->connectionStatus.value_or(QString());
    if (status == QLatin1String("confirmed") || status == QLatin1String("direct"))
        return OpportunityState::canLink(found->memberId);
    if (status == QLatin1String("pending"))
        return OpportunityState::pending(found->memberId);
    return OpportunityState::canConnect(found->memberId);
}

UnifiedContact legacyRow(const LegacyContact &contact, const ContactTableInputs &inputs)
{
    UnifiedContact row = UnifiedContact::fromLegacy(contact);
    const auto url = inputs.legacyAvatarUrls.constFind(contact.id);
    row.avatarUrl = url == inputs.legacyAvatarUrls.cend() ? std::nullopt : std::optional<QString>(*url);
    row.opportunity = opportunityOf(contact, inputs.opportunities);
    return row;
}

QString cityOf(const UnifiedContact &row)
{
    if (row.orvoMember && row.orvoMember->primaryCity)
        return *row.orvoMember->primaryCity;
    if (row.legacyContact && row.legacyContact->city)
        return *row.legacyContact->city;
    return {};
}

QString searchTextOf(const UnifiedContact &row)
{
    QString text = ContactSearchIndex::fold(row.displayName);
    if (const std::optional<LegacyContact> &contact = row.legacyContact) {
        for (const std::optional<QString> &field :
             {std::optional<QString>(contact->displayName), contact->primaryEmail, contact->organization}) {
            if (field) {
                text += kFieldSeparator;
                text += ContactSearchIndex::fold(*field);
            }
        }
    }
    return text;
}

} // namespace contact_search_detail

using namespace contact_search_detail;

QString ContactSearchIndex::fold(const QString &text)
{
    return text.toCaseFolded();
}

void ContactSearchIndex::clear()
{
    m_rows.clear();
    m_searchText.clear();
    m_city.clear();
}

void ContactSearchIndex::build(const ContactTableInputs &inputs)
{
    // Linked contacts by member id in lower case; the first contact naming a member wins.
    QHash<QString, const LegacyContact *> linked;
    for (const LegacyContact &contact : inputs.legacy) {
        if (!contact.orvoMemberId)
            continue;
        const QString member = uuidText(*contact.orvoMemberId).toLower();
        if (!linked.contains(member))
            linked.insert(member, &contact);
    }
    QList<UnifiedContact> rows;
    rows.reserve(inputs.connections.size() + inputs.legacy.size());
    if (inputs.filter != ContactFilter::legacy) {
        for (const DirectoryMember &member : inputs.connections) {
            const auto found = linked.constFind(member.memberId.toLower());
            if (found == linked.cend()) {
                rows.append(UnifiedContact::fromMember(member));
                continue;
            }
            UnifiedContact row = UnifiedContact::fromLinked(member, **found);
            if (!member.avatarUrl) {
                const auto url = inputs.legacyAvatarUrls.constFind((*found)->id);
                if (url != inputs.legacyAvatarUrls.cend())
                    row.avatarUrl = *url;
            }
            row.opportunity = OpportunityState::none();
            rows.append(std::move(row));
        }
    }
    if (inputs.filter != ContactFilter::orvo) {
        for (const LegacyContact &contact : inputs.legacy) {
            if (!contact.orvoMemberId)
                rows.append(legacyRow(contact, inputs));
        }
    }

    // Folded first: the C locale's collation ignores the case setting.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QCollatorSortKey> keys;
    keys.reserve(rows.size());
    for (const UnifiedContact &row : rows)
        keys.append(collator.sortKey(fold(row.displayName)));
    QList<qsizetype> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });

    clear();
    m_rows.reserve(rows.size());
    m_searchText.reserve(rows.size());
    m_city.reserve(rows.size());
    for (const qsizetype index : order) {
        UnifiedContact &row = rows[index];
        m_searchText.append(searchTextOf(row));
        m_city.append(fold(cityOf(row)));
        m_rows.append(std::move(row));
    }
}

QList<qsizetype> ContactSearchIndex::matching(const QString &search, const QString &city) const
{
    const QString foldedSearch = fold(search);
    const QString foldedCity = fold(city);
    QList<qsizetype> out;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!foldedCity.isEmpty() && !m_city[i].contains(foldedCity))
            continue;
        if (!foldedSearch.isEmpty() && !m_searchText[i].contains(foldedSearch))
            continue;
        out.append(i);
    }
    return out;
}

QList<UnifiedContact> ContactSearchIndex::filtered(const QString &search, const QString &city) const
{
    if (search.isEmpty() && city.isEmpty())
        return m_rows;
    const QList<qsizetype> positions = matching(search, city);
    QList<UnifiedContact> out;
    out.reserve(positions.size());
    for (const qsizetype index : positions)
        out.append(m_rows[index]);
    return out;
}

} // namespace orvo
