/*
 * Keeps one workspace's events with their guests, invitations and RSVP answers in memory, and
 * answers lookups, counts and change notices from them. Members, contacts and groups come from a
 * shared home when the REST service has one, and otherwise from the lists held here, so callers go
 * through the accessors rather than the lists. Installing ties the object to the backend: it
 * stores the REST service, restores kept state, publishes the events table and registers the
 * procedures. Both counters are derived from one flattened list of people, so they agree on who is
 * on the roster. Code that changes the events list has to publish again, because the table holds a
 * copy of the rows.
 */
#include "localbackend/events/EventsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/events/EventsStandInDetail.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/CodePointOrder.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace orvo::localbackend {

namespace events_standin_detail {

// Callers have to check the refusal before using the event. An event of another workspace gives a
// refusal and a null pointer, so its row cannot be read or changed by mistake. With mustExist
// false, an unknown id gives neither an event nor a refusal, and the caller has to handle that
// null itself.
EventLookup eventOf(EventsStandIn &events, const RpcCall &call, bool mustExist)
{
    EventLookup lookup;
    lookup.event = events.event(param(call, "p_event_id"));
    if (lookup.event && !events.isOurs(*lookup.event)) {
        lookup.event = nullptr;
        lookup.refusal = refused(QStringLiteral("event"));
    } else if (!lookup.event && mustExist) {
        lookup.refusal = notFound(QStringLiteral("event"));
    }
    return lookup;
}

} // namespace events_standin_detail

using namespace events_standin_detail;

namespace events_standin_lookup_detail {

// Keeps the greater of two timestamps by comparing their text, which matches time order only while
// they share one layout and offset. An empty candidate is ignored, and an empty latest takes the
// first candidate that has text.
void later(QString &latest, const QString &candidate)
{
    if (!candidate.isEmpty() && (latest.isEmpty() || compareCodePoints(candidate, latest) > 0))
        latest = candidate;
}

} // namespace events_standin_lookup_detail

using namespace events_standin_lookup_detail;

// Until the REST service is set, by install() or blankFor(), the accessors use this object's own
// lists and publishEvents() does nothing.
EventsStandIn::EventsStandIn(QUuid tenant)
    : m_tenant(tenant)
{
}

// The new area shares the REST service, so it reaches the same people and group homes, but under
// its own workspace id. Nothing is published or registered for it here.
std::shared_ptr<EventsStandIn> EventsStandIn::blankFor(const EventsStandIn &home, const QUuid &workspace)
{
    auto blank = std::make_shared<EventsStandIn>(workspace);
    blank->m_rest = home.m_rest;
    return blank;
}

// Every read or write of the hashes keyed by event id needs this form, since QHash compares letter
// case exactly: "ab1" and "AB1" would otherwise be two entries.
QString EventsStandIn::key(const QString &id)
{
    return id.toUpper();
}

// The pointer leads into the events list itself, so edits through it change the stored row. Adding
// or removing events can invalidate it; look the event up again afterwards. Events of other
// workspaces are found too, so ownership is a separate check with isOurs().
QJsonObject *EventsStandIn::event(const QString &id)
{
    for (QJsonObject &row : events) {
        if (sameId(rowText(row, "id"), id))
            return &row;
    }
    return nullptr;
}

bool EventsStandIn::isOurs(const QJsonObject &event) const
{
    return sameId(rowText(event, "tenant_id"), lowerUuid(m_tenant));
}

// Searches the legacy guests of every event, because the caller knows only the guest id. The event
// id returned is the hash key, not the row's own field. An unknown guest gives an empty event id
// and a null row, and the row pointer lasts only while the hash and its list stay unchanged.
EventsStandIn::LegacyGuestAt EventsStandIn::legacyGuest(const QString &legacyGuestId)
{
    for (auto it = legacyGuests.begin(); it != legacyGuests.end(); ++it) {
        for (QJsonObject &row : it.value()) {
            if (sameId(rowText(row, "id"), legacyGuestId))
                return {it.key(), &row};
        }
    }
    return {};
}

// Works like legacyGuest(), but these rows carry their id under "out_id". Companions are rows of
// the same lists, so their ids are found as well.
EventsStandIn::GuestAt EventsStandIn::guest(const QString &guestId)
{
    for (auto it = guests.begin(); it != guests.end(); ++it) {
        for (QJsonObject &row : it.value()) {
            if (sameId(rowText(row, "out_id"), guestId))
                return {it.key(), &row};
        }
    }
    return {};
}

