/*
 * Presents an empty, loaded shoots workspace whose only varying part is the write right, cached so
 * that a change can be noticed.
 */
#include "publishing/story-documents/StoryDocumentNoShoots.h"

#include <utility>

namespace orvo {

StoryDocumentNoShoots::StoryDocumentNoShoots(std::function<bool()> canWrite, QObject *parent)
    : StoryDocumentShoots(parent), m_canWrite(std::move(canWrite))
{
    m_writable = m_canWrite && m_canWrite();
}

std::optional<SharedShootWorkspace> StoryDocumentNoShoots::workspace() const
{
    SharedShootWorkspace none;
    none.access.canWrite = m_writable;
    return none;
}

// Emits only when the answer differs from the cached one; a missing callback counts as no right.
void StoryDocumentNoShoots::recheck()
{
    const bool writable = m_canWrite && m_canWrite();
    if (writable == m_writable)
        return;
    m_writable = writable;
    emit changed();
}

} // namespace orvo
