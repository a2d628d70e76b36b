// The Stories walk's store (see StoryWalkTest.cpp): the operator's and a
// colleague's moves on the desk's Stories, and what is checked after each step
// and once the walk settles. Its checks are in StoryWalkStore.cpp, the forms'
// moves and the pending change's presses in StoryWalkForms.cpp, the
// commission and booking reviews' in StoryWalkDecisions.cpp.
#pragma once

#include "publishing/StoryDeskWalk.h"
#include "publishing/stories/StoriesFixture.h"

#include "editorial/EditorialJournal.h"

#include "platform/json/UuidText.h"
#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/EditorialNewStoryForm.h"
#include "publishing/stories/EditorialOutputForm.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/shared/EditorialPendingReview.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/sheet/SheetHost.h"
#include "publishing/screens/desk/EditorialConflictBar.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/stories/views/EditorialBookingReviewView.h"
#include "publishing/stories/views/EditorialCommissionReviewView.h"
#include "publishing/stories/views/EditorialContactSelectorView.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QJsonArray>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>

#include <memory>

namespace orvo {
class StoryDocumentState;
} // namespace orvo

namespace orvo::localbackend {
class SharedShootsStandIn;
class StoryDocumentsStandIn;
} // namespace orvo::localbackend

namespace orvo::test::story_walk {

const QString kMutate = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(EditorialDeskState::kMutateProcedure);

// The Story's second person: Bo, bookable directly or through his agent.
const QString kStoriesCandidateBo = QStringLiteral("7c000000-0000-4000-8000-000000000002");

// When a colleague's decision was made, as their console sent it: across a
// year end, on a zone's change, and one no parser reads (kept as text).
inline QString storyWalkDecidedAt(WalkRandom &random)
{
    static const QStringList times{QStringLiteral("2031-12-31T23:30:00-05:00"), QStringLiteral("2032-01-01T00:15:00+09:00"),
                                   QStringLiteral("2031-03-30T02:30:00+02:00"), QStringLiteral("2031-10-26T02:30:00+01:00"),
                                   QStringLiteral("soon after lunch")};
    return times.at(random.below(times.size()));
}

inline QJsonObject storyWalkRoute(const QString &key, const QString &fingerprint, const QString &name, const QString &address,
                           bool agent)
{
    QJsonObject route{{"key", key},       {"fingerprint", fingerprint}, {"label", agent ? "Agent" : "Direct"},
                      {"name", name},     {"channel", "email"},         {"address", address}};
    if (agent) {
        route.insert(QStringLiteral("representative_id"), QStringLiteral("7d000000-0000-4000-8000-0000000000a1"));
        route.insert(QStringLiteral("capacity"), QStringLiteral("agent"));
    }
    return route;
}

// One send of a composer begun from the Story's screen.
struct DocumentPress
{
    int step = 0;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    QString operation; // its save's operation id, lower case
    ShownOutcome shown;
};

// One commission or booking decision the operator pressed.
struct DecisionPress
{
    QString action;   // story_commission, story_reverse_commission, candidate_book, candidate_release
    QString objectId; // the Story's or the candidate's, lower case
    QString reason;   // as typed (a reversal's and a release's)
    QString routeKey; // a booking's
    QString routeFingerprint;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
    bool reviewOpen = false;   // its review is still open
    QString typedReason;       // what its review's reason reads now
};

// What one press showed once it ended.
struct StoryPress
{
    QString action;            // story_create, output_edit
    QString title;             // the title it sent (a create's tells it apart)
    QJsonObject sent;          // the payload as the form built it
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
    bool formOpen = false;     // the form stayed open (not confirmed)
    QString typedTitle;        // what its title field reads now
};

class StoryWalkStore final : public WalkStore
{
public:

    // `session` shown in the console's shell, its Publishing module over `desk`.
    StoryWalkStore(StandIn &standIn, WorkspaceSession &session, EditorialDeskState &desk,
                   std::shared_ptr<localbackend::EditorialDeskStandIn> data, std::function<void()> load,
                   QNetworkAccessManager *network, InMemoryKeychainStore &keychain)
        : m_standIn(standIn)
        , m_session(session)
        , m_desk(desk)
        , m_data(std::move(data))
        , m_load(std::move(load))
        , m_network(network)
        , m_keychain(keychain)
        , m_deskScreen(session, desk, network, keychain)
    {
    }

