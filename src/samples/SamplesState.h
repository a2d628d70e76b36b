#pragma once

#include "backend/TovelModule.h"
#include "platform/async/TaskSlot.h"
#include "samples/records/SamplesCatalogue.h"
#include "samples/records/SamplesLoans.h"
#include "samples/records/SamplesRequests.h"
#include "samples/records/SamplesShare.h"
#include "samples/records/SamplesValues.h"
#include "samples/SamplesDeskCall.h"
#include "samples/SamplesDrafts.h"
#include "samples/SamplesEditFields.h"
#include "samples/SamplesSession.h"
#include "samples/SamplesStateFields.h"
#include "samples/SamplesStockFilter.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

class SamplesLiveFeed;
class SamplesTransport;

// The Samples desk store: its session, the stock, request and loan lists,
// the unit on display with its edit fields, the saved requests of the
// writes not yet confirmed, and the gates that keep the operator on the desk
// while work is running, unsaved or unconfirmed. Its parts live in state/;
// what it holds is its private base, SamplesStateFields.
class SamplesState final : public WorkspaceStore, private SamplesStateFields
{
    Q_OBJECT

public:
    static constexpr int kPageLimit = 50;
    using StockLoad = SamplesLoad<QList<SamplesStockUnit>>;
    using RequestsLoad = SamplesLoad<QList<SamplesRequestSummary>>;
    using LoansLoad = SamplesLoad<QList<SamplesLoan>>;
    using DetailLoad = SamplesLoad<SamplesUnitDetail>;
    enum class DeskList { stock, requests, loans };

    explicit SamplesState(std::shared_ptr<SamplesTransport> transport, QObject *parent = nullptr);
    ~SamplesState() override;

    QUuid tenantId() const;
    // The signed-in operator, when the session names one.
    std::optional<QUuid> actorId() const;
    SamplesArea area() const noexcept { return m_area; }
    void setArea(SamplesArea area);
    bool moduleEnabled() const noexcept { return m_moduleEnabled; }
    void setModuleEnabled(bool enabled);
    bool workspaceReadOnly() const noexcept { return m_workspaceReadOnly; }
    // Turning writable again lets the desk try writes the server refused.
    void setWorkspaceReadOnly(bool readOnly);

    // --- session, gates and failures ---
    const SamplesSession &session() const noexcept { return m_session; }
    bool hasSession() const noexcept { return m_session.kind != SamplesSession::Case::idle; }
    bool refusedByServer() const noexcept { return m_refusedByServer; }
    bool busy() const noexcept { return m_busy; }
    void setBusy(bool busy);
    quint64 workEpoch() const noexcept { return m_workEpoch; }
    const std::optional<SamplesNotice> &notice() const noexcept { return m_notice; }
    void clearNotice();
    // The failure as the desk notice; "tenant_read_only" marks the desk
    // refused, "session_expired" ends the session.
    void applyFailure(const SamplesFailure &failure, std::optional<SamplesRetry> retry);

    bool canEditList(DeskList list) const;
    bool canEditStock() const { return canEditList(DeskList::stock); }
    bool canEditRequest() const;
    bool loansEditable() const;

    // The saved request body of every write not yet confirmed, by key.
    const QHash<QString, QByteArray> &operations() const noexcept { return m_operations; }
    bool hasOperation(const QString &prefix) const;
    bool isOperationPending(const QString &key) const { return m_operations.contains(key); }
    // The body to send under `key`: the saved one, or the parameters with a
    // new "p_op", saved before anything is sent.
    QByteArray operationBody(const QString &key, QJsonObject parameters);
    bool inventoryPending() const;
    bool requestsPending() const;
    bool loansPending() const;
    bool hasUnsavedWork() const;
    // Busy, or holding unsaved or unconfirmed work: the desk may not be left.
    bool holdsWork() const { return m_busy || hasUnsavedWork(); }
    // Why the desk may not be left now, as the sidebar says it on the rows
    // it turns off; none while it holds nothing.
    std::optional<QString> holdReason() const;
    // Whether a request or loan opened from outside the desk (the shell, a
    // notification, the Overview) may take it: not while the desk holds work,
    // which the opening would drop, just as leaving is refused then.
    bool acceptsOutsideOpen() const { return !holdsWork(); }

