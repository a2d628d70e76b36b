#pragma once

#include "events/records/EventRow.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvo {

// The computed texts of the member-app invitation card. Dates are worded by
// ICU patterns in the given locale; the event's time zone applies when it
// names one, else the system's. Unparseable dates never become "now".
namespace invitation_texts {

// The presented-as name, trimmed; when blank, the workspace name, trimmed.
QString hostName(const EventRow &event, const QString &tenantName);
// "via <workspace>" when the event is presented under another name.
std::optional<QString> viaLine(const EventRow &event, const QString &tenantName);
// "Friday, March 6 · 7:00 PM — 10:30 PM", or "Date TBC".
QString whenText(const EventRow &event, const QLocale &locale = QLocale());
// Venue and address joined with ", ", or "TBC".
QString whereText(const EventRow &event);
// The city line under the where-text, when the where-text does not name it.
std::optional<QString> cityLine(const EventRow &event);

struct NoteHeading
{
    QString heading;
    std::optional<QString> signature; // a workspace name too long for the heading

    bool operator==(const NoteHeading &) const = default;
};
// "A NOTE FROM <NAME>" for names of up to 24 characters, else "A NOTE".
NoteHeading noteHeading(const QString &tenantName);
// "RSVP by Mar 3, 6:00 PM" from a deadline without fractional seconds.
std::optional<QString> rsvpByText(const EventRow &event, const QLocale &locale = QLocale());

// The event's title, or "Untitled Event" when it is empty.
QString displayTitle(const EventRow &event);
// The upper-cased event type, or "RECEPTION" without one.
QString badgeText(const EventRow &event);
bool showsPersonalNote(const EventRow &event);
bool showsAbout(const EventRow &event);
bool mediaIsVideo(const EventRow &event);

// An instant worded by an ICU date pattern, in the zone named by `zoneId`
// (the system's when absent or unknown).
QString formatPattern(const QDateTime &instant, const QString &pattern, const std::optional<QString> &zoneId,
                      const QLocale &locale);
// An instant in the locale's long date style and short time style, in the
// system's zone ("March 1, 2026 at 6:30 PM" in English).
QString formatLongDateShortTime(const QDateTime &instant, const QLocale &locale = QLocale());

} // namespace invitation_texts
} // namespace orvo
