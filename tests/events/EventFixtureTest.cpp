/*
 * Feeds each demo event's answers, looked up by procedure name, through the record decoders and
 * back out again. roundTripRows does this for one row list and returns the decoded rows, and
 * normalised evens out the differences an encoding may have from the answer. The tests then check
 * the answers against one another: totals against list lengths, seat assignments against seats,
 * and unassigned companions against the guests that carry them. Further checks cover ids that must
 * come out the same on every read and copies that must lose their tokens and nothing more.
 */
#include "events/records/EventContactSearch.h"
#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/GuestListShare.h"
#include "events/records/GuestRows.h"
#include "events/records/LegacyEventGuest.h"
#include "events/records/LegacyInvitations.h"
#include "events/records/SaveTheDate.h"
#include "events/records/SeatingRecords.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/demo/DemoEvents.h"
#include "platform/json/UuidText.h"

#include "EventTestJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

// The demo workspace's realistic event answers decode into the records and
// survive decode -> encode -> decode without losing anything.
namespace orvo {

using namespace event_test;
using localbackend::demo::DemoEventFixture;

namespace event_fixture_test {

// What the wire may change without losing anything: a null member is left
// out, and ids are written upper case.
QJsonValue normalised(const QJsonValue &value)
{
    // Nulls are dropped from objects only. Inside an array they stay, because removing one would
    // shift the items after it: {"a": null, "b": [null]} becomes {"b": [null]}.
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!it.value().isNull())
                out.insert(it.key(), normalised(it.value()));
        }
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(normalised(item));
        return out;
    }
    // This goes by the value and not the key: any string that parses as a UUID is raised to upper
    // case, while all other text must match exactly, case included.
    if (value.isString() && parseUuidText(value.toString()))
        return value.toString().toUpper();
    return value;
}

// Decodes a row list, encodes it, decodes the encoding and checks that the
// two encodings and the answer agree.
template <typename Record>
QList<Record> roundTripRows(const QJsonObject &answers, const char *procedure)
{
    // The trace adds the procedure's name to failures reported below, which would otherwise look
    // alike for every record type.
    SCOPED_TRACE(procedure);
    const QJsonValue answer = answers.value(QString::fromLatin1(procedure));
    EXPECT_TRUE(answer.isArray()) << procedure << " is missing";
    const QList<Record> rows = event_wire::decodeRows<Record>(answer);
    QJsonArray encoded;
    for (const Record &row : rows)
        encoded.append(row.toJson());
    const QList<Record> again = event_wire::decodeRows<Record>(QJsonValue(encoded));
    // Both sides are normalised because the answer may hold nulls and lower-case ids that the
    // encoder does not reproduce. A key the record does not know would be missing on the left and
    // fail here.
    EXPECT_EQ(compact(normalised(encoded)), compact(normalised(answer)));
    QJsonArray reencoded;
    for (const Record &row : again)
        reencoded.append(row.toJson());
    // No normalising this time: once a row has been through the encoder, a second trip must give
    // exactly the same text.
    EXPECT_EQ(compact(reencoded), compact(encoded));
    // Records without an equality operator skip this and rely on the comparison of encodings
    // above.
    if constexpr (std::equality_comparable<Record>) {
        EXPECT_TRUE(again == rows);
    }
    return rows;
}

} // namespace event_fixture_test

using namespace event_fixture_test;

TEST(EventFixture, OneEventOfEachKindForTheDemoWorkspace)
{
    const QList<DemoEventFixture> fixtures = localbackend::demo::eventFixtures();
    QStringList kinds;
    QSet<QUuid> ids;
    for (const DemoEventFixture &fixture : fixtures) {
        kinds << fixture.kind;
        const EventRow event = decodeOne<EventRow>(fixture.event);
        EXPECT_EQ(event.eventType, fixture.kind);
        EXPECT_EQ(event.tenantId, localbackend::demo::tenantId());
        // The set drops duplicates, so its size equals the number of fixtures only if no two
        // events share an id.
        ids.insert(event.id);
        EXPECT_EQ(decodeOne<CheckinSummary>(fixture.checkinSummary).eventId, event.id);
    }
    QStringList types;
    for (EventType type : allEventTypes())
        types << eventTypeRawValue(type);
    // The lists are compared in order, so a new event type needs a fixture at the same position as
    // in allEventTypes().
    EXPECT_EQ(kinds, types);
    EXPECT_EQ(ids.size(), fixtures.size());
}

