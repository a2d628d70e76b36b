#pragma once

#include "overview/season/TovelSeasonEvent.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// The season calendar's current list, shared by every season widget and the
// filter sheet. It starts from its cache file, so the widget has dates at
// once, and refreshes from orvo_get_season_calendar when a widget or the
// sheet asks: not again within 6 hours of a success nor within 60 seconds of
// an attempt (unless forced), never two at once. A list is taken only when
// every event in it has valid days; a taken list rewrites the cache.
//
// Every error of a refresh (an answer refused, an undecodable answer, a
// time-out, a dropped connection) is a failure; only the store's own
// cancellation (`cancelRefresh`, or the store going) is a cancellation,
// which leaves the failure flag as it was and frees the attempt window.
class OverviewSeasonCalendarState : public QObject
{
    Q_OBJECT

public:
    static constexpr char kProcedure[] = "orvo_get_season_calendar";
    static constexpr qint64 kSuccessHoldSeconds = 6 * 60 * 60;
    static constexpr qint64 kAttemptHoldSeconds = 60;

    using Fetch = std::function<QCoro::Task<QList<TovelSeasonEvent>>(CancelToken token)>;

    // `cachePath` none: no cache is read or written. Reads the cache now.
    OverviewSeasonCalendarState(std::optional<QString> cachePath, Fetch fetch, QObject *parent = nullptr);
    ~OverviewSeasonCalendarState() override;

    // None until a valid cache or a refresh gave a list; never none again.
    const std::optional<QList<TovelSeasonEvent>> &events() const noexcept { return m_events; }
    bool isLoading() const noexcept { return m_isLoading; }
    // The last refresh that ended without being cancelled failed.
    bool refreshFailed() const noexcept { return m_refreshFailed; }
    const std::optional<QDateTime> &lastSuccess() const noexcept { return m_lastSuccess; }
    const std::optional<QString> &cachePath() const noexcept { return m_cachePath; }

    // Asks for a fresh list; the gate decides whether the backend is called.
    // `now` is the caller's current instant. Never throws.
    QCoro::Task<void> refresh(bool force, QDateTime now);
    // Cancels the refresh under way, if any.
    void cancelRefresh();

    // The backend's list through `http`; its errors reach the caller unchanged.
    static QCoro::Task<QList<TovelSeasonEvent>> fetchLive(BackendHttp http, CancelToken token);

signals:
    void changed();

private:
    void loadCache();
    void writeCache(const QDateTime &now, const QList<TovelSeasonEvent> &events) const;
    void finish(std::optional<QList<TovelSeasonEvent>> fetched, bool cancelled, const QDateTime &now);

    std::optional<QString> m_cachePath;
    Fetch m_fetch;
    std::optional<QList<TovelSeasonEvent>> m_events;
    bool m_isLoading = false;
    bool m_refreshFailed = false;
    std::optional<QDateTime> m_lastSuccess;
    std::optional<QDateTime> m_lastAttempt;
    std::optional<CancelToken> m_running;
};

// "season-calendar.json" in the console's cache folder; none when that
// folder cannot be made.
std::optional<QString> seasonCalendarCachePath();

// The cache file's "fetchedAt": seconds since 2001-01-01 00:00:00 UTC.
double seasonCacheStamp(const QDateTime &instant);
QDateTime seasonCacheInstant(double stamp);

} // namespace orvo