// Returns a copy, so editing a row of the result changes nothing stored. The REST service is held
// by a QPointer, which turns null when the service is destroyed; the local list then takes over.
QList<QJsonObject> EventsStandIn::allMembers() const
{
    if (m_rest && m_rest->peopleHome())
        return m_rest->peopleHome()->members(m_tenant);
    return members;
}

std::optional<QJsonObject> EventsStandIn::member(const QString &memberId) const
{
    for (const QJsonObject &row : allMembers()) {
        if (sameId(rowText(row, "member_id"), memberId))
            return row;
    }
    return std::nullopt;
}

// member() hands out a copy, so the VIP mark has to be written here, where the row is stored. In
// the local list an unknown id changes nothing and gives false.
bool EventsStandIn::markMemberVip(const QString &memberId, bool vip)
{
    if (m_rest && m_rest->peopleHome())
        return m_rest->peopleHome()->markMemberVip(m_tenant, memberId, vip);
    for (QJsonObject &row : members) {
        if (sameId(rowText(row, "member_id"), memberId)) {
            row.insert(QStringLiteral("tenant_is_vip"), vip);
            return true;
        }
    }
    return false;
}

// Falls back to the local list in two cases: when there is no people home, and when that home has
// no contact list for this workspace. The reference is to the live list, so changes through it are
// kept.
QList<QJsonObject> &EventsStandIn::contactRecords()
{
    if (m_rest && m_rest->peopleHome()) {
        if (QList<QJsonObject> *home = m_rest->peopleHome()->contacts(m_tenant))
            return *home;
    }
    return contacts;
}

QJsonObject *EventsStandIn::contact(const QString &contactId)
{
    for (QJsonObject &row : contactRecords()) {
        if (sameId(rowText(row, "id"), contactId))
            return &row;
    }
    return nullptr;
}

void EventsStandIn::addMember(const QJsonObject &member)
{
    if (m_rest && m_rest->peopleHome())
        m_rest->peopleHome()->addMember(m_tenant, member);
    else
        members.append(member);
}

void EventsStandIn::addContact(const QJsonObject &contact)
{
    if (m_rest && m_rest->peopleHome())
        m_rest->peopleHome()->addContact(m_tenant, contact);
    else
        contacts.append(contact);
}

// Needed after an edit through contact() or contactRecords(), since the people home is not
// otherwise told of a change made in place. With the local list there is nobody to tell.
void EventsStandIn::contactChanged()
{
    if (m_rest && m_rest->peopleHome())
        m_rest->peopleHome()->changed(m_tenant);
}

QList<QJsonObject> EventsStandIn::allGroups() const
{
    if (m_rest && m_rest->groupHome())
        return m_rest->groupHome()->groups(m_tenant);
    return groups;
}

void EventsStandIn::addGroup(const QJsonObject &group)
{
    if (m_rest && m_rest->groupHome())
        m_rest->groupHome()->add(m_tenant, group);
    else
        groups.append(group);
}

bool EventsStandIn::isOurEvent(const QString &eventId)
{
    const QJsonObject *row = event(eventId);
    return row && isOurs(*row);
}

const QStringList &EventsStandIn::rosterTables()
{
    static const QStringList tables{QStringLiteral("orvo_event_guests"), QStringLiteral("orvo_invitations"),
                                    QStringLiteral("orvo_legacy_event_guests"),
                                    QStringLiteral("orvo_legacy_event_invitations"),
                                    QStringLiteral("orvo_seating_layouts")};
    return tables;
}

int EventsStandIn::pushRosterChange(LocalBackend &backend, const QString &table, const QString &eventId,
                                    const QString &type, QJsonObject record) const
{
    // A table outside the roster list reaches no channel and counts as zero deliveries, the same
    // answer as when no realtime service is running.
    if (!rosterTables().contains(table))
        return 0;
    RealtimeService *realtime = backend.service<RealtimeService>();
    if (!realtime)
        return 0;
    // The id has to be settled before the old row is built below, so that both halves of an update
    // name the same row.
    if (!record.contains(QStringLiteral("id")))
        record.insert(QStringLiteral("id"), newId());
    // Lower case, as the hosted database prints uuids; the realtime filters
    // compare them as uuids, whatever case a channel's filter uses.
    record.insert(QStringLiteral("event_id"), lowerUuid(QUuid::fromString(eventId)));
    // Replaces any workspace the caller put in the record, so the change is always sent as one of
    // this workspace.
    record.insert(QStringLiteral("tenant_id"), lowerUuid(m_tenant));
    const QJsonObject old{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                          {QStringLiteral("event_id"), lowerUuid(QUuid::fromString(eventId))},
                          {QStringLiteral("tenant_id"), lowerUuid(m_tenant)}};
    // An insert has no old row and a delete has no new one, so that side is sent as an empty
    // object. An update carries both, the old one with just its id, event and workspace.
    return realtime->pushPostgresChange(QStringLiteral("public"), table, type,
                                        type == QLatin1String("DELETE") ? QJsonObject() : record,
                                        type == QLatin1String("INSERT") ? QJsonObject() : old);
}

