// The events service's paged lists in the paging table (see
// support/PagingTable.h): the event list and its door counters, and an
// event's member guests, legacy guests, invitations and the guests no seat
// holds yet, around and past the row cap, with records made and removed
// between two pages.
#include "events/service/EventsServiceTestSupport.h"

#include "support/PagingTable.h"

namespace orvo::test {
namespace {

// The most rows one answer of the stand-in carries.
constexpr int kRowCap = 1000;

// Holds one event with its roster and builds the rows of the paging table. A row bundles the
// request to watch with functions that add records, read the list through the service, put a
// record in front and remove one. Ids are compared as lower-case text throughout.
class EventsPagingTest : public EventsServiceTest
{
protected:
    using EventsStandIn = localbackend::EventsStandIn;

    void SetUp() override
    {
        EventsServiceTest::SetUp();
        event = addEvent(QStringLiteral("Long Table"), QStringLiteral("2026-10-02T19:00:00Z"));
        key = localbackend::EventsStandIn::key(uuidText(event));
    }

    // Awaits a typed list and reduces it to ids in the order received, so that lists of different
    // row types can be compared alike. Both parameters are taken by value: the coroutine keeps
    // them in its own frame, and a reference could dangle once the caller has returned.
    template <typename Row, typename Id>
    static QCoro::Task<QStringList> ids(QCoro::Task<QList<Row>> reading, Id id)
    {
        const QList<Row> rows = co_await std::move(reading);
        QStringList out;
        for (const Row &row : rows)
            out.append(uuidText(id(row)).toLower());
        co_return out;
    }

    // Lower case to match what ids returns; the comparisons are between texts, so an upper-case id
    // would look like a different record.
    static QString newId() { return uuidText(QUuid::createUuid()).toLower(); }

    // Holds the columns of an event in the fixture's workspace. Apart from id and start the rows
    // are alike, so nothing else can tell two of them apart.
    QJsonObject eventRow(const QString &id, const QString &startsAt) const
    {
        return {{QStringLiteral("id"), id},
                {QStringLiteral("tenant_id"), uuidText(kEventsTenant)},
                {QStringLiteral("title"), QStringLiteral("Event")},
                {QStringLiteral("starts_at"), startsAt},
                {QStringLiteral("event_type"), QStringLiteral("dinner")},
                {QStringLiteral("status"), QStringLiteral("active")},
                {QStringLiteral("companions_enabled"), false}};
    }

    // Events of the workspace; many start at the same time, so only an order
    // down to the id pages them. `first` puts the event before every other.
    QString makeEvent(bool first, bool publish = true)
    {
        const QString id = newId();
        // The counter spreads the starts over three days: 0, 1, 2, 3 give January 1, 2, 3 and 1
        // again. A thousand events thus share three start times, and many ties fall on a page
        // boundary.
        const QString startsAt = first ? QStringLiteral("2001-01-01T10:00:00Z")
                                       : QStringLiteral("2026-01-0%1T10:00:00Z").arg(1 + number++ % 3);
        events->events.append(eventRow(id, startsAt));
        // Bulk callers pass false and publish once at the end, which saves handing over the
        // growing table for each added row.
        if (publish)
            events->publishEvents();
        return id;
    }

    // The id is compared as it stands, which suits rows from eventRow, as they hold the very text
    // that newId returned. The table has to be published again for the removal to show.
    void removeEvent(const QString &id)
    {
        events->events.removeIf([&id](const QJsonObject &row) { return row.value("id").toString() == id; });
        events->publishEvents();
    }

