#pragma once

#include "backend/TovelRequestDisposition.h"
#include "directory/records/LegacyContact.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/CallSheetRules.h" // CallSheetsSegment
#include "publishing/services/PublishingService.h"
#include "workspace/WorkspaceStore.h"

#include <QFuture>
#include <QPromise>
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

// Whether the operator may author call sheets.
enum class CallSheetAuthoring { loading, allowed, withheld, failed, suspended };

// Who a send mails, and what it announces.
enum class CallSheetAudience { affected, department, all };
enum class CallSheetChangeKind { live, updated, cancelled };
QString callSheetAudienceWire(CallSheetAudience audience);
QString callSheetChangeKindWire(CallSheetChangeKind kind);
// The draft's own check before anything is sent: its first problem, or none.
std::optional<QString> callSheetDraftProblem(const CallSheetDraft &draft);
// An edit gone over the sheet as stored now: each of the sheet's own fields
// the operator left as `opened` takes the stored value (another operator's
// change of it stays); a field the operator changed is theirs.
CallSheetDraft callSheetEditOver(const CallSheetDraft &typed, const CallSheetDraft &opened, const CallSheetDraft &stored);

// The call-sheet store of a workspace: the stored sheets and their segments,
// the selected sheet and its crew, the authoring right, the composer's draft
// and the outcome of every call-sheet action. Views read its values and call
// its operations; nothing else talks to the backend for them.
class CallSheetState final : public WorkspaceStore
{
    Q_OBJECT

public:
    // Without a service the store uses the workspace's own client once it is
    // attached (or the process-wide one).
    explicit CallSheetState(QObject *parent = nullptr);
    CallSheetState(PublishingService service, QObject *parent = nullptr);
    ~CallSheetState() override;

    const PublishingService &service();

    // Why a write of a sheet may not start now: the console's guard, or no
    // right to author; none while it may. Views disable their writes with it.
    std::optional<QString> authorRefusal() const;

    // --- list, selection and crew ---
    QList<CallSheetRead> sheets;
    // The crew rows of the selected sheet; a selection change empties them.
    QList<CallSheetRecipientRead> crew;
    CallSheetsSegment segment = CallSheetsSegment::current;
    std::optional<QUuid> selectedCallSheetId;
    CallSheetAuthoring authoring = CallSheetAuthoring::loading;
    bool loading = false;
    std::optional<QString> error;
    std::function<void(TovelRequestDisposition)> onSessionTrouble;

    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    bool hasLoaded() const noexcept { return m_hasLoaded; }

    // Binds the store to a workspace: another one empties the list, the crew
    // and the selection.
    void setTenant(QUuid tenantId);
    // Reads the bound workspace's sheets and the authoring right; never throws.
    QCoro::Task<void> reload();
    QCoro::Task<void> reload(QUuid tenantId);
    // Ends what the operator had under way: mode, drafts, sheets, messages,
    // searches (a sign-out).
    void clearTransientState();
    // The sign-in is needed again: what the operator had under way waits for
    // them (the mode, the drafts and the open sheets stay, hidden by their
    // hosts); searches stop and reads stop showing as busy.
    void suspendForSignIn();
    // How a selection came. Chosen: the operator's press in a list, or what
    // a write or a read chose (the write's own sheet, none once the sheet left
    // the list); a write whose reload lands after it leaves it. Followed: a
    // screen following its list (the Documents page taking its sole row once
    // the selected sheet left it), no choice of the operator's, so such a
    // write still selects its own sheet.
    enum class Selected { chosen, followed };
    // The one way the selection changes: assigns it and runs its change handler.
    void select(std::optional<QUuid> id, Selected how = Selected::chosen);

    QList<CallSheetRead> filteredSheets() const;
    std::optional<CallSheetRead> selectedSheet() const;
    std::optional<CallSheetRead> sheetWithId(const QUuid &id) const;

    // One stored sheet of the workspace, read afresh; throws the backend's errors.
    QCoro::Task<CallSheetRead> readSheet(QUuid id, QUuid tenantId);
    // The one way to open a sheet from elsewhere (the work calendar, a Story):
    // lists it (replacing a stale copy), shows its own segment and selects it.
    void openSheet(const CallSheetRead &sheet);