    // Whether navigation may go to `destination` from `current`.
    bool allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const;

    // --- session opening ---
    // Checks the session, reads the first pages and starts the feed.
    QCoro::Task<void> openSession();
    bool stockIsInstalled();
    // The notice's retry.
    QCoro::Task<void> retry(SamplesRetry kind);

    // --- live feed ---
    QCoro::Task<void> startLive();
    QCoro::Task<void> ensureLive() { return startLive(); }
    void stopLive();
    // The update status's button: nothing while the desk holds work; else the
    // feed closed and opened again, and one refresh for what was missed.
    QCoro::Task<void> reconnectLive();
    bool liveOpen() const noexcept { return bool(m_liveFeed); }
    bool liveConnected() const noexcept { return m_liveConnected; }
    void setLiveConnected(bool connected);
    bool liveFresh() const noexcept { return m_liveFresh; }
    bool liveRecoveryNeeded() const noexcept { return m_liveRecoveryNeeded; }
    // Monotonic seconds of the last good live read; minus infinity before any.
    double lastSuccessfulLiveRead() const noexcept { return m_lastSuccessfulLiveRead; }
    void setLastSuccessfulLiveRead(double seconds);
    // A live signal: remembered while the session is ready, answered by the
    // one refresh task once the desk is idle.
    void requestLiveRefresh();
    bool liveRefreshPending() const noexcept { return m_liveRefreshPending; }
    // Starts the refresh task when a signal waits, none runs and the desk is
    // idle with nothing unsaved; a busy desk calls it again as it ends.
    void scheduleLiveRefresh();
    // Back from the background: a read when the feed is down or the last
    // good read is 15 seconds old.
    void catchUpLive();
    // The feed's status report for the live session `generation`.
    void handleLiveStatus(bool live, const QUuid &generation);
    const QUuid &liveGeneration() const noexcept { return m_liveGeneration; }
    // The monotonic clock (seconds) the catch-up and recovery rules read.
    void setUptime(std::function<double()> uptime);
    // One refresh pass, applied only when the operator did nothing meanwhile.
    QCoro::Task<void> runLiveRefresh(QUuid generation, CancelToken token);
    // The refresh task waits or reads.
    bool liveRefreshRunning() const noexcept { return m_liveTask.isRunning(); }
    // How many passes ran to their end (committed, deferred or failed).
    int livePasses() const noexcept { return m_livePasses; }

    // --- lists ---
    const StockLoad &stock() const noexcept { return m_stock; }
    const std::optional<QUuid> &stockMore() const noexcept { return m_stockMore; }
    const RequestsLoad &requests() const noexcept { return m_requests; }
    const std::optional<QUuid> &requestsMore() const noexcept { return m_requestsMore; }
    const LoansLoad &loans() const noexcept { return m_loans; }
    bool loansPartial() const noexcept { return m_loansPartial; }
    const std::optional<QUuid> &selectedLoan() const noexcept { return m_selectedLoan; }
    const QSet<QUuid> &selectedLoanUnits() const noexcept { return m_selectedLoanUnits; }
    // Opens a loan with nothing ticked and no draft; ignored while the desk
    // is busy or loan work is unconfirmed.
    void selectLoan(QUuid loan);
    // Ticks or unticks a unit of the open loan; ignored while busy or while
    // a sent movement is unfinished.
    void toggleLoanUnit(QUuid unitId);
    // Reads one loan into the list (replacing its old entry, at the end) and
    // opens it: the Overview's way to a dispatch or return. Ignored unless
    // the desk accepts an outside open; a failure leaves the list as it was.
    QCoro::Task<void> loadLoan(QUuid loanId);

