#include "backend/OperatorNameUpdateError.h"
#include "backend/TenantService.h"
#include "backend/TenantServiceTestSupport.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendError.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orvo {
namespace {

using test::kTenant;
using test::TenantServiceTest;

// Builds one answer row: a boolean flag and, if a key is given, a text. Leaving the key out and
// passing a JSON null are different inputs, absent against present but null, and the tests use
// both.
QJsonObject row(const char *flag, bool value, const char *textKey = nullptr, QJsonValue text = QJsonValue::Undefined)
{
    QJsonObject out{{QLatin1String(flag), value}};
    if (textKey)
        out.insert(QLatin1String(textKey), text);
    return out;
}

// --- message tables ---

TEST(InviteMessagesTest, OrganisationInviteTexts)
{
    // Organisation invites are recognised by the sentence the procedure sends. A missing message
    // gets the general text, while an unknown one is passed on unchanged, so the user still sees a
    // reason.
    const std::vector<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, "Unable to claim this invitation."},
        {"Invite not found", "This invite code was not recognized. Check for missing characters."},
        {"Invite already claimed", "This invitation has already been claimed."},
        {"Invite revoked", "This invitation has been revoked. Contact Orvo."},
        {"Invite expired", "This invitation has expired. Contact Orvo for a new one."},
        {"User already has an active tenant", "This account already belongs to an organization."},
        // Matching is exact: other case or other text is shown as sent.
        {"invite revoked", "invite revoked"},
        {"Seats exhausted", "Seats exhausted"},
        {"", ""},
    };
    for (const auto &[message, text] : cases)
        EXPECT_EQ(tenantInviteMessage(message), text) << message.value_or("<none>").toStdString();
}

TEST(InviteMessagesTest, TeamInviteTexts)
{
    // Team invites use codes instead of sentences, and several codes may share a text:
    // "invite_not_found" and "invalid_token" read the same. Case matters here too, so
    // "INVITE_REVOKED" is shown as sent. Blocked users are pointed to their organization owner,
    // not to Orvo.
    const std::vector<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, "Unable to claim this invitation."},
        {"invite_not_found", "This invite code was not recognized. Check for missing characters."},
        {"invalid_token", "This invite code was not recognized. Check for missing characters."},
        {"already_claimed", "This invitation has already been claimed."},
        {"invite_already_used", "This invitation has already been claimed."},
        {"invite_revoked", "This invitation has been revoked. Contact your organization owner."},
        {"invite_expired", "This invitation has expired. Ask your organization owner for a new one."},
        {"email_mismatch",
         "This invitation was issued to a different email address. Sign in with the invited address."},
        {"already_member_of_this_tenant", "You are already a member of this organization."},
        {"already_member_of_another_tenant", "This account already belongs to another organization."},
        {"no_seats_available", "No seats are available. Ask your organization owner to free one."},
        {"INVITE_REVOKED", "INVITE_REVOKED"},
        {"seat_limit", "seat_limit"},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(teamInviteMessage(code), text) << code.value_or("<none>").toStdString();
}

// --- invite redemption ---

TEST_F(TenantServiceTest, BlankInviteCodeMakesNoCall)
{
    // Both procedures are given answers, so a call made by mistake would succeed and be recorded
    // instead of failing for lack of an answer.
    standIn.answer(TenantService::kClaimTenantInviteProcedure, QJsonArray{row("success", true)});
    standIn.answer(TenantService::kValidateTeamInviteProcedure, QJsonArray{});
    for (const QString &code : {QString(), QStringLiteral(" \t\r\n ")}) {
        EXPECT_EQ(run(service().redeemInvite(code, "ana@example.com")),
                  (TenantService::InviteRedemption{false, "Enter your invite code."}));
    }
    // Asked without a procedure name, the record covers all calls, so neither the organisation nor
    // the team path was entered for either blank code.
    EXPECT_TRUE(standIn.rest().rpcCalls().isEmpty());
}

