/*
 * Takes a letter or call sheet from the operator's input to the backend as one operation under a
 * client-made id, and settles its outcome. The submit functions build the payload for save, which
 * writes the operation to the journal before sendOperation sends it. A refusal ends the operation;
 * an unclear answer leaves it in m_editor, where it blocks further saves until checkSave asks for
 * it by id. After that check, retrySave sends it again, while keepEditing and useCurrentContext
 * drop it. The state can vanish or move on during an await, so code that touches it afterwards
 * checks a QPointer and, in most places, the epoch it started with.
 */
#include "publishing/story-documents/StoryDocumentState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialService.h"
#include "platform/async/CancelledError.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/services/PublishingService.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/story-documents/StoryDocumentTeamRows.h"

#include <QPointer>

#include <utility>

namespace orvo {

namespace {

// The parameters of the save and of its lookup.
EditorialJSON::Object savingOperationParams(const StoryDocumentEditor &editor, bool withPayload)
{
    // The lookup sends only the id and origin; the save adds kind and payload. The operation is
    // dereferenced unchecked, so callers must first make sure the editor has one.
    EditorialJSON::Object params{{QStringLiteral("p_operation_id"),
                                  EditorialJSON::string(lowerUuidText(editor.operation->id))},
                                 {QStringLiteral("p_origin"), editor.origin.payload()}};
    if (withPayload) {
        params.insert(QStringLiteral("p_kind"), EditorialJSON::string(editor.kind));
        params.insert(QStringLiteral("p_payload"), EditorialJSON::object(editor.operation->payload));
    }
    return params;
}

const QString kSavingNotChecked = QStringLiteral("The save could not be checked. Your input remains protected.");

} // namespace

// Puts the draft in the editor before saving, so the input is still held if the save fails. The
// editor stays open after success, because renderIssuedLetter reads the saved result from it.
QCoro::Task<QUuid> StoryDocumentState::submitLetter(LORDraft draft, LORSheetMode mode)
{
    if (m_editor)
        m_editor->letter = draft;
    // Filled only for an amendment whose letter the store can find; a new letter passes no
    // recipient to the payload.
    std::optional<QUuid> recipient;
    if (const auto *amend = std::get_if<LORSheetMode::Amend>(&mode.mode))
        if (const std::optional<VerifyCredential> letter = m_letters.letter(amend->id))
            recipient = letter->recipientId;
    const EditorialJSON payload = draft.storyDocumentPayload(recipient);
    QCoro::Task<StoryDocumentResult> saving = save(payload.toObject());
    const StoryDocumentResult result = co_await std::move(saving);
    co_return result.documentId;
}

QCoro::Task<QUuid> StoryDocumentState::submitCallSheet(CallSheetDraft draft)
{
    // Checked before the editor is touched, so an unconfirmed date leaves no trace of this
    // attempt.
    if (!m_sheets.dateConfirmed())
        throw EditorialFailure(QStringLiteral("date"), QStringLiteral("Choose a production date before saving."));
    if (m_editor) {
        m_editor->sheet = draft;
        m_editor->dateConfirmed = true;
    }
    // The fields and crew as the call-sheet write sends them.
    EditorialJSON::Object payload = PublishingService::representedSheetInput(draft);
    QPointer<StoryDocumentState> self(this);
    QCoro::Task<StoryDocumentResult> saving = save(std::move(payload));
    const StoryDocumentResult result = co_await std::move(saving);
    // A sheet has no render to wait for, so its editor closes as soon as the save is through. The
    // id comes from the local result and is returned even if the state has gone.
    if (self)
        closeEditor();
    co_return result.documentId;
}

// Makes the operation, protects it in the journal and sends it. It needs an editor, a tenant and
// an actor, and ends as cancelled without them.
QCoro::Task<StoryDocumentResult> StoryDocumentState::save(EditorialJSON::Object payload)
{
    if (!m_editor || !m_tenant || !m_actor)
        throw CancelledError();
    // A repeated submit after a successful save gets the held result and sends nothing.
    if (m_editor->saved)
        co_return *m_editor->saved;
    // An operation still here has no known outcome. A second one under a new id could apply the
    // same input twice.
    if (m_editor->operation)
        throw EditorialFailure(QStringLiteral("pending"), QString::fromLatin1(kPendingSaveText));
    // All three go out as null for a new document. For an existing one they are the values the
    // editor holds, which are renewed after a refusal.
    payload.insert(QStringLiteral("document_id"), storyDocumentIdParam(m_editor->documentId));
    payload.insert(QStringLiteral("document_revision"), m_editor->documentRevision
                                                            ? EditorialJSON::number(*m_editor->documentRevision)
                                                            : EditorialJSON::null());
    payload.insert(QStringLiteral("document_updated_at"), m_editor->documentUpdatedAt
                                                              ? EditorialJSON::string(*m_editor->documentUpdatedAt)
                                                              : EditorialJSON::null());
    m_editor->operation = EditorialMutation::create(*m_tenant, *m_actor, m_editor->kind, std::move(payload));
    emit changed();
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    try {
        // Protected before anything is sent.
        QCoro::Task<void> writing = writeJournal();
        co_await std::move(writing);
    } catch (...) {
        // The editor may have changed during the write, and an operation that belongs to a later
        // epoch must not be cleared here.
        if (self && epoch == m_epoch && m_editor) {
            m_editor->operation.reset(); // nothing was sent: the next save starts afresh
            emit changed();
        }
        throw;
    }
    // The last point at which the save can stop with nothing sent.
    if (!self || epoch != m_epoch)
        throw CancelledError();
    QCoro::Task<StoryDocumentResult> sending = sendOperation();
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

// Sends the operation the editor already holds. Because save and retrySave both come through here,
// a retry goes out with the same id and payload as the first attempt.
QCoro::Task<StoryDocumentResult> StoryDocumentState::sendOperation()
{
    if (!m_editor || !m_editor->operation)
        throw CancelledError();
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    const EditorialJSON::Object params = savingOperationParams(*m_editor, true);
    // The client and parameters are copied into the call, so it does not depend on the state or
    // the editor staying alive while it waits.
    std::shared_ptr<EditorialClient> client = m_client;
    Write<StoryDocumentResult> write;
    // No confirm: a lost answer stays pending until the operator checks it.
    write.call = [client, params](CancelToken token) -> QCoro::Task<StoryDocumentResult> {
        QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kSaveProcedure), params, token);
        const QByteArray body = co_await std::move(calling);
        co_return StoryDocumentResult::decode(body);
    };
    // Holds only while the state exists and is still in the epoch the send began in.
    write.ticket = [self, epoch] { return self && self->m_epoch == epoch; };
    QCoro::Task<WriteResult<StoryDocumentResult>> running = runWrite(m_saveSlot, std::move(write));
    const WriteResult<StoryDocumentResult> sent = co_await std::move(running);
    if (!self || epoch != m_epoch || !m_editor)
        throw CancelledError();
    // endRefusedSave swallows its own journal and reload failures, so the caller gets the refusal
    // and not an error from the clean-up.
    if (sent.outcome.kind() == WriteOutcome::Kind::refused) {
        // Certainly not applied: the pending save ends, the input stays.
        QCoro::Task<void> ending = endRefusedSave(epoch, sent.outcome.message());
        co_await std::move(ending);
        throw EditorialFailure(sent.outcome.code().value_or(QStringLiteral("refused")), sent.outcome.message());
    }
    // Neither refused nor applied with an answer. The operation is left in place, so save throws
    // "pending" and checkSave has an id to ask for.
    if (!sent.outcome.isApplied() || !sent.answer) {
        if (self)
            setNotice(QString::fromLatin1(WriteOutcome::kUnclearText));
        throw EditorialFailure(QString::fromLatin1(kEditorialSaveUnclearCode), QString::fromLatin1(WriteOutcome::kUnclearText));
    }
    const StoryDocumentResult result = *sent.answer;
    // Set before the journal write, so if that write throws, another submit returns this result
    // and does not send again.
    m_editor->saved = result;
    emit changed();
    QCoro::Task<void> writing = writeJournal(); // a failure leaves `saved` in memory
    co_await std::move(writing);
    if (!self || epoch != m_epoch)
        throw CancelledError();
    m_visible = false;
    setNotice(result.kind == QLatin1String("lor") ? QStringLiteral("Letter issued. Preparing its PDF\u2026")
                                                  : QStringLiteral("Call Sheet draft saved and linked."));
    co_return result;
}

