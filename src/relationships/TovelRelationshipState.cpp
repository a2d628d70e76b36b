/*
 * Holds the relationship records the screens show, together with the operator's edits that are not
 * settled yet. refresh() reads the workspace, and adoptWorkspace() binds the store to one tenant
 * and operator, builds the shown copy from the confirmed one and starts the journal read for that
 * scope. Until that read ends canPerform() refuses, so no new edit can overtake a restored one.
 * The coroutines that change the store after a wait first check that it still exists and that
 * reset() has not moved the epoch; a new one must do the same.
 */
#include "relationships/TovelRelationshipState.h"

#include "editorial/EditorialService.h"
#include "platform/async/SingleFlight.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "relationships/RelationshipFailure.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

#include <utility>

namespace orvo {

// Shared, so a waiter can finish on a flight that reset() has already dropped from the store. The
// pointer also tells readAfterReceipt() whether the current read is still its own.
struct TovelRelationshipState::ReceiptRead
{
    SingleFlight<bool> flight;
};

QString TovelRelationshipState::accessChangedReadText()
{
    return QStringLiteral("Your access has changed. These records are no longer available.");
}

QString TovelRelationshipState::refreshFailedText()
{
    return QStringLiteral("Relationships could not be refreshed. Try again.");
}

QString TovelRelationshipState::savedInputUnreadableText()
{
    return QStringLiteral("Saved input could not be opened. Refresh to check it before making another change.");
}

QString TovelRelationshipState::savedInputUnopenedText()
{
    return QStringLiteral("Saved input could not be opened just now. Refresh to read it before making another change.");
}

QString TovelRelationshipState::previousChangeText()
{
    return QStringLiteral("A previous change needs checking. Your input is preserved.");
}

QString TovelRelationshipState::savingText()
{
    return QStringLiteral("Saving\u2026");
}

TovelRelationshipState::TovelRelationshipState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                                               QObject *parent)
    : WorkspaceStore(parent), m_client(std::move(client)), m_journal(keychain)
{
}

TovelRelationshipState::~TovelRelationshipState()
{
    // Requests carry copies of this token, so those still running are cancelled with the store.
    m_generation.cancel();
}

void TovelRelationshipState::setNotice(std::optional<QString> text)
{
    m_notice = std::move(text);
}

void TovelRelationshipState::journalWritten()
{
    if (!m_recoveryBlocked)
        return;
    m_recoveryBlocked = false;
    // Only the notice about the unreadable copy is withdrawn; one about something else stays.
    if (m_notice == savedInputUnreadableText())
        m_notice.reset();
}

void TovelRelationshipState::rebuildSteps()
{
    m_steps = relationshipLeadSteps(m_data);
}

// Replaces the shown records and the lead steps derived from them together. Assigning m_data
// directly would leave the steps of the earlier records.
void TovelRelationshipState::setShown(std::optional<TovelRelationshipWorkspace> workspace)
{
    m_data = std::move(workspace);
    rebuildSteps();
}

// Starts from the confirmed copy each time and applies the quiet edits in sending order, so an
// edit that leaves the queue disappears from view without an undo step. With A pending and B
// following, the screens show confirmed plus A plus B; once A is settled and read back, the new
// confirmed copy plus B.
void TovelRelationshipState::recomputeShown()
{
    std::optional<TovelRelationshipWorkspace> shown = m_confirmed;
    if (m_quiet && m_pending && m_confirmed && m_confirmed->access.editorialCanWrite) {
        shown->apply(*m_pending);
        for (const EditorialMutation &operation : m_following)
            shown->apply(operation);
    }
    // An equal workspace notifies nobody and keeps the steps.
    if (shown == m_data)
        return;
    setShown(std::move(shown));
}

// Drops the records but keeps the scope, the pending edit and the journal. It announces nothing,
// so the caller has to emit changed().
void TovelRelationshipState::clearWorkspaceForLostAccess()
{
    m_confirmed.reset();
    setShown(std::nullopt);
    m_phase = EditorialLoad::denied;
}