    // Who holds a sheet's headline roles, at most two: the active crew read
    // (only for a sheet with people on it), else a draft's typed slot names.
    // Throws CancelledError without an active session or for another
    // workspace's sheet, before or after the read; a failed read passes on.
    QCoro::Task<QList<CallSheetCrewCredit>> headlineCredits(CallSheetRead sheet);

    // Reads the crew of a sheet; true when `crew` was replaced by it.
    QCoro::Task<bool> loadCrew(QUuid sheetId);
    std::optional<QString> crewError;

    // The session is recovering: nothing is offered until a reload answers.
    void suspendForRecovery();
    // What a failure shows; session trouble goes to onSessionTrouble instead.
    std::optional<QString> message(std::exception_ptr failure);
    // The sentence a failure shows, if it has one; no side effects.
    std::optional<QString> shownText(std::exception_ptr failure) const;

    // --- the composer ---
    // An embedding host writes the sheet itself while it is set.
    std::function<QCoro::Task<QUuid>(CallSheetDraft)> contextualSubmit;
    std::function<bool()> contextualCanClose;
    bool contextualDateConfirmed = true;
    bool contextualOpeningDateConfirmed = true;
    bool contextualRestoredInput = false;
    std::optional<QString> contextualSaveNote;
    // Why that host cannot take another save now (its last one is unsettled):
    // the composer's save is off and says so. None: it may be pressed.
    const std::optional<QString> &contextualSaveHeld() const noexcept { return m_contextualSaveHeld; }
    void holdContextualSave(std::optional<QString> reason);

    enum class Mode { create, edit };
    struct SheetMode
    {
        Mode mode = Mode::create;
        std::optional<QUuid> sheetId;
        bool operator==(const SheetMode &) const = default;
    };
    // The composer's mode; none while it is closed.
    std::optional<SheetMode> sheetMode;
    CallSheetDraft draft;
    bool saving = false;
    std::optional<QString> saveError;
    bool showDiscardConfirm = false;

    void beginCreate();
    // The draft as the composer opened on it; none while it is closed.
    const std::optional<CallSheetDraft> &openingDraft() const noexcept { return m_openingDraft; }
    // Opens the composer on a draft an embedding host prepared.
    void openComposer(CallSheetDraft opened, SheetMode mode);
    // Opens the composer on a stored sheet once its crew and dietary records
    // are read; a cancelled sheet does not open, and a crew that cannot be
    // read stops it with kCrewUnreadText.
    QCoro::Task<void> beginEdit(CallSheetRead sheet);
    void requestClose();
    void closeComposer();
    // Saves the draft; true when the sheet was saved and the composer closed.
    QCoro::Task<bool> save(QUuid tenantId, SheetMode mode);
    // A new sheet whose answer was lost, and whose check found a sheet made
    // since holding every field it sent: sheets name no author and the
    // create takes no key, so that sheet may be a colleague's. Nothing more
    // is sent until the operator chooses: that sheet as the one they made,
    // or another made anew.
    bool matchingSheetOffered() const noexcept { return m_matching.has_value(); }
    QCoro::Task<void> keepMatchingSheet(QUuid tenantId);
    QCoro::Task<bool> makeAnotherSheet(QUuid tenantId);
    // The renderer's PDF of a draft for the live preview; none when it failed
    // or answered anything but a PDF.
    QCoro::Task<std::optional<QByteArray>> previewDraft(CallSheetDraft draft, QString publicState, qint64 revision);
    // Contacts for the team editor; a failure finds nothing.
    QCoro::Task<QList<LegacyContact>> searchTeamContacts(QString query);

    // --- dietary lookups of the composer's team ---
    QCoro::Task<void> loadSheetDietary(QUuid sheetId);
    QCoro::Task<void> refreshSheetDietary();
    QCoro::Task<void> retryRowDietary(QUuid rowId);
    // Links a team row to a Directory contact: its name, a blank e-mail or
    // phone from the contact, and the contact's dietary record read for it
    // (an answer for a row that moved on since is dropped).
    QCoro::Task<void> chooseTeamContact(QUuid rowId, LegacyContact contact);

