/*
 * Gathers the people to contact about a lead from the workspace's links and representatives and
 * from a separately read representation, then picks the primary one. The lookup follows one person
 * and generation at a time, reads in a coroutine and signals when an answer or a failure is in.
 * build() takes the representation as optional, so the workspace's contacts can be listed before
 * the read has answered.
 */
#include "relationships/leads/LeadContacts.h"

#include "relationships/brands/BrandPeopleRows.h"

#include <QSet>
#include <QStringList>

namespace orvo {

namespace {

// Empty parts are dropped so that no stray separator appears: "Agent", "" and "Paris" give "Agent
// · Paris".
QString leadContactsJoin(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept.append(part);
    return kept.join(QStringLiteral(" · "));
}

LeadContact leadContactsFact(const QString &prefix, const RepresentationFact &fact)
{
    LeadContact line;
    // The prefix keeps facts from different sources apart: the capacity "agent" gives
    // "manualagent" and "memberagent", so build() does not take one for a repeat of the other.
    line.id = prefix + fact.capacity;
    line.role = capitalisedWords(fact.capacity);
    line.name = fact.name.value_or(line.role);
    line.email = fact.email;
    line.phone = fact.phone;
    return line;
}

} // namespace

LeadContact LeadContact::of(const EditorialIdentity &identity, const QString &detail, const QString &scope)
{
    LeadContact line;
    // Empty parts stay in the id, unlike in the role, so a detail "Print" without a scope and a
    // scope "Print" without a detail give different ids.
    line.id = QStringList{identity.id(), detail, scope}.join(QLatin1Char('|'));
    line.name = identity.name;
    line.role = leadContactsJoin({detail, scope, identity.city.value_or(QString())});
    line.email = identity.email;
    line.phone = identity.phone;
    if (identity.inDirectory.value_or(false))
        line.directory = identity;
    return line;
}

namespace lead_contacts {

bool isShownAssociation(const TovelContinuingRelationship &rel, const TovelBrandAssociation &association)
{
    return rel.kind == QLatin1String("brand") && rel.brandId && *rel.brandId == association.brandId
           && !association.ended && association.identity.state == QLatin1String("available");
}

bool isShownRepresentative(const TovelContinuingRelationship &rel, const TovelRepresentative &representative)
{
    return representative.relationshipId == rel.id && !representative.ended
           && representative.identity.state == QLatin1String("available");
}

std::optional<EditorialIdentity> talentIdentity(const TovelContinuingRelationship &rel)
{
    if (rel.kind != QLatin1String("talent") || !rel.identity)
        return std::nullopt;
    // An unset inDirectory counts as not in the Directory, so such a talent is not returned.
    if (rel.identity->state != QLatin1String("available") || !rel.identity->inDirectory.value_or(false))
        return std::nullopt;
    return rel.identity;
}

LeadContactList build(const TovelRelationshipWorkspace &workspace, const TovelContinuingRelationship &rel,
                      const TovelOpportunity &opportunity, const std::optional<PersonRepresentation> &representation)
{
    // The association id wins when the opportunity carries both ids.
    const std::optional<QUuid> focus =
        opportunity.contactAssociationId ? opportunity.contactAssociationId : opportunity.representativeId;
    // Keeps the record's UUID beside its line, because the focus names an association or
    // representative while LeadContact::id is a composed text.
    struct Keyed
    {
        QUuid key;
        LeadContact line;
    };
    QList<Keyed> keyed;
    for (const TovelBrandAssociation &a : workspace.associations)
        if (isShownAssociation(rel, a))
            keyed.append({a.id, LeadContact::of(a.identity, a.roleTitle.isEmpty() ? a.identity.roleLine() : a.roleTitle,
                                                a.scope)});
    for (const TovelRepresentative &r : workspace.representatives)
        if (isShownRepresentative(rel, r))
            keyed.append({r.id, LeadContact::of(r.identity, capitalisedWords(r.capacity), r.scope)});

    QList<LeadContact> all;
    for (const Keyed &entry : keyed)
        all.append(entry.line);
    if (representation) {
        for (const PersonRepresentation::Link &link : representation->links)
            if (link.person.state == QLatin1String("available"))
                all.append(LeadContact::of(link.person, capitalisedWords(link.capacity),
                                           leadContactsJoin({link.agency.value_or(QString()), link.scope})));
        for (const RepresentationFact &fact : representation->representationFacts())
            all.append(leadContactsFact(QStringLiteral("manual"), fact));
        const std::optional<EditorialIdentity> talent = talentIdentity(rel);
        // Member-shared facts are left out only for a talent whose relationship is confirmed; when
        // talentIdentity() gives nothing they are still added.
        if (!(talent && talent->relationship == QLatin1String("confirmed")))
            for (const RepresentationFact &fact : representation->memberShared)
                all.append(leadContactsFact(QStringLiteral("member"), fact));
    }

    LeadContactList list;
    QSet<QString> seen;
    // The first line with an id wins, so the order of gathering sets precedence: associations,
    // representatives, representation links, manual facts, member facts. Lines are moved out of
    // `all`, which holds copies, so `keyed` stays whole for the search below.
    for (LeadContact &line : all)
        if (!seen.contains(line.id)) {
            seen.insert(line.id);
            list.contacts.append(std::move(line));
        }
    // A focus that matches no shown record leaves the primary empty, even with a single contact;
    // the sole contact is promoted only when no focus is set.
    if (focus) {
        for (const Keyed &entry : keyed)
            if (entry.key == *focus) {
                list.primary = entry.line;
                break;
            }
    } else if (list.contacts.size() == 1) {
        list.primary = list.contacts.first();
    }
    return list;
}

} // namespace lead_contacts

LeadRepresentationLookup::LeadRepresentationLookup(std::shared_ptr<EditorialClient> client, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
{
}

std::optional<QString> LeadRepresentationLookup::status() const
{
    if (!m_person || m_representation)
        return std::nullopt;
    return m_failed ? QStringLiteral("Representation unavailable") : QStringLiteral("Opening representation…");
}

void LeadRepresentationLookup::follow(const std::optional<EditorialIdentity> &person, int generation)
{
    if (m_generation == generation && m_person == person)
        return;
    m_person = person;
    m_generation = generation;
    m_representation.reset();
    m_failed = false;
    // Raising the ticket retires a read still in flight: if ticket 4 is waiting when the person
    // changes, m_ticket becomes 5 and read() drops the answer to 4. The old result is cleared
    // before the signal, so listeners do not see it under the new person.
    const qint64 ticket = ++m_ticket;
    emit changed();
    if (person && m_client)
        read(person, ticket);
}

QCoro::Task<void> LeadRepresentationLookup::read(std::optional<EditorialIdentity> person, qint64 ticket)
{
    // The lookup may be destroyed during the await, so `self` is tested before its ticket is read.
    // The person is taken by value and so lives in the coroutine's frame, independent of the
    // caller's.
    QPointer<LeadRepresentationLookup> self(this);
    try {
        QCoro::Task<PersonRepresentation> fetching = PersonRepresentation::fetch(person->payload(), m_client);
        PersonRepresentation answer = co_await std::move(fetching);
        if (!self || self->m_ticket != ticket)
            co_return;
        self->m_representation = std::move(answer);
    } catch (...) {
        // A superseded read that fails must not mark the current person as failed.
        if (!self || self->m_ticket != ticket)
            co_return;
        self->m_failed = true;
    }
    emit self->changed();
}

} // namespace orvo
