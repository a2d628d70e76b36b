#pragma once

#include "appstate/TenantContext.h"
#include "cache/CacheStore.h"
#include "directory/DirectoryCachedArea.h"
#include "editorial/EditorialJournal.h"
#include "editorial/EditorialLoad.h"
#include "editorial/EditorialMutation.h"
#include "editorial/EditorialScrollPosition.h"
#include "platform/async/RunInTurn.h"
#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/desk/EditorialBoardHook.h"
#include "relationships/RelationshipRecords.h"
#include "workspace/WorkspaceStore.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace orvo {

struct EditorialAssetSession;
class DirectoryState;
class EditorialClient;
class KeychainStore;
class TovelLeadsNavigation;
class TovelRelationshipState;

// The desk's whole content at one moment: what a content read assembles and
// what a saved copy holds.
struct EditorialDeskSnapshot
{
    EditorialWorkspace workspace;
    EditorialStoryWorkspace stories;
    EditorialBoardSnapshot board;
    TovelRelationshipWorkspace leads;

    // {"workspace", "stories", "board", "leads"} in saved-copy form.
    QJsonObject toJson() const;
    // A saved copy's text, read on the fast path. Throws JsonError for a copy
    // that is not a desk.
    static EditorialDeskSnapshot fromSavedCopy(QByteArrayView text);
};

// A pick the server confirmed: the entry's new preference revision and state.
struct EditorialConfirmedPick
{
    qint64 revision = 0;
    bool selected = false;
    friend bool operator==(const EditorialConfirmedPick &, const EditorialConfirmedPick &) = default;
};

// Quiet failures: a cancelled task or request.
bool isEditorialCancellation(const std::exception_ptr &error);

// The store behind the editorial desk and every Publishing screen that shows
// issues, shortlists, stories, the board or leads. It reads the desk in one
// load that starts with an access check, drops answers a newer load, reset or
// tenant change made stale (`epoch`, `readEpoch`, `identityEpoch`), keeps the
// last good desk in the workspace's read cache, and runs every change as one
// journalled server operation settled by receipt, by one operation check or
// by the operator's conflict review. GUI thread; changed() announces every
// change of a published value.
class EditorialDeskState final : public WorkspaceStore
{
    Q_OBJECT

public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr char kAccessProcedure[] = "orvo_tovel_get_editorial_desk_access";
    static constexpr char kWorkspaceProcedure[] = "orvo_tovel_get_editorial_workspace";
    static constexpr char kContributorsProcedure[] = "orvo_tovel_get_editorial_contributors";
    static constexpr char kBoardProcedure[] = "orvo_tovel_get_editorial_board";
    static constexpr char kStoriesProcedure[] = "orvo_tovel_get_editorial_stories";
    static constexpr char kRelationshipsProcedure[] = "orvo_tovel_get_relationships";
    static constexpr char kCitiesProcedure[] = "orvo_get_city_list";
    // Rows a page of the city list asks for: the service's answer cap.
    static constexpr qint64 kCityPageRows = 1000;
    static constexpr char kSearchProcedure[] = "orvo_tovel_search_editorial_identities";
    static constexpr char kMutateProcedure[] = "orvo_tovel_mutate_editorial";
    static constexpr char kOperationProcedure[] = "orvo_tovel_get_editorial_operation";

    static QString pickRetryNotice();
    // Applied on the server, the read after it failed.
    static constexpr char kSavedNotRefreshedText[] =
        "Saved. The latest Editorial Desk details could not be refreshed. Try again before making another change.";
    // Applied on the server, access gone before the read after it.
    static constexpr char kSavedAccessEndedText[] = "Saved. Editorial Desk access is no longer available.";
    static constexpr char kUnreadableInputText[] =
        "A change saved on this Mac can no longer be read. Discard it to make changes again.";

    // The client and the keychain outlive the store.
    EditorialDeskState(std::shared_ptr<EditorialClient> client, KeychainStore &keychain,
                       std::optional<QUuid> initialIssue = std::nullopt, QObject *parent = nullptr);
    ~EditorialDeskState() override;