    // A first page replaces the list and supersedes reads still out; a later
    // page is appended, and is not asked for while a read of the list runs.
    QCoro::Task<void> loadStock(bool first, bool report);
    // A narrowed inventory (a search, a collection, a stock status) or an
    // item just created that the loaded pages do not hold: the rest of the
    // stock is read page by page, so the list covers the workspace. True
    // while that read runs.
    bool stockCompleting() const noexcept { return m_stockCompleting; }
    QCoro::Task<void> loadRequests(bool first);
    // Rebuilds the loans from the progress of every listed request.
    QCoro::Task<void> loadLoans(bool report);
    // Whole pages of the list `name` until at least `want` rows (and at
    // least one page) or the end, as one page; one restart on
    // "order_changed". Throws the SamplesFailure. For SamplesStockUnit and
    // SamplesRequestSummary rows.
    template <typename Row>
    QCoro::Task<SamplesPage<Row>> readListPages(QString name, int want);

    // --- inventory order ---
    const std::optional<SamplesOrderDraft> &orderDraft() const noexcept { return m_orderDraft; }
    // The reorder gate: the stock can be edited, nothing runs or waits in
    // the inventory, no creator draft or sheet is open, the search is blank
    // and the status filter shows everything.
    bool canReorderInventory() const;
    // Stages dropping `dragged` before or after `target`; false when refused.
    bool stageInventoryOrder(const SamplesStockUnit &dragged, const SamplesStockUnit &target, bool after);
    // Sends the staged move (or resends its saved request), then re-reads
    // the ordered stock as deep as it was.
    QCoro::Task<void> sendInventoryOrder();

    // --- inventory filter and derived lists ---
    // Grid or table; kept here so the inventory comes back as it was left.
    SamplesPresentation presentation() const noexcept { return m_presentation; }
    void setPresentation(SamplesPresentation presentation);
    const std::optional<QUuid> &collectionFilter() const noexcept { return m_collectionFilter; }
    void setCollectionFilter(std::optional<QUuid> collection);
    const QString &inventorySearch() const noexcept { return m_inventorySearch; }
    void setInventorySearch(const QString &search);
    const QString &inventoryStatus() const noexcept { return m_inventoryStatus; }
    void setInventoryStatus(const QString &status);
    QList<SamplesStockUnit> visibleStock() const;
    QList<SamplesStockUnit> collections() const;
    QList<SamplesStockUnit> brands() const;
    std::optional<SamplesLoan> selectedLoanRecord() const;

    // --- loan movements ---
    const std::optional<SamplesMovementDraft> &movement() const noexcept { return m_movement; }
    struct MovementOptions
    {
        QList<SamplesLoanAction> options;
        std::optional<QString> message;
    };
    // The reviews the ticked units allow, in the loan's order, and the
    // sentence saying why there are none (or that units should be ticked).
    MovementOptions movementOptions() const;
    // The sentence refusing a movement of `kind` now, or none.
    std::optional<QString> movementBlocker(const QString &kind) const;
    // Who recorded a movement of the loan's history, as the operator reads it.
    QString movementActorLabel(const QString &actorKind, const std::optional<QUuid> &actorUserId) const;
    // The draft of `kind` for the selected units of the selected loan, when
    // nothing refuses it.
    bool beginMovement(const QString &kind);
    // Drops a draft not yet sent.
    void cancelMovement();
    // The review's note and a hold's kind ("damage", "discrepancy", "loss");
    // refused (false) once the draft was sent, so a retry sends what the
    // first attempt did.
    bool setMovementNote(const QString &note);
    bool setMovementHoldKind(const QString &kind);
    // The loan as the server holds it; the desk is left as it is.
    QCoro::Task<SamplesLoan> readLoan(QUuid loanId);
    // Stamps the observed time on a first send (kept for every resend), runs
    // the steps not yet finished, reloads and publishes one notice.
    QCoro::Task<void> sendMovement();

