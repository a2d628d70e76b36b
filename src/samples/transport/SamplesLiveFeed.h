#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo {

class RealtimeChannel;
class RealtimeClient;

// One realtime subscription to the workspace's supplier updates (inserts
// into `orvo_sample_supplier_updates` for its tenant): a change signal per
// insert and a live or not-live status, both on the GUI thread. Started
// once; its owner stops it before letting it go, and nothing is called after
// stop(). The feed never subscribes again: the owner makes a new one.
class SamplesLiveFeed
{
public:
    using ChangeHandler = std::function<void()>;
    using StatusHandler = std::function<void(bool live)>;

    SamplesLiveFeed(std::shared_ptr<RealtimeClient> client, const QUuid &tenantId);
    ~SamplesLiveFeed();
    SamplesLiveFeed(const SamplesLiveFeed &) = delete;
    SamplesLiveFeed &operator=(const SamplesLiveFeed &) = delete;

    // "samples-<TENANT>-<RANDOM>", both upper case.
    const QString &channelName() const noexcept { return m_channelName; }
    // The tenant id in lower case, the value the server filters on.
    const QString &tenantFilter() const noexcept { return m_tenantFilter; }

    void start(ChangeHandler onChange, StatusHandler onStatus);
    void stop();

private:
    struct Listening;

    std::shared_ptr<RealtimeClient> m_client;
    QString m_channelName;
    QString m_tenantFilter;
    QPointer<RealtimeChannel> m_channel;
    std::shared_ptr<Listening> m_listening;
    bool m_stopped = false;
};

} // namespace orvo
