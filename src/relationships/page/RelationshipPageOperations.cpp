// The relationship page's operations: its two confirmations' writes, the
// sub-pages, the opportunity column, the note editor, the general-update
// composer and the loads.
#include "relationships/page/RelationshipPageState.h"

#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/page/RelationshipPageRules.h"

namespace orvo {

namespace {

// The payload archive, restore, note deletion and note saving start from: the record's id as
// lower-case text and the revision the caller holds. saveNote adds its own members to it.
EditorialJSON::Object relationshipPageRevisionPayload(const QUuid &id, qint64 revision)
{
    return {{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(id))},
            {QStringLiteral("revision"), EditorialJSON::number(revision)}};
}

} // namespace

// ---- the confirmations

void RelationshipPageState::archiveOrRestoreTarget()
{
    // m_dirty is checked again although requestArchive checked it, because an edit can begin
    // between the request and the confirmation. The id and revision sent are those of the copy
    // requestArchive took.
    if (m_dirty || !m_archiveTarget)
        return;
    const QString action =
        m_archiveTarget->archived ? QStringLiteral("opportunity_restore") : QStringLiteral("opportunity_archive");
    // The outcome shows through the store's workspace and notice (also a
    // refusal before sending: the store checks what it may send).
    m_state.perform(action, relationshipPageRevisionPayload(m_archiveTarget->id, m_archiveTarget->revision));
}

// Sends the deletion that requestNoteDeletion set up. An entry without a note revision cannot be
// sent, so nothing happens for it.
void RelationshipPageState::deleteNote()
{
    if (!m_deletingNote || !m_deletingNote->noteRevision)
        return;
    // Copied before the reset below, which destroys the held entry; the id and revision are still
    // needed for the write.
    const TovelRelationshipEvent entry = *m_deletingNote;
    m_deletingNote.reset();
    m_confirmNoteDeletion = false;
    publish();
    m_state.perform(QStringLiteral("note_delete"), relationshipPageRevisionPayload(entry.id, *entry.noteRevision));
}

// ---- sub-pages

void RelationshipPageState::dismissSubPage()
{
    // The unsaved mark and the pending navigation are cleared before goBack, so that it runs with
    // nothing left to hold back or resume.
    m_dirty = false;
    m_pendingBack = false;
    m_pendingPage.reset();
    m_pendingClose = false;
    goBack();
}

void RelationshipPageState::openContactInDirectory(std::optional<EditorialIdentity> contact)
{
    runOpenContact(std::move(contact));
}

// The contact is taken by value because the coroutine outlives the call that started it; a
// reference could dangle after the first suspension.
QCoro::Task<void> RelationshipPageState::runOpenContact(std::optional<EditorialIdentity> contact)
{
    QPointer<RelationshipPageState> self(this);
    QCoro::Task<void> reading = refreshRelationshipsOnAppear(QPointer<TovelRelationshipState>(&m_state));
    co_await std::move(reading);
    // The page can be destroyed while the read is suspended, so nothing of it is touched before
    // this check. After it the code goes through self, and the relationship is fetched anew
    // because the read may have replaced it.
    if (!self)
        co_return;
    const std::optional<TovelContinuingRelationship> rel = self->relationship();
    if (!rel || !rel->identity || !rel->identity->opensDirectoryContact())
        co_return;
    // The person may have changed while the store read: open only the one the operator pressed.
    if (!contact || contact->id() != rel->identity->id())
        co_return;
    const EditorialIdentity fresh = *rel->identity;
    // Leaving the sub-page runs goBack, which may end the page, so self is tested once more before
    // the directory is asked for. The identity was copied beforehand and does not depend on that.
    self->dismissSubPage();
    if (self)
        self->requestDirectory(fresh);
}

QCoro::Task<void> RelationshipPageState::representativeSaved()
{
    QPointer<RelationshipPageState> self(this);
    // Both the state pointer and the coroutine's later steps avoid the page's members:
    // dismissSubPage comes first, and the refresh then works through this pointer alone.
    QPointer<TovelRelationshipState> state(&m_state);
    ++m_contactRefresh;
    dismissSubPage();
    QCoro::Task<void> reading = refreshRelationshipsOnAppear(state);
    co_await std::move(reading);
}

