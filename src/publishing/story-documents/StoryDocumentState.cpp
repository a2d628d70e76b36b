/*
 * Carries an operator's unfinished document input for one Story between the two composers, the
 * keychain journal and the prepared context. Binding protects the old input, raises m_epoch,
 * clears the fields of the old binding and reads the new key's journal item into m_editor;
 * resume() then checks access and fills a composer from it. The composers call back through
 * installed hooks to submit, report edits, ask whether they may close and report a rendered
 * letter. readJournal() and refresh() compare m_epoch after each wait, so a slow answer cannot
 * land in another binding. A change to the editor's operation or saved result must be followed by
 * changed(), because the hold on the composers' save is worked out from that signal.
 */
#include "publishing/story-documents/StoryDocumentState.h"

#include "appstate/AppState.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialService.h"
#include "platform/async/CancelledError.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/UuidText.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <utility>

namespace orvo {

namespace {

// Shown when the item was read but not understood, or belongs to another Story;
// discardSavedInput() is the way out of this state.
const QString kStoryDocumentsUnreadableJournal =
    QStringLiteral("Your saved document input could not be opened. Try again before starting another document.");
// Shown when the read itself failed; readSavedInputAgain() is the way out, and discardSavedInput()
// refuses to act.
const QString kStoryDocumentsUnopenedJournal = QStringLiteral(
    "Your saved document input could not be opened just now. Try again to read it before starting another document.");
// refresh() also compares m_notice with this text to recognise a failure it has already reported.
const QString kStoryDocumentsRefreshFailed = QStringLiteral("Document access could not be checked. Saved input is preserved.");

} // namespace

StoryDocumentState::StoryDocumentState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                                       StoryDocumentLetters &letters, StoryDocumentSheets &sheets, QObject *parent)
    : WorkspaceStore(parent), m_client(std::move(client)), m_journal(keychain), m_letters(letters), m_sheets(sheets)
{
    m_draftTimer.setSingleShot(true);
    // With 300 ms, edits at 0, 100 and 200 ms lead to one protection at about 500 ms instead of
    // three keychain writes.
    m_draftTimer.setInterval(kProtectionQuietMs);
    connect(&m_draftTimer, &QTimer::timeout, this, [this] { protectInput(); });
    // This slot must not emit changed() itself, or it would call itself without end.
    connect(this, &StoryDocumentState::changed, this, &StoryDocumentState::followPendingSave);
}

// A save counts as pending from the moment the editor carries an operation until a saved result is
// there. A check that did not find the save leaves the hold in place, although canClose() then
// lets the composer go. Both composers get the same reason, and none lifts the hold.
void StoryDocumentState::followPendingSave()
{
    const bool pending = m_editor && m_editor->operation && !m_editor->saved;
    const std::optional<QString> reason =
        pending ? std::optional<QString>(QString::fromLatin1(kPendingSaveText)) : std::nullopt;
    m_letters.holdSave(reason);
    m_sheets.holdSave(reason);
}

StoryDocumentState::~StoryDocumentState() = default;

std::optional<QString> StoryDocumentState::writeRefusal() const
{
    return workspaceWriteRefusalSentence(appState());
}

// Rethrows the failure to sort it by type, so the pointer must not be null; callers here pass
// std::current_exception() from inside a catch block. EditorialFailure is tried first so that its
// own message is used, and anything that is not a std::exception gets the general not-saved text.
QString StoryDocumentState::noticeOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const EditorialFailure &editorial) {
        return editorial.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
    }
    return QString::fromLatin1(WriteOutcome::kNotSavedText);
}

// Emits even when the text stays the same. discardSavedInput() and letterRendered() rely on this
// to publish the other fields they set just before.
void StoryDocumentState::setNotice(std::optional<QString> notice)
{
    m_notice = std::move(notice);
    emit changed();
}

// Unlike followPendingSave(), this does not look at the saved result: an editor that is already
// saved still counts for as long as it carries its operation.
bool StoryDocumentState::holdsInput() const
{
    return m_visible || m_busy || (m_editor && m_editor->operation);
}

