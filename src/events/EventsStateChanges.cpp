// Changes of whole events (status, wallet, archive, delete), guest-list
// shares and the groups offered to add. Each change calls the backend once,
// then reloads the parts it touched; nothing is edited locally but the
// switches that show a new value while their call runs.
#include "events/EventsState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "events/EventsStateSendKit.h"
#include "events/EventsStateStamp.h"

#include "cache/CacheStore.h"
#include "events/records/EventCache.h"
#include "events/records/EventText.h"
#include "events/service/EventsServiceErrors.h"
#include "platform/async/CancelledError.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace orvo {

namespace events_state_changes {

using events_state_stamp::ShownStamp;
using events_state_stamp::changedSince;
using events_state_stamp::shownStampOf;

bool containsLowered(const std::optional<QString> &field, const QString &needle)
{
    return field && field->toLower().contains(needle);
}

// The confirm of a change of one event: reads the event back and asks
// `saved` whether the change is on it. A row that reads otherwise and was
// changed since the operator's view of it (its `updated_at` moved) may hold
// a colleague's change made after this one: the check cannot tell.
std::function<QCoro::Task<bool>(CancelToken)> eventReadBack(EventsService calls, QUuid eventId,
                                                           std::function<bool(const EventRow &)> saved, ShownStamp stamp)
{
    return [calls, eventId, saved = std::move(saved), stamp](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<EventRow> read = calls.fetchEvent(eventId, std::move(token));
        const EventRow event = co_await std::move(read);
        if (saved(event))
            co_return true;
        if (changedSince(stamp, event))
            throw WriteCheckCannotTell();
        co_return false;
    };
}

// The check of a lost status change. The event names no one who changed
// its status, and the service stamps every change: a row changed since the
// operator's view may hold this desk's change or a colleague's to the same
// status (and reason), so it cannot tell; one unchanged since never took
// this desk's. Unseen before, a row that holds what was sent cannot tell
// either. Only a receipt tells: `received`, this desk's same change was
// answered after the workspace moved (it showed nothing then).
std::function<QCoro::Task<bool>(CancelToken)> statusReadBack(EventsService calls, QUuid eventId, QString status,
                                                            std::optional<QString> reason, ShownStamp stamp,
                                                            bool received)
{
    return [calls, eventId, status, reason, stamp, received](CancelToken token) -> QCoro::Task<bool> {
        if (received)
            co_return true;
        QCoro::Task<EventRow> read = calls.fetchEvent(eventId, std::move(token));
        const EventRow event = co_await std::move(read);
        const bool holds = event.status == status && (!reason || event.cancellationReason == reason);
        if (stamp.shown ? changedSince(stamp, event) : holds)
            throw WriteCheckCannotTell();
        co_return false;
    };
}

// A press whose change of the same key was still out sent nothing: the
// first press's outcome is the one to wait for.
EventsState::EventChangeAnswer answerOf(const std::optional<EventsState::WriteResult<void>> &result)
{
    if (!result)
        return {QString::fromUtf8(EventsState::kEventChangeOutText), std::nullopt};
    return {std::nullopt, result->outcome};
}

} // namespace events_state_changes

using namespace events_state_changes;

// --- the list and tabs ---

QList<EventRow> EventsState::filteredEvents() const
{
    QList<EventRow> inSegment;
    for (const EventRow &event : events) {
        if (event.archivedAt.has_value() == (segment == EventsSegment::archived))
            inSegment.append(event);
    }
    if (trimmedBlanks(searchQuery).isEmpty())
        return inSegment;
    const QString needle = searchQuery.toLower();
    QList<EventRow> matching;
    for (const EventRow &event : std::as_const(inSegment)) {
        if (event.title.toLower().contains(needle) || containsLowered(event.location, needle)
            || containsLowered(event.venueName, needle) || containsLowered(event.city, needle))
            matching.append(event);
    }
    return matching;
}

QList<EventDetailTab> EventsState::detailTabs() const
{
    QList<EventDetailTab> tabs{EventDetailTab::overview, EventDetailTab::guests, EventDetailTab::invitations};
    if (selectedEventSupportsSeating())
        tabs.append(EventDetailTab::seating);
    return tabs;
}

// --- status, wallet, archive, delete ---

