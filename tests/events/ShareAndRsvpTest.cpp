/*
 * Checks the records for sharing a guest list and for answering invitations, in both directions:
 * JSON decoded into results, and parameters encoded into request bodies. The share tests cover the
 * title shown for a share, its equality and hash, and the keys its requests send. The RSVP tests
 * cover the conversion between status values and their texts, then results and bodies. Each test
 * builds its own records and shares just one constant event id.
 */
#include "events/records/GuestListShare.h"
#include "events/records/RsvpRecords.h"

#include "EventTestJson.h"

#include <gtest/gtest.h>

namespace orvo {

using namespace event_test;

namespace share_rsvp_test {

const QUuid kShareEvent(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

// Sets the two fields that the title cases vary and leaves the rest of the share at its defaults.
GuestListShare shareNamed(std::optional<QString> name, std::optional<QString> email)
{
    GuestListShare share;
    share.collaboratorName = std::move(name);
    share.collaboratorEmail = std::move(email);
    return share;
}

} // namespace share_rsvp_test

using namespace share_rsvp_test;

// The title is the trimmed name, else the email exactly as stored, else a fixed text.
TEST(GuestListShare, DisplayTitle)
{
    struct Case
    {
        std::optional<QString> name;
        std::optional<QString> email;
        const char *title;
    };
    // Name and email are judged differently. A name of blanks counts as no name, but an email of
    // one blank is still used, giving " " as the title. The email is passed over when it is absent
    // or empty, and it keeps its surrounding blanks.
    const Case cases[] = {
        {QStringLiteral("Léa Martin"), QStringLiteral("lea@x.test"), "Léa Martin"},
        {QStringLiteral(" \tLéa Martin  "), std::nullopt, "Léa Martin"},
        {QStringLiteral("   "), QStringLiteral("lea@x.test"), "lea@x.test"},
        {QStringLiteral("   "), QStringLiteral(" lea@x.test "), " lea@x.test "},
        {QStringLiteral("   "), QString(), "Untitled link"},
        {std::nullopt, std::nullopt, "Untitled link"},
        {std::nullopt, QStringLiteral(" "), " "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(shareNamed(c.name, c.email).displayTitle(), QString::fromUtf8(c.title));
    }
}

TEST(GuestListShare, IdentityAndParameters)
{
    // The name key is missing altogether while the email is null; both have to decode.
    const char *row = R"({"id": "e1f2a3b4-c5d6-4e7f-8a9b-c0d1e2f3a4b5", "share_token": "gls_5d1f0a9c",
        "collaborator_email": null, "expires_at": null, "last_accessed_at": null, "created_at": null,
        "has_password": false, "can_add_guests": true, "require_email_on_add": true, "show_existing_emails": false,
        "show_seating": false, "show_companions": true, "status": "active", "guest_count": 2})";
    const auto share = decodeOne<GuestListShare>(row);
    EXPECT_FALSE(share.collaboratorEmail);
    EXPECT_FALSE(share.createdAt);
    auto grown = share;
    // A changed guest count makes the share unequal but leaves its hash alone, so the hash cannot
    // depend on that count.
    grown.guestCount = 3;
    EXPECT_NE(share, grown);
    EXPECT_EQ(qHash(share), qHash(grown));

