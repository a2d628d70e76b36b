/*
 * Checks the JSON contract of the records and parameters used for sending invitations, member
 * reminders and save-the-date mails. Results are decoded from literal answers, while parameters
 * are built in code and compared with the JSON they write. One rule runs through both directions:
 * an optional value that is null or missing reads as absent, and an absent value is left out when
 * writing. A failed decode is checked through decodeFailure, which gives the key that could not be
 * read.
 */
#include "events/records/LegacyInvitations.h"
#include "events/records/SaveTheDate.h"

#include "EventTestJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace invitations_std_test {

const QUuid kStdEvent(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

} // namespace invitations_std_test

using namespace invitations_std_test;

TEST(SendResults, OnlySuccessIsRequired)
{
    const auto sent = decodeOne<SendEventInviteResult>(R"({"success": true})");
    EXPECT_TRUE(sent.success);
    EXPECT_FALSE(sent.sent);
    EXPECT_FALSE(sent.failed);
    EXPECT_FALSE(sent.error);
    EXPECT_FALSE(sent.code);
    EXPECT_EQ(compact(sent.toJson()), "{\"success\":true}");
    // A count without "success" is refused: the flag is not assumed from the other keys.
    EXPECT_EQ(decodeFailure<SendSeatAssignmentResult>(R"({"sent": 3})"), QStringLiteral("success"));
    // An optional key may be missing, but a value of the wrong type still fails. The text "3" is
    // not converted to a number.
    EXPECT_EQ(decodeFailure<SendEventStdResult>(R"({"success": true, "sent": "3"})"), QStringLiteral("sent"));
    EXPECT_FALSE(decodeOne<SendCancellationResult>(R"({"success": true, "total": null})").total);
    // A mail function answers one object, not an array.
    EXPECT_THROW(event_wire::decodeObject<SendEventInviteResult>(json(R"([{"success": true}])")), JsonError);
    // "success": false is an ordinary answer that decodes normally, so callers have to look at the
    // flag and the code; no exception tells them.
    EXPECT_EQ(event_wire::decodeObject<SendCancellationResult>(json(R"({"success": false, "code": "NO_RECIPIENTS"})"))
                  .code,
              QStringLiteral("NO_RECIPIENTS"));
}

TEST(LegacyEventInvitation, IdsAreRequiredAndTheRestOptional)
{
    const char *ids = R"({"invitation_id": "f1a2b3c4-d5e6-4f70-8192-a3b4c5d6e7f8",
                          "legacy_guest_id": "9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f",
                          "legacy_contact_id": "4c7d2e19-3b8a-4f56-9e01-2d3c4b5a6978"})";
    const auto invitation = decodeOne<LegacyEventInvitation>(ids);
    EXPECT_EQ(sortedKeys(invitation.toJson()), (QStringList{"invitation_id", "legacy_contact_id", "legacy_guest_id"}));
    // Written in upper case here and in lower case in the JSON; the two match because QUuid
    // compares values, not text.
    EXPECT_EQ(invitation.id(), QUuid(QStringLiteral("F1A2B3C4-D5E6-4F70-8192-A3B4C5D6E7F8")));
    auto viewed = invitation;
    viewed.viewedAt = QStringLiteral("2025-05-01T12:40:00+00:00");
    EXPECT_NE(viewed, invitation);
    // A shortened id fails the whole record under its own key instead of turning into a null id.
    EXPECT_EQ(decodeFailure<LegacyEventInvitation>(with(object(ids), QStringLiteral("legacy_guest_id"),
                                                        QStringLiteral("9b2e4c1a"))),
              QStringLiteral("legacy_guest_id"));
}

