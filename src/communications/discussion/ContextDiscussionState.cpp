#include "communications/discussion/ContextDiscussionState.h"

#include "communications/ContextSignalBus.h"
#include "communications/LiveTick.h"
#include "communications/discussion/ContextDraftQueue.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendError.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "workspace/WorkspaceWrites.h"

#include <QTimer>

namespace orvo {

namespace {

const QString kRead = QStringLiteral("orvo_tovel_read_context");

ContextValue idValue(const std::optional<QUuid> &id)
{
    return id ? ContextValue(uuidText(*id)) : ContextValue();
}

std::optional<QString> archiveDate(const ContextPage &page)
{
    return page.archive ? page.archive->archivedAt : std::nullopt;
}

// The same discussion state: access, audience, posting right, archive date
// and thread (a page without a thread yet takes the first one).
bool sameState(const ContextPage &shown, const ContextPage &next)
{
    return sameContextText(shown.accessRevision, next.accessRevision)
        && shown.audienceRevision == next.audienceRevision && shown.canPost == next.canPost
        && archiveDate(shown) == archiveDate(next) && (!shown.threadId || shown.threadId == next.threadId);
}

} // namespace

ContextInputHooks keychainInputHooks(ContextDraftQueue &queue)
{
    QPointer<ContextDraftQueue> q(&queue);
    // What this writer may write: nothing for an operator whose input was
    // erased after it opened (a sign-out under a view still closing).
    const quint64 openedAt = queue.erasures();
    ContextInputHooks hooks;
    hooks.read = [q](QString key) -> QCoro::Task<ContextSavedInput> {
        if (!q)
            throw std::runtime_error("protected input queue gone");
        return q->read(std::move(key));
    };
    hooks.save = [q, openedAt](ContextSavedInput input, QString key) -> QCoro::Task<void> {
        if (!q)
            throw std::runtime_error("protected input queue gone");
        return q->writeNow(std::move(input), std::move(key), openedAt);
    };
    hooks.discard = [q](QString key) -> QCoro::Task<void> {
        if (!q)
            throw std::runtime_error("protected input queue gone");
        return q->remove(std::move(key));
    };
    hooks.scheduleSave = [q, openedAt](ContextSavedInput input, QString key, std::function<void(bool)> complete) {
        if (q)
            q->schedule(std::move(input), std::move(key), std::move(complete), openedAt);
        else if (complete)
            complete(false);
    };
    return hooks;
}

ContextDiscussionState::ContextDiscussionState(ContextTransport transport, ContextInputHooks input, QObject *parent)
    : WorkspaceStore(parent)
    , m_transport(std::move(transport))
    , m_hooks(std::move(input))
    , m_sleep(sleepFor)
{
}

ContextDiscussionState::~ContextDiscussionState()
{
    m_live.cancel();
    releaseChannel();
}

std::optional<QString> ContextDiscussionState::writeRefusal() const
{
    return workspaceGuardRefusalSentence(appState());
}

std::optional<QString> ContextDiscussionState::checkRefusal() const
{
    if (!workspaceSessionPaused(appState()))
        return std::nullopt;
    return workspaceGuardRefusalText(WorkspaceWriteRefusal::sessionPaused);
}

bool ContextDiscussionState::canFollow() const
{
    return m_inputReady && !m_busy && !m_input.pending && !m_privateReply && !writeRefusal();
}

bool ContextDiscussionState::canWrite() const
{
    return m_page && m_page->canPost && m_phase == Phase::loaded && m_inputReady && !m_busy && !m_input.pending
        && !writeRefusal();
}

bool ContextDiscussionState::conversationActionsReady() const
{
    return m_phase == Phase::loaded && m_inputReady && !m_input.pending && !m_busy && !m_privateReply
        && !m_input.editingId;
}

bool ContextDiscussionState::canChangeConversation() const
{
    return conversationActionsReady() && !writeRefusal();
}

bool ContextDiscussionState::canChangeAccess() const
{
    return m_inputReady && !m_busy && !m_input.pending && !writeRefusal();
}

void ContextDiscussionState::setNotice(std::optional<QString> notice)
{
    if (notice == m_notice)
        return;
    m_notice = std::move(notice);
    emit changed();
}

void ContextDiscussionState::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit changed();
}

void ContextDiscussionState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit changed();
}

void ContextDiscussionState::setInput(ContextSavedInput input)
{
    m_input = std::move(input);
    emit changed();
}

void ContextDiscussionState::setInputReady(bool ready)
{
    if (ready == m_inputReady)
        return;
    m_inputReady = ready;
    emit changed();
}

void ContextDiscussionState::setPage(std::optional<ContextPage> page)
{
    if (page.has_value() == m_page.has_value() && (!page || *page == *m_page))
        return;
    m_page = std::move(page);
    emit changed();
}

void ContextDiscussionState::setSendingNote(std::optional<SendingNote> note)
{
    m_sendingNote = std::move(note);
    emit changed();
}

void ContextDiscussionState::setReadingHistory(bool value)
{
    if (value == m_readingHistory)
        return;
    m_readingHistory = value;
    emit changed();
}

