/*
 * Keeps the season events in memory, with a JSON cache file behind them and a refresh through an
 * injected fetch. The constructor loads the cache, so earlier events are there before any request.
 * refresh passes its gate, marks the store as loading, awaits the fetch and hands the result to
 * finish, which alone settles success, failure or cancellation. A list is taken whole or not at
 * all: one event without valid days rejects it, from the file and from the fetch alike.
 */
#include "overview/season/OverviewSeasonCalendarState.h"

#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/WireRecord.h"
#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QTimeZone>

#include <cmath>
#include <exception>

namespace orvo {

namespace {

constexpr qint64 kReferenceEpochSeconds = 978307200; // 2001-01-01T00:00:00Z
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool allValid(const QList<TovelSeasonEvent> &events)
{
    for (const TovelSeasonEvent &event : events) {
        if (!event.hasValidDays())
            return false;
    }
    return true;
}

// Seconds from `from` to `to`, with fractions.
double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// No recorded time holds nothing. The upper end is exclusive, so a refresh passes once the age
// equals the window.
bool holds(const std::optional<QDateTime> &since, const QDateTime &now, qint64 window)
{
    if (!since)
        return false;
    const double age = secondsBetween(*since, now);
    // A clock set back (a negative age) does not hold the refresh.
    return age >= 0 && age < double(window);
}

} // namespace

// Counts seconds from the 2001 reference instant, not from 1970: that instant gives 0, and one and
// a half seconds later gives 1.5.
double seasonCacheStamp(const QDateTime &instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpochSeconds);
}

QDateTime seasonCacheInstant(double stamp)
{
    // Rounding to whole milliseconds absorbs floating-point error, which truncation could turn
    // into a lost millisecond. A stamp of 0.5 becomes 978307200500.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((stamp + double(kReferenceEpochSeconds)) * 1000.0)),
                                          QTimeZone::utc());
}

