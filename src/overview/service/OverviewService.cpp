/*
 * Reads events and counts through PostgREST table queries and procedure calls, and decodes the
 * rows into records. The client is taken when a read is made: the one given at construction, else
 * the shared manager's at that moment. Reads that belong together are started first and awaited
 * afterwards, so they overlap. The night deck joins live and next events with the check-in totals
 * by event id before it is built. A failed total or count is swallowed where it is read,
 * cancellation included, so it cannot take the events down with it.
 */
#include "overview/service/OverviewService.h"

#include "backend/SupabaseManager.h"
#include "directory/records/LegacyContact.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/backend/rest/PostgrestQuery.h"
#include "platform/json/IsoDateTime.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"

#include <QJsonArray>

#include <exception>
#include <tuple>

namespace orvo {

namespace {

using Nulls = PostgrestQuery::Nulls;

// The check-in row and the count row of the procedures' answers.
struct CheckinRow
{
    QUuid eventId;
    qint64 totalGuests = 0;

    template <typename R = CheckinRow>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"event_id", &R::eventId), wire::field(u"total_guests", &R::totalGuests)};
    }
};

struct CountRow
{
    qint64 count = 0;

    template <typename R = CountRow>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"count", &R::count)};
    }
};

struct DirectoryRow
{
    // The only column decoded, because the rows are merely counted.
    QString memberId;

    template <typename R = DirectoryRow>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"member_id", &R::memberId)};
    }
};

QString uuidValue(const QUuid &id)
{
    return lowerUuidText(id);
}

// Takes the query by value so that the coroutine's frame owns it: `planningWindow` returns this
// task and ends, and a reference to its local query would dangle while the read is still waiting.
QCoro::Task<QList<OverviewEvent>> readEvents(PostgrestQuery query, CancelToken token)
{
    QCoro::Task<PostgrestResponse> running = query.execute(std::move(token));
    const PostgrestResponse response = co_await std::move(running);
    co_return wire::decodeRows<OverviewEvent>(response.data);
}

void withGuests(QList<OverviewEvent> &events, const QHash<QUuid, qint64> &totals)
{
    for (OverviewEvent &event : events) {
        // An event without a total gets none, not 0, and any guest count it had before is
        // overwritten.
        const auto it = totals.constFind(event.id);
        event.guestCount = it == totals.cend() ? std::nullopt : std::optional<qint64>(*it);
    }
}

// Awaits two reads started together; the first one's failure wins.
template <typename T>
QCoro::Task<std::pair<T, T>> both(QCoro::Task<T> first, QCoro::Task<T> second)
{
    // The failure is stored because a coroutine cannot await inside a catch block. The second read
    // is awaited even when the first has failed, so neither is left running when the exception
    // leaves. "First" means argument order: if both fail, the second failure is dropped even when
    // it happened earlier.
    std::exception_ptr failure;
    std::optional<T> a;
    std::optional<T> b;
    try {
        a = co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        b = co_await std::move(second);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Must come before the optionals are read: each is sure to hold a value only when no failure
    // was stored.
    if (failure)
        std::rethrow_exception(failure);
    co_return std::pair<T, T>{std::move(*a), std::move(*b)};
}

} // namespace

// A count of 1000 marked as a least value reads "1000+"; an exact one reads "1000".
QString OverviewCount::text() const
{
    return QString::number(value) + (atLeast ? QStringLiteral("+") : QString());
}

OverviewService::OverviewService(std::optional<BackendHttp> http)
    : m_http(std::move(http))
{
}

BackendHttp OverviewService::client() const
{
    if (m_http)
        return *m_http;
    return SupabaseManager::shared().client().http();
}

QString OverviewService::filterInstant(const QDateTime &instant)
{
    // The fraction is dropped, so 12:00:05.900 filters as 12:00:05 and an event starting at
    // 12:00:05 still counts as not yet past.
    return formatIsoDateTime(QDateTime::fromSecsSinceEpoch(instant.toSecsSinceEpoch(), Qt::UTC), IsoFraction::None);
}