QCoro::Task<void> StoryDocumentState::bind(std::optional<QUuid> tenant, std::optional<QUuid> actor, QUuid story)
{
    if (m_tenant == tenant && m_actor == actor && m_story == story)
        co_return; // the same binding: nothing to read again
    // Losing the session unbinds without a tenant or operator; the composer
    // shown then comes back when the same operator is bound to the Story again.
    if (!tenant || !actor) {
        if (m_visible && m_editor && m_tenant && m_actor && m_story == story)
            m_shownBeforeUnbinding = ShownBinding{*m_tenant, *m_actor, story};
    }
    // Worked out before the first wait and before the record is cleared below. Any complete
    // binding uses the record up: after losing the session on Story A, binding B and then A does
    // not bring A's composer back.
    const bool showAgain = tenant && actor && m_shownBeforeUnbinding == ShownBinding{*tenant, *actor, story};
    if (tenant && actor)
        m_shownBeforeUnbinding.reset();
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<bool> leaving = leaveBinding();
    if (!co_await std::move(leaving))
        co_return;
    // Read only after leaveBinding() has raised the counter. If it goes from 4 to 5, the journal
    // read below must carry 5; a value taken earlier would make readJournal() drop its own answer.
    const qint64 epoch = m_epoch;
    // The keychain refused the input just protected: it stays in memory for
    // this binding, or nothing would hold it once the editor goes.
    if (m_editor && m_protectionFailed && m_tenant && m_actor && m_story)
        m_unprotected = UnprotectedInput{ShownBinding{*m_tenant, *m_actor, *m_story}, *m_editor, m_journalRecord};
    // The fields change over to the new binding from here on. The copy above needs the old tenant,
    // operator, Story, editor and record id, so it has to stay ahead of these lines.
    m_protectionFailed = false;
    m_tenant = tenant;
    m_actor = actor;
    m_story = story;
    m_visible = false;
    m_restoredShown = false;
    m_source.reset();
    m_phase = EditorialLoad::idle;
    m_editor.reset();
    m_notice.reset();
    m_busy = false;
    m_journalBlocked = false;
    m_journalUnopened = false;
    m_journalRecord.reset();
    // A quiet period started by the old editor must not run out under the new binding; its input
    // was already handled by leaveBinding().
    m_draftTimer.stop();
    m_saveSlot.reset();
    if (!tenant || !actor) {
        m_scope.reset();
        emit changed();
        co_return;
    }
    m_scope = EditorialJournal::documentsKey(*tenant, *actor, story);
    if (!m_boundOperators.contains(std::pair(*tenant, *actor)))
        m_boundOperators.append(std::pair(*tenant, *actor));
    if (!m_boundScopes.contains(*m_scope))
        m_boundScopes.append(*m_scope);
    // Announces the emptied binding before the keychain is asked, so views do not show the
    // previous Story's input during the read.
    emit changed();
    QCoro::Task<void> reading = readJournal(epoch, showAgain);
    co_await std::move(reading);
}

// Needs m_scope to be set. An absent item, or a record without an editor entry, leaves the Story
// free for a new document; a failure blocks it. The phase stays idle on success, since only
// refresh() marks the context as loaded.
QCoro::Task<void> StoryDocumentState::readJournal(qint64 epoch, bool showAgain)
{
    QPointer<StoryDocumentState> self(this);
    try {
        QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(*m_scope);
        const std::optional<QByteArray> item = co_await std::move(reading);
        if (!self || epoch != m_epoch)
            co_return;
        if (item) {
            const EditorialMutation record = EditorialMutation::fromJson(parseJson(*item));
            const auto kept = record.payload.constFind(QStringLiteral("editor"));
            if (kept != record.payload.constEnd()) {
                // Decoded into a local first, so a bad entry or a foreign Story throws before
                // m_editor is touched.
                StoryDocumentEditor editor = StoryDocumentEditor::fromJournalValue(*kept);
                // A copy holding another Story's document (the journal keeps
                // other operators' and workspaces' apart already) is not this
                // Story's input: never resumed or sent from here, it is
                // offered for discarding as an unreadable one is.
                if (editor.origin.storyId != m_story)
                    throw JsonError(QStringLiteral("editor"), QStringLiteral("kept for another record"));
                m_editor = std::move(editor);
                // Keeping the record's id makes the next protection write the same item again, not
                // a second one.
                m_journalRecord = record.id;
            }
        }
        // Input the keychain did not take when this binding was left is newer
        // than any copy it holds: it comes back, and is protected again.
        if (m_unprotected && m_tenant && m_actor && m_story
            && m_unprotected->binding == ShownBinding{*m_tenant, *m_actor, *m_story}) {
            // Reached only when the read did not throw. If the keychain fails again, m_unprotected
            // stays as it is and a later readSavedInputAgain() can still hand it back.
            m_editor = std::move(m_unprotected->editor);
            m_journalRecord = m_unprotected->record;
            m_unprotected.reset();
            scheduleProtection();
        }
    } catch (const EditorialFailure &) {
        if (!self || epoch != m_epoch)
            co_return;
        // The keychain did not answer: the item may hold input nobody has
        // seen, so it is read again, never offered for discarding.
        m_journalBlocked = true;
        m_journalUnopened = true;
        m_notice = kStoryDocumentsUnopenedJournal;
        m_phase = EditorialLoad::failed;
    } catch (...) {
        if (!self || epoch != m_epoch)
            co_return;
        // The item stays: it may be readable on the next binding.
        m_journalBlocked = true;
        m_notice = kStoryDocumentsUnreadableJournal;
        m_phase = EditorialLoad::failed;
    }
    installComposerHooks();
    emit changed();
    // A saved call sheet has nothing left to do but lose its journal item. A saved letter is left
    // held here, because letterRendered() is what ends it.
    if (m_editor && m_editor->saved && !m_editor->isLetter()) {
        QCoro::Task<void> closing = closeSavedSheet(epoch);
        co_await std::move(closing);
    } else if (showAgain && m_editor && !m_journalBlocked && !m_visible) {
        QCoro::Task<void> resuming = resume();
        co_await std::move(resuming);
    }
}

