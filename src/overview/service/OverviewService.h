#pragma once

#include "overview/records/OverviewCount.h"
#include "overview/records/OverviewEvent.h"
#include "platform/async/CancelToken.h"
#include "platform/backend/BackendHttp.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The Overview's own reads: events with their check-in totals, the planning
// events and the contact counts. Stateless; every event read names the
// workspace (tenant_id). The lists and the deck throw the backend client's
// errors; the counts answer none on failure (none is not 0), the totals an
// empty map.
class OverviewService
{
public:
    static constexpr char kEventsTable[] = "orvo_events";
    static constexpr char kEventColumns[] = "id, title, starts_at, ends_at, timezone, venue_name, city, status, archived_at";
    static constexpr char kCheckinProcedure[] = "orvo_console_event_checkin_summary";
    static constexpr char kDirectoryListProcedure[] = "orvo_console_directory_list";
    static constexpr char kLegacyCountProcedure[] = "orvo_tovel_legacy_contacts_count";
    static constexpr char kLinkedCountProcedure[] = "orvo_tovel_linked_contacts_count";
    static constexpr qint64 kDirectoryCap = 1000;

    explicit OverviewService(std::optional<BackendHttp> http = std::nullopt);

    // Up to three upcoming planning events (earliest first), then up to
    // three past ones (latest first).
    QCoro::Task<QList<OverviewEvent>> planningEvents(QUuid tenant, QDateTime now, CancelToken token = {}) const;
    QCoro::Task<std::optional<OverviewCount>> upcomingEventCount(QUuid tenant, QDateTime now,
                                                                 CancelToken token = {}) const;
    QCoro::Task<OverviewNightDeck> loadNightDeck(QUuid tenant, QDateTime now, CancelToken token = {}) const;
    // In progress, then open-ended events started within 36 hours.
    QCoro::Task<QList<OverviewEvent>> liveEvents(QUuid tenant, QDateTime now, CancelToken token = {}) const;
    QCoro::Task<QList<OverviewEvent>> nextActiveEvents(QUuid tenant, qint64 limit, QDateTime now,
                                                       CancelToken token = {}) const;
    QCoro::Task<QHash<QUuid, qint64>> checkinTotals(CancelToken token = {}) const;
    QCoro::Task<std::optional<OverviewCount>> connectionCount(CancelToken token = {}) const;
    QCoro::Task<std::optional<qint64>> legacyContactCount(CancelToken token = {}) const;
    QCoro::Task<std::optional<qint64>> linkedContactCount(CancelToken token = {}) const;

    // An instant as a filter value: UTC, whole seconds, "Z".
    static QString filterInstant(const QDateTime &instant);

private:
    BackendHttp client() const;
    QCoro::Task<QList<OverviewEvent>> planningWindow(QUuid tenant, QString instant, bool upcoming,
                                                     CancelToken token) const;

    std::optional<BackendHttp> m_http;
};

} // namespace orvo
