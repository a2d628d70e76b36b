#pragma once

#include "events/records/EventGuest.h"
#include "events/records/EventRow.h"
#include "events/records/LegacyEventGuest.h"
#include "outcomes/OutcomeParams.h"
#include "outcomes/OutcomeRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvo {

// What the outcome record shows, worked out without widgets: figures, rates,
// dates and the capture job card's texts. The record's widgets only lay these
// out and colour them.

// A whole percentage of n out of d, truncated ((n × 100) / d, in integers so
// that 29 of 100 is 29 and not 28); none when d is below 1.
std::optional<qint64> outcomePercent(qint64 numerator, qint64 denominator);
// Attendance is strong (green) from 70 % of the invited on, unrounded.
bool outcomeAttendanceStrong(qint64 checkedIn, qint64 invited);

// "just now" under 10 s (the future included), "42s ago" under a minute,
// else "at HH:mm" in the local zone.
QString outcomeLoadAgeText(const QDateTime &loadedAt, const QDateTime &now);
// The event's start as "d MMMM yyyy, HH:mm" in the event's zone when it names
// a known one, else the local zone; the text unchanged when it is no ISO
// date-time.
QString outcomeEventDateText(const EventRow &event);

// One label and value of the header's facts (TYPE, DATE, VENUE or CITY, STATUS).
struct OutcomeFact
{
    QString label;
    QString value;
    bool operator==(const OutcomeFact &) const = default;
};
QList<OutcomeFact> outcomeEventFacts(const EventRow &event);

// "1 attendee", "2 attendees", "0 attendees".
QString outcomeCounted(qint64 count, const char *noun);
// "+ 1 companion", "+ 3 companions".
QString outcomeCompanionText(qint64 count);
// "1 item", "2 items", then "· 1 guest-linked" when any is linked.
QString evidenceCountText(qsizetype count);
QString evidenceGuestLinkedText(qint64 count);

// --- capture job card ---

enum class OutcomeTint { primary, secondary, tertiary, quaternary, success, warning, alert, grey, hashtag };

struct OutcomeBadge
{
    QString text;
    OutcomeTint tint = OutcomeTint::secondary;
    bool operator==(const OutcomeBadge &) const = default;
};
OutcomeBadge captureJobStatusBadge(const QString &status);
std::optional<OutcomeBadge> captureRunStatusBadge(const CaptureJob &job);
// "LIVE" or "SIMULATED", only when the job has a run status and a mode.
std::optional<OutcomeBadge> captureModeBadge(const CaptureJob &job);

// The scope line's pieces: "12 attendees, 9 Instagram handles", the
// duplicates and missing counts, and the warning.
struct CaptureScopeLine
{
    QString summary;
    std::optional<QString> duplicates;
    std::optional<QString> missing;
    std::optional<OutcomeBadge> warning;
    bool operator==(const CaptureScopeLine &) const = default;
};
CaptureScopeLine captureScopeLine(const CaptureHandleQuality &quality);

// The first three hashtags (with "#"), two mentions (with "@") and two keywords.
QList<OutcomeBadge> captureMatchTerms(const std::optional<CaptureKeywords> &keywords);

struct OutcomeFigure
{
    QString label;
    QString value;
    bool operator==(const OutcomeFigure &) const = default;
};
// Scope, Pending, Approved, then Rejected and Held when any.
QList<OutcomeFigure> captureJobFigures(const CaptureJob &job);

// The last runs' counts: none when the job has no run field that brings the
// block; one unlabelled row without a stories result, else POSTS and STORIES.
struct CaptureRunRow
{
    QString label; // empty for the single unlabelled row
    QList<OutcomeFigure> cells;
    bool operator==(const CaptureRunRow &) const = default;
};
std::optional<QList<CaptureRunRow>> captureRunRows(const CaptureJob &job);
// The failure lines, POSTS then STORIES, each when its error is not empty.
QList<OutcomeFigure> captureRunFailures(const CaptureJob &job);