QCoro::Task<QList<OverviewEvent>> OverviewService::planningWindow(QUuid tenant, QString instant, bool upcoming,
                                                                  CancelToken token) const
{
    PostgrestQuery query(client(), QString::fromLatin1(kEventsTable));
    query.select(QString::fromLatin1(kEventColumns))
        .eq(QStringLiteral("tenant_id"), uuidValue(tenant))
        .is(QStringLiteral("archived_at"), PostgrestFilter::Is::Null)
        .eq(QStringLiteral("status"), QStringLiteral("planning"));
    // The two directions split the time line without overlap: an event starting exactly at the
    // instant is upcoming, never past. One with no start matches neither comparison and is in
    // neither list.
    if (upcoming)
        query.gte(QStringLiteral("starts_at"), instant);
    else
        query.lt(QStringLiteral("starts_at"), instant);
    // Ascending for upcoming and descending for past puts the events nearest to the instant first,
    // so the limit keeps those. The id settles equal starts, which makes the cut at three
    // repeatable.
    query.order(QStringLiteral("starts_at"), upcoming, Nulls::Last).order(QStringLiteral("id"), true, Nulls::Last).limit(3);
    return readEvents(std::move(query), std::move(token));
}

QCoro::Task<QList<OverviewEvent>> OverviewService::planningEvents(QUuid tenant, QDateTime now, CancelToken token) const
{
    // Formed once for both windows; two different instants could let an event fall between them or
    // appear in both.
    const QString instant = filterInstant(now);
    QCoro::Task<std::pair<QList<OverviewEvent>, QList<OverviewEvent>>> reads =
        both(planningWindow(tenant, instant, true, token), planningWindow(tenant, instant, false, token));
    auto [upcoming, past] = co_await std::move(reads);
    co_return upcoming + past;
}

