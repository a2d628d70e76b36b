// The operation-based writes of the relationship store: every change is kept
// in the journal before it is sent and until its receipt has been read; an
// unclear one waits for the operator.
#include "relationships/TovelRelationshipState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "editorial/EditorialMutation.h"
#include "editorial/EditorialService.h"
#include "platform/async/NextSignal.h"
#include "platform/async/SingleFlight.h"
#include "platform/async/SleepFor.h"
#include "platform/json/UuidText.h"
#include "relationships/RelationshipFailure.h"

#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

QString relationshipWritesText(const char *text)
{
    return QString::fromUtf8(text);
}

EditorialJSON::Object relationshipMutateParams(const EditorialMutation &operation)
{
    return {
        {QStringLiteral("p_operation_id"), EditorialJSON::string(uuidText(operation.id).toLower())},
        {QStringLiteral("p_action"), EditorialJSON::string(operation.action)},
        {QStringLiteral("p_payload"), EditorialJSON::object(operation.payload)},
    };
}

// The mutation; its failure is kept for the store's own classification too.
QCoro::Task<TovelRelationshipReceipt> relationshipMutate(std::shared_ptr<EditorialClient> client,
                                                         EditorialJSON::Object params,
                                                         std::shared_ptr<std::exception_ptr> failure, CancelToken token)
{
    try {
        QCoro::Task<QByteArray> call =
            client->rpcData(QString::fromLatin1(TovelRelationshipState::kMutateProcedure), params, token);
        const QByteArray body = co_await std::move(call);
        refuseAnswerThatSaysNo(body);
        co_return TovelRelationshipReceipt::readAnswer(body);
    } catch (...) {
        *failure = std::current_exception();
        throw;
    }
}

// The same edit as `queued`, but for the revision it was made over: a
// second press of what is still waiting to be saved.
bool relationshipSameEdit(const EditorialMutation &queued, const QString &action, EditorialJSON::Object payload)
{
    if (queued.action != action)
        return false;
    EditorialJSON::Object held = queued.payload;
    held.remove(QStringLiteral("revision"));
    payload.remove(QStringLiteral("revision"));
    return held == payload;
}

} // namespace

bool TovelRelationshipState::submit(QString action, EditorialJSON::Object payload, std::function<void()> protectedInput)
{
    if (!m_data || !m_scope || (m_pending && !m_quiet) || m_conflict)
        return false;
    // Pressed again while the same edit still waits: it is made once.
    const EditorialMutation *last = !m_following.isEmpty() ? &m_following.last() : m_pending ? &*m_pending : nullptr;
    if (last && relationshipSameEdit(*last, action, payload))
        return true;
    if (m_phase == EditorialLoad::loaded && !m_showingSaved && refuseBeforeSending())
        return false;
    if (!canPerform(action))
        return false;
    const TovelRelationshipAccess access = m_data->access;
    EditorialMutation operation = EditorialMutation::create(access.tenantId, access.actorId, action, payload);
    QList<EditorialMutation> list;
    if (m_pending)
        list.append(*m_pending);
    list.append(m_following);
    list.append(operation);

    // The list is shown applied at once; the journal write and the sending
    // task follow in one coroutine, in that order.
    const std::optional<EditorialMutation> previousPending = m_pending;
    const bool previousQuiet = m_quiet;
    m_quiet = true;
    m_notice.reset();
    m_noticeHeld = false;
    m_pending = list.first();
    m_following = list.mid(1);
    recomputeShown();
    emit changed();

    // Journal first: nothing is sent before the edit is protected.
    protectSubmitted(list, *m_scope, m_epoch, previousPending, previousQuiet, operation.id, std::move(protectedInput));
    return true;
}

QCoro::Task<void> TovelRelationshipState::protectSubmitted(QList<EditorialMutation> list, QString scope, qint64 epoch,
                                                          std::optional<EditorialMutation> previousPending,
                                                          bool previousQuiet, QUuid added,
                                                          std::function<void()> onProtected)
{
    QPointer<TovelRelationshipState> self(this);
    QCoro::Task<bool> saving = protectInJournal(list, scope);
    const bool protectedInput = co_await std::move(saving);
    if (!self || self->m_epoch != epoch)
        co_return;
    if (!protectedInput) {
        // Take back only the edit that could not be protected.
        if (self->m_pending && self->m_pending->id == added) {
            self->m_pending = previousPending;
            self->m_quiet = previousQuiet;
        } else {
            self->m_following.removeIf([&](const EditorialMutation &m) { return m.id == added; });
        }
        self->recomputeShown();
        self->m_notice = relationshipWritesText("Your edit could not be protected. Try again.");
        self->m_noticeHeld = true;
        emit self->changed();
        co_return;
    }
    self->journalWritten();
    if (onProtected)
        onProtected();
    if (!self)
        co_return;
    if (!self->sendingQueued())
        self->startSendingQueued(epoch);
}