// Drops the refused operation, tells the composer why, and renews the revision the next save will
// name. The editor must exist on entry; sendOperation checks that just before the call.
QCoro::Task<void> StoryDocumentState::endRefusedSave(qint64 epoch, QString message)
{
    QPointer<StoryDocumentState> self(this);
    m_editor->operation.reset();
    m_checkedMissing = false;
    if (m_editor->isLetter())
        m_letters.sayRefused(message);
    else
        m_sheets.sayRefused(message);
    setNotice(std::move(message));
    try {
        QCoro::Task<void> writing = writeJournal();
        co_await std::move(writing);
        // A new document has no stored revision to renew, so it is finished once the journal is
        // written.
        if (!self || epoch != m_epoch || !m_editor || !m_editor->documentId)
            co_return;
        // A sheet with a base has its input merged over the stored one. Anything else only takes
        // over the current revision below.
        if (m_editor->sheet && m_editor->sheetBase) {
            QCoro::Task<void> over = goOverStoredSheet(epoch);
            co_await std::move(over);
            co_return;
        }
        // The document's revision as the backend holds it now.
        QCoro::Task<StoryDocumentSource> preparing = prepare(SharedDocumentOrigin{m_editor->origin.storyId, {}, {}, {}});
        const StoryDocumentSource fresh = co_await std::move(preparing);
        if (!self || epoch != m_epoch || !m_editor)
            co_return;
        // If the document is not among the fresh links, the editor keeps the revision and time it
        // had.
        for (const StoryDocumentLink &link : fresh.documents.value_or(QList<StoryDocumentLink>{})) {
            if (link.documentId == m_editor->documentId) {
                m_editor->documentRevision = link.revision;
                m_editor->documentUpdatedAt = link.updatedAt;
            }
        }
        m_source = fresh;
        emit changed();
        QCoro::Task<void> again = writeJournal();
        co_await std::move(again);
    } catch (...) {
        // The refusal is what the operator sees; the input is still held.
    }
}

