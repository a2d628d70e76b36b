/*
 * Derives the save-the-date section's flags, counts and sentences from one Inputs value, keeping
 * nothing between calls. Two channels run side by side: the legacy one, sent by e-mail, and the
 * in-app one for members. The flag and count functions come first and the texts are built on them,
 * so a status line and its confirmation agree on the numbers when given the same inputs. An absent
 * state reads as disabled, not sent and not live, and adds nothing to the counts.
 */
#include "events/views/invitations/StdSectionTexts.h"

#include "events/preview/InvitationPreviewTexts.h"
#include "events/records/EventText.h"
#include "events/records/EventTimestamp.h"

#include <algorithm>

namespace orvo::std_section {

bool isEnabled(const Inputs &in)
{
    return in.state && in.state->stdEnabled;
}

bool isLegacySent(const Inputs &in)
{
    return in.state && in.state->stdStatus == QLatin1String("sent");
}

bool isMemberDateHoldLive(const Inputs &in)
{
    return in.state && in.state->stdMemberStatus == QStringLiteral("activated");
}

qint64 memberCount(const Inputs &in)
{
    // With a member total of 8 and 5 member guests the result is 8; with 10 member guests it is
    // 10. Without a state the guests alone count.
    return std::max(in.state ? in.state->memberTotal : 0, in.memberGuestCount);
}

qint64 pendingRecipientCount(const Inputs &in)
{
    // With 12 addresses and 9 issued, 3 are pending. If guests were removed after the send, say 4
    // addresses against 9 issued, the difference is -5 and the result 0.
    return std::max<qint64>(0, in.legacyGuestsWithEmail - (in.state ? in.state->legacySent : 0));
}

bool hasLegacyRecipients(const Inputs &in)
{
    // Either source is enough: guests on the list now, or a total the state still holds when the
    // list is empty.
    if (in.legacyGuestCount > 0)
        return true;
    return in.state && in.state->legacyTotal > 0;
}

bool isCancelled(const Inputs &in)
{
    return in.eventStatus.value_or(QStringLiteral("planning")) == QLatin1String("cancelled");
}

QString summaryText(const Inputs &in)
{
    // isLegacySent() is true only when a state exists, which is what allows reading in.state in
    // that branch.
    const QString legacy = isLegacySent(in)
        ? QStringLiteral("Legacy: %1 issued \u00B7 %2 saved").arg(in.state->legacySent).arg(in.state->legacySaved)
        : QStringLiteral("Legacy: not sent");
    const QString member = isMemberDateHoldLive(in) ? QStringLiteral("In-app: live (%1)").arg(memberCount(in))
                                                    : QStringLiteral("In-app: off");
    return legacy + QStringLiteral("  \u00B7  ") + member;
}

QString legacyStatusText(const Inputs &in)
{
    if (!in.state)
        return QStringLiteral("DATE-HOLD \u2014 Not sent");
    if (!isLegacySent(in))
        return QStringLiteral("DATE-HOLD \u2014 Not sent (issue records the send and tokenises legacy guests)");
    // This line counts the legacy total, whereas the summary shows the issued count, so the two
    // numbers may differ.
    return QStringLiteral("DATE-HOLD SENT \u2014 ") + countedText(in.state->legacyTotal, u"legacy guest")
        + QStringLiteral(" on the hold list");
}

QString memberStatusText(const Inputs &in)
{
    const qint64 n = memberCount(in);
    // Tested before the zero case, so a live date-hold reads as live even with no members.
    if (isMemberDateHoldLive(in))
        return QStringLiteral("IN-APP DATE-HOLD LIVE \u2014 ") + countedText(n, u"member")
            + QStringLiteral(" on the guest list");
    if (n == 0)
        return QStringLiteral("Not activated \u2014 no Orvo members on the guest list yet");
    return QStringLiteral("Not activated \u2014 ") + countedText(n, u"member") + QStringLiteral(" will see the date-hold card");
}

std::optional<QString> sentTimeText(const Inputs &in, const QLocale &locale)
{
    if (!in.state)
        return std::nullopt;
    const std::optional<QDateTime> sent = parseEventTimestamp(in.state->stdSentAt);
    if (!sent)
        return std::nullopt;
    return QStringLiteral("Sent ")
        + invitation_texts::formatPattern(*sent, QStringLiteral("MMM d, yyyy \u00B7 h:mm a"), std::nullopt, locale);
}

QString sendTitle(const Inputs &in)
{
    return isLegacySent(in) ? QStringLiteral("SEND TO NEW GUESTS") : QStringLiteral("SEND SAVE-THE-DATE");
}

QString sendButtonText(const Inputs &in)
{
    return isLegacySent(in) ? QStringLiteral("[ SEND TO NEW GUESTS ]") : QStringLiteral("[ SEND SAVE-THE-DATE ]");
}

QString sendBody(const Inputs &in)
{
    // Names only the recipients still pending, so after a first send it covers the new guests and
    // not the whole list.
    return QStringLiteral("This will send the Save-the-Date email to ")
        + countedText(pendingRecipientCount(in), u"recipient") + QLatin1Char('.');
}

QString activateBody(const Inputs &in)
{
    return QStringLiteral("This makes the Save-the-Date appear in the Orvo app for ")
        + countedText(memberCount(in), u"member")
        + QStringLiteral(" and notifies each. While active, any member added to the guest list later sees it "
                         "automatically. It sends no email and does not activate the event.");
}

QString deactivateBody()
{
    return QStringLiteral("This hides the Save-the-Date in the Orvo app for every member who hasn't acted on it "
                          "yet. Members who already saved or dismissed it won't see any change \u2014 their card is "
                          "already gone. You can re-activate at any time.");
}

} // namespace orvo::std_section