    // A row in the shape of the guest procedure's answer, with its out_ names. The number makes
    // display name and token differ from row to row, whereas the creation time is the same for
    // them all and can't serve as an order.
    QJsonObject guestRow(const QString &id) const
    {
        const int n = number;
        return {{QStringLiteral("out_id"), id},
                {QStringLiteral("out_event_id"), uuidText(event)},
                {QStringLiteral("out_member_id"), newId()},
                {QStringLiteral("out_checked_in_at"), QJsonValue()},
                {QStringLiteral("out_rsvp_status"), QStringLiteral("pending")},
                {QStringLiteral("out_created_at"), QStringLiteral("2026-09-01T10:00:00Z")},
                {QStringLiteral("out_display_name"), QStringLiteral("Member %1").arg(n)},
                {QStringLiteral("out_email"), QJsonValue()},
                {QStringLiteral("out_avatar_url"), QJsonValue()},
                {QStringLiteral("out_qr_token"), QStringLiteral("gqr_%1").arg(n)},
                {QStringLiteral("out_tenant_is_vip"), false},
                {QStringLiteral("out_guest_kind"), QStringLiteral("member")}};
    }

    // The legacy answer names its columns without the out_ prefix and has a contact in place of a
    // member. Name and token again vary with the number, and both times are shared.
    QJsonObject legacyGuestRow(const QString &id) const
    {
        const QString at = QStringLiteral("2026-09-01T10:00:00Z");
        return {{QStringLiteral("id"), id},
                {QStringLiteral("event_id"), uuidText(event)},
                {QStringLiteral("legacy_contact_id"), newId()},
                {QStringLiteral("tenant_id"), uuidText(kEventsTenant)},
                {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                {QStringLiteral("is_checked_in"), false},
                {QStringLiteral("qr_token"), QStringLiteral("lqr_%1").arg(number)},
                {QStringLiteral("created_at"), at},
                {QStringLiteral("updated_at"), at},
                {QStringLiteral("companions"), QJsonArray()},
                {QStringLiteral("display_name"), QStringLiteral("Contact %1").arg(number)},
                {QStringLiteral("is_vip"), false},
                {QStringLiteral("directory_status"), QStringLiteral("active")},
                {QStringLiteral("resolved_email"), QJsonValue()}};
    }

    // An invitation has no id of its own here; the member id identifies it, so this row's read and
    // removal go by member_id.
    QJsonObject invitationRow(const QString &memberId) const
    {
        return {{QStringLiteral("member_id"), memberId},
                {QStringLiteral("invitation_lifecycle"), QStringLiteral("issued")},
                {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                {QStringLiteral("issued_at"), QStringLiteral("2026-09-01T10:00:00Z")}};
    }

    // One of the event's roster lists, read in the stand-in's own order:
    // `first` puts the record before every other.
    QString addTo(QList<QJsonObject> &list, const QJsonObject &row, const QString &id, bool first)
    {
        // Counted up after the row was built, since the row is an argument of this call: the first
        // record carries number 0, the next 1.
        ++number;
        // Putting a record in front moves the others back by one place. Between two pages, this is
        // what would make a read by plain offset return a record twice.
        if (first)
            list.prepend(row);
        else
            list.append(row);
        return id;
    }

    static void removeFrom(QList<QJsonObject> &list, const char *field, const QString &id)
    {
        // The stored value is lowered before the comparison but the given id is not, so callers
        // must pass it in lower case, as newId makes it.
        list.removeIf([&](const QJsonObject &row) { return row.value(QLatin1String(field)).toString().toLower() == id; });
    }

    // A row of the table over one of the event's roster lists.
    PagingTableRow rosterRow(const char *name, const char *procedure, QHash<QString, QList<QJsonObject>> EventsStandIn::*list,
                             std::function<QJsonObject(const QString &)> make, const char *idField,
                             std::function<QCoro::Task<QStringList>()> read)
    {
        const auto add = [this, list, make](bool first) {
            const QString id = newId();
            return addTo(((*events).*list)[key], make(id), id, first);
        };
        return {name,
                localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/") + procedure),
                [add](int count) {
                    // Adds the records at the end and returns their ids in that order, as the read
                    // is later compared with them.
                    QStringList made;
                    for (int i = 0; i < count; ++i)
                        made.append(add(false));
                    return made;
                },
                std::move(read),
                [add] { return add(true); },
                kRowCap,
                [this, list, idField](const QString &id) { removeFrom(((*events).*list)[key], idField, id); }};
    }

    // The event that owns the roster lists; it counts as an ordinary event of the workspace in the
    // two event rows as well.
    QUuid event;
    QString key;
    // Shared by the row builders and not reset within a test, so names and tokens stay distinct
    // across the table's rows.
    int number = 0;
};

// Puts seven lists through the same paging checks: five from the event's roster and two built from
// the events themselves.
TEST_F(EventsPagingTest, EveryEventsListReadsEachRecordOnce)
{
    // Builds both event rows, since the event list and the door counters draw on the same stored
    // events. They differ in the request, the read and the way a record is put in front.
    const auto eventRows = [this](bool summaries) {
        return PagingTableRow{
            summaries ? "door counters of every event" : "events, by start",
            summaries ? localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                          QStringLiteral("/rest/v1/rpc/") + EventsService::kCheckinSummaryProcedure)
                      : localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/") + EventsService::kEventsTable, "GET"),
            [this](int count) {
                // The events are appended unpublished and handed over once, after the loop.
                QStringList made;
                for (int i = 0; i < count; ++i)
                    made.append(makeEvent(false, false));
                events->publishEvents();
                return made;
            },
            summaries ? std::function<QCoro::Task<QStringList>()>([this] {
                // A counter row is identified by its event's id. The std::function type is spelled
                // out because the two lambdas have different types and the conditional needs a
                // common one.
                return ids(service().fetchCheckinSummaries(), [](const CheckinSummary &row) { return row.eventId; });
            })
                      : std::function<QCoro::Task<QStringList>()>([this] {
                            return ids(service().fetchEvents(), [](const EventRow &row) { return row.id; });
                        }),
            // The summaries follow the stand-in's list; an early start sorts the event list.
            [this, summaries] {
                // The event list is sorted by the query, so here the start decides the place and
                // not the position in the stored list.
                if (!summaries)
                    return makeEvent(true);
                // For the counters the position in the stored list is what counts, so the row is
                // prepended and its start has no influence.
                const QString id = newId();
                events->events.prepend(eventRow(id, QStringLiteral("2026-01-01T10:00:00Z")));
                events->publishEvents();
                return id;
            },
            kRowCap,
            [this](const QString &id) { removeEvent(id); }};
    };
    // The event's roster first: the event rows may remove the event itself.
    const QList<PagingTableRow> rows{
        rosterRow("member guests", EventsService::kEventGuestsProcedure, &EventsStandIn::guests,
                  [this](const QString &id) { return guestRow(id); }, "out_id",
                  [this] { return ids(service().fetchEventGuests(event), [](const EventGuest &row) { return row.outId; }); }),
        rosterRow("legacy guests", EventsService::kLegacyGuestsProcedure, &EventsStandIn::legacyGuests,
                  [this](const QString &id) { return legacyGuestRow(id); }, "id",
                  [this] { return ids(service().fetchLegacyGuests(event), [](const LegacyEventGuest &row) { return row.id; }); }),
        rosterRow("member invitations", EventsService::kEventInvitationsProcedure, &EventsStandIn::invitations,
                  [this](const QString &id) { return invitationRow(id); }, "member_id",
                  [this] {
                      // Uses the member id, in line with the "member_id" field by which the same
                      // row removes a record.
                      return ids(service().fetchEventInvitations(event), [](const EventInvitation &row) { return row.memberId; });
                  }),
        // The seating plan's list: the guests and legacy guests no seat holds.
        rosterRow("unassigned guests", EventsService::kUnassignedGuestsProcedure, &EventsStandIn::guests,
                  [this](const QString &id) { return guestRow(id); }, "out_id",
                  [this] {
                      // This row fills the same stored list as the member guests row. No seat is
                      // given to anyone here, so a guest added to the list is also one without a
                      // seat.
                      return ids(service().fetchUnassignedGuests(event), [](const UnassignedGuest &row) { return row.guestId; });
                  }),
        eventRows(false),
        eventRows(true),
    };
    for (const PagingTableRow &row : rows)
        runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
