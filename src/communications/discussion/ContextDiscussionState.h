#pragma once

#include "communications/discussion/ContextRecords.h"
#include "communications/discussion/ContextTransport.h"
#include "platform/async/TaskSlot.h"
#include "platform/backend/realtime/RealtimeChannel.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

namespace orvo {

class ContextDraftQueue;
// How the store reads and protects its input; the keychain's draft queue by
// default (keychainInputHooks).
struct ContextInputHooks
{
    // Throws when the item cannot be read.
    std::function<QCoro::Task<ContextSavedInput>(QString key)> read;
    // Throws when the input could not be protected.
    std::function<QCoro::Task<void>(ContextSavedInput input, QString key)> save;
    std::function<void(ContextSavedInput input, QString key, std::function<void(bool written)> complete)> scheduleSave;
    // Removes the item; throws when it could not be removed.
    std::function<QCoro::Task<void>(QString key)> discard;
};
ContextInputHooks keychainInputHooks(ContextDraftQueue &queue);

// Asks orvo_tovel_context_operation whether the operation was applied
// ("committed"); sets `checkedNotApplied` when it was not. Throws when the
// check fails.
QCoro::Task<bool> operationCommitted(ContextTransport transport, QUuid id, std::shared_ptr<bool> checkedNotApplied);

// One saved operation as runWrite sends it: `procedure` with its id, action
// and payload, confirmed by operationCommitted (which sets
// `checkedNotApplied`); an answer that is no refusal and that `decode` throws
// a JsonError on is unclear. The caller sets the key and any ticket.
WorkspaceStore::Write<QJsonValue> contextOperationWrite(ContextTransport transport, QString procedure,
                                                        const ContextPendingOperation &operation,
                                                        std::function<void(const QJsonValue &)> decode,
                                                        std::shared_ptr<bool> checkedNotApplied = std::make_shared<bool>(false));

// One team discussion bound to one workspace record, for one view: the page
// shown, its load phase, the operator's protected input and the operations in
// flight. The only caller of the discussion procedures, always through its
// transport. Late answers are dropped by `epoch` (a new binding, closing,
// lost access) and, for a page of an unchanged discussion, by the sending
// note's generation. Reads are classified by the failure's type, code and
// status, never by its text.
class ContextDiscussionState final : public WorkspaceStore
{
    Q_OBJECT

public:
    enum class Phase { idle, loading, loaded, denied, unavailable, failed, stale };

    struct SendingNote
    {
        QUuid id;
        QString text;
        bool privateReply = false;
        std::optional<QUuid> messageId;
    };

    static constexpr char kReadFailedText[] = "Discussion could not be refreshed. Your protected input is retained.";
    static constexpr char kNotProtectedText[] = "Your input could not be protected. Keep this window open and try again.";
    static constexpr char kNotOpenedText[] = "Saved input could not be opened. Allow access on this computer, then try again.";
    static constexpr char kUnreadableText[] = "Saved input of this discussion could not be read. Discard it to type here again.";
    static constexpr char kNeedsCheckingText[] =
        "This change needs checking. Retry the same saved operation; it will not post twice.";
    static constexpr char kUnsentRetainedText[] = "Unsent input retained. Review it before sending again.";
    static constexpr char kNotCheckedText[] = "The saved operation could not be checked. It is still protected.";
    static constexpr char kFinishEditText[] = "Save or cancel your current edit first.";
    static constexpr char kPrivateUnavailableText[] = "A private reply is not available with the current colleague access.";
    static constexpr char kPrivateKeptText[] =
        "Your private reply is kept on this computer. Its source or colleague is no longer available.";
    static constexpr std::chrono::seconds kPollInterval{10};

    ContextDiscussionState(ContextTransport transport, ContextInputHooks input, QObject *parent = nullptr);
    ~ContextDiscussionState() override;

    // Where the operator's signals come from (none: only the poll keeps the
    // discussion current), and the poll's sleep (tests shorten it).
    void setRealtime(std::function<RealtimeClient *()> realtime) { m_realtime = std::move(realtime); }
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)>;
    void setSleep(Sleep sleep) { m_sleep = std::move(sleep); }
    const Sleep &sleep() const noexcept { return m_sleep; }
    // The repeat read: no cursor change, no reset.
    QCoro::Task<void> readAgain();

