#pragma once

// The bodies of WorkspaceStore's call and write runs, for the store files
// that start them.
#include "workspace/WorkspaceStore.h"

#include <QCoro/QCoroTask>

#include <any>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvo {

template <typename T>
void WorkspaceStore::runCall(TaskSlot &slot, Call<T> call, Apply<T> apply, Failed failed)
{
    QPointer<WorkspaceStore> self(this);
    std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    slot.start([self, stamp, call = std::move(call), apply = std::move(apply),
                failed = std::move(failed)](CancelToken token) {
        return runCallTask<T>(self, stamp, call, apply, failed, std::move(token));
    });
}

template <typename T>
QCoro::Task<void> WorkspaceStore::runCallTask(QPointer<WorkspaceStore> self, std::optional<TovelWorkspaceStamp> stamp,
                                              Call<T> call, Apply<T> apply, Failed failed, CancelToken token)
{
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> running = call(token);
        T value = co_await std::move(running);
        result.emplace(std::move(value));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || token.isCancelled() || !self->stillCurrent(stamp))
        co_return;
    if (failure) {
        const TovelRequestDisposition disposition = self->reportFailure(failure);
        if (self && failed)
            failed(disposition);
        co_return;
    }
    apply(std::move(*result));
}

template <typename T>
QCoro::Task<typename WorkspaceStore::template WriteResult<T>> WorkspaceStore::runWrite(WriteSlot &slot, Write<T> write)
{
    const quint64 run = ++slot.m_lastRun;
    slot.m_busyRun = run;
    slot.m_outcome.reset();
    emit changed();
    // One run of a key is out at a time: a second press, or a retry pressed
    // again, waits for the run before it.
    std::shared_ptr<RunTurn> before;
    std::shared_ptr<RunTurn> own;
    if (!write.key.isEmpty()) {
        before = slot.m_runningKeys.value(write.key);
        if (before && before->done)
            before.reset();
        own = std::make_shared<RunTurn>();
        slot.m_runningKeys.insert(write.key, own);
    }
    return runWriteTask<T>(QPointer<WorkspaceStore>(this), &slot, run, slot.m_epoch, currentStamp(), std::move(write),
                           slot.m_token, std::move(before), std::move(own));
}

// `slot` lives in the store: it is touched only while `self` does.
template <typename T>
QCoro::Task<typename WorkspaceStore::template WriteResult<T>>
WorkspaceStore::runWriteTask(QPointer<WorkspaceStore> self, WriteSlot *slot, quint64 run, quint64 epoch,
                             std::optional<TovelWorkspaceStamp> stamp, Write<T> write, CancelToken token,
                             std::shared_ptr<RunTurn> before,
                             std::shared_ptr<RunTurn> own)
{
    // Behind a run of the same key, the change may be made by the time this
    // one goes: with a check, this run asks it before sending; without one,
    // a run before it that was applied is this one's outcome too.
    const bool waited = before != nullptr;
    if (before && !before->done) {
        RunTurnAwaiter waiting(before);
        co_await waiting;
    }
    WriteResult<T> result;
    bool joined = false;
    if (self && waited && !write.confirm) {
        if (const auto *earlier = std::any_cast<WriteResult<T>>(&before->result); earlier && earlier->outcome.isApplied()) {
            result = *earlier;
            result.landed = self->writeLands(*slot, epoch, stamp, write.ticket);
            if (result.landed && slot->m_lastRun == run)
                self->publishWrite(*slot, result.outcome, write.shown);
            if (self)
                self->lowerWriteBusy(*slot, run);
            joined = true;
        }
    }
    if (self && !joined) {
        QCoro::Task<WriteResult<T>> steps = runWriteSteps<T>(self, slot, run, epoch, stamp, write, token, waited);
        WriteResult<T> stepped = co_await std::move(steps);
        result = std::move(stepped);
    }
    if (own) {
        if (self && slot->m_runningKeys.value(write.key) == own)
            slot->m_runningKeys.remove(write.key);
        own->result = result;
        own->finish();
    }
    co_return result;
}

