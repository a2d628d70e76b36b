#include "outcomes/ClientReportText.h"

#include "cache/images/ImageCacheKeys.h"
#include "outcomes/OutcomeRecordText.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>
#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace orvo {

namespace {

using Style = ClientReportLine::Style;
using Ink = ClientReportTint::Ink;

// A text built piece by piece, each piece in its colour or the line's own.
struct TintedText
{
    QString text;
    QList<ClientReportTint> tints;

    TintedText &add(const QString &piece, std::optional<Ink> ink = std::nullopt, bool plate = false)
    {
        if (ink && !piece.isEmpty())
            tints.append({text.size(), piece.size(), *ink, plate});
        text += piece;
        return *this;
    }
    ClientReportLine line(Style style, std::optional<QUuid> thumbnail = std::nullopt) const
    {
        ClientReportLine made(style, text, thumbnail);
        made.tints = tints;
        return made;
    }
};

QString figure(const char *label, qint64 value)
{
    return QLatin1String(label) + QStringLiteral(": ") + QString::number(value);
}

QString figures(const QStringList &cells)
{
    return cells.join(QStringLiteral("   "));
}

// The event's day in its own zone when it names a known one (as its record
// shows it), else the operator's; the stored text when it is no date-time.
QString eventDayText(const EventRow &event)
{
    const std::optional<QDateTime> at = parseIsoDateTime(event.startsAt);
    if (!at)
        return event.startsAt;
    QDateTime shown = at->toLocalTime();
    if (event.timezone && !event.timezone->isEmpty()) {
        const QTimeZone zone(event.timezone->toUtf8());
        if (zone.isValid())
            shown = at->toTimeZone(zone);
    }
    return QLocale().toString(shown, QStringLiteral("d MMMM yyyy"));
}

QString dayText(const QString &iso)
{
    const std::optional<QDateTime> at = parseIsoDateTime(iso);
    return at ? QLocale().toString(at->toLocalTime(), QStringLiteral("d MMM yyyy")) : iso;
}

QString counted(qint64 n, const char *one)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(one) + (n == 1 ? QString() : QStringLiteral("s"));
}

QString itemsHeading(const char *caption, qsizetype n)
{
    return QLatin1String(caption) + QStringLiteral(" \u00b7 ") + QString::number(n) + QStringLiteral(" ITEM")
        + (n == 1 ? QString() : QStringLiteral("S"));
}

// Each usable handle as the record shows it: IG cleaned, every one with its
// "@"; the tag grey for a legacy contact, violet for a member; ATTENDED green.
ClientReportLine audienceRow(const AudienceContextEntry &entry)
{
    const bool legacy = entry.guestType == QLatin1String("legacy");
    TintedText row;
    row.add(entry.displayName.value_or(QStringLiteral("\u2014"))).add(QStringLiteral("   "));
    row.add(legacy ? QStringLiteral("LEGACY") : QStringLiteral("ORVO"), legacy ? Ink::grey : Ink::violet);
    for (const AudienceContextEntry::PlatformHandle &handle : entry.platformHandles()) {
        QString cell = handle.label + QLatin1Char(' ') + handle.handle;
        if (handle.followers && *handle.followers >= 1)
            cell += QLatin1Char(' ') + outcomeShortCount(*handle.followers);
        row.add(QStringLiteral("   ") + cell);
    }
    if (entry.isCheckedIn)
        row.add(QStringLiteral("   ")).add(QStringLiteral("ATTENDED"), Ink::green);
    return row.line(Style::body);
}

// A source address as host and path, cut after 48 characters; anything else as stored.
QString sourceLinkText(const QString &text)
{
    const QUrl url(text);
    if (!url.isValid())
        return text;
    QString shown = url.host() + url.path(QUrl::FullyDecoded);
    if (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, shown);
    int taken = 0;
    qsizetype cut = shown.size();
    while (graphemes.toNextBoundary() >= 0) {
        if (++taken == 48) {
            cut = graphemes.position();
            break;
        }
    }
    return shown.left(cut);
}

