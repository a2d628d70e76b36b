/*
 * Sends one write for a lead sheet and turns the store's changed signal into either a refresh or
 * the end of the sheet: send() starts the write, and storeChanged() finishes once that write is
 * complete.
 */
#include "relationships/leads/LeadOwnWriteSheet.h"

#include "relationships/TovelRelationshipState.h"

namespace orvo {

LeadOwnWriteSheet::LeadOwnWriteSheet(TovelRelationshipState &state, QString action, std::function<void()> close,
                                     QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_close(std::move(close))
    , m_write(std::move(action))
{
    connect(&state, &TovelRelationshipState::changed, this, &LeadOwnWriteSheet::storeChanged);
}

TovelRelationshipState *LeadOwnWriteSheet::state() const
{
    return m_state;
}

QCoro::Task<void> LeadOwnWriteSheet::send(EditorialJSON::Object payload)
{
    // With the store gone, callers still get a task to await; it ends at once and sends nothing.
    if (!m_state)
        return []() -> QCoro::Task<void> { co_return; }();
    return m_write.perform(*m_state, std::move(payload), this, [this] { emit changed(); });
}

void LeadOwnWriteSheet::storeChanged()
{
    if (!m_state)
        return;
    if (m_write.completed(*m_state)) {
        ownWriteCompleted();
        emit finished();
        // Last: closing may end the sheet and this object with it.
        if (m_close)
            m_close();
        return;
    }
    emit changed();
}

} // namespace orvo