template <typename T>
QCoro::Task<typename WorkspaceStore::template WriteResult<T>>
WorkspaceStore::runWriteSteps(QPointer<WorkspaceStore> self, WriteSlot *slot, quint64 run, quint64 epoch,
                              std::optional<TovelWorkspaceStamp> stamp, const Write<T> &write, CancelToken token,
                              bool confirmFirst)
{
    const auto lands = [&] { return self && self->writeLands(*slot, epoch, stamp, write.ticket); };
    // A later run of the same slot owns what the slot shows: an older run's
    // answer arriving after it never overwrites the newer outcome.
    const auto latest = [&] { return slot->m_lastRun == run; };
    WriteResult<T> result;
    std::exception_ptr failure;
    bool send = true;
    bool settled = false; // a check answered: the backend is reachable

    // A retry of a write left unclear, or one that waited for a run of its
    // key: settle it first, never apply twice.
    if (!write.key.isEmpty() && write.confirm && (confirmFirst || slot->m_unsettledKeys.contains(write.key))) {
        if (lands() && latest())
            self->publishWrite(*slot, WriteOutcome::checking(), write.shown);
        QCoro::Task<WriteCheck> checking = confirmWrite(write.confirm, token);
        const WriteCheck checked = co_await std::move(checking);
        result.outcome = checked.outcome;
        send = result.outcome.kind() == WriteOutcome::Kind::refused;
    }

    if (send) {
        try {
            if constexpr (std::is_void_v<T>) {
                QCoro::Task<void> running = write.call(token);
                co_await std::move(running);
                result.answer.emplace();
            } else {
                QCoro::Task<T> running = write.call(token);
                T value = co_await std::move(running);
                result.answer.emplace(std::move(value));
            }
            result.outcome = WriteOutcome::applied();
        } catch (...) {
            failure = std::current_exception();
            result.outcome = WriteOutcome::ofFailure(failure);
        }
        if (result.answer) {
            // The store's own reading first (its code and text win); it can
            // only refuse, never accept an answer the common rule refuses.
            std::optional<WriteOutcome> said = write.judge ? write.judge(*result.answer) : std::nullopt;
            if (!said)
                said = refusalInAnswer(*result.answer, write.refusedText);
            if (said) {
                result.outcome = *said;
                result.answer.reset();
            }
        }
        if (result.outcome.kind() == WriteOutcome::Kind::unclear) {
            if (lands() && latest())
                self->publishWrite(*slot, WriteOutcome::checking(), write.shown);
            QCoro::Task<WriteCheck> checking = confirmWrite(write.confirm, token);
            const WriteCheck checked = co_await std::move(checking);
            result.outcome = checked.outcome;
            settled = checked.answered;
        }
    }

    if (!self)
        co_return result;
    // Only a write that can be checked is held back until it is settled. An
    // applied run that does not land has shown nothing (the session moved
    // under it): the next run of its key, a press of the same sheet, asks
    // the check before it sends, as after a lost answer.
    if (!write.key.isEmpty() && write.confirm) {
        if (result.outcome.kind() == WriteOutcome::Kind::unclear || (result.outcome.isApplied() && !lands()))
            slot->m_unsettledKeys.insert(write.key);
        else
            slot->m_unsettledKeys.remove(write.key);
    }
    // The session-wide reaction to the failure (a lost session, a lost
    // connection) while the workspace is still the one it was sent for;
    // none once a check has answered.
    if (failure && !settled && !result.outcome.isApplied() && self->stillCurrent(stamp))
        self->reportFailure(failure);
    result.landed = lands();
    if (result.landed) {
        if (latest())
            self->publishWrite(*slot, result.outcome, write.shown);
        if (self && result.outcome.isApplied() && write.after) {
            try {
                QCoro::Task<void> following = write.after(result.answer);
                co_await std::move(following);
            } catch (...) {
                // The receipt came: what follows it never turns it into a failure.
            }
        }
    }
    if (self)
        self->lowerWriteBusy(*slot, run);
    co_return result;
}

} // namespace orvo
