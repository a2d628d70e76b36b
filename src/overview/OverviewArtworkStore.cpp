#include "overview/OverviewArtworkStore.h"

#include "cache/images/ImageCacheKeys.h"

#include "design/images/TovelImageCache.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "platform/async/LifetimeGuard.h"

namespace orvo {

OverviewArtworkStore::OverviewArtworkStore(QPointer<EventsState> events, QObject *parent)
    : QObject(parent)
    , m_events(std::move(events))
{
}

OverviewArtworkStore::~OverviewArtworkStore() = default;

std::optional<QUrl> OverviewArtworkStore::usableAddress(const std::optional<QString> &text)
{
    return fetchableImageUrl(text);
}

void OverviewArtworkStore::show(std::optional<QUuid> eventID)
{
    if (eventID == m_eventID)
        return;
    m_eventID = eventID;
    m_address.reset();
    const bool hadImage = !m_image.isNull();
    m_image = QImage();
    if (!eventID) {
        m_load.cancel();
    } else {
        m_load.start([this, id = *eventID](CancelToken token) { return load(id, std::move(token)); });
    }
    if (hadImage)
        Q_EMIT changed();
}

QCoro::Task<void> OverviewArtworkStore::load(QUuid eventID, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    const auto current = [&] { return guard && !token.isCancelled() && m_eventID == eventID; };
    if (!m_events)
        co_return;
    std::optional<EventRow> row;
    for (const EventRow &cached : std::as_const(m_events->events)) {
        if (cached.id == eventID) {
            row = cached;
            break;
        }
    }
    const EventsService service = m_events->service();
    try {
        if (!row) {
            QCoro::Task<EventRow> read = service.fetchEvent(eventID, token);
            row = co_await std::move(read);
            if (!current())
                co_return;
        }
        if (row->invitationMediaKind == QStringLiteral("video"))
            co_return;
        QCoro::Task<std::optional<QString>> signing = service.fetchInvitationMediaURL(*row, token);
        const std::optional<QString> text = co_await std::move(signing);
        if (!current() || !m_events)
            co_return;
        m_address = usableAddress(text);
        TovelImageCache *cache = m_events->imageCache();
        if (!m_address || !cache) {
            Q_EMIT changed();
            co_return;
        }
        const std::optional<QString> identity = row->invitationMediaPath ? row->invitationMediaPath : row->heroImagePath;
        QCoro::Task<QImage> loading = cache->image(m_address->toString(QUrl::FullyEncoded), identity);
        QImage image = co_await std::move(loading);
        if (!current())
            co_return;
        m_image = std::move(image);
        Q_EMIT changed();
    } catch (const std::exception &) {
        // No artwork: a failed read, signing or download shows nothing, and
        // the next event (or the screen coming back) tries again.
        if (current())
            Q_EMIT changed();
    }
}

} // namespace orvo
