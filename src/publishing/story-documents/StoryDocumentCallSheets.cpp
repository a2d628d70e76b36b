/*
 * Runs a call-sheet composer on a CallSheetState that this object owns, for a caller that knows
 * only the StoryDocumentSheets interface. load() has to succeed before sheet() finds anything,
 * while openStored() can also read a single sheet by itself. Drafts go in through present(), and
 * saves, close checks and edits come back through the hooks given to install().
 */
#include "publishing/story-documents/StoryDocumentCallSheets.h"

#include "publishing/records/CallSheetTeam.h"
#include "platform/async/LifetimeGuard.h"

#include <utility>

namespace orvo {

StoryDocumentCallSheets::StoryDocumentCallSheets(PublishingService service)
    : m_store(std::make_unique<CallSheetState>(std::move(service)))
{
}

StoryDocumentCallSheets::~StoryDocumentCallSheets() = default;

// The flags are set before openComposer(), so the composer opens with them in place. A sheet id
// selects edit mode on that sheet; without one the mode is create.
void StoryDocumentCallSheets::present(const StoryDocumentSheetShown &shown)
{
    CallSheetState &store = *m_store;
    store.contextualDateConfirmed = shown.dateConfirmed;
    store.contextualOpeningDateConfirmed = shown.dateConfirmed;
    store.contextualRestoredInput = shown.restored;
    store.contextualSaveNote = shown.saveNote;
    store.openComposer(shown.draft, shown.sheetId
                                        ? CallSheetState::SheetMode{CallSheetState::Mode::edit, shown.sheetId}
                                        : CallSheetState::SheetMode{CallSheetState::Mode::create, std::nullopt});
}

QCoro::Task<void> StoryDocumentCallSheets::load(QUuid tenantId)
{
    // The store goes with this object (the sheet view that holds them may
    // close while the list is read): nothing is touched once it has.
    auto guard = LifetimeGuard(m_store.get());
    m_store->setTenant(tenantId);
    QCoro::Task<void> loading = m_store->reload(tenantId);
    co_await std::move(loading);
    if (!guard)
        co_return;
    // Read only when the list answered for this workspace.
    m_listRead = m_store->hasLoaded() && !m_store->error;
}

// None also means that no list has been read, so callers check listRead() before taking a sheet as
// missing.
std::optional<CallSheetRead> StoryDocumentCallSheets::sheet(const QUuid &sheetId) const
{
    if (!m_listRead)
        return std::nullopt;
    return m_store->sheetWithId(sheetId);
}

CallSheetDraft StoryDocumentCallSheets::newSheet() const
{
    CallSheetDraft draft;
    draft.representationOperation = QUuid::createUuid();
    draft.team = defaultCallSheetTeam();
    return draft;
}

// Answers none for each way this can end early: a failed read, a cancelled sheet or another
// workspace's, an unread crew, or the store gone during a wait.
QCoro::Task<std::optional<CallSheetDraft>> StoryDocumentCallSheets::openStored(QUuid sheetId, QUuid tenantId)
{
    auto guard = LifetimeGuard(m_store.get());
    std::optional<CallSheetRead> stored = sheet(sheetId);
    if (!stored) {
        try {
            QCoro::Task<CallSheetRead> reading = m_store->readSheet(sheetId, tenantId);
            stored = co_await std::move(reading);
        } catch (...) {
            co_return std::nullopt;
        }
        if (!guard)
            co_return std::nullopt;
    }
    if (stored->tenantId != tenantId || stored->isCancelled())
        co_return std::nullopt;
    m_store->select(sheetId);
    QCoro::Task<bool> crewRead = m_store->loadCrew(sheetId);
    const bool read = co_await std::move(crewRead);
    // The crew is taken from the store's current selection, so another sheet selected during the
    // wait could lend its crew to this draft.
    if (!guard || !read || m_store->selectedCallSheetId != sheetId)
        co_return std::nullopt;
    CallSheetDraft draft = callSheetDraftFromRead(*stored, m_store->crew);
    co_return draft;
}

void StoryDocumentCallSheets::install(StoryDocumentSheetHooks hooks)
{
    m_store->contextualSubmit = std::move(hooks.submit);
    m_store->contextualCanClose = std::move(hooks.canClose);
    // Disconnected first, or a second install() would leave the earlier edit hook firing as well.
    QObject::disconnect(m_edited);
    if (hooks.edited)
        m_edited = QObject::connect(m_store.get(), &CallSheetState::draftEdited, m_store.get(), std::move(hooks.edited));
}

} // namespace orvo