TEST(SendMemberReminders, TheMemberListIsWrittenOnlyWhenGiven)
{
    // No list and an empty list are different requests. std::nullopt leaves p_member_ids out
    // altogether, while an empty list is written as [], so the two must not be merged.
    SendMemberRemindersParam all{kStdEvent, std::nullopt};
    EXPECT_EQ(sortedKeys(all.toJson()), QStringList{"p_event_id"});
    SendMemberRemindersParam none{kStdEvent, QList<QUuid>{}};
    EXPECT_EQ(none.toJson().value(QStringLiteral("p_member_ids")), QJsonValue(QJsonArray{}));
    SendMemberRemindersParam some{kStdEvent, QList<QUuid>{QUuid(QStringLiteral("2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b"))}};
    // Ids are written in upper case without braces, whatever the case they were read in.
    EXPECT_EQ(compact(some.toJson().value(QStringLiteral("p_member_ids"))), "[\"2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B\"]");
    EXPECT_EQ(decodeOne<SendMemberRemindersResult>(R"({"reminded_count": 4})").remindedCount, 4);
}

TEST(SaveTheDate, StateAndSignals)
{
    // std_sent_by is null and std_member_status is missing, the two ways in which an optional
    // value can be absent.
    const char *state = R"({"std_enabled": true, "std_status": "draft", "std_sent_by": null,
        "legacy_total": 5, "legacy_sent": 0, "legacy_saved": 0, "legacy_dismissed": 0,
        "member_total": 8, "member_sent": 0, "member_saved": 0, "member_dismissed": 0})";
    const auto decoded = decodeOne<StdEventState>(state);
    EXPECT_FALSE(decoded.stdSentBy);
    EXPECT_FALSE(decoded.stdMemberStatus);
    const QJsonObject written = decoded.toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("std_sent_by")));
    EXPECT_FALSE(written.contains(QStringLiteral("std_member_status")));
    // Dropping the absent keys loses nothing: the shorter object decodes to an equal record.
    EXPECT_EQ(decodeOne<StdEventState>(written), decoded);
    // The counters are not optional. A null fails and is not read as 0.
    EXPECT_EQ(decodeFailure<StdEventState>(with(object(state), QStringLiteral("member_saved"), QJsonValue())),
              QStringLiteral("member_saved"));

    // id() returns guest_id for a signal, and legacy_guest_id for the legacy recipient below.
    const auto signal = decodeOne<StdGuestSignal>(
        R"({"track": "member", "guest_id": "3d4e5f60-7182-4394-a5b6-c7d8e9f0a1b2", "has_std_token": false})");
    EXPECT_EQ(signal.id(), QUuid(QStringLiteral("3D4E5F60-7182-4394-A5B6-C7D8E9F0A1B2")));
    EXPECT_FALSE(signal.stdSignal);
    EXPECT_EQ(decodeOne<StdLegacyRecipient>(R"({"legacy_guest_id": "9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f"})").id(),
              QUuid(QStringLiteral("9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F")));
}

TEST(SaveTheDate, Parameters)
{
    // Without a path the p_path key is missing, not null.
    EXPECT_EQ(compact(SetEventStdHeroParam{kStdEvent, std::nullopt}.toJson()),
              "{\"p_event_id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\"}");
    const SetEventStdHeroParam hero{kStdEvent, QStringLiteral("events/x/std.jpg")};
    EXPECT_EQ(hero.toJson().value(QStringLiteral("p_path")), QJsonValue(QStringLiteral("events/x/std.jpg")));
    const StdLegacyRecipientsParam recipients{kStdEvent, false};
    // false is a value, not an absence, so it has to be written.
    EXPECT_EQ(recipients.toJson().value(QStringLiteral("p_only_unsent")), QJsonValue(false));
    // The expected text goes through object and compact as well, so spacing and key order cannot
    // cause a difference.
    EXPECT_EQ(compact(SetEventWalletEnabledParam{kStdEvent, false}.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_enabled": false})")));
    const SetEventStdEnabledParam enabled{kStdEvent, true};
    EXPECT_EQ(enabled.toJson().value(QStringLiteral("p_enabled")), QJsonValue(true));
}

} // namespace orvo
