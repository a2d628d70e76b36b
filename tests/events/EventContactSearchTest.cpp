/*
 * Checks the contact search records in both directions: parameter objects going out through
 * toJson, and search hits and RSVP counters coming in through the decoders. Absent optional
 * parameters must leave no key behind, and a hit's identity is built from its kind and the id that
 * belongs to that kind. Decoding is strict, so malformed ids and counters are refused instead of
 * being replaced by a default.
 */
#include "events/records/EventContactSearch.h"

#include "EventTestJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

TEST(EventContactSearch, ParametersLeaveOutWhatIsAbsent)
{
    const QUuid event(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    SearchEventContactsParam search{event, std::nullopt, std::nullopt, 50, 0};
    // Ids are written in upper case although the QUuid was parsed from lower-case text. The absent
    // query and kind must not appear even as null.
    EXPECT_EQ(compact(search.toJson()), compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                                           "p_limit": 50, "p_offset": 0})")));
    search.pQuery = QStringLiteral("vau");
    search.pKind = QStringLiteral("legacy");
    // Only the key names are compared, sorted, so the order in which toJson inserts them does not
    // matter.
    EXPECT_EQ(sortedKeys(search.toJson()), (QStringList{"p_event_id", "p_kind", "p_limit", "p_offset", "p_query"}));

    const QUuid contact(QStringLiteral("4c7d2e19-3b8a-4f56-9e01-2d3c4b5a6978"));
    AddLegacyGuestParam add{event, contact, std::nullopt};
    EXPECT_EQ(compact(add.toJson()), compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                                        "p_legacy_contact_id": "4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978"})")));
    add.pInviteEmail = QStringLiteral("press@x.test");
    EXPECT_EQ(add.toJson().value(QStringLiteral("p_invite_email")).toString(), QStringLiteral("press@x.test"));

    SetLegacyGuestInviteEmailParam setEmail{contact, std::nullopt};
    EXPECT_EQ(sortedKeys(setEmail.toJson()), QStringList{"p_legacy_guest_id"});
}

TEST(EventContactSearch, HitIdentity)
{
    struct Case
    {
        const char *hit;
        const char *id;
    };
    // The kind is matched exactly: "Member" with a capital is treated like a legacy hit and takes
    // its contact_id, even though a member_id is present. A hit without the id its kind needs gets
    // the bare prefix, so two such hits of one kind share an identity.
    const Case cases[] = {
        {R"({"kind": "member", "already_added": false})", "m-"},
        {R"({"kind": "member", "member_id": "2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b", "already_added": false})",
         "m-2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B"},
        {R"({"kind": "Member", "member_id": "2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b",
             "contact_id": "4c7d2e19-3b8a-4f56-9e01-2d3c4b5a6978", "already_added": false})",
         "l-4C7D2E19-3B8A-4F56-9E01-2D3C4B5A6978"},
        {R"({"kind": "legacy", "already_added": true})", "l-"},
        {R"({"kind": "legacy", "contact_id": "2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b", "already_added": true})",
         "l-2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hit);
        EXPECT_EQ(decodeOne<EventContactResult>(c.hit).id(), QString::fromUtf8(c.id));
    }
}

TEST(EventContactSearch, LegacyHitsCompareEveryFieldIncludingAlreadyAdded)
{
    const char *hit = R"({"id": "4c7d2e19-3b8a-4f56-9e01-2d3c4b5a6978", "display_name": "Inès", "already_added": false})";
    const auto fresh = decodeOne<LegacyContactSearchResult>(hit);
    auto added = fresh;
    // Flipping the flag has to change both equality and hash; otherwise a hit that was just added
    // would look unchanged to code that compares old and new results.
    added.alreadyAdded = true;
    EXPECT_NE(fresh, added);
    EXPECT_NE(qHash(fresh), qHash(added));
    EXPECT_EQ(qHash(fresh), qHash(decodeOne<LegacyContactSearchResult>(hit)));
    EXPECT_TRUE(decodeOne<LegacyContactSearchResult>(added.toJson()).alreadyAdded);
    // "4c7d2e19" is only the first group of a UUID, so decoding fails, and the failure names the
    // key at fault.
    EXPECT_EQ(decodeFailure<LegacyContactSearchResult>(R"({"id": "4c7d2e19", "already_added": false})"),
              QStringLiteral("id"));
}

TEST(EventContactSearch, RsvpCounters)
{
    const QUuid event(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // A counter must be a whole number: null is not read as zero, and 2.5 is not rounded.
    EXPECT_THROW(event_wire::decodeRows<OverviewRsvpCounts>(
                     json(R"([{"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "confirmed": null,
                               "unanswered": 2}])")),
                 JsonError);
    EXPECT_THROW(event_wire::decodeRows<OverviewRsvpCounts>(
                     json(R"([{"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "confirmed": 2.5,
                               "unanswered": 2}])")),
                 JsonError);
    // With no rows, the result is zero for both counters under the event id that was asked for.
    EXPECT_EQ(OverviewRsvpCounts::firstOrZero({}, event), (OverviewRsvpCounts{event, 0, 0}));
    const auto rows = event_wire::decodeRows<OverviewRsvpCounts>(
        json(R"([{"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "confirmed": 31, "unanswered": 9},
                 {"event_id": "0f8fad5b-d9cb-469f-a165-70867728950e", "confirmed": 1, "unanswered": 1}])"));
    // With rows, the first one is returned as it stands and the id passed in plays no part: a
    // random id still yields the event's 31 and 9, and the second row is ignored.
    EXPECT_EQ(OverviewRsvpCounts::firstOrZero(rows, QUuid::createUuid()), (OverviewRsvpCounts{event, 31, 9}));
}

} // namespace orvo