    // --- requests ---
    using ProgressLoad = SamplesLoad<SamplesRequestProgress>;
    using ShareLoad = SamplesLoad<SamplesShare>;
    using ContextLoad = SamplesLoad<SamplesContext>;
    using RequesterLoad = SamplesLoad<SamplesRequester>;
    // The shell's way into a request (a notification, the Overview): ignored
    // unless the desk accepts an outside open; `openedRequest` is the last
    // one taken.
    std::optional<std::pair<QUuid, std::optional<QUuid>>> openedRequest() const { return m_openedRequest; }
    QCoro::Task<void> openRequest(QUuid requestId, std::optional<QUuid> revealing);
    // A notification's way in: the request opened as openRequest does, then
    // the reply to reveal is the message when the thread holds it, else the
    // member's newest reply, else none (the reveal is renewed all the same).
    QCoro::Task<void> revealRequest(QUuid requestId, std::optional<QUuid> message);
    // The requests list's own choice of a request: read only while the desk
    // is idle and holds no request work (the list drops its staged choices
    // as the selection moves).
    QCoro::Task<void> selectRequest(QUuid requestId);
    const std::optional<QUuid> &selectedRequest() const noexcept { return m_selectedRequest; }
    qint64 requestEpoch() const noexcept { return m_requestEpoch; }
    const ProgressLoad &progress() const noexcept { return m_progress; }
    const ShareLoad &share() const noexcept { return m_share; }
    const ContextLoad &context() const noexcept { return m_context; }
    const RequesterLoad &requester() const noexcept { return m_requester; }
    const std::optional<QUuid> &revealedMessage() const noexcept { return m_revealedMessage; }
    // Renewed at each reveal, so the same reply asked for again scrolls again.
    quint64 replyRevealSerial() const noexcept { return m_replyRevealSerial; }
    // Reads the request's progress, its thread and requester, and its share;
    // true when the progress and the share were applied for this open. A
    // later open drops this one's answers and reads.
    QCoro::Task<bool> readRequest(QUuid requestId, bool reportFailure, bool clearDecision);
    QCoro::Task<void> loadContext(QUuid requestId);
    QCoro::Task<void> loadRequester(QUuid requestId);
    // Posts a reply on the selected request, or resends the one still
    // unconfirmed there; true when confirmed for it and the thread re-read.
    QCoro::Task<bool> postReply(QUuid requestId, std::optional<QUuid> itemId, QString body);
    // One reference file of the open request for preview; a PDF is never
    // fetched ("pdf"). Dropped once another reference or request is opened.
    QCoro::Task<void> loadReference(QUuid fileId);
    const SamplesImageState &referenceImage() const noexcept { return m_referenceImage; }
    // The request list from its first page, then the request again, busy
    // throughout; true when both ended current.
    QCoro::Task<bool> reloadRequestsAndReopen(QUuid requestId);

    // --- line decisions ---
    const std::optional<SamplesDecisionDraft> &decision() const noexcept { return m_decision; }
    const std::optional<QUuid> &offerUnit() const noexcept { return m_offerUnit; }
    const std::optional<QUuid> &lastDecisionReceipt() const noexcept { return m_lastDecisionReceipt; }
    // A draft for a pending line of the loaded progress, on an editable list.
    void prepareDecision(const QString &kind, const SamplesRequestLine &line);
    void setOfferUnit(std::optional<QUuid> unit);
    void setDecisionDates(const QString &collectOn, const QString &returnOn);
    // The operator leaves the draft (Cancel, the sheet's close); a draft whose
    // write is unconfirmed stays with its saved request.
    void dropDecision();
    // Sends the draft (or resends its saved request). In a batch a receipt
    // re-reads only the progress (not the request list), then says
    // "Decision recorded" as a single decision does.
    QCoro::Task<void> sendDecision(bool inBatch);
    struct DecisionChoice
    {
        QUuid lineId;
        QString kind;
        std::optional<QUuid> offerUnit;
        QString collectOn;
        QString returnOn;
    };
    // The staged choices of one request, line by line on a fresh read; stops
    // at the first line not recorded. True when every line was recorded.
    QCoro::Task<bool> sendDecisionBatch(QUuid requestId, QList<DecisionChoice> choices);

