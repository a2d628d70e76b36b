/*
 * Keeps a shown sheet and a list of call sheets in memory, with no composer store behind them.
 * load() fills the list that sheet() searches, and present() and closeComposer() set and clear
 * what counts as open.
 */
#include "publishing/story-documents/StoryDocumentHeldSheets.h"

#include <utility>

namespace orvo {

StoryDocumentHeldSheets::StoryDocumentHeldSheets(PublishingService service) : m_service(std::move(service)) {}

QCoro::Task<void> StoryDocumentHeldSheets::load(QUuid tenantId)
{
    try {
        QCoro::Task<QList<CallSheetRead>> loading = m_service.loadCallSheets(tenantId);
        m_sheets = co_await std::move(loading);
        m_listRead = true;
    } catch (...) {
        // An unread list lists nothing; the opener says it was not read.
        m_sheets.clear();
        m_listRead = false;
    }
}

std::optional<CallSheetRead> StoryDocumentHeldSheets::sheet(const QUuid &sheetId) const
{
    for (const CallSheetRead &read : m_sheets) {
        if (read.id == sheetId)
            return read;
    }
    return std::nullopt;
}

// Answers none for any id, which the opening store reports as a crew that could not be opened.
QCoro::Task<std::optional<CallSheetDraft>> StoryDocumentHeldSheets::openStored(QUuid, QUuid)
{
    co_return std::nullopt;
}

// A close guard that answers false leaves the sheet shown; without a guard it closes at once.
void StoryDocumentHeldSheets::closeComposer()
{
    if (m_hooks.canClose && !m_hooks.canClose())
        return;
    m_shown.reset();
}

} // namespace orvo
