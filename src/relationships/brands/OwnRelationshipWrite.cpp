#include "relationships/brands/OwnRelationshipWrite.h"

#include "relationships/TovelRelationshipState.h"

#include <QPointer>

namespace orvo {

void OwnRelationshipWrite::starting(const TovelRelationshipState &state)
{
    m_before = state.performedOperation();
    // A completion seen before this write is not this write's.
    m_seenCompletion = state.completedOperation();
}

void OwnRelationshipWrite::started(const TovelRelationshipState &state)
{
    m_attempted = true;
    m_operation.reset();
    if (state.performedOperation() != m_before)
        m_operation = state.performedOperation();
    m_naming = !m_operation;
}

QCoro::Task<void> OwnRelationshipWrite::perform(TovelRelationshipState &state, EditorialJSON::Object payload,
                                                QObject *owner, std::function<void()> notify)
{
    QPointer<QObject> alive(owner);
    starting(state);
    QCoro::Task<bool> performing = state.perform(m_action, std::move(payload));
    started(state);
    notify();
    co_await std::move(performing);
    if (!alive)
        co_return;
    answered();
    notify();
}

std::optional<TovelRelationshipReceipt> OwnRelationshipWrite::completed(const TovelRelationshipState &state)
{
    if (!m_attempted)
        return std::nullopt;
    // perform() names its operation once queued lead edits went ahead of it.
    if (!m_operation && m_naming && state.performedOperation() != m_before) {
        m_operation = state.performedOperation();
        m_naming = false;
    }
    if (!m_operation)
        return std::nullopt;
    // The preserved input applied again under a new id (it replaces this
    // write's pending operation in one step) is still this write.
    const auto &pending = state.pending();
    if (pending && m_lastPending == m_operation && pending->id != *m_operation && pending->action == m_action)
        m_operation = pending->id;
    m_lastPending = pending ? std::optional<QUuid>(pending->id) : std::nullopt;
    const std::optional<QUuid> &done = state.completedOperation();
    if (!done || done == m_seenCompletion || *done != *m_operation)
        return std::nullopt;
    m_seenCompletion = done;
    std::optional<TovelRelationshipReceipt> receipt;
    state.deliverReceipt(true, m_action, [&receipt](const TovelRelationshipReceipt &r) { receipt = r; });
    return receipt;
}

} // namespace orvo