// The match badge orange (inferred) or green (explicit) on its plate, the
// platform grey, the confidence orange, beside the thumbnail; under it the
// handle, the caption (two lines at most) and the recipient and link (one).
void appendCapturedRow(ClientReportBlock &block, const CapturedOutcome &outcome)
{
    const bool inferred = outcome.matchType == QLatin1String("ai_inferred_match");
    const QString dot = QStringLiteral("  \u00b7  ");
    TintedText row;
    row.add(inferred ? QStringLiteral("AI INFERRED") : QStringLiteral("EXPLICIT"), inferred ? Ink::orange : Ink::green, true);
    row.add(dot).add(outcome.platformLabel().toUpper(), Ink::grey);
    if (inferred && outcome.confidencePercent())
        row.add(dot).add(QStringLiteral("CONF ") + QString::number(*outcome.confidencePercent()) + QLatin1Char('%'),
                         Ink::orange);
    row.add(dot).add(dayText(outcome.capturedAt));
    block.lines.append(row.line(Style::body, outcome.id));
    const auto beside = [&block](Style style, const QString &text, int maxLines) {
        ClientReportLine line(style, text);
        line.besideThumbnail = true;
        line.maxLines = maxLines;
        block.lines.append(line);
        return &block.lines.last();
    };
    if (outcome.authorHandle && !outcome.authorHandle->isEmpty())
        beside(Style::body, QStringLiteral("@") + *outcome.authorHandle, 0);
    if (outcome.captionExcerpt && !outcome.captionExcerpt->isEmpty())
        beside(Style::muted, *outcome.captionExcerpt, 2);
    QStringList bottom;
    if (outcome.recipientName)
        bottom.append(*outcome.recipientName);
    if (outcome.sourceUrl && !outcome.sourceUrl->isEmpty())
        bottom.append(sourceLinkText(*outcome.sourceUrl));
    if (!bottom.isEmpty()) {
        ClientReportLine *line = beside(Style::muted, bottom.join(dot), 1);
        // The link stays whole (it is cut to its 48 characters already); a long name gives way.
        if (outcome.recipientName && bottom.size() > 1)
            line->shortened = std::pair<qsizetype, qsizetype>{0, outcome.recipientName->size()};
    }
}

// A row per item: its type and title on one line (the title gives way to the
// guest after it), its note under it in two lines at most.
void appendEvidence(ClientReportBlock &block, const QList<EvidenceItem> &items)
{
    for (const EvidenceItem &item : items) {
        ClientReportLine line(Style::body, item.typeLabel());
        line.maxLines = 1;
        if (item.title && !item.title->isEmpty()) {
            line.text += QStringLiteral("  ");
            line.shortened = std::pair<qsizetype, qsizetype>{line.text.size(), item.title->size()};
            line.text += *item.title;
        }
        if (item.guestName)
            line.text += QStringLiteral("  \u00b7  ") + *item.guestName;
        block.lines.append(line);
        if (item.note && !item.note->isEmpty()) {
            ClientReportLine note(Style::muted, *item.note);
            note.maxLines = 2;
            block.lines.append(note);
        }
    }
}

} // namespace

