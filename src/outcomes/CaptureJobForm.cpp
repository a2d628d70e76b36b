#include "outcomes/CaptureJobForm.h"

#include "editorial/InstagramHandle.h"
#include "platform/json/IsoDateTime.h"

#include <QLocale>

namespace orvo {

namespace {

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QStringList terms(const QString &text, QChar separator)
{
    QStringList kept;
    for (const QString &piece : text.split(separator, Qt::SkipEmptyParts)) {
        const QString term = trimmedOfSpacesAndTabs(piece);
        if (!term.isEmpty())
            kept.append(term);
    }
    return kept;
}

} // namespace

std::optional<CaptureWindow> captureWindow(const QString &startsAt, int daysBefore, int daysAfter, const QTimeZone &zone)
{
    const std::optional<QDateTime> start = parseIsoDateTime(startsAt);
    if (!start)
        return std::nullopt;
    // Calendar days where the operator is: the local time of day stays.
    const QDateTime local = start->toTimeZone(zone);
    return CaptureWindow{local.addDays(-daysBefore).toUTC(), local.addDays(daysAfter).toUTC()};
}

QString captureWindowText(const QDateTime &instant, const QTimeZone &zone)
{
    return QLocale().toString(instant.toTimeZone(zone), QStringLiteral("d MMM yyyy, HH:mm"));
}

CaptureKeywords captureMatchTermsTyped(const QString &hashtags, const QString &mentions, const QString &keywords)
{
    return {terms(hashtags, QLatin1Char(' ')), terms(mentions, QLatin1Char(' ')), terms(keywords, QLatin1Char(','))};
}

QList<OutcomeBadge> captureScopeNotes(const CaptureHandleQuality &q)
{
    QList<OutcomeBadge> notes;
    if (q.duplicateCount > 0)
        notes.append({QStringLiteral("\u2022 ") + outcomeCounted(q.duplicateCount, "duplicate handle"), OutcomeTint::warning});
    if (q.missingCount > 0)
        notes.append({QStringLiteral("\u2022 ") + outcomeCounted(q.missingCount, "attendee") + QStringLiteral(" missing handles"),
                      OutcomeTint::secondary});
    // In integers: under a fifth of the attendees is thin (5 of 25 is not).
    if (q.normalizedCount == 0)
        notes.append({QStringLiteral("\u2022 No usable handles \u2014 live capture cannot run"), OutcomeTint::alert});
    else if (q.attendeeCount <= 0 || q.normalizedCount < 5 || 5 * q.normalizedCount < q.attendeeCount)
        notes.append({QStringLiteral("\u2022 Thin scope \u2014 live results will be sparse"), OutcomeTint::warning});
    return notes;
}

std::optional<QString> captureAttendeeHandle(const std::optional<QString> &instagramHandle)
{
    const std::optional<QString> handle = normalizeInstagramHandle(instagramHandle);
    if (!handle)
        return std::nullopt;
    return QLatin1Char('@') + *handle;
}

} // namespace orvo
