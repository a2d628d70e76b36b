#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvo {

struct BatchInviteResult;

// The one status rule of an invite: claimed, revoked, expired, failed
// (delivery status exactly "failed"), sent (delivered), else pending.
QString inviteDisplayStatus(const MemberInvite &invite);
// Whether resend and revoke fit the invite: pending or sent only.
bool inviteCanResend(const MemberInvite &invite);
// Each word's first letter upper case, the rest lower case.
QString inviteBadgeText(const QString &status);
// The name column: the name upper-cased, or "Unnamed invitation".
QString inviteRowName(const MemberInvite &invite);
// The name a confirmation uses: the name when present and not empty, else
// the address.
QString inviteConfirmName(const MemberInvite &invite);
// An ISO 8601 date-time as a medium date and short time; any other text
// shown as stored.
QString formattedInviteDate(const QString &text);

// The status chips of the Invites page, in order: label and filter value.
struct InviteStatusFilter
{
    QString label;
    std::optional<QString> value;
};
const QList<InviteStatusFilter> &inviteStatusFilters();

// The manual invite may be sent: the trimmed address holds "@" and ".", and
// the trimmed name is not empty.
bool inviteSendAllowed(const QString &email, const QString &fullName);
// The legacy contacts a batch may pick: unlinked, not archived, with an
// address, and matching the search (name or address, ignoring case).
QList<LegacyContact> inviteCandidates(const QList<LegacyContact> &contacts, const QString &search);
// "[ SEND 2 INVITATIONS ]", "[ SEND 1 INVITATION ]", "[ SELECT CONTACTS ]".
QString inviteBatchSendCaption(qsizetype selected);
QString inviteBatchProgressCaption(qsizetype selected);
// The summary lines of a batch, as shown: sent, skipped, failed, then one
// "· " line per error.
QStringList inviteBatchSummary(const BatchInviteResult &result);

} // namespace orvo
