// The discussion store's read marks, the loss of access, and the colleagues'
// signals that read the thread again.
#include "communications/discussion/ContextDiscussionState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "communications/ContextSignalBus.h"
#include "communications/LiveTick.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QTimer>

namespace orvo {

QCoro::Task<void> ContextDiscussionState::markReached(qint64 sequence, ContextPage in)
{
    if (!m_page)
        co_return;
    if (m_page->actorId != in.actorId || m_page->tenantId != in.tenantId
        || !sameContextText(m_page->subjectType, in.subjectType) || m_page->subjectId != in.subjectId
        || m_page->threadId != in.threadId)
        co_return;
    const auto given = std::find_if(in.messages.begin(), in.messages.end(),
                                    [&](const ContextMessage &m) { return m.sequence == sequence; });
    if (given == in.messages.end())
        co_return;
    const bool shown = std::any_of(m_page->messages.begin(), m_page->messages.end(), [&](const ContextMessage &m) {
        return m.id == given->id && m.sequence == sequence;
    });
    if (shown)
        co_await markRead(sequence);
}

QCoro::Task<void> ContextDiscussionState::markRead(qint64 sequence)
{
    if (m_page && std::none_of(m_page->messages.begin(), m_page->messages.end(),
                               [&](const ContextMessage &m) { return m.sequence == sequence; }))
        co_return;
    m_queuedRead = std::max(m_queuedRead, sequence);
    if (m_privateReply || !m_page || !m_journalScope || m_phase != Phase::loaded || m_busy || m_input.pending)
        co_return;
    if (std::max(m_readSent, m_page->readSequence) >= sequence || m_readingReceipt)
        co_return;
    std::optional<ContextValue::Object> payload = envelope();
    if (!payload)
        co_return;
    payload->insert(QStringLiteral("sequence"), m_queuedRead);
    // An unconfirmed mark of the same discussion state goes again as it was.
    bool same = m_passiveRead.has_value();
    if (same) {
        for (const char *key : {"subject_type", "subject_id", "thread_id", "audience_revision", "access_revision"}) {
            const QString k = QString::fromLatin1(key);
            const bool inOld = m_passiveRead->payload.contains(k);
            const bool inNew = payload->contains(k);
            if (inOld != inNew || (inOld && !(m_passiveRead->payload.value(k) == payload->value(k))))
                same = false;
        }
    }
    if (!same)
        m_passiveRead = ContextPendingOperation{QUuid::createUuid(), QStringLiteral("read"), *payload};
    const ContextPendingOperation operation = *m_passiveRead;
    m_readingReceipt = true;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;

    Write<QJsonValue> write = contextOperationWrite(
        m_transport, QStringLiteral("orvo_tovel_context_attention"), operation,
        [](const QJsonValue &answer) { (void)ContextReadReceipt::fromJson(JsonReader::fromValue(answer)); });
    write.key = QStringLiteral("read:") + uuidText(operation.id);
    const WriteResult<QJsonValue> result = co_await runWrite(m_readMarks, std::move(write));
    if (!self)
        co_return;
    m_readingReceipt = false;
    if (m_epoch != epoch)
        co_return;
    if (result.outcome.isApplied()) {
        const ContextValue sent = operation.payload.value(QStringLiteral("sequence"));
        if (sent.number())
            m_readSent = std::max(m_readSent, *sent.number());
        m_passiveRead.reset();
        ContextSignalBus::shared().postRead();
        emit readConfirmed();
        if (m_readSent < m_queuedRead) {
            startLater([self] { return flushLater(self); });
        }
        co_return;
    }
    if (result.outcome.code() == QLatin1String("42501"))
        loseAccess();
}

QCoro::Task<void> ContextDiscussionState::flushQueuedRead()
{
    return markRead(m_queuedRead);
}

void ContextDiscussionState::finishOperation()
{
    if (m_privateLeaves > 0)
        m_leaveEndsBusy = true;
    else
        setBusy(false);
    if (!m_input.pending && m_readSent < m_queuedRead) {
        startLater([self = QPointer<ContextDiscussionState>(this)] { return flushLater(self); });
    }
}

void ContextDiscussionState::loseAccess()
{
    m_sendingNote.reset();
    ++m_sendGeneration;
    m_passiveRead.reset();
    m_privateReply.reset();
    m_page.reset();
    m_phase = Phase::denied;
    m_notice.reset();
    forgetShownInput();
    ++m_epoch;
    emit changed();
}

// --- signals ---

void ContextDiscussionState::releaseChannel()
{
    if (m_channel)
        unsubscribeRealtimeChannel(m_channelClient, m_channel);
    m_channel = nullptr;
    m_channelClient = nullptr;
}

void ContextDiscussionState::subscribeSignals(QUuid actor)
{
    m_live.cancel();
    releaseChannel();
    if (RealtimeClient *client = m_realtime ? m_realtime() : nullptr) {
        RealtimeChannel *channel = client->channel(QStringLiteral("context-") + uuidText(QUuid::createUuid()));
        QPointer<ContextDiscussionState> self(this);
        channel->onPostgresChanges({PostgresChangeEvent::All, QStringLiteral("public"),
                                    QStringLiteral("orvo_context_user_signals"),
                                    QStringLiteral("user_id=eq.") + uuidText(actor)},
                                   [self](const PostgresChange &) {
                                       if (self)
                                           self->signalled();
                                   });
        m_channel = channel;
        m_channelClient = client;
        channel->subscribe();
    }
    QPointer<ContextDiscussionState> self(this);
    // The tick reads with the cursors in force, as a signal does.
    m_live.start([self](CancelToken token) {
        return liveTick(self, std::move(token), std::chrono::duration_cast<std::chrono::milliseconds>(kPollInterval),
                        &ContextDiscussionState::readAgain);
    });
}

QCoro::Task<void> ContextDiscussionState::readAgain()
{
    return read();
}

void ContextDiscussionState::signalled()
{
    // One read at a time; changes meanwhile fold into one more.
    if (m_signalReading) {
        m_signalAgain = true;
        return;
    }
    m_signalReading = true;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    startLater([self, epoch] { return signalReads(self, epoch); });
}

QCoro::Task<void> ContextDiscussionState::signalReads(QPointer<ContextDiscussionState> self, qint64 epoch)
{
    while (self && self->m_epoch == epoch) {
        self->m_signalAgain = false;
        co_await self->read();
        if (!self || !self->m_signalAgain)
            break;
    }
    if (self)
        self->m_signalReading = false;
}

QCoro::Task<void> ContextDiscussionState::flushLater(QPointer<ContextDiscussionState> self)
{
    if (self)
        co_await self->flushQueuedRead();
}

} // namespace orvo