QCoro::Task<bool> TovelRelationshipState::refresh()
{
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    // Only the latest read counts: if read 8 starts while read 7 is under way, the answer to 7 is
    // dropped even when it arrives last.
    const qint64 read = ++m_read;
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    // The loading phase is shown only when there are no records yet, so a repeated read does not
    // blank the screen.
    if (!m_data) {
        m_phase = EditorialLoad::loading;
        emit changed();
    }
    std::shared_ptr<EditorialClient> client = m_client;
    // A copy, because reset() puts a new token into m_generation. The test after the call must ask
    // the token this request was started with.
    CancelToken token = m_generation;
    std::optional<TovelRelationshipWorkspace> workspace;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> call = client->rpcData(QString::fromLatin1(kReadProcedure), {}, token);
        const QByteArray body = co_await std::move(call);
        workspace = TovelRelationshipWorkspace::readAnswer(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_epoch != epoch || self->m_read != read || !self->stillCurrent(stamp))
        co_return false;
    if (workspace)
        co_return self->adoptWorkspace(std::move(*workspace), false);

    const RelationshipFailure reason = RelationshipFailure::of(failure);
    // A cancelled read is not an error. Without records the phase returns from loading to idle;
    // with records it was never changed.
    if (reason.kind == RelationshipFailure::Kind::cancelled || token.isCancelled()) {
        if (!self->m_data) {
            self->m_phase = EditorialLoad::idle;
            emit self->changed();
        }
        co_return false;
    }
    // The session-wide reaction (a lost session, a lost connection) first.
    self->reportFailure(failure);
    // Asked again, since the reaction to the failure may have destroyed the store.
    if (!self)
        co_return false;
    // Refused on this machine (a paused or recovering session): nothing was
    // read, so a workspace shown stays as it is, and every screen with it.
    if (reason.kind == RelationshipFailure::Kind::guarded && self->m_data)
        co_return false;
    const bool access = reason.kind == RelationshipFailure::Kind::accessLost;
    if (access) {
        self->m_confirmed.reset();
        self->setShown(std::nullopt);
    }
    // After an ordinary failure the records stay visible, but canPerform() refuses because the
    // phase is no longer loaded.
    self->m_phase = access ? EditorialLoad::denied : EditorialLoad::failed;
    self->m_refreshNotice = access ? accessChangedReadText() : refreshFailedText();
    emit self->changed();
    co_return false;
}

bool TovelRelationshipState::adoptWorkspace(TovelRelationshipWorkspace workspace, bool showingSaved)
{
    const bool wasShowingSaved = std::exchange(m_showingSaved, showingSaved);
    const QString key = EditorialJournal::relationshipsKey(workspace.access.tenantId, workspace.access.actorId);
    // Another key means another tenant or operator. Everything is dropped instead of mixed, and
    // this workspace is not taken over; the scope is empty afterwards, so the next adoption can
    // bind.
    if (m_scope && *m_scope != key) {
        reset();
        return false;
    }
    m_scope = key;
    m_confirmed = std::move(workspace);
    m_dataGeneration = appState() ? std::optional<qint64>(appState()->accessGeneration()) : std::nullopt;
    // An answer equal to what is shown, in the same state, announces nothing:
    // the pages read again on every nudge and must not rebuild for it.
    const std::optional<TovelRelationshipWorkspace> shownBefore = m_data;
    const EditorialLoad phaseBefore = m_phase;
    const bool failedBefore = m_refreshNotice.has_value();
    const std::optional<QString> noticeBefore = m_notice;
    recomputeShown();
    m_phase = EditorialLoad::loaded;
    m_refreshNotice.reset();
    bool restoring = false;
    // m_journalRead is set only by a readable answer. After a copy that was unopened or
    // unreadable, the next adoption therefore reads the journal again.
    if (!m_pending && !m_restoringJournal && !m_journalRead) {
        // Nothing may be written before the protected input of the scope is
        // known: canPerform refuses until the read ends.
        m_restoringJournal = true;
        restoring = true;
        // Not awaited. The coroutine starts at once and clears m_restoringJournal itself, which is
        // why the flag is raised before this call.
        restoreJournal(key, m_epoch);
    } else if (m_pending && !m_writing && !m_quiet && !m_notice) {
        m_notice = previousChangeText();
    }
    // The read-only guard announces nothing itself: a read is where its change shows.
    std::optional<QString> refusal = writeRefusal();
    // The exchange stores the new refusal and returns the old one, so the comparison is true only
    // when the refusal differs from that of the last read.
    const bool refusalMoved = std::exchange(m_refusalAtRead, refusal) != refusal;
    if (restoring || refusalMoved || wasShowingSaved != m_showingSaved || phaseBefore != m_phase || failedBefore
        || noticeBefore != m_notice || !(shownBefore == m_data))
        emit changed();
    return true;
}