    // --- published ---
    const std::optional<ContextPage> &page() const noexcept { return m_page; }
    Phase phase() const noexcept { return m_phase; }
    const ContextSavedInput &input() const noexcept { return m_input; }
    const std::optional<SendingNote> &sendingNote() const noexcept { return m_sendingNote; }
    bool busy() const noexcept { return m_busy; }
    bool inputReady() const noexcept { return m_inputReady; }
    // The saved copy was read but holds no input this console can use: only
    // discarding it (discardUnreadableInput) lets the operator type again.
    bool inputUnreadable() const noexcept { return m_unreadableKey.has_value(); }
    bool readingHistory() const noexcept { return m_readingHistory; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    void setNotice(std::optional<QString> notice);
    const std::optional<ContextPrivateReply> &privateReply() const noexcept { return m_privateReply; }
    const std::optional<QUuid> &completedPrivateThread() const noexcept { return m_completedPrivateThread; }
    bool canCheckPending() const noexcept { return m_input.pending && !m_busy; }
    // Why nothing can be sent now: the request guard's own sentence (the
    // workspace is read-only or the session paused); none while writes go.
    std::optional<QString> writeRefusal() const;
    // The page takes a message or a change of one now: read, open to posts,
    // the input protected, nothing out or unconfirmed, writes not refused.
    bool canWrite() const;
    // Following the discussion may change now: the input protected, nothing
    // out or unconfirmed, no private reply open, writes not refused.
    bool canFollow() const;
    // The record's conversations may be moved between now (the history, the
    // active one): read, the input protected, nothing out or unconfirmed, no
    // private reply or edit open.
    bool conversationActionsReady() const;
    // The same, and writes not refused: archiving, reopening or starting a
    // conversation may be pressed.
    bool canChangeConversation() const;
    // Who reads a private continuation may change now: the input protected,
    // nothing out or unconfirmed, writes not refused.
    bool canChangeAccess() const;
    // Why the saved operation cannot even be checked now: the session is
    // paused (a read-only workspace still answers the check, though it
    // refuses the operation sent again).
    std::optional<QString> checkRefusal() const;

    // --- for the operations and tests ---
    const std::optional<QString> &journalScope() const noexcept { return m_journalScope; }
    qint64 epoch() const noexcept { return m_epoch; }
    qint64 readSent() const noexcept { return m_readSent; }
    qint64 queuedRead() const noexcept { return m_queuedRead; }
    bool listening() const noexcept { return m_channel != nullptr; }
    const WriteSlot &operationSlot() const noexcept { return m_operations; }
    const WriteSlot &readMarkSlot() const noexcept { return m_readMarks; }

    // The composer's text and mentions, as the operator types them.
    void setText(QString text, QList<QUuid> mentions, std::optional<QList<ContextMention>> tokens = std::nullopt);
    // The text of the message in edit, and the people it mentions when the
    // editor says (else those it was opened with stay).
    void setEditText(QString text, std::optional<QList<ContextMention>> tokens = std::nullopt);
    // Takes a person out of an older input's saved mentions (every time it
    // is there) and protects the input at once.
    void removeSavedMention(const QUuid &person);

    // --- opening and reading ---
    QCoro::Task<void> open(ContextSubject subject, std::optional<QUuid> thread, QUuid actor, QUuid tenant,
                           std::optional<QUuid> target = std::nullopt);
    void close();
    QCoro::Task<void> read(std::optional<qint64> before = std::nullopt, std::optional<QUuid> target = std::nullopt,
                           bool reset = false);

    // --- operations ---
    QCoro::Task<std::optional<QUuid>> submit(QString action, ContextValue::Object payload);
    QCoro::Task<std::optional<QUuid>> perform();
    QCoro::Task<void> settle();
    void cancelReply();

    // --- message writes ---
    QCoro::Task<void> send();
    void beginEdit(const ContextMessage &message);
    void cancelEdit();
    QCoro::Task<void> saveEdit();
    void reply(const ContextMessage &message);
    QCoro::Task<void> react(const ContextMessage &message, QString emoji);

    // --- private replies ---
    QCoro::Task<void> preparePrivateReply(ContextMessage message);
    QCoro::Task<void> resumePrivateReply();
    QCoro::Task<void> leavePrivateReply(bool force);

    // --- protected input ---
    static QString journalKey(const ContextPage &page, const QUuid &actor, const QUuid &tenant);
    static QString privateReplyKey(const QUuid &actor, const QUuid &tenant, const QUuid &person);
    QCoro::Task<bool> saveInput();
    void scheduleInputSave();
    QCoro::Task<void> loadInput(QString key);
    // Removes the unreadable saved copy (after the operator confirmed) and
    // starts an empty input in its place.
    QCoro::Task<void> discardUnreadableInput();

    // --- read marks ---
    QCoro::Task<void> markReached(qint64 sequence, ContextPage in);
    QCoro::Task<void> markRead(qint64 sequence);
    QCoro::Task<void> flushQueuedRead();
    void loseAccess();

    // The procedure each action goes to.
    static QString procedureFor(const QString &action);
    // The write key of an operation: the same for every store that sends it.
    static QString operationKey(const QUuid &id);

signals:
    // A read mark was confirmed.
    void readConfirmed();

private:
    void forgetShownInput();
    enum class ReadFailure { lostAccess, unavailable, other };
    static ReadFailure classifyRead(const std::exception_ptr &failure);
    std::optional<ContextValue::Object> envelope() const;
    void applyPage(ContextPage page, bool reset, qint64 epoch, qint64 generation, QUuid actor, QUuid tenant,
                   QPointer<ContextDiscussionState> self);
    QCoro::Task<void> applyRead(ContextPage page, bool reset, qint64 epoch, qint64 generation, QUuid actor, QUuid tenant);
    void readFailed(const std::exception_ptr &failure, qint64 epoch);
    void finishOperation();
    void succeeded(const ContextPendingOperation &operation, const std::optional<ContextResponse> &answer);
    // A kept note or edit that did not go ends: its text is the composer's or
    // the editor's again, ahead of anything typed after it.
    void returnUnsent(const ContextPendingOperation &operation);
    void setPhase(Phase phase);
    void setBusy(bool busy);
    void setInput(ContextSavedInput input);
    void setInputReady(bool ready);
    void setPage(std::optional<ContextPage> page);
    void setSendingNote(std::optional<SendingNote> note);
    void setReadingHistory(bool value);
    void openPrivateReplyInput(const ContextPrivateReply &reply);
    void subscribeSignals(QUuid actor);
    void releaseChannel();
    void signalled();
    static QCoro::Task<void> signalReads(QPointer<ContextDiscussionState> self, qint64 epoch);
    static QCoro::Task<void> flushLater(QPointer<ContextDiscussionState> self);
    void startLater(std::function<QCoro::Task<void>()> run);

    ContextTransport m_transport;
    ContextInputHooks m_hooks;
    std::function<RealtimeClient *()> m_realtime;
    Sleep m_sleep;

    std::optional<ContextPage> m_page;
    Phase m_phase = Phase::idle;
    ContextSavedInput m_input;
    std::optional<SendingNote> m_sendingNote;
    qint64 m_sendGeneration = 0;
    bool m_busy = false;
    // Ways back from a private reply under way, and whether the send whose
    // busy span one of them began in has ended meanwhile (the way back then
    // ends the span as it finishes).
    int m_privateLeaves = 0;
    bool m_leaveEndsBusy = false;
    bool m_inputReady = false;
    bool m_readingHistory = false;
    std::optional<qint64> m_beforeCursor;
    std::optional<QUuid> m_targetCursor;
    std::optional<QString> m_notice;
    std::optional<ContextPrivateReply> m_privateReply;
    std::optional<QUuid> m_completedPrivateThread;
    std::optional<QString> m_originalScope;
    std::optional<ContextSubject> m_subject;
    std::optional<QUuid> m_requestedThread;
    std::optional<QUuid> m_actor;
    std::optional<QUuid> m_tenant;
    qint64 m_epoch = 0;
    // Openings still protecting the page they leave: no read lands on it meanwhile.
    int m_leaving = 0;
    qint64 m_readSent = 0;
    qint64 m_queuedRead = 0;
    QPointer<RealtimeChannel> m_channel;
    QPointer<RealtimeClient> m_channelClient;
    TaskSlot m_live;
    bool m_signalReading = false;
    bool m_signalAgain = false;
    std::optional<QString> m_journalScope;
    // The input as the keychain holds it under m_journalScope (read or last
    // protected): closing protects only what differs from it.
    std::optional<QByteArray> m_protectedBody;
    std::optional<QString> m_unreadableKey;
    std::optional<ContextPendingOperation> m_passiveRead;
    bool m_readingReceipt = false;
    qint64 m_draftVersion = 0;
    quint64 m_readsStarted = 0;
    quint64 m_readsApplied = 0;
    WriteSlot m_operations;
    WriteSlot m_readMarks;
};

} // namespace orvo
