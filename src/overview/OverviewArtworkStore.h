#pragma once

#include "platform/async/TaskSlot.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvo {

class EventsState;

// The invitation picture of the event the console's events card leads with.
// The event's row comes from the Events store's loaded list, else one read;
// a video invitation has none; the picture comes through the image cache
// (which sends no token and caps the size). Only one event's load runs: a
// newer event's load supersedes it and the older answer is dropped. When the
// Events store's row of the event shown changes its invitation (a list read
// after one restored from this computer's cache), it loads again.
class OverviewArtworkStore : public QObject
{
    Q_OBJECT

public:
    explicit OverviewArtworkStore(QPointer<EventsState> events, QObject *parent = nullptr);
    ~OverviewArtworkStore() override;

    // Starts the load of `eventID`'s picture unless it is already the event
    // shown; the previous picture goes at once.
    void show(std::optional<QUuid> eventID);

    const std::optional<QUuid> &eventID() const noexcept { return m_eventID; }
    // The picture of eventID(); null while none is shown.
    const QImage &image() const noexcept { return m_image; }
    // The address the last load of eventID() asked the cache for.
    const std::optional<QUrl> &address() const noexcept { return m_address; }
    bool isLoading() const noexcept { return m_load.isRunning(); }

    // The only addresses handed to the image cache: https with a host.
    static std::optional<QUrl> usableAddress(const std::optional<QString> &text);

signals:
    // The shown picture changed, or a load ended.
    void changed();

private:
    QCoro::Task<void> load(QUuid eventID, CancelToken token);
    void start(QUuid eventID);
    void followRow();

    QPointer<EventsState> m_events;
    std::optional<QUuid> m_eventID;
    QImage m_image;
    std::optional<QUrl> m_address;
    // The invitation of the event shown as the Events store's list last held
    // it; none while the list has not held the event.
    std::optional<QStringList> m_listed;
    // Last: a running load is cancelled before the members it touches go.
    TaskSlot m_load;
};

} // namespace orvo