QCoro::Task<void> StoryDocumentState::goOverStoredSheet(qint64 epoch)
{
    // Only a sheet read afresh gives the revision to save at: the input goes
    // over it, so a colleague's change of a field the operator left stays.
    // Unread, the revision stays as it was and a save is refused again.
    QPointer<StoryDocumentState> self(this);
    // Copied because the editor can change during the reads; the later checks compare against this
    // id. The caller has made sure that documentId is set.
    const QUuid sheetId = *m_editor->documentId;
    const QUuid tenant = *m_tenant;
    QCoro::Task<void> loading = m_sheets.load(tenant);
    co_await std::move(loading);
    if (!self || epoch != m_epoch || !m_editor || !m_editor->sheet || m_editor->documentId != sheetId)
        co_return;
    const std::optional<CallSheetRead> listed = m_sheets.sheet(sheetId);
    // A sheet that is no longer listed or no longer a draft is not merged, and the editor's input
    // and revision stay untouched.
    if (!listed || listed->status != QLatin1String("draft"))
        co_return;
    QCoro::Task<std::optional<CallSheetDraft>> opening = m_sheets.openStored(sheetId, tenant);
    const std::optional<CallSheetDraft> now = co_await std::move(opening);
    // An operation begun during the reads also stops the merge: its payload already carries the
    // earlier sheet and revision, and the editor must keep matching it.
    if (!self || epoch != m_epoch || !m_editor || !m_editor->sheet || !m_editor->sheetBase
        || m_editor->documentId != sheetId || !now || m_editor->operation)
        co_return;
    takeLiveInput();
    // Takes three versions: the operator's input, the sheet as that input was opened over it, and
    // the sheet as stored now. The base is what tells the operator's changes from a colleague's.
    const CallSheetDraft merged = callSheetEditOver(*m_editor->sheet, *m_editor->sheetBase, *now);
    m_editor->sheet = merged;
    // The base moves on with the input, so after another refusal changes are measured from this
    // reading and not from the older one.
    m_editor->sheetBase = *now;
    m_editor->documentRevision = listed->revision;
    m_editor->documentUpdatedAt = listed->updatedAt;
    if (m_visible)
        m_sheets.present({merged, sheetId, m_editor->dateConfirmed, false, QString::fromUtf8(kSheetSaveNote)});
    emit changed();
    QCoro::Task<void> writing = writeJournal();
    co_await std::move(writing);
}

