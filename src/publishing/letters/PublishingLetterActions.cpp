// Withdrawing, archiving and deleting letters; delivering them into the
// member app and sending them; their stored documents.
#include "publishing/letters/PublishingState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/backend/FailedWith.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/services/PublishingCalls.h"
#include "publishing/services/PublishingErrors.h"
#include "publishing/letters/LetterErrorTexts.h"
#include "publishing/letters/PublishingLetterWrites.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

namespace orvo {

namespace {

using publishing_writes::FailureBox;
using publishing_writes::keepingFailure;

// A send whose outcome is not settled: its key, and the letter's delivery
// as it stood when the key was made (a later one is this send's).
struct UnsettledLetterSend
{
    QUuid key;
    std::optional<QString> deliveredBefore;
};

// The sends not settled, by workspace and letter. They live for the process,
// so a send left unclear is checked and retried with its own key after a
// workspace switch and is never mailed twice.
QHash<QString, UnsettledLetterSend> &unsettledLetterSends()
{
    static QHash<QString, UnsettledLetterSend> sends;
    return sends;
}

// What the send's check learnt: the delivery as the service recorded it, or
// that the letter holds no delivery since the key was made.
struct LetterSendCheck
{
    LetterDelivery delivered;
    bool foundNotSent = false;
};

// Whether the letter holds a delivery newer than `before`; none when its
// delivery time does not read.
std::optional<bool> deliveredSince(const VerifyCredential &letter, const std::optional<QString> &before)
{
    if (!letter.deliveredAt || letter.deliveredAt == before)
        return false;
    const std::optional<QDateTime> at = parseIsoDateTime(*letter.deliveredAt);
    if (!at)
        return std::nullopt;
    if (before) {
        const std::optional<QDateTime> was = parseIsoDateTime(*before);
        if (was && *at <= *was)
            return false;
    }
    return true;
}

QString sentNoticeText(const LetterDelivery &delivered)
{
    if (delivered.email.isEmpty())
        return QStringLiteral("The letter has been sent.");
    if (delivered.from.isEmpty())
        return QStringLiteral("Sent to %1.").arg(delivered.email);
    return QStringLiteral("Sent to %1 from %2.").arg(delivered.email, delivered.from);
}

// Whether the letter, read back, holds a delivery newer than `before`: the
// send under the kept key reached the bearer. A delivery time that does not
// read cannot tell.
std::function<QCoro::Task<bool>(CancelToken)> letterSentSince(PublishingService calls, QUuid tenant, QUuid id,
                                                               std::optional<QString> before,
                                                               std::shared_ptr<LetterSendCheck> checked,
                                                               publishing_writes::LettersSeenGone seenGone)
{
    publishing_writes::LetterNowTest test = [before, checked](const std::optional<VerifyCredential> &now) {
        checked->foundNotSent = false;
        const std::optional<bool> since = now ? deliveredSince(*now, before) : std::optional<bool>(false);
        if (!since)
            throw WriteCheckCannotTell();
        if (!*since) {
            checked->foundNotSent = true;
            return false;
        }
        checked->delivered.email = now->deliveredTo.value_or(QString());
        checked->delivered.from = now->deliveredFrom.value_or(QString());
        return true;
    };
    return [calls, tenant, id, test, seenGone](CancelToken) {
        return publishing_writes::letterIsNow(calls, tenant, id, test, seenGone);
    };
}

QString letterSendKeyName(const QUuid &tenant, const QUuid &letter)
{
    return tenant.toString(QUuid::WithoutBraces) + QLatin1Char('/') + letter.toString(QUuid::WithoutBraces);
}

QCoro::Task<void> letterRevoke(PublishingService calls, QUuid id, std::optional<QString> reason, FailureBox box)
{
    QJsonObject params{{QStringLiteral("p_credential_id"), id.toString(QUuid::WithoutBraces).toUpper()}};
    if (reason)
        params.insert(QStringLiteral("p_reason"), *reason);
    QCoro::Task<void> calling = keepingFailure(
        publishing_calls::procedureIgnoringAnswer(calls.connection().http,
                                                  QString::fromLatin1(PublishingState::kRevokeProcedure), params),
        box);
    co_await std::move(calling);
}

using publishing_writes::LetterNowTest;
using publishing_writes::letterIsNow;

std::function<QCoro::Task<bool>(CancelToken)> letterConfirm(PublishingService calls, QUuid tenant, QUuid id,
                                                            LetterNowTest test, publishing_writes::LettersSeenGone seenGone)
{
    return [calls, tenant, id, test, seenGone](CancelToken) { return letterIsNow(calls, tenant, id, test, seenGone); };
}

// The text of a filing or delivery that did not say it worked.
QString letterActionFailureText(const WriteOutcome &outcome, const std::exception_ptr &failure,
                                QString (*text)(const std::exception_ptr &))
{
    if (outcome.isUnsettled())
        return QString::fromUtf8(WriteOutcome::kUnclearText);
    return failure ? text(failure) : outcome.message();
}

} // namespace

void PublishingState::askToRevoke()
{
    if (!selectedCredentialId)
        return;
    m_filing.target = selectedCredentialId;
    m_filing.showRevokeConfirm = true;
    emit changed();
}

void PublishingState::askToArchive()
{
    if (!selectedCredentialId)
        return;
    m_filing.target = selectedCredentialId;
    m_filing.showArchiveConfirm = true;
    emit changed();
}

void PublishingState::askToDelete()
{
    if (!selectedCredentialId)
        return;
    m_filing.target = selectedCredentialId;
    m_filing.showDeleteConfirm = true;
    emit changed();
}

void PublishingState::dismissConfirmations()
{
    m_filing.target.reset();
    m_filing.showRevokeConfirm = m_filing.showArchiveConfirm = m_filing.showDeleteConfirm = false;
    emit changed();
}

void PublishingState::setRevokeReason(QString reason)
{
    m_filing.revokeReason = std::move(reason);
    emit changed();
}

// One filing of a letter: its procedure, how the check of a lost answer
// recognises it, the text of a refusal and what follows the reload.
struct LetterFilingRun
{
    QString key;
    bool PublishingFiling::*busy;
    bool PublishingFiling::*confirmation;
    std::function<QCoro::Task<void>(PublishingService, QUuid, FailureBox)> call;
    LetterNowTest settled;
    QString (*text)(const std::exception_ptr &);
    // Runs after the reload, with the letter's id.
    std::function<void(PublishingState &, const QUuid &)> afterReload;
    bool clearsSelection = false;
    // Whether the filing is pressed in its confirmation (restore has none).
    bool confirmed = true;
};

QCoro::Task<void> PublishingState::fileLetter(TenantContext context, std::shared_ptr<const LetterFilingRun> run)
{
    // The letter named when this filing's confirmation opened, whatever is
    // selected now; without an open confirmation, the selected letter.
    const bool asked = run->confirmed && m_filing.*(run->confirmation) && m_filing.target;
    const std::optional<QUuid> target = asked ? m_filing.target : selectedCredentialId;
    if (!target || refuseReadOnly(context, m_letters.error))
        co_return;
    m_filing.target.reset();
    QPointer<PublishingState> self(this);
    const QUuid id = *target;
    m_filing.*(run->busy) = true;
    emit changed();
    const auto box = std::make_shared<std::exception_ptr>();
    Write<void> write;
    write.call = [calls = service(), id, box, run](CancelToken) { return run->call(calls, id, box); };
    write.confirm = letterConfirm(service(), context.tenantId, id, run->settled, m_lettersSeenGone);
    write.key = run->key + u':' + id.toString(QUuid::WithoutBraces);
    write.after = [self, context, id, run](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        self->m_filing.*(run->confirmation) = false;
        if (run->clearsSelection && self->selectedCredentialId == id)
            self->selectCredential(std::nullopt);
        QCoro::Task<void> reloading = self->loadLetters(context, true);
        co_await std::move(reloading);
        if (self && run->afterReload && self->stillSelecting(id))
            run->afterReload(*self, id);
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_letterWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return;
    if (!result.outcome.isApplied() && result.landed)
        m_letters.error = letterActionFailureText(result.outcome, *box, run->text);
    m_filing.*(run->confirmation) = false;
    m_filing.*(run->busy) = false;
    emit changed();
}

QCoro::Task<void> PublishingState::withdrawSelected(TenantContext context)
{
    const QString reasonText = m_filing.revokeReason.trimmed();
    const std::optional<QString> reason = reasonText.isEmpty() ? std::nullopt : std::optional<QString>(reasonText);
    auto run = std::make_shared<LetterFilingRun>();
    run->key = QStringLiteral("revoke");
    run->busy = &PublishingFiling::revoking;
    run->confirmation = &PublishingFiling::showRevokeConfirm;
    run->call = [reason](PublishingService calls, QUuid id, FailureBox box) {
        return letterRevoke(calls, id, reason, box);
    };
    run->settled = [](const std::optional<VerifyCredential> &now) {
        return now && now->publicState() == CredentialPublicState::revoked;
    };
    // No code table: the error's own description.
    run->text = letter_error_texts::descriptionOf;
    run->afterReload = [](PublishingState &store, const QUuid &id) { store.selectCredential(id); };
    return fileLetter(std::move(context), std::move(run));
}

QCoro::Task<void> PublishingState::setSelectedArchived(bool archived, TenantContext context)
{
    auto run = std::make_shared<LetterFilingRun>();
    run->key = QStringLiteral("archive");
    run->busy = &PublishingFiling::filing;
    run->confirmation = &PublishingFiling::showArchiveConfirm;
    run->confirmed = archived;
    run->call = [archived](PublishingService calls, QUuid id, FailureBox box) {
        return keepingFailure(calls.setCredentialArchived(id, archived), box);
    };
    run->settled = [archived](const std::optional<VerifyCredential> &now) {
        return now && now->archivedAt.has_value() == archived;
    };
    run->text = letter_error_texts::filingMessage;
    run->afterReload = [archived](PublishingState &store, const QUuid &id) {
        store.m_letters.segment = archived ? LettersSegment::archived : LettersSegment::active;
        store.selectAfterWrite(id);
    };
    return fileLetter(std::move(context), std::move(run));
}

QCoro::Task<void> PublishingState::deleteSelected(TenantContext context)
{
    auto run = std::make_shared<LetterFilingRun>();
    run->key = QStringLiteral("delete");
    run->busy = &PublishingFiling::filing;
    run->confirmation = &PublishingFiling::showDeleteConfirm;
    run->call = [](PublishingService calls, QUuid id, FailureBox box) {
        return keepingFailure(calls.deleteCredential(id), box);
    };
    run->settled = [](const std::optional<VerifyCredential> &now) { return !now.has_value(); };
    run->text = letter_error_texts::filingMessage;
    run->clearsSelection = true;
    return fileLetter(std::move(context), std::move(run));
}

QCoro::Task<void> PublishingState::activate(VerifyCredential letter, TenantContext context)
{
    if (refuseReadOnly(context, m_delivery.activateError))
        co_return;
    QPointer<PublishingState> self(this);
    m_delivery.activating = true;
    m_delivery.activateError.reset();
    m_delivery.activationUnsettled = false;
    m_delivery.sentNotice.reset();
    emit changed();
    const auto box = std::make_shared<std::exception_ptr>();
    const QUuid id = letter.id;
    Write<void> write;
    write.call = [calls = service(), id, box](CancelToken) { return keepingFailure(calls.activateHolding(id), box); };
    write.confirm = letterConfirm(service(), context.tenantId, id,
                                  [](const std::optional<VerifyCredential> &now) { return now && now->heldInOrvoId; },
                                  m_lettersSeenGone);
    write.key = QStringLiteral("activate:") + id.toString(QUuid::WithoutBraces);
    write.after = [self, context, letter](std::optional<std::monostate>) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<void> reloading = self->loadLetters(context, true);
        co_await std::move(reloading);
        // The operator may have moved to another letter meanwhile: the notice is this letter's.
        if (!self || !self->stillSelecting(letter.id))
            co_return;
        self->selectCredential(letter.id);
        self->m_delivery.sentNotice = QStringLiteral("Delivered into %1's Orvo ID.")
                                          .arg(letter.bearerFullName.value_or(QStringLiteral("\u2014")));
    };
    QCoro::Task<WriteResult<void>> running = runWrite(m_deliveryWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    if (!self)
        co_return;
    // A failure belongs with its letter: none over another the operator chose
    // meanwhile (the write stays unsettled, and the next press there checks first).
    if (!result.outcome.isApplied() && result.landed && stillSelecting(id)) {
        diagnostic(u"Orvo LOR", QStringLiteral("activate failed (%1)")
                                    .arg(result.outcome.code().value_or(QStringLiteral("no code"))));
        m_delivery.activateError =
            letterActionFailureText(result.outcome, *box, letter_error_texts::activationMessage);
        m_delivery.activationUnsettled = result.outcome.isUnsettled();
    }
    m_delivery.activating = false;
    emit changed();
}

std::optional<QUuid> PublishingState::unsettledSendKey(const QUuid &tenant, const QUuid &letter)
{
    const auto found = unsettledLetterSends().constFind(letterSendKeyName(tenant, letter));
    return found == unsettledLetterSends().constEnd() ? std::nullopt : std::optional<QUuid>(found->key);
}

void PublishingState::settleUnclearSends(const QUuid &tenant)
{
    // A send still out settles its own key.
    if (m_delivery.sending)
        return;
    QHash<QString, UnsettledLetterSend> &sends = unsettledLetterSends();
    for (const VerifyCredential &letter : std::as_const(m_letters.credentials)) {
        const auto kept = sends.find(letterSendKeyName(tenant, letter.id));
        if (kept == sends.end() || deliveredSince(letter, kept->deliveredBefore) != true)
            continue;
        sends.erase(kept);
        if (letter.id != selectedCredentialId || m_delivery.sendError != QLatin1String(kSendUnclearText))
            continue;
        m_delivery.sendError.reset();
        m_delivery.sentNotice = sentNoticeText({letter.deliveredTo.value_or(QString()), letter.deliveredFrom.value_or(QString())});
    }
}

QCoro::Task<void> PublishingState::send(VerifyCredential letter, TenantContext context)
{
    if (m_delivery.sending)
        co_return;
    if (refuseReadOnly(context, m_delivery.sendError))
        co_return;
    QPointer<PublishingState> self(this);
    m_delivery.sending = true;
    m_delivery.sendError.reset();
    m_delivery.sentNotice.reset();
    // The send's outcome is what the letter tells from now on: an unclear
    // activation before it is no longer settled over its notice.
    m_delivery.activateError.reset();
    m_delivery.activationUnsettled = false;
    emit changed();
    const QString keyName = letterSendKeyName(context.tenantId, letter.id);
    QHash<QString, UnsettledLetterSend> &sends = unsettledLetterSends();
    // A key kept from an earlier press: what that send did is read back
    // before anything goes out again.
    const bool checkFirst = sends.contains(keyName);
    if (!checkFirst)
        sends.insert(keyName, {QUuid::createUuid(), letter.deliveredAt});
    const UnsettledLetterSend kept = sends.value(keyName);
    const auto box = std::make_shared<std::exception_ptr>();
    const auto checked = std::make_shared<LetterSendCheck>();
    const auto delivered = std::make_shared<LetterDelivery>();
    const QUuid id = letter.id;
    const auto confirm = letterSentSince(service(), context.tenantId, id, kept.deliveredBefore, checked, m_lettersSeenGone);
    Write<void> write;
    write.call = [calls = service(), id, sendKey = kept.key, box, checked, delivered,
                  check = checkFirst ? confirm : nullptr](CancelToken token) -> QCoro::Task<void> {
        if (check) {
            // A check that fails or cannot tell ends the press: nothing is
            // sent while the earlier send is unsettled.
            QCoro::Task<bool> checking = check(token);
            const bool sent = co_await std::move(checking);
            if (sent) {
                *delivered = checked->delivered;
                co_return;
            }
        }
        QCoro::Task<LetterDelivery> sending = keepingFailure(calls.sendCredential(id, sendKey), box);
        *delivered = co_await std::move(sending);
    };
    write.confirm = confirm;
    QCoro::Task<WriteResult<void>> running = runWrite(m_deliveryWrites, std::move(write));
    const WriteResult<void> result = co_await std::move(running);
    // Found by the check after a lost answer: the delivery it read.
    if (result.outcome.isApplied() && !result.answer)
        *delivered = checked->delivered;

    // The key is settled by what the mail function said, whether or not the
    // store is still shown: only an unclear end and a send still running keep
    // it (found not sent, it is reused, still checked first).
    std::optional<LetterSendRefusal> refusal = failedWith<LetterSendRefusal>(*box);
    // A gateway's 5xx or a 408 may have let the mail go: unclear.
    if (refusal && (refusal->status() >= 500 || refusal->status() == 408))
        refusal.reset();
    const bool inProgress = refusal && refusal->code() == QLatin1String("send_in_progress");
    const bool accepted = refusal && refusal->code() == QLatin1String("send_already_accepted");
    const bool keep = inProgress || (!refusal && !result.outcome.isApplied());
    if (!keep)
        unsettledLetterSends().remove(keyName);
    if (!self)
        co_return;
    const bool sent = result.outcome.isApplied() || accepted;
    // Refused for what the letter is now (a colleague withdrew or deleted
    // it): the list is read again, so it shows what the refusal is about.
    const bool refusedAsItIs = refusal && !inProgress && !accepted;
    if ((sent || refusedAsItIs) && sameTenant(context.tenantId)) {
        if (refusedAsItIs && stillSelecting(id))
            m_followLetter = id;
        QCoro::Task<void> reloading = loadLetters(context, sent);
        co_await std::move(reloading);
        if (!self)
            co_return;
        m_followLetter.reset();
    }
    if (sent) {
        // The notice belongs with this letter: none over another the operator chose meanwhile.
        if (stillSelecting(id)) {
            if (sameTenant(context.tenantId))
                selectCredential(id);
            m_delivery.sentNotice = accepted ? refusal->message() : sentNoticeText(*delivered);
        }
    } else if (!stillSelecting(id)) {
        // Its failure belongs with its letter too; the key stays for the next press there.
    } else if (inProgress) {
        m_delivery.sendError = QString::fromUtf8(kSendInProgressText);
    } else if (refusal) {
        diagnostic(u"Orvo LOR", QStringLiteral("send failed (%1)").arg(refusal->code().value_or(QStringLiteral("no code"))));
        m_delivery.sendError = refusal->message();
    } else if (result.outcome.kind() == WriteOutcome::Kind::refused && checked->foundNotSent && !guardRefusalText(*box)) {
        m_delivery.sendError = QString::fromUtf8(kSendNotSentText);
    } else if (result.outcome.kind() == WriteOutcome::Kind::refused) {
        m_delivery.sendError = result.outcome.message();
    } else {
        diagnostic(u"Orvo LOR", QStringLiteral("send outcome unknown"));
        m_delivery.sendError = QString::fromUtf8(kSendUnclearText);
    }
    m_delivery.sending = false;
    emit changed();
}

QCoro::Task<std::optional<QUrl>> PublishingState::documentURL(VerifyCredential letter)
{
    if (!letter.pdfPath)
        co_return std::nullopt;
    const PublishingService calls = service();
    try {
        QCoro::Task<QUrl> signing = calls.documentURL(*letter.pdfPath);
        auto awaited = co_await std::move(signing);
        co_return awaited;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> PublishingState::documentData(VerifyCredential letter)
{
    if (!letter.pdfPath)
        co_return std::nullopt;
    const PublishingService calls = service();
    try {
        QCoro::Task<QByteArray> loading = calls.documentData(*letter.pdfPath);
        auto awaited = co_await std::move(loading);
        co_return awaited;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> PublishingState::previewLetter(LORDraft draft, std::optional<QString> issuedOn)
{
    const PublishingService calls = service();
    try {
        QCoro::Task<QByteArray> rendering = calls.previewCredential(std::move(draft), std::move(issuedOn));
        auto awaited = co_await std::move(rendering);
        co_return awaited;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace orvo