// Raises the epoch only after the last write, so answers for the old binding still count while its
// input is being protected.
QCoro::Task<bool> StoryDocumentState::leaveBinding()
{
    QPointer<StoryDocumentState> self(this);
    // The old editor's latest input goes under the old key first. The
    // composer stays on screen while that write is out, so what is typed
    // meanwhile is written after it, until the copy holds every key.
    for (;;) {
        QCoro::Task<void> protecting = protectInput();
        co_await std::move(protecting);
        if (!self)
            co_return false;
        if (!m_editor || m_journalBlocked)
            break;
        const EditorialJSON written = m_editor->journalValue();
        takeLiveInput();
        // Compares what was just protected with what the composer holds now. If the operator typed
        // one more word during the write, the values differ and another round runs. A refused
        // write does not loop forever, because the comparison is between two states of the input,
        // not with the keychain.
        if (m_editor->journalValue() == written)
            break;
    }
    ++m_epoch;
    co_return true;
}

QCoro::Task<bool> StoryDocumentState::removeJournalItem(qint64 epoch)
{
    QPointer<StoryDocumentState> self(this);
    // Copied before the wait, since a rebinding meanwhile can change or clear m_scope.
    const QString key = *m_scope;
    try {
        QCoro::Task<void> removing = m_journal.save({}, key);
        co_await std::move(removing);
    } catch (...) {
        if (self && epoch == m_epoch)
            setNotice(noticeOf(std::current_exception()));
        co_return false;
    }
    // False also when the item is gone but the binding has moved on, so callers do not alter the
    // new binding's state.
    co_return self && epoch == m_epoch;
}

// The removal is awaited before the editor goes. If it fails, the editor keeps its saved result,
// which is what lets refresh() recognise the leftover and try again.
QCoro::Task<void> StoryDocumentState::closeSavedSheet(qint64 epoch)
{
    QCoro::Task<bool> removing = removeJournalItem(epoch);
    if (!co_await std::move(removing))
        co_return;
    closeEditor();
    setNotice(QStringLiteral("Call Sheet draft saved and linked."));
}

QCoro::Task<void> StoryDocumentState::readSavedInputAgain()
{
    if (!m_journalUnopened || !m_scope || m_busy)
        co_return;
    // Cleared before the read starts, so a second call during the read returns at the guard above.
    // Another failed read sets both flags again.
    m_journalBlocked = false;
    m_journalUnopened = false;
    m_notice.reset();
    m_phase = EditorialLoad::idle;
    emit changed();
    // The epoch is not raised, as the binding is the same. The input returns to the editor without
    // its composer being shown; that is left to resume().
    QCoro::Task<void> reading = readJournal(m_epoch);
    co_await std::move(reading);
}

QCoro::Task<void> StoryDocumentState::discardSavedInput()
{
    if (!m_journalBlocked || m_journalUnopened || !m_scope)
        co_return;
    QCoro::Task<bool> removing = removeJournalItem(m_epoch);
    if (!co_await std::move(removing))
        co_return;
    // The block is lifted only after the removal succeeded; otherwise the Story would take new
    // input while the old item still lies under its key.
    m_journalBlocked = false;
    m_phase = EditorialLoad::idle;
    setNotice(std::nullopt);
}

QCoro::Task<void> StoryDocumentState::detach()
{
    QCoro::Task<bool> leaving = leaveBinding();
    if (!co_await std::move(leaving))
        co_return;
    // With the tenant gone, refresh() does nothing, and binding the same operator and Story again
    // is not taken for an unchanged binding.
    m_tenant.reset();
    m_actor.reset();
    m_source.reset();
    m_visible = false;
    m_phase = EditorialLoad::idle;
    emit changed();
}

