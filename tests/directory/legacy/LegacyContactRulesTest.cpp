/*
 * Pins down the texts, states and matches that the legacy contact rules derive from a contact, an
 * invite or a refusal, with no store or widget involved. Two builders return a plain contact and
 * an open invite; a test copies one, changes the few fields its case depends on, and passes it to
 * a free rule function. Larger groups of inputs sit in tables whose rows mostly probe precedence,
 * that is, which fact wins when two apply. Nothing is shared between tests, so their order does
 * not matter.
 */
#include "directory/views/legacy/LegacyContactRules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The id is random on each call, so two contacts from here are never the same person; a test that
// compares ids must hold on to one object. The capitals in the address are deliberate: the member
// lookup needs a mixed-case address to show that it lower-cases.
LegacyContact ruleContact()
{
    LegacyContact contact;
    contact.id = QUuid::createUuid();
    contact.firstName = QStringLiteral("Ines");
    contact.displayName = QStringLiteral("Ines Varga");
    contact.primaryEmail = QStringLiteral("Ines@Studio.example");
    return contact;
}

// Delivery, resend, claim and revocation times stay unset, so a test adds only the event it is
// about. The expiry lies in 2099, yet the expected lines read just day and month, because the year
// is not shown.
MemberInvite ruleInvite()
{
    MemberInvite invite;
    invite.inviteId = QStringLiteral("i-1");
    invite.email = QStringLiteral("ines@studio.example");
    invite.createdAt = QStringLiteral("2026-03-01T10:00:00Z");
    invite.expiresAt = QStringLiteral("2099-03-07T10:00:00Z");
    invite.deliveryStatus = QStringLiteral("pending");
    return invite;
}

