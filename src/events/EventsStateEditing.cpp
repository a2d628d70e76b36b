// Creating and editing events through the store: the forms build the
// parameters; the store sends them, keeps the error texts and reloads.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "events/EventsStateStamp.h"
#include "events/records/EventCache.h"

#include "platform/json/UuidText.h"

#include <exception>

namespace orvo {

namespace events_state_editing {

// A save's check that found some of its values and not others: someone may
// have changed the event after it, or before it and it was never made.
struct UpdateCheckUndecided : std::exception
{
    const char *what() const noexcept override { return "the event holds some of the values sent"; }
};

// The check of a save whose answer was lost: made when the event holds every
// value it sent, not made when it holds none of them, and left unclear
// otherwise (a colleague's change is no receipt, and no refusal either).
// None held in an event changed since the operator's view is no refusal
// either: a colleague may have changed each value after the save.
QCoro::Task<bool> updateHeld(EventsService calls, UpdateEventParams params, events_state_stamp::ShownStamp stamp,
                             CancelToken token)
{
    QCoro::Task<EventRow> read = calls.fetchEvent(params.pEventId, std::move(token));
    const EventRow event = co_await std::move(read);
    const auto [held, values] = params.heldBy(event.toJson());
    if (held == values)
        co_return true;
    if (held == 0 && !events_state_stamp::changedSince(stamp, event))
        co_return false;
    throw UpdateCheckUndecided();
}

} // namespace events_state_editing

QCoro::Task<std::optional<QUuid>> EventsState::createEvent(CreateEventParams params)
{
    QCoro::Task<CreateOutcome> creating = createEventReportingOutcome(std::move(params));
    const CreateOutcome outcome = co_await std::move(creating);
    co_return outcome.eventId;
}

QCoro::Task<std::optional<QString>> EventsState::uploadInvitationMedia(QUuid tenantId, QByteArray data)
{
    auto self = QPointer<EventsState>(this);
    // The failure is said over what was shown at the press; another event
    // opened meanwhile is not told of it.
    const quint64 epoch = m_selectionEpoch;
    const std::optional<QUuid> shown = shownEventId();
    QCoro::Task<QString> call = service().uploadInvitationMedia(tenantId, std::move(data));
    try {
        QString path = co_await std::move(call);
        co_return path;
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        if (const std::optional<QString> text = failureText(std::current_exception());
            text && self && m_selectionEpoch == epoch && shownEventId() == shown) {
            errorMessage = text;
            emit changed();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<void> EventsState::setStdEnabled(QUuid eventId, bool enabled)
{
    QCoro::Task<std::optional<QString>> setting = setStdEnabledTelling(eventId, enabled);
    co_await std::move(setting);
}

QCoro::Task<std::optional<QString>> EventsState::setStdEnabledTelling(QUuid eventId, bool enabled)
{
    auto self = QPointer<EventsState>(this);
    if (isUpdatingStdEnabled)
        co_return std::nullopt;
    const EventTicket asked = ticket(eventId);
    const quint64 run = raiseStdBusy(stdEnabledBusy);
    stdError.reset();
    emit changed();
    QCoro::Task<void> call = service().setStdEnabled(eventId, enabled);
    std::exception_ptr failure;
    std::optional<QString> refusal;
    try {
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return refusal;
    if (!failure) {
        // The reload applies only to the event it was asked for.
        QCoro::Task<void> reload = loadSaveTheDate(eventId);
        co_await std::move(reload);
        if (!self)
            co_return refusal;
    } else {
        refusal = failureText(failure);
        if (refusal && applies(asked))
            stdError = refusal;
    }
    if (!self)
        co_return refusal;
    lowerStdBusy(stdEnabledBusy, run);
    emit changed();
    co_return refusal;
}

QCoro::Task<void> EventsState::setStdHero(QUuid eventId, std::optional<QString> path)
{
    QCoro::Task<std::optional<QString>> setting = setStdHeroTelling(eventId, std::move(path));
    co_await std::move(setting);
}

QCoro::Task<std::optional<QString>> EventsState::setStdHeroTelling(QUuid eventId, std::optional<QString> path)
{
    auto self = QPointer<EventsState>(this);
    // Said only while its event is the one shown.
    const EventTicket asked = ticket(eventId);
    QCoro::Task<void> call = service().setStdHero(eventId, std::move(path));
    std::optional<QString> refusal;
    try {
        co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return std::nullopt;
        refusal = failureText(std::current_exception());
        if (refusal && applies(asked)) {
            errorMessage = refusal;
            emit changed();
        }
    }
    co_return refusal;
}

QCoro::Task<bool> EventsState::updateEvent(UpdateEventParams params)
{
    QCoro::Task<WriteOutcome> saving = updateEventTelling(std::move(params));
    const WriteOutcome outcome = co_await std::move(saving);
    co_return outcome.isApplied();
}

QCoro::Task<WriteOutcome> EventsState::updateEventTelling(UpdateEventParams params)
{
    auto self = QPointer<EventsState>(this);
    const bool mediaChanged = params.pInvitationMediaKind.has_value() || params.pInvitationMediaPath.has_value();
    const EventsService calls = service();
    const QUuid eventId = params.pEventId;
    Write<EventRow> write;
    write.call = [calls, params](CancelToken token) { return calls.updateEvent(params, std::move(token)); };
    // A lost answer is settled by the event read back holding every value sent.
    write.confirm = [calls, params, stamp = events_state_stamp::shownStampOf(*this, eventId)](CancelToken token) {
        return events_state_editing::updateHeld(calls, params, stamp, std::move(token));
    };
    write.key = QStringLiteral("update:") + uuidText(eventId);
    // Said on the event's own detail only while it is shown; the sheet that
    // pressed tells the outcome it answers.
    write.shown = [self, eventId](const WriteOutcome &outcome) {
        if (!self || outcome.isApplied() || outcome.kind() == WriteOutcome::Kind::checking)
            return;
        if (self->shownEventId() == eventId)
            self->errorMessage = outcome.message();
    };
    write.after = [self, eventId, mediaChanged](std::optional<EventRow> saved) {
        return self ? self->applyUpdatedEvent(eventId, std::move(saved), mediaChanged)
                    : []() -> QCoro::Task<void> { co_return; }();
    };
    QCoro::Task<WriteResult<EventRow>> running = runWrite(m_eventUpdateWrite, std::move(write));
    const WriteResult<EventRow> result = co_await std::move(running);
    // Landed or not (the session may have moved on meanwhile), it is this
    // save's outcome, never an older text of the store.
    co_return result.outcome;
}

QCoro::Task<void> EventsState::applyUpdatedEvent(QUuid eventId, std::optional<EventRow> saved, bool mediaChanged)
{
    auto self = QPointer<EventsState>(this);
    if (!saved) {
        // Found saved by the check: the event as it is now stands for the answer.
        QCoro::Task<EventRow> read = service().fetchEvent(eventId);
        try {
            saved = co_await std::move(read);
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    if (!saved) {
        QCoro::Task<void> list = loadEvents(true);
        co_await std::move(list);
        co_return;
    }
    QCoro::Task<void> apply = applySavedEvent(std::move(*saved), mediaChanged);
    co_await std::move(apply);
}

QCoro::Task<void> EventsState::applySavedEvent(EventRow saved, bool mediaChanged)
{
    auto self = QPointer<EventsState>(this);
    const EventsService calls = service();
    // The saved record replaces the shown one only while that event is shown.
    const EventTicket asked = ticket(saved.id);
    const bool shown = applies(asked);
    // It is the event's newest row wherever the operator is: the kept copy
    // an unforced refresh shows first is it, not the row from before.
    if (CacheStore *store = cacheStore()) {
        saveEvent(*store, saved, checkinSummaries.contains(saved.id) ? std::optional(checkinSummaries.value(saved.id)) : std::nullopt,
                  now());
        // No event read begun before the save goes back over the kept row.
        m_eventRowKeptRun.insert(saved.id, m_loadRuns[eventLoad]);
    }
    if (mediaChanged) {
        const QString key = QStringLiteral("event_hero_") + uuidText(saved.id);
        std::optional<QString> previous;
        if (shown && heroMediaURL)
            previous = heroMediaURL->toString(QUrl::FullyEncoded);
        QCoro::Task<void> dropPrevious = invalidateImage(previous, key);
        co_await std::move(dropPrevious);
        if (!self)
            co_return;
        QCoro::Task<std::optional<QString>> currentCall = calls.fetchInvitationMediaURL(saved);
        std::optional<QString> current;
        try {
            current = co_await std::move(currentCall);
        } catch (...) {
        }
        if (!self)
            co_return;
        QCoro::Task<void> dropCurrent = invalidateImage(current, key);
        co_await std::move(dropCurrent);
        if (!self)
            co_return;
        ++heroMediaRevision;
        if (applies(asked))
            heroMediaURL.reset();
    }
    if (applies(asked)) {
        selectedEvent = saved;
        // No event read begun before the save goes back over its row.
        m_loadShownRun[eventLoad] = m_loadRuns[eventLoad];
        emit changed();
        QCoro::Task<void> media = refreshMediaURLs();
        co_await std::move(media);
        if (!self)
            co_return;
    } else {
        emit changed();
    }
    QCoro::Task<void> reload = loadEvents(true);
    co_await std::move(reload);
}

QCoro::Task<void> EventsState::loadTenantBrandURLs(QUuid tenantId)
{
    auto self = QPointer<EventsState>(this);
    const EventsService calls = service();
    QCoro::Task<std::optional<QString>> logoCall = calls.fetchTenantLogoURL(tenantId);
    QCoro::Task<std::optional<QString>> wordmarkCall = calls.fetchTenantWordmarkURL(tenantId);
    std::optional<QString> logo;
    std::optional<QString> wordmark;
    try {
        logo = co_await std::move(logoCall);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    tenantLogoURL = httpsAddress(logo);
    emit changed();
    try {
        wordmark = co_await std::move(wordmarkCall);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    tenantWordmarkURL = httpsAddress(wordmark);
    emit changed();
}

} // namespace orvo