void EventsStandIn::publishEvents()
{
    if (!m_rest)
        return;
    // The table holds every workspace's events: an area writes its own and
    // keeps the rows of another workspace it did not write (another
    // workspace's area wrote them).
    QJsonArray rows;
    QSet<QString> ours;
    for (const QJsonObject &row : events) {
        rows.append(row);
        ours.insert(key(rowText(row, "id")));
    }
    // Carries over rows that other areas wrote, since setTable() below is given the whole table.
    // Suppose this area last wrote A and B and now holds only A, while C belongs to another
    // workspace: A comes from the list, C is carried over, and B is dropped because it is in
    // m_published.
    for (const QJsonValue &row : m_rest->tableRows(QStringLiteral("orvo_events"))) {
        const QString id = key(row.toObject().value(QStringLiteral("id")).toString());
        if (!ours.contains(id) && !m_published.contains(id) && !isOurs(row.toObject()))
            rows.append(row);
    }
    // Updated only after the loop, which needs the previous set to recognise rows this area has
    // since removed.
    m_published = ours;
    // Every column of the table, so that a read of an empty table can still
    // filter and order by them.
    static const QStringList columns{
        "title", "starts_at", "ends_at", "timezone", "location", "venue_name", "address", "city", "event_type",
        "status", "description_short", "about_this_event", "personal_note_enabled", "about_this_event_enabled",
        "guest_ground", "presented_as", "seated_capacity", "close_rsvp_at_capacity", "collect_dietary_requirements",
        "collect_seating_preferences", "enable_vip_alerts", "rsvp_deadline", "invitation_media_kind",
        "invitation_media_path", "invitation_media_poster_path", "invitation_media_url", "companions_enabled",
        "companions_max", "companions_mode", "companions_max_vip", "reminder_mode", "hero_image_path",
        "std_hero_image_path", "hide_hero_overlay", "wallet_pass_enabled", "archived_at", "published_at",
        "cancellation_reason", "report_note", "created_at", "updated_at"};
    RestService::TableSpec spec{{{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}},
                                QStringLiteral("tenant_id")};
    for (const QString &column : columns)
        spec.columns.append({column});
    m_rest->setTable(QStringLiteral("orvo_events"), rows, spec);
}

// Works in passes: answers by member, then answers by guest, then one head for each person. An
// event without rows gives an empty list, so its counters are zero.
QList<EventsStandIn::Head> EventsStandIn::heads(const QString &eventId) const
{
    // A member's answer is their issued invitation's (the last of several),
    // "pending" without one or without an answer on it.
    QHash<QString, QString> memberAnswers;
    // insert() overwrites, so the last issued invitation decides even when it has no answer:
    // "accepted" followed by an issued one left blank gives "pending".
    for (const QJsonObject &invitation : invitations.value(key(eventId))) {
        if (rowText(invitation, "invitation_lifecycle") != QLatin1String("issued"))
            continue;
        const QString answer = rowText(invitation, "rsvp_status");
        memberAnswers.insert(rowText(invitation, "member_id").toLower(),
                             answer.isEmpty() ? QStringLiteral("pending") : answer);
    }
    const QList<QJsonObject> members = guests.value(key(eventId));
    QHash<QString, QString> guestAnswers;
    // Guests' answers are gathered before any head is made, so a companion listed ahead of its
    // guest still finds the answer.
    for (const QJsonObject &row : members) {
        if (rowText(row, "out_guest_kind") != QLatin1String("companion"))
            guestAnswers.insert(rowText(row, "out_id").toLower(),
                                memberAnswers.value(rowText(row, "out_member_id").toLower(), QStringLiteral("pending")));
    }
    QList<Head> out;
    for (const QJsonObject &row : members) {
        const bool companion = rowText(row, "out_guest_kind") == QLatin1String("companion");
        // A companion is looked up by its parent's id and a guest by its own. A companion whose
        // parent is not on the list counts as "pending".
        const QString answering = (companion ? rowText(row, "out_parent_guest_id") : rowText(row, "out_id")).toLower();
        out.append({guestAnswers.value(answering, QStringLiteral("pending")), rowText(row, "out_checked_in_at")});
    }
    for (const QJsonObject &row : legacyGuests.value(key(eventId))) {
        QString answer = rowText(row, "rsvp_status");
        if (answer.isEmpty())
            answer = QStringLiteral("pending");
        // The time counts only while the checked-in flag is set, so a time left behind after the
        // flag was cleared does not count as a check-in.
        out.append({answer, row.value(QStringLiteral("is_checked_in")).toBool() ? rowText(row, "checked_in_at") : QString()});
        // Companions as a guest list reads them: named objects, and none at
        // all when one element is no object.
        const QJsonArray companions = row.value(QStringLiteral("companions")).toArray();
        if (std::any_of(companions.begin(), companions.end(), [](const QJsonValue &c) { return !c.isObject(); }))
            continue;
        for (const QJsonValue &companion : companions) {
            const QJsonObject object = companion.toObject();
            // A companion takes the guest's answer but has its own check-in time. An accepted
            // guest with one named and one unnamed companion gives two heads.
            if (!object.value(QStringLiteral("name")).toString().isEmpty())
                out.append({answer, object.value(QStringLiteral("checked_in_at")).toString()});
        }
    }
    return out;
}

