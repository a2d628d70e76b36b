// A Story document store's protection of typed input: the live editor's
// input written to the keychain's journal after a quiet pause, and the
// journal erased when the operator signs out.
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"

#include "appstate/AppState.h"
#include "editorial/EditorialJournalErase.h"
#include "editorial/EditorialService.h"

#include <QPointer>

#include <utility>

namespace orvo {

namespace {

const QString kStoryDocumentsUnprotected = QStringLiteral("Your input could not be protected. Keep this editor open and try again.");

} // namespace

void StoryDocumentState::takeLiveInput()
{
    // Not while a save is out or unsettled: the editor keeps the input that
    // was submitted. The composer is off then, yet an answer the composer's
    // own store asked for before the press (a crew member's dietary record)
    // still lands in it, and a lost sign-in would protect that instead.
    if (!m_editor || !m_visible || m_editor->operation)
        return;
    if (m_editor->isLetter()) {
        m_editor->letter = m_letters.draft();
    } else {
        m_editor->sheet = m_sheets.draft();
        m_editor->dateConfirmed = m_sheets.dateConfirmed();
    }
}

QCoro::Task<void> StoryDocumentState::protectInput()
{
    if (!m_editor || m_journalBlocked)
        co_return;
    takeLiveInput();
    QPointer<StoryDocumentState> self(this);
    try {
        QCoro::Task<void> writing = writeJournal();
        co_await std::move(writing);
        if (self)
            m_protectionFailed = false;
    } catch (...) {
        if (self) {
            m_protectionFailed = true;
            setNotice(kStoryDocumentsUnprotected);
        }
    }
}

QCoro::Task<void> StoryDocumentState::writeJournal()
{
    if (!m_editor || !m_scope || !m_tenant || !m_actor)
        co_return;
    EditorialMutation record;
    if (!m_journalRecord)
        m_journalRecord = QUuid::createUuid();
    record.id = m_editor->operation ? m_editor->operation->id : *m_journalRecord;
    record.tenantId = *m_tenant;
    record.actorId = *m_actor;
    record.action = QStringLiteral("document-editor");
    record.payload = {{QStringLiteral("editor"), m_editor->journalValue()}};
    const QString key = *m_scope;
    if (m_listedScopes.contains(key)) {
        QCoro::Task<void> writing = m_journal.write(std::move(record), key);
        co_await std::move(writing);
        co_return;
    }
    // Listed before it is first written, holding the key's turn from here
    // on, so that a sign-out's erase asked meanwhile finds and removes it after.
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<void> writing = m_journal.writeListed(EditorialJournal::documentsIndexKey(*m_tenant, *m_actor),
                                                      EditorialMutation::encode(record), key);
    co_await std::move(writing);
    if (self && !m_listedScopes.contains(key))
        m_listedScopes.append(key);
}

void StoryDocumentState::followSignOut()
{
    AppState *state = appState();
    if (!state)
        return;
    connect(state, &AppState::phaseChanged, this, [this, state] {
        const AppPhase::Kind phase = state->phase().kind;
        if (phase == AppPhase::Kind::signingOut || phase == AppPhase::Kind::unauthenticated)
            state->runDetached(eraseForSignOut());
    });
}

QCoro::Task<void> StoryDocumentState::eraseForSignOut()
{
    const QList<std::pair<QUuid, QUuid>> operators = std::exchange(m_boundOperators, {});
    const QStringList scopes = std::exchange(m_boundScopes, {});
    m_listedScopes.clear();
    if (operators.isEmpty())
        co_return;
    // Nothing more is protected for the session that ends: a late answer,
    // the quiet timer or a rebinding finds no editor and no binding.
    ++m_epoch;
    m_draftTimer.stop();
    m_editor.reset();
    m_journalRecord.reset();
    m_visible = false;
    m_restoredShown = false;
    m_busy = false;
    m_checkedMissing = false;
    m_contextReview.reset();
    m_shownBeforeUnbinding.reset();
    m_unprotected.reset();
    m_protectionFailed = false;
    m_journalBlocked = false;
    m_journalUnopened = false;
    m_saveSlot.reset();
    m_tenant.reset();
    m_actor.reset();
    m_scope.reset();
    m_story.reset();
    m_phase = EditorialLoad::idle;
    m_notice.reset();
    emit changed();
    // One keychain call at a time, while the application state (and with it
    // the keychain) is there: the store closing with the session under a
    // slow keychain, a write of its input still out, ends no erase.
    const EditorialJournalAt journal = erasingJournal();
    QStringList keys = scopes;
    for (const auto &[tenant, actor] : operators) {
        QCoro::Task<QStringList> listing = editorialKeysListedIn(
            journal, EditorialJournal::documentsIndexKey(tenant, actor), std::move(keys), kSignOutReads);
        keys = co_await std::move(listing);
    }
    QCoro::Task<void> discarding = discardEditorialKeys(journal, std::move(keys));
    co_await std::move(discarding);
}

EditorialJournalAt StoryDocumentState::erasingJournal()
{
    // The store's keychain is the application state's (its sign-in's); a
    // store on its own keeps it only while it is there.
    const QObject *keeper = appState() ? static_cast<const QObject *>(appState()) : this;
    return editorialJournalWhile(QPointer<const QObject>(keeper), m_journal.keychain());
}

void StoryDocumentState::scheduleProtection()
{
    m_draftTimer.start(); // a restart pushes the protection back
}

} // namespace orvo