    // --- activation, sending, cancelling ---
    bool activating = false;
    std::optional<QString> activateError;
    std::optional<QString> sentNotice;
    QCoro::Task<void> activate(QUuid tenantId);

    bool showSend = false;
    bool showNotify = false;
    qint64 notifyBehindCount = 0;
    CallSheetAudience sendAudience = CallSheetAudience::affected;
    QString sendDepartment = QStringLiteral("photo");
    CallSheetChangeKind sendChangeKind = CallSheetChangeKind::live;
    bool alsoEmailHolders = false;
    bool sending = false;
    std::optional<QString> sendError;
    void beginSend(const CallSheetRead &sheet);
    bool effectiveAlsoEmailHolders() const;
    QCoro::Task<void> send(QUuid tenantId);

    bool showCancel = false;
    QString cancelReason;
    bool cancelling = false;
    // Opens the cancel sheet on a sheet: its cancel acts on that one.
    void beginCancel(const CallSheetRead &sheet);
    QCoro::Task<void> cancel(QUuid tenantId);

    // --- crew rows of the stored sheet ---
    bool showCrewAdd = false;
    bool showCrewEdit = false;
    CallSheetCrewDraft crewDraft = blankCrewDraft();
    std::optional<QUuid> editingCrewId;
    bool savingCrew = false;
    QList<LegacyContact> crewMatches;
    bool crewSearching = false;
    static CallSheetCrewDraft blankCrewDraft();
    // The sheet's enabled slots no crew row fills.
    QList<CallSheetEnabledRole> openRoles(const CallSheetRead &sheet) const;
    void beginCrewAdd(const CallSheetEnabledRole &role);
    void beginCrewEdit(const CallSheetRecipientRead &row);
    QCoro::Task<void> saveCrew(QUuid tenantId);
    QCoro::Task<void> removeCrew(QUuid rowId, QUuid tenantId);
    // Linking the crew row to a Directory contact while its name is typed.
    void crewNameChanged();
    void pickCrewContact(const LegacyContact &contact);
    void unlinkCrewContact();
    void resetCrewSearch();
    // A crew add whose answer was lost, and whose check found a row on its
    // slot holding every field it sent: crew rows name no author, so that row
    // may be a colleague's. Nothing more is sent until the operator chooses:
    // that row as theirs, or another added (only without the e-mail that row
    // holds: the service takes one row of an e-mail a sheet).
    bool matchingCrewRowOffered() const noexcept { return m_matchingCrew.has_value(); }
    bool mayAddAnotherCrewRow() const;
    QCoro::Task<void> keepMatchingCrewRow(QUuid tenantId);
    QCoro::Task<void> addAnotherCrewRow(QUuid tenantId);

    // --- the two PDFs ---
    bool downloadingPDF = false;
    bool downloadingCateringPDF = false;
    std::optional<QString> pdfError;
    QCoro::Task<std::optional<QByteArray>> downloadPDF(QUuid sheetId);
    QCoro::Task<std::optional<QByteArray>> downloadCateringPDF(QUuid sheetId);