// Does nothing unless the editor holds a saved letter, so a saved call sheet passes through
// without effect.
QCoro::Task<void> StoryDocumentState::renderIssuedLetter()
{
    if (!m_editor || !m_editor->saved || m_editor->saved->kind != QLatin1String("lor") || !m_tenant)
        co_return;
    QPointer<StoryDocumentState> self(this);
    const QUuid letter = m_editor->saved->documentId;
    QCoro::Task<bool> rendering = m_letters.render(letter, *m_tenant);
    // A QCoro task starts running when it is called, so the render is already under way when the
    // views are told to look again.
    emit changed(); // the PDF buttons wait for the render
    const bool ready = co_await std::move(rendering);
    if (self)
        letterRendered(letter, ready);
}

// Asks the backend whether the pending operation was applied, without sending it again. A found
// result is settled much as a direct answer would be; otherwise the Story's context is read afresh
// to decide how the operator may go on.
QCoro::Task<void> StoryDocumentState::checkSave()
{
    if (!m_editor || !m_editor->operation || m_busy)
        co_return;
    QPointer<StoryDocumentState> self(this);
    m_busy = true;
    const qint64 epoch = m_epoch;
    emit changed();
    // Shared by the failing steps after an await. It does nothing once the state has gone or the
    // epoch has changed, so a late failure cannot put its notice on another Story.
    const auto failed = [&] {
        if (self && epoch == m_epoch) {
            m_notice = kSavingNotChecked;
            m_busy = false;
            emit changed();
        }
    };
    std::optional<StoryDocumentLookup> lookup;
    try {
        const EditorialJSON::Object params = savingOperationParams(*m_editor, false);
        std::shared_ptr<EditorialClient> client = m_client;
        QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kLookupProcedure), params);
        const QByteArray body = co_await std::move(calling);
        lookup = StoryDocumentLookup::decode(body);
    } catch (...) {
        failed();
        co_return;
    }
    if (!self || epoch != m_epoch)
        co_return;
    // The save's own late answer may have settled and closed the editor
    // meanwhile: nothing is left to check.
    const auto settledMeanwhile = [&] {
        m_busy = false;
        emit changed();
    };
    if (!m_editor || m_editor->saved || !m_editor->operation) {
        settledMeanwhile();
        co_return;
    }
    // Opens keepEditing and useCurrentContext, which both return at once until a check has found
    // the operation missing.
    m_checkedMissing = !lookup->found;
    if (lookup->result) {
        m_editor->saved = lookup->result;
        try {
            QCoro::Task<void> writing = writeJournal();
            co_await std::move(writing);
        } catch (...) {
            failed();
            co_return;
        }
        if (!self || epoch != m_epoch)
            co_return;
        m_visible = false;
        // A sheet is finished and its editor closes; a letter keeps its editor, since the render
        // needs the saved result.
        if (lookup->result->kind == QLatin1String("sheet")) {
            closeEditor();
            m_notice = QStringLiteral("Call Sheet draft saved and linked.");
        } else {
            QCoro::Task<void> rendering = renderIssuedLetter();
            co_await std::move(rendering);
        }
        if (self && epoch == m_epoch) {
            m_busy = false;
            emit changed();
        }
        co_return;
    }
    try {
        QCoro::Task<StoryDocumentSource> preparing = prepare(m_editor->origin);
        const StoryDocumentSource fresh = co_await std::move(preparing);
        if (!self || epoch != m_epoch)
            co_return;
        if (!m_editor || m_editor->saved || !m_editor->operation) {
            settledMeanwhile();
            co_return;
        }
        // Decides which way on is open. If the origin holds "a" and the fresh source also says
        // "a", there is nothing to review and keepEditing works. If the fresh one says "b", or the
        // origin has no fingerprint, the fresh source is kept for review and only
        // useCurrentContext goes ahead.
        const bool same = m_editor->origin.fingerprint && *m_editor->origin.fingerprint == fresh.fingerprint;
        m_contextReview = same ? std::nullopt : std::optional<StoryDocumentSource>(fresh);
        m_notice = QStringLiteral("This save did not complete. Retry the same save, or keep editing your protected input.");
        m_busy = false;
        emit changed();
    } catch (...) {
        failed();
    }
}