    // --- the unit on display ---
    const std::optional<QUuid> &selectedUnit() const noexcept { return m_selectedUnit; }
    const DetailLoad &detail() const noexcept { return m_detail; }
    quint64 detailEpoch() const noexcept { return m_detailEpoch; }
    const SamplesEditFields &editFields() const noexcept { return m_fields; }
    bool isDirty(SamplesEditGroup group) const;
    bool catalogueEditsDirty() const;
    // A typed change; refused (false) while the group's write is unconfirmed.
    bool setEditText(SamplesEditField field, const QString &text);
    bool isGroupLocked(SamplesEditGroup group) const;
    // Opens a unit when the desk is idle: drops the extra-unit and exposure
    // drafts, then reads the unit.
    QCoro::Task<void> selectUnit(QUuid unitId);
    // Reads the unit and fills the edit fields; true when applied and still
    // the latest detail read.
    QCoro::Task<bool> loadDetail(QUuid unitId, bool report);
    // Reads the selected unit again, refilling only groups neither dirty nor
    // under an unconfirmed write.
    QCoro::Task<bool> reloadSelectedDetail();
    void applyDetail(const SamplesUnitDetail &detail);
    // The shown unit read again: the groups typed or being written keep theirs.
    void mergeShownDetail(const SamplesUnitDetail &read);
    bool editsOfShownUnit() const;
    void markDetailStale(const QUuid &unitId, const QString &code);
    void closeUnit();
    // Back to the shown detail; edits and the extra-unit draft go.
    void discardCatalogueEdits();

    // --- a new catalogue item, created step by step ---
    const std::optional<SamplesCreateDraft> &creator() const noexcept { return m_creator; }
    // One of the creator draft's own steps waits for its retry.
    bool creatorPending() const;
    // A new draft with fresh ids; the shown unit closes.
    void openCreator();
    // An existing brand or collection of the loaded stock, or (none, or not
    // found) a new one; only before the draft has started.
    void chooseCreatorBrand(std::optional<QUuid> brandId);
    void chooseCreatorCollection(std::optional<QUuid> collectionId);
    void cancelCreator();
    // An import's next item as the creator draft. A draft already held is
    // never replaced: only the same item (by its unit id) is taken again,
    // gaining the steps `draft` marks done; false otherwise or while busy.
    bool adoptCreatorDraft(const SamplesCreateDraft &draft);
    // The draft's typed texts (its ids and steps stay); refused while one of
    // its steps is unconfirmed.
    bool setCreatorTexts(const SamplesCreateDraft &texts);
    // Runs the steps not yet confirmed: brand, collection, piece, unit.
    // `reveal`: the new unit is then shown in the inventory (read into the
    // list, let through its filters) and marked as the one just created.
    QCoro::Task<void> createCatalogueItem(bool reveal = false);
    // The unit of the item just created, marked in the inventory until
    // another unit is opened or a new item is begun.
    const std::optional<QUuid> &revealedUnit() const noexcept { return m_revealUnit; }