TEST(EventFixture, EveryAnswerSurvivesTheRoundTrip)
{
    for (const DemoEventFixture &fixture : localbackend::demo::eventFixtures()) {
        SCOPED_TRACE(fixture.kind.toStdString());
        const QJsonObject &answers = fixture.answers;

        const EventRow event = decodeOne<EventRow>(fixture.event);
        EXPECT_EQ(compact(normalised(event.toJson())), compact(normalised(fixture.event)));
        EXPECT_EQ(decodeOne<EventRow>(event.toJson()), event);
        const CheckinSummary summary = decodeOne<CheckinSummary>(fixture.checkinSummary);
        EXPECT_EQ(decodeOne<CheckinSummary>(summary.toJson()), summary);

        const auto guests = roundTripRows<EventGuest>(answers, "orvo_console_get_event_guests");
        const auto invitations = roundTripRows<EventInvitation>(answers, "orvo_console_get_event_invitations");
        const auto legacy = roundTripRows<LegacyEventGuest>(answers, "orvo_tovel_get_event_legacy_guests");
        roundTripRows<LegacyEventInvitation>(answers, "orvo_tovel_get_legacy_invitation_status");
        // A local named std does not hide the namespace in std::optional further down, since a
        // name before :: is looked up only among namespaces, types and templates.
        const auto std = roundTripRows<StdEventState>(answers, "orvo_tovel_get_event_std_state");
        roundTripRows<StdGuestSignal>(answers, "orvo_tovel_get_event_std_guest_signals");
        roundTripRows<GuestListShare>(answers, "orvo_tovel_list_guest_list_shares");
        roundTripRows<OverviewRsvpCounts>(answers, "orvo_tovel_overview_event_rsvp_counts");
        const auto unassigned = roundTripRows<UnassignedGuest>(answers, "orvo_console_list_unassigned_guests");

        EXPECT_FALSE(guests.isEmpty());
        EXPECT_FALSE(invitations.isEmpty());
        EXPECT_FALSE(legacy.isEmpty());
        // first() needs a row, hence the fatal check. It ends the whole test, so the remaining
        // fixtures are not looked at after a failure here.
        ASSERT_EQ(std.size(), 1);
        // The save-the-date total and the guest list come from separate answers, so editing one in
        // the fixture means editing the other.
        EXPECT_EQ(std.first().legacyTotal, legacy.size());

        // The layout answer as the procedure sends it, through the same reader
        // the service uses.
        const QJsonValue layoutAnswer = answers.value(QStringLiteral("orvo_console_get_seating_layout"));
        // The reader takes bytes, so the value is turned back into JSON text. An answer that is
        // null or has no entry becomes the literal null, which has to decode to no layout.
        const QByteArray body = layoutAnswer.isObject() ? QJsonDocument(layoutAnswer.toObject()).toJson()
                                                        : QByteArray("null");
        const std::optional<SeatingLayout> layout = decodeSeatingLayoutAnswer(body);
        // This ties the fixture to the event type in both directions: seated types must have a
        // layout, and other types must not.
        EXPECT_EQ(layout.has_value(), isSeatedEventType(event.eventType));
        if (layout) {
            EXPECT_EQ(compact(normalised(layout->toJson())), compact(normalised(layoutAnswer)));
            EXPECT_EQ(decodeOne<SeatingLayout>(layout->toJson()), *layout);
            // Assignments point at seats of the layout.
            QSet<QUuid> seats;
            // Elements and seats may both be absent and then count as empty. Any assignment in
            // such a layout would fail below, as there is no seat it could point at.
            for (const SeatingElement &element : layout->elements.value_or(QList<SeatingElement>{})) {
                for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>{}))
                    seats.insert(seat.id);
            }
            for (const SeatingAssignment &assignment : layout->assignments.value_or(QList<SeatingAssignment>{}))
                EXPECT_TRUE(seats.contains(assignment.seatId));
        } else {
            // Without a layout there is nothing to be unassigned from, so the list has to be
            // empty.
            EXPECT_TRUE(unassigned.isEmpty());
        }
    }
}