// Sends the pending operation again under its old id, then finishes as a first save would: the
// sheet's editor closes, or the letter is rendered.
QCoro::Task<void> StoryDocumentState::retrySave()
{
    // Refused before it goes: the check's finding and the input stay as they are.
    if (!canRetrySave())
        co_return;
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    m_busy = true;
    emit changed();
    try {
        QCoro::Task<StoryDocumentResult> sending = sendOperation();
        const StoryDocumentResult result = co_await std::move(sending);
        if (!self || epoch != m_epoch)
            co_return;
        if (result.kind == QLatin1String("sheet")) {
            closeEditor();
        } else {
            QCoro::Task<void> rendering = renderIssuedLetter();
            co_await std::move(rendering);
        }
    } catch (...) {
        if (!self || epoch != m_epoch)
            co_return;
        // A certain refusal has already ended the save and said why.
        if (m_editor && m_editor->operation) {
            m_notice = QStringLiteral("The save still needs checking. If the source or schedule changed, keep editing "
                                      "and resolve it in the Shoot\u2019s existing date/Call Sheet controls.");
            // After this attempt the earlier finding no longer counts, since the retry itself may
            // have been applied. Another check is needed before the operation can be dropped.
            m_checkedMissing = false;
        }
    }
    if (self && epoch == m_epoch) {
        m_busy = false;
        emit changed();
    }
}

// Gives up an operation that a check found missing, when the Story's context has not changed. The
// input stays, and the next save makes a new operation.
void StoryDocumentState::keepEditing()
{
    if (!m_checkedMissing || m_contextReview || !m_editor)
        return;
    m_editor->operation.reset();
    m_checkedMissing = false;
    m_notice.reset();
    emit changed();
    protectInput();
}

