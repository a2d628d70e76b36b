// A call sheet's states and delivery as its screens say them: the public
// state and segment, why a send is blocked, the delivery note and the send's
// summary, and a recipient's personal link.
#include "publishing/records/CallSheetRules.h"

#include "publishing/records/CallSheetRead.h"
#include "publishing/records/PublishingSettings.h"
#include "publishing/records/VerificationLink.h"

namespace orvo {

std::optional<CallSheetPublicState> callSheetPublicStateFromRaw(const QString &raw)
{
    // The match is exact and case-sensitive, so "Draft" or a text with outer blanks gives none and
    // the caller picks the fallback.
    if (raw == QLatin1String("draft"))
        return CallSheetPublicState::Draft;
    if (raw == QLatin1String("active"))
        return CallSheetPublicState::Active;
    if (raw == QLatin1String("cancelled"))
        return CallSheetPublicState::Cancelled;
    if (raw == QLatin1String("past"))
        return CallSheetPublicState::Past;
    return std::nullopt;
}

CallSheetPublicState callSheetPublicState(const CallSheetRead &sheet)
{
    return callSheetPublicStateFromRaw(sheet.publicState).value_or(CallSheetPublicState::Active);
}

QString callSheetsSegmentText(CallSheetsSegment segment)
{
    switch (segment) {
    case CallSheetsSegment::current:
        return QStringLiteral("Current");
    case CallSheetsSegment::past:
        return QStringLiteral("Past");
    // Leaves the switch so that the last return serves this case as well, and the function returns
    // a text on every path.
    case CallSheetsSegment::cancelled:
        break;
    }
    return QStringLiteral("Cancelled");
}

CallSheetsSegment callSheetSegment(const CallSheetRead &sheet)
{
    // Cancellation is tested before the date-based state, so a cancelled sheet whose day has
    // passed is listed under Cancelled and not under Past. Drafts, active sheets and sheets with
    // an unknown state all end up in the current segment.
    if (sheet.isCancelled())
        return CallSheetsSegment::cancelled;
    if (callSheetPublicState(sheet) == CallSheetPublicState::Past)
        return CallSheetsSegment::past;
    return CallSheetsSegment::current;
}

// An unknown reason gives none rather than a default, so callers can stay silent about a reason
// they have no words for.
std::optional<CallSheetSendBlock> callSheetSendBlockReasonCase(const QString &reason)
{
    static const QHash<QString, CallSheetSendBlock> known{
        {QStringLiteral("draft"), CallSheetSendBlock::Draft},
        {QStringLiteral("cancelled"), CallSheetSendBlock::Cancelled},
        {QStringLiteral("past"), CallSheetSendBlock::Past},
        {QStringLiteral("no_recipients"), CallSheetSendBlock::NoRecipients},
        {QStringLiteral("no_emailable_recipient"), CallSheetSendBlock::NoEmailableRecipient},
    };
    const auto found = known.constFind(reason);
    if (found == known.constEnd())
        return std::nullopt;
    return *found;
}

QStringList callSheetDeliveryNote(const CallSheetRead &sheet)
{
    QStringList lines;
    // A missing count reads as zero, and zero adds no line.
    const qint64 behind = sheet.behindCount.value_or(0);
    if (behind == 1)
        lines.append(QStringLiteral("1 person is behind."));
    else if (behind > 1)
        lines.append(QString::number(behind) + QStringLiteral(" people are behind."));
    // The reason is worded only for the two recipient problems; draft, cancelled and past add
    // nothing here. With three people behind and "no_recipients" the note has two lines: "3 people
    // are behind." and the request for an email.
    if (sheet.sendBlockReason && !sheet.isCancelled()) {
        const std::optional<CallSheetSendBlock> block = callSheetSendBlockReasonCase(*sheet.sendBlockReason);
        // An empty optional equals neither case, so an unknown reason passes through without a
        // line.
        if (block == CallSheetSendBlock::NoRecipients)
            lines.append(QStringLiteral("Add someone with an email before sending."));
        else if (block == CallSheetSendBlock::NoEmailableRecipient)
            lines.append(QStringLiteral("Nobody on the sheet has an email."));
    }
    return lines;
}

QString callSheetSendSummary(qint64 sent, qint64 pushed, qint64 failed)
{
    // Counts of zero are left out, so 3, 0 and 1 give "3 sent via email, 1 failed.", while three
    // zeros give the fixed sentence below.
    QStringList parts;
    if (sent >= 1)
        parts.append(QString::number(sent) + QStringLiteral(" sent via email"));
    if (pushed > 0)
        parts.append(QString::number(pushed) + QStringLiteral(" pushed to Orvo ID"));
    if (failed > 0)
        parts.append(QString::number(failed) + QStringLiteral(" failed"));
    if (parts.isEmpty())
        return QStringLiteral("Nobody was emailed.");
    return parts.join(QStringLiteral(", ")) + u'.';
}

std::optional<QUrl> callSheetPersonalLink(const CallSheetRecipientRead &recipient, const QUrl &verificationBase)
{
    // An absent token is handed on as empty text, which leaves the decision whether there is a
    // link to one place.
    return verificationPageLink(verificationBase, recipient.token.value_or(QString()), u"verify");
}

std::optional<QUrl> callSheetPersonalLink(const CallSheetRecipientRead &recipient)
{
    // Takes the base from the process-wide settings; the overload above takes it as an argument
    // and reads no settings.
    return callSheetPersonalLink(recipient, PublishingSettings::process().verificationBase);
}

} // namespace orvo