// Ends in one of three ways. If the keychain did not answer, m_journalUnopened blocks every action
// until a later read. If the content could not be parsed, or one change in it belongs to another
// scope, the whole copy is set aside under m_recoveryBlocked. Otherwise the stored edits become
// the queue again.
QCoro::Task<void> TovelRelationshipState::restoreJournal(QString key, qint64 epoch)
{
    QPointer<TovelRelationshipState> self(this);
    QList<EditorialMutation> stored;
    bool readable = true;
    bool answered = true;
    try {
        QCoro::Task<QList<EditorialMutation>> reading = m_journal.pending(key);
        stored = co_await std::move(reading);
    } catch (const JsonError &) {
        readable = false;
    } catch (...) {
        answered = false;
    }
    // A change of another operator or workspace under this key is none of
    // this operator's input here: offered for discarding, never sent.
    for (const EditorialMutation &operation : std::as_const(stored))
        readable = readable && EditorialJournal::relationshipsKey(operation.tenantId, operation.actorId) == key;
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_restoringJournal = false;
    if (!answered) {
        // Not an unreadable copy: one nobody could read yet. It is not
        // offered for discarding nor replaced by the next edit; the next
        // refresh reads it again.
        self->m_journalUnopened = true;
        if (!self->m_noticeHeld)
            self->m_notice = savedInputUnopenedText();
    } else if (!readable) {
        self->m_recoveryBlocked = true;
        // A protection failure's notice stays until the operator acts: the
        // text it speaks of is still in its field.
        if (!self->m_noticeHeld)
            self->m_notice = savedInputUnreadableText();
    } else {
        self->m_journalRead = true;
        if (std::exchange(self->m_journalUnopened, false) && self->m_notice == savedInputUnopenedText())
            self->m_notice.reset();
        // An edit that is already pending is not replaced by the stored ones.
        if (!stored.isEmpty() && !self->m_pending) {
            // A stored edit may have been sent earlier without its receipt being read, so each one
            // counts as possibly applied.
            for (const EditorialMutation &operation : std::as_const(stored))
                self->m_mayHaveLanded.insert(operation.id);
            // The stored order is the sending order: from A, B, C the first becomes pending, and B
            // and C follow.
            self->m_pending = stored.takeFirst();
            self->m_following = stored;
        }
        if (self->m_recoveryBlocked && self->m_notice == savedInputUnreadableText())
            self->m_notice.reset();
        self->m_recoveryBlocked = false;
    }
    if (self->m_pending && !self->m_writing && !self->m_quiet && !self->m_notice)
        self->m_notice = previousChangeText();
    emit self->changed();
}

// With records on screen the phase stays as it is and only the notice tells of the failure.
// Without records the phase becomes failed.
void TovelRelationshipState::markRefreshFailed()
{
    m_refreshNotice = refreshFailedText();
    if (!m_data)
        m_phase = EditorialLoad::failed;
    emit changed();
}

void TovelRelationshipState::reset()
{
    // Every request of the old generation stops; their answers are dropped.
    m_generation.cancel();
    // A cancelled token stays cancelled, so later requests need a fresh one.
    m_generation = CancelToken();
    m_receiptRead.reset();
    m_sending.reset();
    m_following.clear();
    m_quiet = false;
    m_confirmed.reset();
    m_showingSaved = false;
    // Both numbers move on, so coroutines still waiting find their epoch or read number outdated
    // and leave the new state alone.
    ++m_epoch;
    ++m_read;
    setShown(std::nullopt);
    m_phase = EditorialLoad::idle;
    m_pending.reset();
    m_writing = false;
    m_scope.reset();
    m_dataGeneration.reset();
    m_mayHaveLanded.clear();
    m_notice.reset();
    m_refreshNotice.reset();
    m_recoveryBlocked = false;
    m_noticeHeld = false;
    m_restoringJournal = false;
    m_journalRead = false;
    m_journalUnopened = false;
    m_conflict = false;
    m_reviewed = false;
    m_saved = false;
    m_writeSlot.reset();
    // Announced last, so that listeners see the store completely emptied and not half cleared.
    emit changed();
}

void TovelRelationshipState::discardProtectedInput()
{
    // Copied first, because reset() clears the scope that the erase needs.
    const std::optional<QString> scope = m_scope;
    reset();
    if (!scope)
        return;
    // Asked again when the keychain fails a removal (a busy Secret Service),
    // so the kept edit does not outlive the sign-out, the store gone or not.
    m_journal.erase(*scope);
}

QCoro::Task<void> TovelRelationshipState::discardUnreadableInput()
{
    if (!m_recoveryBlocked || !m_scope)
        co_return;
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_scope;
    bool removed = true;
    try {
        // An empty list saved under the scope takes the place of the unreadable copy.
        QCoro::Task<void> removing = m_journal.save({}, scope);
        co_await std::move(removing);
    } catch (...) {
        removed = false;
    }
    // An edit protected during the wait may have replaced the copy and lifted the block through
    // journalWritten(). The result then no longer matters.
    if (!self || self->m_epoch != epoch || !self->m_recoveryBlocked)
        co_return;
    if (!removed) {
        self->m_notice = QStringLiteral("The saved input could not be discarded. Try again.");
        emit self->changed();
        co_return;
    }
    self->m_recoveryBlocked = false;
    // A notice on another matter is kept while an edit is pending, since it may be about that
    // edit.
    if (self->m_notice == savedInputUnreadableText() || !self->m_pending)
        self->m_notice.reset();
    emit self->changed();
}

