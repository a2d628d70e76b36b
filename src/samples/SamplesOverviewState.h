#pragma once

#include "platform/async/TaskSlot.h"
#include "samples/records/SamplesOverviewSnapshot.h"
#include "workspace/WorkspaceStore.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class BackendHttp;
class RealtimeClient;
class SamplesLiveFeed;

// The Overview's Samples summary: one read of `orvo_sample_get_overview`,
// kept current by a live feed of its own, bursts of signals folded into few
// reads (250 ms), and one line when the summary is not current. It shares
// nothing with the desk store.
class SamplesOverviewState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using Read = std::function<QCoro::Task<QByteArray>()>;
    using Realtime = std::function<std::shared_ptr<RealtimeClient>()>;

    static constexpr auto kRefreshWait = std::chrono::milliseconds(250);
    static const QString kPausedText;  // "Updates paused. Showing the last check."
    static const QString kMissingText; // "Samples could not be loaded."

    SamplesOverviewState(Read read, Realtime realtime, QObject *parent = nullptr);
    ~SamplesOverviewState() override;

    // The summary's read as the signed-in operator, with no parameters.
    static Read readThrough(const BackendHttp &http);

    const std::optional<SamplesOverviewSnapshot> &snapshot() const noexcept { return m_snapshot; }
    const std::optional<QString> &issue() const noexcept { return m_issue; }
    bool loading() const noexcept { return m_loading; }
    bool started() const noexcept { return bool(m_feed); }

    // Starts the feed and reads once; nothing when already started.
    QCoro::Task<void> start(QUuid tenant);
    void stop();
    // One read, or only a mark while a read is in flight.
    QCoro::Task<void> reload();

private:
    void scheduleRefresh();
    void feedStatusChanged(bool live, const QUuid &generation);
    static QCoro::Task<void> refreshRun(QPointer<SamplesOverviewState> self, CancelToken token);

    Read m_read;
    Realtime m_realtime;
    std::optional<SamplesOverviewSnapshot> m_snapshot;
    std::optional<QString> m_issue;
    bool m_loading = false;
    QUuid m_generation = QUuid::createUuid();
    std::unique_ptr<SamplesLiveFeed> m_feed;
    bool m_reading = false;
    bool m_pending = false;
    bool m_refreshScheduled = false;
    TaskSlot m_refresh; // last: its task touches the members above
};

} // namespace orvo
