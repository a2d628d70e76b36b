#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The work calendar's three reads as the stand-in answers them:
// orvo_tovel_list_calendar_items ("events" or "sheets"),
// orvo_tovel_list_calendar_lead_followups ("brand" or "talent") and
// orvo_tovel_list_calendar_shoot_days. The caller is the session's own:
// another "p_actor" than the token's user, or another "p_tenant" than the
// caller's workspace, is refused with 42501, as is a refused source.
//
// A call answers the source's rows of the week "p_week" (its Monday; events
// in "p_zone", the day texts as text), ordered by id, those after "p_after",
// at most 101 (a 101st tells that more follow); "p_record" keeps that record
// alone. The rows come from `rows` or, when set, from `live` (the demo's
// events, call sheets, shoot days and lead follow-ups as they stand).
class WorkCalendarStandIn
{
public:
    static void install(LocalBackend &backend, const std::shared_ptr<WorkCalendarStandIn> &calendar);

    QUuid tenant() const { return workspace; }
    static std::shared_ptr<WorkCalendarStandIn> blankFor(const WorkCalendarStandIn &home, const QUuid &workspace);

    // The rows a source answers, before the week, the cursor and the record.
    QList<QJsonObject> rowsOf(const QString &source) const;

    QUuid workspace;
    // Rows ("id", "title", ...) by source ("events", "sheets", "shoots", "brand", "talent").
    QHash<QString, QList<QJsonObject>> rows;
    std::function<QList<QJsonObject>(const QString &source)> live;
    // Sources refused to every caller (42501).
    QSet<QString> refused;
    // Off where the shoots stand-in answers the shoot days itself (the demo),
    // with each day's whole record the shoot-day sheet reads.
    bool answersShootDays = true;
    static constexpr qsizetype kAnswerRows = 101;
};

} // namespace orvo::localbackend