QCoro::Task<std::optional<EventsState::WriteResult<void>>> EventsState::changeWholeEvent(
    QUuid eventId, QString key, Call<void> call, std::function<QCoro::Task<bool>(CancelToken)> confirm,
    std::function<QCoro::Task<void>()> after)
{
    // The same change pressed again while it is out sends nothing: the first
    // press's outcome shows.
    if (!key.isEmpty() && m_writeKeysOut.contains(key))
        co_return std::nullopt;
    QPointer<EventsState> self(this);
    if (!key.isEmpty())
        m_writeKeysOut.insert(key);
    const QString out = key;
    // The open event's line is the latest change's pressed on it. A change
    // of another event (pressed from the list) takes no line of the open
    // one's: it writes the line only if its event is shown by the time it
    // ends and nothing was pressed on the line since.
    const bool onShown = shownEventId() == eventId;
    const quint64 press = onShown ? beginLinePress(&EventsState::errorMessage) : linePress(&EventsState::errorMessage);
    // The line is this press's now: an earlier press's failure left on it
    // would read as this one's once it is saved.
    if (onShown)
        errorMessage.reset();
    Write<void> write;
    write.call = std::move(call);
    write.confirm = std::move(confirm);
    write.key = std::move(key);
    write.after = [after = std::move(after)](std::optional<std::monostate>) { return after(); };
    // The list shows the latest to end; an open event shows only its own.
    const quint64 listPress = m_eventChanges.started();
    write.shown = [this, eventId, press, listPress](const WriteOutcome &outcome) {
        m_eventChanges.shown(outcome, listPress);
        if (!outcome.isApplied() && shownEventId() == eventId && ownsLine(&EventsState::errorMessage, press))
            errorMessage = outcome.message();
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_eventChanges.of(eventId), std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (self && !out.isEmpty())
        self->m_writeKeysOut.remove(out);
    co_return result;
}

std::optional<QString> EventsState::EventChangeAnswer::failure() const
{
    if (refusal)
        return refusal;
    if (outcome && !outcome->isApplied())
        return outcome->message();
    return std::nullopt;
}

std::optional<QString> EventsState::eventChangeRefusal(const QUuid &eventId) const
{
    // A second change beside one still out would share its slot and line, and
    // the row would still show the status from before the first. Once that one
    // is saved, its follow-up read could still land after the second's receipt
    // and show the event as before it: the block stays, said as it is.
    const WriteSlot &slot = m_eventChanges.of(eventId);
    if (!slot.busy())
        return std::nullopt;
    if (slot.outcome() && slot.outcome()->isApplied())
        return QString::fromUtf8(m_cancellingEvents.contains(eventId) ? kEventChangeNoticesText
                                                                      : kEventChangeRefreshingText);
    return QString::fromUtf8(kEventChangeOutText);
}

std::optional<QString> EventsState::wholeEventChangeRefusal(const QUuid &eventId, const QString &key) const
{
    if (std::optional<QString> refusal = eventChangeRefusal(eventId))
        return refusal;
    // Its run still out past the slot's end (its follow-ups end after it).
    if (m_writeKeysOut.contains(key))
        return QString::fromUtf8(kEventChangeOutText);
    return std::nullopt;
}

QCoro::Task<EventsState::EventChangeAnswer> EventsState::setEventStatus(QUuid eventId, QString status,
                                                                         std::optional<QString> cancellationReason)
{
    const QString key = QStringLiteral("status:") + uuidText(eventId);
    if (std::optional<QString> refusal = wholeEventChangeRefusal(eventId, key))
        co_return EventChangeAnswer{std::move(refusal), std::nullopt};
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    const bool cancelling = status == QLatin1String("cancelled");
    // The service takes a cancelled event's cancellation again. Its guests
    // were told when it was first cancelled, here or on another desk, so
    // whether it already was decides the notices: as the service says just
    // before the change, or as this desk last read it when that read fails.
    // A cancellation the service took whose answer came after the workspace
    // moved ran nothing after it: as its receipt found then, for the press
    // that next ends it.
    auto wasCancelled = std::make_shared<std::optional<bool>>();
    bool readHere = false;
    for (const EventRow &event : std::as_const(events))
        readHere = readHere || (event.id == eventId && event.status == QLatin1String("cancelled"));
    const std::optional<QString> reasonSent = cancelling ? cancellationReason : std::nullopt;
    bool received = false;
    if (const auto receipt = m_statusReceipts.constFind(key); receipt != m_statusReceipts.cend()) {
        received = receipt->status == status && receipt->reason == reasonSent;
        if (receipt->status == QLatin1String("cancelled"))
            *wasCancelled = receipt->wasCancelled;
    }
    // The event's mails line is its latest cancellation's: one that mails
    // nobody (cancelled before, or no invitation went out) shows no earlier sends.
    if (cancelling)
        cancellationSendFeedback.remove(eventId);
    ShownStamp stamp = shownStampOf(*this, eventId);
    if (const auto seen = m_statusSeenStamps.constFind(key); seen != m_statusSeenStamps.cend())
        stamp = {true, *seen};
    else if (stamp.shown)
        m_statusSeenStamps.insert(key, stamp.value);
    QCoro::Task<std::optional<WriteResult<void>>> change = changeWholeEvent(
        eventId, key,
        [calls, eventId, status, cancellationReason, cancelling, wasCancelled,
         readHere](CancelToken token) -> QCoro::Task<void> {
            if (cancelling && !wasCancelled->has_value()) {
                try {
                    QCoro::Task<EventRow> reading = calls.fetchEvent(eventId, token);
                    const EventRow now = co_await std::move(reading);
                    *wasCancelled = now.status == QLatin1String("cancelled");
                } catch (const CancelledError &) {
                    throw;
                } catch (...) {
                    *wasCancelled = readHere;
                }
            }
            QCoro::Task<void> asked = calls.setEventStatus(eventId, status, cancellationReason, std::move(token));
            try {
                co_await std::move(asked);
            } catch (const EventStatusError &refused) {
                // An answer that said no: refused as it is, with its own text.
                throw EventsServiceError(refused.message());
            }
        },
        statusReadBack(calls, eventId, status, reasonSent, stamp, received),
        [self, eventId, cancelling, cancellationReason, wasCancelled]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<void> list = self->loadEvents(true);
            co_await std::move(list);
            if (!self)
                co_return;
            if (self->selectedEventId == eventId) {
                QCoro::Task<void> refresh = self->refreshEvent(eventId, false);
                co_await std::move(refresh);
                if (!self)
                    co_return;
                QCoro::Task<void> detail = self->loadEventDetail(eventId, false);
                co_await std::move(detail);
                if (!self)
                    co_return;
            }
            if (cancelling && !wasCancelled->value_or(false)) {
                QCoro::Task<void> mails = self->sendCancellationEmails(eventId, cancellationReason);
                co_await std::move(mails);
            }
        });
    // This run's own outcome: a later press on the same event owns the
    // event's slot, and may have begun or ended while this one was out.
    const std::optional<WriteResult<void>> result = co_await std::move(change);
    const EventChangeAnswer answer = answerOf(result);
    if (!self || !result)
        co_return answer;
    if (result->outcome.kind() != WriteOutcome::Kind::unclear)
        self->m_statusSeenStamps.remove(key);
    if (!result->outcome.isApplied())
        co_return answer;
    if (result->landed)
        self->m_statusReceipts.remove(key);
    else
        self->m_statusReceipts.insert(key, {status, reasonSent, wasCancelled->value_or(readHere)});
    co_return answer;
}

