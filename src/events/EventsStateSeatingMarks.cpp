// The seating layout's marks through the store: its lock, publishing and
// unpublishing, each run by runSeatingMark. A mark's lost answer is checked
// on the layout read back; an unclear one reads the layout again.
#include "events/EventsState.h"

#include "events/roster/RosterReadBack.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"
#include "workspace/WriteOutcome.h"

#include <QScopeGuard>

#include <memory>

namespace orvo {

namespace events_state_seating_marks {

// The layout's marks as the operator saw them when she pressed.
struct SeatingMarksSeen
{
    bool shown = false;
    bool locked = false;
    std::optional<QString> publishedAt;
    std::optional<qint64> layoutVersion;

    bool readAs(const std::optional<SeatingLayout> &layout) const
    {
        return shown && layout && layout->isLocked.value_or(false) == locked && layout->publishedAt == publishedAt
            && layout->layoutVersion == layoutVersion;
    }
};

SeatingMarksSeen seatingMarksSeen(const EventsState &state, QUuid eventId)
{
    if (state.shownEventId() != eventId || !state.seatingLayout)
        return {};
    return {true, state.seatingLayout->isLocked.value_or(false), state.seatingLayout->publishedAt,
            state.seatingLayout->layoutVersion};
}

// A lock or a publish, checked when its answer is lost. No stamp of the
// layout moves with a mark, so a read without the mark cannot tell a change
// not made from one made and taken back by a colleague since: unclear, never
// "not saved". Only a press again (checked before this run sends anything)
// finds it not made, when the layout reads as she saw it at that press.
void checkSeatingMark(EventsState::Write<void> &write, EventsService calls, QUuid eventId, SeatingMarksSeen seen,
                      std::function<bool(const std::optional<SeatingLayout> &)> holds)
{
    auto sent = std::make_shared<bool>(false);
    write.call = [sent, call = std::move(write.call)](CancelToken token) {
        *sent = true;
        return call(std::move(token));
    };
    write.confirm = seatingHolds(calls, eventId, [sent, seen, holds = std::move(holds)](const std::optional<SeatingLayout> &layout) {
        if (holds(layout))
            return true;
        if (*sent || !seen.readAs(layout))
            throw WriteCheckCannotTell();
        return false;
    });
}

QCoro::Task<void> seatingMarkNothingToDo()
{
    co_return;
}

// A mark's call and check, once the press before it has ended: sent
// beside it, the two could reach the backend in either order.
QCoro::Task<void> seatingMarkAfter(std::shared_ptr<RunTurn> before, EventsState::Call<void> call, CancelToken token)
{
    RunTurnAwaiter waiting(std::move(before));
    co_await waiting;
    QCoro::Task<void> sending = call(std::move(token));
    co_await std::move(sending);
}

QCoro::Task<bool> seatingMarkCheckAfter(std::shared_ptr<RunTurn> before,
                                        std::function<QCoro::Task<bool>(CancelToken)> confirm, CancelToken token)
{
    RunTurnAwaiter waiting(std::move(before));
    co_await waiting;
    QCoro::Task<bool> checking = confirm(std::move(token));
    const bool holds = co_await std::move(checking);
    co_return holds;
}

} // namespace events_state_seating_marks

using namespace events_state_seating_marks;

QCoro::Task<bool> EventsState::runSeatingMark(RosterWrite kind, QUuid eventId, Write<void> write,
                                             std::function<bool(const std::optional<SeatingLayout> &)> holds,
                                             std::function<void()> shownAtOnce, std::shared_ptr<RunTurn> after)
{
    // The marks as she saw them, before the press shows its own.
    checkSeatingMark(write, service(), eventId, seatingMarksSeen(*this, eventId), std::move(holds));
    if (after) {
        write.call = [after, call = std::move(write.call)](CancelToken token) { return seatingMarkAfter(after, call, std::move(token)); };
        write.confirm = [after, confirm = std::move(write.confirm)](CancelToken token) {
            return seatingMarkCheckAfter(after, confirm, std::move(token));
        };
    }
    if (shownAtOnce) {
        shownAtOnce();
        emit changed();
    }
    // An unclear end reads the layout again (runSeatingWrite): a press again
    // starts from what the backend holds.
    QCoro::Task<WriteResult<void>> running = runSeatingWrite(kind, eventId, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    co_return result.outcome.isApplied();
}

QCoro::Task<void> EventsState::toggleSeatingLock(QUuid eventId)
{
    if (!seatingLayout || shownEventId() != eventId)
        co_return;
    const bool before = seatingLayout->isLocked.value_or(false);
    const bool locked = !before;
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId, locked](CancelToken token) { return calls.lockLayout(eventId, locked, std::move(token)); };
    write.key = QStringLiteral("lock:") + uuidText(eventId) + (locked ? QStringLiteral(":on") : QStringLiteral(":off"));
    // The switch goes back to the value it had when the change did not take.
    write.shown = [this, before](const WriteOutcome &outcome) {
        if (!outcome.isApplied() && outcome.kind() != WriteOutcome::Kind::checking && seatingLayout)
            seatingLayout->isLocked = before;
    };
    // A press the other way since this change went out is her newer word:
    // it is sent (behind that run, checked first), never taken for its end.
    const bool reversed = m_lockPressedLast.value(eventId, locked) != locked;
    m_lockPressedLast.insert(eventId, locked);
    if (reversed)
        m_writeKeysOut.remove(write.key);
    // Her presses go out one after another, each once the one before it has
    // ended: a lock sent while an unlock is still out (or checked on a read
    // made before that unlock) could be undone by it and still be shown saved.
    std::shared_ptr<RunTurn> &last = m_lockPressTurns[eventId];
    const std::shared_ptr<RunTurn> previous = takeTurn(last);
    const std::shared_ptr<RunTurn> own = last;
    const auto ended = qScopeGuard([own] { own->finish(); });
    QCoro::Task<bool> running = runSeatingMark(RosterWrite::seatingLock, eventId, std::move(write),
                                               [locked](const std::optional<SeatingLayout> &layout) {
                                                   return layout && layout->isLocked.value_or(false) == locked;
                                               },
                                               [this, locked] { seatingLayout->isLocked = locked; }, previous);
    co_await std::move(running);
    // A press that sent nothing ends after the one before it all the same.
    RunTurnAwaiter waiting(previous);
    co_await waiting;
}

QCoro::Task<bool> EventsState::publishSeating(QUuid eventId)
{
    seatingMailFeedback.reset();
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId](CancelToken token) { return calls.publishSeating(eventId, std::move(token)); };
    write.key = QStringLiteral("publish:") + uuidText(eventId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            return seatingMarkNothingToDo();
        return [](QPointer<EventsState> store, QUuid published) -> QCoro::Task<void> {
            QCoro::Task<void> reload = store->loadSeatingLayout(published, true);
            co_await std::move(reload);
            if (!store)
                co_return;
            diagnostic(u"Tovel7e", QStringLiteral("Publish complete \u2014 sending seat assignment emails for event %1...")
                                       .arg(uuidText(published)));
            QCoro::Task<void> mails = store->sendPublishedSeatEmails(published);
            if (AppState *state = store->appState())
                state->runDetached(std::move(mails));
        }(self, eventId);
    };
    QCoro::Task<bool> running = runSeatingMark(RosterWrite::publishSeating, eventId, std::move(write),
                                               [](const std::optional<SeatingLayout> &layout) {
                                                   return layout && layout->publishedAt.has_value();
                                               });
    const bool applied = co_await std::move(running);
    co_return applied;
}

QCoro::Task<bool> EventsState::unpublishSeating(QUuid eventId)
{
    const EventsService calls = service();
    Write<void> write;
    write.call = [calls, eventId](CancelToken token) { return calls.unpublishSeating(eventId, std::move(token)); };
    write.key = QStringLiteral("unpublish:") + uuidText(eventId);
    write.after = [self = QPointer<EventsState>(this), eventId](std::optional<std::monostate>) {
        return self ? self->loadSeatingLayout(eventId, true) : seatingMarkNothingToDo();
    };
    QCoro::Task<bool> running = runSeatingMark(RosterWrite::unpublishSeating, eventId, std::move(write),
                                               [](const std::optional<SeatingLayout> &layout) {
                                                   return layout && !layout->publishedAt.has_value();
                                               });
    const bool applied = co_await std::move(running);
    co_return applied;
}

} // namespace orvo
