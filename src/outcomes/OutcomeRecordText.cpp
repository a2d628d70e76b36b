/*
 * Turns outcome, capture, review and ledger records into the short texts, badges and labelled
 * figures that the record's widgets show. The functions hold no state of their own, so they can be
 * called in any order; the caller hands in the records, the loaded guests and the current time.
 * Helpers in the unnamed namespace shorten ids, drop absent counts and word one dispatch line, and
 * the public functions build their rows from them. Absent data is either left out or replaced by a
 * fixed fallback text. Statuses and kinds are compared exactly, case included, so an unfamiliar
 * spelling takes the fallback branch.
 */
#include "outcomes/OutcomeRecordText.h"

#include "cache/images/ImageCacheKeys.h"

#include "platform/json/IsoDateTime.h"

#include <QLocale>
#include <QTimeZone>

namespace orvo {

// The plural is the noun with "s" added, so only nouns that form it that way fit, given in
// Latin-1. Exactly 1 is singular; 0 and negative counts take the plural.
QString outcomeCounted(qint64 count, const char *noun)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(noun)
        + (count == 1 ? QString() : QStringLiteral("s"));
}

namespace {

// A prefix of at most n characters (not UTF-16 units).
QString firstCharacters(const QString &text, qsizetype n)
{
    // Counts UTF-16 units, while the loop's own counter counts characters; the cut must be made in
    // units.
    qsizetype units = 0;
    // A high surrogate takes its partner along, so the cut never splits a pair. One standing last
    // in the text counts as a single unit, which keeps units from passing the text's size. With n
    // = 2, an emoji followed by "ab" advances 2 and then 1 units and keeps the emoji and "a".
    for (qsizetype seen = 0; units < text.size() && seen < n; ++seen)
        units += (text.at(units).isHighSurrogate() && units + 1 < text.size()) ? 2 : 1;
    return text.left(units);
}

// An absent count adds no cell, whatever zeroShown says. A count of 0 adds one only with
// zeroShown, so "nothing fetched" can be told from "not reported".
void addCount(QList<OutcomeFigure> &cells, const char *label, const std::optional<qint64> &value, bool zeroShown)
{
    if (value && (zeroShown || *value >= 1))
        cells.append({QLatin1String(label), QString::number(*value)});
}

// Posts and stories both pass through here, which keeps the cells' order and wording the same in
// the two rows. Fetched and Matched show a zero, the other three counts only from 1 on. Example:
// fetched 40, matched 0, skipped 0 gives "Fetched 40" and "Matched 0" and nothing more.
QList<OutcomeFigure> runCells(const std::optional<qint64> &fetched, const std::optional<qint64> &matched,
                              const std::optional<qint64> &inferred, const std::optional<qint64> &skipped,
                              const std::optional<qint64> &noMatch, const std::optional<QString> &dataset)
{
    QList<OutcomeFigure> cells;
    addCount(cells, "Fetched", fetched, true);
    addCount(cells, "Matched", matched, true);
    addCount(cells, "Inferred", inferred, false);
    addCount(cells, "Skipped", skipped, false);
    addCount(cells, "No-match", noMatch, false);
    if (dataset && !dataset->isEmpty())
        cells.append({QStringLiteral("Dataset"), firstCharacters(*dataset, 12)});
    return cells;
}

// A term that already has its prefix is kept as it is, so "gala" and "#gala" both end as "#gala".
QString withPrefix(const QString &term, QChar prefix)
{
    return term.startsWith(prefix) ? term : QString(prefix) + term;
}

// Words the outcome of one surface's run. The label must be Latin-1 text.
CaptureDispatchLine surfaceLine(const char *label, const SurfaceRunSummary &summary)
{
    // Starts as success; the skipped and failed branches replace the tint, the last branch keeps
    // it.
    CaptureDispatchLine line{QLatin1String(label), {}, OutcomeTint::success};
    const QString runId = summary.runId ? firstCharacters(*summary.runId, 12) : QStringLiteral("?");
    // An absent status equals neither text, so it falls through to the last branch and reads
    // "dispatched". A status such as "running" also lands there and is shown as it came, with the
    // run id.
    if (summary.runStatus == QStringLiteral("skipped")) {
        line.text = QStringLiteral("skipped \u2014 ") + summary.skippedReason.value_or(QStringLiteral("stories disabled"));
        line.tint = OutcomeTint::secondary;
    } else if (summary.runStatus == QStringLiteral("failed")) {
        line.text = QStringLiteral("failed \u2014 ") + summary.runError.value_or(QStringLiteral("unknown error"));
        line.tint = OutcomeTint::alert;
    } else {
        line.text = summary.runStatus.value_or(QStringLiteral("dispatched")) + QStringLiteral(" \u00b7 run_id=") + runId;
    }
    return line;
}

} // namespace