void ContextDiscussionState::setText(QString text, QList<QUuid> mentions, std::optional<QList<ContextMention>> tokens)
{
    m_input.text = std::move(text);
    m_input.mentions = std::move(mentions);
    if (tokens)
        m_input.mentionTokens = std::move(tokens);
    emit changed();
    scheduleInputSave();
}

void ContextDiscussionState::setEditText(QString text, std::optional<QList<ContextMention>> tokens)
{
    if (!m_input.editingId)
        return;
    m_input.editText = std::move(text);
    if (tokens)
        m_input.editTokens = std::move(tokens);
    emit changed();
    scheduleInputSave();
}

void ContextDiscussionState::removeSavedMention(const QUuid &person)
{
    if (m_input.pending || !m_input.mentions.contains(person))
        return;
    m_input.mentions.removeAll(person);
    emit changed();
    QCoro::connect(saveInput(), this, [](bool) {});
}

void ContextDiscussionState::startLater(std::function<QCoro::Task<void>()> run)
{
    QTimer::singleShot(0, this, [run = std::move(run)] { QCoro::connect(run(), qApp, [] {}); });
}

// --- opening and closing ---

QCoro::Task<void> ContextDiscussionState::open(ContextSubject subject, std::optional<QUuid> thread, QUuid actor,
                                               QUuid tenant, std::optional<QUuid> target)
{
    QPointer<ContextDiscussionState> self(this);
    setSendingNote(std::nullopt);
    ++m_sendGeneration;
    // Loading from here: while the input goes to its protected copy (a slow
    // keychain may take a while) the page being left takes no more changes.
    setPhase(Phase::loading);
    ++m_leaving;
    co_await saveInput();
    if (!self)
        co_return;
    --m_leaving;
    m_passiveRead.reset();
    m_live.cancel();
    releaseChannel();
    const qint64 epoch = ++m_epoch;
    m_operations.reset();
    setPage(std::nullopt);
    setPhase(Phase::loading);
    m_notice.reset();
    forgetShownInput();
    m_readSent = 0;
    m_queuedRead = 0;
    m_beforeCursor.reset();
    m_targetCursor = target;
    m_readingHistory = target.has_value();
    m_subject = std::move(subject);
    m_requestedThread = thread;
    m_actor = actor;
    m_tenant = tenant;
    m_privateReply.reset();
    m_completedPrivateThread.reset();
    m_originalScope.reset();
    emit changed();

    co_await read();
    if (!self || m_epoch != epoch || !m_page)
        co_return;
    co_await loadInput(journalKey(*m_page, actor, tenant));
    if (!self || m_epoch != epoch)
        co_return;
    m_originalScope = m_journalScope;
    if (m_readSent < m_queuedRead)
        co_await markRead(m_queuedRead);
    if (!self || m_epoch != epoch)
        co_return;
    subscribeSignals(actor);
}

void ContextDiscussionState::close()
{
    setSendingNote(std::nullopt);
    ++m_sendGeneration;
    // The input of the record goes to its protected copy before it is let go
    // (not again when the copy already holds it: a write of the same input
    // could only fail, and a keychain that fails once is better left alone).
    if (m_inputReady && m_journalScope && m_hooks.save && m_input.toBody() != m_protectedBody)
        QCoro::connect(m_hooks.save(m_input, *m_journalScope), this, [] {});
    m_passiveRead.reset();
    m_privateReply.reset();
    m_originalScope.reset();
    ++m_epoch;
    m_operations.reset();
    m_live.cancel();
    releaseChannel();
    m_page.reset();
    forgetShownInput();
    m_phase = Phase::idle;
    m_subject.reset();
    m_actor.reset();
    m_tenant.reset();
    m_requestedThread.reset();
    m_busy = false;
    emit changed();
}

// --- reading ---

ContextDiscussionState::ReadFailure ContextDiscussionState::classifyRead(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError &error) {
        if (error.code() == QLatin1String("42501") || error.status() == 401)
            return ReadFailure::lostAccess;
        if (error.code() == QLatin1String("P0002") || error.code() == QLatin1String("0A000"))
            return ReadFailure::unavailable;
    } catch (const HttpError &error) {
        if (error.status() == 401)
            return ReadFailure::lostAccess;
    } catch (...) {
    }
    return ReadFailure::other;
}

