#pragma once

#include "outcomes/OutcomeRecordText.h"
#include "outcomes/OutcomeRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace orvo {

// What the create capture job sheet works out without widgets: the capture
// window around the event's start, the match terms as typed, and the lines
// of its recipient scope.

inline constexpr int kCaptureDaysBeforeMax = 7;
inline constexpr int kCaptureDaysAfterMin = 1;
inline constexpr int kCaptureDaysAfterMax = 30;

struct CaptureWindow
{
    QDateTime start;
    QDateTime end;
    bool operator==(const CaptureWindow &) const = default;
};
// The event's start moved back and forward by whole calendar days in `zone`
// (the start's time of day kept across a daylight-saving change); none when
// the start is no ISO date-time with its offset.
std::optional<CaptureWindow> captureWindow(const QString &startsAt, int daysBefore, int daysAfter,
                                           const QTimeZone &zone = QTimeZone::systemTimeZone());
// "d MMM yyyy, HH:mm" in `zone`.
QString captureWindowText(const QDateTime &instant, const QTimeZone &zone = QTimeZone::systemTimeZone());

// Hashtags and mentions split at spaces, keywords at commas; each trimmed of
// spaces and tabs, empty ones dropped, nothing else changed.
CaptureKeywords captureMatchTermsTyped(const QString &hashtags, const QString &mentions, const QString &keywords);

// The scope notes under the summary: duplicates, missing handles, reach.
QList<OutcomeBadge> captureScopeNotes(const CaptureHandleQuality &quality);
// An attendee's handle as "@handle" once normalised; none for no usable handle.
std::optional<QString> captureAttendeeHandle(const std::optional<QString> &instagramHandle);

} // namespace orvo
