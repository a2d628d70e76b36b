/*
 * Decodes guest, invitation and group rows from small JSON literals and checks the values the
 * records derive from them. Two builders supply the ids that decoding needs, so a case spells out
 * the keys it is about, and the finished object goes through decodeOne or decodeFailure. Rejected
 * input is judged by the key path that JsonError carries or by the throw alone. The group tests
 * also build records directly and check the JSON that the parameter records write.
 */
#include "events/records/EventGuest.h"
#include "events/records/GuestGroupRecords.h"

#include "EventTestJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace event_guest_test {

// Starts from the two ids a guest row needs and lays the case's keys over them. Since insert
// replaces an existing value, extraKeys could override an id as well; "{}" leaves the two ids
// alone. A null in extraKeys is stored as null, not treated as a removal.
QJsonObject guestJson(const char *extraKeys)
{
    QJsonObject source = object(R"({"out_id": "3d4e5f60-7182-4394-a5b6-c7d8e9f0a1b2",
                                    "out_event_id": "0f8fad5b-d9cb-469f-a165-70867728950e"})");
    const QJsonObject extra = object(extraKeys);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        source.insert(it.key(), it.value());
    return source;
}

// Here member_id goes in after the case's keys, so it wins over any member_id in the literal, the
// reverse of guestJson. A case about a bad member_id therefore has to bypass this builder, as
// StrictDecoding does.
EventInvitation invitation(const char *keys)
{
    QJsonObject source = object(keys);
    source.insert(QStringLiteral("member_id"), QStringLiteral("2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b"));
    return decodeOne<EventInvitation>(source);
}

} // namespace event_guest_test

using namespace event_guest_test;