QCoro::Task<StoryDocumentSource> StoryDocumentState::prepare(SharedDocumentOrigin origin)
{
    const EditorialJSON::Object params{{QStringLiteral("p_origin"), origin.payload()}};
    // A copy of the shared pointer keeps the client alive for the call even if the store is
    // destroyed meanwhile.
    std::shared_ptr<EditorialClient> client = m_client;
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kPrepareProcedure), params);
    const QByteArray body = co_await std::move(calling);
    // The Story's sheet may have gone while the answer was out (its refresh
    // runs every few seconds): the binding it is checked against went too.
    if (!self)
        throw CancelledError();
    StoryDocumentSource source = StoryDocumentSource::decode(body);
    // Checks the answer against the binding of this moment, not of the request. If Story A was
    // asked for and B is bound when the answer comes, it throws here, and refresh() then drops
    // that failure by its epoch.
    if (!m_tenant || source.tenantId != *m_tenant || !m_story || source.storyId != *m_story)
        throw EditorialFailure(QStringLiteral("42501"), QStringLiteral("Document context is unavailable."));
    co_return source;
}

// Does nothing while a composer is shown or work is running, so the context does not change
// underneath them.
QCoro::Task<void> StoryDocumentState::refresh()
{
    if (!m_story || m_visible || m_busy || !m_tenant)
        co_return;
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    if (m_editor && m_editor->saved && !m_editor->isLetter() && m_scope) {
        QCoro::Task<void> closing = closeSavedSheet(epoch);
        co_await std::move(closing);
        if (!self || epoch != m_epoch)
            co_return;
    }
    try {
        QCoro::Task<StoryDocumentSource> preparing = prepare(SharedDocumentOrigin{*m_story, {}, {}, {}});
        StoryDocumentSource fresh = co_await std::move(preparing);
        if (!self || epoch != m_epoch)
            co_return;
        // An answer that equals what is held changes nothing on screen.
        if (m_phase == EditorialLoad::loaded && m_source == fresh)
            co_return;
        m_source = std::move(fresh);
        m_phase = EditorialLoad::loaded;
    } catch (...) {
        if (!self || epoch != m_epoch)
            co_return;
        // With a refresh every few seconds, only the first of a run of failures is announced. If
        // another notice took its place in between, the next failure is announced again.
        if (m_phase == EditorialLoad::failed && !m_source && m_notice == kStoryDocumentsRefreshFailed)
            co_return;
        m_source.reset();
        m_phase = EditorialLoad::failed;
        m_notice = kStoryDocumentsRefreshFailed;
    }
    emit changed();
}

QCoro::Task<void> StoryDocumentState::resume()
{
    if (!m_editor)
        co_return;
    QPointer<StoryDocumentState> self(this);
    try {
        QCoro::Task<void> restoring = restoreEditor(*m_editor);
        co_await std::move(restoring);
    } catch (...) {
        if (self)
            setNotice(noticeOf(std::current_exception()));
    }
}

// Takes the editor by value, so later changes to m_editor cannot alter what is being restored. The
// fresh context serves only to check the operator's right to this kind of document; it is not kept
// as m_source.
QCoro::Task<void> StoryDocumentState::restoreEditor(StoryDocumentEditor editor)
{
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    QCoro::Task<StoryDocumentSource> preparing = prepare(editor.origin);
    const StoryDocumentSource fresh = co_await std::move(preparing);
    // A restore overtaken by a rebinding belongs to a Story no longer shown.
    if (!self || epoch != m_epoch)
        co_return;
    if (!(editor.isLetter() ? fresh.canLor : fresh.canSheet))
        throw EditorialFailure(QStringLiteral("42501"), QStringLiteral("Document-authoring access is no longer available."));
    // A document that is already saved must not come back as an editable draft, so its composer
    // stays hidden.
    if (editor.saved) {
        m_visible = false;
        emit changed();
        co_return;
    }
    if (editor.letter) {
        m_letters.present(*editor.letter,
                          editor.documentId ? LORSheetMode::amend(*editor.documentId) : LORSheetMode::issue(), true);
    }
    if (editor.sheet)
        m_sheets.present({*editor.sheet, editor.documentId, editor.dateConfirmed, true, std::nullopt});
    // Set after the composer is filled: the edited hooks ignore calls while this is false, so
    // filling a hidden composer does not count as typing.
    m_visible = true;
    m_restoredShown = true;
    emit changed();
}

