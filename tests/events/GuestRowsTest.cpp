/*
 * Runs four hand-written member guests, their invitations and two legacy guests through
 * unifiedGuestRows and doorAttendees and checks the rows that come out. The fixtures are decoded
 * from wire JSON with event_wire::decodeRows, so the tests cover the path from a stored record to
 * a displayed row. Both functions take the same three lists and return member rows first, then
 * legacy rows. They differ in whom they take in: the unified list has one row per guest record,
 * while the door list drops guests who are not coming and gives each remaining legacy companion a
 * separate row. The tests address rows by index, so the order of the fixtures is part of what they
 * check.
 */
#include "events/records/GuestRows.h"
#include "platform/json/UuidText.h"

#include "EventTestJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace guest_rows_test {

// The four records differ on purpose: a checked-in VIP member, an erased member whose name is
// still stored, a member with no name at all, and a companion. The companion has no member id and
// hangs on the first guest through out_parent_guest_id, so what happens to the first guest at the
// door also decides the companion's row.
QList<EventGuest> memberGuests()
{
    return event_wire::decodeRows<EventGuest>(json(R"([
        {"out_id": "10000000-0000-4000-8000-000000000001", "out_event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "out_member_id": "20000000-0000-4000-8000-000000000001", "out_display_name": "Noor Haddad",
         "out_email": "noor@haddad.test", "out_tenant_is_vip": true, "out_checked_in_at": "2025-06-12T19:00:41.27Z"},
        {"out_id": "10000000-0000-4000-8000-000000000002", "out_event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "out_member_id": "20000000-0000-4000-8000-000000000002", "out_display_name": "Kai Brandt",
         "out_guest_kind": "erased"},
        {"out_id": "10000000-0000-4000-8000-000000000003", "out_event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "out_member_id": "20000000-0000-4000-8000-000000000003"},
        {"out_id": "10000000-0000-4000-8000-000000000004", "out_event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "out_guest_kind": "companion", "out_parent_guest_id": "10000000-0000-4000-8000-000000000001",
         "out_guest_name": "Sami Haddad"}])"));
}

// Order matters here. The first member has two issued invitations, declined and then accepted, and
// the later one must win. The second has an issued invitation without an answer. The third has
// only a draft, whose "declined" must not count.
QList<EventInvitation> memberInvitations()
{
    return event_wire::decodeRows<EventInvitation>(json(R"([
        {"member_id": "20000000-0000-4000-8000-000000000001", "invitation_lifecycle": "issued", "rsvp_status": "declined"},
        {"member_id": "20000000-0000-4000-8000-000000000001", "invitation_lifecycle": "issued", "rsvp_status": "accepted"},
        {"member_id": "20000000-0000-4000-8000-000000000002", "invitation_lifecycle": "issued"},
        {"member_id": "20000000-0000-4000-8000-000000000003", "invitation_lifecycle": "draft", "rsvp_status": "declined"}])"));
}

// The blanks around the first guest's names test trimming. None of the companions has a stored id,
// so theirs have to be derived. The second guest has the status "Unavailable" with a capital
// letter and a companion who must stay away from the door list too.
QList<LegacyEventGuest> legacyGuests()
{
    return event_wire::decodeRows<LegacyEventGuest>(json(R"([
        {"id": "30000000-0000-4000-8000-000000000001", "event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "legacy_contact_id": "40000000-0000-4000-8000-000000000001",
         "tenant_id": "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61", "is_checked_in": true,
         "checked_in_at": "2025-06-12T19:03:00Z", "checkin_method": "qr", "rsvp_status": "accepted",
         "first_name": " Inès", "last_name": "Vauclair ", "primary_email": "ines@x.test", "organization": "Atelier",
         "seat_label": "T1-2", "is_vip": true,
         "companions": [{"name": "Paul", "checked_in_at": "2025-06-12T19:03:30Z"}, {"name": "Marie"}]},
        {"id": "30000000-0000-4000-8000-000000000002", "event_id": "0f8fad5b-d9cb-469f-a165-70867728950e",
         "legacy_contact_id": "40000000-0000-4000-8000-000000000002",
         "tenant_id": "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61", "is_checked_in": false, "rsvp_status": "Unavailable",
         "display_name": "Ada Stone", "companions": [{"name": "Bo"}]}])"));
}

} // namespace guest_rows_test

using namespace guest_rows_test;