std::optional<QString> seasonCalendarCachePath()
{
    // Finding the cache folder may throw. Having no path is a valid state: loadCache and
    // writeCache then do nothing, and the store works from memory.
    try {
        return QDir(AppPaths::caches().root()).filePath(QString::fromLatin1(AppPaths::kSeasonCalendarFile));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

OverviewSeasonCalendarState::OverviewSeasonCalendarState(std::optional<QString> cachePath, Fetch fetch,
                                                         QObject *parent)
    : QObject(parent)
    , m_cachePath(std::move(cachePath))
    , m_fetch(std::move(fetch))
{
    loadCache();
}

OverviewSeasonCalendarState::~OverviewSeasonCalendarState()
{
    // An abort may end the refresh at once, inside this destructor: it then
    // ends as a cancellation that tells nobody.
    blockSignals(true);
    cancelRefresh();
}

void OverviewSeasonCalendarState::loadCache()
{
    if (!m_cachePath)
        return;
    QFile file(*m_cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return;
    const QJsonObject cache = document.object();
    const QJsonValue fetchedAt = cache.value(QLatin1String("fetchedAt"));
    if (!fetchedAt.isDouble() || !std::isfinite(fetchedAt.toDouble()))
        return;
    // Decoded into a local list, so a bad file leaves the members as they were.
    QList<TovelSeasonEvent> events;
    try {
        const QJsonValue list = cache.value(QLatin1String("events"));
        if (!list.isArray())
            return;
        events = wire::decodeRows<TovelSeasonEvent>(list);
    } catch (const std::exception &) {
        return;
    }
    // One event without valid days spoils the whole cache.
    if (!allValid(events))
        return;
    m_events = std::move(events);
    // The time in the file counts as a real success, so a recent cache also holds back an unforced
    // refresh after a restart.
    m_lastSuccess = seasonCacheInstant(fetchedAt.toDouble());
}

void OverviewSeasonCalendarState::writeCache(const QDateTime &now, const QList<TovelSeasonEvent> &events) const
{
    if (!m_cachePath)
        return;
    QJsonArray list;
    for (const TovelSeasonEvent &event : events)
        list.append(event.toJson());
    const QJsonObject cache{{"fetchedAt", seasonCacheStamp(now)}, {"events", list}};
    // A folder that cannot be made does not stop the write; a failed write
    // leaves the old file.
    QDir().mkpath(QFileInfo(*m_cachePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one on commit, so a reader does
    // not meet a half-written cache.
    QSaveFile file(*m_cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Set before the content goes in, so the temporary file is already limited to its owner; the
    // same permissions are applied again to the final path after the commit.
    file.setPermissions(kPrivateFile);
    file.write(QJsonDocument(cache).toJson(QJsonDocument::Compact));
    if (file.commit())
        QFile::setPermissions(*m_cachePath, kPrivateFile);
}

void OverviewSeasonCalendarState::cancelRefresh()
{
    // Only signals the token. m_running and m_isLoading stay set until the fetch ends and finish
    // clears them.
    if (m_running)
        m_running->cancel();
}

QCoro::Task<void> OverviewSeasonCalendarState::refresh(bool force, QDateTime now)
{
    // The gate, without suspending: of two calls in one turn only the first passes.
    if (m_isLoading)
        co_return;
    // force skips both time holds, but not the loading gate above.
    if (!force && holds(m_lastSuccess, now, kSuccessHoldSeconds))
        co_return;
    // Counts failed attempts too, so after a failure an unforced refresh waits out this window.
    if (!force && holds(m_lastAttempt, now, kAttemptHoldSeconds))
        co_return;
    // Set before changed() goes out, so a listener that calls refresh again is turned away at the
    // gate.
    m_isLoading = true;
    m_lastAttempt = now;
    const CancelToken token;
    m_running = token;
    emit changed();

    QPointer<OverviewSeasonCalendarState> self(this);
    // A copy in the coroutine's own frame, so the callable outlives the store if that is destroyed
    // during the wait.
    Fetch fetch = m_fetch;
    std::optional<QList<TovelSeasonEvent>> fetched;
    try {
        QCoro::Task<QList<TovelSeasonEvent>> reading = fetch(token);
        fetched = co_await std::move(reading);
    } catch (...) {
        // Any error, a time-out or a refused answer alike, is a failure;
        // only this store's own cancel makes it a cancellation.
    }
    // The store may have been destroyed while the fetch was awaited; no member may be touched
    // before this check.
    if (!self)
        co_return;
    finish(std::move(fetched), token.isCancelled(), now);
}

void OverviewSeasonCalendarState::finish(std::optional<QList<TovelSeasonEvent>> fetched, bool cancelled,
                                         const QDateTime &now)
{
    m_running.reset();
    m_isLoading = false;
    if (cancelled) {
        // Forgetting the attempt lets the next unforced refresh start without the attempt hold.
        // The failure flag keeps its earlier value.
        m_lastAttempt.reset();
    } else if (!fetched || !allValid(*fetched)) {
        // The events and the last success stay, so the old list remains on show. An empty answer
        // does not land here: it has no invalid event, so it counts as a success and empties the
        // list.
        m_refreshFailed = true;
    } else {
        if (m_events != fetched)
            m_events = *fetched;
        m_lastSuccess = now;
        m_refreshFailed = false;
        // Written even when the list is unchanged, because the stored fetch time has moved on.
        writeCache(now, *fetched);
    }
    emit changed();
}

QCoro::Task<QList<TovelSeasonEvent>> OverviewSeasonCalendarState::fetchLive(BackendHttp http, CancelToken token)
{
    const PostgrestClient rest(std::move(http));
    QCoro::Task<QJsonValue> call = rest.rpc(QString::fromLatin1(kProcedure), {}, std::move(token));
    const QJsonValue answer = co_await std::move(call);
    // An answer that does not decode throws out of this task, and an awaiting refresh treats that
    // like a failed call.
    co_return wire::decodeRows<TovelSeasonEvent>(answer);
}

} // namespace orvo