QList<ClientReportBlock> clientReportBlocks(const ClientReportData &report)
{
    const EventOutcomeSummary &s = report.summary;
    const EventRow &event = s.event;
    QList<ClientReportBlock> blocks;

    ClientReportBlock header{QStringLiteral("header"), {}};
    if (report.tenantName)
        header.lines.append({Style::kicker, report.tenantName->toUpper()});
    header.lines.append({Style::title, event.title});
    QStringList facts{QStringLiteral("DATE  ") + eventDayText(event)};
    if (event.eventType)
        facts.append(QStringLiteral("TYPE  ") + event.eventType->toUpper());
    if (event.venueName)
        facts.append(QStringLiteral("VENUE  ") + *event.venueName);
    else if (event.city)
        facts.append(QStringLiteral("CITY  ") + *event.city);
    header.lines.append({Style::muted, facts.join(QStringLiteral("     "))});
    header.lines.append({Style::kicker, QStringLiteral("EVENT OUTCOME REPORT")});
    blocks.append(header);

    // No rate of nothing: without invitations neither rate is shown.
    const bool rated = s.totalInvited >= 1;
    const auto rate = [&](qint64 part) { return QString::number(qint64(double(part) / double(s.totalInvited) * 100.0)); };
    QStringList answers{figure("Accepted", s.rsvpAccepted), figure("Declined", s.rsvpDeclined),
                        figure("Pending", s.rsvpPending)};
    if (rated)
        answers.append(QStringLiteral("Response Rate: ") + rate(s.rsvpAccepted + s.rsvpDeclined) + QLatin1Char('%'));
    blocks.append({QStringLiteral("invitations"),
                   {{Style::heading, QStringLiteral("INVITATIONS")},
                    {Style::figure, figures({figure("Total Invited", s.totalInvited), figure("Orvo App", s.orvoInvited),
                                             figure("Legacy Email", s.legacyEmailInvitesSent)})},
                    {Style::body, figures(answers)}}});

    QStringList attended{figure("Total Attended", s.totalCheckedIn), figure("Orvo Members", s.orvoCheckedIn),
                         figure("Legacy Guests", s.legacyCheckedIn)};
    if (s.companionCount >= 1)
        attended.append(figure("Companions", s.companionCount));
    ClientReportBlock attendance{QStringLiteral("attendance"),
                                 {{Style::heading, QStringLiteral("VERIFIED ATTENDANCE")}, {Style::figure, figures(attended)}}};
    if (rated)
        attendance.lines.append(
            {Style::muted, QStringLiteral("Attendance rate: ") + rate(s.totalCheckedIn) + QLatin1Char('%')});
    blocks.append(attendance);

    QStringList invited{figure("Orvo Members", s.orvoInvited), figure("Legacy Contacts", s.legacyInvited)};
    if (s.vipCount >= 1)
        invited.append(figure("VIP", s.vipCount));
    ClientReportBlock composition{QStringLiteral("composition"),
                                  {{Style::heading, QStringLiteral("GUEST COMPOSITION")}, {Style::body, figures(invited)}}};
    if (s.companionCount >= 1)
        composition.lines.append({Style::muted, QStringLiteral("+ ") + counted(s.companionCount, "companion")});
    blocks.append(composition);

    if (!report.audienceContext.isEmpty()) {
        constexpr qsizetype kShownEntries = 25;
        const qsizetype all = report.audienceContext.size();
        ClientReportBlock audience{QStringLiteral("audience"),
                                   {{Style::heading, QStringLiteral("AUDIENCE CONTEXT")},
                                    {Style::muted, QStringLiteral("Public platform snapshots \u00b7 not Orvo truth")},
                                    {Style::muted, counted(all, "attendee") + QStringLiteral(" with public social presence \u00b7 ")
                                                       + QString::number(report.checkedInCount())
                                                       + QStringLiteral(" verified attended")}}};
        for (qsizetype i = 0; i < std::min(all, kShownEntries); ++i)
            audience.lines.append(audienceRow(report.audienceContext.at(i)));
        if (all > kShownEntries)
            audience.lines.append(
                {Style::muted, QStringLiteral("+ ") + QString::number(all - kShownEntries) + QStringLiteral(" additional entries")});
        blocks.append(audience);
    }
    if (report.reportNote) {
        blocks.append({QStringLiteral("summary"),
                       {{Style::heading, QStringLiteral("OPERATOR SUMMARY")}, {Style::body, *report.reportNote}}});
    }
    if (!report.capturedOutcomes.isEmpty()) {
        TintedText heading;
        heading.add(itemsHeading("CAPTURED OUTCOMES", report.capturedOutcomes.size()) + QStringLiteral("     "));
        heading.add(QString::number(report.explicitOutcomeCount()) + QStringLiteral(" EXPLICIT"), Ink::green);
        if (const qint64 inferred = report.aiInferredOutcomeCount(); inferred >= 1)
            heading.add(QStringLiteral("   ")).add(QString::number(inferred) + QStringLiteral(" AI INFERRED"), Ink::orange);
        ClientReportBlock captured{QStringLiteral("captured"), {heading.line(Style::heading)}};
        captured.lines.append({Style::muted, QStringLiteral("Approved captures from bounded delegated outcome capture. "
                                                            "Each item passed operator review.")});
        for (const CapturedOutcome &outcome : report.capturedOutcomes)
            appendCapturedRow(captured, outcome);
        blocks.append(captured);
    }
    if (!report.evidence.isEmpty()) {
        ClientReportBlock evidence{QStringLiteral("evidence"),
                                   {{Style::heading, itemsHeading("EVIDENCE", report.evidence.size())}}};
        appendEvidence(evidence, report.unlinkedEvidence());
        const QList<EvidenceItem> linked = report.guestLinkedEvidence();
        if (!linked.isEmpty()) {
            evidence.lines.append({Style::kicker, QStringLiteral("GUEST-LINKED")});
            appendEvidence(evidence, linked);
        }
        blocks.append(evidence);
    }
    blocks.append({QStringLiteral("footer"),
                   {{Style::muted, QStringLiteral("Generated ")
                                       + QLocale().toString(report.assembledAt.toLocalTime(), QStringLiteral("d MMMM yyyy, HH:mm"))},
                    {Style::muted, QStringLiteral("Verified attendance and evidence grounded in Orvo institutional truth.")},
                    {Style::mark, QStringLiteral("ORVO")}}});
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