QCoro::Task<std::optional<OverviewCount>> OverviewService::upcomingEventCount(QUuid tenant, QDateTime now,
                                                                              CancelToken token) const
{
    PostgrestQuery query(client(), QString::fromLatin1(kEventsTable));
    // The exact count covers all matching rows whatever the limit, so a single id is enough to
    // fetch. Status is not filtered, so planning and active events both count.
    query.select(QStringLiteral("id"))
        .eq(QStringLiteral("tenant_id"), uuidValue(tenant))
        .is(QStringLiteral("archived_at"), PostgrestFilter::Is::Null)
        .gte(QStringLiteral("starts_at"), filterInstant(now))
        .limit(1)
        .countExact();
    try {
        QCoro::Task<PostgrestResponse> running = query.execute(std::move(token));
        const PostgrestResponse response = co_await std::move(running);
        // An answer without a count is unknown, not zero.
        if (!response.count)
            co_return std::nullopt;
        co_return OverviewCount{*response.count, false};
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<QList<OverviewEvent>> OverviewService::liveEvents(QUuid tenant, QDateTime now, CancelToken token) const
{
    const QString instant = filterInstant(now);
    // The end is exclusive: an event from 20:00 to 23:00 is live at 20:00 and no longer at 23:00.
    PostgrestQuery inProgress(client(), QString::fromLatin1(kEventsTable));
    inProgress.select(QString::fromLatin1(kEventColumns))
        .eq(QStringLiteral("tenant_id"), uuidValue(tenant))
        .is(QStringLiteral("archived_at"), PostgrestFilter::Is::Null)
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .lte(QStringLiteral("starts_at"), instant)
        .gt(QStringLiteral("ends_at"), instant);
    // A null end never satisfies the "ends after" filter above, so these events need their own
    // query, and no event can match both. The lower bound is 129600 seconds, or 36 hours: at 12:00
    // on 8 March, starts from 00:00 on 7 March are kept, in UTC.
    PostgrestQuery openEnded(client(), QString::fromLatin1(kEventsTable));
    openEnded.select(QString::fromLatin1(kEventColumns))
        .eq(QStringLiteral("tenant_id"), uuidValue(tenant))
        .is(QStringLiteral("archived_at"), PostgrestFilter::Is::Null)
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .is(QStringLiteral("ends_at"), PostgrestFilter::Is::Null)
        .lte(QStringLiteral("starts_at"), instant)
        .gte(QStringLiteral("starts_at"), filterInstant(now.addSecs(-129600)));
    QCoro::Task<std::pair<QList<OverviewEvent>, QList<OverviewEvent>>> reads =
        both(readEvents(std::move(inProgress), token), readEvents(std::move(openEnded), token));
    auto [current, open] = co_await std::move(reads);
    co_return current + open;
}

// Ordering comes before the caller's limit, so the earliest starts are kept, with the id deciding
// between equal ones.
QCoro::Task<QList<OverviewEvent>> OverviewService::nextActiveEvents(QUuid tenant, qint64 limit, QDateTime now,
                                                                    CancelToken token) const
{
    PostgrestQuery query(client(), QString::fromLatin1(kEventsTable));
    query.select(QString::fromLatin1(kEventColumns))
        .eq(QStringLiteral("tenant_id"), uuidValue(tenant))
        .is(QStringLiteral("archived_at"), PostgrestFilter::Is::Null)
        .eq(QStringLiteral("status"), QStringLiteral("active"))
        .gte(QStringLiteral("starts_at"), filterInstant(now))
        .order(QStringLiteral("starts_at"), true, Nulls::Last)
        .order(QStringLiteral("id"), true, Nulls::Last)
        .limit(limit);
    return readEvents(std::move(query), std::move(token));
}

QCoro::Task<QHash<QUuid, qint64>> OverviewService::checkinTotals(CancelToken token) const
{
    QHash<QUuid, qint64> totals;
    // Decoding is inside the block too, so one undecodable answer gives the same empty map as a
    // failed call.
    try {
        const PostgrestClient rest(client());
        QCoro::Task<QJsonValue> call = rest.rpc(QString::fromLatin1(kCheckinProcedure), {}, std::move(token));
        const QJsonValue answer = co_await std::move(call);
        // An event named twice keeps its first total.
        for (const CheckinRow &row : wire::decodeRows<CheckinRow>(answer)) {
            if (!totals.contains(row.eventId))
                totals.insert(row.eventId, row.totalGuests);
        }
    } catch (...) {
        co_return QHash<QUuid, qint64>();
    }
    co_return totals;
}

QCoro::Task<OverviewNightDeck> OverviewService::loadNightDeck(QUuid tenant, QDateTime now, CancelToken token) const
{
    // All three reads are under way before the first await, so the deck waits for about the
    // slowest one, not their sum.
    QCoro::Task<QList<OverviewEvent>> live = liveEvents(tenant, now, token);
    QCoro::Task<QList<OverviewEvent>> next = nextActiveEvents(tenant, 3, now, token);
    QCoro::Task<QHash<QUuid, qint64>> totalsRead = checkinTotals(token);
    // Awaited first because `checkinTotals` turns its failures into an empty map; the event reads,
    // which can throw, are then left to `both`, which waits for the two of them.
    const QHash<QUuid, qint64> totals = co_await std::move(totalsRead);
    QCoro::Task<std::pair<QList<OverviewEvent>, QList<OverviewEvent>>> reads = both(std::move(live), std::move(next));
    auto [liveRows, nextRows] = co_await std::move(reads);
    // Guest counts must be in the rows before the deck is built from them. With an empty map every
    // event's count becomes none.
    withGuests(liveRows, totals);
    withGuests(nextRows, totals);
    co_return OverviewNightDeck::build(liveRows, nextRows, now);
}

QCoro::Task<std::optional<OverviewCount>> OverviewService::connectionCount(CancelToken token) const
{
    try {
        const PostgrestClient rest(client());
        const QJsonObject params{{QStringLiteral("p_limit"), kDirectoryCap}};
        QCoro::Task<QJsonValue> call = rest.rpc(QString::fromLatin1(kDirectoryListProcedure), params, std::move(token));
        const QJsonValue answer = co_await std::move(call);
        // The rows are counted here, since the procedure returns the list itself. 999 rows are an
        // exact 999; 1000 reach the requested limit, so more may exist and the count is marked as
        // a least value, even if there are exactly 1000.
        const qint64 rows = wire::decodeRows<DirectoryRow>(answer).size();
        co_return OverviewCount{rows, rows >= kDirectoryCap};
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<qint64>> OverviewService::legacyContactCount(CancelToken token) const
{
    try {
        const PostgrestClient rest(client());
        QCoro::Task<QJsonValue> call = rest.rpc(QString::fromLatin1(kLegacyCountProcedure), {}, std::move(token));
        QJsonValue answer = co_await std::move(call);
        // One row, as a set-returning function answers it, or the row alone.
        if (answer.isObject())
            answer = QJsonArray{answer};
        const QList<LegacyContactCounts> rows = wire::decodeRows<LegacyContactCounts>(answer);
        // No row is a known 0, which still lets `overviewModuleTiles` form the Directory sum; none
        // would leave that tile without a count.
        co_return rows.isEmpty() ? 0 : rows.first().active;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<qint64>> OverviewService::linkedContactCount(CancelToken token) const
{
    try {
        const PostgrestClient rest(client());
        QCoro::Task<QJsonValue> call = rest.rpc(QString::fromLatin1(kLinkedCountProcedure), {}, std::move(token));
        const QJsonValue answer = co_await std::move(call);
        const QList<CountRow> rows = wire::decodeRows<CountRow>(answer);
        // As with the legacy count, an empty answer is 0 and only a failure is none.
        co_return rows.isEmpty() ? 0 : rows.first().count;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace orvo