    QString name() const override { return QStringLiteral("stories"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A desk read held while a colleague changes a Story, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // What its walk is without leaves those moves nothing to act on.
    // A change left unclear stays pending as sent, and the desk takes no
    // other until it is checked, retried or kept: no retry goes with other input.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::saysNo});
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("a change left unclear stays pending as sent and turns every other change off "
                                      "until it is checked, retried or kept: no retry goes with other input")});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("a lost change's check reads the desk operation's own "
                                                                 "receipt by its id, no list")});
        return out;
    }
    // The booking review closed, or signed out of, while its options are read.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("booking-review"), QStringLiteral("booking-options"), QStringLiteral("close-booking")},
                {QStringLiteral("booking-review"), QStringLiteral("booking-options"), QStringLiteral("session:signOut")}};
    }
    // A new Story's create and an output's save pressed under a lost
    // answer: the desk keeps the change pending until its check says.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("create"), QStringLiteral("mutate")}, {QStringLiteral("save-output"), QStringLiteral("mutate")}};
    }
    // A new Story's title typed key by key while the session ends or the
    // operator signs out: the new-Story sheet holds it after.
    std::optional<WalkAction> firstDraft() override
    {
        return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
    }

    void open() override;

    std::vector<WalkAction> operatorActions() override;

    std::vector<WalkAction> colleagueActions() override;

    std::vector<WalkRequest> requests() override;

    std::vector<WalkControl> controls() override;

    // The desk's journal: its pending change and the held booking review.
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }
    // A pending change under the desk's key kept for another workspace:
    // offered for discarding, never sent from here.
    std::optional<WalkKeychainItem> foreignItem() override
    {
        const std::optional<EditorialAccess> &access = m_desk.access();
        if (!access || !access->tenantId || !access->actorId)
            return std::nullopt;
        const QUuid elsewhere{QStringLiteral("6d000000-0000-4000-8000-0000000000f9")};
        const EditorialMutation kept = EditorialMutation::create(
            elsewhere, *access->actorId, QStringLiteral("story_archive"),
            {{QStringLiteral("id"), EditorialJSON::string(QString::fromLatin1(kForeignChange))}});
        return WalkKeychainItem{EditorialJournal::service(), EditorialJournal::key(*access->tenantId, *access->actorId),
                                EditorialMutation::encode(kept)};
    }
    static constexpr char kForeignChange[] = "a-change-kept-for-another-workspace";

    void held(const WalkView &view, WalkChecks &checks) override;

    QCoro::Task<void> settle() override;

    // The desk, its list and header, with the Story sheet and its composers
    // standing over it as the module hosts them.
    QWidget *screen() override;
    // The letter or call-sheet composer the Story's document page shows.
    QWidget *shownComposer() const;
    // How many letters and call sheets were picked from [ PREPARE ].
    qsizetype documentsBegun() const { return m_documentsBegun; }
    // What edits a draft only, or reads a receipt.
    QStringList notWriteControls() const override { return storyDeskNotWriteControls(); }

    void settled(const WalkView &view, WalkChecks &checks) override;

    // A refresh the desk refused, or one served without a request, has let
    // no read go once its pass is taken and nothing it began is out.
    bool readUnderWay() override;