    // --- creator hooks ---
    // The open read cache when it belongs to the tenant; unset: no local mirror.
    std::function<CacheStore *(const QUuid &tenant)> localStore;
    // Whether an access read for the tenant and actor still belongs to the signed-in operator.
    std::function<bool(const QUuid &tenant, const QUuid &actor)> admitsActor;
    // The console's own refusal of writes at this moment (a read-only
    // workspace, a paused session); none while writes may be sent. Unset:
    // never refused here.
    enum class WriteGuard { readOnly, paused };
    std::function<std::optional<WriteGuard>()> writeGuard;
    // How the relationship and board stores are made on first use; without
    // a relationship maker the desk has no relationship store.
    void setRelationshipMaker(std::function<std::unique_ptr<TovelRelationshipState>()> make);
    // The workspace session's relationship store, which the desk uses in
    // place of making its own; the session keeps it beyond the desk.
    void setSharedRelationships(TovelRelationshipState *store) { m_sharedRelationships = store; }
    void setBoardMaker(std::function<std::unique_ptr<EditorialBoardHook>()> make);
    // The monotonic clock of the refresh gate and the freshness limit.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // How long live contact details stay after a good read (90 s).
    void setSavedCopyLifetime(std::chrono::milliseconds lifetime) { m_savedCopyLifetime = lifetime; }
    std::optional<TenantContext> documentContext;
    // Gives the Publishing forms a Directory store for contact and talent
    // lookups; a new, empty one unless the creator says otherwise.
    std::function<QCoro::Task<std::unique_ptr<DirectoryState>>()> makeDirectory;
    // A new asset-files session for a story's references, per caller.
    std::function<std::unique_ptr<EditorialAssetSession>()> makeAssetService;

    // --- lazily made stores ---
    TovelRelationshipState *relationships();
    bool relationshipsBusy() const;
    EditorialBoardHook &board();
    TovelLeadsNavigation &leadsNavigation() const { return *m_leadsNavigation; }
    EditorialScrollPosition &productionScrollPosition() const { return *m_productionScroll; }
    EditorialScrollPosition &storyScrollPosition() const { return *m_storyScroll; }
    const std::shared_ptr<EditorialClient> &client() const noexcept { return m_client; }

