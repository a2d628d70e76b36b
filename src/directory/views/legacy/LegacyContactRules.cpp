/*
 * Turns a contact, its invitation and its possible member match into the texts and states a page
 * shows. The functions keep no state and ask no service, so equal input gives equal output apart
 * from the locale and time zone used for days. The invitation rules build on inviteDisplayStatus:
 * legacyInvitePanelShown tells whether there is a panel at all, legacyInvitePanelState picks its
 * state, and two further functions word an active or an inactive invitation. Those two assume that
 * the caller has already told the cases apart with legacyInviteIsActive.
 */
#include "directory/views/legacy/LegacyContactRules.h"

#include "design/time/RecordDate.h"
#include "directory/views/groups/InviteRules.h"

#include <QLocale>

namespace orvo {

namespace {

// Absent and empty count alike, but the text is not trimmed, so one made of blanks counts as
// present.
bool legacyRulesPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

const QString kLegacyDot = QStringLiteral(" \u00B7 ");

} // namespace

QString rawValue(LegacyConfirmSheet sheet)
{
    // There is no default label, so a compiler that checks enum switches can point out a new sheet
    // left out here. The empty result is reached only by a value outside the enum.
    switch (sheet) {
    case LegacyConfirmSheet::issue:
        return QStringLiteral("issue");
    case LegacyConfirmSheet::revoke:
        return QStringLiteral("revoke");
    case LegacyConfirmSheet::deleteContact:
        return QStringLiteral("delete");
    }
    return {};
}

// The state and kind are fixed words; the rest is copied from the contact. The member id is empty
// when the contact is not linked to a member.
EditorialIdentity legacyPersonIdentity(const LegacyContact &contact)
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.kind = QStringLiteral("directory");
    person.contactId = contact.id;
    person.memberId = contact.orvoMemberId;
    person.name = contact.displayName;
    person.instagram = contact.instagramHandle;
    person.city = contact.city;
    person.role = contact.roleTitle;
    person.email = contact.primaryEmail;
    person.phone = contact.phone;
    person.country = contact.country;
    person.legacyTalent = contact.talentType;
    return person;
}

std::optional<QString> legacyRoleLine(const LegacyContact &contact)
{
    // Both parts are trimmed before the test, so a role of blanks counts as missing and leaves no
    // stray dot. "Editor" and "Atlas" give "Editor · Atlas"; "Editor" and "  " give "Editor".
    const QString role = contact.roleTitle.value_or(QString()).trimmed();
    const QString organization = contact.organization.value_or(QString()).trimmed();
    if (!role.isEmpty() && !organization.isEmpty())
        return role + kLegacyDot + organization;
    if (!role.isEmpty())
        return role;
    if (!organization.isEmpty())
        return organization;
    return std::nullopt;
}

std::optional<LegacyMemberMatch> legacyMemberMatch(const LegacyContact &contact,
                                                   const QHash<QString, OpportunityResult> &opportunities)
{
    if (!contact.primaryEmail)
        return std::nullopt;
    const auto found = opportunities.constFind(contact.primaryEmail->toLower());
    if (found == opportunities.constEnd() || found->alreadyLinked)
        return std::nullopt;
    LegacyMemberMatch strip;
    strip.match = *found;
    const std::optional<QString> &status = found->connectionStatus;
    // An absent status equals none of these words and ends in the last branch, as does a word not
    // listed, so both offer to connect.
    if (status == QStringLiteral("confirmed") || status == QStringLiteral("direct")) {
        strip.kind = LegacyMemberMatch::Kind::connected;
        strip.statusLine = QStringLiteral("Orvo member \u00B7 Connected");
        strip.action = QStringLiteral("LINK WITH ORVO ACCOUNT");
    } else if (status == QStringLiteral("pending")) {
        strip.kind = LegacyMemberMatch::Kind::pending;
        strip.statusLine = QStringLiteral("Orvo member \u00B7 Connection pending");
        strip.action = QStringLiteral("PENDING");
    } else {
        strip.kind = LegacyMemberMatch::Kind::found;
        strip.statusLine = QStringLiteral("Orvo member found");
        strip.action = QStringLiteral("CONNECT");
    }
    return strip;
}

QString formattedInviteDay(const QString &text)
{
    const std::optional<QDateTime> date = parseRecordDate(text);
    if (!date)
        return text;
    // Converted to local time before the date is taken, so the day is the reader's: 23:30 UTC on 5
    // March becomes 6 March in a zone two hours ahead. The year is not shown, and text that cannot
    // be parsed comes back unchanged.
    return QLocale().toString(date->toLocalTime().date(), QStringLiteral("d MMM"));
}