// A denominator below 1 would divide by zero or turn the sign, hence no figure. The result is not
// capped: 30 of 20 gives 150.
std::optional<qint64> outcomePercent(qint64 numerator, qint64 denominator)
{
    if (denominator < 1)
        return std::nullopt;
    return numerator * 100 / denominator;
}

// Both sides are multiplied out to avoid division and rounding: 7 of 10 compares 70 with 70 and is
// strong, 2 of 3 compares 20 with 21 and is not. Without the check on invited, 0 of 0 would
// compare 0 with 0 and count as strong.
bool outcomeAttendanceStrong(qint64 checkedIn, qint64 invited)
{
    return invited >= 1 && 10 * checkedIn >= 7 * invited;
}

QString outcomeLoadAgeText(const QDateTime &loadedAt, const QDateTime &now)
{
    // Negative when loadedAt lies after now, which the first branch takes in. The seconds are
    // truncated: 59,999 ms reads "59s ago", and 60,000 ms already shows the clock time.
    const qint64 elapsedMs = loadedAt.msecsTo(now);
    if (elapsedMs < 10'000)
        return QStringLiteral("just now");
    if (elapsedMs < 60'000)
        return QString::number(elapsedMs / 1000) + QStringLiteral("s ago");
    return QStringLiteral("at ") + loadedAt.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString outcomeEventDateText(const EventRow &event)
{
    const std::optional<QDateTime> start = parseIsoDateTime(event.startsAt);
    if (!start)
        return event.startsAt;
    // The local time stands unless the event's own zone proves valid, so an unknown zone name
    // costs the zone but not the date.
    QDateTime shown = start->toLocalTime();
    if (event.timezone && !event.timezone->isEmpty()) {
        const QTimeZone zone(event.timezone->toUtf8());
        if (zone.isValid())
            shown = start->toTimeZone(zone);
    }
    // QLocale() is the application's default locale, so the month's name follows it while the
    // order of the parts stays fixed.
    return QLocale().toString(shown, QStringLiteral("d MMMM yyyy, HH:mm"));
}

// DATE is the one fact added without a condition; the others need their field. The city is a
// stand-by for the venue: with both present only VENUE appears.
QList<OutcomeFact> outcomeEventFacts(const EventRow &event)
{
    QList<OutcomeFact> facts;
    if (event.eventType)
        facts.append({QStringLiteral("TYPE"), event.eventType->toUpper()});
    facts.append({QStringLiteral("DATE"), outcomeEventDateText(event)});
    if (event.venueName)
        facts.append({QStringLiteral("VENUE"), *event.venueName});
    else if (event.city)
        facts.append({QStringLiteral("CITY"), *event.city});
    if (event.status)
        facts.append({QStringLiteral("STATUS"), event.status->toUpper()});
    return facts;
}

QString outcomeCompanionText(qint64 count)
{
    return QStringLiteral("+ ") + outcomeCounted(count, "companion");
}

QString evidenceCountText(qsizetype count)
{
    return outcomeCounted(count, "item");
}

// Zero is not held back here and would read "· 0 guest-linked", so the caller decides whether the
// piece appears.
QString evidenceGuestLinkedText(qint64 count)
{
    return QStringLiteral("\u00b7 ") + QString::number(count) + QStringLiteral(" guest-linked");
}

// The text is the status in upper case on every path; only the tint depends on the value. "draft"
// and unknown statuses share the secondary tint.
OutcomeBadge captureJobStatusBadge(const QString &status)
{
    if (status == QStringLiteral("active") || status == QStringLiteral("completed"))
        return {status.toUpper(), OutcomeTint::success};
    if (status == QStringLiteral("cancelled"))
        return {status.toUpper(), OutcomeTint::grey};
    if (status == QStringLiteral("failed"))
        return {status.toUpper(), OutcomeTint::alert};
    return {status.toUpper(), OutcomeTint::secondary};
}

// The four known texts repeat those behind CaptureJob::lastRunStatusLabel, so a change of wording
// belongs in both places. Only a failed run departs from the badge's default tint; an unknown
// status is shown in upper case.
std::optional<OutcomeBadge> captureRunStatusBadge(const CaptureJob &job)
{
    if (!job.lastRunStatus)
        return std::nullopt;
    const QString &status = *job.lastRunStatus;
    if (status == QStringLiteral("pending"))
        return OutcomeBadge{QStringLiteral("RUN PENDING")};
    if (status == QStringLiteral("running"))
        return OutcomeBadge{QStringLiteral("RUNNING")};
    if (status == QStringLiteral("succeeded"))
        return OutcomeBadge{QStringLiteral("RUN COMPLETE")};
    if (status == QStringLiteral("failed"))
        return OutcomeBadge{QStringLiteral("RUN FAILED"), OutcomeTint::alert};
    return OutcomeBadge{status.toUpper()};
}

// The simulated flag says nothing without a run, so a job with the flag but no run status gets no
// badge.
std::optional<OutcomeBadge> captureModeBadge(const CaptureJob &job)
{
    if (!job.lastRunStatus || !job.lastRunSimulated)
        return std::nullopt;
    if (*job.lastRunSimulated)
        return OutcomeBadge{QStringLiteral("SIMULATED"), OutcomeTint::secondary};
    return OutcomeBadge{QStringLiteral("LIVE"), OutcomeTint::success};
}

// The warning tests run from worst to mildest. No handles must come first, since 0 is also below 5
// and would otherwise read as thin. Fewer than 5 handles is thin whatever the share, so 4 of 4
// still warns; from 5 on the share decides, and 5 of 26 compares 25 with 26 and warns.
CaptureScopeLine captureScopeLine(const CaptureHandleQuality &q)
{
    CaptureScopeLine line;
    line.summary = q.summaryText();
    if (q.duplicateCount >= 1)
        line.duplicates = QStringLiteral("\u00b7 ") + QString::number(q.duplicateCount) + QStringLiteral(" dup");
    if (q.missingCount >= 1)
        line.missing = QStringLiteral("\u00b7 ") + QString::number(q.missingCount) + QStringLiteral(" missing");
    // In integers: under a fifth of the attendees is thin (5 of 25 is not).
    if (q.normalizedCount == 0)
        line.warning = OutcomeBadge{QStringLiteral("\u00b7 NO HANDLES"), OutcomeTint::alert};
    else if (q.attendeeCount <= 0 || q.normalizedCount < 5 || 5 * q.normalizedCount < q.attendeeCount)
        line.warning = OutcomeBadge{QStringLiteral("\u00b7 THIN SCOPE"), OutcomeTint::warning};
    return line;
}

// mid() stops at the list's end, so shorter lists need no check. The lists keep their own order,
// and keywords get no prefix.
QList<OutcomeBadge> captureMatchTerms(const std::optional<CaptureKeywords> &keywords)
{
    QList<OutcomeBadge> terms;
    if (!keywords)
        return terms;
    for (const QString &tag : keywords->hashtags.mid(0, 3))
        terms.append({withPrefix(tag, QLatin1Char('#')), OutcomeTint::hashtag});
    for (const QString &mention : keywords->mentions.mid(0, 2))
        terms.append({withPrefix(mention, QLatin1Char('@')), OutcomeTint::success});
    for (const QString &word : keywords->keywords.mid(0, 2))
        terms.append({word, OutcomeTint::secondary});
    return terms;
}

QList<OutcomeFigure> captureJobFigures(const CaptureJob &job)
{
    QList<OutcomeFigure> figures{
        {QStringLiteral("Scope"), QString::number(job.recipientCount) + QStringLiteral(" attendees")},
        {QStringLiteral("Pending"), QString::number(job.pendingCount)},
        {QStringLiteral("Approved"), QString::number(job.approvedCount)},
    };
    if (job.rejectedCount >= 1)
        figures.append({QStringLiteral("Rejected"), QString::number(job.rejectedCount)});
    if (job.heldCount >= 1)
        figures.append({QStringLiteral("Held"), QString::number(job.heldCount)});
    return figures;
}

std::optional<QList<CaptureRunRow>> captureRunRows(const CaptureJob &j)
{
    // These tests decide which rows exist, not what is in them. An error that is present but empty
    // still brings its row, although captureRunFailures writes no line for it. A stories dataset
    // id alone does not bring the stories row.
    const bool stories = j.lastStoriesFetchedCount || j.lastStoriesMatchedCount || j.lastStoriesInferredCount
        || j.lastStoriesDedupSkippedCount || j.lastStoriesNoMatchCount || j.lastStoriesRunError
        || j.lastStoriesRunStatus;
    const bool posts = j.lastRunFetchedCount || j.lastRunMatchedCount || j.lastRunInferredCount
        || j.lastRunDedupSkippedCount || j.lastRunNoMatchCount || j.lastRunError || j.lastRunDatasetId;
    if (!posts && !stories)
        return std::nullopt;
    const QList<OutcomeFigure> postCells = runCells(j.lastRunFetchedCount, j.lastRunMatchedCount,
                                                    j.lastRunInferredCount, j.lastRunDedupSkippedCount,
                                                    j.lastRunNoMatchCount, j.lastRunDatasetId);
    // The posts row goes unlabelled only when it stands alone. Once stories are there, both rows
    // are given, even if the posts side reported nothing.
    if (!stories)
        return QList<CaptureRunRow>{{QString(), postCells}};
    return QList<CaptureRunRow>{
        {QStringLiteral("POSTS"), postCells},
        {QStringLiteral("STORIES"),
         runCells(j.lastStoriesFetchedCount, j.lastStoriesMatchedCount, j.lastStoriesInferredCount,
                  j.lastStoriesDedupSkippedCount, j.lastStoriesNoMatchCount, j.lastStoriesRunDatasetId)},
    };
}

QList<OutcomeFigure> captureRunFailures(const CaptureJob &job)
{
    QList<OutcomeFigure> lines;
    if (job.lastRunError && !job.lastRunError->isEmpty())
        lines.append({QStringLiteral("POSTS"), *job.lastRunError});
    if (job.lastStoriesRunError && !job.lastStoriesRunError->isEmpty())
        lines.append({QStringLiteral("STORIES"), *job.lastStoriesRunError});
    return lines;
}

QList<CaptureDispatchLine> captureDispatchLines(const TriggerCaptureResult &r)
{
    QList<CaptureDispatchLine> lines;
    // Absent counts as off, so a stories result is shown only when stories were expressly enabled.
    const bool storiesOn = r.storiesEnabled.value_or(false);
    if (r.posts)
        lines.append(surfaceLine("POSTS", *r.posts));
    if (r.stories && storiesOn)
        lines.append(surfaceLine("STORIES", *r.stories));
    // Comparing an optional with false holds only when a value is there and is false. The note
    // therefore needs a run known to be real and a cookie known to be missing; an absent answer to
    // either keeps it out.
    if ((r.posts || r.stories) && storiesOn && r.simulated == false && r.storiesSessionCookiePresent == false)
        lines.append({QString(),
                      QStringLiteral("APIFY_IG_SESSION_COOKIE not set \u2014 stories run dispatched best-effort"),
                      OutcomeTint::tertiary});
    // The status alone: the answer's own words are the function's, not the operator's.
    if (r.httpStatus && *r.httpStatus >= 400)
        lines.append({QString(), QStringLiteral("HTTP ") + QString::number(*r.httpStatus), OutcomeTint::tertiary});
    return lines;
}

// The query is matched as given, spaces included, anywhere in the name. Members come before legacy
// guests, each in the order of its list.
QList<EvidenceGuestChoice> evidenceGuestMatches(const QString &query, const QList<EventGuest> &guests,
                                                const QList<LegacyEventGuest> &legacyGuests)
{
    QList<EvidenceGuestChoice> found;
    if (query.isEmpty())
        return found;
    const QString needle = query.toLower();
    int members = 0;
    for (const EventGuest &guest : guests) {
        // The limit counts matches, not guests looked at, and each list has its own, so at most
        // ten come back and many members cannot crowd out legacy guests.
        if (members == 5)
            break;
        if (guest.outGuestKind == QStringLiteral("companion") || !guest.displayName().toLower().contains(needle))
            continue;
        found.append({true, guest.outId, guest.displayName()});
        ++members;
    }
    int legacy = 0;
    for (const LegacyEventGuest &guest : legacyGuests) {
        if (legacy == 5)
            break;
        if (!guest.fullName().toLower().contains(needle))
            continue;
        found.append({false, guest.id, guest.fullName()});
        ++legacy;
    }
    return found;
}

// The member id is tried first. An id missing from the loaded guests is no failure: the search
// goes on to the legacy id and then to the stored name, which is used even when empty.
QString evidenceSelectedGuestName(const std::optional<QUuid> &guestId, const std::optional<QUuid> &legacyGuestId,
                                  const std::optional<QString> &storedName, const QList<EventGuest> &guests,
                                  const QList<LegacyEventGuest> &legacyGuests)
{
    if (guestId)
        for (const EventGuest &guest : guests)
            if (guest.outId == *guestId)
                return guest.displayName();
    if (legacyGuestId)
        for (const LegacyEventGuest &guest : legacyGuests)
            if (guest.id == *legacyGuestId)
                return guest.fullName();
    return storedName.value_or(QStringLiteral("Selected guest"));
}

QString outcomeShortCount(qint64 count)
{
    // The larger limit is tested first because such counts pass the second test too. Negative
    // counts reach the end and are written in full.
    if (count >= 1'000'000)
        return QString::asprintf("%.1fM", double(count) / 1'000'000.0);
    if (count >= 1000)
        return QString::asprintf("%.1fK", double(count) / 1000.0);
    return QString::number(count);
}

QString reviewTimestampText(const QString &text)
{
    const std::optional<QDateTime> at = parseIsoDateTime(text);
    return at ? QLocale().toString(at->toLocalTime(), QStringLiteral("d MMM yyyy, HH:mm")) : text;
}

// An empty handle counts as none, which avoids a bare "@".
QString reviewHeadline(const ReviewQueueItem &item)
{
    if (item.authorHandle && !item.authorHandle->isEmpty())
        return QLatin1Char('@') + *item.authorHandle;
    return item.title.value_or(QStringLiteral("Untitled Capture Item"));
}

ReviewQueueRowText reviewQueueRowText(const ReviewQueueItem &item)
{
    ReviewQueueRowText row;
    // Fixed before the name because the name is chosen by it; widgets can use the flag instead of
    // looking for "@" in the text.
    row.nameIsHandle = item.authorHandle && !item.authorHandle->isEmpty();
    row.name = row.nameIsHandle ? QLatin1Char('@') + *item.authorHandle : item.title.value_or(QStringLiteral("Untitled"));
    // An empty caption gives way to the title, but the title is not tested for emptiness. With
    // neither, the excerpt stays absent and its line count 0.
    if (item.captionExcerpt && !item.captionExcerpt->isEmpty()) {
        row.excerpt = item.captionExcerpt;
        row.excerptLines = 2;
    } else if (item.title) {
        row.excerpt = item.title;
        row.excerptLines = 1;
    }
    // Any other match type reads as explicit, the same split ClientReportData uses for its counts.
    // Without a confidence the marker is "AI INFERRED" alone.
    row.inferred = item.matchType == QLatin1String("ai_inferred_match");
    if (row.inferred) {
        row.match = QStringLiteral("AI INFERRED");
        if (const std::optional<qint64> percent = item.confidencePercent())
            row.match += QStringLiteral(" \u00b7 ") + QString::number(*percent) + QLatin1Char('%');
    } else {
        row.match = QStringLiteral("EXPLICIT MATCH");
    }
    // An absent surface is treated as a feed post, which has no badge; neither has any unknown
    // surface.
    const QString surface = item.mediaSurface.value_or(QStringLiteral("feed_post"));
    if (surface == QLatin1String("story"))
        row.surface = QStringLiteral("STORY");
    else if (surface == QLatin1String("reel"))
        row.surface = QStringLiteral("REEL");
    row.recipient = item.recipientName;
    if (item.mediaType)
        row.mediaType = item.mediaType->toUpper();
    return row;
}

// Works on a copy, since replace() changes the string in place. Empty words from doubled
// underscores are kept, so their spaces survive the join. The rest of each word is lowered:
// "PDF_file" gives "Pdf File".
QString reviewSourceLabel(const QString &sourceType)
{
    QStringList words = QString(sourceType).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// A UUID's first group is eight hex digits, so the cut falls just before the first hyphen. The
// result is for reading only, as two ids may share it.
QString reviewShortId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().left(8) + QStringLiteral("\u2026");
}

// Text without a scheme, such as a bare host name, parses as a relative address and is turned down
// by the scheme test.
std::optional<QUrl> outcomeWebLink(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> captureThumbnailAddress(const ReviewQueueItem &item, const std::optional<QUrl> &resolved,
                                            bool resolutionFailed)
{
    // A resolved address decides even when it turns out not to be fetchable; the public addresses
    // are not tried after it.
    if (resolved)
        return fetchableParsedImageUrl(*resolved);
    // Holding back here avoids loading the public picture while the signed one is still awaited.
    // Once signing has failed, the public addresses get their turn.
    if (item.thumbnailStoragePath && !item.thumbnailStoragePath->isEmpty() && !resolutionFailed)
        return std::nullopt;
    // The first address given decides; an unreadable one is no address.
    return fetchableImageUrl(item.thumbnailUrl ? item.thumbnailUrl : item.thumbnailSourceUrl);
}

QString ledgerRecipientCountText(qsizetype count)
{
    return outcomeCounted(count, "recipient");
}

// The day is taken after the change to local time, so a capture late in the UTC evening can show
// the next day east of it.
QString ledgerLastCapturedText(const std::optional<QString> &lastCapturedAt)
{
    const std::optional<QDateTime> at = lastCapturedAt ? parseIsoDateTime(*lastCapturedAt) : std::nullopt;
    if (!at)
        return QStringLiteral("\u2014");
    return QLocale().toString(at->toLocalTime(), QStringLiteral("d MMM yy"));
}

// An empty kind is still a kind and reads "LEGACY".
std::optional<QString> ledgerKindText(const std::optional<QString> &refType)
{
    if (!refType)
        return std::nullopt;
    return *refType == QStringLiteral("member") ? QStringLiteral("ORVO") : QStringLiteral("LEGACY");
}

} // namespace orvo
