// The private reply to a colleague's message: the continuation the server
// prepares for it, its input opened under its own key, taken up again after
// a reopening and left for the record's discussion.
#include "communications/discussion/ContextDiscussionState.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <utility>

namespace orvo {

namespace {

// The private reply the server prepares for a message of a thread; none when
// the call fails or its answer does not read.
QCoro::Task<std::optional<ContextPrivateReply>> preparedPrivateReply(ContextTransport transport, QUuid thread,
                                                                    QUuid message)
{
    const ContextValue::Object params{{QStringLiteral("p_thread_id"), uuidText(thread)},
                                      {QStringLiteral("p_message_id"), uuidText(message)}};
    std::optional<ContextPrivateReply> target;
    try {
        const QByteArray body = co_await transport(QStringLiteral("orvo_tovel_prepare_private_reply"), params);
        target = ContextPrivateReply::fromJson(JsonReader::fromValue(parseJson(body)));
    } catch (...) {
    }
    co_return target;
}

} // namespace

void ContextDiscussionState::openPrivateReplyInput(const ContextPrivateReply &reply)
{
    if (!m_actor || !m_tenant)
        return;
    m_privateReply = reply;
    emit changed();
    QCoro::connect(loadInput(privateReplyKey(*m_actor, *m_tenant, reply.personId)), this, [] {});
}

QCoro::Task<void> ContextDiscussionState::preparePrivateReply(ContextMessage message)
{
    if (m_busy || m_input.pending || !m_inputReady || m_input.editingId || !m_page || !m_page->threadId) {
        setNotice(QString::fromLatin1(kFinishEditText));
        co_return;
    }
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const QUuid thread = *m_page->threadId;
    setBusy(true);
    const std::optional<ContextPrivateReply> target = co_await preparedPrivateReply(m_transport, thread, message.id);
    if (!self)
        co_return;
    if (!target) {
        setNotice(QString::fromLatin1(kPrivateUnavailableText));
        setBusy(false);
        co_return;
    }
    if (m_epoch == epoch && m_page && m_page->threadId == thread) {
        m_input.privateIntent = target;
        const bool saved = co_await saveInput();
        if (!self)
            co_return;
        if (saved && m_epoch == epoch && m_actor && m_tenant) {
            m_privateReply = target;
            co_await loadInput(privateReplyKey(*m_actor, *m_tenant, target->personId));
            if (!self)
                co_return;
        }
    }
    setBusy(false);
}

QCoro::Task<void> ContextDiscussionState::resumePrivateReply()
{
    if (m_busy || m_privateReply || !m_input.privateIntent || !m_actor || !m_tenant)
        co_return;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const ContextPrivateReply intent = *m_input.privateIntent;
    const QString key = privateReplyKey(*m_actor, *m_tenant, intent.personId);
    setBusy(true);
    std::optional<ContextSavedInput> saved;
    bool unreadable = false;
    bool unopened = false;
    try {
        saved = co_await m_hooks.read(key);
    } catch (const JsonError &) {
        unreadable = true;
    } catch (...) {
        unopened = true;
    }
    if (!self)
        co_return;
    if (unopened) {
        // The continuation's copy is there but the keychain did not answer:
        // the composer takes nothing (what is typed would go to the record's
        // discussion) until the operator opens the saved input again.
        m_privateReply = intent;
        m_journalScope.reset();
        m_protectedBody.reset();
        setInputReady(false);
        setNotice(QString::fromLatin1(kNotOpenedText));
        setBusy(false);
        co_return;
    }
    if (unreadable) {
        // Bytes no version of the console writes: the continuation opens on
        // them, where the operator may discard them and write again.
        m_privateReply = intent;
        co_await loadInput(key);
        if (self)
            setBusy(false);
        co_return;
    }
    if (!saved) {
        setNotice(QString::fromLatin1(kPrivateKeptText));
        setBusy(false);
        co_return;
    }
    if (saved->pending && saved->pending->action == QLatin1String("private_reply")) {
        m_privateReply = intent;
        co_await loadInput(key);
        if (self)
            setBusy(false);
        co_return;
    }
    const std::optional<ContextPrivateReply> target =
        co_await preparedPrivateReply(m_transport, intent.sourceThreadId, intent.sourceMessageId);
    if (!self)
        co_return;
    if (!target) {
        setNotice(QString::fromLatin1(kPrivateKeptText));
    } else if (m_epoch == epoch && target->personId == intent.personId) {
        m_privateReply = target;
        co_await loadInput(key);
        if (!self)
            co_return;
    }
    setBusy(false);
}

QCoro::Task<void> ContextDiscussionState::leavePrivateReply(bool force)
{
    if (m_input.pending || (m_busy && !force))
        co_return;
    QPointer<ContextDiscussionState> self(this);
    // Busy until the discussion's input is back: what is typed meanwhile
    // would go into the private input being saved, then be dropped as the
    // discussion's own input loads. A forced leave may run inside its
    // caller's busy span, which it leaves to the caller.
    const bool holds = !m_busy;
    if (holds)
        setBusy(true);
    ++m_privateLeaves;
    // The caller's span may end before this does: the composer stays off
    // until the discussion's input is back.
    const auto release = [&self, holds] {
        if (!self)
            return;
        --self->m_privateLeaves;
        if (holds || (self->m_privateLeaves == 0 && std::exchange(self->m_leaveEndsBusy, false)))
            self->setBusy(false);
    };
    const bool saved = co_await saveInput();
    if (!self || !saved || !m_originalScope) {
        release();
        co_return;
    }
    m_privateReply.reset();
    emit changed();
    co_await loadInput(*m_originalScope);
    if (!self || !m_inputReady) {
        release();
        co_return;
    }
    m_input.privateIntent.reset();
    emit changed();
    co_await saveInput();
    release();
}

} // namespace orvo