QString legacyInviteErrorMessage(const std::optional<QString> &error, const std::optional<QString> &code)
{
    // Tested before the code, so a code without an error text still gives the general message.
    if (!error || error->isEmpty())
        return QStringLiteral("Could not complete. Try again.");
    static const std::pair<const char *, const char *> kMessages[] = {
        {"active_invite_exists", "An invitation to this address is already open."},
        {"email_belongs_to_existing_member", "This address already belongs to a Orvo member."},
        {"invite_already_claimed", "This invitation has already been claimed."},
        {"invite_revoked", "This invitation was revoked."},
        {"invite_expired", "This invitation has expired. Send a new one."},
    };
    // The code must match exactly, case included. "invite_expired" gives the sentence listed for
    // it, while an unlisted code falls through to the error text as it was received.
    if (code) {
        for (const auto &[word, message] : kMessages) {
            if (*code == QLatin1String(word))
                return QString::fromUtf8(message);
        }
    }
    return *error;
}

// A failed delivery counts as active: the invitation still has an expiry to show, and
// legacyActiveInviteStatus has its own wording for it.
bool legacyInviteIsActive(const MemberInvite &invite)
{
    const QString status = inviteDisplayStatus(invite);
    return status == QStringLiteral("pending") || status == QStringLiteral("sent") || status == QStringLiteral("failed");
}

bool legacyInvitePanelShown(const LegacyContact &contact, const std::optional<MemberInvite> &invite)
{
    if (contact.orvoMemberId || contact.archivedAt)
        return false;
    // An invitation not yet known keeps the panel, so it can show that it is checking; one found
    // to be claimed takes the panel away.
    return !invite || inviteDisplayStatus(*invite) != QStringLiteral("claimed");
}

// The first case that holds wins. A missing address comes before everything, and sending hides
// whatever invitation was known before.
LegacyInvitePanelState legacyInvitePanelState(const LegacyContact &contact, const std::optional<MemberInvite> &invite,
                                              bool inviteLoading, bool inviteSending)
{
    if (!legacyRulesPresent(contact.primaryEmail))
        return LegacyInvitePanelState::noEmail;
    if (inviteSending)
        return LegacyInvitePanelState::sending;
    // Checking needs both a running lookup and no invitation in hand. A lookup after a resend
    // still has the earlier invitation, so the panel stays active and does not flicker through
    // checking.
    if (inviteLoading && !invite)
        return LegacyInvitePanelState::checking;
    if (invite && legacyInviteIsActive(*invite))
        return LegacyInvitePanelState::active;
    return LegacyInvitePanelState::inactive;
}

// Meant for an active invitation: whatever is neither failed nor sent is worded as queued.
LegacyInviteStatus legacyActiveInviteStatus(const MemberInvite &invite)
{
    const QString expiry = QStringLiteral("expires ") + formattedInviteDay(invite.expiresAt);
    const QString status = inviteDisplayStatus(invite);
    if (status == QStringLiteral("failed"))
        return {QStringLiteral("exclamationmark.circle.fill"), LegacyInviteStatus::Tone::amber,
                QStringLiteral("Delivery failed") + kLegacyDot + expiry};
    if (status == QStringLiteral("sent")) {
        // A resend takes the place of the first delivery in the line, for example "Resent 9 Mar ·
        // expires 23 Mar" even when the first delivery was on 2 March.
        const QString day = invite.resentAt ? QStringLiteral("Resent ") + formattedInviteDay(*invite.resentAt)
                                            : QStringLiteral("Sent ") + formattedInviteDay(invite.deliveredAt.value_or(QString()));
        return {QStringLiteral("checkmark.circle.fill"), LegacyInviteStatus::Tone::green, day + kLegacyDot + expiry};
    }
    return {QStringLiteral("clock"), LegacyInviteStatus::Tone::secondary, QStringLiteral("Invitation queued") + kLegacyDot + expiry};
}

// Whatever is not revoked is worded as expired, so an active or claimed invitation must not be
// passed in.
QString legacyInactiveInviteLine(const MemberInvite &invite)
{
    if (inviteDisplayStatus(invite) == QStringLiteral("revoked"))
        return QStringLiteral("Invitation revoked ") + formattedInviteDay(invite.revokedAt.value_or(QString()));
    return QStringLiteral("Invitation expired ") + formattedInviteDay(invite.expiresAt);
}

} // namespace orvo