// ---- the opportunity column

void RelationshipPageState::selectOpportunity(const QUuid &id)
{
    // Choosing an opportunity also leaves the general updates, hides the administrative part and
    // drops the issue filter, so a filter set for the previous opportunity cannot hide entries of
    // the new one.
    m_currentOpportunity = id;
    m_generalUpdates = false;
    m_showAdministrative = false;
    m_historyIssue.reset();
    publish();
}

void RelationshipPageState::beginEditing()
{
    m_editingOpportunity = true;
    publish();
}

void RelationshipPageState::endEditing()
{
    // Editing ends with the unsaved mark cleared; left set, it would keep requestArchive and
    // archiveOrRestoreTarget refusing.
    m_dirty = false;
    m_editingOpportunity = false;
    publish();
}

void RelationshipPageState::requestArchive(const TovelOpportunity &opportunity)
{
    if (m_dirty || storeBlocks())
        return;
    // A copy, not a reference: the confirmation is answered later, when the workspace may already
    // hold other records.
    m_archiveTarget = opportunity;
    m_confirmArchive = true;
    publish();
}

// ---- the note editor

void RelationshipPageState::beginNoteEdit(const TovelRelationshipEvent &update)
{
    m_editingNote = update;
    m_noteTitle = update.title;
    // An update without detail has its text in the title, so the title becomes the body to edit
    // instead of an empty field.
    m_noteBody = update.detail.isEmpty() ? update.title : update.detail;
    // Set as soon as the editor opens, before anything is typed, so an archive is refused while a
    // note is being edited.
    m_dirty = true;
    publish();
}

void RelationshipPageState::cancelNoteEdit()
{
    m_editingNote.reset();
    m_dirty = false;
    publish();
}

// The body must hold 1 to 3000 characters after trimming. Characters are counted as graphemes, so
// a combined emoji counts once. The title is checked only for a note with its own title; otherwise
// saveNote derives it from the body and the title field is ignored.
bool RelationshipPageState::canSaveNote(const TovelRelationshipEvent &update) const
{
    const QString body = trimmedNoteText(m_noteBody);
    if (body.isEmpty() || graphemeCount(body) > kRelationshipNoteBodyLimit)
        return false;
    if (noteHasOwnTitle(update)) {
        const QString title = trimmedNoteText(m_noteTitle);
        return !title.isEmpty() && graphemeCount(title) <= kRelationshipNoteTitleLimit;
    }
    return true;
}

void RelationshipPageState::saveNote(const TovelRelationshipEvent &update)
{
    // m_savingNote stops a second press from sending the same revision twice; runSaveNote clears
    // it when the write has ended.
    if (m_savingNote || !canSaveNote(update) || !update.noteRevision)
        return;
    const QString body = trimmedNoteText(m_noteBody);
    // A derived title follows the new body: with title "Call went well" and detail "Call went
    // well\nReply due", changing the first line changes the title too.
    const QString title = noteHasOwnTitle(update) ? trimmedNoteText(m_noteTitle) : derivedNoteTitle(body);
    EditorialJSON::Object payload = relationshipPageRevisionPayload(update.id, *update.noteRevision);
    payload.insert(QStringLiteral("title"), EditorialJSON::string(title));
    payload.insert(QStringLiteral("detail"), EditorialJSON::string(body));
    m_savingNote = true;
    publish();
    runSaveNote(std::move(payload));
}