    static constexpr char kCrewUnreadText[] = "The saved crew could not be opened. Try again.";
    static constexpr char kCrewRowUnreadText[] = "The crew row could not be read before saving, so nothing was sent. Try again.";
    static constexpr char kSheetUnreadText[] = "The call sheet could not be read before saving, so nothing was sent. Try again.";
    static constexpr char kDateUnconfirmedText[] = "Choose the production date before saving.";
    static constexpr char kSignInToSaveText[] = "Sign in again to save. Your input is kept.";
    static constexpr char kSendFailedText[] = "The call sheet could not be sent.";
    static constexpr char kSendInProgressText[] = "This call sheet is still being sent. Check again in a moment.";
    static constexpr char kCrewHoldingFailedText[] = "The crew is saved, but the sheet could not be delivered into Orvo ID: %1";
    static constexpr char kCrewNotSavedText[] = "The call sheet is saved, but its crew could not be saved. Save again.";
    // Whether a text says the sheet was saved without its crew (a refusal's
    // reason may follow the sentence).
    static bool saysCrewNotSaved(const std::optional<QString> &text)
    {
        return text && text->startsWith(QLatin1String(kCrewNotSavedText));
    }
    static constexpr char kMatchingSheetText[] =
        "Orvo could not confirm that your new call sheet was made. A call sheet matching it now exists, and it may "
        "be a colleague's. Keep that one as yours, or make another.";
    static constexpr char kTitledSheetText[] =
        "Orvo could not confirm that your new call sheet was made. A call sheet of this title now exists with other "
        "details: it may be yours, changed since, or a colleague's. Keep that one as yours, or make another.";
    static constexpr char kMatchingCrewText[] =
        "Orvo could not confirm that your crew row was added. A row matching it now holds this slot, and it may be "
        "a colleague's. Keep that one as yours, or add another.";
    static constexpr char kMatchingCrewEmailText[] =
        "Orvo could not confirm that your crew row was added. A row matching it, with its e-mail, now holds this "
        "slot, and it may be a colleague's. Keep that one as yours, or change the e-mail to add another.";

signals:
    // The composer's input changed the draft and nothing else: only the
    // composer, its team and its preview show the draft, so the rest of the
    // desk is not refreshed key by key.
    void draftEdited();
    // The same for the crew sheet's input and its Directory search: only
    // the crew sheet shows them.
    void crewDraftEdited();

private:
    // What follows a change of the selection: its notices and crew go.
    void selectionChanged();
    std::optional<QString> m_contextualSaveHeld;
    QCoro::Task<std::optional<QByteArray>> downloadDocument(QUuid sheetId, bool catering);
    // Runs a write; when it was not applied, its sentence goes to `message`,
    // `busy` comes down and the answer is false (also when the store went).
    // A failure's text goes to `message` while `here` holds (always without
    // one), else to `elsewhere`: the operator moved on to another record.
    QCoro::Task<bool> writeApplied(WriteSlot &slot, Write<void> write, std::shared_ptr<std::exception_ptr> failure,
                                   std::optional<QString> CallSheetState::*message, bool CallSheetState::*busy,
                                   std::function<bool()> here = {},
                                   std::function<void(const QString &)> elsewhere = {});
    QCoro::Task<void> searchCrewContacts(QString query, CancelToken token);
    // Reads the contact's dietary record for the row waiting on `lookup`.
    QCoro::Task<void> readRowContactDietary(QUuid rowId, QUuid contactId, qint64 lookup);
    bool sessionActive() const;
    // The console's own refusal of a write now (read-only, paused); none when it may write.
    std::optional<QString> writeRefusal() const;
    bool mayAuthor() const;
    TovelRequestDisposition classify(const std::exception_ptr &failure) const;
    std::optional<CallSheetDraft> m_openingDraft;
    // The sheet kept for a lost new one while the composer stays on it with
    // what was typed since: it may be a colleague's, so its saves put the
    // team beside the crew there, never over it.
    std::optional<QUuid> m_keptBeside;
    // The stored sheet's revision the composer opened on (none for a new sheet).
    std::optional<PublishingService> m_service;
    std::optional<QUuid> m_tenant;
    bool m_hasLoaded = false;
    // The last answer of the authoring check: session trouble suspends what
    // is offered, not the right itself.
    bool m_mayAuthor = false;
    quint64 m_loadToken = 0;
    quint64 m_editGeneration = 0;
    qint64 m_sheetLookupRequest = 0;
    qint64 m_contactLookupRequest = 0;
    // A send made: the sheets close, the notice, the reload and the selection.
    QCoro::Task<void> finishSend(CallSheetRead sheet, QString basis, CallSheetSendCounts counts, QUuid tenantId);
    // The sheet whose crew `crew` holds as read; none while it is not read.
    std::optional<QUuid> m_crewOf;
    // The sheets the send and cancel sheets opened on.
    std::optional<CallSheetRead> m_sendSheet;
    std::optional<CallSheetRead> m_cancelSheet;
    WriteSlot m_saveWrites;
    // By save key: the sheets listed when a create whose answer was lost
    // first went out, which its retries check against (a refresh since may
    // list the sheet it made).
    QHash<QString, QSet<QUuid>> m_listedBeforeCreates;
    // The stored revision each update under a key started from, kept until it settles.
    QHash<QString, std::optional<qint64>> m_revisionBeforeUpdates;
    // The save of this composer whose answer was lost and could not be
    // checked: the next press checks it first, also when more was typed since
    // (a save of its own key), and stops on the sheet it finds saved.
    // What a lost new sheet's check found made since it went out: sheets
    // holding every field it sent, else (changedSince) sheets of its title
    // holding other values, which may be it changed since.
    struct SheetMatches
    {
        QList<QUuid> ids;
        bool changedSince = false;
    };
    struct UnsettledSave
    {
        QString key;
        SheetMode mode;
        std::function<QCoro::Task<bool>(CancelToken)> confirm;
        std::shared_ptr<std::optional<QUuid>> savedId;
        CallSheetDraft sent;
        // The sheets its last check found matching, made since it went out.
        std::shared_ptr<SheetMatches> matches;
    };
    std::optional<UnsettledSave> m_unsettledSave;
    // The choice a lost new sheet waits on (matchingSheetOffered).
    struct MatchingSheet
    {
        QString key;
        SheetMode mode;
        QList<QUuid> ids;
        CallSheetDraft sent;
        bool changedSince = false;
    };
    std::optional<MatchingSheet> m_matching;
    // Matching sheets the operator chose not to take as theirs: no later
    // check of a new sheet takes them for its own.
    QSet<QUuid> m_declinedMatches;
    void offerMatching(const QString &key, SheetMode mode, const SheetMatches &found, const CallSheetDraft &sent);
    // Bumped by every selection chosen: a write that selects its sheet once
    // its reload lands does so only while the selection is where the press
    // left it (or gone, or followed), never over a sheet chosen meanwhile.
    quint64 m_selectionStamp = 0;
    bool selectionKeptSince(quint64 stamp) const { return !selectedCallSheetId || m_selectionStamp == stamp; }
    WriteSlot m_activateWrites;
    WriteSlot m_sendWrites;
    WriteSlot m_cancelWrites;
    WriteSlot m_crewWrites;
    // A crew write whose end stayed unclear, with the sentence it left: a
    // crew read of its sheet settles it when the read shows it made (a
    // removal's row gone; an add's slot or an edit's row holding every field
    // it sent).
    struct UnclearCrewWrite
    {
        QUuid sheet;
        std::optional<QUuid> row; // the edited or removed row; none for an add
        std::optional<CallSheetCrewDraft> written; // none for a removal
        std::optional<QString> said;
        CallSheetCrewDraft pressed; // the crew sheet as pressed: closed as saved only while it still shows it
        quint64 answeredAt = 0; // m_holdingsBegun when its answer came back
    };
    std::optional<UnclearCrewWrite> m_unclearCrewWrite;
    // True when it found an add or an edit made: what its receipt would have
    // run next (the holdings) is the caller's.
    bool settleUnclearCrewWrite();
    // The choice a lost crew add waits on (matchingCrewRowOffered).
    struct MatchingCrewRow
    {
        QUuid sheet;
        QList<QUuid> ids;
        CallSheetCrewDraft sent;
        quint64 answeredAt = 0;
    };
    std::optional<MatchingCrewRow> m_matchingCrew;
    // Rows the operator chose not to take as their add: no later check takes them.
    QSet<QUuid> m_declinedCrewRows;
    // The rows on the add's slot holding every field it sent, bar those declined.
    static QList<QUuid> crewRowsMatching(const QList<CallSheetRecipientRead> &rows, const CallSheetCrewDraft &sent,
                                         const QSet<QUuid> &declined);
    void offerMatchingCrew(QUuid sheet, QList<QUuid> ids, const CallSheetCrewDraft &sent, quint64 answeredAt);
    // True (the choice said again) while the crew sheet's add waits on it.
    bool crewAddWaitsOnChoice();
    // The sheet delivered into the Orvo ID of each linked member of `crew`,
    // after a crew write answered at `writeAnsweredAt`: a member delivered
    // by a delivery begun since then has the write already and is left out.
    QCoro::Task<void> deliverCrewHoldings(CallSheetRead sheet, quint64 writeAnsweredAt);
    // Holdings begun so far, and for each row the count at which its latest
    // delivered one began: a write answered before that delivery began is in it.
    quint64 m_holdingsBegun = 0;
    QHash<QUuid, quint64> m_holdingDeliveredAt;
    // Each row's delivery still out: the count at which it began, and its
    // end, so a crew write's delivery can wait on one that carries it.
    struct HoldingOut
    {
        quint64 begun = 0;
        QFuture<void> ended;
    };
    QHash<QUuid, HoldingOut> m_holdingsOut;
    // A crew write of the sheet out and its answer not back yet: a delivery
    // begun meanwhile could not tell whether it carries the write, so it
    // waits for that answer (`answered` finishes as it comes back or fails).
    struct CrewAnswerOut
    {
        QUuid sheet;
        QFuture<void> answered;
    };
    std::optional<CrewAnswerOut> m_crewAnswerOut;
    // Awaits a crew write's request, noting in `at` when its answer came back
    // and then finishing `answered`.
    static QCoro::Task<void> notingAnswer(QCoro::Task<void> running, QPointer<CallSheetState> self,
                                          std::shared_ptr<quint64> at, std::shared_ptr<QPromise<void>> answered);
    // One member's holding, the step a crew save's delivery and an
    // activation's share: noted as the desk's own (a pending send's check
    // leaves it out), sent, its failure caught.
    struct HoldingDelivery
    {
        enum class Kind { delivered, notLinked, failed };
        Kind kind = Kind::delivered;
        std::exception_ptr failure; // what a failed one answered
    };
    QCoro::Task<HoldingDelivery> deliverHolding(QUuid sheetId, CallSheetRecipientRead row);
    // The activation under way, from when its sheet is live: the rows of that
    // sheet whose holding went out since (true once delivered). Its own crew
    // read may settle a crew write, whose delivery sends them; its loop then
    // sends none of them again.
    struct ActivationRound
    {
        QUuid sheet;
        QHash<QUuid, bool> sent;
    };
    std::optional<ActivationRound> m_activationRound;
    void noteHoldingSent(QUuid sheetId, QUuid rowId, bool delivered);
    // A crew change's refusal that ended while another sheet was shown, said
    // when its own sheet is selected again.
    QHash<QUuid, QString> m_crewRefusals;
    std::optional<QString> m_crewLinkedName;
    // The sheet the crew sheet was opened on: its save and its check go to
    // that sheet whatever is selected meanwhile.
    std::optional<QUuid> m_crewSheetId;
    // The crew row as its edit opened: what the operator changed since.
    std::optional<CallSheetCrewDraft> m_crewOpened;
    // The search follows the latest name: a newer one cancels the older.
    TaskSlot m_crewSearch;
    // The sends not settled yet, by what they send: a press with the same
    // choices goes under the same key. `before` is the sheet's crew as read
    // just before the key first went out, what a lost answer is checked
    // against; once an answer was lost (`lost`) the next press checks first.
    // `deliveredSince`: rows of that crew this desk delivered into an Orvo ID
    // itself since (a crew save's or an activation's holding): their newer
    // delivery is no sign of the send.
    struct PendingSend
    {
        QUuid key;
        std::optional<QList<CallSheetRecipientRead>> before;
        bool lost = false;
        std::shared_ptr<QSet<QUuid>> deliveredSince = std::make_shared<QSet<QUuid>>();
    };
    QHash<QString, PendingSend> m_sendKeys;
    // A holding delivery of this row is on its way: the pending sends over
    // its crew take its next delivery for the desk's own.
    void noteOwnDelivery(QUuid rowId);
};

} // namespace orvo