QCoro::Task<void> ContextDiscussionState::read(std::optional<qint64> before, std::optional<QUuid> target, bool reset)
{
    if (reset) {
        m_beforeCursor.reset();
        m_targetCursor.reset();
    } else if (before) {
        m_beforeCursor = before;
        m_targetCursor.reset();
    } else if (target) {
        m_targetCursor = target;
        m_beforeCursor.reset();
    }
    setReadingHistory(m_beforeCursor || m_targetCursor);
    if (!m_subject || !m_actor || !m_tenant)
        co_return;

    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const qint64 generation = m_sendGeneration;
    const QUuid actor = *m_actor;
    const QUuid tenant = *m_tenant;
    const auto before_ = m_beforeCursor;
    const auto target_ = m_targetCursor;
    const quint64 counter = ++m_readsStarted;
    ContextValue::Object params{{QStringLiteral("p_subject_type"), m_subject->type},
                                {QStringLiteral("p_subject_id"), uuidText(m_subject->id)},
                                {QStringLiteral("p_thread_id"), idValue(m_requestedThread)},
                                {QStringLiteral("p_before"), before_ ? ContextValue(*before_) : ContextValue()},
                                {QStringLiteral("p_message_id"), idValue(target_)}};
    std::optional<ContextPage> page;
    std::exception_ptr failure;
    try {
        const QByteArray body = co_await m_transport(kRead, std::move(params));
        page = ContextPage::fromBody(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // A page being left stays closed: its answer would take changes again.
    if (!self || m_epoch != epoch || m_leaving > 0)
        co_return;
    // The latest read wins: an answer older than one applied, or asked for
    // another window than the one now wanted, never replaces it.
    if (counter < m_readsApplied || before_ != m_beforeCursor || target_ != m_targetCursor)
        co_return;
    if (failure) {
        if (counter == m_readsStarted)
            readFailed(failure, epoch);
        co_return;
    }
    m_readsApplied = counter;
    co_await applyRead(std::move(*page), reset, epoch, generation, actor, tenant);
}

void ContextDiscussionState::readFailed(const std::exception_ptr &failure, qint64 epoch)
{
    if (m_epoch != epoch)
        return;
    switch (classifyRead(failure)) {
    case ReadFailure::lostAccess:
        loseAccess();
        return;
    case ReadFailure::unavailable:
        setPage(std::nullopt);
        setPhase(Phase::unavailable);
        return;
    case ReadFailure::other:
        setPhase(m_page ? Phase::stale : Phase::failed);
        // A saved operation's own word stays: it says what to do next.
        if (!m_input.pending || m_notice != QLatin1String(kNeedsCheckingText))
            setNotice(QString::fromLatin1(kReadFailedText));
        return;
    }
}

QCoro::Task<void> ContextDiscussionState::applyRead(ContextPage page, bool reset, qint64 epoch, qint64 generation,
                                                    QUuid actor, QUuid tenant)
{
    QPointer<ContextDiscussionState> self(this);
    if (page.actorId != actor || page.tenantId != tenant) {
        loseAccess();
        co_return;
    }
    if (m_page) {
        // A note still on its way stays until its send ends, whatever the
        // page says meanwhile: the send's own reread shows the discussion then.
        if (m_sendingNote && !m_sendingNote->messageId)
            co_return;
        if (!sameState(*m_page, page))
            setSendingNote(std::nullopt);
        else if (m_sendGeneration != generation)
            co_return;
    }
    if (page.archive && !m_requestedThread)
        m_requestedThread = page.threadId;
    const QString key = journalKey(page, actor, tenant);
    if (page.archive && m_journalScope && *m_journalScope != key && !m_privateReply) {
        if (m_input.pending)
            co_return;
        const bool saved = co_await saveInput();
        if (!self || m_epoch != epoch || !saved)
            co_return;
        m_readSent = 0;
        m_queuedRead = 0;
        m_passiveRead.reset();
        co_await loadInput(key);
        if (!self || m_epoch != epoch)
            co_return;
        m_originalScope = key;
    }
    const Phase before = m_phase;
    if (m_sendingNote && m_sendingNote->messageId) {
        const QUuid delivered = *m_sendingNote->messageId;
        if (reset || std::any_of(page.messages.begin(), page.messages.end(),
                                 [&](const ContextMessage &m) { return m.id == delivered; }))
            setSendingNote(std::nullopt);
    }
    const qint64 serverRead = page.readSequence;
    setPage(std::move(page));
    setPhase(Phase::loaded);
    // A good read ends what a failed one said, and nothing else.
    if (m_notice == QLatin1String(kReadFailedText))
        setNotice(std::nullopt);
    if (std::max(m_readSent, serverRead) < m_queuedRead) {
        startLater([later = QPointer<ContextDiscussionState>(this)] { return flushLater(later); });
    }
    if (before == Phase::denied && m_page) {
        co_await loadInput(journalKey(*m_page, actor, tenant));
        if (self && m_epoch == epoch && !m_originalScope)
            m_originalScope = m_journalScope;
    }
}

std::optional<ContextValue::Object> ContextDiscussionState::envelope() const
{
    if (!m_page)
        return std::nullopt;
    return ContextValue::Object{{QStringLiteral("subject_type"), m_page->subjectType},
                                {QStringLiteral("subject_id"), uuidText(m_page->subjectId)},
                                {QStringLiteral("thread_id"), idValue(m_page->threadId)},
                                {QStringLiteral("audience_revision"), m_page->audienceRevision},
                                {QStringLiteral("access_revision"), m_page->accessRevision}};
}

// The input shown and where its protected copy lives, forgotten for another
// scope or none; the copy itself stays in the keychain.
void ContextDiscussionState::forgetShownInput()
{
    m_input = ContextSavedInput{};
    m_journalScope.reset();
    m_protectedBody.reset();
    m_unreadableKey.reset();
    m_inputReady = false;
}

} // namespace orvo
