#pragma once

#include "events/records/EventRow.h"

#include <QString>
#include <QTimeZone>

#include <optional>

// What the overview tab shows of an event, as plain values so the rules can
// be checked without drawing.
namespace orvo::overview_texts {

// "Screening" for "screening"; "Reception" without a type.
QString typeText(const EventRow &event);
// The seats as a number when 1 or more, else "UNLIMITED".
QString capacityText(const EventRow &event);
// The RSVP deadline as a long date and short time in the event's zone (the
// computer's when it names none known); "—" when absent or unreadable.
QString formattedDeadline(const EventRow &event);
QString formattedDeadline(const std::optional<QString> &deadline, const std::optional<QString> &timezone,
                          const QTimeZone &fallbackZone);
QString companionsSummary(const EventRow &event);
QString reminderSummary(const EventRow &event);
QString collectedText(const std::optional<bool> &collected);
QString atCapacityText(const EventRow &event);
// The personal note section shows for any non-empty note (blanks count);
// "HIDDEN" unless the note is switched on (a missing flag shows it).
bool showsPersonalNote(const EventRow &event);
bool personalNoteHidden(const EventRow &event);
// The about section; a missing flag counts as hidden.
bool showsAbout(const EventRow &event);
bool aboutHidden(const EventRow &event);

// At least one of the hero references is present and not blank.
bool hasHeroMedia(const EventRow &event);
// The stored kind names a video (any case).
bool heroIsVideo(const EventRow &event);

// The tab's layout: two columns from 1000 points; the media column is
// min(0.36 × width, 440) wide there, at most 440 in one column.
inline constexpr int kTwoColumnWidth = 1000;
inline constexpr int kMediaColumnMax = 440;
bool twoColumns(int offeredWidth);
int mediaColumnWidth(int offeredWidth);

} // namespace orvo::overview_texts
