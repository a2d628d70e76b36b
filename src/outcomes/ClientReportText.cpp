#include "outcomes/ClientReportText.h"

#include "cache/images/ImageCacheKeys.h"
#include "outcomes/OutcomeRecordText.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace orvo {

namespace {

using Style = ClientReportLine::Style;

QString percentText(qint64 part, qint64 whole)
{
    const std::optional<qint64> percent = outcomePercent(part, whole);
    return percent ? QString::number(*percent) + QLatin1Char('%') : QStringLiteral("\u2014");
}

QString figure(const char *label, qint64 value)
{
    return QLatin1String(label) + QStringLiteral(": ") + QString::number(value);
}

QString dayText(const QString &iso)
{
    const std::optional<QDateTime> at = parseIsoDateTime(iso);
    return at ? QLocale().toString(at->toLocalTime(), QStringLiteral("d MMM yyyy")) : iso;
}

QString followers(const AudienceContextEntry &entry)
{
    QStringList parts;
    if (entry.instagramHandle)
        parts.append(QStringLiteral("IG @") + *entry.instagramHandle
                     + (entry.instagramFollowers ? QStringLiteral(" ") + outcomeShortCount(*entry.instagramFollowers)
                                                 : QString()));
    if (entry.tiktokHandle)
        parts.append(QStringLiteral("TT @") + *entry.tiktokHandle
                     + (entry.tiktokFollowers ? QStringLiteral(" ") + outcomeShortCount(*entry.tiktokFollowers) : QString()));
    if (entry.youtubeHandle)
        parts.append(QStringLiteral("YT ") + *entry.youtubeHandle
                     + (entry.youtubeSubscribers ? QStringLiteral(" ") + outcomeShortCount(*entry.youtubeSubscribers)
                                                 : QString()));
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace

QList<ClientReportBlock> clientReportBlocks(const ClientReportData &report)
{
    const EventOutcomeSummary &s = report.summary;
    QList<ClientReportBlock> blocks;

    ClientReportBlock header{QStringLiteral("header"), {}};
    header.lines.append({Style::kicker, report.tenantName.value_or(QStringLiteral("ORVO")).toUpper()
                                            + QStringLiteral(" \u00b7 EVENT OUTCOME REPORT")});
    header.lines.append({Style::title, s.event.title});
    for (const OutcomeFact &fact : outcomeEventFacts(s.event))
        header.lines.append({Style::muted, fact.label + QStringLiteral("  ") + fact.value});
    header.lines.append({Style::muted, QStringLiteral("Verified attendance and evidence grounded in Orvo institutional truth.")});
    blocks.append(header);

    blocks.append({QStringLiteral("invitations"),
                   {{Style::heading, QStringLiteral("INVITATIONS")},
                    {Style::figure, figure("Total Invited", s.totalInvited)},
                    {Style::body, figure("Orvo App", s.orvoInvited) + QStringLiteral("   ") + figure("Legacy Email", s.legacyInvited)},
                    {Style::body, figure("Accepted", s.rsvpAccepted) + QStringLiteral("   ") + figure("Declined", s.rsvpDeclined)
                                      + QStringLiteral("   ") + figure("Pending", s.rsvpPending)},
                    {Style::muted, QStringLiteral("Response Rate: ")
                                       + percentText(s.rsvpAccepted + s.rsvpDeclined, s.totalInvited)}}});
    blocks.append({QStringLiteral("attendance"),
                   {{Style::heading, QStringLiteral("VERIFIED ATTENDANCE")},
                    {Style::figure, figure("Total Attended", s.totalCheckedIn)},
                    {Style::body, figure("Orvo Members", s.orvoCheckedIn) + QStringLiteral("   ")
                                      + figure("Legacy Guests", s.legacyCheckedIn)},
                    {Style::muted, QStringLiteral("Attendance rate: ") + percentText(s.totalCheckedIn, s.totalInvited)}}});
    ClientReportBlock composition{QStringLiteral("composition"), {{Style::heading, QStringLiteral("GUEST COMPOSITION")}}};
    composition.lines.append({Style::body, figure("Orvo Members", s.orvoInvited) + QStringLiteral("   ")
                                               + figure("Legacy Contacts", s.legacyInvited)});
    composition.lines.append({Style::body, figure("VIP", s.vipCount) + QStringLiteral("   ") + figure("Companions", s.companionCount)});
    blocks.append(composition);

    if (!report.audienceContext.isEmpty()) {
        ClientReportBlock audience{QStringLiteral("audience"), {{Style::heading, QStringLiteral("AUDIENCE CONTEXT")}}};
        audience.lines.append({Style::muted, QStringLiteral("Public platform snapshots \u00b7 not Orvo truth")});
        for (const AudienceContextEntry &entry : report.audienceContext)
            audience.lines.append({Style::body, entry.displayName.value_or(QStringLiteral("\u2014")) + QStringLiteral("   ")
                                                    + followers(entry)});
        blocks.append(audience);
    }
    if (report.reportNote) {
        blocks.append({QStringLiteral("summary"),
                       {{Style::heading, QStringLiteral("OPERATOR SUMMARY")}, {Style::body, *report.reportNote}}});
    }
    if (!report.capturedOutcomes.isEmpty()) {
        ClientReportBlock captured{QStringLiteral("captured"),
                                   {{Style::heading, QStringLiteral("CAPTURED OUTCOMES \u00b7 ")
                                                         + QString::number(report.capturedOutcomes.size())}}};
        captured.lines.append({Style::muted, QStringLiteral("Approved captures from bounded delegated outcome capture. "
                                                            "Each item passed operator review.")});
        for (const CapturedOutcome &outcome : report.capturedOutcomes) {
            QString line = outcome.authorHandle ? QStringLiteral("@") + *outcome.authorHandle
                                                : outcome.title.value_or(QStringLiteral("\u2014"));
            line += QStringLiteral("  \u00b7  ") + outcome.sourcePlatform + QStringLiteral("  \u00b7  ")
                + (outcome.matchType == QLatin1String("ai_inferred_match") ? QStringLiteral("AI INFERRED")
                                                                            : QStringLiteral("EXPLICIT"))
                + QStringLiteral("  \u00b7  ") + dayText(outcome.capturedAt);
            if (outcome.recipientName)
                line += QStringLiteral("  \u00b7  ") + *outcome.recipientName;
            captured.lines.append({Style::body, line, outcome.id});
        }
        blocks.append(captured);
    }
    if (!report.evidence.isEmpty()) {
        ClientReportBlock evidence{QStringLiteral("evidence"),
                                   {{Style::heading, QStringLiteral("EVIDENCE \u00b7 ") + QString::number(report.evidence.size())}}};
        for (const EvidenceItem &item : report.evidence) {
            QString line = item.typeLabel() + QStringLiteral("  ") + item.title.value_or(QStringLiteral("\u2014"));
            if (item.isGuestLinked())
                line += QStringLiteral("  \u00b7  GUEST-LINKED") + (item.guestName ? QStringLiteral(" ") + *item.guestName : QString());
            evidence.lines.append({Style::body, line});
            if (item.note)
                evidence.lines.append({Style::muted, *item.note});
        }
        blocks.append(evidence);
    }
    blocks.append({QStringLiteral("footer"),
                   {{Style::muted, QStringLiteral("Generated ")
                                       + QLocale().toString(report.assembledAt.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"))
                                       + QStringLiteral(" \u00b7 ORVO")}}});
    return blocks;
}

std::optional<QUrl> reportCaptureThumbnailSource(const ClientReportData &report, const CapturedOutcome &outcome)
{
    if (const auto signedLink = report.capturedThumbnailURLs.constFind(outcome.id);
        signedLink != report.capturedThumbnailURLs.cend())
        return fetchableParsedImageUrl(*signedLink);
    return fetchableImageUrl(outcome.thumbnailSourceUrl);
}

QString clientReportFileName(const QString &title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    // Characters as the operator sees them, never half of one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    int count = 0;
    qsizetype cut = name.size();
    while (graphemes.toNextBoundary() != -1) {
        if (++count == 60) {
            cut = graphemes.position();
            break;
        }
    }
    return QStringLiteral("Orvo_Report_") + name.left(cut) + QStringLiteral(".pdf");
}

} // namespace orvo
