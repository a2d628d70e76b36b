/*
 * Keeps the mark-all-read operation of one operator and workspace and carries it through the
 * keychain hooks and the server. For an actor, configure reads the saved copy and ends ready,
 * unreadable or unopened; discardUnreadable and readAgain lead out of the last two. markAllRead
 * needs the ready state: it saves the operation, sends it and has clearSettled remove the copy
 * once the outcome is settled. These coroutines share m_epoch, which configure and reset raise,
 * and a call that resumes under another epoch must leave the newer state alone.
 */
#include "communications/inbox/ContextInboxAttention.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "communications/ContextSignalBus.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QPointer>

namespace orvo {

ContextInboxAttention::ContextInboxAttention(ContextInputHooks input, QObject *parent)
    : WorkspaceStore(parent)
    , m_hooks(std::move(input))
{
}

namespace {

// A missing or non-text tenant_id counts as a mismatch. The ids are compared as QUuid values, so
// letter case in the kept text makes no difference; text that is no UUID parses to the null UUID
// and matches no real tenant.
bool keptForThisWorkspace(const ContextPendingOperation &pending, const QUuid &tenant)
{
    if (pending.action != QLatin1String("mark_all_read"))
        return false;
    const auto kept = pending.payload.constFind(QStringLiteral("tenant_id"));
    const QString *text = kept == pending.payload.cend() ? nullptr : kept->string();
    return text && QUuid::fromString(*text) == tenant;
}

} // namespace

// Both ids are in the key, so two operators, or one operator in two workspaces, keep separate
// copies. Copies saved under this format are found only while it stays the same.
QString ContextInboxAttention::scopeFor(const QUuid &actor, const QUuid &tenant)
{
    return uuidText(actor) + QLatin1Char(':') + uuidText(tenant) + QStringLiteral(":conversations:attention");
}

void ContextInboxAttention::setNotice(std::optional<QString> notice)
{
    if (notice == m_notice)
        return;
    m_notice = std::move(notice);
    emit changed();
}

// A repeated call for a pair that is ready or unopened changes nothing. Any other call clears the
// previous pair's state before the read, so nothing of one operator shows under another meanwhile.
QCoro::Task<void> ContextInboxAttention::configure(std::optional<QUuid> actor, QUuid tenant)
{
    if (actor == m_actor && m_tenant == tenant && m_ready)
        co_return;
    if (actor && m_unopenedScope == scopeFor(*actor, tenant))
        co_return;
    const qint64 epoch = ++m_epoch;
    m_actor = actor;
    m_tenant = tenant;
    m_ready = false;
    m_pending = false;
    m_notice.reset();
    m_saved = ContextSavedInput{};
    m_scope.reset();
    m_unreadableScope.reset();
    m_unopenedScope.reset();
    emit changed();
    if (!actor)
        co_return;

    // The store may be destroyed or configured again while a hook is awaited, so self is tested
    // before any member is read, and then the epoch.
    QPointer<ContextInboxAttention> self(this);
    const QString scope = scopeFor(*actor, tenant);
    std::optional<ContextSavedInput> read;
    bool unreadable = false;
    try {
        read = co_await m_hooks.read(scope);
    } catch (const JsonError &) {
        // The keychain answered, with bytes no version of this console writes.
        unreadable = true;
    } catch (...) {
    }
    if (!self || m_epoch != epoch)
        co_return;
    // A kept action names its workspace: one under this key naming another
    // (or of another kind) is not this inbox's copy, and a retry would send
    // it there, so it is read as unreadable, offered for discarding.
    if (read && read->pending && !keptForThisWorkspace(*read->pending, tenant))
        unreadable = true;
    if (unreadable) {
        m_unreadableScope = scope;
        setNotice(QString::fromLatin1(kUnreadableText));
        co_return;
    }
    if (!read) {
        m_unopenedScope = scope;
        setNotice(QString::fromLatin1(kNotOpenedText));
        co_return;
    }
    m_saved = std::move(*read);
    m_scope = scope;
    // An operation that ended whose copy could not be cleared then.
    if (m_saved.pending && m_settled == m_saved.pending->id) {
        co_await clearSettled(scope);
        if (!self || m_epoch != epoch)
            co_return;
    }
    // If operation A ended but its copy could not be cleared, m_saved still names A and m_settled
    // is A, so pending stays false and no retry of A is offered.
    m_pending = m_saved.pending.has_value() && m_saved.pending->id != m_settled;
    m_ready = true;
    emit changed();
}

// m_settled and m_confirmedMarks are kept: an ended operation whose copy is still saved must be
// recognised when the same pair is configured again.
void ContextInboxAttention::reset()
{
    ++m_epoch;
    m_actor.reset();
    m_tenant.reset();
    m_scope.reset();
    m_unreadableScope.reset();
    m_unopenedScope.reset();
    m_saved = ContextSavedInput{};
    m_ready = false;
    m_pending = false;
    m_busy = false;
    m_notice.reset();
    emit changed();
}

// Saves a copy without the operation and changes m_saved only if that succeeded and the scope is
// still current. On failure m_settled stays set, so a later attempt can clear again. The scope is
// taken by value because it is used after suspending.
QCoro::Task<bool> ContextInboxAttention::clearSettled(QString scope)
{
    ContextSavedInput copy = m_saved;
    copy.pending.reset();
    QPointer<ContextInboxAttention> self(this);
    bool cleared = true;
    try {
        co_await m_hooks.save(copy, scope);
    } catch (...) {
        cleared = false;
    }
    if (!self)
        co_return false;
    if (cleared && m_scope == scope) {
        m_saved = std::move(copy);
        m_settled.reset();
    }
    co_return cleared;
}

QCoro::Task<void> ContextInboxAttention::discardUnreadable()
{
    if (!m_unreadableScope || !m_hooks.discard || m_busy)
        co_return;
    QPointer<ContextInboxAttention> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_unreadableScope;
    bool removed = true;
    try {
        co_await m_hooks.discard(scope);
    } catch (...) {
        removed = false;
    }
    if (!self || m_epoch != epoch || m_unreadableScope != scope)
        co_return;
    if (!removed) {
        setNotice(QString::fromLatin1(kNotOpenedText));
        co_return;
    }
    m_unreadableScope.reset();
    m_saved = ContextSavedInput{};
    m_scope = scope;
    m_pending = false;
    m_ready = true;
    m_notice.reset();
    emit changed();
}

QCoro::Task<void> ContextInboxAttention::readAgain()
{
    if (!m_unopenedScope || !m_actor || !m_tenant || m_busy)
        co_return;
    // configure returns at once for a pair still marked unopened, so the mark has to go first.
    m_unopenedScope.reset();
    QCoro::Task<void> reading = configure(m_actor, *m_tenant);
    co_await std::move(reading);
}

QCoro::Task<void> ContextInboxAttention::markAllRead(ContextTransport transport)
{
    if (!m_ready || m_busy || !m_tenant || !m_scope)
        co_return;
    // A paused session refuses every request: nothing is made or protected
    // for a mark the guard would not send. A read-only workspace may still
    // mark its conversations read.
    if (workspaceWriteRefusal(appState()) == WorkspaceWriteRefusal::sessionPaused) {
        setNotice(workspaceGuardRefusalText(WorkspaceWriteRefusal::sessionPaused));
        co_return;
    }
    QPointer<ContextInboxAttention> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_scope;
    // Under way from the press: while the keychain protects the action the
    // inbox says so, and a second press starts no second attempt.
    m_busy = true;
    emit changed();
    const auto stop = [this](const char *notice) {
        m_busy = false;
        m_notice = QString::fromLatin1(notice);
        emit changed();
    };
    // An ended operation still saved: cleared first, then a new request.
    if (m_saved.pending && m_settled == m_saved.pending->id) {
        co_await clearSettled(scope);
        if (!self || m_epoch != epoch)
            co_return;
        if (m_saved.pending) {
            stop(kNotProtectedText);
            co_return;
        }
    }
    // An operation left from an earlier attempt is reused with its id and payload. That includes
    // one whose save failed, since it stays in m_saved after the failure.
    if (!m_saved.pending)
        m_saved.pending = ContextPendingOperation{QUuid::createUuid(), QStringLiteral("mark_all_read"),
                                                  {{QStringLiteral("tenant_id"), uuidText(*m_tenant)}}};
    bool saved = true;
    try {
        co_await m_hooks.save(m_saved, scope);
    } catch (...) {
        saved = false;
    }
    if (!self || m_epoch != epoch)
        co_return;
    if (!saved) {
        stop(kNotProtectedText);
        co_return;
    }
    const ContextPendingOperation operation = *m_saved.pending;
    m_pending = true;
    emit changed();

    Write<QJsonValue> write = contextOperationWrite(
        std::move(transport), QString::fromLatin1(kProcedure), operation,
        [](const QJsonValue &answer) { (void)ContextInboxReceipt::fromJson(JsonReader::fromValue(answer)); });
    write.key = QStringLiteral("context:") + uuidText(operation.id);
    write.ticket = [this, epoch] { return m_epoch == epoch; };
    const WriteResult<QJsonValue> result = co_await runWrite(m_writes, std::move(write));
    if (!self || m_epoch != epoch)
        co_return;

    // The outcome is unknown, so the operation and its saved copy are kept and the next press
    // sends the same id.
    if (result.outcome.isUnsettled()) {
        m_busy = false;
        m_notice = QString::fromLatin1(kNotConfirmedText);
        emit changed();
        co_return;
    }
    // Confirmed, or definitely not applied: either way the operation is over.
    m_settled = operation.id;
    m_pending = false;
    if (result.outcome.isApplied())
        ++m_confirmedMarks;
    m_notice = result.outcome.isApplied() ? std::nullopt : std::optional<QString>(result.outcome.message());
    emit changed();
    // m_settled is set before this save, so if clearing fails the next configure or press finds
    // the ended operation and clears it instead of sending it.
    co_await clearSettled(scope);
    if (!self)
        co_return;
    if (m_epoch == epoch)
        m_busy = false;
    // Posted even when the epoch has moved on, because the server has already applied the mark.
    if (result.outcome.isApplied())
        ContextSignalBus::shared().postRead();
    emit changed();
}

} // namespace orvo
