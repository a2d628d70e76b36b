#pragma once

#include "editorial/EditorialJSON.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialJournalErase.h"
#include "editorial/EditorialLoad.h"
#include "publishing/story-documents/StoryDocumentRecords.h"
#include "workspace/WorkspaceStore.h"

#include <QString>
#include <QTimer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class EditorialClient;
class KeychainStore;
class StoryDocumentLetters;
class StoryDocumentSheets;

// The store behind one Story's documents: binds to a workspace, operator and
// Story, keeps the operator's document input in a keychain journal until its
// save is settled, prepares the Story's document context, saves a document as
// one operation under a client-made id and settles a save whose outcome did
// not arrive by one lookup the operator asks for. GUI thread; late answers
// are dropped by `epoch`.
class StoryDocumentState final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kPrepareProcedure[] = "orvo_tovel_prepare_story_documents";
    static constexpr char kSaveProcedure[] = "orvo_tovel_save_story_document";
    static constexpr char kLookupProcedure[] = "orvo_tovel_get_story_document_operation";
    static constexpr int kProtectionQuietMs = 300;
    // Said by the composers' issue and save while the last save is unsettled.
    static constexpr char kPendingSaveText[] = "Check the previous save before repeating it.";
    static constexpr char kSheetSaveNote[] =
        "Save as a draft and link it as this Shoot day\u2019s Call Sheet. Activate and send separately.";

    // The client, the keychain and the two composers outlive the store.
    StoryDocumentState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                       StoryDocumentLetters &letters, StoryDocumentSheets &sheets, QObject *parent = nullptr);
    ~StoryDocumentState() override;

    const std::optional<StoryDocumentSource> &source() const noexcept { return m_source; }
    EditorialLoad phase() const noexcept { return m_phase; }
    const std::optional<StoryDocumentEditor> &editor() const noexcept { return m_editor; }
    bool visible() const noexcept { return m_visible; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    bool checkedMissing() const noexcept { return m_checkedMissing; }
    // The console's own refusal of writes now (read-only, paused): the same
    // save is not sent again meanwhile, and its control says this.
    std::optional<QString> writeRefusal() const;
    // "[ RETRY SAME SAVE ]" may act: the check did not find the save, nothing
    // runs and writes may be sent.
    bool canRetrySave() const { return m_checkedMissing && !m_busy && !writeRefusal(); }
    const std::optional<StoryDocumentSource> &contextReview() const noexcept { return m_contextReview; }
    const std::optional<QString> &scope() const noexcept { return m_scope; }
    qint64 epoch() const noexcept { return m_epoch; }
    bool journalBlocked() const noexcept { return m_journalBlocked; }
    // Blocked because the keychain did not answer the read (not because the
    // item is unreadable): nothing is offered for discarding, the item is
    // read again on the operator's try (readSavedInputAgain).
    bool journalUnopened() const noexcept { return m_journalUnopened; }
    // The outcome of the last save request, as the store base published it.
    const std::optional<WriteOutcome> &saveOutcome() const noexcept { return m_saveSlot.outcome(); }

    // The store's own composers, for the views that show them.
    StoryDocumentLetters &letters() const noexcept { return m_letters; }
    StoryDocumentSheets &sheets() const noexcept { return m_sheets; }

    // The composer is shown, an opening or check runs, or a save is pending.
    bool holdsInput() const;
    // The composer on screen shows input read back from the journal (its
    // fields were filled, not typed): closing the window asks before it goes.
    bool showsRestoredInput() const noexcept { return m_visible && m_editor && m_restoredShown; }

    // Binding and the context.
    QCoro::Task<void> bind(std::optional<QUuid> tenant, std::optional<QUuid> actor, QUuid story);
    // Sign-out: the editor and its binding go, nothing more is written for
    // the session, and every journal item of the operators bound since the
    // store was made goes, the Story's and those of Stories not open (the
    // documents index), also after a lost sign-in unbound the store.
    QCoro::Task<void> eraseForSignOut();
    // Runs eraseForSignOut when the attached application state signs out; a
    // lost connection or a failed load keeps the input.
    void followSignOut();
    QCoro::Task<void> detach();
    QCoro::Task<void> refresh();
    QCoro::Task<StoryDocumentSource> prepare(SharedDocumentOrigin origin);
    // Removes a journal item that could not be read (the operator confirmed
    // it), so the Story takes new documents again.
    QCoro::Task<void> discardSavedInput();
    // Reads the binding's journal item again after the keychain did not answer.
    QCoro::Task<void> readSavedInputAgain();
    // Shows a held editor again; a failure goes to the notice.
    QCoro::Task<void> resume();
    QCoro::Task<void> restoreEditor(StoryDocumentEditor editor);

    // Starts a letter ("lor") or a call sheet (any other kind) from the
    // Story, or continues a listed one, prefilled from the prepared context;
    // an editor already held is shown again instead.
    QCoro::Task<void> open(QString kind, SharedDocumentOrigin origin, std::optional<QUuid> documentId);

    // The journal.
    QCoro::Task<void> protectInput();
    QCoro::Task<void> writeJournal();
    // The journal the sign-out's erase calls, which outlives the store.
    EditorialJournalAt erasingJournal();
    // Protects the live input after kProtectionQuietMs without another call.
    void scheduleProtection();
    void closeEditor();
    // The operator discarded what the editor holds (the Story sheet's
    // "Discard"): the composer shown closes through its store's close, whose
    // guard ends the editor with its protected copy, unless a save of it is
    // still unclear (the copy then stays until the save is known).
    void discardInput();
    // The composer's close guard.
    bool canClose();
    void letterRendered(const QUuid &documentId, bool pdfReady);
    // Opens a letter where the workspace keeps its letters; unset: the
    // notice of an issued letter offers no way there.
    void setLetterOpener(std::function<void(QUuid)> open) { m_letterOpener = std::move(open); }
    // The letter the notice says was just issued, while it says so and an
    // opener is set.
    std::optional<QUuid> openableIssuedLetter() const;
    void openIssuedLetter() const;
    // Points the composers' save, close guard and render report at this
    // store; the hooks hold it weakly.
    void installComposerHooks();

    // Saving.
    QCoro::Task<QUuid> submitLetter(LORDraft draft, LORSheetMode mode);
    QCoro::Task<QUuid> submitCallSheet(CallSheetDraft draft);
    QCoro::Task<StoryDocumentResult> save(EditorialJSON::Object payload);
    QCoro::Task<StoryDocumentResult> sendOperation();
    QCoro::Task<void> renderIssuedLetter();

    // Settling an unclear save.
    QCoro::Task<void> checkSave();
    QCoro::Task<void> retrySave();
    void keepEditing();
    // Takes the suggested people of the newer context into the held letter
    // and drops the unsettled operation; what the operator chose stays.
    void useCurrentContext();
    // Renders a listed letter's PDF again, then reads the documents again.
    QCoro::Task<void> rebuildLetterPDF(QUuid letterId);

    static QString noticeOf(const std::exception_ptr &failure);

private:
    void setNotice(std::optional<QString> notice);
    // The composers' issue and save off, saying why, while a save is unsettled.
    void followPendingSave();
    // Copies the shown composer's input into the editor, unless its save is
    // out or unsettled (the editor then keeps the input submitted).
    void takeLiveInput();
    // Fill `editor` and show its composer; false when a rebinding overtook
    // the opening. Refusals are thrown.
    QCoro::Task<bool> prefillLetter(StoryDocumentEditor &editor, QUuid tenant, qint64 epoch);
    QCoro::Task<bool> prefillSheet(StoryDocumentEditor &editor, QUuid tenant, qint64 epoch);
    // A saved call sheet left in the journal: its item is removed and the
    // editor closed; a failed removal is shown and tried again on refresh.
    QCoro::Task<void> closeSavedSheet(qint64 epoch);
    // Protects the input under the binding it leaves, then raises `epoch`;
    // false when the store went meanwhile.
    QCoro::Task<bool> leaveBinding();
    // Reads the binding's journal item into the editor, or blocks the Story.
    // `showAgain`: the composer that was on screen when the session was lost
    // comes back once its input is read.
    QCoro::Task<void> readJournal(qint64 epoch, bool showAgain = false);
    // Removes the binding's journal item; true when it is gone and the
    // binding still holds. A failure goes to the notice.
    QCoro::Task<bool> removeJournalItem(qint64 epoch);
    // Ends a save the backend certainly refused: the input stays, the
    // operation goes, the document's revision is read again.
    QCoro::Task<void> endRefusedSave(qint64 epoch, QString message);
    // After a stale refusal of an edited sheet: the sheet read again and the
    // input gone over it (fields left as opened take what is stored now).
    QCoro::Task<void> goOverStoredSheet(qint64 epoch);

    std::shared_ptr<EditorialClient> m_client;
    EditorialJournal m_journal;
    StoryDocumentLetters &m_letters;
    StoryDocumentSheets &m_sheets;

    std::optional<StoryDocumentSource> m_source;
    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<StoryDocumentEditor> m_editor;
    bool m_visible = false;
    bool m_busy = false;
    std::optional<QString> m_notice;
    // The letter of the issued notice, and that notice's words.
    std::optional<QUuid> m_issuedLetter;
    QString m_issuedNotice;
    std::function<void(QUuid)> m_letterOpener;
    bool m_checkedMissing = false;
    std::optional<StoryDocumentSource> m_contextReview;
    std::optional<QUuid> m_tenant;
    std::optional<QString> m_scope;
    std::optional<QUuid> m_actor;
    std::optional<QUuid> m_story;
    // The binding whose composer was on screen when the session went (a lost
    // sign-in): binding it again shows the composer again from its journal.
    struct ShownBinding
    {
        QUuid tenant;
        QUuid actor;
        QUuid story;
        bool operator==(const ShownBinding &) const = default;
    };
    std::optional<ShownBinding> m_shownBeforeUnbinding;
    // The input of a binding left while the keychain would not take it: the
    // only copy there is, given back when the same operator is bound to the
    // Story again (the sign-out drops it).
    struct UnprotectedInput
    {
        ShownBinding binding;
        StoryDocumentEditor editor;
        std::optional<QUuid> record;
    };
    std::optional<UnprotectedInput> m_unprotected;
    // The editor's last protection failed: the keychain holds an older copy or none.
    bool m_protectionFailed = false;
    // How often the sign-out reads an index that did not answer.
    static constexpr int kSignOutReads = 3;
    // What the store was bound to since it was made, for the sign-out.
    QList<std::pair<QUuid, QUuid>> m_boundOperators; // tenant, actor
    QStringList m_boundScopes;
    // The items this store listed in the documents index (listed once each).
    QStringList m_listedScopes;
    bool m_restoredShown = false;
    qint64 m_epoch = 0;
    bool m_journalBlocked = false;
    bool m_journalUnopened = false;
    // The id the editor's journal record goes under until it carries an
    // operation: the same input written again is the same item.
    std::optional<QUuid> m_journalRecord;
    QTimer m_draftTimer;
    WriteSlot m_saveSlot;
};

} // namespace orvo