TEST(EventFixture, CompanionsAndDoorRowsAreStableAcrossReads)
{
    int companionsWithoutId = 0;
    for (const DemoEventFixture &fixture : localbackend::demo::eventFixtures()) {
        SCOPED_TRACE(fixture.kind.toStdString());
        const QJsonValue legacyAnswer = fixture.answers.value(QStringLiteral("orvo_tovel_get_event_legacy_guests"));
        // Every call decodes all three answers afresh. Comparing two calls therefore catches an id
        // made up at random during decoding, which comparing one result with itself would not.
        const auto read = [&] {
            return doorAttendees(
                event_wire::decodeRows<EventGuest>(fixture.answers.value(QStringLiteral("orvo_console_get_event_guests"))),
                event_wire::decodeRows<EventInvitation>(
                    fixture.answers.value(QStringLiteral("orvo_console_get_event_invitations"))),
                event_wire::decodeRows<LegacyEventGuest>(legacyAnswer));
        };
        EXPECT_EQ(read(), read());

        // Through the read cache's copy as well: encoded and decoded again.
        QJsonArray cached;
        for (const LegacyEventGuest &guest : event_wire::decodeRows<LegacyEventGuest>(legacyAnswer)) {
            cached.append(guest.toJson());
            // This looks at the companions' raw JSON, since a decoded companion has an id either
            // way. Absent companions, or ones that are not a list, count as none.
            for (const QJsonValue &companion : guest.companions ? guest.companions->jsonArray().value_or(QJsonArray{})
                                                                : QJsonArray{}) {
                if (!companion.toObject().contains(QStringLiteral("id")))
                    ++companionsWithoutId;
            }
        }
        const auto fromCache = event_wire::decodeRows<LegacyEventGuest>(QJsonValue(cached));
        const auto fromAnswer = event_wire::decodeRows<LegacyEventGuest>(legacyAnswer);
        // The loop below indexes both lists with one counter, so unequal lengths must stop the
        // test first.
        ASSERT_EQ(fromCache.size(), fromAnswer.size());
        for (qsizetype i = 0; i < fromCache.size(); ++i)
            EXPECT_EQ(fromCache[i].decodedCompanions(), fromAnswer[i].decodedCompanions());

        // The unassigned list names legacy companions by the ids the guests carry.
        for (const UnassignedGuest &entry : event_wire::decodeRows<UnassignedGuest>(
                 fixture.answers.value(QStringLiteral("orvo_console_list_unassigned_guests")))) {
            if (!entry.legacyCompanionId)
                continue;
            bool found = false;
            // Guest and companion id must match on the same guest; a companion with the right id
            // under another guest does not count.
            for (const LegacyEventGuest &guest : fromAnswer) {
                for (const LegacyCompanion &companion : guest.decodedCompanions())
                    found = found || (guest.id == entry.legacyGuestId && companion.id == *entry.legacyCompanionId);
            }
            EXPECT_TRUE(found) << entry.legacyCompanionId->toString().toStdString();
        }
    }
    // Guards against a hollow pass: if every companion had a stored id, the comparisons above
    // would hold without testing how missing ids are filled in.
    EXPECT_GT(companionsWithoutId, 0) << "the fixture should hold a companion stored without an id";
}

} // namespace orvo

namespace orvo {

// Door and invitation tokens stay in memory: the copies meant for the read
// cache carry none of them and lose nothing else.
TEST(EventFixture, CacheCopiesCarryNoTokens)
{
    for (const DemoEventFixture &fixture : localbackend::demo::eventFixtures()) {
        SCOPED_TRACE(fixture.kind.toStdString());
        const auto &answers = fixture.answers;
        for (const EventGuest &guest :
             event_wire::decodeRows<EventGuest>(answers.value(QStringLiteral("orvo_console_get_event_guests")))) {
            const QJsonObject cached = guest.withoutTokens().toJson();
            EXPECT_FALSE(cached.contains(QStringLiteral("out_qr_token")));
            // The key count shows that nothing else went missing: a guest encoded with 12 keys,
            // token included, must have 11 afterwards, and one without a token keeps its count.
            EXPECT_EQ(cached.size(), guest.toJson().size() - (guest.outQrToken ? 1 : 0));
        }
        for (const LegacyEventGuest &guest : event_wire::decodeRows<LegacyEventGuest>(
                 answers.value(QStringLiteral("orvo_tovel_get_event_legacy_guests")))) {
            // Without a token to begin with, the check for its absence would pass whatever
            // withoutTokens did.
            ASSERT_TRUE(guest.qrToken);
            LegacyEventGuest cached = guest.withoutTokens();
            EXPECT_FALSE(cached.toJson().contains(QStringLiteral("qr_token")));
            // Putting the token back must make the copy equal to the original, which shows that no
            // other compared field was touched.
            cached.qrToken = guest.qrToken;
            EXPECT_EQ(cached, guest);
        }
        for (const LegacyEventInvitation &invitation : event_wire::decodeRows<LegacyEventInvitation>(
                 answers.value(QStringLiteral("orvo_tovel_get_legacy_invitation_status")))) {
            // The token must be present first here too. For invitations only its removal is
            // checked, not the remaining fields.
            ASSERT_TRUE(invitation.inviteToken);
            EXPECT_FALSE(invitation.withoutTokens().toJson().contains(QStringLiteral("invite_token")));
        }
    }
}

} // namespace orvo