    // --- catalogue images ---
    const SamplesImageState &detailImage() const noexcept { return m_detailImage; }
    const QHash<QUuid, SamplesImageState> &thumbnails() const noexcept { return m_thumbnails; }
    // The pictures the checks decoded, for the views to draw without decoding
    // again; null unless the image state is ready.
    QImage detailPicture() const
    {
        return m_detailImage.kind == SamplesImageState::Case::ready ? m_detailPicture : QImage();
    }
    QImage thumbnailPicture(const QUuid &pieceId) const;
    QImage referencePicture() const
    {
        return m_referenceImage.kind == SamplesImageState::Case::ready ? m_referencePicture : QImage();
    }
    const QHash<QUuid, SamplesImageFreeze> &imageFreezes() const noexcept { return m_imageFreezes; }
    static constexpr qsizetype kMaxImageBytes = 8 * 1024 * 1024;
    // Checks the picked image, holds its bytes and starts the upload, whose
    // task it answers (ended at once when the pick is refused); the desk is
    // busy from this moment, so no save runs beside it.
    QCoro::Task<void> chooseCatalogueImage(QUuid pieceId, QByteArray bytes, QString contentType);
    // Prepares (once) and uploads the first held image; nothing while the
    // desk is busy (one upload at a time).
    QCoro::Task<void> uploadCatalogueImage();
    QCoro::Task<void> readDetailImage(QUuid pieceId, quint64 epoch);
    // The shown unit's image again, when the desk is idle.
    QCoro::Task<void> retryDetailImage();
    // Every distinct piece of the rows, one after the other; the latest read
    // of a piece owns its thumbnail.
    QCoro::Task<void> loadThumbnails(QList<SamplesStockUnit> rows);
    QCoro::Task<void> loadThumbnail(QUuid pieceId);
    QCoro::Task<void> loadPieceThumbnails(QList<QUuid> pieces);

    // --- member access and added units ---
    const std::optional<QList<SamplesExposureReview>> &accessPlan() const noexcept { return m_accessPlan; }
    const std::optional<QString> &accessIssue() const noexcept { return m_accessIssue; }
    // The access sheet's review read again: its problem line goes.
    void clearAccessIssue();
    // Sends the plan one collection at a time; with none, resumes the plan
    // that waits for its retry. A new plan is refused while one waits.
    QCoro::Task<void> applyAccessPlan(std::optional<QList<SamplesExposureReview>> plan);
    const std::optional<SamplesExtraUnit> &extraUnit() const noexcept { return m_extraUnit; }
    void startExtraUnit();
    // The draft's texts; refused while its write is unconfirmed.
    bool setExtraUnitTexts(const QString &size, const QString &reference, const QString &label);
    QCoro::Task<void> addExtraUnit();

    // --- writes ---
    // Saves the piece group, then the unit group; a retry resends the saved
    // bodies. Ends with a reload and one notice.
    QCoro::Task<void> saveCatalogueChanges();
    QCoro::Task<void> saveBrand();
    QCoro::Task<void> saveCollection();
    void setLorRequired(bool required);
    const WriteSlot &saveSlot() const noexcept { return m_saveSlot; }

    // Line choices the requests view holds but has not sent: unsaved work.
    bool stagedRequestChoices() const noexcept { return m_stagedRequestChoices; }
    void setStagedRequestChoices(bool staged);
    // A reply being typed (the composer holds text): request work. Turning
    // false answers a live change that waited for it.
    bool contextDraftOpen() const noexcept { return m_contextDraftOpen; }
    void setContextDraftOpen(bool open);
    // The requests view sends a run of staged decisions: request work.
    bool decisionBatchActive() const noexcept { return m_decisionBatchActive; }
    void setDecisionBatchActive(bool active);