    // --- published values ---
    EditorialLoad phase() const noexcept { return m_phase; }
    const std::optional<EditorialWorkspace> &workspace() const noexcept { return m_workspace; }
    const std::optional<EditorialAccess> &access() const noexcept { return m_access; }
    const std::optional<EditorialMutation> &bookingReview() const noexcept { return m_bookingReview; }
    const std::optional<EditorialMutation> &pending() const noexcept { return m_pending; }
    bool writing() const noexcept { return m_writing; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    bool conflict() const noexcept { return m_conflict; }
    bool conflictReviewed() const noexcept { return m_conflictReviewed; }
    // True while [ KEEP CURRENT VERSION ] asks the backend about the pending
    // change: nothing re-applies it meanwhile.
    bool keepChecking() const noexcept { return m_keepChecking; }
    bool saved() const noexcept { return m_saved; }
    bool duplicatePerson() const noexcept { return m_duplicatePerson; }
    const QList<EditorialIdentity> &identities() const noexcept { return m_identities; }
    EditorialLoad identityPhase() const noexcept { return m_identityPhase; }
    const std::optional<QString> &identityNotice() const noexcept { return m_identityNotice; }
    EditorialLoad directoryPhase() const noexcept { return m_directoryPhase; }
    EditorialLoad networkPhase() const noexcept { return m_networkPhase; }
    const QList<EditorialCity> &cities() const noexcept { return m_cities; }
    EditorialLoad citiesPhase() const noexcept { return m_citiesPhase; }
    const std::optional<EditorialStoryWorkspace> &storyData() const noexcept { return m_storyData; }
    EditorialLoad storyPhase() const noexcept { return m_storyPhase; }
    const QString &deskPage() const noexcept { return m_deskPage; }
    const QString &lastPlanPage() const noexcept { return m_lastPlanPage; }
    const std::optional<QUuid> &openedStory() const noexcept { return m_openedStory; }
    const std::optional<QUuid> &selectedStory() const noexcept { return m_selectedStory; }
    const std::optional<QUuid> &selectedIssue() const noexcept { return m_selectedIssue; }
    const std::optional<QUuid> &selectedEntry() const noexcept { return m_selectedEntry; }
    const std::optional<QString> &shortlistScroll() const noexcept { return m_shortlistScroll; }
    const QList<EditorialColleague> &colleagues() const noexcept { return m_colleagues; }
    const std::optional<QString> &colleagueNotice() const noexcept { return m_colleagueNotice; }
    const std::optional<EditorialRemoval> &removal() const noexcept { return m_removal; }
    const std::optional<QString> &listNotice() const noexcept { return m_listNotice; }
    const std::optional<QString> &mirrorNotice() const noexcept { return m_mirrorNotice; }
    const QList<EditorialMutation> &pickQueue() const noexcept { return m_pickQueue; }
    const QHash<QUuid, EditorialConfirmedPick> &confirmedPicks() const noexcept { return m_confirmedPicks; }

    // Filters and list state the screens bind directly.
    struct Filters
    {
        bool productionPaused = false;
        QString productionOwner = QStringLiteral("All owners");
        QString storyQuery;
        QString storyOwner = QStringLiteral("All owners");
        QString storyStage = QStringLiteral("All stages");
        QString storyIssue = QStringLiteral("All issues");
        QString storySort = QStringLiteral("Newest first");
        bool storyArchived = false;
        bool allContributorIssues = false;
        QString shortlistQuery;
        QString shortlistDiscipline = QStringLiteral("All disciplines");
        QString shortlistCity = QStringLiteral("All cities");
        bool inspectorVisible = true;
        bool includeArchived = false;
        bool operator==(const Filters &) const = default;
    };
    const Filters &filters() const noexcept { return m_filters; }
    void setFilters(Filters filters);
    void setShortlistScroll(std::optional<QString> anchor);

    // --- plain fields other screens read and write ---
    std::optional<QString> storyEntryAction; // the production action the story sheet goes to first
    std::optional<QString> storyEntryGroup;  // "Team", "Shoot" or none
    QHash<QUuid, QString> storyTabs;
    QHash<QUuid, QString> storyPanels;
    bool storyReadsRequested = false;
    const QHash<QUuid, QString> &issueScroll() const noexcept { return m_issueScroll; }
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<QString> &scope() const noexcept { return m_scope; }
    qint64 epoch() const noexcept { return m_epoch; }
    qint64 readEpoch() const noexcept { return m_readEpoch; }
    qint64 identityEpoch() const noexcept { return m_identityEpoch; }
    CacheScopePhase mirrorPhase() const noexcept { return m_mirrorPhase; }
    // The desk's reads fail since the last one that succeeded.
    bool readsFailing() const noexcept { return m_readFailure.has_value(); }
    bool usingSavedCopy() const noexcept { return m_usingSavedCopy; }
    bool savedOnDisk() const noexcept { return m_savedOnDisk; }
    const std::optional<EditorialMirrorFilter> &committedFilter() const noexcept { return m_committedFilter; }
    const std::optional<qint64> &committedRevision() const noexcept { return m_committedRevision; }
    bool hasTimeDependentContent() const noexcept { return m_hasTimeDependentContent; }
    bool picksLoaded() const noexcept { return m_picksLoaded; }
    bool sendingPicks() const noexcept { return m_sendingPicks; }
    const WriteSlot &writeSlot() const noexcept { return m_writeSlot; }

    // --- creation, tenant, reset, refresh gate ---
    void adoptTenant(QUuid tenantId);
    // Clears the desk's content and change state; with `erasing` also the
    // saved copies and the operator's protected input.
    void reset(bool erasing);
    // The shell's form: (clearing protected input, keeping the journal key).
    void reset(bool clearingProtectedInput, bool keepingScope);
    QCoro::Task<void> refreshIfNeeded(bool onlyWhenStale);
    // Reads wait while the session gate is not open (a lost connection being
    // recovered, a sign-in asked for): no refresh starts (the loop's passes,
    // activation, the cache sync's), and a read that fails meanwhile changes
    // nothing, so the desk stays as it was for the gate to open onto.
    bool readsPaused() const;
    void clearIdentitySearch();

    // --- pages and selection ---
    void showPage(const QString &page);
    QString pageGroup() const;
    // A plan tab: shows the plan page and remembers it, without showPage's
    // bookkeeping of the page being left.
    void choosePlanPage(const QString &page);
    void openStory(QUuid id, std::optional<QString> group = std::nullopt, std::optional<QString> action = std::nullopt);
    void openListedStory(QUuid id);
    std::optional<EditorialIssue> selectedIssueRecord() const;
    // The chosen Issue as the desk last listed it, while another Issue's desk
    // opens empty: names it in the header, never a ground to write on.
    std::optional<EditorialIssue> issueBeingOpened() const;
    std::optional<EditorialEntry> selectedEntryRecord() const;
    std::optional<EditorialStory> openedStoryRecord() const;

    // --- the load ---
    QCoro::Task<void> load(bool quiet, bool skipWorkspace, bool onlyIfChanged);
    bool isAccessLoss(const std::exception_ptr &error) const;
    EditorialMirrorFilter currentMirrorFilter() const;
    QCoro::Task<void> reloadIfFilterChanged();

    // --- side reads and person queries ---
    QCoro::Task<EditorialStoryWorkspace> readStories(CancelToken token = CancelToken());
    QCoro::Task<TovelRelationshipWorkspace> readRelationships(CancelToken token = CancelToken());
    QCoro::Task<void> loadCities();
    QCoro::Task<void> selectIssue(QUuid id);
    void clearDuplicatePerson();
    // The contributor the desk's sheets work on; none clears it.
    void selectEntry(std::optional<QUuid> id) { publish(m_selectedEntry, std::move(id)); }
    // A form's own refusal, shown where the desk shows its outcomes.
    void showNotice(std::optional<QString> text) { setNotice(std::move(text)); }
    // The shortlist notice bar's dismiss button.
    void dismissListNotice() { setListNotice(std::nullopt); }
    bool hasEntry(const EditorialIdentity &identity, const std::optional<QUuid> &excluded = std::nullopt) const;
    bool showsIdentityResults() const;
    QCoro::Task<void> searchIdentities(QString query);
    static QList<EditorialIdentity> mergeIdentities(const QList<EditorialIdentity> &list, QSet<QUuid> &members,
                                                    QSet<QUuid> &contacts);

    // --- writes ---
    bool canWrite() const;
    // Why the console refuses every write now, before sending, as a control
    // that is off says it; none when it does not.
    std::optional<QString> guardRefusal() const;
    // The same, and then the operator's own right: a desk the operator may
    // read but not change says so.
    std::optional<QString> writeRefusal() const;
    static constexpr char kRightRefusalText[] = "Your role can read the editorial desk but not change it.";
    // A write started while the guard refuses: the request guard's own
    // refusal goes to `notice` (nothing is journalled or sent) and the
    // answer is true; false while writes may be sent.
    bool refuseWhileGuarded();
    // The request guard's own sentence for the refusal now in force.
    std::optional<QString> guardRefusalNotice() const;
    // The guard's inputs changed (read-only flag, session): controls look
    // again, and a gate that opened again announces gateReopened() once.
    void guardChanged();
    QCoro::Task<bool> mutate(QString action, EditorialJSON::Object payload);
    // "[ RETRY ]": sends the pending operation again, same id; one whose
    // last answer was lost is checked first and sent only when the server
    // does not hold it.
    QCoro::Task<bool> send();
    bool boardReadyAfterWrite(const QString &action);
    void revealAddedEntry(const EditorialMutation &mutation);
    static std::optional<QString> failureMessages(const QString &text);
    QCoro::Task<void> checkOperation();
    QCoro::Task<void> keepCurrentVersion();
    QCoro::Task<void> reviewLatest();
    QCoro::Task<void> applyMyChanges();
    bool pendingIsDecision() const;
    // Saved input of the operator that could not be read back (journal key
    // suffixes); while any is left nothing is written.
    const QStringList &unreadableInput() const noexcept { return m_unreadableInput; }
    // Erases it from the keychain (the operator confirmed); writes are free again.
    QCoro::Task<void> discardUnreadableInput();

    // --- booking review hold ---
    QCoro::Task<bool> holdBookingReview(EditorialCandidate candidate, std::optional<QString> routeKey,
                                        std::optional<QString> routeFingerprint,
                                        std::optional<QString> releaseReason);
    std::optional<EditorialJSON::Object> bookingRevisions(const EditorialCandidate &candidate);
    std::optional<QUuid> candidateBeingWritten(const QUuid &storyId) const;

    // --- picks ---
    EditorialEntry entryWithPicks(const EditorialEntry &entry) const;
    // A press while an earlier one is still being kept waits for it: each
    // press flips the star as the one before it left it.
    QCoro::Task<void> togglePick(QUuid entryId);
    void sendPicks();

    // --- shortlist ---
    QCoro::Task<void> afterSave(EditorialReceipt receipt, EditorialMutation mutation);
    QCoro::Task<bool> removeEntry(EditorialEntry entry);
    QCoro::Task<bool> undoRemoval();
    QCoro::Task<bool> addCandidate(QUuid storyId, QString roleKey, EditorialJSON person);
    bool matchesShortlistFilters(const EditorialEntry &entry) const;
    void resumeBookingReview();

    // --- the desk screen's own moves ---
    // The page itself, as a plan tab or the way back from a routed
    // discussion sets it: the remembered plan page stays as it is.
    void setDeskPage(const QString &page) { publish(m_deskPage, page); }
    void setSelectedStory(std::optional<QUuid> id) { publish(m_selectedStory, std::move(id)); }
    void closeStory() { publish(m_openedStory, std::optional<QUuid>()); }
    void clearSelectedIssue() { publish(m_selectedIssue, std::optional<QUuid>()); }
    // "Cancel review": drops the held booking review and its journal copy;
    // nothing without a journal scope.
    void cancelBookingReview();

signals:
    // The reads or the writes were refused and may go again (the session
    // recovered or signed in again, the workspace became writable): what
    // the desk shows is read again at once rather than on its next pass.
    // Moves of one turn of the event loop announce it once.
    void gateReopened();

private:
    struct LoadContext;
    struct LastGood
    {
        QByteArray stored; // the copy's text as written
        // Read from `stored` when first shown: most live reads never need it.
        std::optional<EditorialDeskSnapshot> snapshot;
    };
    // The last good copy as the desk shows it; none without one (or when its
    // stored form does not read back).
    std::optional<EditorialDeskSnapshot> lastGoodSnapshot();

    template <typename T>
    void publish(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit changed();
    }
    void setNotice(std::optional<QString> text) { publish(m_notice, std::move(text)); }
    void setListNotice(std::optional<QString> text) { publish(m_listNotice, std::move(text)); }
    void setPhase(EditorialLoad phase) { publish(m_phase, phase); }
    std::chrono::steady_clock::time_point now() const { return m_clock(); }
    void bumpEpochs();

    // The load's steps (EditorialDeskLoad.cpp).
    QCoro::Task<QByteArray> call(QString procedure, EditorialJSON::Object params, CancelToken token = CancelToken());
    bool stale(const LoadContext &context) const;
    // A failed read goes to the failure handling; either ends the load, as a stale one does.
    bool endsLoad(const LoadContext &context, const std::exception_ptr &failure);
    bool deskIsStoryPage() const;
    void applyWorkspace(const EditorialWorkspace &answer);
    void applyStories(const EditorialStoryWorkspace &answer);
    QCoro::Task<void> readContent(EditorialAccess access, QUuid tenant, std::optional<qint64> deskRevision,
                                  std::shared_ptr<LoadContext> context);
    QCoro::Task<void> finishLoad(std::shared_ptr<LoadContext> context);
    void handleReadFailure(const LoadContext &context, std::exception_ptr error);

    // The local mirror (EditorialDeskLocalCopy.cpp).
    // Without adoptLeads the relationship store keeps its own (newer) leads.
    void applySnapshot(const EditorialDeskSnapshot &snapshot, bool savedCopy, bool adoptLeads = true);
    // The first step of a content read; answers whether the mirror was reopened.
    bool openSavedDesk(const EditorialAccess &access, CacheStore *store);
    // leadsCurrent false: the relationship store read on its own since, and keeps its leads.
    void commitLiveRead(const EditorialDeskSnapshot &live, std::optional<qint64> deskRevision, CacheStore *store,
                        bool reopened, bool leadsCurrent);
    void clearMirror(bool removeSaved);
    void denyAccess();
    void restartSavedCopyTimer();
    CacheStore *storeFor(const QUuid &tenant) const;

    // Writes (EditorialDeskWrites.cpp and EditorialDeskSettling.cpp).
    QCoro::Task<void> classifyWriteFailure(std::exception_ptr failure, EditorialMutation sent, qint64 epoch);
    QCoro::Task<void> dropPendingInput();
    // Keeps the operation in the journal under the key; answers the text to
    // show when it could not, none when it is kept.
    QCoro::Task<std::optional<QString>> protect(EditorialMutation operation, QString key);
    static EditorialJSON::Object operationParams(const EditorialMutation &operation);
    // The mutation; its failure is kept for the desk's own classification too.
    static QCoro::Task<EditorialReceipt> sendOperation(std::shared_ptr<EditorialClient> client,
                                                       EditorialJSON::Object params,
                                                       std::shared_ptr<std::exception_ptr> failure, CancelToken token);
    QCoro::Task<std::optional<EditorialOperationStatus>> askOperation(EditorialMutation asked, qint64 epoch,
                                                                      const char *failedText);
    bool refreshedFor(const QString &action) const;
    // checkOperation's answer: whether the server holds the pending change
    // and the desk settled it (none: not known, or not settled yet).
    QCoro::Task<std::optional<bool>> checkPending();

    // Picks (EditorialDeskPicks.cpp).
    QCoro::Task<void> runPickSender(qint64 epoch, QString scope);
    QCoro::Task<void> togglePickInTurn(QUuid entryId);
    // Stores the queue under the key; answers the failure's text, none when stored.
    QCoro::Task<std::optional<QString>> savePicks(QList<EditorialMutation> queue, QString key);
    void clearPicks();
    QCoro::Task<std::optional<QList<EditorialIdentity>>> searchSource(QString source, QString query);

    std::shared_ptr<EditorialClient> m_client;
    EditorialJournal m_journal;
    const std::optional<QUuid> m_initialIssue;
    Clock m_clock;
    std::chrono::milliseconds m_savedCopyLifetime{std::chrono::seconds(90)};
    std::function<std::unique_ptr<TovelRelationshipState>()> m_makeRelationships;
    std::function<std::unique_ptr<EditorialBoardHook>()> m_makeBoard;
    std::unique_ptr<TovelRelationshipState> m_relationships;
    TovelRelationshipState *m_sharedRelationships = nullptr;
    std::unique_ptr<EditorialBoardHook> m_board;
    std::unique_ptr<TovelLeadsNavigation> m_leadsNavigation;
    std::unique_ptr<EditorialScrollPosition> m_productionScroll;
    std::unique_ptr<EditorialScrollPosition> m_storyScroll;

    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<EditorialWorkspace> m_workspace;
    std::optional<EditorialAccess> m_access;
    std::optional<EditorialMutation> m_bookingReview;
    std::optional<EditorialMutation> m_pending;
    // Input that ended (made, settled by its check, cancelled or dropped)
    // whose copy the keychain may still hold: a read of the journal never
    // offers it back; the sign-out's erase removes the copy.
    QSet<QUuid> m_endedInput;
    // The pending change whose last send may have been made (its answer was
    // lost, or it came back from the journal): asked for before it is sent again.
    std::optional<QUuid> m_unclearId;
    bool m_writing = false;
    std::optional<QString> m_notice;
    bool m_conflict = false;
    bool m_conflictReviewed = false;
    bool m_keepChecking = false;
    bool m_saved = false;
    bool m_duplicatePerson = false;
    QList<EditorialIdentity> m_identities;
    EditorialLoad m_identityPhase = EditorialLoad::idle;
    std::optional<QString> m_identityNotice;
    EditorialLoad m_directoryPhase = EditorialLoad::idle;
    EditorialLoad m_networkPhase = EditorialLoad::idle;
    QList<EditorialCity> m_cities;
    EditorialLoad m_citiesPhase = EditorialLoad::idle;
    std::optional<EditorialStoryWorkspace> m_storyData;
    // The last answer of each large read and what it decoded to: the same
    // bytes again give the same (shared) value, so an idle desk's refresh
    // neither decodes them again nor finds anything to announce.
    template <typename T>
    struct DecodedAnswer
    {
        QByteArray body;
        T value;
    };
    template <typename T>
    static T decodedAnswer(std::optional<DecodedAnswer<T>> &last, const QByteArray &body)
    {
        if (!last || last->body != body)
            last = DecodedAnswer<T>{body, T::decode(body)};
        return last->value;
    }
    std::optional<DecodedAnswer<EditorialWorkspace>> m_workspaceAnswer;
    std::optional<DecodedAnswer<EditorialStoryWorkspace>> m_storiesAnswer;
    EditorialLoad m_storyPhase = EditorialLoad::idle;
    QString m_deskPage = QStringLiteral("Team Shortlist");
    QString m_lastPlanPage = QStringLiteral("By Issue");
    std::optional<QUuid> m_openedStory;
    std::optional<QUuid> m_selectedStory;
    Filters m_filters;
    std::optional<QString> m_shortlistScroll;
    QHash<QUuid, QString> m_issueScroll;
    QList<EditorialColleague> m_colleagues;
    std::optional<QString> m_colleagueNotice;
    std::optional<QUuid> m_selectedIssue;
    std::optional<QUuid> m_selectedEntry;
    std::optional<EditorialRemoval> m_removal;
    std::optional<QString> m_listNotice;
    std::optional<EditorialRemoval> m_removalIntent;

    std::optional<QString> m_mirrorNotice;
    CacheScopePhase m_mirrorPhase = CacheScopePhase::neverDownloaded;
    // What the last failed read logged, until a read succeeds.
    std::optional<QString> m_readFailure;
    bool m_savedOnDisk = false;
    std::optional<EditorialMirrorFilter> m_committedFilter;
    std::optional<LastGood> m_lastGood;
    QList<EditorialIssue> m_issuesBeforeOpening;
    bool m_usingSavedCopy = false;
    std::optional<qint64> m_committedRevision;
    std::optional<std::chrono::steady_clock::time_point> m_lastContentRead;
    bool m_hasTimeDependentContent = false;
    std::optional<std::chrono::steady_clock::time_point> m_lastAccessCheck;
    CancelToken m_expiry; // the running saved-copy timer's

    qint64 m_epoch = 0;
    qint64 m_readEpoch = 0;
    qint64 m_identityEpoch = 0;
    std::optional<QString> m_scope;
    // Every scope the desk read in this session: a workspace left keeps its
    // input for a return, and the sign-out erases it with the current one.
    QStringList m_boundScopes;
    std::optional<QUuid> m_tenant;
    // The closing step of a load has read the journal of `m_scope`: only then
    // may anything be written (a pending change could still come back).
    bool m_journalRead = false;
    QStringList m_unreadableInput;

    QList<EditorialMutation> m_pickQueue;
    std::shared_ptr<RunTurn> m_pickPress;
    QHash<QUuid, EditorialConfirmedPick> m_confirmedPicks;
    bool m_picksLoaded = false;
    bool m_sendingPicks = false;
    // A confirmed pick is still in the journal: the next save clears it.
    bool m_picksJournalBehind = false;
    // The guard's refusal of a pick, while it may still be over the list.
    std::optional<QString> m_pickRefusal;
    // What guardChanged last saw: the desk could read, could write.
    bool m_readsWereOpen = true;
    bool m_writesWereOpen = true;
    bool m_reopenQueued = false;

    WriteSlot m_writeSlot;
    WriteSlot m_pickSlot;
};

} // namespace orvo