// The name is picked in order: the exact kind "erased" hides any stored name, then
// out_display_name, then out_guest_name, then "Unknown". The kind is case-sensitive, so "Erased"
// falls through and "Noor Haddad" is shown.
TEST(EventGuest, DisplayName)
{
    struct Case
    {
        const char *keys;
        const char *name;
    };
    // Presence decides, not content: an empty out_display_name gives "" even though "Noor H." is
    // available, while null counts as absent and lets the next choice apply.
    const Case cases[] = {
        {R"({"out_guest_kind": "erased", "out_display_name": "Noor Haddad"})", "Erased member"},
        {R"({"out_guest_kind": "Erased", "out_display_name": "Noor Haddad"})", "Noor Haddad"},
        {R"({"out_display_name": "", "out_guest_name": "Noor H."})", ""},
        {R"({"out_guest_name": "Noor H."})", "Noor H."},
        {R"({"out_display_name": null, "out_guest_name": null})", "Unknown"},
        {R"({"out_guest_kind": "companion"})", "Unknown"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(decodeOne<EventGuest>(guestJson(c.keys)).displayName(), QString::fromUtf8(c.name));
    }
}

// Guests with the same row id are equal and hash alike whatever their status or check-in time.
// Comparing two EventGuest values therefore cannot reveal that a guest has changed; invitations,
// checked further down, do differ when a field differs.
TEST(EventGuest, IdentityIsTheRowIdAlone)
{
    const auto accepted = decodeOne<EventGuest>(guestJson(R"({"out_rsvp_status": "accepted"})"));
    const auto checkedIn = decodeOne<EventGuest>(
        guestJson(R"({"out_rsvp_status": "declined", "out_checked_in_at": "2025-06-12T19:00:00Z"})"));
    EXPECT_EQ(accepted, checkedIn);
    EXPECT_EQ(qHash(accepted), qHash(checkedIn));
    // QUuid parses either letter case to the same value, so the upper-case text matches the
    // lower-case id in the JSON.
    EXPECT_EQ(accepted.id(), QUuid(QStringLiteral("3D4E5F60-7182-4394-A5B6-C7D8E9F0A1B2")));

    // One second in decide_later_at is enough to make the invitations unequal, while their id()
    // stays the same.
    const auto a = invitation(R"({"decide_later_at": "2025-04-21T12:00:00Z"})");
    const auto b = invitation(R"({"decide_later_at": "2025-04-21T12:00:01Z"})");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
}

// An optional key may be missing, but an id that is not a UUID or a flag that is not a JSON
// boolean fails under its own key. Dietary text and an unreadable check-in time are tolerated:
// decodeFailure returns nothing when decoding succeeds.
TEST(EventGuest, StrictDecoding)
{
    EXPECT_EQ(decodeFailure<EventGuest>(guestJson(R"({"out_member_id": "member-7"})")), QStringLiteral("out_member_id"));
    EXPECT_EQ(decodeFailure<EventGuest>(guestJson(R"({"out_parent_guest_id": "x"})")),
              QStringLiteral("out_parent_guest_id"));
    EXPECT_EQ(decodeFailure<EventGuest>(guestJson(R"({"out_tenant_is_vip": "yes"})")),
              QStringLiteral("out_tenant_is_vip"));
    EXPECT_EQ(decodeFailure<EventGuest>(guestJson(R"({"out_dietary_preferences": "vegan"})")), std::nullopt);
    EXPECT_EQ(decodeFailure<EventGuest>(guestJson(R"({"out_checked_in_at": "whenever"})")), std::nullopt);
    QJsonObject noEvent = guestJson("{}");
    noEvent.remove(QStringLiteral("out_event_id"));
    // Caught by hand because the path matters as well as the throw. The row at index 0 is valid,
    // so the failure has to be reported with the prefix "[1]".
    try {
        event_wire::decodeRows<EventGuest>(QJsonValue(QJsonArray{guestJson("{}"), noEvent}));
        ADD_FAILURE() << "a guest without its event decoded";
    } catch (const JsonError &error) {
        EXPECT_EQ(error.path(), QStringLiteral("[1].out_event_id"));
    }
    // An absent optional is left out when written, not sent as null.
    EXPECT_FALSE(decodeOne<EventGuest>(guestJson("{}")).toJson().contains(QStringLiteral("out_member_id")));
    EXPECT_EQ(decodeFailure<EventInvitation>(R"({"member_id": null})"), QStringLiteral("member_id"));
}

// A reminder needs three things at once: the lifecycle is exactly "issued", no reminder_sent_at is
// present, and the RSVP is absent or exactly "pending". "Issued" and "Pending" both give false,
// since letter case counts.
TEST(EventInvitation, CanSendReminder)
{
    struct Case
    {
        const char *keys;
        bool expected;
    };
    const Case cases[] = {
        {R"({"invitation_lifecycle": "issued"})", true},
        {R"({"invitation_lifecycle": "issued", "rsvp_status": "pending"})", true},
        {R"({"invitation_lifecycle": "issued", "reminder_sent_at": "2025-04-28T09:00:00Z"})", false},
        {R"({"invitation_lifecycle": "issued", "rsvp_status": "accepted"})", false},
        {R"({"invitation_lifecycle": "Issued"})", false},
        {R"({})", false},
        {R"({"invitation_lifecycle": "issued", "rsvp_status": "Pending"})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(invitation(c.keys).canSendReminder(), c.expected);
    }
}

// True for an accepted guest whose reconfirmation request has a readable time and whose answer is
// missing, unreadable or earlier than that request.
TEST(EventInvitation, NeedsReconfirmation)
{
    struct Case
    {
        const char *keys;
        bool expected;
    };
    // Equal times count as answered, so 08:00:00 against 08:00:00 gives false. Fractions take
    // part: a request at 08:00:00.750 is later than an answer at 08:00:00 and gives true. An
    // unreadable or empty request time gives false whatever the answer says.
    const Case cases[] = {
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z", "responded_at": "later"})",
         true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "20 May", "responded_at": "2025-05-01T08:00:00Z"})",
         false},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z",
             "responded_at": "2025-05-20T08:00:00Z"})", false},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00Z",
             "responded_at": "2025-05-20T07:59:59Z"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "2025-05-20T08:00:00.750Z",
             "responded_at": "2025-05-20T08:00:00Z"})", true},
        {R"({"rsvp_status": "accepted", "reconfirm_requested_at": "", "responded_at": "2025-05-20T07:00:00Z"})", false},
        {R"({"rsvp_status": "declined", "reconfirm_requested_at": "2025-05-20T08:00:00Z"})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(invitation(c.keys).needsReconfirmation(), c.expected);
    }
}