void StoryDocumentState::closeEditor()
{
    // Stopped first, so that a waiting protection does not run after the copy is discarded.
    m_draftTimer.stop();
    // An unreadable copy goes only by the operator's confirmed discard.
    // Delisted only once the item is gone: one the keychain kept (it failed
    // a removal) stays listed, so the sign-out's erase still finds it.
    if (m_scope && !m_journalBlocked) {
        if (m_tenant && m_actor && m_listedScopes.removeAll(*m_scope) > 0)
            m_journal.discardDelisted(EditorialJournal::documentsIndexKey(*m_tenant, *m_actor), *m_scope);
        else
            m_journal.discard(*m_scope);
    }
    m_editor.reset();
    m_journalRecord.reset();
    m_restoredShown = false;
    m_checkedMissing = false;
    m_contextReview.reset();
    emit changed();
}

void StoryDocumentState::discardInput()
{
    if (!m_editor)
        return;
    // The letter or call-sheet store forgets its composer too, so nothing
    // shows the discarded draft again.
    if (m_editor->isLetter() && m_letters.composerOpen())
        m_letters.closeComposer();
    else if (!m_editor->isLetter() && m_sheets.composerOpen())
        m_sheets.closeComposer();
    else
        canClose();
}

// Refuses only while the outcome of a save is unknown. Once a check did not find the save, closing
// is allowed and drops the input with its journal copy. With a saved result the composer hides but
// the editor stays, for letterRendered() or closeSavedSheet() to end.
bool StoryDocumentState::canClose()
{
    if (m_editor && m_editor->operation && !m_checkedMissing && !m_editor->saved) {
        setNotice(QStringLiteral("Check this save before closing. Your input is protected."));
        return false;
    }
    m_visible = false;
    if (!m_editor || !m_editor->saved)
        closeEditor();
    emit changed();
    return true;
}

void StoryDocumentState::installComposerHooks()
{
    QPointer<StoryDocumentState> self(this);
    StoryDocumentLetterHooks hooks;
    // The captured pointer is used only before the wait. A lambda coroutine reaches its captures
    // through the closure, which may be gone if the hooks are replaced while the save is out.
    hooks.submit = [self](LORDraft draft, LORSheetMode mode) -> QCoro::Task<QUuid> {
        if (!self)
            throw CancelledError();
        QCoro::Task<QUuid> submitting = self->submitLetter(std::move(draft), std::move(mode));
        auto awaited = co_await std::move(submitting);
        co_return awaited;
    };
    hooks.canClose = [self] { return self && self->canClose(); };
    hooks.rendered = [self](QUuid documentId, bool pdfReady) {
        if (self)
            self->letterRendered(documentId, pdfReady);
    };
    hooks.edited = [self] {
        if (self && self->m_visible)
            self->scheduleProtection();
    };
    m_letters.install(std::move(hooks));
    StoryDocumentSheetHooks sheetHooks;
    sheetHooks.submit = [self](CallSheetDraft draft) -> QCoro::Task<QUuid> {
        if (!self)
            throw CancelledError();
        QCoro::Task<QUuid> submitting = self->submitCallSheet(std::move(draft));
        auto awaited = co_await std::move(submitting);
        co_return awaited;
    };
    sheetHooks.canClose = [self] { return self && self->canClose(); };
    sheetHooks.edited = [self] {
        if (self && self->m_visible)
            self->scheduleProtection();
    };
    m_sheets.install(std::move(sheetHooks));
}

void StoryDocumentState::letterRendered(const QUuid &documentId, bool pdfReady)
{
    // A report about any other letter, such as a PDF rendered again later, must not close the
    // editor held now.
    if (!m_editor || !m_editor->saved || m_editor->saved->documentId != documentId)
        return;
    closeEditor();
    m_issuedLetter = documentId;
    m_issuedNotice = pdfReady
        ? QStringLiteral("Letter issued. Its PDF is ready.")
        : QStringLiteral("Letter issued. Its PDF still needs rendering; retry the PDF without issuing again.");
    // The same words go into m_issuedNotice and m_notice; their equality is how
    // openableIssuedLetter() knows the notice is still on show.
    setNotice(m_issuedNotice);
}

std::optional<QUuid> StoryDocumentState::openableIssuedLetter() const
{
    // Any later notice (another save, a refresh that failed) replaces it.
    if (!m_letterOpener || !m_issuedLetter || m_notice != m_issuedNotice)
        return std::nullopt;
    return m_issuedLetter;
}

void StoryDocumentState::openIssuedLetter() const
{
    // Asks again at the moment of use, so a notice replaced since the control was drawn opens
    // nothing.
    if (const std::optional<QUuid> letter = openableIssuedLetter())
        m_letterOpener(*letter);
}

} // namespace orvo