    // Drafts the views open; only their presence is read here.
    void setInventorySheetOpen(bool open);
    bool inventorySheetOpen() const noexcept { return m_inventorySheetOpen; }

private:
    void setStock(StockLoad load, qsizetype keptRows);
    // Whether the list must cover the workspace: narrowed, or short of the
    // unit to reveal.
    bool wantsWholeStock() const;
    // Starts the read of the rest of the stock when it is wanted and none runs.
    void completeStockSoon();
    bool stockReadsOn() const;
    QCoro::Task<void> completeStock();
    // The revealed unit let through the filters that hide it, once listed.
    void letRevealedThrough();
    template <typename Row>
    QCoro::Task<SamplesPage<Row>> readPage(QString procedure, std::optional<QUuid> after,
                                           std::optional<QJsonValue> signature);
    QCoro::Task<void> renewSession();
    // The notice's RELOAD of the unit on display: merged into what is shown
    // (typed input stays), or read in full when another unit is shown.
    QCoro::Task<void> retryDetail(QUuid unitId);
    QCoro::Task<void> readDeskLists();
    // The read behind both ways into a request, with the reply to reveal.
    // `reveal` present: a reply is revealed, chosen as revealRequest says.
    QCoro::Task<void> showRequest(QUuid requestId, std::optional<std::optional<QUuid>> reveal);
    QCoro::Task<SamplesUnitDetail> readUnit(QUuid unitId);
    // A lost answer's check, given the saved body (SamplesFound); throws
    // when it cannot tell.
    using Confirm = std::function<QCoro::Task<SamplesFound>(QByteArray body)>;
    struct DeskWriteEnd
    {
        std::optional<SamplesFailure> failure;
        std::optional<qint64> revision;
        std::optional<QUuid> fileId;
        // The answer's bytes, for writes that answer more than a revision.
        QByteArray answer;
    };
    // Sends the body saved under `key` by the write rules; the entry goes
    // once the outcome is settled, and stays while it is open. A lost answer
    // whose check finds the record moved without proof of this desk's change
    // sends the same body once more: the operation id makes the server answer
    // what it did with it (its receipt, or its refusal now).
    QCoro::Task<DeskWriteEnd> sendWrite(WriteSlot *slot, QString key, QString procedure, QJsonObject parameters,
                                           Confirm confirm);
    Confirm revisionCheck(QUuid unitId, SamplesEditGroup group) const;
    // The checks of writes the unit's detail cannot judge by a revision
    // (SamplesStateChecks.cpp): a unit made under the desk's own id, a
    // piece's move, a collection's access, a reply.
    Confirm createdUnitCheck() const;
    Confirm orderCheck() const;
    Confirm exposureCheck() const;
    Confirm replyCheck() const;
    QCoro::Task<DeskWriteEnd> runUpload(QUuid pieceId, SamplesImageFreeze freeze);
    QCoro::Task<void> sendHeldImage();
    std::optional<SamplesFailure> imagePickRefusal(const QUuid &pieceId, const QByteArray &bytes,
                                                   const QString &contentType) const;
    struct GroupWrite
    {
        SamplesEditGroup group;
        QString key;
        QString procedure;
        QJsonObject parameters;
    };
    // The groups' writes one after the other, each checked by the group's
    // revision; the first failure stops the run. Ends with one notice.
    QCoro::Task<void> saveGroups(QList<GroupWrite> writes, QString title, SamplesRetry retry, QUuid unitId);
    QStringList creatorKeys() const;
    bool groupSaveRuns(SamplesEditGroup group) const;
    qint64 &expectedOf(SamplesEditGroup group);
    bool &dirtyOf(SamplesEditGroup group);
    // The unit again: the shown one merged, another read in full.
    QCoro::Task<bool> reloadUnit(QUuid unitId);
    QCoro::Task<void> reloadAfterWrite(QString title, QUuid unitId, bool imageCheck = false);
    QCoro::Task<void> reloadAfterRefusal(SamplesFailure failure, SamplesRetry retry, QUuid unitId);
    void clearListNoticeIfCurrent();
    // The steps of the draft in `m_movement` not yet finished; the draft
    // shows the progress after every step. Throws the first failure.
    QCoro::Task<void> writeMovement();
    QCoro::Task<void> markMovementPendingAndReload();
    // `failure` none: recorded under `title`. A guard's refusal says its own sentence.
    void announceMovementOutcome(std::optional<QString> title, std::optional<SamplesFailure> failure, bool pending);
    // The notice after a decision whose re-open did not end current.
    SamplesNotice decisionReloadNotice(QString title, QString detail, const QString &fallback, bool reopened) const;
    QCoro::Task<bool> reopenAfterDecision(QUuid requestId);
};

} // namespace orvo
