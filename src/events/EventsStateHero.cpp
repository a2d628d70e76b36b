// The invitation hero of an existing event: the hero field's decision
// applied through the store.
#include "events/EventsState.h"

namespace orvo {

namespace {

// The string is built on the first call and handed out by reference, which stays good because it
// is static.
const QString &eventsHeroWorkspaceText()
{
    static const QString text =
        QStringLiteral("The event's media can only be changed while its own workspace is open.");
    return text;
}

} // namespace

// Gives true when nothing had to change or the new media was saved, and false when the event, its
// workspace or the save failed. A removal gives whatever updateEvent answers. A missing poster
// never turns a saved video into a failure.
QCoro::Task<bool> EventsState::changeEventHero(QUuid eventId, InvitationMediaChange change)
{
    auto self = QPointer<EventsState>(this);
    if (change.kind() == InvitationMediaChange::Kind::unchanged)
        co_return true;
    if (change.kind() == InvitationMediaChange::Kind::remove) {
        UpdateEventParams params(eventId);
        params.pInvitationMediaPath = QString();
        params.pHeroImagePath = QString();
        params.pInvitationMediaKind = QStringLiteral("image");
        QCoro::Task<bool> saving = updateEvent(std::move(params));
        auto awaited = co_await std::move(saving);
        co_return awaited;
    }

    std::optional<EventRow> event;
    // The open event's row is preferred over the list's. The row is copied, so a list replaced
    // during a later await can't pull it away.
    if (selectedEvent && selectedEvent->id == eventId)
        event = selectedEvent;
    for (qsizetype i = 0; !event && i < events.size(); ++i) {
        if (events.at(i).id == eventId)
            event = events.at(i);
    }
    // The storage folder is the signed-in workspace's, never one a record names.
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    const std::optional<QUuid> tenant = stamp ? stamp->tenantId : std::nullopt;
    if (!event || !tenant || event->tenantId != *tenant) {
        // An event found under another tenant, or with no tenant signed in, gets the workspace
        // text; only an id in neither place reads as not found.
        errorMessage = event ? eventsHeroWorkspaceText() : QStringLiteral("Event not found.");
        emit changed();
        co_return false;
    }

    const bool isVideo = change.kind() == InvitationMediaChange::Kind::video;
    const EventsService calls = service();
    QCoro::Task<std::optional<EventRow>> replacing =
        savedEvent(eventId, calls.replaceHeroMedia(*event, change.bytes(), isVideo));
    std::optional<EventRow> saved = co_await std::move(replacing);
    if (!saved)
        co_return false;
    // The media is already saved here, so a store that has gone still answers true.
    if (!self)
        co_return true;
    if (isVideo) {
        // A still of the video, when one can be made; the hero stands without it.
        QCoro::Task<std::optional<QString>> posterCall = calls.uploadHeroPoster(*tenant, eventId, change.bytes());
        std::optional<QString> poster;
        try {
            poster = co_await std::move(posterCall);
        } catch (...) {
        }
        if (!self)
            co_return true;
        if (poster) {
            UpdateEventParams params(eventId);
            params.pInvitationMediaPosterPath = *poster;
            QCoro::Task<EventRow> posterSave = calls.updateEvent(std::move(params));
            try {
                // If this save throws, saved keeps the row from replaceHeroMedia, and that row is
                // the one applied below.
                saved = co_await std::move(posterSave);
            } catch (...) {
            }
            if (!self)
                co_return true;
        }
    }
    // One apply serves images and videos, after the poster attempt, so the row put in place is the
    // latest one a save answered.
    QCoro::Task<void> apply = applySavedEvent(std::move(*saved), true);
    co_await std::move(apply);
    co_return true;
}

} // namespace orvo
