// The guest list in the seeded walk (GuestListScreenWalk.h): the colleague's
// moves, straight into the stand-in.
#include "events/walk/GuestListScreenWalk.h"

#include "localbackend/rest/RestService.h"

#include <QJsonArray>

namespace orvo::test {

using namespace screen_walk;

std::vector<WalkAction> GuestListScreenWalkStore::colleagueActions()
{
    // No condition is given here: colleagueReviews() itself does nothing once the contact is no
    // longer pending.
    return {{QStringLiteral("review-contact"), [this](WalkRandom &) { return colleagueReviews(); }, {}},
            // Another desk adds contacts of the workspace to the list until it
            // is one past the service's cap on one answer: an add's check and
            // the contact search's "already added" then read past one page.
            {QStringLiteral("fill-guests"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 // The condition below reads this flag, so the fill is not offered again once it
                 // has begun.
                 m_guestsFilled = true;
                 const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
                 // The list's size is read once and the bound is inclusive, so the fill ends one
                 // past the cap. Were the cap 10 and two guests listed, n would run from 2 to 10,
                 // adding nine for a total of 11. A list already past the cap gets nothing.
                 for (qsizetype n = m_t.events->legacyGuests.value(key).size(); n <= localbackend::kRpcAnswerRowCap; ++n) {
                     // The number is padded to four digits, so n = 7 gives "Anfield Colleague
                     // 0007", and no two guests of one fill share a name.
                     const QString name = QStringLiteral("Anfield Colleague %1").arg(n, 4, 10, QLatin1Char('0'));
                     m_t.addLegacyGuest(m_eventId, name);
                     // The set holds display names, not contact ids, as in the other adding moves.
                     m_colleagueAdded.insert(name);
                 }
                 // Nothing is awaited in this body; the co_return is what makes the lambda a
                 // coroutine that yields its task.
                 co_return;
             },
             [this] { return !m_guestsFilled; }, false, WalkColleagueRole::fillsPastCap},
            // ... and the workspace's groups past it: a lost save of the list
            // as a group is then checked against more groups than one answer.
            {QStringLiteral("fill-groups"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 m_groupsFilled = true;
                 for (qsizetype n = m_t.events->allGroups().size(); n <= localbackend::kRpcAnswerRowCap; ++n)
                     m_t.events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                                      {"tenant_id", uuidText(m_t.events->tenant())},
                                                      {"name", QStringLiteral("Desk group %1").arg(n, 4, 10, QLatin1Char('0'))},
                                                      {"description", QJsonValue()},
                                                      {"members", QJsonArray{}}});
                 co_return;
             },
             [this] { return !m_groupsFilled; }, false, WalkColleagueRole::fillsPastCap},
            {QStringLiteral("add-contact"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 const QList<QJsonObject> contacts = m_t.events->contacts;
                 // An empty list leaves no index to draw, so this must come before below().
                 if (contacts.isEmpty())
                     co_return;
                 const QJsonObject contact = contacts.at(r.below(int(contacts.size())));
                 const QString id = contact.value(QStringLiteral("id")).toString().toLower();
                 // A contact already on the list ends the move without a change, so no duplicate
                 // guest line is made. The match is case-sensitive, which is why the id is lowered
                 // first.
                 if (guestContactIds().contains(id))
                     co_return;
                 localbackend::events_standin_detail::addLegacyContactGuest(*m_t.events, uuidText(m_eventId), contact,
                                                                            std::nullopt);
                 m_colleagueAdded.insert(contact.value(QStringLiteral("display_name")).toString());
                 co_return;
             },
             {}},
            {QStringLiteral("add-member"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 const QList<QJsonObject> &members = m_t.members;
                 if (members.isEmpty())
                     co_return;
                 const QJsonObject member = members.at(r.below(int(members.size())));
                 if (guestMemberIds().contains(member.value(QStringLiteral("member_id")).toString().toLower()))
                     co_return;
                 localbackend::events_standin_detail::addMemberGuest(*m_t.events, uuidText(m_eventId), member);
                 m_colleagueAdded.insert(member.value(QStringLiteral("display_name")).toString());
                 co_return;
             },
             {}},
            // Inside a guest's add whose answer is lost: another contact
            // joins the roster its check reads.
            {QStringLiteral("add-another-contact"),
             [this](WalkRandom &r) -> QCoro::Task<void> {
                 // Stays empty when no request is held; the filter below then leaves out only
                 // contacts already on the list.
                 QString named;
                 if (const localbackend::HttpRequest *inside = insideOf())
                     named = inside->jsonBody().toObject().value(QStringLiteral("p_legacy_contact_id")).toString().toLower();
                 QList<QJsonObject> others;
                 for (const QJsonObject &contact : std::as_const(m_t.events->contacts)) {
                     const QString id = contact.value(QStringLiteral("id")).toString().toLower();
                     // The contact the held add names is left out, so the roster changes without
                     // the add itself looking made. With contacts A, B and C, A named and B
                     // already a guest, only C can be drawn.
                     if (id != named && !guestContactIds().contains(id))
                         others.append(contact);
                 }
                 if (others.isEmpty())
                     co_return;
                 const QJsonObject contact = others.at(r.below(int(others.size())));
                 localbackend::events_standin_detail::addLegacyContactGuest(*m_t.events, uuidText(m_eventId), contact,
                                                                            std::nullopt);
                 m_colleagueAdded.insert(contact.value(QStringLiteral("display_name")).toString());
                 co_return;
             },
             {}, false, WalkColleagueRole::changesChecked, QStringLiteral("add"), QStringLiteral("add-legacy-guest")},
            // ... or the very contact it names, added by another desk.
            {QStringLiteral("add-same-contact"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 const QString named = insideContact();
                 // Without a named contact there is nothing to match, and one already listed must
                 // not be added twice.
                 if (named.isEmpty() || guestContactIds().contains(named))
                     co_return;
                 for (const QJsonObject &contact : std::as_const(m_t.events->contacts)) {
                     if (contact.value(QStringLiteral("id")).toString().toLower() != named)
                         continue;
                     localbackend::events_standin_detail::addLegacyContactGuest(*m_t.events, uuidText(m_eventId), contact,
                                                                                std::nullopt);
                     m_colleagueAdded.insert(contact.value(QStringLiteral("display_name")).toString());
                 }
                 co_return;
             },
             {}, false, WalkColleagueRole::makesEqual, QStringLiteral("add"), QStringLiteral("add-legacy-guest")},
            // ... or the guest it made, removed at once by another desk.
            {QStringLiteral("remove-made"),
             [this](WalkRandom &) -> QCoro::Task<void> {
                 const QString named = insideContact();
                 QList<QJsonObject> &guests = m_t.events->legacyGuests[localbackend::EventsStandIn::key(uuidText(m_eventId))];
                 guests.removeIf([&](const QJsonObject &g) {
                     // The empty check matters: a guest without a legacy_contact_id reads as an
                     // empty string, and would match an empty name and be removed.
                     return !named.isEmpty() && g.value(QStringLiteral("legacy_contact_id")).toString().toLower() == named;
                 });
                 co_return;
             },
             {}, false, WalkColleagueRole::deletes, QStringLiteral("add"), QStringLiteral("add-legacy-guest")}};
}

// Gives an empty string both when no request is held and when its body lacks the field. The id is
// lowered to match the comparisons in the moves above.
QString GuestListScreenWalkStore::insideContact() const
{
    const localbackend::HttpRequest *inside = insideOf();
    return inside ? inside->jsonBody().toObject().value(QStringLiteral("p_legacy_contact_id")).toString().toLower() : QString();
}

} // namespace orvo::test