TEST(LegacyContactRulesTest, RoleLineTrimsAndJoins)
{
    struct Case
    {
        std::optional<QString> role, organization, expected;
    };
    // Each part is trimmed first and dropped if nothing remains, so the separator appears only
    // between two real parts. Two blank strings give nullopt, not an empty string, the same as two
    // absent ones.
    const Case cases[] = {
        {QStringLiteral(" Editor "), QStringLiteral("Atelier\n"), QStringLiteral("Editor \u00B7 Atelier")},
        {QStringLiteral("Editor"), std::nullopt, QStringLiteral("Editor")},
        {std::nullopt, QStringLiteral("Atelier"), QStringLiteral("Atelier")},
        {QStringLiteral("  "), QStringLiteral("\t"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        LegacyContact contact = ruleContact();
        contact.roleTitle = c.role;
        contact.organization = c.organization;
        EXPECT_EQ(legacyRoleLine(contact), c.expected) << c.role.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(LegacyContactRulesTest, MemberMatchFollowsTheExactStatusAndTheLowerCasedAddress)
{
    struct Case
    {
        const char *name;
        std::optional<QString> status;
        bool alreadyLinked;
        // An empty kind means no match is expected at all; the action of such a row is never
        // compared.
        std::optional<LegacyMemberMatch::Kind> kind;
        QString action;
    };
    // The status is compared with its case intact, so "Confirmed" falls through to the same result
    // as no status: a member who can still be connected. An existing link suppresses the match
    // even when the status is "confirmed".
    const Case cases[] = {
        {"confirmed", QStringLiteral("confirmed"), false, LegacyMemberMatch::Kind::connected,
         QStringLiteral("LINK WITH ORVO ACCOUNT")},
        {"direct", QStringLiteral("direct"), false, LegacyMemberMatch::Kind::connected, QStringLiteral("LINK WITH ORVO ACCOUNT")},
        {"pending", QStringLiteral("pending"), false, LegacyMemberMatch::Kind::pending, QStringLiteral("PENDING")},
        {"capital C is no status", QStringLiteral("Confirmed"), false, LegacyMemberMatch::Kind::found, QStringLiteral("CONNECT")},
        {"no status", std::nullopt, false, LegacyMemberMatch::Kind::found, QStringLiteral("CONNECT")},
        {"already linked", QStringLiteral("confirmed"), true, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        OpportunityResult found;
        found.email = QStringLiteral("ines@studio.example");
        found.memberId = QUuid::createUuid();
        found.displayName = QStringLiteral("Ines V.");
        found.connectionStatus = c.status;
        found.alreadyLinked = c.alreadyLinked;
        const QHash<QString, OpportunityResult> map{{found.email, found}};
        const std::optional<LegacyMemberMatch> match = legacyMemberMatch(ruleContact(), map);
        // Must be an ASSERT: the block below dereferences c.kind whenever a match exists, which is
        // valid only once both sides are known to agree. A failure leaves the whole test,
        // including the address checks after the loop.
        ASSERT_EQ(match.has_value(), c.kind.has_value()) << c.name;
        if (match) {
            EXPECT_EQ(match->kind, *c.kind) << c.name;
            EXPECT_EQ(match->action, c.action) << c.name;
        }
    }
    // Only the primary address counts, lower-cased but not trimmed.
    OpportunityResult found;
    found.email = QStringLiteral("ines@studio.example");
    LegacyContact padded = ruleContact();
    padded.primaryEmail = QStringLiteral(" ines@studio.example");
    EXPECT_FALSE(legacyMemberMatch(padded, {{found.email, found}}));
    LegacyContact secondaryOnly = ruleContact();
    // With the primary address gone, the secondary one equals the map key exactly, so a rule that
    // consulted it would find the member and fail here.
    secondaryOnly.primaryEmail.reset();
    secondaryOnly.secondaryEmail = found.email;
    EXPECT_FALSE(legacyMemberMatch(secondaryOnly, {{found.email, found}}));
}

TEST(LegacyContactRulesTest, PanelStateAndVisibility)
{
    MemberInvite claimed = ruleInvite();
    claimed.claimedAt = QStringLiteral("2026-03-02T10:00:00Z");
    // Claimed and later revoked: the claim alone keeps the panel hidden, since a merely revoked
    // invite is expected to give the inactive state below.
    claimed.revokedAt = QStringLiteral("2026-03-03T10:00:00Z");
    LegacyContact linked = ruleContact();
    linked.orvoMemberId = QUuid::createUuid();
    LegacyContact archived = ruleContact();
    // The value is present but empty. Presence is what marks a contact as archived, not readable
    // text.
    archived.archivedAt = QString();
    EXPECT_TRUE(legacyInvitePanelShown(ruleContact(), std::nullopt));
    EXPECT_FALSE(legacyInvitePanelShown(ruleContact(), claimed));
    EXPECT_FALSE(legacyInvitePanelShown(linked, std::nullopt));
    EXPECT_FALSE(legacyInvitePanelShown(archived, std::nullopt));

    MemberInvite revoked = ruleInvite();
    revoked.revokedAt = QStringLiteral("2026-03-03T10:00:00Z");
    revoked.isExpired = true;
    LegacyContact noEmail = ruleContact();
    // The opposite of archivedAt above: a present but empty address counts as having no address.
    noEmail.primaryEmail = QString();
    using State = LegacyInvitePanelState;
    struct Case
    {
        const char *name;
        LegacyContact contact;
        std::optional<MemberInvite> invite;
        bool loading, sending;
        State expected;
    };
    // Rows run from strongest to weakest condition: missing address, sending, active invite,
    // checking, inactive. An invite already held therefore stays visible during a reload, and
    // "checking" appears only when there is none to show. The two flags are loading, then sending;
    // the second and third rows would fail if they were swapped.
    const Case cases[] = {
        {"no address wins over sending", noEmail, std::nullopt, true, true, State::noEmail},
        {"sending wins over an invite", ruleContact(), ruleInvite(), false, true, State::sending},
        {"checking without an invite", ruleContact(), std::nullopt, true, false, State::checking},
        {"an older invite while checking", ruleContact(), ruleInvite(), true, false, State::active},
        {"revoked", ruleContact(), revoked, false, false, State::inactive},
        {"none", ruleContact(), std::nullopt, false, false, State::inactive},
    };
    for (const Case &c : cases)
        EXPECT_EQ(legacyInvitePanelState(c.contact, c.invite, c.loading, c.sending), c.expected) << c.name;
}

TEST(LegacyContactRulesTest, InvitationLines)
{
    const QLocale locale;
    // Built from the default locale's short month name, so the expectation follows the machine's
    // language; in English it is "7 Mar", with no leading zero on the day.
    const QString seventh = QStringLiteral("7 ") + locale.monthName(3, QLocale::ShortFormat);
    MemberInvite pending = ruleInvite();
    MemberInvite sent = ruleInvite();
    // Fractional seconds must parse just like whole ones. The delivery status is still "pending"
    // here, so the "Sent" line comes from this time and not from the status word.
    sent.deliveredAt = QStringLiteral("2026-03-02T12:00:00.250Z");
    MemberInvite resent = sent;
    // The delivery time remains from the copy, which shows that the resend date takes precedence:
    // "Resent 4", not "Sent 2".
    resent.resentAt = QStringLiteral("2026-03-04T12:00:00Z");
    MemberInvite failed = sent;
    failed.deliveryStatus = QStringLiteral("failed");
    MemberInvite unreadable = ruleInvite();
    unreadable.expiresAt = QStringLiteral("2026-03-07");
    struct Case
    {
        const char *name;
        MemberInvite invite;
        QString symbol;
        LegacyInviteStatus::Tone tone;
        QString line;
    };
    const Case cases[] = {
        {"pending", pending, QStringLiteral("clock"), LegacyInviteStatus::Tone::secondary,
         QStringLiteral("Invitation queued \u00B7 expires ") + seventh},
        {"sent", sent, QStringLiteral("checkmark.circle.fill"), LegacyInviteStatus::Tone::green,
         QStringLiteral("Sent 2 ") + locale.monthName(3, QLocale::ShortFormat) + QStringLiteral(" \u00B7 expires ") + seventh},
        {"resent", resent, QStringLiteral("checkmark.circle.fill"), LegacyInviteStatus::Tone::green,
         QStringLiteral("Resent 4 ") + locale.monthName(3, QLocale::ShortFormat) + QStringLiteral(" \u00B7 expires ") + seventh},
        {"failed though delivered", failed, QStringLiteral("exclamationmark.circle.fill"), LegacyInviteStatus::Tone::amber,
         QStringLiteral("Delivery failed \u00B7 expires ") + seventh},
        // A date-only text is no date-time: shown as stored.
        {"unreadable expiry", unreadable, QStringLiteral("clock"), LegacyInviteStatus::Tone::secondary,
         QStringLiteral("Invitation queued \u00B7 expires 2026-03-07")},
    };
    for (const Case &c : cases) {
        // The status function is meant for active invites, so that is established first. The row
        // with the unreadable expiry passes too: a date that cannot be parsed does not make an
        // invite inactive.
        ASSERT_TRUE(legacyInviteIsActive(c.invite)) << c.name;
        const LegacyInviteStatus status = legacyActiveInviteStatus(c.invite);
        EXPECT_EQ(status.symbol, c.symbol) << c.name;
        EXPECT_EQ(status.tone, c.tone) << c.name;
        EXPECT_EQ(status.line, c.line) << c.name;
    }
    MemberInvite revokedAndExpired = ruleInvite();
    revokedAndExpired.revokedAt = QStringLiteral("2026-03-05T09:00:00Z");
    revokedAndExpired.isExpired = true;
    EXPECT_FALSE(legacyInviteIsActive(revokedAndExpired));
    // Both endings apply, and the revocation supplies the wording and the date, the 5th rather
    // than the 7th.
    EXPECT_EQ(legacyInactiveInviteLine(revokedAndExpired),
              QStringLiteral("Invitation revoked 5 ") + locale.monthName(3, QLocale::ShortFormat));
    MemberInvite expired = ruleInvite();
    // The flag alone selects the "expired" wording. The printed date is still expiresAt, even
    // though that lies in 2099, so the line is not checked against the clock.
    expired.isExpired = true;
    EXPECT_EQ(legacyInactiveInviteLine(expired), QStringLiteral("Invitation expired ") + seventh);
}

TEST(LegacyContactRulesTest, InviteErrorMessagesComeFromTheRefusalWord)
{
    struct Case
    {
        std::optional<QString> error, code;
        QString expected;
    };
    // An absent or empty error gives the general message even when a code is present. Otherwise
    // the code picks the sentence, whatever the error text says: "Server:
    // email_belongs_to_existing_member" still maps by its code. Without a code the error text is
    // returned unchanged.
    const Case cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("Could not complete. Try again.")},
        {QString(), QStringLiteral("invite_revoked"), QStringLiteral("Could not complete. Try again.")},
        {QStringLiteral("active_invite_exists"), QStringLiteral("active_invite_exists"),
         QStringLiteral("An invitation to this address is already open.")},
        {QStringLiteral("Server: email_belongs_to_existing_member"), QStringLiteral("email_belongs_to_existing_member"),
         QStringLiteral("This address already belongs to a Orvo member.")},
        {QStringLiteral("invite_already_claimed"), QStringLiteral("invite_already_claimed"),
         QStringLiteral("This invitation has already been claimed.")},
        {QStringLiteral("invite_revoked"), QStringLiteral("invite_revoked"), QStringLiteral("This invitation was revoked.")},
        {QStringLiteral("invite_expired"), QStringLiteral("invite_expired"),
         QStringLiteral("This invitation has expired. Send a new one.")},
        // A declined revocation without a message keeps the store's fallback word.
        {QStringLiteral("revoke_failed"), std::nullopt, QStringLiteral("revoke_failed")},
        // Text that merely mentions a word is not that refusal.
        {QStringLiteral("network said invite_revoked"), std::nullopt, QStringLiteral("network said invite_revoked")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(legacyInviteErrorMessage(c.error, c.code), c.expected) << c.expected.toStdString();
}

TEST(LegacyContactRulesTest, PersonIdentityTakesTheStoredTexts)
{
    LegacyContact contact = ruleContact();
    contact.orvoMemberId = QUuid::createUuid();
    // The surrounding spaces are there to prove that the handle is passed on untouched, unlike the
    // role line, which trims its parts.
    contact.instagramHandle = QStringLiteral(" @ines ");
    contact.talentType = QStringLiteral("photographer");
    const EditorialIdentity person = legacyPersonIdentity(contact);
    EXPECT_EQ(person.state, QStringLiteral("available"));
    EXPECT_EQ(person.kind, QStringLiteral("directory"));
    EXPECT_EQ(person.contactId, contact.id);
    EXPECT_EQ(person.memberId, contact.orvoMemberId);
    EXPECT_EQ(person.instagram, QStringLiteral(" @ines "));
    EXPECT_EQ(person.email, contact.primaryEmail);
    EXPECT_EQ(person.legacyTalent, QStringLiteral("photographer"));
    // Stays false although the kind is "directory" and the contact is linked to a member; neither
    // implies the flag.
    EXPECT_FALSE(person.inDirectory);
}

} // namespace
} // namespace orvo::test