std::optional<QString> TovelRelationshipState::writeRefusal() const
{
    return workspaceWriteRefusalSentence(appState());
}

bool TovelRelationshipState::refuseBeforeSending()
{
    // A pressed control that the guard turned off meanwhile ends as a
    // refused send would, with the guard's own sentence.
    const std::optional<QString> refusal = workspaceGuardRefusalSentence(appState());
    if (!refusal)
        return false;
    // The operator has acted, so the refusal may replace even a notice that was being held.
    m_notice = *refusal;
    m_noticeHeld = false;
    emit changed();
    return true;
}

namespace {

// Decides which of the two rights an action needs: these prefixes need the Directory's, and every
// other action the editorial desk's.
bool writesTheDirectory(const QString &action)
{
    return action.startsWith(QLatin1String("brand_")) || action.startsWith(QLatin1String("association_"));
}

} // namespace

std::optional<QString> TovelRelationshipState::actionRefusal(const QString &action) const
{
    if (const std::optional<QString> refusal = writeRefusal())
        return refusal;
    // No reason can be given before the access is read. An empty answer here is not permission,
    // because canPerform() still refuses without data.
    if (!m_data)
        return std::nullopt;
    if (writesTheDirectory(action))
        return m_data->access.directoryCanWrite ? std::nullopt : std::optional(QString::fromLatin1(kDirectoryReadOnlyText));
    return m_data->access.editorialCanWrite ? std::nullopt : std::optional(QString::fromLatin1(kEditorialReadOnlyText));
}

bool TovelRelationshipState::canPerform(const QString &action) const
{
    // A saved copy can be looked at but not edited, and neither can records whose last read
    // failed.
    if (m_showingSaved || m_phase != EditorialLoad::loaded || !m_data)
        return false;
    if (writeRefusal())
        return false;
    // While the queue is quiet, a further edit may join it behind the pending one. Any other
    // pending or running change blocks new ones.
    if (isBusy() && !m_quiet)
        return false;
    // Stored edits may exist that are not known yet, and a new edit could write over them in the
    // journal.
    if (m_restoringJournal || m_journalUnopened)
        return false;
    if (writesTheDirectory(action))
        return m_data->access.directoryCanWrite;
    return m_data->access.editorialCanWrite;
}

// Reads the workspace through a flight kept in m_receiptRead, so that others can join this read
// through waitForReceiptRead() instead of starting their own.
QCoro::Task<bool> TovelRelationshipState::readAfterReceipt()
{
    QPointer<TovelRelationshipState> self(this);
    const qint64 epoch = m_epoch;
    auto read = std::make_shared<ReceiptRead>();
    m_receiptRead = read;
    emit changed();
    QCoro::Task<bool> running = read->flight.run([self]() -> QCoro::Task<bool> {
        // A store that is gone gives a finished false. The inner lambda captures nothing, so its
        // coroutine does not depend on the temporary it was called on.
        if (!self)
            return []() -> QCoro::Task<bool> { co_return false; }();
        return self->refresh();
    });
    const bool result = co_await std::move(running);
    // A later read may have put its own flight here, and that one must not be cleared by this
    // read.
    if (self && self->m_epoch == epoch && self->m_receiptRead == read) {
        self->m_receiptRead.reset();
        emit self->changed();
    }
    co_return result;
}

bool TovelRelationshipState::hasReceiptRead() const noexcept
{
    return m_receiptRead && m_receiptRead->flight.isRunning();
}

QCoro::Task<bool> TovelRelationshipState::waitForReceiptRead()
{
    // A local reference keeps the flight alive while waiting, even if reset() drops the store's
    // own.
    std::shared_ptr<ReceiptRead> read = m_receiptRead;
    if (!read || !read->flight.isRunning())
        co_return false;
    QCoro::Task<bool> joined = read->flight.run([]() -> QCoro::Task<bool> { co_return false; });
    auto awaited = co_await std::move(joined);
    co_return awaited;
}

// The handler runs only for an active view whose action is the one completed last, and only when a
// receipt exists. An empty handler is skipped.
void TovelRelationshipState::deliverReceipt(bool active, const QString &action,
                                            const std::function<void(const TovelRelationshipReceipt &)> &handler) const
{
    if (active && m_completedAction == action && m_lastReceipt && handler)
        handler(*m_lastReceipt);
}

} // namespace orvo
