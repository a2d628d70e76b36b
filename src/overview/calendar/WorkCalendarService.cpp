/*
 * Fetches the rows of one calendar source for one week by remote procedure calls and returns them
 * as agenda lines. The source picks the procedure and the parameters, read asks for page after
 * page, and calendarEntries turns the collected rows into lines once the last page is in. A
 * failure goes through isRefusal, which decides between an `unavailable` answer and an exception
 * for the caller.
 */
#include "overview/calendar/WorkCalendarService.h"

#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/FailedWith.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/WireRecord.h"

#include <QJsonObject>

namespace orvo {

namespace {

// The parameters of the items and follow-ups procedures; the shoot days'
// carry no source and no zone.
struct CalendarParams
{
    QUuid tenant;
    QUuid actor;
    std::optional<QString> source;
    QString week;
    std::optional<QString> zone;
    std::optional<QUuid> after;
    std::optional<QUuid> record;

    QJsonObject toJson() const;

    template <typename R = CalendarParams>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"p_tenant", &R::tenant), field(u"p_actor", &R::actor),   field(u"p_source", &R::source),
            field(u"p_week", &R::week),     field(u"p_zone", &R::zone),     field(u"p_after", &R::after),
            field(u"p_record", &R::record),
        };
    }
};

ORVO_WIRE_DEFINE_ENCODING(CalendarParams)

const char *procedureOf(WorkCalendarSource source)
{
    switch (source) {
    case WorkCalendarSource::events:
    case WorkCalendarSource::sheets:
        return WorkCalendarService::kItemsProcedure;
    case WorkCalendarSource::shoots:
        return WorkCalendarService::kShootDaysProcedure;
    case WorkCalendarSource::brand:
    case WorkCalendarSource::talent:
        return WorkCalendarService::kFollowupsProcedure;
    }
    return WorkCalendarService::kItemsProcedure;
}

CalendarParams paramsOf(const TovelCalendarRoute &route, WorkCalendarSource source, const WorkCalendarWeek &week,
                        const std::optional<QUuid> &record)
{
    // The week travels as the day key of its start, such as "2025-03-03". The paging position
    // starts empty, which asks for the first page.
    CalendarParams params{route.tenant, route.actor, std::nullopt, week.dayKey(week.start), std::nullopt,
                          std::nullopt, record};
    if (source != WorkCalendarSource::shoots)
        params.source = sourceWireName(source);
    // Events and sheets send source and zone, the follow-ups a source alone.
    if (source == WorkCalendarSource::events || source == WorkCalendarSource::sheets)
        params.zone = week.zoneId();
    return params;
}

} // namespace

WorkCalendarService::WorkCalendarService(std::optional<BackendHttp> http)
    : m_http(std::move(http))
{
}

BackendHttp WorkCalendarService::client() const
{
    // An injected client takes precedence; otherwise the shared one is asked for at each read and
    // not stored here.
    if (m_http)
        return *m_http;
    return SupabaseManager::shared().client().http();
}

// An error that is not a PostgrestError is no refusal.
bool WorkCalendarService::isRefusal(const std::exception_ptr &error)
{
    const auto refusal = failedWith<PostgrestError>(error);
    // The service away (a 5xx, a time-out, a throttle) refuses nothing,
    // whatever its body names.
    if (!refusal || refusal->status() == 408 || refusal->status() == 429 || refusal->status() >= 500)
        return false;
    // "tovel_access_denied" is the rule word the procedures raise: the whole
    // message, alone or before a colon, never a word inside free text.
    const QLatin1String word("tovel_access_denied");
    const QString text = refusal->message().trimmed();
    // The code alone is enough, whatever the message says. Of the messages, "tovel_access_denied:
    // no seat" counts, while "tovel_access_denied_here" does not, as no colon follows the word.
    return refusal->code() == QLatin1String("42501") || text == word
           || (text.startsWith(word) && text.mid(word.size()).startsWith(QLatin1Char(':')));
}

// The arguments are taken by value so that the coroutine owns them while it is suspended;
// references to a caller's temporaries could dangle.
QCoro::Task<WorkCalendarRead> WorkCalendarService::read(TovelCalendarRoute route, WorkCalendarSource source,
                                                        WorkCalendarWeek week, std::optional<QUuid> record,
                                                        CancelToken token) const
{
    token.throwIfCancelled();
    const PostgrestClient rest(client());
    const QString procedure = QString::fromLatin1(procedureOf(source));
    CalendarParams params = paramsOf(route, source, week, record);
    QList<WorkCalendarRow> kept;
    bool more = false;
    std::exception_ptr failure;
    try {
        for (;;) {
            QCoro::Task<QJsonValue> call = rest.rpc(procedure, params.toJson(), token);
            const QJsonValue answer = co_await std::move(call);
            const QList<WorkCalendarRow> page = wire::decodeRows<WorkCalendarRow>(answer);
            // The extra row is dropped here and comes again as the first row of the next page. For
            // 230 rows the loop keeps 100, 100 and 30.
            kept.append(page.first(std::min(page.size(), kPageRows)));
            more = page.size() > kPageRows;
            // With exactly 500 rows the fifth page has no extra row and the read is not capped;
            // with 501 it stops at 500 and `more` stays true.
            if (!more || kept.size() >= kRowCap)
                break;
            // A last row exists here, because `more` means that at least kPageRows rows were just
            // kept.
            params.after = kept.constLast().id;
            token.throwIfCancelled();
        }
    } catch (...) {
        // A failure on a later page also discards the rows of the earlier ones, so a partial week
        // is not returned as loaded.
        failure = std::current_exception();
    }
    if (failure) {
        if (isRefusal(failure))
            co_return WorkCalendarRead::of(WorkCalendarRead::State::unavailable);
        std::rethrow_exception(failure);
    }
    co_return WorkCalendarRead::loaded(calendarEntries(kept, source, week), more);
}

} // namespace orvo
