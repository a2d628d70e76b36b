#pragma once

#include "editorial/EditorialJournal.h"
#include "editorial/EditorialLoad.h"
#include "editorial/EditorialMutation.h"
#include "relationships/LeadSteps.h"
#include "relationships/RelationshipRecords.h"
#include "workspace/WorkspaceStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class KeychainStore;
template <typename T>
class SingleFlight;

// The one store of a workspace's continuing relationships: brands and
// agencies, the people linked to them, representatives, relationships with
// talent, leads and their history. It shows the workspace last read
// (`confirmed`), with queued lead edits applied while they are sent quietly
// (`data`), binds itself and its protected input to one tenant and operator,
// and changes relationships only through operations: each is kept in the
// editorial journal before it is sent and until its receipt has been read,
// and an unclear one is settled only by the operator (check, retry, keep the
// current version, or apply the preserved input again).
//
// Results of asynchronous steps are dropped by generation: `epoch` changes
// only on reset, `read` numbers the reads and only the latest counts.
class TovelRelationshipState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kReadProcedure[] = "orvo_tovel_get_relationships";
    static constexpr char kMutateProcedure[] = "orvo_tovel_mutate_relationship";
    static constexpr char kOperationProcedure[] = "orvo_tovel_get_relationship_operation";

    // Operator texts.
    static QString accessChangedReadText();
    static QString refreshFailedText();
    static QString savedInputUnreadableText();
    static QString savedInputUnopenedText();
    static QString previousChangeText();
    static QString savingText();

    // The client and the keychain of the journal outlive the store.
    TovelRelationshipState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain, QObject *parent = nullptr);
    ~TovelRelationshipState() override;

    // The backend client the store reads through (a lead's representation read uses it too).
    const std::shared_ptr<EditorialClient> &client() const noexcept { return m_client; }

    // Published fields (changed() announces each change).
    EditorialLoad phase() const noexcept { return m_phase; }
    const std::optional<TovelRelationshipWorkspace> &data() const noexcept { return m_data; }
    const std::optional<EditorialMutation> &pending() const noexcept { return m_pending; }
    bool writing() const noexcept { return m_writing; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    const std::optional<QString> &refreshNotice() const noexcept { return m_refreshNotice; }
    bool recoveryBlocked() const noexcept { return m_recoveryBlocked; }
    // The keychain did not answer the journal's read: what it holds is
    // neither shown nor written over; no change starts until a refresh has
    // read it.
    bool journalUnopened() const noexcept { return m_journalUnopened; }
    bool conflict() const noexcept { return m_conflict; }
    bool reviewed() const noexcept { return m_reviewed; }
    bool saved() const noexcept { return m_saved; }
    const std::optional<TovelRelationshipReceipt> &lastReceipt() const noexcept { return m_lastReceipt; }
    const std::optional<QUuid> &completedOperation() const noexcept { return m_completedOperation; }
    // The operation id the last perform() sent: a view finishes only on a
    // completed operation of that id.
    const std::optional<QUuid> &performedOperation() const noexcept { return m_performedOperation; }

    // Plain fields.
    const QHash<QUuid, TovelLeadStep> &steps() const noexcept { return m_steps; }
    const std::optional<QString> &completedAction() const noexcept { return m_completedAction; }
    bool showingSaved() const noexcept { return m_showingSaved; }
    const std::optional<TovelRelationshipWorkspace> &confirmed() const noexcept { return m_confirmed; }
    const QList<EditorialMutation> &following() const noexcept { return m_following; }
    bool quiet() const noexcept { return m_quiet; }
    qint64 epoch() const noexcept { return m_epoch; }
    qint64 readNumber() const noexcept { return m_read; }
    const std::optional<QString> &scope() const noexcept { return m_scope; }
    // The access generation the confirmed workspace was adopted under; none
    // without one or without an application state.
    const std::optional<qint64> &dataGeneration() const noexcept { return m_dataGeneration; }
    // True while the read after a receipt runs; waitForReceiptRead() joins it.
    bool hasReceiptRead() const noexcept;

    // Reads the workspace and adopts it; true only when the answer was adopted.
    QCoro::Task<bool> refresh();
    // Makes a workspace the confirmed one (a saved copy when showingSaved);
    // false, with the store reset, when it belongs to another tenant or operator.
    bool adoptWorkspace(TovelRelationshipWorkspace workspace, bool showingSaved);
    // The owner's own read of the workspace failed.
    void markRefreshFailed();
    // Forgets the workspace identity; the journal keeps its input for the
    // next adoption of the same scope.
    void reset();
    // Erases the protected input of the scope (sign-out, definitive loss of
    // access), then resets.
    void discardProtectedInput();
    // Erases a saved copy that could not be read (the operator confirmed it).
    QCoro::Task<void> discardUnreadableInput();
    // Why no relationship write may start now (a read-only workspace, a
    // paused session); every action is off while this answers a sentence.
    std::optional<QString> writeRefusal() const;
    // The session gate or the workspace's read-only state changed: the
    // views read canPerform() and writeRefusal() again.
    void writeGuardChanged() { emit changed(); }
    bool canPerform(const QString &action) const;
    // Why `action` may not start now, as a control says it on itself: the
    // workspace's refusal, else the operator's own right to the area the
    // action writes (the Directory's for brands and associations, the
    // editorial desk's for the rest), once the access is read.
    std::optional<QString> actionRefusal(const QString &action) const;
    static constexpr char kEditorialReadOnlyText[] = "Your role can read the editorial desk but not change it.";
    static constexpr char kDirectoryReadOnlyText[] = "Your role can read the Directory but not change it.";
    // An unreadable saved copy is not busy: it is offered for discarding and
    // replaced by the next protected edit.
    bool isBusy() const noexcept { return m_writing || m_pending.has_value(); }
    QCoro::Task<bool> readAfterReceipt();
    // Ends with the running read after a receipt (at once without one).
    QCoro::Task<bool> waitForReceiptRead();

    // The general path: one operation, "Saving…", the workspace read again
    // after the receipt. True when the receipt came and the read succeeded.
    QCoro::Task<bool> perform(QString action, EditorialJSON::Object payload);
    // The lead views' quiet path: queued, shown applied at once, sent in order.
    // `protectedInput` runs once the edit is in the journal (a field lets
    // go of its text only then); when that fails the notice says so and stays
    // until the operator's next action.
    bool submit(QString action, EditorialJSON::Object payload, std::function<void()> protectedInput = {});
    // Ends once the quiet edits queued now have gone, or have stopped (a
    // conflict, a notice, a new generation): a write that must follow them waits here.
    QCoro::Task<void> quietEditsSettled();
    // Sends the pending operation ("[ RETRY ]" sends it again, same id).
    QCoro::Task<bool> sendPending();
    // "[ CHECK CHANGE ]": asks the backend once whether the pending operation was applied.
    QCoro::Task<void> checkOutcome();
    // "[ KEEP CURRENT ]".
    void keepCurrent();
    // "[ APPLY MY INPUT ]": the preserved input again, against the latest
    // revision, under a new operation id.
    QCoro::Task<void> applyPreservedInput();
    // For a view waiting for its own action's receipt.
    void deliverReceipt(bool active, const QString &action,
                        const std::function<void(const TovelRelationshipReceipt &)> &handler) const;

    // The write slot every mutation runs through (its outcome follows the last send).
    const WriteSlot &writeSlot() const noexcept { return m_writeSlot; }

private:
    struct ReceiptRead;

    void recomputeShown();
    void rebuildSteps();
    void setShown(std::optional<TovelRelationshipWorkspace> workspace);
    void clearWorkspaceForLostAccess();
    void recordWriteFailure(std::exception_ptr failure, const QString &action);
    void dropUnsentEdits();
    // `committed`: the edit's receipt came, so a failed journal write does
    // not hold it back (the write is retried).
    QCoro::Task<void> advanceQueue(bool continueQuietly, bool committed);
    QCoro::Task<void> retryJournalClear(qint64 epoch);
    // A receipt whose read-back failed: the change is saved all the same.
    QCoro::Task<void> completeWithoutReadBack(QString action, QUuid operation);
    QCoro::Task<void> protectSubmitted(QList<EditorialMutation> list, QString scope, qint64 epoch,
                                       std::optional<EditorialMutation> previousPending, bool previousQuiet, QUuid added,
                                       std::function<void()> onProtected);
    // The journal now holds readable input: an unreadable copy was replaced.
    void journalWritten();
    QCoro::Task<void> clearKept(qint64 epoch);
    // Writes the list to the journal under the scope; false when it could not.
    QCoro::Task<bool> protectInJournal(QList<EditorialMutation> list, QString scope);
    QCoro::Task<void> sendQueued(qint64 epoch);
    bool sendingQueued() const noexcept;
    void startSendingQueued(qint64 epoch);
    QCoro::Task<void> restoreJournal(QString key, qint64 epoch);
    void setNotice(std::optional<QString> text);
    // The request guard would refuse a send now: the change ends here with
    // the guard's own sentence, nothing journalled. False when it would not.
    bool refuseBeforeSending();

    std::shared_ptr<EditorialClient> m_client;
    EditorialJournal m_journal;

    EditorialLoad m_phase = EditorialLoad::idle;
    QHash<QUuid, TovelLeadStep> m_steps;
    std::optional<TovelRelationshipWorkspace> m_data;
    std::optional<EditorialMutation> m_pending;
    bool m_writing = false;
    std::optional<QString> m_notice;
    std::optional<QString> m_refreshNotice;
    bool m_recoveryBlocked = false;
    bool m_noticeHeld = false; // a protection failure's notice, kept until the operator acts
    bool m_restoringJournal = false; // the journal of a new scope is being read
    bool m_journalRead = false;
    bool m_journalUnopened = false;
    std::optional<QString> m_refusalAtRead; // the write refusal the last read announced      // read for this scope; a later read of the workspace does not read it again
    bool m_conflict = false;
    bool m_reviewed = false;
    bool m_saved = false;
    std::optional<TovelRelationshipReceipt> m_lastReceipt;
    std::optional<QUuid> m_completedOperation;
    std::optional<QUuid> m_performedOperation;
    std::optional<QString> m_completedAction;
    bool m_showingSaved = false;
    std::optional<TovelRelationshipWorkspace> m_confirmed;
    QList<EditorialMutation> m_following;
    bool m_quiet = false;
    std::shared_ptr<SingleFlight<void>> m_sending; // the quiet sending task
    std::shared_ptr<ReceiptRead> m_receiptRead;
    qint64 m_epoch = 0;
    qint64 m_read = 0;
    std::optional<QString> m_scope;
    std::optional<qint64> m_dataGeneration;
    // Edits an earlier attempt may have applied: restored from the journal,
    // or sent with an unclear end. A refusal by the console's own guard
    // keeps these for their check.
    QSet<QUuid> m_mayHaveLanded;
    // Cancelled on reset: every request of the old generation stops.
    CancelToken m_generation;
    WriteSlot m_writeSlot;
};

} // namespace orvo