QCoro::Task<void> RelationshipPageState::runSaveNote(EditorialJSON::Object payload)
{
    QPointer<RelationshipPageState> self(this);
    // The form closes on this write's receipt (observeStore), also when the
    // read after it fails or the store applies the preserved input again.
    QCoro::Task<void> sending = m_noteWrite.perform(m_state, std::move(payload), this, [] {});
    co_await std::move(sending);
    if (!self)
        co_return;
    // Without a completed write the editor stays open with its text and the unsaved mark, so the
    // operator can try again. m_savingNote is cleared in both cases.
    if (self->m_noteWrite.completed(self->m_state)) {
        self->m_editingNote.reset();
        self->m_dirty = false;
    }
    self->m_savingNote = false;
    self->publish();
}

void RelationshipPageState::requestNoteDeletion(const TovelRelationshipEvent &update)
{
    // Nothing is sent here; the entry is kept for deleteNote, which runs once the operator
    // confirms.
    m_deletingNote = update;
    m_confirmNoteDeletion = true;
    publish();
}

// ---- the general-update composer

bool RelationshipPageState::composerOpen() const
{
    const std::optional<TovelContinuingRelationship> rel = relationship();
    const TovelRelationshipWorkspace *data = workspace();
    // An archived relationship takes no updates, and a workspace that does not state
    // generalUpdates counts as not offering them.
    return rel && !rel->archived && data && data->generalUpdates.value_or(false);
}

bool RelationshipPageState::draftFits() const
{
    const QString text = trimmedNoteText(m_draftText);
    return !text.isEmpty() && graphemeCount(text) <= kRelationshipNoteBodyLimit;
}

bool RelationshipPageState::composerEnabled() const
{
    // Stricter than composerOpen, which submitGeneralUpdate uses on its own so that a refusal by
    // the store can still be explained.
    return composerOpen() && m_state.canPerform(QStringLiteral("relationship_note"));
}

bool RelationshipPageState::canPostUpdate() const
{
    return composerEnabled() && draftFits();
}

void RelationshipPageState::submitGeneralUpdate()
{
    // The store decides whether it may be sent now, and says why not.
    if (!composerOpen() || !draftFits())
        return;
    // composerOpen has just returned true, which requires a relationship, so rel holds a value
    // here.
    const std::optional<TovelContinuingRelationship> rel = relationship();
    EditorialJSON::Object payload{{QStringLiteral("id"), EditorialJSON::string(lowerUuidText(rel->id))},
                                  {QStringLiteral("detail"), EditorialJSON::string(trimmedNoteText(m_draftText))}};
    // The text leaves the composer only once the journal holds it, and only
    // when it was not changed meanwhile.
    QPointer<RelationshipPageState> self(this);
    // The untrimmed draft is captured, since it is compared with the untrimmed m_draftText; the
    // trimmed text in the payload would differ whenever the draft has outer spaces.
    m_state.submit(QStringLiteral("relationship_note"), std::move(payload), [self, sent = m_draftText] {
        if (self && self->m_draftText == sent)
            self->setDraftText(QString());
    });
}

// ---- loads

void RelationshipPageState::retryStoryReads()
{
    if (m_desk)
        m_desk->readStories();
}

void RelationshipPageState::retryRefresh()
{
    refreshRelationshipsOnAppear(QPointer<TovelRelationshipState>(&m_state));
}

QCoro::Task<void> RelationshipPageState::appear()
{
    QPointer<RelationshipPageState> self(this);
    // The store goes first, because the right to read editorial data comes from its workspace. A
    // store that is already loaded is not read again.
    if (m_state.phase() != EditorialLoad::loaded) {
        QCoro::Task<void> reading = refreshRelationshipsOnAppear(QPointer<TovelRelationshipState>(&m_state));
        co_await std::move(reading);
        if (!self)
            co_return;
    }
    // Workspace and desk are fetched only after the wait above, since either may have changed
    // during it. The desk is asked only when reading is permitted and its Stories are not loaded
    // yet.
    const TovelRelationshipWorkspace *data = self->workspace();
    RelationshipPageDesk *desk = self->m_desk.data();
    if (data && data->access.editorialCanRead && desk && desk->storyPhase() != EditorialLoad::loaded) {
        QCoro::Task<void> reading = desk->readStories();
        co_await std::move(reading);
    }
}

} // namespace orvo