QCoro::Task<void> EventsState::setWalletEnabled(QUuid eventId, bool enabled)
{
    if (m_walletWrite.busy())
        co_return;
    errorMessage.reset();
    // An older change of the event ending after this one says nothing over it.
    const quint64 press = beginLinePress(&EventsState::errorMessage);
    const quint64 listPress = m_eventChanges.pressed();
    // The switch shows the new value while the call runs and goes back to
    // the value it had when the call fails.
    std::optional<bool> before;
    if (selectedEvent && selectedEvent->id == eventId) {
        before = selectedEvent->walletPassEnabled;
        selectedEvent->walletPassEnabled = enabled;
    }
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    Write<void> write;
    write.call = [calls, eventId, enabled](CancelToken token) {
        return calls.setWalletEnabled(eventId, enabled, std::move(token));
    };
    write.confirm = eventReadBack(
        calls, eventId, [enabled](const EventRow &event) { return event.walletPassEnabled.value_or(false) == enabled; },
        shownStampOf(*this, eventId));
    write.key = QStringLiteral("wallet:") + uuidText(eventId);
    write.shown = [self, eventId, before, press, listPress](const WriteOutcome &outcome) {
        if (!self || outcome.kind() == WriteOutcome::Kind::checking)
            return;
        // The list's line shows the latest change to end: this one saved, an
        // older failure there is not its, whether the detail closed meanwhile
        // or the operator goes back to the list once it has ended.
        if (outcome.isApplied()) {
            self->m_eventChanges.shown(outcome, listPress);
            return;
        }
        if (self->selectedEvent && self->selectedEvent->id == eventId)
            self->selectedEvent->walletPassEnabled = before;
        // Only under its own event: another one opened meanwhile never says it.
        // Its detail closed while the switch was out (the list shown), the
        // list's line says it, as it does the other changes of an event.
        if (self->shownEventId() == eventId) {
            if (self->ownsLine(&EventsState::errorMessage, press))
                self->errorMessage = outcome.message();
        } else if (!self->shownEventId()) {
            self->m_eventChanges.shown(outcome, listPress);
        }
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_walletWrite, std::move(write));
    co_await std::move(running);
}