// Only the first row of the answer decides. With success and no usable message the text is
// "Claimed"; a refusal goes through the message table; a failing procedure or an undecodable row
// becomes "Claim failed: " and the reason.
TEST_F(TenantServiceTest, OrganisationInviteAnswers)
{
    struct Case {
        const char *name;
        QJsonValue answer; // undefined: the procedure fails
        TenantService::InviteRedemption expected;
    };
    // Two rows to follow: a refusal with "Invite expired" is mapped to the longer sentence, and a
    // row that has only a message fails while decoding, so the text names the path "[0].success".
    // A later successful row does not rescue a refused first one.
    const std::vector<Case> cases{
        {"success without message", QJsonArray{row("success", true)}, {true, "Claimed"}},
        {"success with null message", QJsonArray{row("success", true, "message", QJsonValue::Null)}, {true, "Claimed"}},
        {"success with message", QJsonArray{row("success", true, "message", "Welcome aboard")}, {true, "Welcome aboard"}},
        {"refused, mapped", QJsonArray{row("success", false, "message", "Invite expired")},
         {false, "This invitation has expired. Contact Orvo for a new one."}},
        {"refused without message", QJsonArray{row("success", false)}, {false, "Unable to claim this invitation."}},
        {"only the first row counts",
         QJsonArray{row("success", false, "message", "Invite revoked"), row("success", true)},
         {false, "This invitation has been revoked. Contact Orvo."}},
        {"no row", QJsonArray{}, {false, "No response from claim. Please try again."}},
        {"procedure fails", QJsonValue::Undefined, {false, "Claim failed: tenant invites are closed"}},
        {"row without success", QJsonArray{QJsonObject{{"message", "x"}}},
         {false, "Claim failed: [0].success: missing key"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Either branch sets the procedure again, so the answer of the previous row does not carry
        // over.
        if (c.answer.isUndefined())
            fail(TenantService::kClaimTenantInviteProcedure, "tenant invites are closed");
        else
            standIn.answer(TenantService::kClaimTenantInviteProcedure, c.answer);
        // The blanks and the line break around the code must go before the prefix is looked at;
        // otherwise "ten_" would not be at the start and the code would take the team path.
        const auto result = run(service().redeemInvite("  ten_AbC9\n", std::nullopt));
        EXPECT_EQ(result, c.expected);
    }
    // Looks back over all rows: whatever the claim answered, the service did not fall back to team
    // validation.
    EXPECT_TRUE(standIn.rest().rpcCalls(TenantService::kValidateTeamInviteProcedure).isEmpty());
}

// The prefix is compared without regard to case, but the code itself is sent with its case intact:
// " \tTEN_AbC9 " arrives as "TEN_AbC9".
TEST_F(TenantServiceTest, OrganisationInvitePrefixIgnoresCaseAndTheCodeKeepsIt)
{
    standIn.answer(TenantService::kClaimTenantInviteProcedure, QJsonArray{row("success", true)});
    run(service().redeemInvite(" \tTEN_AbC9 ", "ana@example.com"));
    const QJsonObject expected{{"p_invite_token", "TEN_AbC9"}};
    // Compares the complete parameters, so the email handed in must not appear in an organisation
    // claim.
    EXPECT_EQ(standIn.callsOf(TenantService::kClaimTenantInviteProcedure), QList<QJsonObject>{expected});
    EXPECT_TRUE(standIn.rest().rpcCalls(TenantService::kClaimTeamInviteProcedure).isEmpty());
}

// Team redemption takes two steps, and the email belongs to the first one only: validation gets
// code and email, the claim gets the code alone. The default success text is "Joined", unlike
// "Claimed" for an organisation.
TEST_F(TenantServiceTest, TeamInviteIsValidatedThenClaimed)
{
    standIn.answer(TenantService::kValidateTeamInviteProcedure, QJsonArray{row("valid", true)});
    standIn.answer(TenantService::kClaimTeamInviteProcedure, QJsonArray{row("success", true)});

    EXPECT_EQ(run(service().redeemInvite(" Team-Code7 ", "ana@example.com")),
              (TenantService::InviteRedemption{true, "Joined"}));
    EXPECT_EQ(run(service().redeemInvite("Team-Code7", std::nullopt)),
              (TenantService::InviteRedemption{true, "Joined"}));

    // The second call had no email, and the parameter is still sent, as an empty text rather than
    // left out.
    const QList<QJsonObject> validations{
        QJsonObject{{"p_token", "Team-Code7"}, {"p_email", "ana@example.com"}},
        QJsonObject{{"p_token", "Team-Code7"}, {"p_email", ""}},
    };
    EXPECT_EQ(standIn.callsOf(TenantService::kValidateTeamInviteProcedure), validations);
    const QJsonObject claim{{"p_token", "Team-Code7"}};
    EXPECT_EQ(standIn.callsOf(TenantService::kClaimTeamInviteProcedure), (QList<QJsonObject>{claim, claim}));
    EXPECT_TRUE(standIn.rest().rpcCalls(TenantService::kClaimTenantInviteProcedure).isEmpty());
}

// An explicit "not valid" or a failed validation ends the redemption before the claim. An empty
// validation answer does not: the claim is still made and decides the outcome.
TEST_F(TenantServiceTest, TeamInviteAnswers)
{
    struct Case {
        const char *name;
        QJsonValue validation; // undefined: the procedure fails
        QJsonValue claim;      // undefined: the procedure fails
        TenantService::InviteRedemption expected;
        // Whether the claim procedure must have been reached, checked apart from the text shown.
        bool claimed;
    };
    const QJsonValue failing = QJsonValue::Undefined;
    // In the rows that must stop early the claim would answer no row, so a claim made by mistake
    // changes the text to "No response from claim. Please try again." as well as the count.
    // Reasons from validation and messages from the claim go through the same table of codes;
    // "seat_limit" is not in it and is shown as sent.
    const std::vector<Case> cases{
        {"no validation row is still claimed", QJsonArray{}, QJsonArray{row("success", true, "message", "Welcome")},
         {true, "Welcome"}, true},
        {"invalid: reason mapped", QJsonArray{row("valid", false, "reason", "email_mismatch")}, QJsonArray{},
         {false, "This invitation was issued to a different email address. Sign in with the invited address."},
         false},
        {"invalid without reason", QJsonArray{row("valid", false)}, QJsonArray{},
         {false, "Unable to claim this invitation."}, false},
        {"validation fails", failing, QJsonArray{}, {false, "Claim failed: validation is down"}, false},
        {"claim answers no row", QJsonArray{row("valid", true)}, QJsonArray{},
         {false, "No response from claim. Please try again."}, true},
        {"claim refused, mapped", QJsonArray{row("valid", true)},
         QJsonArray{row("success", false, "message", "no_seats_available")},
         {false, "No seats are available. Ask your organization owner to free one."}, true},
        {"claim refused, unknown code", QJsonArray{row("valid", true)},
         QJsonArray{row("success", false, "message", "seat_limit")}, {false, "seat_limit"}, true},
        {"claim fails", QJsonArray{row("valid", true)}, failing, {false, "Claim failed: claims are down"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.validation.isUndefined())
            fail(TenantService::kValidateTeamInviteProcedure, "validation is down");
        else
            standIn.answer(TenantService::kValidateTeamInviteProcedure, c.validation);
        if (c.claim.isUndefined())
            fail(TenantService::kClaimTeamInviteProcedure, "claims are down");
        else
            standIn.answer(TenantService::kClaimTeamInviteProcedure, c.claim);

        // Calls pile up over the loop, so the difference counts. After the first row the total is
        // 1; the three rows after it add nothing, and the fifth raises it to 2, a difference of 1.
        const qsizetype claimsBefore = standIn.rest().rpcCalls(TenantService::kClaimTeamInviteProcedure).size();
        EXPECT_EQ(run(service().redeemInvite("team-1", "ana@example.com")), c.expected);
        EXPECT_EQ(standIn.rest().rpcCalls(TenantService::kClaimTeamInviteProcedure).size() - claimsBefore,
                  c.claimed ? 1 : 0);
    }
}

// A dropped connection gives no answer from the procedure at all, yet redeemInvite still returns a
// refusal instead of throwing.
TEST_F(TenantServiceTest, InviteRefusedByTheTransportBecomesAMessage)
{
    standIn.addFault(test::StandIn::rpcMatch(TenantService::kClaimTenantInviteProcedure), localbackend::Fault::drop());
    const auto result = run(service().redeemInvite("ten_x", std::nullopt));
    EXPECT_FALSE(result.first);
    EXPECT_TRUE(result.second.startsWith("Claim failed: ")) << result.second.toStdString();
    // The wording after the prefix comes from the transport and is left open; it must only not be
    // empty.
    EXPECT_GT(result.second.size(), QStringLiteral("Claim failed: ").size());
}

// --- onboarding ---

TEST_F(TenantServiceTest, CompleteOnboardingSendsOnlyNonEmptyOptionalTexts)
{
    struct Case {
        QString displayName;
        std::optional<QString> operatorName;
        std::optional<QString> logoUrl;
        QJsonObject expected;
    };
    // The display name is sent even when empty, while the two optional texts are left out when
    // absent or empty. Nothing is trimmed: " Acme " and " Ana " arrive with their blanks. A logo
    // may be a web address or an object path and is passed on as given.
    const std::vector<Case> cases{
        {"Acme", std::nullopt, std::nullopt, {{"p_display_name", "Acme"}}},
        {"Acme", "", "", {{"p_display_name", "Acme"}}},
        {" Acme ", " Ana ", "https://cdn.example.com/logo.png",
         {{"p_display_name", " Acme "}, {"p_operator_name", " Ana "}, {"p_logo_url", "https://cdn.example.com/logo.png"}}},
        {"", std::nullopt, "acme/logo.png", {{"p_display_name", ""}, {"p_logo_url", "acme/logo.png"}}},
    };
    // The procedure returns nothing, which must count as success because the service has no use
    // for a result here.
    standIn.rest().setRpc(TenantService::kCompleteOnboardingProcedure,
                  [](const localbackend::RpcCall &) { return localbackend::RpcResult::nothing(); });
    QList<QJsonObject> expected;
    for (const Case &c : cases) {
        run(service().completeOnboarding(c.displayName, c.operatorName, c.logoUrl));
        expected.append(c.expected);
    }
    // Comparing the whole list also checks that each case made one call and that the order was
    // kept.
    EXPECT_EQ(standIn.callsOf(TenantService::kCompleteOnboardingProcedure), expected);

    // Whatever it answers is not read.
    standIn.answer(TenantService::kCompleteOnboardingProcedure, QJsonValue("not rows"));
    // A plain string could not be decoded as rows, so this call passes only because the answer is
    // ignored. It runs after the list is compared, as it adds one more call to the record.
    run(service().completeOnboarding("Acme", std::nullopt, std::nullopt));
}

// Unlike an invite, a failure here reaches the caller as the backend's own error, with its message
// unchanged.
TEST_F(TenantServiceTest, CompleteOnboardingThrowsTheBackendError)
{
    fail(TenantService::kCompleteOnboardingProcedure, "only the owner can finish onboarding");
    const auto error = runExpecting<PostgrestError>(service().completeOnboarding("Acme", std::nullopt, std::nullopt));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "only the owner can finish onboarding");
}

// --- operator name ---

TEST_F(TenantServiceTest, UpdateOperatorNameSucceedsOnEmptyOrSuccessfulAnswer)
{
    // Three answers that count as success: no row, one good row, and a good row followed by a bad
    // one, since only the first is looked at. An answer taken as a refusal would make run throw
    // and fail the test.
    for (const QJsonArray &rows : {QJsonArray{}, QJsonArray{row("success", true)},
                                   QJsonArray{row("success", true, "message", "ok"), row("success", false)}}) {
        standIn.answer(TenantService::kUpdateOperatorNameProcedure, rows);
        run(service().updateOperatorName("Ana B"));
    }
    // One set of parameters is expected three times, once per answer above.
    const QJsonObject expected{{"p_display_name", "Ana B"}};
    EXPECT_EQ(standIn.callsOf(TenantService::kUpdateOperatorNameProcedure),
              (QList<QJsonObject>{expected, expected, expected}));
}

// A refusal in the answer is a different error from a failed call: it has its own type, with fixed
// domain and code. Its description is the backend's message, or a general text if that is missing
// or null.
TEST_F(TenantServiceTest, UpdateOperatorNameRefusalIsAnOrvoError)
{
    const std::vector<std::pair<QJsonObject, QString>> cases{
        {row("success", false, "message", "Name is too long"), "Name is too long"},
        {row("success", false), "Failed to update operator name"},
        {row("success", false, "message", QJsonValue::Null), "Failed to update operator name"},
    };
    for (const auto &[refusal, text] : cases) {
        standIn.answer(TenantService::kUpdateOperatorNameProcedure, QJsonArray{refusal});
        const auto error = runExpecting<OperatorNameUpdateError>(service().updateOperatorName("x"));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "Orvo");
        EXPECT_EQ(error->code(), -1);
        EXPECT_EQ(error->description(), text);
    }
    // A success flag of the wrong type is a decoding failure, not a refusal. The error must lead
    // to the field at fault, "[0].success".
    standIn.answer(TenantService::kUpdateOperatorNameProcedure, QJsonArray{QJsonObject{{"success", "no"}}});
    EXPECT_EQ(decodeFailurePath(service().updateOperatorName("x")), "[0].success");
}

// --- logo ---

TEST_F(TenantServiceTest, TenantLogoURL)
{
    // The object has to exist beforehand, because signing a path with nothing behind it is an
    // error, as the last test shows.
    auto *storage = &standIn.storage();
    storage->createBucket("orvo-tenant-logos");
    ASSERT_TRUE(storage->putObject("orvo-tenant-logos", "acme/logo.png", "png bytes", "image/png"));

    struct Case {
        const char *name;
        QJsonArray rows;
        // A signed address contains a token and cannot be written down in advance, so the word
        // "signed" marks the row for checks on its parts.
        std::optional<QString> expected; // "signed" for a signed address
    };
    const QString id = uuidText(kTenant);
    const auto tenantRow = [&id](QJsonValue logo) {
        QJsonObject r{{"id", id}};
        if (!logo.isUndefined())
            r.insert("logo_url", logo);
        return r;
    };
    // The stored text decides: an https address is returned as it is, an http address counts as no
    // logo, and "acme/logo.png" is taken as a path in the logo bucket and signed. The row of
    // another tenant is filtered out by its id and ends like no row at all, although it holds an
    // https address.
    const std::vector<Case> cases{
        {"https kept", {tenantRow("https://cdn.example.com/a.png")}, "https://cdn.example.com/a.png"},
        {"plain http is no logo", {tenantRow("http://cdn.example.com/a.png")}, std::nullopt},
        {"empty", {tenantRow("")}, std::nullopt},
        {"null", {tenantRow(QJsonValue::Null)}, std::nullopt},
        {"no row", {}, std::nullopt},
        {"other tenant only", {QJsonObject{{"id", uuidText(QUuid::createUuid())}, {"logo_url", "https://x.example/a"}}},
         std::nullopt},
        {"object path", {tenantRow("acme/logo.png")}, "signed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A uuid id, as the hosted table has it: the row reads back in lower
        // case and matches the console's upper-case filter.
        standIn.rest().setTable("orvo_tenants", c.rows,
                                localbackend::RestService::TableSpec{
                                    {{"id", localbackend::ColumnType::Uuid}, {"logo_url"}}, std::nullopt});
        const std::optional<QString> logo = run(service().tenantLogoURL(kTenant));
        // Rows with a plain expectation are finished here; the checks below need an address and
        // would stop the test for those without a logo.
        if (c.expected != QStringLiteral("signed")) {
            EXPECT_EQ(logo, c.expected);
            continue;
        }
        ASSERT_TRUE(logo);
        const QUrl url(*logo);
        EXPECT_EQ(url.scheme(), "https");
        // The path is made of the signing route, the bucket and the stored object path, so the
        // folder "acme" must come through intact.
        EXPECT_EQ(url.path(), "/storage/v1/object/sign/orvo-tenant-logos/acme/logo.png");
        EXPECT_TRUE(url.query().startsWith("token=")) << logo->toStdString();
    }

    // Looks at the requests themselves: the read asks for the logo column alone and filters on the
    // tenant id in the form uuidText gives it.
    const auto reads = backend->requests("/rest/v1/orvo_tenants");
    ASSERT_FALSE(reads.isEmpty());
    EXPECT_EQ(reads.last().queryItem("select"), "logo_url");
    EXPECT_EQ(reads.last().queryItem("id"), "eq." + id);
    const auto signs = backend->requests("/storage/v1/object/sign/orvo-tenant-logos/acme/logo.png");
    // Seven rows were read but only the object path needs signing, so one request is expected; a
    // second would mean that an https address or an empty value had been sent to storage.
    ASSERT_EQ(signs.size(), 1);
    // The address is asked for with a life of 3600 seconds, one hour, and the body holds nothing
    // else.
    EXPECT_EQ(QJsonDocument::fromJson(signs.first().body).object(), (QJsonObject{{"expiresIn", 3600}}));
}

// The bucket exists but "gone.png" was not stored in it. The storage error must reach the caller
// instead of being turned into "no logo", which is the answer for a tenant without one.
TEST_F(TenantServiceTest, TenantLogoURLThrowsWhenSigningFails)
{
    standIn.storage().createBucket("orvo-tenant-logos");
    standIn.rest().setTable("orvo_tenants", QJsonArray{QJsonObject{{"id", uuidText(kTenant)}, {"logo_url", "gone.png"}}});
    runExpecting<StorageError>(service().tenantLogoURL(kTenant));
}

} // namespace
} // namespace orvo
