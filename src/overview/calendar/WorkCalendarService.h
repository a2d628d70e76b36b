#pragma once

#include "overview/calendar/WorkCalendarRecords.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace orvo {

// The work calendar's reads: one source for one week, all of its lines or
// those of one record. Stateless. Pages by keyset (100 rows a page, a 101st
// only telling that more follow) up to 500 rows; a source the backend
// refuses to the operator answers `unavailable`, every other failure
// (transport, other database errors, an undecodable answer, cancellation) is
// thrown unchanged.
class WorkCalendarService
{
public:
    static constexpr char kItemsProcedure[] = "orvo_tovel_list_calendar_items";
    static constexpr char kFollowupsProcedure[] = "orvo_tovel_list_calendar_lead_followups";
    static constexpr char kShootDaysProcedure[] = "orvo_tovel_list_calendar_shoot_days";
    static constexpr qsizetype kPageRows = 100;
    static constexpr qsizetype kRowCap = 500;

    explicit WorkCalendarService(std::optional<BackendHttp> http = std::nullopt);

    // `loaded` or `unavailable`; throws otherwise.
    QCoro::Task<WorkCalendarRead> read(TovelCalendarRoute route, WorkCalendarSource source, WorkCalendarWeek week,
                                       std::optional<QUuid> record = std::nullopt, CancelToken token = {}) const;

    // Whether a failed read is the backend refusing the source.
    static bool isRefusal(const std::exception_ptr &error);

private:
    BackendHttp client() const;

    std::optional<BackendHttp> m_http;
};

} // namespace orvo
