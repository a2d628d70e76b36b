#pragma once

#include "editorial/EditorialIdentity.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialLoad.h"
#include "editorial/EditorialMutation.h"
#include "publishing/records/SharedShootRecords.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class KeychainStore;
class SharedShootDocumentDays;

// The shoots of one Story sheet: the Story's shoot workspace as the server
// last answered it, and at most one change, journalled in the keychain
// before it is sent and sent under the operation id made then, so a retry
// never applies it twice. A change runs through runWrite; a lost answer is
// settled by the operation lookup. Every await is followed by a check of the
// context's generation: an answer for an earlier context changes nothing.
class SharedShootState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kDeniedText[] = "Shoot access is no longer available.";
    static constexpr char kRefreshFailedText[] = "Shoot details could not be refreshed. Saved input is preserved.";
    static constexpr char kConflictText[] =
        "This change needs checking against the current details. Your input is preserved.";
    static constexpr char kAccessChangedText[] =
        "Access or source details changed. Check the saved change before repeating it.";
    static constexpr char kUnconfirmedText[] = "The save could not be confirmed. Check it before repeating the change.";
    static constexpr char kCheckFailedText[] = "The saved change could not be checked. Your input is preserved.";
    static constexpr char kNotSavedText[] =
        "This change has not been saved. You can retry it or discard the saved input.";
    static constexpr char kSavedText[] = "The change was saved.";
    static constexpr char kDiscardNotErasedText[] =
        "The change was discarded and will not be sent, but its saved copy could not be erased.";
    static constexpr char kUnreadableText[] =
        "A saved shoot change could not be read. Discard it to make new changes.";
    static constexpr char kJournalUnreadText[] =
        "Saved shoot input could not be opened just now. Try again before making another change.";

    SharedShootState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain, QObject *parent = nullptr);
    ~SharedShootState() override;

    // The console's own refusal of writes right now (read-only, paused); a
    // change it refuses is not journalled and says the sentence.
    std::function<std::optional<QString>()> writeGuard;
    // That refusal now, if any: the controls that start a change stay off.
    // The guard's refusal, then the operator's right: shoots that may be read
    // but not changed say so.
    std::optional<QString> writeRefusal() const;
    // The guard's inputs may have changed (session paused or resumed,
    // workspace read-only): announces a change when the refusal did, so the
    // controls turn off or on at once.
    void guardChanged();

    // --- published ---
    EditorialLoad phase() const noexcept { return m_phase; }
    const std::optional<SharedShootWorkspace> &workspace() const noexcept { return m_workspace; }
    const std::optional<EditorialMutation> &pending() const noexcept { return m_pending; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    bool conflict() const noexcept { return m_conflict; }
    bool checkedMissing() const noexcept { return m_checkedMissing; }
    bool formOpen() const noexcept { return m_formOpen; }
    void setFormOpen(bool open);
    // A journal item that does not read: the panel shows and offers its
    // discard (discardUnreadable); nothing new starts meanwhile.
    bool unreadableJournal() const noexcept { return m_unreadableJournal; }
    // The keychain did not answer the read of the journal: whatever it holds
    // is neither shown nor written over; nothing new starts until a refresh
    // reads it (the strip's [ TRY AGAIN ]).
    bool journalUnread() const noexcept { return m_journalFailed; }
    const QList<EditorialIdentity> &people() const noexcept { return m_people; }
    EditorialLoad peoplePhase() const noexcept { return m_peoplePhase; }
    // The operation id of the last change the server applied.
    const std::optional<QUuid> &lastApplied() const noexcept { return m_lastApplied; }
    const std::optional<SharedShootContext> &context() const noexcept { return m_context; }

    // tenant:actor:shoots:story (or "standalone"), ids upper case.
    static QString journalScope(const SharedShootContext &context);
    // The common base of a shoot or day change.
    static EditorialJSON::Object actionPayload(const SharedShoot &shoot, const std::optional<SharedShootDay> &day);
    // The server's code of a failure; none for a transport or decoding one.
    static std::optional<QString> errorCode(const std::exception_ptr &failure);

    // Binds the store; another context resets everything (its journal item
    // stays in the keychain for when it is bound again).
    void setContext(std::optional<SharedShootContext> context);
    // Reads the Story's shoot workspace, then restores a journalled change.
    QCoro::Task<void> refresh();
    // Loaded, writable, not busy, the journal read and nothing pending or
    // unreadable in it.
    bool canEdit() const;
    bool isBusyOrPending() const
    {
        return m_formOpen || m_pending.has_value() || m_busy || m_unreadableJournal || m_journalFailed;
    }

    // Journals a new change and sends it; true only when the server applied
    // it. The caller may name the change's operation id (an editor that
    // watches for its own change being settled); a fresh one otherwise.
    QCoro::Task<bool> mutate(QString action, EditorialJSON::Object payload,
                             std::optional<QUuid> operationId = std::nullopt);
    // Sends the pending change again under its own id; true when applied.
    QCoro::Task<bool> sendPending();
    // After a conflict: the change rebuilt on the refreshed records, as a new
    // operation in place of the refused one (a stale revision is never sent
    // again). True when the server applied it.
    QCoro::Task<bool> resubmit(QString action, EditorialJSON::Object payload);
    // Asks the server whether the pending change was applied.
    QCoro::Task<void> checkPending();
    // Drops a pending change a check found unapplied: off at once, its copy
    // erased behind it (busy meanwhile); an erase that fails is said.
    QCoro::Task<void> discardPending();
    // Drops a journal item that does not read (the operator confirmed).
    QCoro::Task<void> discardUnreadable();
    // Sign-out or a definite loss of Publishing: the journal item goes, and
    // every other Story's item of the operator (listed beside them).
    QCoro::Task<void> eraseForSignOut();
    // Runs eraseForSignOut when the attached application state signs out;
    // a lost connection or a failed load keeps the item.
    void followSignOut();

    // People of the Directory for a day; fewer than two characters ask nothing.
    QCoro::Task<void> searchPeople(QString query);
    void clearPeople();

    // The Story's days as the documents read them.
    SharedShootDocumentDays &documentDays() const { return *m_documentDays; }

private:
    // `firstAttempt`: the change was journalled for this send; an earlier
    // attempt may have made any other.
    QCoro::Task<bool> send(quint64 epoch, bool firstAttempt);
    // The console's own refusal, told as the notice; nothing is journalled
    // and a kept change stays as it is.
    bool guardRefuses();
    // Erases the scope's journal item; true while the context is epoch's.
    QCoro::Task<bool> eraseJournal(std::optional<QString> scope, quint64 epoch);
    // Reads the workspace again, then lowers busy while the context is epoch's.
    QCoro::Task<void> refreshThenIdle(quint64 epoch);
    QCoro::Task<bool> journalAndSend(QString action, EditorialJSON::Object payload, std::optional<QUuid> operationId);
    EditorialJSON::Object storyParam() const;
    void failRead(const std::exception_ptr &failure);
    void setNotice(std::optional<QString> notice);

    std::shared_ptr<EditorialClient> m_client;
    EditorialJournal m_journal;
    std::unique_ptr<SharedShootDocumentDays> m_documentDays;
    WriteSlot m_writes;

    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<SharedShootWorkspace> m_workspace;
    std::optional<EditorialMutation> m_pending;
    bool m_busy = false;
    std::optional<QString> m_notice;
    bool m_conflict = false;
    bool m_checkedMissing = false;
    bool m_formOpen = false;
    bool m_unreadableJournal = false;
    // Whether the journal of the context was read (a change may be there
    // until it was), and whether its last read failed.
    bool m_journalRead = false;
    bool m_journalFailed = false;
    // The refusal guardChanged last saw.
    std::optional<QString> m_shownRefusal;
    QList<EditorialIdentity> m_people;
    EditorialLoad m_peoplePhase = EditorialLoad::idle;
    std::optional<QUuid> m_lastApplied;
    // A change that ended (made, refused, or discarded by the operator)
    // whose copy the keychain may still hold: a read of the journal never
    // brings it back as unfinished.
    std::optional<QUuid> m_ended;

    std::optional<SharedShootContext> m_context;
    std::optional<QString> m_scope;
    quint64 m_epoch = 0;
    quint64 m_readEpoch = 0;
    quint64 m_peopleEpoch = 0;
};

} // namespace orvo
