/*
 * Gives workspace stores the shared steps behind their calls and writes: stamping a run with its
 * workspace, classifying failures, and publishing a write's outcome. A run asks stillCurrent or
 * writeLands before it touches the store, then publishWrite shows the outcome and lowerWriteBusy
 * ends the busy state.
 */
#include "workspace/WorkspaceStore.h"

#include "appstate/AppState.h"
#include "backend/TovelRequestFacts.h"

namespace orvo {

WorkspaceStore::WorkspaceStore(QObject *parent)
    : QObject(parent)
{
}

WorkspaceStore::~WorkspaceStore() = default;

void WorkspaceStore::attach(AppState *state)
{
    m_state = state;
}

std::optional<TovelWorkspaceStamp> WorkspaceStore::currentStamp() const
{
    if (!m_state)
        return std::nullopt;
    return m_state->currentStamp();
}

bool WorkspaceStore::stillCurrent(const std::optional<TovelWorkspaceStamp> &stamp) const
{
    // A run that began without a stamp has nothing to compare and passes. A stamped run fails once
    // the state is destroyed, because the QPointer is then null.
    if (!stamp)
        return true;
    return m_state && m_state->isCurrentStamp(*stamp);
}

TovelRequestDisposition WorkspaceStore::reportFailure(std::exception_ptr failure)
{
    const bool hasSession = m_state && m_state->hasSignedInSession();
    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(failure, hasSession));
    if (m_state) {
        // The state's reaction runs on its own; the store answers at once.
        m_state->runDetached(m_state->handle(disposition));
    }
    return disposition;
}

bool WorkspaceStore::writeLands(const WriteSlot &slot, quint64 epoch, const std::optional<TovelWorkspaceStamp> &stamp,
                                const std::function<bool()> &ticket) const
{
    // reset() raises the slot's epoch, so a run begun at epoch 3 no longer lands at epoch 4. The
    // ticket is asked last, only while epoch and stamp hold.
    return slot.m_epoch == epoch && stillCurrent(stamp) && (!ticket || ticket());
}

void WorkspaceStore::publishWrite(WriteSlot &slot, const WriteOutcome &outcome,
                                  const std::function<void(const WriteOutcome &)> &shown)
{
    // Stored before the callback and the signal, so handlers of either read the new outcome.
    slot.m_outcome = outcome;
    if (shown)
        shown(outcome);
    emit changed();
}

void WorkspaceStore::lowerWriteBusy(WriteSlot &slot, quint64 run)
{
    // If run 1 ends after run 2 has started, m_busyRun is 2 and the flag stays up for run 2.
    if (slot.m_busyRun != run)
        return;
    slot.m_busyRun = 0;
    emit changed();
}

QCoro::Task<WorkspaceStore::WriteCheck> WorkspaceStore::confirmWrite(std::function<QCoro::Task<bool>(CancelToken)> confirm,
                                                                     CancelToken token)
{
    // The default result is unclear and not answered, so runWriteSteps still reports the original
    // failure.
    if (!confirm)
        co_return WriteCheck{};
    try {
        QCoro::Task<bool> checking = confirm(token);
        const bool applied = co_await std::move(checking);
        co_return WriteCheck{applied ? WriteOutcome::applied() : WriteOutcome::refused({}), true};
    } catch (const WriteCheckCannotTell &) {
        co_return WriteCheck{WriteOutcome::unclear(), true};
    } catch (...) {
        co_return WriteCheck{};
    }
}

} // namespace orvo