private:
    // --- the operator ---
    // The new-Story sheet, one of the desk's sheets, opened by the header's
    // [ + STORY ]: its fields typed key by key, its create button pressed
    // once or twice, left by its cancel or Escape.
    EditorialNewStoryFormView *newStoryView() const
    {
        EditorialDeskView *desk = deskView();
        SheetHost *host = desk ? &desk->sheets().deskSheet() : nullptr;
        return host && host->isRequested() ? qobject_cast<EditorialNewStoryFormView *>(host->content()) : nullptr;
    }
    bool storySheetOpen() const { return newStoryView() != nullptr; }
    QCoro::Task<void> newStory(WalkRandom &random);
    // A replayed trace may name a move the state no longer offers: it does nothing then.
    QCoro::Task<void> typeConcept(WalkRandom &random);
    QCoro::Task<void> closeStory(WalkRandom &random);
    QCoro::Task<void> typeDraft(WalkRandom &random);
    // The first draft's title as its field took it, until judged once the
    // session's move is over.
    std::optional<QString> m_draft;
    void checkDraft(WalkChecks &checks);
    QCoro::Task<void> createStory(bool twice);
    // The Story sheet's item sheet shown for its request now (hidden while
    // the session gate is closed), its content as `View`; null otherwise.
    template <typename View>
    View *itemView(StorySheetItem item) const
    {
        EditorialDeskView *desk = deskView();
        auto *story = desk ? qobject_cast<EditorialStorySheetView *>(desk->sheets().storySheet().content()) : nullptr;
        SheetHost *host = story ? story->itemSheet(item) : nullptr;
        return host && host->isRequested() ? qobject_cast<View *>(host->content()) : nullptr;
    }
    // The output's sheet, opened by the output row's "Edit" on the Story
    // sheet, as the new-Story sheet.
    EditorialOutputFormView *outputView() const { return itemView<EditorialOutputFormView>(StorySheetItem::output); }
    bool outputSheetOpen() const { return outputView() != nullptr; }
    QCoro::Task<void> editOutput(WalkRandom &random);
    QCoro::Task<void> saveOutput();
    QCoro::Task<void> closeOutput(WalkRandom &random);
    // A sheet's cancel or Escape; a changed draft asks to discard it,
    // answered either way.
    template <typename Sheet>
    static void leaveSheet(Sheet &sheet, WalkRandom &random)
    {
        if (random.chance(50))
            walkPress(sheet.cancelButton());
        else
            walkKey(sheet.focusWidget() ? sheet.focusWidget() : &sheet, Qt::Key_Escape);
        answerQuestion(*sheet.discardConfirmation(), random, QStringLiteral("Discard draft"),
                       QStringLiteral("Keep editing"));
    }
    // A question shown over a sheet, answered with either of its buttons.
    static void answerQuestion(OrvoConfirmation &question, WalkRandom &random, const QString &confirm,
                               const QString &cancel)
    {
        if (question.isPresented())
            walkPress(walkButton(question, random.chance(50) ? confirm : cancel));
    }
    // The pending change's review block as the operator meets it: the one
    // in the sheet the change went out from while that is shown (its
    // outcome closes the sheet), else the desk's conflict bar.
    QWidget *pendingSheet() const;
    QAbstractButton *pendingButton(const QString &caption) const;
    // Presses the block's button and waits for the press to end; answers
    // whether it was there to press.
    QCoro::Task<bool> pressPending(QString caption);
    // What the block's line or the bar says now.
    QString shownNotice() const;
    QCoro::Task<void> applyMine();
    QCoro::Task<void> keepCurrent();
    QCoro::Task<void> check();
    QCoro::Task<void> retry();
    // What a check, a retry or keeping the current version said of the
    // change that was pending, to hold against the stand-in.
    // Held against the stand-in as it said it, before anything after it
    // can make or refuse the change.
    void noteSettled(const std::optional<EditorialMutation> &pending, bool made, int startedAt, const QString &said = {});
    // Confirmed, the form or review closes: that is what the press shows. The
    // desk's one line may by then say another move's outcome (the read after
    // a receipt can wait out a paused session while the operator goes on).
    ShownOutcome shownPress(bool confirmed) const;

    // Waits while the desk writes: a press of a sheet's button ends then
    // (an answer held back keeps it in flight).
    QCoro::Task<void> whileWriting();
    // A sheet's write button pressed once or twice (the second while the
    // sheet is still up), until the desk has written; answers whether the
    // sheet closed on it, confirmed.
    QCoro::Task<bool> pressWrite(QAbstractButton *button, std::function<bool()> closed, bool twice);
    // Whether the item sheet that showed `view` no longer shows it.
    template <typename View>
    std::function<bool()> itemClosed(StorySheetItem item, View *view) const
    {
        return [this, item, held = QPointer<View>(view)] { return !held || itemView<View>(item) != held; };
    }
    // Waits until `ended` holds, or the console has been quiet a while: no
    // answer out that was not out before the press, no keychain call
    // waiting, nothing written. A press whose end nothing on screen marks
    // (a check that leaves its change pending) ends so.
    // `quietFor`: how long quiet counts as ended (none: the walk's own
    // short while).
    QCoro::Task<void> untilEndedOrQuiet(std::function<bool()> ended = {}, std::chrono::milliseconds quietFor = {});
    QList<QPointer<QNetworkReply>> runningReplies() const;

    // --- the operator's decisions ---
    std::optional<EditorialStory> shownStory() const;
    // The Story's output as the desk shows it.
    std::optional<EditorialOutput> storyOutput() const;
    // The commission review, opened by the Story sheet's status menu.
    EditorialCommissionReviewView *commissionView() const
    {
        return itemView<EditorialCommissionReviewView>(StorySheetItem::commission);
    }
    bool commissionSheetOpen() const { return commissionView() != nullptr; }
    QCoro::Task<void> openCommissionSheet(WalkRandom &random);
    QCoro::Task<void> typeCommissionSheet(WalkRandom &random);
    QCoro::Task<void> decideCommissionSheet(bool twice);
    QCoro::Task<void> escapeCommissionSheet(WalkRandom &random);

    // The booking review on screen: opened by a person's row on the Story
    // sheet's Team page, or its [ CONTINUE BOOKING REVIEW ], its
    // route picked from the route menu, its reason typed key by key, its
    // decision pressed once or twice, [ TRY AGAIN ] after a failed read,
    // [ CLOSE ] answered with each of its question's three buttons.
    EditorialBookingReviewView *bookingView() const { return itemView<EditorialBookingReviewView>(StorySheetItem::booking); }
    bool bookingSheetOpen() const { return bookingView() != nullptr; }
    QCoro::Task<void> openBooking(WalkRandom random);
    // The route menu's entry at `index` (of two or more routes) picked.
    static bool pickRoute(EditorialBookingReviewView &sheet, int index);
    QCoro::Task<void> chooseRoute(WalkRandom random);
    QCoro::Task<void> typeReleaseReason(WalkRandom &random);
    QCoro::Task<void> decide(bool twice);
    QCoro::Task<void> reloadOptions();
    // [ CLOSE ], then the question's answer by its caption.
    QCoro::Task<bool> closeBookingWith(QString answer);
    QCoro::Task<void> closeBooking();
    QCoro::Task<void> keepBooking();
    QCoro::Task<void> cancelBooking();

    // --- the desk, the Story's screen and the composers its documents open ---
    // The Story's documents and shoot day on the stand-in (open()).
    void installDocuments();
    // The desk shown as the module shows it in the shell, on its Stories
    // page (chosen by its header's page control and plan tab).
    void showDesk();
    // The desk view the shell's Publishing frame shows now; none while it
    // shows another page or is not built.
    EditorialDeskView *deskView() const;
    // The desk's conflict bar, and the list of its Stories page.
    EditorialConflictBar *conflictBar() const;
    EditorialStoryCatalogueView *storyList() const;
    // The Story sheet the desk shows over itself, while it is up.
    EditorialStorySheetView *storyView() const;
    // The Story's row in the desk's list clicked, or reached by the arrow
    // keys and opened with Return; waits for the sheet.
    QCoro::Task<void> openStory(bool keys);
    // The Story's sheet up, opened by its row unless another Story's sheet
    // covers the list: its commission, booking and output sheets are its
    // own, pressed from it. Answers whether it is up.
    QCoro::Task<bool> storyUp();
    // The Story sheet up (storyUp()) on its `page` ("Overview", "Team"),
    // chosen by the page's button under its head when another is shown.
    // Null when the sheet or its page cannot be reached.
    QCoro::Task<EditorialStorySheetView *> storyPage(QString page);
    // The Story sheet's close pressed; a question asked answered either way.
    QCoro::Task<void> closeStorySheet(WalkRandom &random);
    // The desk's refresh (see reload()).
    QCoro::Task<void> reload();
    StoryDocumentState *storyDocuments() const;
    // [ PREPARE ] pressed and its letter or call-sheet entry picked.
    QCoro::Task<void> prepareDocument(bool letter);
    QCoro::Task<void> typeDocument(WalkRandom &random);
    // The primary button once or twice, Escape pressed while it sends.
    QCoro::Task<void> sendDocument(bool twice, bool escape);
    // [ CLOSE ], its discard question answered either way.
    QCoro::Task<void> closeDocument(WalkRandom &random);
    void judgeDocuments(WalkChecks &checks);

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueCommissions(WalkRandom &random);
    QCoro::Task<void> colleagueBooks(WalkRandom &random);
    QCoro::Task<void> colleagueChangesRoute(WalkRandom &random);

    QCoro::Task<void> colleagueEditsOutput(WalkRandom &random);
    QCoro::Task<void> colleagueEditsStory(WalkRandom &random);
    // A Story of the colleague's titled as the new Story the operator sends.
    QCoro::Task<void> colleagueMakesEqualStory();
    // The new Story the operator's create made, archived by the colleague.
    QCoro::Task<void> colleagueArchivesNewStory();
    QSet<QString> m_colleagueStories;

    // --- the held check of one press ---
    // The answered mutation of this press's action and title.
    bool applied(const StoryPress &press) const;

    void judge(const StoryPress &press, WalkChecks &checks);

    // --- the held check of one decision ---
    // The history entries the operator's decisions left on the stand-in.
    qsizetype decisionsMade(const QString &action, const QString &objectId) const;
    qsizetype commissionsMade() const;
    qsizetype bookingsMade(const QString &candidate) const;
    // A release review of this person kept for later, and no decision made
    // about them since (a decision made ends the held review).
    bool keptFor(const QString &candidate) const;
    const QJsonObject *candidateRow(const QString &id) const;

    void judgeDecision(const DecisionPress &press, WalkChecks &checks);

    // A change the desk said was saved is held as sent; one it said was not
    // saved is not held.
    void judgeSettled(WalkChecks &checks);

    void judgeReopened(WalkChecks &checks);

    // After the settle: the desk shows the commission and the bookings the
    // stand-in holds, and a release kept for later is still held.
    void settledDecisions(const EditorialStoryWorkspace &shown, WalkChecks &checks);

    StandIn &m_standIn;
    WorkspaceSession &m_session;
    EditorialDeskState &m_desk;
    std::shared_ptr<localbackend::EditorialDeskStandIn> m_data;
    std::function<void()> m_load;
    QNetworkAccessManager *m_network;
    InMemoryKeychainStore &m_keychain;
    // The session in the console's shell on Publishing, its frame showing
    // the desk (deskView()), whose periodic passes a reload under the Story
    // sheet lets go.
    StoryDeskWalkScreen m_deskScreen;
    // What was out as the last refresh was pressed: another move's.
    QList<QPointer<QNetworkReply>> m_outBeforeReload;
    qsizetype m_storiesBefore = 0;
    QString m_storyTitle;
    QString m_outputTitle;
    QStringList m_createTitles;
    std::vector<StoryPress> m_ended;
    int m_colleagueOutput = -1;
    std::vector<DecisionPress> m_decided;
    // Presses per (action, record), the last release reason pressed per
    // person, and the reason of a release review kept for later.
    QMap<std::pair<QString, QString>, qsizetype> m_decisionsPressed;
    QHash<QString, QString> m_releaseTyped;
    struct KeptRelease
    {
        QString candidate;
        QString reason;
        qsizetype bookingsMade = 0; // the person's decisions made when it was kept
    };
    std::optional<KeptRelease> m_keptReason;
    QStringList m_reopenedWrong;
    QStringList m_settledWrong;
    int m_colleagueCommission = -1;
    int m_reasonTypedAt = -1; // the commission reason stays editable while its change is out
    QHash<QString, int> m_colleagueBooking;
    // The state the colleague last set per record, and the operator's
    // decisions about it made by then.
    QHash<QString, std::pair<QString, qsizetype>> m_colleagueStates;
    std::shared_ptr<localbackend::StoryDocumentsStandIn> m_documents;
    std::shared_ptr<localbackend::SharedShootsStandIn> m_shoots;
    qsizetype m_documentsBegun = 0; // letters and call sheets opened from [ PREPARE ]
    std::vector<DocumentPress> m_documentPresses;
    QStringList m_documentsWrong;
};

} // namespace orvo::test::story_walk