// The dispatch result panel's lines after its header.
struct CaptureDispatchLine
{
    QString label; // "POSTS", "STORIES", or empty for a plain line
    QString text;
    OutcomeTint tint = OutcomeTint::tertiary;
    bool operator==(const CaptureDispatchLine &) const = default;
};
QList<CaptureDispatchLine> captureDispatchLines(const TriggerCaptureResult &result);

// --- evidence sheets ---

// A guest an evidence item may be linked to.
struct EvidenceGuestChoice
{
    bool member = false; // a member guest (its out id), else a legacy guest
    QUuid id;
    QString name;
    bool operator==(const EvidenceGuestChoice &) const = default;
};
// The first five members (never companions) and five legacy guests whose
// names hold the query, case aside; none for an empty query.
QList<EvidenceGuestChoice> evidenceGuestMatches(const QString &query, const QList<EventGuest> &guests,
                                                const QList<LegacyEventGuest> &legacyGuests);
// The linked guest's name: from the loaded guests, else the name stored with
// the evidence, else "Selected guest".
QString evidenceSelectedGuestName(const std::optional<QUuid> &guestId, const std::optional<QUuid> &legacyGuestId,
                                  const std::optional<QString> &storedName, const QList<EventGuest> &guests,
                                  const QList<LegacyEventGuest> &legacyGuests);

// --- review queue ---

// 999 → "999", 1000 → "1.0K", 2500000 → "2.5M" (one decimal, rounded as printf does).
QString outcomeShortCount(qint64 count);
// "d MMM yyyy, HH:mm" in the local zone; the text unchanged when it is no ISO date-time.
QString reviewTimestampText(const QString &text);
// "@handle", else the title (even empty), else "Untitled Capture Item".
QString reviewHeadline(const ReviewQueueItem &item);

// What one review queue row reads: the post's name ("@handle", else the
// title, else "Untitled"), the excerpt (the caption on up to two lines,
// else the title on one, else none) and the markers line's pieces in order:
// the match marker ("AI INFERRED · 88%" or "EXPLICIT MATCH"), the surface
// badge ("STORY", "REEL"; none for a post), the recipient, the media type.
struct ReviewQueueRowText
{
    QString name;
    bool nameIsHandle = false;
    std::optional<QString> excerpt;
    int excerptLines = 0;
    bool inferred = false;
    QString match;
    std::optional<QString> surface;
    std::optional<QString> recipient;
    std::optional<QString> mediaType;
    bool operator==(const ReviewQueueRowText &) const = default;
};
ReviewQueueRowText reviewQueueRowText(const ReviewQueueItem &item);
// "story_post" → "Story Post".
QString reviewSourceLabel(const QString &sourceType);
// The first 8 characters of the id's upper-case text and "…".
QString reviewShortId(const QUuid &id);
// Only http and https addresses with a host open; anything else is no link.
std::optional<QUrl> outcomeWebLink(const std::optional<QString> &text);
// The address a capture's thumbnail is downloaded from: its signed address
// once resolved; while a storage path is being resolved, none; else (no path,
// or its signing failed) the public thumbnail address, else the source's.
// Only https with a host: anything else shows the placeholder.
std::optional<QUrl> captureThumbnailAddress(const ReviewQueueItem &item, const std::optional<QUrl> &resolved,
                                            bool resolutionFailed);

// --- ledger ---

// "1 recipient", "12 recipients".
QString ledgerRecipientCountText(qsizetype count);
// The day of the last capture as "d MMM yy" in the local zone; "—" when absent or unreadable.
QString ledgerLastCapturedText(const std::optional<QString> &lastCapturedAt);
// "ORVO" for exactly "member", "LEGACY" for any other kind; none without one.
std::optional<QString> ledgerKindText(const std::optional<QString> &refType);

} // namespace orvo
