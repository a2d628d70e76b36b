#pragma once

#include "relationships/RelationshipRecords.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvo {

// The entry types an operator records as an update ("call_pitch",
// "team_note", ...).
const QSet<QString> &relationshipUpdateEntryTypes();

// The history entries of one relationship whose next step was later marked
// completed, each with the next-action text that was completed. `events` in
// the workspace's order (newest first).
QHash<QUuid, QString> completedNextSteps(const QList<TovelRelationshipEvent> &events, const QUuid &relationshipId);

// The title a history row shows: a Story entry names its Story when the
// screen knows it ("Story linked: <title>"). `storyTitle` answers the title
// of the first known Story with an id, or nothing.
QString relationshipDisplayTitle(const TovelRelationshipEvent &event,
                                 const std::function<std::optional<QString>(const QUuid &)> &storyTitle);

// A note's title: its text up to the first line break (a CR LF pair is one),
// at most 160 user-perceived characters; the text is not trimmed first.
QString relationshipNoteTitle(const QString &detail);

// The day of a "yyyy-MM-dd" text; a longer text (a timestamp) is read by its
// first ten characters, so its day is the one written, whatever its offset.
std::optional<QDate> parseRelationshipDay(const QString &text);
// The day in the operator's locale with the caller's pattern ("d MMM"),
// upper-cased; "Date unavailable" for a text that is no day. For a day (a
// due date): a timestamp gives the day it writes.
QString formatRelationshipDate(const QString &text, const QString &pattern);
// The same for a moment (when an entry was logged): an instant is dated by
// the day it falls on in the computer's zone; a bare day is that day.
QString formatRelationshipMoment(const QString &text, const QString &pattern);
// "yyyy-MM-dd".
QString relationshipDayText(const QDate &date);

} // namespace orvo
