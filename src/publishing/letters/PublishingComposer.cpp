// The letter composer: opening and closing it, saving the letter (issue or
// amendment) and rendering its document afterwards.
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "backend/BackendFailureText.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/FailedWith.h"
#include "platform/diagnostics/Diagnostics.h"
#include "publishing/letters/LetterErrorTexts.h"
#include "publishing/letters/PublishingLetterWrites.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

#include <algorithm>

#include <utility>

namespace orvo {

namespace {

using publishing_writes::FailureBox;
using publishing_writes::keepingFailure;

// Resolves the bearer, then issues or amends; the saved letter's id.
QCoro::Task<QUuid> composerSaveLetter(QPointer<PublishingState> self, PublishingService calls, LORSheetMode mode,
                                      LORDraft draft, FailureBox box, std::shared_ptr<QString> stage,
                                      std::shared_ptr<std::optional<QUuid>> recipientSent)
{
    if (!self)
        throw CancelledError();
    *stage = QStringLiteral("resolving the bearer");
    QCoro::Task<QUuid> resolving = keepingFailure(self->resolveBearer(mode), box);
    const QUuid recipient = co_await std::move(resolving);
    const bool amending = std::holds_alternative<LORSheetMode::Amend>(mode.mode);
    *stage = amending ? QStringLiteral("amending the letter") : QStringLiteral("issuing the letter");
    if (const auto *amend = std::get_if<LORSheetMode::Amend>(&mode.mode)) {
        *recipientSent = recipient;
        QCoro::Task<void> updating = keepingFailure(calls.updateCredential(amend->id, recipient, draft), box);
        co_await std::move(updating);
        co_return amend->id;
    }
    QCoro::Task<IssueCredentialResult> issuing = keepingFailure(calls.issueCredential(recipient, draft), box);
    const IssueCredentialResult issued = co_await std::move(issuing);
    co_return issued.credentialId;
}

// The check of an issue whose answer was lost: false when no letter of the
// draft is on the backend that was not there before the first attempt. One
// that is may be a colleague's (letters name no author, the issue takes no
// key): it is never taken as this one, the check cannot tell, and `matches`
// holds them for the operator to choose.
QCoro::Task<bool> composerFindIssued(PublishingService calls, QUuid tenant, PublishingPendingIssue pending,
                                     std::shared_ptr<QList<QUuid>> matches)
{
    QCoro::Task<QList<VerifyCredential>> reading = calls.loadCredentials(tenant);
    const QList<VerifyCredential> letters = co_await std::move(reading);
    matches->clear();
    for (const VerifyCredential &letter : letters) {
        if (pending.known.contains(letter.id) || letter.projectTitle != pending.draft.projectTitle.trimmed()
            || letter.bearerFullName.value_or(QString()) != pending.draft.bearerName.trimmed())
            continue;
        matches->append(letter.id);
    }
    if (!matches->isEmpty())
        throw WriteCheckCannotTell();
    co_return false;
}

// Whether the letter now holds every field the amendment sent: the check
// of an amendment whose answer was lost.
QCoro::Task<bool> composerFindAmended(PublishingService calls, QUuid tenant, QUuid id, LORDraft draft,
                                      std::shared_ptr<std::optional<QUuid>> recipientSent,
                                      std::shared_ptr<std::optional<QUuid>> found,
                                      publishing_writes::LettersSeenGone seenGone)
{
    // No bearer resolved: the amendment itself was never sent.
    if (!*recipientSent)
        co_return false;
    const QUuid recipient = **recipientSent;
    QCoro::Task<bool> reading = publishing_writes::letterIsNow(
        calls, tenant, id, [recipient, draft](const std::optional<VerifyCredential> &letter) {
            return letter && PublishingService::letterHoldsUpdate(*letter, recipient, draft);
        },
        std::move(seenGone));
    const bool made = co_await std::move(reading);
    if (made)
        *found = id;
    co_return made;
}

// A build the renderer refused: the sentence, with the reason its known
// code gives (the renderer's words are never shown here).
QString renderFailedText(const std::exception_ptr &failure)
{
    QString text = QString::fromUtf8(PublishingState::kRenderFailedText);
    QString code;
    if (const std::optional<PublishingError> refused = failedWith<PublishingError>(failure))
        code = refused->serviceCode();
    else if (const std::optional<ChangeRefusedError> no = failedWith<ChangeRefusedError>(failure))
        code = no->code();
    if (const std::optional<QString> reason = backend_failure_text::forCode(code))
        text += QLatin1Char(' ') + *reason;
    return text;
}

} // namespace

void PublishingState::openComposer(LORSheetMode mode, std::optional<LORDraft> draft)
{
    // The running save closes its own composer when it ends; none replaces it meanwhile.
    if (m_composer.issuing)
        return;
    if (const auto *amend = std::get_if<LORSheetMode::Amend>(&mode.mode)) {
        if (!draft) {
            for (const VerifyCredential &letter : m_letters.credentials) {
                if (letter.id == amend->id)
                    draft = LORDraft(letter);
            }
        }
    }
    // Another letter begun meanwhile replaces the one held under the letterhead.
    m_composerUnderLetterhead.reset();
    m_composer.draft = draft.value_or(LORDraft());
    m_composer.sheetOpeningDraft = m_composer.draft;
    m_composer.issueError.reset();
    m_composer.showDiscardConfirm = false;
    m_matchingLetters.clear();
    ++m_composerSerial;
    sheetMode = mode;
    resetBearerSearch();
    emit changed();
}

QCoro::Task<bool> PublishingState::settleEarlierIssue(TenantContext context, LORDraft draft)
{
    if (!m_pendingIssue || m_pendingIssue->composer != m_composerSerial || m_pendingIssue->draft == draft)
        co_return true;
    const PublishingPendingIssue pending = *m_pendingIssue;
    auto matches = std::make_shared<QList<QUuid>>();
    QPointer<PublishingState> self(this);
    std::optional<bool> made;
    try {
        QCoro::Task<bool> looking = composerFindIssued(service(), context.tenantId, pending, matches);
        made = co_await std::move(looking);
    } catch (...) {
        // The letters could not be read, or one may be it: still unclear,
        // nothing is sent.
    }
    if (self && !matches->isEmpty())
        m_matchingLetters = *matches;
    if (!self || !made)
        co_return false;
    if (m_pendingIssue && m_pendingIssue->key == pending.key)
        m_pendingIssue.reset();
    // Not made: this press issues what is typed now.
    co_return true;
}

void PublishingState::beginNewLetter(const TenantContext &context)
{
    openComposer(LORSheetMode::issue(), newLetterDraft(context));
}

LORDraft PublishingState::newLetterDraft(const TenantContext &context) const
{
    LORDraft draft;
    draft.addresseeMode = QStringLiteral("named");
    const QString publication = context.tenantName.value_or(QString()).trimmed();
    draft.bodyText = QStringLiteral("We take responsibility for the sample pulling in relation to this production. "
                                    "Please allow the bearer of this letter to borrow the items needed for the shoot. ")
                     + (publication.isEmpty() ? QStringLiteral("the publication") : publication)
                     + QStringLiteral(" accepts full responsibility for any items loaned.");
    // As stored, untrimmed: an empty but present name is used unchanged.
    const LORStationery &held = m_stationery.stationery;
    draft.signatoryName = held.signatoryName ? *held.signatoryName : context.operatorName;
    draft.signatoryTitle = held.signatoryTitle.value_or(QString());
    return draft;
}

void PublishingState::beginAmend(const VerifyCredential &letter)
{
    if (letter.publicState() == CredentialPublicState::revoked || letter.archivedAt)
        return;
    openComposer(LORSheetMode::amend(letter.id), LORDraft(letter));
}

void PublishingState::requestCloseSheet()
{
    const bool unedited = !m_composer.sheetOpeningDraft || m_composer.draft == *m_composer.sheetOpeningDraft;
    if (!contextualRestoredInput && unedited) {
        closeSheet();
        return;
    }
    m_composer.showDiscardConfirm = true;
    emit changed();
}

void PublishingState::closeSheet()
{
    if (m_composer.issuing)
        return;
    if (contextualCanClose && !contextualCanClose())
        return;
    sheetMode.reset();
    m_composer.issueError.reset();
    m_composer.showDiscardConfirm = false;
    m_composer.sheetOpeningDraft.reset();
    resetBearerSearch();
    emit changed();
}

void PublishingState::keepEditingSheet()
{
    m_composer.showDiscardConfirm = false;
    emit changed();
}

void PublishingState::editDraft(const std::function<void(LORDraft &)> &edit)
{
    edit(m_composer.draft);
    emit changed();
}

bool PublishingState::refuseReadOnly(const TenantContext &context, std::optional<QString> &errorText)
{
    // The workspace's access as it is at the press: the context a screen was
    // built with may be older than a change to read-only.
    const bool readOnly = workspaceContextReadOnly(appState(), context)
                          || workspaceWriteRefusal(appState()) == WorkspaceWriteRefusal::readOnly;
    if (!readOnly)
        return false;
    errorText = QString::fromUtf8(kReadOnlyText);
    emit changed();
    return true;
}

bool PublishingState::stillSelecting(const QUuid &id) const
{
    return !selectedCredentialId || *selectedCredentialId == id;
}

void PublishingState::selectAfterWrite(const QUuid &id)
{
    // A letter the list does not hold (its read after the receipt failed)
    // is not selected: the row the operator is on stays until a read that
    // lists it, which does not move them either.
    for (const VerifyCredential &letter : m_letters.credentials) {
        if (letter.id == id) {
            m_letters.segment = letter.segment();
            selectCredential(id);
            return;
        }
    }
}

QCoro::Task<bool> PublishingState::submit(TenantContext context, LORSheetMode mode)
{
    // One letter per press: a second save while one runs is refused.
    if (m_composer.issuing)
        co_return false;
    // Nothing starts while the session blocks writes (its gate not open yet,
    // though the request guard may already let calls through), as the button
    // says; a Story's composer hands its letter to the Story, which decides.
    if (!contextualSubmit) {
        if (std::optional<QString> refused = workspaceGuardRefusalSentence(appState())) {
            m_composer.issueError = std::move(refused);
            emit changed();
            co_return false;
        }
    }
    const bool issuing = std::holds_alternative<LORSheetMode::Issue>(mode.mode);
    QPointer<PublishingState> self(this);
    if (issuing && !m_letters.canIssue && m_letters.letterAccessFailed) {
        // The right could not be read last time (a lost connection): the
        // press reads it again before it decides, busy meanwhile.
        m_composer.issuing = true;
        emit changed();
        QCoro::Task<bool> reading = readLetters(context, false);
        co_await std::move(reading);
        if (!self)
            co_return false;
        m_composer.issuing = false;
    }
    if (const std::optional<QString> invalid = m_composer.draft.validationMessage()) {
        m_composer.issueError = invalid;
        emit changed();
        co_return false;
    }
    if (refuseReadOnly(context, m_composer.issueError))
        co_return false;
    if (issuing && !m_letters.canIssue) {
        // A check that failed is no answer from the server.
        m_composer.issueError = QString::fromUtf8(m_letters.letterAccessFailed ? kIssueRightUncheckedText : kNoIssueRightText);
        emit changed();
        co_return false;
    }
    if (issuing && !contextualSubmit && matchingLetterOffered()) {
        // A lost issue waits on the operator's choice: nothing is sent.
        m_composer.issueError = QString::fromUtf8(kMatchingLetterText);
        emit changed();
        co_return false;
    }
    m_composer.issuing = true;
    m_composer.issueError.reset();
    emit changed();

    if (issuing && !contextualSubmit) {
        // This composer's last issue ended unclear and its draft was edited
        // since: that issue is settled before anything goes out. Found made,
        // the letter is offered (keep it, with what was typed since, or issue
        // another): one composer, one letter.
        QCoro::Task<bool> settling = settleEarlierIssue(context, m_composer.draft);
        const bool settled = co_await std::move(settling);
        if (!self)
            co_return false;
        if (!settled) {
            m_composer.issueError =
                QString::fromUtf8(matchingLetterOffered() ? kMatchingLetterText : kIssueUnclearUnreadText);
            m_composer.issuing = false;
            emit changed();
            co_return false;
        }
    }

    const auto *amending = std::get_if<LORSheetMode::Amend>(&mode.mode);
    if (amending && !contextualSubmit && m_pendingAmend && m_pendingAmend->letterId == amending->id
        && m_pendingAmend->draft != m_composer.draft) {
        // This letter's last amendment ended unclear and the draft was edited
        // since: that one is read back before anything goes out, and nothing
        // does while it cannot be told.
        const PublishingPendingAmend earlier = *m_pendingAmend;
        std::optional<bool> made;
        try {
            QCoro::Task<bool> reading =
                composerFindAmended(service(), context.tenantId, earlier.letterId, earlier.draft, earlier.recipient,
                                    std::make_shared<std::optional<QUuid>>(), m_lettersSeenGone);
            made = co_await std::move(reading);
        } catch (...) {
        }
        if (!self)
            co_return false;
        if (!made) {
            m_composer.issueError = QString::fromUtf8(WriteOutcome::kUnclearText);
            m_composer.issuing = false;
            emit changed();
            co_return false;
        }
        // Settled either way: this press sends what is typed now.
        if (m_pendingAmend && m_pendingAmend->key == earlier.key)
            m_pendingAmend.reset();
    }

    const auto box = std::make_shared<std::exception_ptr>();
    const auto stage = std::make_shared<QString>();
    const auto found = std::make_shared<std::optional<QUuid>>();
    const auto matches = std::make_shared<QList<QUuid>>();
    const PublishingService calls = service();
    const LORDraft draft = m_composer.draft;
    Write<QUuid> write;
    if (contextualSubmit) {
        // A story document saves the letter its own way.
        *stage = QStringLiteral("resolving the bearer");
        write.call = [save = contextualSubmit, mode, draft, box](CancelToken) {
            return keepingFailure(save(draft, mode), box);
        };
    } else {
        auto recipientSent = std::make_shared<std::optional<QUuid>>();
        const auto *amend = std::get_if<LORSheetMode::Amend>(&mode.mode);
        if (amend) {
            // An amendment whose answer was lost is read back before it is
            // sent again: made when the letter holds every field it sent (a
            // colleague's other change is no receipt). Changed input is
            // another amendment, under a new key.
            if (!m_pendingAmend || m_pendingAmend->letterId != amend->id || m_pendingAmend->draft != draft) {
                m_pendingAmend = PublishingPendingAmend{
                    amend->id, draft, QStringLiteral("amend:") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                    std::make_shared<std::optional<QUuid>>()};
            }
            recipientSent = m_pendingAmend->recipient;
            write.key = m_pendingAmend->key;
            write.confirm = [calls, tenant = context.tenantId, id = amend->id, draft, recipientSent, found,
                             gone = m_lettersSeenGone](CancelToken) {
                return composerFindAmended(calls, tenant, id, draft, recipientSent, found, gone);
            };
        }
        write.call = [self, calls, mode, draft, box, stage, recipientSent](CancelToken) {
            return composerSaveLetter(self, calls, mode, draft, box, stage, recipientSent);
        };
    }
    if (issuing && !contextualSubmit) {
        // An issue whose answer was lost is looked for before anything is
        // sent again: by the letters that were not there before it.
        // Another or an edited draft is a letter of its own, under a new key.
        if (!m_pendingIssue || m_pendingIssue->draft != draft) {
            PublishingPendingIssue pending{{}, draft, QStringLiteral("issue:") + QUuid::createUuid().toString(QUuid::WithoutBraces),
                                           m_composerSerial};
            for (const VerifyCredential &letter : m_letters.credentials)
                pending.known.insert(letter.id);
            m_pendingIssue = pending;
        }
        write.key = m_pendingIssue->key;
        write.confirm = [calls, tenant = context.tenantId, pending = *m_pendingIssue, matches](CancelToken) {
            return composerFindIssued(calls, tenant, pending, matches);
        };
    }
    write.after = [self, context, found](std::optional<QUuid> answered) -> QCoro::Task<void> {
        const std::optional<QUuid> saved = answered ? answered : *found;
        if (!self || !saved)
            co_return;
        self->sheetMode.reset();
        self->m_composer.showDiscardConfirm = false;
        self->m_composer.sheetOpeningDraft.reset();
        self->resetBearerSearch();
        QCoro::Task<void> reloading = self->loadLetters(context, true);
        co_await std::move(reloading);
        if (!self)
            co_return;
        self->selectAfterWrite(*saved);
        const QUuid id = *saved;
        const QPointer<PublishingState> weak = self;
        self->m_renderTask.start([weak, id, context](CancelToken) -> QCoro::Task<void> {
            if (!weak)
                co_return;
            QCoro::Task<void> rendering = weak->renderDocument(id, context);
            co_await std::move(rendering);
        });
    };
    QCoro::Task<WriteResult<QUuid>> running = runWrite(m_letterWrites, std::move(write));
    const WriteResult<QUuid> result = co_await std::move(running);
    if (!self)
        co_return false;
    if (issuing && !result.outcome.isUnsettled())
        m_pendingIssue.reset();
    if (!issuing && !contextualSubmit && !result.outcome.isUnsettled())
        m_pendingAmend.reset();
    switch (result.outcome.kind()) {
    case WriteOutcome::Kind::applied:
        if (!result.landed && sheetMode && m_composer.draft == draft) {
            // Made while the session moved on (signed in again): nothing of
            // the store is read back for it, but the composer closes as for
            // any receipt, so its draft is never issued a second time.
            sheetMode.reset();
            m_composer.showDiscardConfirm = false;
            m_composer.sheetOpeningDraft.reset();
            resetBearerSearch();
        }
        break;
    case WriteOutcome::Kind::refused:
        // The stage and the code only: the error's text may name the bearer.
        diagnostic(u"Orvo LOR", QStringLiteral("failed while %1 (%2)")
                                    .arg(stage->isEmpty() ? QStringLiteral("saving the letter") : *stage,
                                         result.outcome.code().value_or(QStringLiteral("no code"))));
        m_composer.issueError =
            *box ? letter_error_texts::issueMessage(*box) : result.outcome.message();
        break;
    case WriteOutcome::Kind::checking:
    case WriteOutcome::Kind::unclear:
        // The letter may exist: the list shows whether it does, and the next
        // press looks for it before sending anything.
        m_composer.issueError = QString::fromUtf8(WriteOutcome::kUnclearText);
        if (issuing) {
            // The sentence says the list was reloaded only when it was.
            bool reloaded = false;
            if (result.landed) {
                // Its own read decides: the list's error line may be another load's.
                QCoro::Task<bool> reloading = readLetters(context, false);
                reloaded = co_await std::move(reloading);
                if (!self)
                    co_return false;
            }
            m_composer.issueError = QString::fromUtf8(reloaded ? kIssueUnclearText : kIssueUnclearUnreadText);
            if (!matches->isEmpty()) {
                m_matchingLetters = *matches;
                m_composer.issueError = QString::fromUtf8(kMatchingLetterText);
            }
        }
        break;
    }
    m_composer.issuing = false;
    emit changed();
    co_return result.outcome.isApplied();
}

QCoro::Task<void> PublishingState::renderDocument(QUuid id, TenantContext context)
{
    QPointer<PublishingState> self(this);
    const std::optional<QUuid> tenant = m_tenant;
    // The renderer is reached outside the request guard: its refusal is the guard's, asked here.
    // A refused press replaces no render still out: that one ends the building.
    std::optional<QString> refused;
    if (refuseReadOnly(context, refused) || (refused = workspaceGuardRefusalSentence(appState()))) {
        m_composer.pdfError = refused;
        m_composer.pdfErrorLetter = id;
        emit changed();
        co_return;
    }
    const qint64 run = ++m_renderRun;
    m_composer.rendering = true;
    m_composer.pdfError.reset();
    emit changed();
    const PublishingService calls = service();
    const auto box = std::make_shared<std::exception_ptr>();
    Write<void> write;
    write.key = QStringLiteral("render:") + id.toString(QUuid::WithoutBraces);
    const auto sent = std::make_shared<bool>(false);
    write.call = [calls, id, box, sent](CancelToken) {
        *sent = true;
        return keepingFailure(calls.renderCredential(id), box);
    };
    // A render whose answer was lost built the document when the letter now
    // has one that is current, and did not when it has none. A stale one may
    // be this build's, made stale by a change since: a letter carries no time
    // of its build, so that cannot be told. Before a retry it is built again
    // instead: building twice changes nothing else.
    write.confirm = [calls, tenant = context.tenantId, id, sent](CancelToken) {
        return publishing_writes::letterIsNow(calls, tenant, id, [sent](const std::optional<VerifyCredential> &letter) {
            if (!letter || !letter->pdfPath)
                return false;
            if (letter->documentIsStale && *sent)
                throw WriteCheckCannotTell();
            return !letter->documentIsStale;
        });
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_renderWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    // A newer render, or another workspace, owns what is shown now; a
    // render that was replaced is no failure.
    if (!self || run != m_renderRun || !sameTenant(tenant))
        co_return;
    if (!result.outcome.isApplied()) {
        if (contextualRendered)
            contextualRendered(id, false);
        diagnostic(u"Orvo LOR", QStringLiteral("render failed"));
        m_composer.pdfErrorLetter = id;
        m_composer.pdfError = result.outcome.isUnsettled()
                                  ? QString::fromUtf8(WriteOutcome::kUnclearText)
                                  : (*box ? guardRefusalText(*box) : std::nullopt).value_or(renderFailedText(*box));
        m_composer.rendering = false;
        emit changed();
        co_return;
    }
    ++m_composer.pdfEpoch;
    // Built: a press refused while it was out says nothing of this document.
    m_composer.pdfError.reset();
    emit changed();
    QCoro::Task<void> reloading = loadLetters(context, true);
    co_await std::move(reloading);
    if (!self || run != m_renderRun)
        co_return;
    if (stillSelecting(id))
        selectCredential(id);
    if (contextualRendered)
        contextualRendered(id, true);
    m_composer.rendering = false;
    emit changed();
}

void PublishingState::holdContextualSave(std::optional<QString> reason)
{
    if (reason == m_contextualSaveHeld)
        return;
    m_contextualSaveHeld = std::move(reason);
    emit changed();
}

} // namespace orvo