    // The two absent optionals must leave no key, while the flags are written even when false:
    // seven keys in all.
    CreateGuestListShareParam create{kShareEvent, QStringLiteral("Léa"), std::nullopt, std::nullopt,
                                     true, false, false, true, true};
    EXPECT_EQ(sortedKeys(create.toJson()),
              (QStringList{"p_can_add_guests", "p_collaborator_name", "p_event_id", "p_require_email_on_add",
                           "p_show_companions", "p_show_existing_emails", "p_show_seating"}));
    // An optional that holds a null QString is present, so the password key is sent as empty text.
    // Whether the optional is set decides this, not whether the text is empty.
    create.pPassword = QString();
    EXPECT_EQ(create.toJson().value(QStringLiteral("p_password")), QJsonValue(QString()));
    // This body names its key share_id, while the revoke body below uses p_share_id for the same
    // id, so the two are not interchangeable.
    EXPECT_EQ(compact(SendGuestListShareParam{share.id}.toJson()),
              "{\"share_id\":\"E1F2A3B4-C5D6-4E7F-8A9B-C0D1E2F3A4B5\"}");
    EXPECT_EQ(compact(RevokeGuestListShareParam{share.id}.toJson()),
              "{\"p_share_id\":\"E1F2A3B4-C5D6-4E7F-8A9B-C0D1E2F3A4B5\"}");
    EXPECT_EQ(sortedKeys(ListGuestListSharesParam{kShareEvent}.toJson()), QStringList{"p_event_id"});
}

// Each status must survive the trip to text and back, and the list must keep this order. Matching
// is exact, so "Accepted" with a capital gives no status, just like an unknown word.
TEST(RsvpRecords, ManualStatus)
{
    QStringList raws;
    for (ManualRsvpStatus status : allManualRsvpStatuses()) {
        raws << manualRsvpStatusRawValue(status);
        EXPECT_EQ(manualRsvpStatusFromRaw(manualRsvpStatusRawValue(status)), status);
    }
    EXPECT_EQ(raws, (QStringList{"pending", "accepted", "declined", "unavailable"}));
    EXPECT_FALSE(manualRsvpStatusFromRaw(u"Accepted"));
    EXPECT_FALSE(manualRsvpStatusFromRaw(u"maybe"));
}

TEST(RsvpRecords, ResultsAndParameters)
{
    // This result requires no key, so an empty object decodes and success is simply absent. The
    // legacy and member results below do require it.
    EXPECT_FALSE(decodeOne<SendRsvpConfirmationResult>("{}").success);
    const auto legacy = decodeOne<SetLegacyGuestRsvpResult>(R"({"success": true})");
    EXPECT_TRUE(legacy.success);
    EXPECT_FALSE(legacy.status);
    EXPECT_FALSE(legacy.inviteToken);
    EXPECT_FALSE(legacy.acceptedTransition);
    EXPECT_FALSE(decodeOne<TovelCompanionMutationResult>(R"({"out_success": true, "out_message": null})").outMessage);
    // The text "true" is not accepted as a boolean, and the failure names the key.
    EXPECT_EQ(decodeFailure<SetMemberRsvpResult>(R"({"success": "true"})"), QStringLiteral("success"));
    EXPECT_EQ(decodeFailure<SetLegacyGuestRsvpResult>(R"({"status": "accepted"})"), QStringLiteral("success"));

    const QUuid guest(QStringLiteral("9b2e4c1a-7f3d-4e21-8c5b-1a2b3c4d5e6f"));
    const QUuid member(QStringLiteral("2a3b4c5d-6e7f-4819-8a2b-3c4d5e6f7a8b"));
    // Undoing a check-in depends on false being written, not left out.
    EXPECT_EQ(compact(LegacyGuestCheckInParam{guest, false}.toJson()),
              compact(object(R"({"p_legacy_guest_id": "9B2E4C1A-7F3D-4E21-8C5B-1A2B3C4D5E6F", "p_checked_in": false})")));
    // The status travels as text, so the enum value is converted before it goes into the
    // parameter.
    EXPECT_EQ(compact(SetMemberRsvpParam{kShareEvent, member, manualRsvpStatusRawValue(ManualRsvpStatus::declined)}
                          .toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E",
                                 "p_member_id": "2A3B4C5D-6E7F-4819-8A2B-3C4D5E6F7A8B", "p_status": "declined"})")));
    EXPECT_EQ(sortedKeys(SetLegacyGuestRsvpParam{guest, QStringLiteral("pending")}.toJson()),
              (QStringList{"p_legacy_guest_id", "p_status"}));
    EXPECT_EQ(sortedKeys(RemoveLegacyGuestParam{kShareEvent, guest}.toJson()),
              (QStringList{"p_event_id", "p_legacy_guest_id"}));
    // The search text goes as typed, even empty.
    EXPECT_EQ(compact(SearchLegacyForEventParam{kShareEvent, QString(), 200}.toJson()),
              compact(object(R"({"p_event_id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "p_query": "",
                                 "p_limit": 200})")));
}

} // namespace orvo