QCoro::Task<bool> TovelRelationshipState::protectInJournal(QList<EditorialMutation> list, QString scope)
{
    try {
        QCoro::Task<void> saving = m_journal.save(list, scope);
        co_await std::move(saving);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> TovelRelationshipState::sendQueued(qint64 epoch)
{
    QPointer<TovelRelationshipState> self(this);
    while (self && self->m_epoch == epoch && self->m_quiet && self->m_pending) {
        QCoro::Task<bool> sending = self->sendPending();
        const bool sent = co_await std::move(sending);
        if (!sent)
            break;
    }
}

QCoro::Task<void> TovelRelationshipState::quietEditsSettled()
{
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    while (self && self->m_epoch == epoch && self->m_quiet && self->m_pending && !self->m_conflict && !self->m_notice) {
        if (std::shared_ptr<SingleFlight<void>> sending = self->m_sending; sending && sending->isRunning()) {
            QCoro::Task<void> joined = sending->run([]() -> QCoro::Task<void> { co_return; });
            co_await std::move(joined);
        } else {
            // Still being protected in the journal: the store publishes when
            // sending starts. One wake per wait, however often it publishes
            // before the loop turns; the condition is read again after it.
            co_await NextSignal(self.data(), &TovelRelationshipState::changed);
        }
    }
}

bool TovelRelationshipState::sendingQueued() const noexcept
{
    return m_sending && m_sending->isRunning();
}

void TovelRelationshipState::startSendingQueued(qint64 epoch)
{
    // A new flight per generation: a reset drops the old one with its epoch.
    m_sending = std::make_shared<SingleFlight<void>>();
    QPointer<TovelRelationshipState> self(this);
    m_sending->run([self, epoch]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->sendQueued(epoch);
    });
}

QCoro::Task<bool> TovelRelationshipState::perform(QString action, EditorialJSON::Object payload)
{
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    // A single edit never overtakes queued ones.
    if (std::shared_ptr<SingleFlight<void>> sending = m_sending; sending && sending->isRunning()) {
        QCoro::Task<void> joined = sending->run([]() -> QCoro::Task<void> { co_return; });
        co_await std::move(joined);
    }
    if (!self || self->m_epoch != epoch || self->isBusy())
        co_return false;
    if (self->m_data && self->m_phase == EditorialLoad::loaded && !self->m_showingSaved && self->refuseBeforeSending())
        co_return false;
    if (!self->canPerform(action))
        co_return false;
    if (!self->m_data || !self->m_scope)
        co_return false;
    const TovelRelationshipAccess access = self->m_data->access;
    EditorialMutation operation = EditorialMutation::create(access.tenantId, access.actorId, action, payload);
    const QString scope = *self->m_scope;
    self->m_performedOperation = operation.id;
    self->m_noticeHeld = false;
    // Held as pending while the journal writes, so nothing else starts meanwhile.
    self->m_writing = true;
    emit self->changed();
    bool protectedInput = true;
    try {
        QCoro::Task<void> writing = self->m_journal.write(operation, scope);
        co_await std::move(writing);
    } catch (...) {
        protectedInput = false;
    }
    if (!self || self->m_epoch != epoch)
        co_return false;
    self->m_writing = false;
    if (!protectedInput) {
        // Stays until the operator acts: the text it speaks of is still in its field.
        self->m_notice = relationshipWritesText("Your input could not be protected. Try again.");
        self->m_noticeHeld = true;
        emit self->changed();
        co_return false;
    }
    self->journalWritten();
    self->m_pending = operation;
    QCoro::Task<bool> sending = self->sendPending();
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

QCoro::Task<bool> TovelRelationshipState::sendPending()
{
    if (m_showingSaved || m_writing || m_conflict || !m_pending || !m_scope || m_phase != EditorialLoad::loaded)
        co_return false;
    QPointer<TovelRelationshipState> self(this);
    const EditorialMutation sent = *m_pending;
    const qint64 epoch = m_epoch;
    m_writing = true;
    m_saved = false;
    // A queued send leaves a protection failure's notice standing; the
    // operator's own send replaces it.
    if (!m_quiet || !m_noticeHeld) {
        m_noticeHeld = false;
        m_notice = m_quiet ? std::nullopt : std::optional<QString>(savingText());
    }
    emit changed();

    auto failure = std::make_shared<std::exception_ptr>();
    Write<TovelRelationshipReceipt> write;
    write.call = [client = m_client, params = relationshipMutateParams(sent), failure](CancelToken token) {
        return relationshipMutate(client, params, failure, std::move(token));
    };
    write.ticket = [self, epoch] { return self && self->m_epoch == epoch; };
    CancelToken generation = m_generation;
    QCoro::Task<WriteResult<TovelRelationshipReceipt>> running = runWrite(m_writeSlot, std::move(write));
    const WriteResult<TovelRelationshipReceipt> result = co_await std::move(running);
    if (!self || self->m_epoch != epoch || generation.isCancelled())
        co_return false;

    if (!result.answer) {
        self->recordWriteFailure(*failure, sent.action);
        self->m_writing = false;
        emit self->changed();
        co_return false;
    }
    const TovelRelationshipReceipt receipt = *result.answer;
    if (!self->m_pending || self->m_pending->id != sent.id) {
        self->m_writing = false;
        emit self->changed();
        co_return false;
    }
    self->m_saved = true;
    self->m_lastReceipt = receipt;
    emit self->changed();
    QCoro::Task<bool> reading = self->readAfterReceipt();
    const bool read = co_await std::move(reading);
    if (!self || self->m_epoch != epoch)
        co_return false;
    if (read && self->m_phase == EditorialLoad::loaded) {
        if (!self->m_noticeHeld)
            self->m_notice.reset();
        std::exception_ptr advanceFailure;
        try {
            QCoro::Task<void> advancing = self->advanceQueue(true, true);
            co_await std::move(advancing);
        } catch (...) {
            advanceFailure = std::current_exception();
        }
        if (!self || self->m_epoch != epoch)
            co_return false;
        if (advanceFailure) {
            self->recordWriteFailure(advanceFailure, sent.action);
            self->m_writing = false;
            emit self->changed();
            co_return false;
        }
        self->m_saved = false;
        self->m_completedAction = sent.action;
        self->m_completedOperation = receipt.operationId;
        self->m_writing = false;
        emit self->changed();
        co_return true;
    }
    // The receipt came: saved, only the record shown is not the latest.
    QCoro::Task<void> completing = self->completeWithoutReadBack(sent.action, receipt.operationId);
    co_await std::move(completing);
    if (!self || self->m_epoch != epoch)
        co_return false;
    self->m_writing = false;
    emit self->changed();
    co_return true;
}

QCoro::Task<void> TovelRelationshipState::completeWithoutReadBack(QString action, QUuid operation)
{
    // The edit leaves the journal and its form completes; the write's line
    // tells of the failed read, so the read's own notice goes.
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    // (A committed edit's journal failure is retried there, never thrown.)
    QCoro::Task<void> advancing = advanceQueue(false, true);
    co_await std::move(advancing);
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_refreshNotice.reset();
    self->m_notice = relationshipWritesText(
        "Saved. The latest details could not be refreshed. Check the change before saving again.");
    self->m_conflict = false;
    self->m_reviewed = false;
    self->m_saved = false;
    self->m_completedAction = std::move(action);
    self->m_completedOperation = operation;
}

void TovelRelationshipState::recordWriteFailure(std::exception_ptr failure, const QString &action)
{
    const bool wasQuiet = m_quiet;
    m_quiet = false;
    recomputeShown();
    const RelationshipFailure reason = RelationshipFailure::of(failure);
    switch (reason.kind) {
    case RelationshipFailure::Kind::accessLost:
        clearWorkspaceForLostAccess();
        m_notice = relationshipWritesText(
            "Your access has changed. Check with your workspace owner before repeating the change.");
        return;
    case RelationshipFailure::Kind::changed:
        m_conflict = true;
        m_reviewed = false;
        m_notice = relationshipWritesText("This record has changed. Review the latest version; your input is preserved.");
        return;
    case RelationshipFailure::Kind::refused:
        if (wasQuiet || !m_following.isEmpty()) {
            m_reviewed = true;
            m_conflict = true;
        } else if (m_scope) {
            // A lone edit the server refused for its values cannot succeed as
            // it stands: it leaves the journal, and the form keeps the input.
            m_journal.discard(*m_scope);
            m_pending.reset();
        }
        if (reason.code == QLatin1String("23505")) {
            if (action.startsWith(QLatin1String("association_")))
                m_notice = relationshipWritesText("That association already exists. Choose the existing entry.");
            else if (action.startsWith(QLatin1String("brand_")))
                m_notice = relationshipWritesText("An organisation with this name already exists. Choose another name.");
            else
                m_notice = relationshipWritesText("That entry already exists. Choose the existing entry.");
        } else if (!reason.reason.isEmpty()) {
            // A refusal of no known code says why in the service's own words.
            m_notice = relationshipWritesText("The change was refused: %1").arg(reason.reason);
        } else {
            m_notice = relationshipWritesText("Check the required fields and choices, then save again.");
        }
        return;
    case RelationshipFailure::Kind::guarded:
        dropUnsentEdits();
        m_notice = reason.text;
        return;
    case RelationshipFailure::Kind::cancelled:
    case RelationshipFailure::Kind::unclear:
        if (m_pending)
            m_mayHaveLanded.insert(m_pending->id);
        m_notice = relationshipWritesText(
            "The save could not be confirmed. Check the change or retry safely. Your input is preserved.");
        return;
    }
}

void TovelRelationshipState::dropUnsentEdits()
{
    // The console's guard refused the send: the edits never reached the
    // backend and go, except one that an earlier attempt may have applied
    // (restored, or left unclear), which still waits for its check.
    QList<EditorialMutation> kept;
    if (m_pending && m_mayHaveLanded.contains(m_pending->id))
        kept.append(*m_pending);
    for (const EditorialMutation &operation : std::as_const(m_following)) {
        if (m_mayHaveLanded.contains(operation.id))
            kept.append(operation);
    }
    m_conflict = false;
    m_reviewed = false;
    m_saved = false;
    m_pending = kept.isEmpty() ? std::nullopt : std::optional<EditorialMutation>(kept.first());
    m_following = kept.mid(1);
    recomputeShown();
    if (m_scope)
        m_journal.save(kept, *m_scope);
}

QCoro::Task<void> TovelRelationshipState::advanceQueue(bool continueQuietly, bool committed)
{
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    const QList<EditorialMutation> rest = m_following;
    const QString scope = m_scope.value_or(QString());
    bool cleared = true;
    try {
        QCoro::Task<void> saving = m_journal.save(rest, scope);
        co_await std::move(saving);
    } catch (...) {
        // A committed edit is saved whatever the journal says: it moves on and
        // the journal is written again later. Anything else changes nothing.
        if (!committed)
            throw;
        cleared = false;
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    if (!cleared)
        self->retryJournalClear(epoch);
    self->m_pending = rest.isEmpty() ? std::nullopt : std::optional<EditorialMutation>(rest.first());
    self->m_following = rest.mid(1);
    if (continueQuietly && self->m_quiet) {
        self->m_quiet = self->m_pending.has_value();
        self->recomputeShown();
        co_return;
    }
    self->m_quiet = false;
    if (self->m_pending)
        self->m_notice = relationshipWritesText("Another preserved edit is ready to check.");
    self->recomputeShown();
}

QCoro::Task<void> TovelRelationshipState::retryJournalClear(qint64 epoch)
{
    QPointer<TovelRelationshipState> self(this);
    const CancelToken generation = m_generation;
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            QCoro::Task<void> waiting = sleepFor(std::chrono::seconds(2), generation);
            co_await std::move(waiting);
        } catch (...) {
            co_return; // the store was reset
        }
        if (!self || self->m_epoch != epoch || !self->m_scope)
            co_return;
        // What is preserved now: a later write may have written it already.
        QList<EditorialMutation> preserved;
        if (self->m_pending)
            preserved.append(*self->m_pending);
        preserved.append(self->m_following);
        try {
            QCoro::Task<void> saving = self->m_journal.save(preserved, *self->m_scope);
            co_await std::move(saving);
            co_return;
        } catch (...) {
        }
    }
}

} // namespace orvo