TEST(GuestRows, LastNameFirst)
{
    struct Case
    {
        const char *name;
        const char *key;
    };
    // Leading spaces are skipped and the text is cut at the first space after a word; the rest
    // moves to the front unchanged. "One  Two" therefore keeps its second space and gives " Two
    // One". When there is no second part the input comes back untouched, blanks included, as with
    // "  One" and "One ". A tab does not separate words.
    const Case cases[] = {
        {"One Two Three", "Two Three One"},
        {"One Two", "Two One"},
        {"One", "One"},
        {"", ""},
        {"One ", "One "},
        {"  One Two", "Two One"},
        {"  One", "  One"},
        {"One  Two", " Two One"},
        {"Inès Vauclair-Roy", "Vauclair-Roy Inès"},
        {"One\tTwo", "One\tTwo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lastNameFirst(QString::fromUtf8(c.name)), QString::fromUtf8(c.key));
    }
}

TEST(GuestRows, ChannelAndEquality)
{
    EXPECT_EQ(guestChannelFromRaw(u"orvo"), GuestChannel::orvo);
    EXPECT_EQ(guestChannelFromRaw(u"legacy"), GuestChannel::legacy);
    // Raw channel values are matched by case, and an unknown text gives no channel instead of a
    // default.
    EXPECT_FALSE(guestChannelFromRaw(u"Legacy"));
    EXPECT_EQ(guestChannelRawValue(GuestChannel::legacy), QStringLiteral("legacy"));

    UnifiedGuestRow row;
    row.id = QUuid::createUuid();
    row.displayName = QStringLiteral("Noor");
    UnifiedGuestRow erased = row;
    erased.isErased = true;
    // The two rows share id and name, so only isErased can make them differ. If equality ignored
    // it, a comparison of old and new rows would miss an erasure.
    EXPECT_NE(row, erased);

    DoorAttendee door;
    door.id = QStringLiteral("m-X");
    DoorAttendee manual = door;
    manual.checkinMethod = QStringLiteral("manual");
    EXPECT_NE(door, manual);
}

TEST(GuestRows, UnifiedRowsFromMemberAndLegacyGuests)
{
    const QList<UnifiedGuestRow> rows = unifiedGuestRows(memberGuests(), memberInvitations(), legacyGuests());
    // Four member records plus two legacy guests make six; the legacy companions Paul, Marie and
    // Bo get no row here. The assertion ends the test early because the checks below index into
    // the list.
    ASSERT_EQ(rows.size(), 6);

    EXPECT_EQ(rows[0].channel, GuestChannel::orvo);
    EXPECT_EQ(rows[0].displayName, QStringLiteral("Noor Haddad"));
    EXPECT_EQ(rows[0].email, QStringLiteral("noor@haddad.test"));
    EXPECT_TRUE(rows[0].isVip);
    EXPECT_EQ(rows[0].rsvpStatus, QStringLiteral("accepted")); // the last issued invitation
    EXPECT_TRUE(rows[0].isCheckedIn);
    EXPECT_FALSE(rows[0].isCompanion);

    // Kai Brandt's name is still in the record, but the erased kind replaces it with a fixed
    // label.
    EXPECT_EQ(rows[1].displayName, QStringLiteral("Erased member"));
    EXPECT_TRUE(rows[1].isErased);
    EXPECT_EQ(rows[1].rsvpStatus, QStringLiteral("pending")); // issued without an answer
    EXPECT_FALSE(rows[1].isCheckedIn);

    // A missing name alone gives "Unknown" and does not mark the row as erased.
    EXPECT_EQ(rows[2].displayName, QStringLiteral("Unknown"));
    EXPECT_FALSE(rows[2].rsvpStatus); // no issued invitation
    EXPECT_FALSE(rows[2].isErased);

    EXPECT_EQ(rows[3].displayName, QStringLiteral("Sami Haddad"));

    EXPECT_EQ(rows[4].channel, GuestChannel::legacy);
    // " Inès" and "Vauclair " are joined without their outer blanks.
    EXPECT_EQ(rows[4].displayName, QStringLiteral("Inès Vauclair"));
    EXPECT_EQ(rows[4].email, QStringLiteral("ines@x.test"));
    EXPECT_EQ(rows[4].organization, QStringLiteral("Atelier"));
    EXPECT_EQ(rows[4].seatLabel, QStringLiteral("T1-2"));
    EXPECT_EQ(rows[4].checkedInAt, QStringLiteral("2025-06-12T19:03:00Z"));
    EXPECT_TRUE(rows[4].isCheckedIn);
    EXPECT_EQ(rows[5].displayName, QStringLiteral("Ada Stone"));
    EXPECT_FALSE(rows[5].isVip);
    // The status is passed on as stored, capital letter included; lower case is used only for the
    // comparison at the door.
    EXPECT_EQ(rows[5].rsvpStatus, QStringLiteral("Unavailable"));
}

TEST(GuestRows, DoorAttendees)
{
    const QList<DoorAttendee> rows = doorAttendees(memberGuests(), memberInvitations(), legacyGuests());
    QStringList ids;
    for (const DoorAttendee &row : rows)
        ids << row.id;
    // These companions come from a separate decode, so the expected ids below match only because
    // derived companion ids are repeatable.
    const QList<LegacyCompanion> companions = legacyGuests().first().decodedCompanions();
    ASSERT_EQ(companions.size(), 2);
    // Noor accepted in her last issued invitation; the second legacy guest is
    // unavailable ("Unavailable" compared in lower case) and takes Bo along.
    EXPECT_EQ(ids, (QStringList{"m-10000000-0000-4000-8000-000000000001", "m-10000000-0000-4000-8000-000000000002",
                                "m-10000000-0000-4000-8000-000000000003", "m-10000000-0000-4000-8000-000000000004",
                                "l-30000000-0000-4000-8000-000000000001",
                                "lc-30000000-0000-4000-8000-000000000001-" + uuidText(companions[0].id),
                                "lc-30000000-0000-4000-8000-000000000001-" + uuidText(companions[1].id)}));
    // The prefix of a row id does not tell a member from a member's companion, since both use
    // "m-"; kind does. Legacy guests use "l-", and their companions "lc-" followed by the guest's
    // id and the companion's own.
    EXPECT_EQ(rows[0].kind, DoorAttendee::Kind::memberPrimary);
    EXPECT_TRUE(rows[0].isVip);
    EXPECT_TRUE(rows[0].checkedInAt);
    EXPECT_EQ(rows[1].displayName, QStringLiteral("Erased member"));
    EXPECT_EQ(rows[3].kind, DoorAttendee::Kind::memberCompanion);
    EXPECT_EQ(rows[3].eventGuestId, QUuid(QStringLiteral("10000000-0000-4000-8000-000000000004")));

    EXPECT_EQ(rows[4].kind, DoorAttendee::Kind::legacyPrimary);
    EXPECT_EQ(rows[4].channel, GuestChannel::legacy);
    EXPECT_EQ(rows[4].displayName, QStringLiteral("Inès Vauclair"));
    EXPECT_EQ(rows[4].checkinMethod, QStringLiteral("qr"));
    EXPECT_TRUE(rows[4].isVip);

    EXPECT_EQ(rows[5].kind, DoorAttendee::Kind::legacyCompanion);
    EXPECT_EQ(rows[5].displayName, QStringLiteral("Paul"));
    // VIP status is not inherited: Inès is a VIP, her companion Paul is not.
    EXPECT_FALSE(rows[5].isVip);
    // Paul has a check-in time but no method of his own, and gets "manual" instead of the "qr" of
    // his guest. Marie has no check-in time, so her method stays empty.
    EXPECT_EQ(rows[5].checkinMethod, QStringLiteral("manual"));
    // A companion's row points back to the guest who brought them.
    EXPECT_EQ(rows[5].legacyGuestId, QUuid(QStringLiteral("30000000-0000-4000-8000-000000000001")));
    EXPECT_EQ(rows[6].checkinMethod, std::nullopt);
    EXPECT_FALSE(rows[6].checkedInAt);

    // Built again from a fresh read, the companions' rows keep their ids.
    EXPECT_EQ(doorAttendees(memberGuests(), memberInvitations(), legacyGuests()), rows);

    // A member who declined in the issued invitation gets no door row, and
    // neither does the companion who would come with her.
    QList<EventInvitation> declined = memberInvitations();
    // Removing index 1 takes out the accepted invitation, which leaves "declined" as the first
    // member's only issued answer.
    declined.removeAt(1);
    // With no legacy guests passed in, four member records remain. The first guest and her
    // companion drop out, which leaves the erased member and the unnamed one. A pending answer or
    // a mere draft does not keep a member off the list.
    const QList<DoorAttendee> without = doorAttendees(memberGuests(), declined, {});
    EXPECT_EQ(without.size(), 2);
    EXPECT_EQ(without.first().id, QStringLiteral("m-10000000-0000-4000-8000-000000000002"));
    EXPECT_EQ(without.last().id, QStringLiteral("m-10000000-0000-4000-8000-000000000003"));
}

} // namespace orvo