// Declined and unavailable people are skipped before either count, so the checked-in count never
// exceeds the total. With one accepted and checked in, one pending, and one declined yet checked
// in, the total is 2 and the checked-in count 1.
QJsonObject EventsStandIn::checkinSummary(const QString &eventId) const
{
    qint64 total = 0;
    qint64 checkedIn = 0;
    QString latest;
    for (const Head &head : heads(eventId)) {
        const QString answer = head.answer.toLower();
        if (answer == QLatin1String("declined") || answer == QLatin1String("unavailable"))
            continue;
        ++total;
        if (!head.checkedInAt.isEmpty()) {
            ++checkedIn;
            later(latest, head.checkedInAt);
        }
    }
    QJsonObject summary{{QStringLiteral("event_id"), eventId},
                        {QStringLiteral("total_guests"), total},
                        {QStringLiteral("checked_in_count"), checkedIn}};
    // The key is present even when nobody has arrived; its value is then null rather than an empty
    // string.
    summary.insert(QStringLiteral("last_checked_in_at"), latest.isEmpty() ? QJsonValue() : QJsonValue(latest));
    return summary;
}

// Declined and unavailable people are in neither number, so the two need not add up to the roster.
// Heads of "accepted", "pending" and "declined" give 1 confirmed and 1 unanswered.
QJsonObject EventsStandIn::rsvpCounts(const QString &eventId) const
{
    qint64 confirmed = 0;
    qint64 unanswered = 0;
    for (const Head &head : heads(eventId)) {
        if (head.answer == QLatin1String("accepted"))
            ++confirmed;
        else if (head.answer != QLatin1String("declined") && head.answer != QLatin1String("unavailable"))
            ++unanswered;
    }
    return {{QStringLiteral("event_id"), eventId},
            {QStringLiteral("confirmed"), confirmed},
            {QStringLiteral("unanswered"), unanswered}};
}

void EventsStandIn::install(LocalBackend &backend, const std::shared_ptr<EventsStandIn> &events)
{
    if (auto *rest = backend.service<RestService>()) {
        events->m_rest = rest;
        // Comes before publishEvents() so that the table is written from the restored events and
        // not from those the object held before.
        procedure_kit::keepArea(*rest, events, QString::fromLatin1(kKeptAreaName));
        const QUuid tenant = events->tenant();
        // The resolver holds its own copy of the workspace id and ignores its argument, so every
        // caller it is asked about belongs to this one workspace.
        rest->setWorkspaceResolver([tenant](const QJsonObject &) { return std::optional<QUuid>(tenant); });
        events->publishEvents();
        installEventProcedures(*rest, events);
        installGuestProcedures(*rest, events);
        installSeatingProcedures(*rest, events);
        installShareProcedures(*rest, events);
    }
    // Separate from the REST block, so the mail functions are registered even without a REST
    // service; the pointer passed to them is then null.
    if (auto *functions = backend.service<FunctionsService>())
        installMailFunctions(*functions, backend.service<RestService>(), events);
}

} // namespace orvo::localbackend
