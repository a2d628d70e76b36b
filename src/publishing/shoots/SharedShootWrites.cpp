// The shoot store's changes: each journalled before it is sent, sent under
// its operation id, checked when its answer was lost, and settled.
#include "publishing/shoots/SharedShootState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "editorial/EditorialWire.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "publishing/shoots/SharedShootDocumentDays.h"
#include "publishing/shoots/SharedShootPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <utility>

namespace orvo {

namespace {
constexpr char kMutateShoot[] = "orvo_tovel_mutate_shoot";
constexpr char kShootOperation[] = "orvo_tovel_get_shoot_operation";

// The operation lookup's answer: "found" is required, the rest ignored.
struct SharedShootLookup
{
    bool found = false;

    static SharedShootLookup read(const EditorialReader &reader);

    template <typename R = SharedShootLookup>
    static auto wireFields()
    {
        return std::tuple{wire::field(u"found", &R::found)};
    }
};

SharedShootLookup SharedShootLookup::read(const EditorialReader &reader)
{
    return wire::decode<SharedShootLookup>(reader.json());
}

bool shootOperationFound(const QByteArray &body)
{
    return EditorialReader::decode(body, &SharedShootLookup::read).found;
}

// A refusal that says nothing of the change: the console's own guard kept the
// request back, or the sign-in is gone (no session, a 401, an expired token).
bool refusedBeforeJudged(const std::exception_ptr &failure)
{
    if (guardRefusalText(failure))
        return true;
    return TovelRequestDisposition(TovelRequestFacts::fromError(failure, true)).kind()
           == TovelRequestDisposition::Kind::signInRequired;
}

bool shootConflictCode(const std::optional<QString> &code)
{
    return code
           && (*code == QLatin1String("PT409") || *code == QLatin1String("22023") || *code == QLatin1String("23505"));
}

} // namespace

QCoro::Task<bool> SharedShootState::mutate(QString action, EditorialJSON::Object payload,
                                           std::optional<QUuid> operationId)
{
    if (!canEdit() || !m_context || !m_scope || guardRefuses())
        co_return false;
    QCoro::Task<bool> run = journalAndSend(std::move(action), std::move(payload), operationId);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::resubmit(QString action, EditorialJSON::Object payload)
{
    if (!m_conflict || m_busy || !m_pending || !m_context || !m_scope || !m_workspace || !m_workspace->access.canWrite
        || guardRefuses())
        co_return false;
    QCoro::Task<bool> run = journalAndSend(std::move(action), std::move(payload), std::nullopt);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::journalAndSend(QString action, EditorialJSON::Object payload,
                                                   std::optional<QUuid> operationId)
{
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    const QString scope = *m_scope;
    EditorialMutation change =
        EditorialMutation::create(m_context->tenant, m_context->actor, std::move(action), std::move(payload));
    if (operationId)
        change.id = *operationId;
    m_busy = true; // nothing else starts while the input is protected
    emit changed();
    try {
        // Listed first: a sign-out finds the item even when its Story is not open.
        QCoro::Task<void> listing = m_journal.enlist(EditorialJournal::shootsIndexKey(change.tenantId, change.actorId), scope);
        co_await std::move(listing);
        QCoro::Task<void> writing = m_journal.write(change, scope);
        co_await std::move(writing);
    } catch (const EditorialFailure &e) {
        if (self && self->m_epoch == epoch) {
            m_busy = false;
            setNotice(e.description());
            emit changed();
        }
        co_return false;
    } catch (const JsonError &e) {
        if (self && self->m_epoch == epoch) {
            m_busy = false;
            setNotice(QString::fromUtf8(e.what()));
            emit changed();
        }
        co_return false;
    }
    if (!self || self->m_epoch != epoch)
        co_return false;
    m_busy = false;
    m_pending = std::move(change);
    m_conflict = false;
    m_checkedMissing = false;
    QCoro::Task<bool> sending = send(epoch, true);
    auto awaited = co_await std::move(sending);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::sendPending()
{
    if (m_busy || m_conflict || !m_pending || !m_context || m_pending->tenantId != m_context->tenant
        || m_pending->actorId != m_context->actor)
        co_return false;
    // Refused here, the kept change is neither sent nor ended.
    if (guardRefuses())
        co_return false;
    QCoro::Task<bool> run = send(m_epoch, false);
    auto awaited = co_await std::move(run);
    co_return awaited;
}

QCoro::Task<bool> SharedShootState::send(quint64 epoch, bool firstAttempt)
{
    QPointer<SharedShootState> self(this);
    const EditorialMutation change = *m_pending;
    const std::optional<QString> scope = m_scope;
    m_busy = true;
    m_notice.reset();
    emit changed();

    EditorialJSON::Object params = storyParam();
    params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(lowerUuidText(change.id)));
    EditorialJSON::Object lookup = params;
    params.insert(QStringLiteral("p_action"), EditorialJSON::string(change.action));
    params.insert(QStringLiteral("p_payload"), EditorialJSON::object(change.payload));
    const std::shared_ptr<EditorialClient> client = m_client;
    auto checkedAbsent = std::make_shared<bool>(false);
    auto thrown = std::make_shared<std::exception_ptr>();
    Write<QByteArray> write;
    write.call = [client, params, thrown, checkedAbsent](CancelToken token) -> QCoro::Task<QByteArray> {
        // Sent: what the answer says is the verdict, not a check before it
        // that found the change missing.
        *checkedAbsent = false;
        try {
            QCoro::Task<QByteArray> calling = client->rpcData(QString::fromLatin1(kMutateShoot), params, token);
            auto awaited = co_await std::move(calling);
            co_return awaited;
        } catch (...) {
            *thrown = std::current_exception();
            throw;
        }
    };
    write.confirm = [client, lookup, checkedAbsent](CancelToken token) -> QCoro::Task<bool> {
        QCoro::Task<QByteArray> asking = client->rpcData(QString::fromLatin1(kShootOperation), lookup, token);
        const QByteArray body = co_await std::move(asking);
        const bool found = shootOperationFound(body);
        *checkedAbsent = !found;
        co_return found;
    };
    // An answer that says no ("false", success false, an error) is a refusal.
    write.judge = [](const QByteArray &body) -> std::optional<WriteOutcome> {
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]");
        if (!wrapped.isArray() || wrapped.array().size() != 1)
            return std::nullopt;
        return refusalInAnswer(wrapped.array().first());
    };
    write.key = QStringLiteral("shoot:") + uuidText(change.id);
    QCoro::Task<WriteResult<QByteArray>> running = runWrite(m_writes, std::move(write));
    const WriteResult<QByteArray> result = co_await std::move(running);
    if (!self || self->m_epoch != epoch)
        co_return false;

    const WriteOutcome &outcome = result.outcome;
    if (outcome.isApplied()) {
        // A receipt under another operation's id is no receipt of this change.
        if (result.answer) {
            const std::optional<EditorialReceipt> receipt = [&]() -> std::optional<EditorialReceipt> {
                try {
                    return EditorialReceipt::decode(*result.answer);
                } catch (...) {
                    return std::nullopt;
                }
            }();
            if (!receipt || receipt->operationId != change.id) {
                m_busy = false;
                setNotice(QString::fromUtf8(kUnconfirmedText));
                emit changed();
                co_return false;
            }
        }
        m_ended = change.id;
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return false;
        m_pending.reset();
        m_checkedMissing = false;
        m_conflict = false;
        m_lastApplied = change.id;
        emit changed();
        QCoro::Task<void> settling = refreshThenIdle(epoch);
        co_await std::move(settling);
        co_return true;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused && !firstAttempt && *thrown && refusedBeforeJudged(*thrown)) {
        // The console's guard, or a session the server no longer knows: no
        // verdict on a change an earlier attempt may have made, which stays
        // journalled to go again once the operator may write. (A change on
        // its first attempt ends: it never left, and the editor keeps it.)
        m_busy = false;
        setNotice(outcome.message());
        emit changed();
        co_return false;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused && *checkedAbsent) {
        // The lost answer was checked: the change is not on the server.
        m_checkedMissing = true;
        m_busy = false;
        setNotice(QString::fromUtf8(kNotSavedText));
        emit changed();
        co_return false;
    }
    if (outcome.kind() == WriteOutcome::Kind::refused) {
        const std::optional<QString> code = outcome.code();
        if (shootConflictCode(code)) {
            // Kept for a rebuild on the current records; never sent again as it is.
            m_conflict = true;
            setNotice(QString::fromUtf8(kConflictText));
            emit changed();
            QCoro::Task<void> settling = refreshThenIdle(epoch);
            co_await std::move(settling);
            co_return false;
        }
        // A definite refusal ends the change with its reason; the editor
        // keeps what was typed.
        m_ended = change.id;
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return false;
        m_pending.reset();
        m_conflict = false;
        if (code == QStringLiteral("42501")) {
            m_workspace.reset();
            m_phase = EditorialLoad::denied;
            setNotice(QString::fromUtf8(kAccessChangedText));
        } else {
            setNotice(outcome.message());
        }
        m_busy = false;
        emit changed();
        co_return false;
    }
    // Unclear: kept, to be checked before it is sent again (a change found
    // missing before and sent again now may have been made after all).
    m_conflict = false;
    m_checkedMissing = false;
    m_busy = false;
    setNotice(QString::fromUtf8(kUnconfirmedText));
    emit changed();
    co_return false;
}

QCoro::Task<void> SharedShootState::checkPending()
{
    if (!m_pending || m_busy || !m_context)
        co_return;
    QPointer<SharedShootState> self(this);
    const quint64 epoch = m_epoch;
    const EditorialMutation change = *m_pending;
    const std::optional<QString> scope = m_scope;
    m_busy = true;
    emit changed();
    EditorialJSON::Object params = storyParam();
    params.insert(QStringLiteral("p_operation_id"), EditorialJSON::string(lowerUuidText(change.id)));
    std::exception_ptr failure;
    bool found = false;
    try {
        const std::shared_ptr<EditorialClient> client = m_client;
        QCoro::Task<QByteArray> asking = client->rpcData(QString::fromLatin1(kShootOperation), params);
        const QByteArray body = co_await std::move(asking);
        found = shootOperationFound(body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    if (failure) {
        m_workspace.reset();
        m_phase = errorCode(failure) == QStringLiteral("42501") ? EditorialLoad::denied : EditorialLoad::failed;
        setNotice(QString::fromUtf8(kCheckFailedText));
        m_busy = false;
        emit changed();
        co_return;
    }
    m_checkedMissing = !found;
    if (found) {
        m_ended = change.id;
        QCoro::Task<bool> erasing = eraseJournal(scope, epoch);
        if (!co_await std::move(erasing))
            co_return;
        m_pending.reset();
        m_conflict = false;
        m_lastApplied = change.id;
        setNotice(QString::fromUtf8(kSavedText));
    } else {
        setNotice(QString::fromUtf8(kNotSavedText));
    }
    emit changed();
    QCoro::Task<void> settling = refreshThenIdle(epoch);
    co_await std::move(settling);
}

} // namespace orvo