QCoro::Task<EventsState::EventChangeAnswer> EventsState::archiveEvent(QUuid eventId)
{
    const QString key = QStringLiteral("archive:") + uuidText(eventId);
    if (std::optional<QString> refusal = wholeEventChangeRefusal(eventId, key))
        co_return EventChangeAnswer{std::move(refusal), std::nullopt};
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    QCoro::Task<std::optional<WriteResult<void>>> change = changeWholeEvent(
        eventId, key,
        [calls, eventId](CancelToken token) { return calls.archiveEvent(eventId, std::move(token)); },
        eventReadBack(calls, eventId, [](const EventRow &event) { return event.archivedAt.has_value(); },
                      shownStampOf(*this, eventId)),
        [self, eventId]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            self->dropSelectionOf(eventId);
            QCoro::Task<void> list = self->loadEvents(true);
            co_await std::move(list);
        });
    const std::optional<WriteResult<void>> result = co_await std::move(change);
    co_return answerOf(result);
}

QCoro::Task<EventsState::EventChangeAnswer> EventsState::unarchiveEvent(QUuid eventId)
{
    const QString key = QStringLiteral("unarchive:") + uuidText(eventId);
    if (std::optional<QString> refusal = wholeEventChangeRefusal(eventId, key))
        co_return EventChangeAnswer{std::move(refusal), std::nullopt};
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    QCoro::Task<std::optional<WriteResult<void>>> change = changeWholeEvent(
        eventId, key,
        [calls, eventId](CancelToken token) { return calls.unarchiveEvent(eventId, std::move(token)); },
        eventReadBack(calls, eventId, [](const EventRow &event) { return !event.archivedAt.has_value(); },
                      shownStampOf(*this, eventId)),
        [self]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            QCoro::Task<void> list = self->loadEvents(true);
            co_await std::move(list);
        });
    const std::optional<WriteResult<void>> result = co_await std::move(change);
    co_return answerOf(result);
}

QCoro::Task<EventsState::EventChangeAnswer> EventsState::deleteEvent(QUuid eventId)
{
    const QString key = QStringLiteral("delete:") + uuidText(eventId);
    if (std::optional<QString> refusal = wholeEventChangeRefusal(eventId, key))
        co_return EventChangeAnswer{std::move(refusal), std::nullopt};
    const EventsService calls = service();
    auto self = QPointer<EventsState>(this);
    QCoro::Task<std::optional<WriteResult<void>>> change = changeWholeEvent(
        eventId, key,
        [calls, eventId](CancelToken token) { return calls.deleteEvent(eventId, std::move(token)); },
        // Deleted when no visible event has its id any more.
        [calls, eventId](CancelToken token) -> QCoro::Task<bool> {
            QCoro::Task<QList<EventRow>> read = calls.fetchEvents(std::move(token));
            const QList<EventRow> rows = co_await std::move(read);
            co_return std::none_of(rows.begin(), rows.end(), [&](const EventRow &row) { return row.id == eventId; });
        },
        [self, eventId]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            if (CacheStore *store = self->cacheStore())
                store->removeEvent(cachedEventKey(eventId));
            self->dropSelectionOf(eventId);
            QCoro::Task<void> list = self->loadEvents(true);
            co_await std::move(list);
        });
    const std::optional<WriteResult<void>> result = co_await std::move(change);
    co_return answerOf(result);
}

void EventsState::dropSelectionOf(QUuid eventId)
{
    if (selectedEventId != eventId)
        return;
    selectEvent(std::nullopt);
    selectedEvent.reset();
    clearEventDetail();
}

// --- groups ---

QCoro::Task<void> EventsState::loadGroups()
{
    auto self = QPointer<EventsState>(this);
    isLoadingGroups = true;
    emit changed();
    QCoro::Task<QList<GroupSummary>> call = service().fetchGroups();
    QList<GroupSummary> groups;
    try {
        groups = co_await std::move(call);
    } catch (...) {
        if (!self)
            co_return;
        failureText(std::current_exception());
        if (!self)
            co_return;
    }
    if (!self)
        co_return;
    availableGroups = std::move(groups);
    isLoadingGroups = false;
    emit changed();
}

} // namespace orvo
