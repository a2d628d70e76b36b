#include "samples/SamplesOverviewState.h"

#include "platform/async/CancelledError.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendHttp.h"
#include "samples/transport/SamplesLiveFeed.h"

namespace orvo {

const QString SamplesOverviewState::kPausedText = QStringLiteral("Updates paused. Showing the last check.");
const QString SamplesOverviewState::kMissingText = QStringLiteral("Samples could not be loaded.");

SamplesOverviewState::SamplesOverviewState(Read read, Realtime realtime, QObject *parent)
    : WorkspaceStore(parent)
    , m_read(std::move(read))
    , m_realtime(std::move(realtime))
{
}

SamplesOverviewState::~SamplesOverviewState()
{
    // Nothing may reach a state that is gone.
    stop();
}

SamplesOverviewState::Read SamplesOverviewState::readThrough(const BackendHttp &http)
{
    return [http]() -> QCoro::Task<QByteArray> {
        BackendRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview");
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        request.body = QByteArray("{}");
        const BackendResponse response = co_await http.send(std::move(request));
        if (!response.isSuccess())
            throw HttpError(response.status, response.headers, response.body);
        co_return response.body;
    };
}

QCoro::Task<void> SamplesOverviewState::start(QUuid tenant)
{
    if (m_feed)
        co_return;
    m_feed = std::make_unique<SamplesLiveFeed>(m_realtime ? m_realtime() : nullptr, tenant);
    QPointer<SamplesOverviewState> self(this);
    const QUuid generation = m_generation;
    m_feed->start(
        [self] {
            if (self)
                self->scheduleRefresh();
        },
        [self, generation](bool live) {
            if (self)
                self->feedStatusChanged(live, generation);
        });
    co_await reload();
}

void SamplesOverviewState::stop()
{
    m_generation = QUuid::createUuid();
    if (m_feed) {
        m_feed->stop();
        m_feed.reset();
    }
    m_refresh.cancel();
    m_refreshScheduled = false;
    const bool shown = m_snapshot || m_issue || m_loading;
    m_snapshot.reset();
    m_issue.reset();
    m_loading = false;
    m_reading = false;
    m_pending = false;
    if (shown)
        emit changed();
}

QCoro::Task<void> SamplesOverviewState::reload()
{
    if (m_reading) {
        m_pending = true;
        co_return;
    }
    m_reading = true;
    m_loading = !m_snapshot;
    const QUuid generation = m_generation;
    emit changed();
    auto guard = LifetimeGuard(this);
    std::optional<SamplesOverviewSnapshot> answer;
    try {
        QCoro::Task<QByteArray> reading = m_read();
        const QByteArray body = co_await std::move(reading);
        answer = decodeSamplesOverviewSnapshot(body);
    } catch (...) {
        // Every failure reads the same to the operator; nothing is logged.
    }
    if (!guard || m_generation != generation)
        co_return;
    if (answer) {
        m_snapshot = std::move(answer);
        m_issue.reset();
    } else {
        m_issue = m_snapshot ? kPausedText : kMissingText;
    }
    m_reading = false;
    m_loading = false;
    emit changed();
}

void SamplesOverviewState::scheduleRefresh()
{
    if (m_refreshScheduled) {
        m_pending = true;
        return;
    }
    m_refreshScheduled = true;
    QPointer<SamplesOverviewState> self(this);
    m_refresh.start([self](CancelToken token) { return refreshRun(self, std::move(token)); });
}

QCoro::Task<void> SamplesOverviewState::refreshRun(QPointer<SamplesOverviewState> self, CancelToken token)
{
    try {
        co_await sleepFor(kRefreshWait, token);
    } catch (const CancelledError &) {
        co_return;
    }
    if (!self || token.isCancelled())
        co_return;
    co_await self->reload();
    if (!self || token.isCancelled())
        co_return;
    self->m_refreshScheduled = false;
    if (self->m_pending) {
        self->m_pending = false;
        self->scheduleRefresh();
    }
}

void SamplesOverviewState::feedStatusChanged(bool live, const QUuid &generation)
{
    if (generation != m_generation)
        return;
    if (live) {
        scheduleRefresh();
        return;
    }
    if (m_snapshot && m_issue != kPausedText) {
        m_issue = kPausedText;
        emit changed();
    }
}

} // namespace orvo
