/*
 * Asks the service for the shoot days of one calendar line and picks the requested day out of the
 * answer.
 */
#include "publishing/shoots/CalendarShootDay.h"

#include "editorial/EditorialService.h"
#include "editorial/EditorialWire.h"
#include "platform/json/UuidText.h"

namespace orvo {

namespace {

constexpr char kListCalendarShootDays[] = "orvo_tovel_list_calendar_shoot_days";

} // namespace

ORVO_EDITORIAL_DEFINE_CODING(CalendarShootDay)

EditorialJSON::Object calendarShootDayParams(const CalendarShootRequest &request)
{
    // The date goes out as the text the server once sent, without being parsed, so no time zone
    // can shift it.
    return {{QStringLiteral("p_tenant"), EditorialJSON::string(uuidText(request.tenant))},
            {QStringLiteral("p_actor"), EditorialJSON::string(uuidText(request.actor))},
            {QStringLiteral("p_week"), EditorialJSON::string(request.date)},
            {QStringLiteral("p_record"), EditorialJSON::string(uuidText(request.id))}};
}

// Client and request are taken by value: they live in the coroutine's frame and stay valid while
// the call is out.
QCoro::Task<std::optional<CalendarShootDay>> readCalendarShootDay(std::shared_ptr<EditorialClient> client,
                                                                  CalendarShootRequest request)
{
    QCoro::Task<QByteArray> call =
        client->rpcData(QString::fromLatin1(kListCalendarShootDays), calendarShootDayParams(request));
    const QByteArray body = co_await std::move(call);
    const QList<CalendarShootDay> rows =
        EditorialReader::decodeList(body, [](const EditorialReader &row) { return CalendarShootDay::read(row); });
    // The row and the day inside it must both carry the requested id. A row with the right id
    // around another day is passed over, and an empty list gives none.
    for (const CalendarShootDay &row : rows) {
        if (row.id == request.id && row.dayDetail.id == request.id)
            co_return row;
    }
    co_return std::nullopt;
}

} // namespace orvo
