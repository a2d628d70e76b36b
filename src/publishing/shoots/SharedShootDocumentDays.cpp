/*
 * Passes the shoot store through to the Story's documents: reads are forwarded on each call and
 * nothing is cached, so both show the same state.
 */
#include "publishing/shoots/SharedShootDocumentDays.h"

#include "publishing/shoots/SharedShootState.h"

#include <QCoro/QCoroTask>

namespace orvo {

SharedShootDocumentDays::SharedShootDocumentDays(SharedShootState &state) : m_state(state)
{
    connect(&state, &SharedShootState::changed, this, &StoryDocumentShoots::changed);
}

EditorialLoad SharedShootDocumentDays::phase() const
{
    return m_state.phase();
}

std::optional<SharedShootWorkspace> SharedShootDocumentDays::workspace() const
{
    return m_state.workspace();
}

bool SharedShootDocumentDays::canEdit() const
{
    return m_state.canEdit();
}

void SharedShootDocumentDays::refresh()
{
    // The empty continuation is there because nobody waits here; the result arrives through
    // changed().
    QCoro::connect(m_state.refresh(), this, [] {});
}

} // namespace orvo