// The number shown is members plus legacy, so 2 and 1 with 9 skipped reads "3 contacts". The
// skipped count never reaches the text, and the singular is used for exactly 1, not for 0.
TEST(GuestGroups, SavedMessage)
{
    struct Case
    {
        qint64 members;
        qint64 legacy;
        qint64 skipped;
        const char *text;
    };
    const Case cases[] = {
        {1, 0, 0, "Saved 1 contact to group 'Press'. Reuse it from Add Group on any event."},
        {0, 1, 5, "Saved 1 contact to group 'Press'. Reuse it from Add Group on any event."},
        {0, 0, 0, "Saved 0 contacts to group 'Press'. Reuse it from Add Group on any event."},
        {2, 1, 9, "Saved 3 contacts to group 'Press'. Reuse it from Add Group on any event."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const CreateGroupFromEventResult result{QUuid::createUuid(), c.members, c.legacy, c.skipped};
        EXPECT_EQ(result.savedMessage(QStringLiteral("Press")), QString::fromUtf8(c.text));
    }
    // The group name must come out literally. With chained QString::arg calls, a "%1" inside an
    // inserted name would itself be taken for a place marker.
    const CreateGroupFromEventResult result{QUuid::createUuid(), 2, 0, 0};
    EXPECT_EQ(result.savedMessage(QStringLiteral("%1 & %2")),
              QStringLiteral("Saved 2 contacts to group '%1 & %2'. Reuse it from Add Group on any event."));
}

TEST(GuestGroups, RowsAndParameters)
{
    // No rows give zero counts instead of an error; with several rows the first one is taken and
    // the rest ignored.
    EXPECT_EQ(AddGroupResult::firstOrNone({}), (AddGroupResult{0, 0}));
    EXPECT_EQ(AddGroupResult::firstOrNone(event_wire::decodeRows<AddGroupResult>(
                  json(R"([{"added_count": 4, "skipped_count": 1}, {"added_count": 9, "skipped_count": 9}])"))),
              (AddGroupResult{4, 1}));
    EXPECT_THROW(event_wire::decodeRows<AddGroupResult>(json(R"([{"added_count": 4.5, "skipped_count": 1}])")),
                 JsonError);

    const QUuid group = QUuid::createUuid();
    // An absent text and a present but empty one are different values, because the optional itself
    // takes part in the comparison.
    EXPECT_NE((GroupSummary{group, QStringLiteral("Press"), std::nullopt, 3}),
              (GroupSummary{group, QStringLiteral("Press"), QString(), 3}));
    const auto vip = decodeOne<DirectorySearchResult>(R"({"member_id": "2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b",
                                                          "is_vip": true})");
    auto notVip = vip;
    notVip.isVip = false;
    EXPECT_NE(vip, notVip);
    EXPECT_FALSE(vip.toJson().contains(QStringLiteral("display_name")));

    const QUuid event(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const QUuid member(QStringLiteral("2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b"));
    // QJsonObject keeps its keys sorted, so the compact texts match regardless of insertion order.
    // The ids go in lower case and must come out upper case.
    EXPECT_EQ(compact(AddGuestParam{event, member}.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                 "p_member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B"})")));
    // These records are filled by position, and the key names show what the second id means:
    // p_guest_id here, p_member_id when adding a guest.
    EXPECT_EQ(sortedKeys(RemoveGuestParam{event, member}.toJson()), (QStringList{"p_event_id", "p_guest_id"}));
    EXPECT_EQ(sortedKeys(AddGroupParam{event, group}.toJson()), (QStringList{"p_event_id", "p_group_id"}));
}

} // namespace orvo
