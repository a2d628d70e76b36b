/*
 * Turns invite and contact records into the words, dates and yes/no answers that views show. The
 * status word from inviteDisplayStatus is the base: inviteCanResend decides by it, and the filter
 * values are spelled the same way, so renaming a status means changing each place that compares
 * it. The functions keep no state between calls apart from one constant filter list, but the
 * status also depends on the current time.
 */
#include "directory/views/groups/InviteRules.h"

#include "design/time/RecordDate.h"
#include "directory/DirectoryStateTypes.h"

#include <QLocale>

namespace orvo {

// The order of the tests is the rule, since several may hold at once: a claimed invite stays
// "claimed" after its expiry passes, and an expired one whose delivery failed reads "expired".
QString inviteDisplayStatus(const MemberInvite &invite)
{
    if (invite.claimedAt)
        return QStringLiteral("claimed");
    if (invite.revokedAt)
        return QStringLiteral("revoked");
    // Expired by the flag as read, or since: an invite read before its
    // expiry is past it now (an expiry that does not read is none).
    const std::optional<QDateTime> expires = parseRecordDate(invite.expiresAt);
    if (invite.isExpired || (expires && *expires < QDateTime::currentDateTimeUtc()))
        return QStringLiteral("expired");
    // Tested before deliveredAt, so an invite with both a delivery date and a failed status reads
    // "failed".
    if (invite.deliveryStatus == QStringLiteral("failed"))
        return QStringLiteral("failed");
    if (invite.deliveredAt)
        return QStringLiteral("sent");
    return QStringLiteral("pending");
}

// Follows the clock through the status, so the answer can turn false between two calls on an
// unchanged record.
bool inviteCanResend(const MemberInvite &invite)
{
    const QString status = inviteDisplayStatus(invite);
    return status == QStringLiteral("pending") || status == QStringLiteral("sent");
}

QString inviteBadgeText(const QString &status)
{
    // Lowering everything first leaves just the word starts to change. Whitespace alone starts a
    // new word, so a letter after a hyphen stays lower case.
    QString out = status.toLower();
    bool wordStart = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return out;
}

QString inviteRowName(const MemberInvite &invite)
{
    if (invite.fullName && !invite.fullName->isEmpty())
        return invite.fullName->toUpper();
    return QStringLiteral("Unnamed invitation");
}

QString inviteConfirmName(const MemberInvite &invite)
{
    if (invite.fullName && !invite.fullName->isEmpty())
        return *invite.fullName;
    return invite.email;
}

QString formattedInviteDate(const QString &text)
{
    const std::optional<QDateTime> date = parseRecordDate(text);
    if (!date)
        return text;
    // A medium date (day, short month, year) and the locale's short time.
    const QLocale locale;
    // The day is taken after the change to local time, so 23:30 UTC on 1 May shows as 2 May two
    // hours east of UTC.
    const QDateTime local = date->toLocalTime();
    return locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

const QList<InviteStatusFilter> &inviteStatusFilters()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. "All" carries no value, which tells it apart from a status.
    static const QList<InviteStatusFilter> filters{
        {QStringLiteral("All"), std::nullopt},
        {QStringLiteral("Pending"), QStringLiteral("pending")},
        {QStringLiteral("Sent"), QStringLiteral("sent")},
        {QStringLiteral("Claimed"), QStringLiteral("claimed")},
        {QStringLiteral("Expired"), QStringLiteral("expired")},
        {QStringLiteral("Failed"), QStringLiteral("failed")},
    };
    return filters;
}

bool inviteSendAllowed(const QString &email, const QString &fullName)
{
    // Trims a copy, so the caller's text keeps its outer spaces.
    const QString address = email.trimmed();
    return address.contains(u'@') && address.contains(u'.') && !fullName.trimmed().isEmpty();
}

QList<LegacyContact> inviteCandidates(const QList<LegacyContact> &contacts, const QString &search)
{
    const QString needle = search.toLower();
    QList<LegacyContact> kept;
    for (const LegacyContact &contact : contacts) {
        // Also guards the search below, which reads primaryEmail without testing it again.
        if (contact.orvoMemberId || contact.archivedAt || !contact.primaryEmail || contact.primaryEmail->isEmpty())
            continue;
        if (!needle.isEmpty() && !contact.displayName.toLower().contains(needle) &&
            !contact.primaryEmail->toLower().contains(needle))
            continue;
        kept.append(contact);
    }
    return kept;
}

QString inviteBatchSendCaption(qsizetype selected)
{
    if (selected == 0)
        return QStringLiteral("[ SELECT CONTACTS ]");
    return QStringLiteral("[ SEND %1 INVITATION%2 ]").arg(selected).arg(selected == 1 ? QString() : QStringLiteral("S"));
}

QString inviteBatchProgressCaption(qsizetype selected)
{
    return QStringLiteral("SENDING %1 INVITATION%2...").arg(selected).arg(selected == 1 ? QString() : QStringLiteral("S"));
}

QStringList inviteBatchSummary(const BatchInviteResult &result)
{
    // A count of zero gives no line, so 2 sent, 0 skipped and 1 failed yields "2 invitations sent"
    // and "1 failed", and an empty result yields an empty list.
    QStringList lines;
    if (result.sent >= 1)
        lines.append(QStringLiteral("%1 invitation%2 sent").arg(result.sent).arg(result.sent == 1 ? QString() : QStringLiteral("s")));
    if (result.skipped >= 1)
        lines.append(QStringLiteral("%1 skipped").arg(result.skipped));
    if (result.failed >= 1)
        lines.append(QStringLiteral("%1 failed").arg(result.failed));
    if (result.unclear >= 1)
        lines.append(QStringLiteral("%1 unconfirmed").arg(result.unclear));
    for (const QString &error : result.errors)
        lines.append(QStringLiteral("\u00b7 ") + error);
    return lines;
}

} // namespace orvo
