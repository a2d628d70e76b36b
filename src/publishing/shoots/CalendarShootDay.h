#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/json/WireField.h"
#include "publishing/records/SharedShootRecords.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <tuple>

namespace orvo {

class EditorialClient;
class EditorialReader;

// One shoot day as the work calendar reads it (a row of
// orvo_tovel_list_calendar_shoot_days): the title of its line and the day.
struct CalendarShootDay
{
    QUuid id;
    QString title;
    SharedShootDay dayDetail;

    static CalendarShootDay read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const CalendarShootDay &, const CalendarShootDay &) = default;

    template <typename R = CalendarShootDay>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"id", &R::id), field(u"title", &R::title), field(u"dayDetail", &R::dayDetail)};
    }
};

// The shoot day a calendar line opened, in the workspace it was opened for.
struct CalendarShootRequest
{
    QUuid id;
    QString date; // the line's production day, exactly as the server sent it
    QUuid tenant;
    QUuid actor;
    friend bool operator==(const CalendarShootRequest &, const CalendarShootRequest &) = default;
};

// The procedure's parameters for that one day: the workspace, its day as the
// week and its id as the record; no cursor.
EditorialJSON::Object calendarShootDayParams(const CalendarShootRequest &request);

// Reads the day once. None when the answer holds no row whose id and whose
// day's id are both the request's; every failure (a refusal included) is
// thrown as the client raised it.
QCoro::Task<std::optional<CalendarShootDay>> readCalendarShootDay(std::shared_ptr<EditorialClient> client,
                                                                  CalendarShootRequest request);

} // namespace orvo
