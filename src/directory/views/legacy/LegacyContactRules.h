#pragma once

// What the legacy contact page shows of a contact, its member match and its
// invitation, decided without any widget.

#include "directory/records/GroupRecords.h"
#include "directory/records/ImportRecords.h"
#include "directory/records/LegacyContact.h"
#include "editorial/EditorialIdentity.h"

#include <QHash>
#include <QString>

#include <optional>

namespace orvo {

// The confirmations the page asks before an action that reaches other
// people or cannot be taken back.
enum class LegacyConfirmSheet { issue, revoke, deleteContact };
// "issue", "revoke", "delete".
QString rawValue(LegacyConfirmSheet sheet);

// The contact as a person for the record actions and relationships; texts as stored.
EditorialIdentity legacyPersonIdentity(const LegacyContact &contact);

// Role title and organisation, trimmed, joined by " · "; none when both are empty.
std::optional<QString> legacyRoleLine(const LegacyContact &contact);

// The member found for the contact's primary e-mail, and how the strip shows it.
struct LegacyMemberMatch
{
    enum class Kind { connected, pending, found };
    OpportunityResult match;
    Kind kind = Kind::found;
    QString statusLine;
    // "LINK WITH ORVO ACCOUNT", "PENDING" (a badge, no action) or "CONNECT".
    QString action;
};
// None without a primary e-mail, without a match under its lower-cased text,
// or when the member is already linked. Statuses compare exactly.
std::optional<LegacyMemberMatch> legacyMemberMatch(const LegacyContact &contact,
                                                   const QHash<QString, OpportunityResult> &opportunities);

// An ISO 8601 date-time as "d MMM" in the local zone; any other text as stored.
QString formattedInviteDay(const QString &text);

// The message under the invitation panel for a failed invitation action,
// from the store's refusal word (compared exactly) and its error text.
QString legacyInviteErrorMessage(const std::optional<QString> &error, const std::optional<QString> &code);

// The invitation panel shows for an unlinked, unarchived contact whose
// invitation (if any) is not claimed.
bool legacyInvitePanelShown(const LegacyContact &contact, const std::optional<MemberInvite> &invite);

enum class LegacyInvitePanelState { noEmail, sending, checking, active, inactive };
LegacyInvitePanelState legacyInvitePanelState(const LegacyContact &contact, const std::optional<MemberInvite> &invite,
                                              bool inviteLoading, bool inviteSending);
// Pending, sent or failed.
bool legacyInviteIsActive(const MemberInvite &invite);

// The status row of an active invitation.
struct LegacyInviteStatus
{
    enum class Tone { secondary, green, amber };
    QString symbol;
    Tone tone = Tone::secondary;
    QString line;
};
LegacyInviteStatus legacyActiveInviteStatus(const MemberInvite &invite);
// "Invitation revoked <day>" or "Invitation expired <day>".
QString legacyInactiveInviteLine(const MemberInvite &invite);

} // namespace orvo