// The counterpart of keepEditing for a changed context: it refreshes what was suggested, keeps
// what the operator wrote, and drops the operation.
void StoryDocumentState::useCurrentContext()
{
    if (!m_checkedMissing || !m_contextReview || !m_editor)
        return;
    // The suggestions are refreshed over the input that was submitted (the
    // editor's: the composer was off since) and shown in the composer.
    const std::optional<StoryDocumentSource> &old = m_editor->prefill;
    // A copy, because m_contextReview is reset before the end. The reference above is read only
    // until prefill is replaced, so that assignment has to stay below these uses.
    const StoryDocumentSource fresh = *m_contextReview;
    if (m_editor->sheet) {
        CallSheetDraft sheet = *m_editor->sheet;
        sheet.team = storyDocumentRefreshedTeam(sheet.team, m_editor->prefilledRows, fresh);
        m_editor->sheet = sheet;
        if (m_visible)
            m_sheets.present({sheet, m_editor->documentId, m_editor->dateConfirmed, true, std::nullopt});
    }
    if (m_editor->letter) {
        LORDraft draft = *m_editor->letter;
        // Replaced only while it still equals the old suggestion. With old title "A" and fresh
        // title "B", a draft saying "A" becomes "B", but one the operator changed to "C" stays
        // "C".
        if (old && draft.projectTitle == old->title)
            draft.projectTitle = fresh.title;
        // A missing label counts as empty on both sides, so a blank field is filled when the old
        // context had no label or there was no prefill.
        if (draft.issueLabel == (old ? old->issueLabel.value_or(QString()) : QString()))
            draft.issueLabel = fresh.issueLabel.value_or(QString());
        bool suggestedBearer = false;
        if (draft.bearerContactId && old) {
            // A bearer counts as suggested when their contact id matches anyone in the old
            // context; one without a contact id is left alone.
            for (const StoryDocumentPerson &person : old->people)
                suggestedBearer = suggestedBearer || person.contactId == draft.bearerContactId;
        }
        if (suggestedBearer) {
            // The bearer came from the suggestion: pick them again from the fresh one.
            const StoryDocumentPerson *picked = nullptr;
            // Looks for the same contact among the people available now. If they are no longer
            // available, name, email and contact id are all cleared, and nobody else is put in
            // their place.
            for (const StoryDocumentPerson &person : fresh.people) {
                if (!picked && person.available && person.contactId == draft.bearerContactId)
                    picked = &person;
            }
            draft.bearerName = picked ? picked->name : QString();
            draft.bearerEmail = picked ? picked->email.value_or(QString()) : QString();
            draft.bearerContactId = picked ? picked->contactId : std::nullopt;
            draft.keepInDirectory = false;
        }
        // Filling an empty draft yields just the fresh suggestions. Photographer and talent are
        // taken from it without comparing them to the old ones, unlike title and issue.
        const LORDraft names = storyDocumentLetterPrefill(LORDraft(), fresh);
        draft.photographerName = names.photographerName;
        draft.talentName = names.talentName;
        m_editor->letter = draft;
        if (m_visible)
            m_letters.present(draft, m_editor->documentId ? LORSheetMode::amend(*m_editor->documentId)
                                                          : LORSheetMode::issue(),
                              true);
    }
    // Fingerprint and prefill move to the fresh context together, so the next check and the next
    // refresh both compare against what was suggested here.
    m_editor->origin.fingerprint = fresh.fingerprint;
    m_editor->prefill = fresh;
    m_editor->operation.reset(); // abandoned: the next save makes a new one
    m_checkedMissing = false;
    m_contextReview.reset();
    m_notice = QStringLiteral("Suggested people refreshed. Other completed fields are preserved; review them before saving.");
    emit changed();
    protectInput();
}

// Works from a letter id alone and needs no open editor, unlike renderIssuedLetter.
QCoro::Task<void> StoryDocumentState::rebuildLetterPDF(QUuid letterId)
{
    if (!m_tenant)
        co_return;
    QPointer<StoryDocumentState> self(this);
    const qint64 epoch = m_epoch;
    QCoro::Task<bool> rendering = m_letters.render(letterId, *m_tenant);
    emit changed();
    const bool ready = co_await std::move(rendering);
    // A Story shown since then has its own notice and has read its own list.
    if (!self || epoch != m_epoch)
        co_return;
    // A failed render only leaves a notice; the refresh below runs either way.
    if (!ready)
        setNotice(QStringLiteral("This letter is issued. Its PDF could not be rebuilt yet."));
    QCoro::Task<void> refreshing = refresh();
    co_await std::move(refreshing);
}

} // namespace orvo
