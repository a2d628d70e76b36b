/*
 * Holds the artwork of one event at a time: its address and its decoded image. show() chooses the
 * event and followRow() watches its row in EventsState; both clear the old picture and go through
 * start() to load(), which finds the row, obtains an address and fetches the image. Results are
 * kept only while load() still belongs to the event shown, and changed() tells listeners to read
 * again.
 */
#include "overview/OverviewArtworkStore.h"

#include "cache/images/ImageCacheKeys.h"

#include "design/images/TovelImageCache.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "platform/async/LifetimeGuard.h"

namespace orvo {

namespace {

// What of a row decides the picture shown.
QStringList invitationOf(const EventRow &row)
{
    // Lists compare field by field, so a difference in any of the three counts as another
    // invitation.
    return {row.invitationMediaKind.value_or(QString()), row.invitationMediaPath.value_or(QString()),
            row.heroImagePath.value_or(QString())};
}

} // namespace

OverviewArtworkStore::OverviewArtworkStore(QPointer<EventsState> events, QObject *parent)
    : QObject(parent)
    , m_events(std::move(events))
{
    if (m_events)
        connect(m_events, &EventsState::changed, this, &OverviewArtworkStore::followRow);
}

OverviewArtworkStore::~OverviewArtworkStore() = default;

std::optional<QUrl> OverviewArtworkStore::usableAddress(const std::optional<QString> &text)
{
    return fetchableImageUrl(text);
}

// Showing the same event again does nothing and leaves a running load alone. For another event the
// old picture goes at once, and changed() is emitted here only if there was one.
void OverviewArtworkStore::show(std::optional<QUuid> eventID)
{
    if (eventID == m_eventID)
        return;
    m_eventID = eventID;
    m_address.reset();
    const bool hadImage = !m_image.isNull();
    m_image = QImage();
    // Without this the new event's row would be compared with the previous event's invitation.
    m_listed.reset();
    if (!eventID) {
        m_load.cancel();
    } else {
        start(*eventID);
    }
    if (hadImage)
        Q_EMIT changed();
}

void OverviewArtworkStore::start(QUuid eventID)
{
    m_load.start([this, eventID](CancelToken token) { return load(eventID, std::move(token)); });
}

void OverviewArtworkStore::followRow()
{
    if (!m_eventID || !m_events)
        return;
    for (const EventRow &row : std::as_const(m_events->events)) {
        if (row.id != *m_eventID)
            continue;
        const QStringList invitation = invitationOf(row);
        // The first sighting of a row only records it; a reload needs an earlier record that
        // differs.
        const bool moved = m_listed && *m_listed != invitation;
        m_listed = invitation;
        if (!moved)
            return;
        // Another invitation: what was shown is not its picture.
        m_address.reset();
        const bool hadImage = !m_image.isNull();
        m_image = QImage();
        start(*m_eventID);
        if (hadImage)
            Q_EMIT changed();
        return;
    }
}

QCoro::Task<void> OverviewArtworkStore::load(QUuid eventID, CancelToken token)
{
    auto guard = LifetimeGuard(this);
    // Checked after each await: the store may be gone, the task cancelled or another event shown
    // by then.
    const auto current = [&] { return guard && !token.isCancelled() && m_eventID == eventID; };
    if (!m_events)
        co_return;
    std::optional<EventRow> row;
    for (const EventRow &cached : std::as_const(m_events->events)) {
        if (cached.id == eventID) {
            row = cached;
            // Records the row this load works from, so followRow() notices a later change to it.
            m_listed = invitationOf(cached);
            break;
        }
    }
    // Held by value, so the calls below do not reach through m_events after an await.
    const EventsService service = m_events->service();
    try {
        if (!row) {
            QCoro::Task<EventRow> read = service.fetchEvent(eventID, token);
            row = co_await std::move(read);
            if (!current())
                co_return;
        }
        // A video leaves no address and no image; the old ones were cleared before the load
        // started.
        if (row->invitationMediaKind == QStringLiteral("video"))
            co_return;
        QCoro::Task<std::optional<QString>> signing = service.fetchInvitationMediaURL(*row, token);
        const std::optional<QString> text = co_await std::move(signing);
        if (!current() || !m_events)
            co_return;
        m_address = usableAddress(text);
        TovelImageCache *cache = m_events->imageCache();
        // With an address but no cache, listeners still hear that the address is there.
        if (!m_address || !cache) {
            Q_EMIT changed();
            co_return;
        }
        // The media path comes first, then the hero image's path; with neither, the cache gets no
        // identity.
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
