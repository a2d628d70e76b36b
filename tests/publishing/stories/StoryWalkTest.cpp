// The desk's Stories in the seeded walk (see support/SeededWalk.h): the
// new-Story form (title, concept, format, Issue) and the output form
// (title, purpose, destination), the commission review (commission,
// recommission, reverse with a reason) and the booking review of the Story's
// two people (open, choose a route, book; release with a reason; keep for
// later, cancel, reopen), the same press twice, the desk's check and retry of
// a change left unsettled, closing a form, the desk's reloads, under a
// colleague editing the same Story and output, commissioning, booking and
// changing a route on the stand-in, every network fault on the writes and the
// reads, the session's moves and the keychain's (the desk journals its pending
// change and the held booking review there).
#include "publishing/stories/StoriesFixture.h"

#include "editorial/EditorialJournal.h"

#include "platform/json/UuidText.h"
#include "publishing/EditorialDeskFaultSupport.h"
#include "publishing/stories/EditorialBookingReview.h"
#include "publishing/stories/EditorialCommissionReview.h"
#include "publishing/stories/EditorialNewStoryForm.h"
#include "publishing/stories/EditorialOutputForm.h"
#include "publishing/shared/EditorialPendingReview.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkTyping.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/stories/views/EditorialCommissionReviewView.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <memory>

namespace orvo::test {
namespace {

const QString kMutate = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(EditorialDeskState::kMutateProcedure);

// The Story's second person: Bo, bookable directly or through his agent.
const QString kStoriesCandidateBo = QStringLiteral("7c000000-0000-4000-8000-000000000002");

// When a colleague's decision was made, as their console sent it: across a
// year end, on a zone's change, and one no parser reads (kept as text).
QString storyWalkDecidedAt(WalkRandom &random)
{
    static const QStringList times{QStringLiteral("2031-12-31T23:30:00-05:00"), QStringLiteral("2032-01-01T00:15:00+09:00"),
                                   QStringLiteral("2031-03-30T02:30:00+02:00"), QStringLiteral("2031-10-26T02:30:00+01:00"),
                                   QStringLiteral("soon after lunch")};
    return times.at(random.below(times.size()));
}

QJsonObject storyWalkRoute(const QString &key, const QString &fingerprint, const QString &name, const QString &address,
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

// A booking review the operator has open, and whether it asked to close.
struct OpenBooking
{
    std::shared_ptr<EditorialBookingReview> review;
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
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
    StoryWalkStore(StandIn &standIn, EditorialDeskState &desk, std::shared_ptr<localbackend::EditorialDeskStandIn> data,
                   std::function<void()> load)
        : m_standIn(standIn)
        , m_desk(desk)
        , m_data(std::move(data))
        , m_load(std::move(load))
    {
    }

    QString name() const override { return QStringLiteral("stories"); }

    void open() override
    {
        // The Story commissioned, two people selected for it: Ada booked
        // over her one direct route, Bo bookable directly or through his agent.
        m_data->stories.first().insert(QStringLiteral("commission"), storiesActiveCommission());
        QJsonObject &ada = m_data->candidates.first();
        ada.insert(QStringLiteral("selected"), true);
        ada.insert(QStringLiteral("booking"), storiesBookedBooking());
        ada.insert(QStringLiteral("booking_routes"),
                   QJsonArray{storyWalkRoute(QStringLiteral("direct"), QStringLiteral("d1"), QStringLiteral("Ada Marsh"),
                                             QStringLiteral("ada@marsh.example"), false)});
        QJsonObject bo = ada;
        bo.remove(QStringLiteral("booking"));
        bo.insert(QStringLiteral("id"), kStoriesCandidateBo);
        bo.insert(QStringLiteral("reference_id"), QStringLiteral("7f000000-0000-4000-8000-000000000002"));
        bo.insert(QStringLiteral("role_key"), QStringLiteral("stylist"));
        bo.insert(QStringLiteral("revision"), 1);
        bo.insert(QStringLiteral("identity"),
                  deskIdentityJson(QStringLiteral("Bo Lind"), QStringLiteral("7d000000-0000-4000-8000-000000000002")));
        bo.insert(QStringLiteral("booking_routes"),
                  QJsonArray{storyWalkRoute(QStringLiteral("direct"), QStringLiteral("b1"), QStringLiteral("Bo Lind"),
                                            QStringLiteral("bo@lind.example"), false),
                             storyWalkRoute(QStringLiteral("agent"), QStringLiteral("b2"), QStringLiteral("Mira Ågent & Co"),
                                            QStringLiteral("mira@agency.example"), true)});
        m_data->candidates.append(bo);
        m_load();
        m_storiesBefore = m_data->stories.size();
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto storyOpen = [this] { return m_story != nullptr; };
        const auto outputOpen = [this] { return m_output != nullptr; };
        const auto commissionOpen = [this] { return m_commission != nullptr; };
        const auto bookingOpen = [this] { return m_booking.review != nullptr; };
        return {
            {QStringLiteral("new-story"), [this](WalkRandom &r) { return newStory(r); }, {}},
            {QStringLiteral("type-concept"), [this](WalkRandom &r) { return typeConcept(r); }, storyOpen},
            {QStringLiteral("create"), [this](WalkRandom &) { return createStory(false); }, storyOpen},
            {QStringLiteral("create-twice"), [this](WalkRandom &) { return createStory(true); }, storyOpen},
            {QStringLiteral("close-story"), [this](WalkRandom &) { return closeStory(); }, storyOpen},
            {QStringLiteral("edit-output"), [this](WalkRandom &r) { return editOutput(r); }, {}},
            {QStringLiteral("save-output"), [this](WalkRandom &) { return saveOutput(); }, outputOpen},
            {QStringLiteral("check"), [this](WalkRandom &) { return check(); }, [this] { return m_desk.pending().has_value(); }},
            {QStringLiteral("retry"), [this](WalkRandom &) { return retry(); }, [this] { return m_desk.pending().has_value(); }},
            // A conflict's bar: keep the version someone else saved, or review it and apply mine.
            {QStringLiteral("keep-current"), [this](WalkRandom &) { return keepCurrent(); },
             [this] { return m_desk.conflict(); }},
            {QStringLiteral("apply-mine"), [this](WalkRandom &) { return applyMine(); }, [this] { return m_desk.conflict(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_desk.load(false, false, false); }, {}},
            {QStringLiteral("commission-review"), [this](WalkRandom &r) { return openCommission(r); },
             [this] { return m_commission == nullptr; }},
            {QStringLiteral("type-commission-reason"), [this](WalkRandom &r) { return typeCommissionReason(r); },
             [this] { return m_commission && m_commission->showsReason(); }},
            {QStringLiteral("commit-commission"), [this](WalkRandom &) { return commitCommission(false); }, commissionOpen},
            {QStringLiteral("commit-commission-twice"), [this](WalkRandom &) { return commitCommission(true); },
             commissionOpen},
            {QStringLiteral("close-commission"), [this](WalkRandom &r) { return closeCommission(r); }, commissionOpen},
            // The commission review on screen: its reason typed key by key,
            // its decision button pressed (once or twice), Escape.
            {QStringLiteral("commission-sheet"), [this](WalkRandom &r) { return openCommissionSheet(r); },
             [this] { return !commissionSheetOpen() && !m_commission; }},
            {QStringLiteral("commission-sheet-type"), [this](WalkRandom &r) { return typeCommissionSheet(r); },
             [this] {
                 return commissionSheetOpen() && m_commissionSheet->reasonField()
                        && m_commissionSheet->reasonField()->isVisible();
             }},
            {QStringLiteral("commission-sheet-decide"), [this](WalkRandom &r) { return decideCommissionSheet(r.chance(25)); },
             [this] { return commissionSheetOpen(); }},
            {QStringLiteral("commission-sheet-escape"), [this](WalkRandom &r) { return escapeCommissionSheet(r); },
             [this] { return commissionSheetOpen(); }},
            {QStringLiteral("booking-review"), [this](WalkRandom &r) { return openBooking(r); },
             [this] { return m_booking.review == nullptr; }},
            {QStringLiteral("choose-route"), [this](WalkRandom &r) { return chooseRoute(r); },
             [this] { return m_booking.review && m_booking.review->options() && !m_booking.review->options()->routes.isEmpty(); }},
            {QStringLiteral("type-release-reason"), [this](WalkRandom &r) { return typeReleaseReason(r); },
             // Its field is off while a change is pending or being written.
             [this] { return m_booking.review && m_booking.review->releasing() && !m_desk.pending() && !m_desk.writing(); }},
            {QStringLiteral("decide"), [this](WalkRandom &) { return decide(false); }, bookingOpen},
            {QStringLiteral("decide-twice"), [this](WalkRandom &) { return decide(true); }, bookingOpen},
            {QStringLiteral("reload-options"), [this](WalkRandom &) { return reloadOptions(); }, bookingOpen},
            {QStringLiteral("close-booking"), [this](WalkRandom &) { return closeBooking(); }, bookingOpen},
            {QStringLiteral("keep-booking"), [this](WalkRandom &) { return keepBooking(); }, bookingOpen},
            {QStringLiteral("cancel-booking"), [this](WalkRandom &) { return cancelBooking(); }, bookingOpen},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-output"), [this](WalkRandom &r) { return colleagueEditsOutput(r); }, {}},
            {QStringLiteral("edit-story"), [this](WalkRandom &r) { return colleagueEditsStory(r); }, {}},
            {QStringLiteral("commission"), [this](WalkRandom &r) { return colleagueCommissions(r); }, {}},
            {QStringLiteral("book"), [this](WalkRandom &r) { return colleagueBooks(r); }, {}},
            {QStringLiteral("change-route"), [this](WalkRandom &r) { return colleagueChangesRoute(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            // The desk's change answers with its receipt: no verdict of its own.
            {QStringLiteral("mutate"), rpc(EditorialDeskState::kMutateProcedure), true},
            {QStringLiteral("operation-read"), rpc(EditorialDeskState::kOperationProcedure), false},
            {QStringLiteral("stories-read"), rpc(EditorialDeskState::kStoriesProcedure), false},
            {QStringLiteral("desk-read"), rpc(EditorialDeskState::kWorkspaceProcedure), false},
            {QStringLiteral("booking-options"), rpc(EditorialBookingReview::kOptionsProcedure), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> out;
        if (m_story) {
            std::shared_ptr<EditorialNewStoryForm> form = m_story;
            out.push_back({QStringLiteral("create story"), [form] { return form->canCreate(); },
                           [this] { return m_desk.guardRefusal().value_or(QString()); },
                           [this]() -> QCoro::Task<void> {
                               QCoro::Task<void> pressing = createStory(false);
                               co_await std::move(pressing);
                           }});
        }
        if (m_commission) {
            std::shared_ptr<EditorialCommissionReview> review = m_commission;
            out.push_back({QStringLiteral("commission decision"), [review] { return review->canCommit(); },
                           [this] { return m_desk.guardRefusal().value_or(QString()); },
                           [this]() -> QCoro::Task<void> {
                               QCoro::Task<void> pressing = commitCommission(false);
                               co_await std::move(pressing);
                           }});
        }
        if (commissionSheetOpen()) {
            // The sheet's own button, read from the widget.
            QPointer<QAbstractButton> decide = m_commissionSheet->decisionButton();
            out.push_back({QStringLiteral("commission sheet decision"), [decide] { return decide && decide->isEnabled(); },
                           [decide] { return decide ? decide->toolTip() : QString(); },
                           [decide]() -> QCoro::Task<void> {
                               if (decide && decide->isEnabled())
                                   decide->click();
                               co_return;
                           }});
        }
        if (m_booking.review) {
            std::shared_ptr<EditorialBookingReview> review = m_booking.review;
            out.push_back({QStringLiteral("booking decision"), [review] { return review->decisionEnabled(); },
                           [this] { return m_desk.guardRefusal().value_or(QString()); },
                           [this]() -> QCoro::Task<void> {
                               QCoro::Task<void> pressing = decide(false);
                               co_await std::move(pressing);
                           }});
        }
        return out;
    }

    // The desk's journal: its pending change and the held booking review.
    QStringList keychainServices() const override { return {EditorialJournal::service()}; }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const StoryPress &press : m_ended)
            judge(press, checks);
        m_ended.clear();
        // Once: each new Story the operator started is made at most once.
        for (const QString &title : m_createTitles) {
            const int made = storiesTitled(m_data->stories, title);
            checks.expect(WalkRule::once, made <= 1, QStringLiteral("the Story \"%1\" was made %2 times").arg(title).arg(made));
        }
        checks.expect(WalkRule::once, m_data->stories.size() <= m_storiesBefore + m_createTitles.size(),
                      QStringLiteral("more Stories than the operator started"));
        // What was kept in a copy made unreadable is gone with it, not by the desk.
        if (!m_desk.unreadableInput().isEmpty()) {
            m_keptReason.reset();
            m_reopenedWrong.clear();
        }
        judgeReopened(checks);
        judgeSettled(checks);
        // Nothing lost: the colleague's commission or booking stands until
        // the operator decides about that record again.
        for (auto it = m_colleagueStates.cbegin(); it != m_colleagueStates.cend(); ++it) {
            const bool story = it.key() == kDeskStory.toLower();
            const QJsonObject *row = story ? &m_data->stories.first() : candidateRow(it.key());
            const QString state =
                row ? row->value(story ? "commission" : "booking").toObject().value("state").toString() : QString();
            const qsizetype made = story ? commissionsMade() : bookingsMade(it.key());
            checks.expect(WalkRule::nothingLost, state == it.value().first || made != it.value().second,
                          QStringLiteral("the colleague's %1 of %2 became \"%3\" without a decision of the operator")
                              .arg(it.value().first, it.key(), state));
        }
        for (const DecisionPress &press : m_decided)
            judgeDecision(press, checks);
        m_decided.clear();
        // Once: no decision is in the history more often than it was pressed.
        for (auto it = m_decisionsPressed.cbegin(); it != m_decisionsPressed.cend(); ++it) {
            const qsizetype made = decisionsMade(it.key().first, it.key().second);
            checks.expect(WalkRule::once, made <= it.value(),
                          QStringLiteral("%1 of %2 was made %3 times, pressed %4")
                              .arg(it.key().first, it.key().second)
                              .arg(made)
                              .arg(it.value()));
        }
    }

    QCoro::Task<void> settle() override
    {

        // The operator meets the desk again: a change left unsettled is
        // checked, and sent again when it was not saved; a conflict is
        // reviewed and the version someone else saved kept.
        QCoro::Task<void> loading = m_desk.load(false, false, false);
        co_await std::move(loading);
        // A saved copy that can no longer be read is offered for discarding.
        if (!m_desk.unreadableInput().isEmpty()) {
            m_keptReason.reset(); // gone with the copy
            QCoro::Task<void> discarding = m_desk.discardUnreadableInput();
            co_await std::move(discarding);
            QCoro::Task<void> reloading = m_desk.load(false, false, false);
            co_await std::move(reloading);
        }
        for (int round = 0; round < 2 && m_desk.pending(); ++round) {
            if (m_desk.conflict()) {
                QCoro::Task<void> reviewing = m_desk.reviewLatest();
                co_await std::move(reviewing);
                QCoro::Task<void> keeping = m_desk.keepCurrentVersion();
                co_await std::move(keeping);
                continue;
            }
            QCoro::Task<void> checking = m_desk.checkOperation();
            co_await std::move(checking);
            if (m_desk.pending() && !m_desk.conflict()) {
                QCoro::Task<bool> sending = m_desk.send();
                co_await std::move(sending);
            }
        }
        QCoro::Task<void> again = m_desk.load(false, false, false);
        co_await std::move(again);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_desk.writing(), QStringLiteral("the desk is still writing"));
        checks.expect(WalkRule::settles, !m_desk.pending(),
                      QStringLiteral("a change is still pending: ") + m_desk.notice().value_or(QStringLiteral("(no word)")));
        checks.expect(WalkRule::settles, m_desk.canWrite(), QStringLiteral("the desk takes no write after the settle"));
        // The desk shows the Stories and the output the stand-in holds.
        const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
        if (!shown) {
            checks.fail(WalkRule::settles, QStringLiteral("the desk has no Story read after the settle"));
            return;
        }
        for (const QJsonObject &row : m_data->stories) {
            const QUuid id(row.value("id").toString());
            const auto story = std::find_if(shown->stories.cbegin(), shown->stories.cend(),
                                            [&](const EditorialStory &s) { return s.id == id; });
            if (story == shown->stories.cend()) {
                checks.fail(WalkRule::settles, QStringLiteral("the Story \"%1\" is not on the desk").arg(row.value("title").toString()));
                continue;
            }
            checks.expect(WalkRule::settles, story->title == row.value("title").toString(),
                          QStringLiteral("the desk shows a Story's title as \"%1\", the stand-in holds \"%2\"")
                              .arg(story->title, row.value("title").toString()));
        }
        for (const EditorialOutput &output : shown->outputs) {
            if (output.id != QUuid(kStoriesOutput))
                continue;
            checks.expect(WalkRule::settles, output.title == m_data->outputs.first().value("title").toString(),
                          QStringLiteral("the desk shows the output as \"%1\", the stand-in holds \"%2\"")
                              .arg(output.title, m_data->outputs.first().value("title").toString()));
        }
        settledDecisions(*shown, checks);
    }

private:
    // --- the operator ---
    QCoro::Task<void> newStory(WalkRandom &random)
    {
        m_story = std::make_shared<EditorialNewStoryForm>(m_desk, EditorialNewStoryOrigin{});
        closesOn(m_story, m_story);
        m_story->prepare();
        // A title of its own, so each Story is told apart.
        m_storyTitle = (QStringLiteral("S%1 ").arg(m_createTitles.size() + 1) + walk_values::name(random, 120)).trimmed();
        m_story->setTitle(m_storyTitle);
        m_story->setConcept(walk_values::text(random, 400));
        switch (random.below(3)) {
        case 0: m_story->chooseFormat(QStringLiteral("essay")); break;
        case 1: m_story->chooseFormat(QStringLiteral("Bare")); break;
        default: break;
        }
        m_story->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueA)) : std::nullopt);
        co_return;
    }
    // A replayed trace may name a move the state no longer offers: it does nothing then.
    QCoro::Task<void> typeConcept(WalkRandom &random)
    {
        if (!m_story)
            co_return;
        m_story->setConcept(walk_values::text(random, 400));
        co_return;
    }
    QCoro::Task<void> closeStory()
    {
        m_story.reset();
        co_return;
    }
    QCoro::Task<void> createStory(bool twice)
    {
        if (!m_story || !m_story->canCreate())
            co_return;
        // The press holds its form: the operator may open another meanwhile.
        const std::shared_ptr<EditorialNewStoryForm> held = m_story;
        EditorialNewStoryForm *form = held.get();
        if (!m_createTitles.contains(m_storyTitle))
            m_createTitles.append(m_storyTitle);
        StoryPress press{QStringLiteral("story_create"), m_storyTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(form->create(), first);
        if (twice && form->canCreate()) {
            auto second = std::make_shared<detail::AwaitState<bool>>();
            detail::drive<bool>(form->create(), second);
        }
        QCoro::Task<bool> ended = endOf(first);
        const bool confirmed = co_await std::move(ended);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownPress(confirmed);
        press.formOpen = !confirmed && m_story.get() == form;
        press.typedTitle = press.formOpen ? form->title() : QString();
        m_ended.push_back(press);
        // The form closes once its Story was confirmed.
        if (confirmed && m_story.get() == form)
            m_story.reset();
    }
    QCoro::Task<void> editOutput(WalkRandom &random)
    {
        const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData();
        std::optional<EditorialOutput> output;
        if (shown) {
            for (const EditorialOutput &o : shown->outputs) {
                if (o.id == QUuid(kStoriesOutput))
                    output = o;
            }
        }
        if (!output)
            co_return;
        m_output = std::make_shared<EditorialOutputForm>(m_desk, QUuid(kDeskStory), output);
        closesOn(m_output, m_output);
        m_output->prepare();
        m_outputTitle = walk_values::name(random, 120).trimmed();
        if (m_outputTitle.isEmpty())
            m_outputTitle = QStringLiteral("Print");
        m_output->setTitle(m_outputTitle);
        m_output->setPurpose(walk_values::text(random, 400));
        m_output->setIssue(random.chance(50) ? std::optional<QUuid>(QUuid(kDeskIssueB)) : std::optional<QUuid>(QUuid(kDeskIssueA)));
    }
    QCoro::Task<void> saveOutput()
    {
        if (!m_output || !m_output->canSave())
            co_return;
        const std::shared_ptr<EditorialOutputForm> held = m_output;
        EditorialOutputForm *form = held.get();
        StoryPress press{QStringLiteral("output_edit"), m_outputTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        QCoro::Task<bool> saving = form->save();
        const bool confirmed = co_await std::move(saving);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownPress(confirmed);
        press.formOpen = !confirmed && m_output.get() == form;
        press.typedTitle = press.formOpen ? form->title() : QString();
        m_ended.push_back(press);
        if (confirmed && m_output.get() == form)
            m_output.reset();
    }
    // The pending change's review block, pressed in the form or review the
    // change went out from, which closes as that block's outcome says.
    QCoro::Task<void> applyMine()
    {
        const QString action = m_desk.pending() ? m_desk.pending()->action : QString();
        QCoro::Task<EditorialPendingOutcome> reviewing = reviewPendingLatest(m_desk);
        co_await std::move(reviewing);
        if (!m_desk.conflict())
            co_return;
        QCoro::Task<EditorialPendingOutcome> applying = applyPendingChange(m_desk);
        const EditorialPendingOutcome outcome = co_await std::move(applying);
        closeFormOf(action, outcome);
    }
    QCoro::Task<void> keepCurrent()
    {
        const std::optional<EditorialMutation> pending = m_desk.pending();
        const int startedAt = step();
        QCoro::Task<EditorialPendingOutcome> keeping = keepCurrentVersion(m_desk);
        const EditorialPendingOutcome outcome = co_await std::move(keeping);
        const QString notice = m_desk.notice().value_or(QString());
        if (notice == QLatin1String("Your saved change is shown."))
            noteSettled(pending, true, startedAt);
        else if (notice == QLatin1String("The current version is kept. Your change was not saved."))
            noteSettled(pending, false, startedAt);
        closeFormOf(pending ? pending->action : QString(), outcome);
    }
    QCoro::Task<void> check()
    {
        const std::optional<EditorialMutation> pending = m_desk.pending();
        const int startedAt = step();
        QCoro::Task<EditorialPendingOutcome> checking = checkPendingChange(m_desk);
        const EditorialPendingOutcome outcome = co_await std::move(checking);
        const QString notice = m_desk.notice().value_or(QString());
        if (notice == QLatin1String("Your change is saved."))
            noteSettled(pending, true, startedAt);
        else if (notice == QLatin1String("This change has not been saved. Your input is ready to retry."))
            noteSettled(pending, false, startedAt);
        closeFormOf(pending ? pending->action : QString(), outcome);
    }
    QCoro::Task<void> retry()
    {
        const std::optional<EditorialMutation> pending = m_desk.pending();
        const int startedAt = step();
        QCoro::Task<EditorialPendingOutcome> sending = retryPendingChange(m_desk);
        const EditorialPendingOutcome outcome = co_await std::move(sending);
        const ShownOutcome shown = shownDeskWrite(m_desk, outcome == EditorialPendingOutcome::completed);
        // A retry that ends otherwise may have been kept back, or met an
        // earlier attempt that was made: only the check says "not saved".
        if (shown.kind == ShownOutcome::Kind::success)
            noteSettled(pending, true, startedAt, shown.text);
        closeFormOf(pending ? pending->action : QString(), outcome);
    }
    // What a check, a retry or keeping the current version said of the
    // change that was pending, to hold against the stand-in.
    // Held against the stand-in as it said it, before anything after it
    // can make or refuse the change.
    void noteSettled(const std::optional<EditorialMutation> &pending, bool made, int startedAt, const QString &said = {})
    {
        // One held back past its step ends among other moves: the notice
        // may be theirs then.
        if (!pending || startedAt != step())
            return;
        const QString id = uuidText(pending->id).toLower();
        const QString what = QStringLiteral("the pending %1 settled at step %2 (\"%3\")")
                                 .arg(pending->action)
                                 .arg(step())
                                 .arg(said.isEmpty() ? m_desk.notice().value_or(QString()) : said);
        const bool held = m_data->receipts.contains(id);
        if (!made) {
            if (held)
                m_settledWrong.append(what + QStringLiteral(" was made"));
            return;
        }
        if (!held) {
            m_settledWrong.append(what + QStringLiteral(" is not on the stand-in"));
            return;
        }
        const QJsonObject sent = EditorialJSON::toJsonObject(pending->payload);
        for (const QJsonObject &entry : m_data->history) {
            const QJsonObject detail = entry.value("detail").toObject();
            if (detail.value("operation_id").toString().toLower() != id)
                continue;
            for (const char *key : {"reason", "route_key", "route_fingerprint"}) {
                if (detail.value(QLatin1String(key)) != sent.value(QLatin1String(key)))
                    m_settledWrong.append(what + QStringLiteral(": its %1 was sent as \"%2\", the stand-in kept \"%3\"")
                                                     .arg(QLatin1String(key), sent.value(QLatin1String(key)).toString(),
                                                          detail.value(QLatin1String(key)).toString()));
            }
        }
    }
    void closeFormOf(const QString &action, EditorialPendingOutcome outcome)
    {
        if (outcome == EditorialPendingOutcome::none)
            return;
        const bool completed = outcome == EditorialPendingOutcome::completed;
        if (action == QLatin1String("story_create")) {
            if (completed)
                m_story.reset();
        } else if (action == QLatin1String("output_edit")) {
            if (completed)
                m_output.reset();
        } else if (action.contains(QLatin1String("commission"))) {
            m_commission.reset();
        } else if (action == QLatin1String("candidate_book") || action == QLatin1String("candidate_release")) {
            // A completed decision closes the review once no review is held.
            if (!completed || !m_desk.bookingReview())
                m_booking = {};
        }
    }
    // Confirmed, the form or review closes: that is what the press shows. The
    // desk's one line may by then say another move's outcome (the read after
    // a receipt can wait out a paused session while the operator goes on).
    ShownOutcome shownPress(bool confirmed) const
    {
        return confirmed ? ShownOutcome::success() : shownDeskWrite(m_desk, confirmed);
    }

    static QCoro::Task<bool> endOf(std::shared_ptr<detail::AwaitState<bool>> state)
    {
        while (!state->done) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        co_return state->result.value_or(false);
    }

    // A form goes off screen as it asks to close (its view closes it then),
    // not once the press that confirmed it is resumed.
    template <typename Form>
    static void closesOn(const std::shared_ptr<Form> &form, std::shared_ptr<Form> &slot)
    {
        Form *raw = form.get();
        QObject::connect(raw, &Form::closeRequested, raw, [raw, &slot] {
            if (slot.get() == raw)
                slot.reset(); // a press in flight still holds it
        });
    }

    // --- the operator's decisions ---
    std::optional<EditorialStory> shownStory() const
    {
        if (const std::optional<EditorialStoryWorkspace> &shown = m_desk.storyData()) {
            for (const EditorialStory &story : shown->stories) {
                if (story.id == QUuid(kDeskStory))
                    return story;
            }
        }
        return std::nullopt;
    }
    QCoro::Task<void> openCommission(WalkRandom &random)
    {
        const std::optional<EditorialStory> story = shownStory();
        if (!story)
            co_return;
        // The sheet offers the reversal only while the commission is active;
        // a recommission of an active one meets the server's refusal.
        const bool active = story->commission && story->commission->state == QLatin1String("commissioned");
        m_commission = std::make_shared<EditorialCommissionReview>(
            m_desk, EditorialCommissionIntent{QUuid::createUuid(), *story, active && random.chance(40)});
        closesOn(m_commission, m_commission);
        if (m_commission->showsReason())
            m_commission->setReason(walk_values::text(random, 600));
    }
    bool commissionSheetOpen() const { return m_commissionSheet && !*m_commissionSheetClosed; }
    QCoro::Task<void> openCommissionSheet(WalkRandom &random)
    {
        m_commissionSheet.reset();
        const std::optional<EditorialStory> story = shownStory();
        if (!story)
            co_return;
        const bool active = story->commission && story->commission->state == QLatin1String("commissioned");
        m_commissionSheet = std::make_unique<EditorialCommissionReviewView>(
            m_desk, EditorialCommissionIntent{QUuid::createUuid(), *story, active && random.chance(40)});
        m_commissionSheetClosed = std::make_shared<bool>(false);
        QObject::connect(m_commissionSheet.get(), &EditorialCommissionReviewView::closeRequested, m_commissionSheet.get(),
                         [closed = m_commissionSheetClosed] { *closed = true; });
        m_commissionSheet->resize(560, 420);
        m_commissionSheet->show();
        if (QLineEdit *reason = m_commissionSheet->reasonField(); reason && reason->isVisible())
            walkTypeInto(reason, walk_values::text(random, 600));
    }
    QCoro::Task<void> typeCommissionSheet(WalkRandom &random)
    {
        if (!commissionSheetOpen() || !m_commissionSheet->reasonField())
            co_return;
        walkTypeInto(m_commissionSheet->reasonField(), walk_values::text(random, 600));
        m_reasonTypedAt = step();
        co_return;
    }
    QCoro::Task<void> decideCommissionSheet(bool twice)
    {
        if (!commissionSheetOpen())
            co_return;
        EditorialCommissionReviewView *sheet = m_commissionSheet.get();
        QAbstractButton *button = sheet->decisionButton();
        if (!button->isEnabled())
            co_return;
        const EditorialCommissionReview &review = sheet->review();
        DecisionPress press{review.action(), kDeskStory.toLower(), review.showsReason() ? review.reason() : QString(),
                            {}, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        ++m_decisionsPressed[{press.action, press.objectId}];
        const std::shared_ptr<bool> closed = m_commissionSheetClosed;
        button->click();
        if (twice && !*closed && button->isEnabled())
            button->click();
        // The press ends once the desk has written (an answer held back keeps it in flight).
        QCoreApplication::processEvents();
        while (m_desk.writing()) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        const bool confirmed = *closed;
        press.ledgerTo = ledger().answered.size();
        press.shown = shownPress(confirmed);
        press.reviewOpen = !confirmed && m_commissionSheet.get() == sheet;
        press.typedReason = press.reviewOpen ? sheet->review().reason() : QString();
        m_decided.push_back(press);
    }
    QCoro::Task<void> escapeCommissionSheet(WalkRandom &random)
    {
        if (!commissionSheetOpen())
            co_return;
        QTest::keyClick(m_commissionSheet.get(), Qt::Key_Escape);
        // "Discard this review?" over a typed reason: answered either way.
        if (OrvoConfirmation *question = m_commissionSheet->confirmation(); question->isPresented()) {
            if (random.chance(50))
                emit question->confirmed();
            else
                emit question->cancelled();
        }
        co_return;
    }
    QCoro::Task<void> typeCommissionReason(WalkRandom &random)
    {
        if (!m_commission)
            co_return;
        m_commission->setReason(walk_values::text(random, 600));
        m_reasonTypedAt = step();
        co_return;
    }
    QCoro::Task<void> closeCommission(WalkRandom &random)
    {
        // Closes at once over a pending change or with nothing typed; else
        // "Discard this review?", answered either way.
        if (m_desk.writing() || !m_commission)
            co_return;
        if (m_desk.pending() || m_commission->reason().isEmpty() || random.chance(50))
            m_commission.reset();
        co_return;
    }
    QCoro::Task<void> commitCommission(bool twice)
    {
        if (!m_commission || !m_commission->canCommit())
            co_return;
        const std::shared_ptr<EditorialCommissionReview> held = m_commission;
        EditorialCommissionReview *review = held.get();
        DecisionPress press{review->action(), kDeskStory.toLower(), review->showsReason() ? review->reason() : QString(),
                            {}, {}, ledger().answered.size(), 0, step(), {}, false, {}};
        ++m_decisionsPressed[{press.action, press.objectId}];
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(review->commit(), first);
        if (twice) {
            auto second = std::make_shared<detail::AwaitState<bool>>();
            detail::drive<bool>(review->commit(), second);
        }
        QCoro::Task<bool> ended = endOf(first);
        const bool confirmed = co_await std::move(ended);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownPress(confirmed);
        press.reviewOpen = m_commission.get() == review;
        press.typedReason = review->reason();
        m_decided.push_back(press);
        if (confirmed && m_commission.get() == review)
            m_commission.reset();
    }

    QCoro::Task<void> openBooking(WalkRandom random)
    {
        // The held review's person first (the desk's banner resumes it), else either.
        QString candidate = random.chance(50) ? kDeskCandidate : kStoriesCandidateBo;
        if (const auto &held = m_desk.bookingReview(); held && random.chance(70))
            candidate = held->payload.value(QStringLiteral("candidate_id")).toString();
        OpenBooking opened{std::make_shared<EditorialBookingReview>(m_desk, QUuid(candidate))};
        EditorialBookingReview *raw = opened.review.get();
        QObject::connect(raw, &EditorialBookingReview::closeRequested, raw, [this, raw, closed = opened.closed] {
            *closed = true;
            if (m_booking.review.get() == raw)
                m_booking = {}; // whoever asked holds it still
        });
        m_booking = opened;
        const std::shared_ptr<EditorialBookingReview> review = opened.review;
        // The operator picks a route as the review opens, or later.
        const bool picks = random.chance(70);
        const int pick = random.below(2);
        const QString typed = walk_values::text(random, 600);
        QCoro::Task<void> preparing = review->prepareReview();
        co_await std::move(preparing);
        if (m_booking.review != review)
            co_return;
        if (!review->releasing() && picks && review->options() && !review->routeKey()
            && !review->options()->routes.isEmpty()) {
            const QList<EditorialBookingRoute> routes = review->options()->routes;
            QCoro::Task<void> choosing = review->chooseRoute(routes.at(std::min<qsizetype>(pick, routes.size() - 1)));
            co_await std::move(choosing);
        }
        if (m_booking.review != review || !review->releasing() || !review->reviewProtected())
            co_return;
        // What was typed comes back: the pending release's reason, else the
        // one kept for later.
        const QString id = candidate.toLower();
        std::optional<QString> expected;
        if (const auto &pending = m_desk.pending();
            pending && pending->action == QLatin1String("candidate_release")
            && pending->payload.value(QStringLiteral("id")).toString() == id)
            expected = m_releaseTyped.value(id);
        else if (keptFor(id))
            expected = m_keptReason->reason;
        if (expected && review->reason() != *expected)
            m_reopenedWrong.append(QStringLiteral("the release review of %1 reopened with the reason \"%2\", typed \"%3\"")
                                       .arg(id, review->reason(), *expected));
        // Nothing to go on: the operator types why as the review opens.
        if (review->reason().isEmpty() && !m_desk.pending() && !m_desk.writing() && picks)
            review->setReason(typed);
    }
    QCoro::Task<void> chooseRoute(WalkRandom random)
    {
        const std::shared_ptr<EditorialBookingReview> review = m_booking.review;
        if (!review || !review->options() || review->options()->routes.isEmpty())
            co_return;
        const QList<EditorialBookingRoute> routes = review->options()->routes;
        QCoro::Task<void> choosing = review->chooseRoute(routes.at(random.below(int(routes.size()))));
        co_await std::move(choosing);
    }
    QCoro::Task<void> typeReleaseReason(WalkRandom &random)
    {
        if (!m_booking.review)
            co_return;
        m_booking.review->setReason(walk_values::text(random, 600));
        co_return;
    }
    QCoro::Task<void> decide(bool twice)
    {
        if (!m_booking.review || !m_booking.review->decisionEnabled())
            co_return;
        const OpenBooking held = m_booking;
        EditorialBookingReview *review = held.review.get();
        const std::optional<EditorialCandidate> candidate = review->candidate();
        if (!candidate)
            co_return;
        const std::optional<EditorialBookingRoute> route = review->selectedRoute();
        DecisionPress press{review->releasing() ? QStringLiteral("candidate_release") : QStringLiteral("candidate_book"),
                            lowerUuidText(candidate->id),
                            review->releasing() ? review->reason() : QString(),
                            !review->releasing() && route ? route->key : QString(),
                            !review->releasing() && route ? route->fingerprint : QString(),
                            ledger().answered.size(),
                            0,
                            step(),
                            {},
                            false,
                            {}};
        ++m_decisionsPressed[{press.action, press.objectId}];
        if (review->releasing())
            m_releaseTyped.insert(press.objectId, press.reason);
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive<bool>(review->decide(), first);
        if (twice) {
            auto second = std::make_shared<detail::AwaitState<bool>>();
            detail::drive<bool>(review->decide(), second);
        }
        QCoro::Task<bool> ended = endOf(first);
        const bool confirmed = co_await std::move(ended);
        press.ledgerTo = ledger().answered.size();
        press.shown = shownPress(confirmed);
        press.reviewOpen = m_booking.review.get() == review && !*held.closed;
        press.typedReason = review->reason();
        m_decided.push_back(press);
        if (*held.closed && m_booking.review.get() == review)
            m_booking = {};
    }
    QCoro::Task<void> reloadOptions()
    {
        const std::shared_ptr<EditorialBookingReview> review = m_booking.review;
        if (!review)
            co_return;
        QCoro::Task<void> loading = review->loadOptions();
        co_await std::move(loading);
    }
    QCoro::Task<void> closeBooking()
    {
        const OpenBooking held = m_booking;
        if (!held.review)
            co_return;
        held.review->requestClose();
        // Asked to keep or cancel: the operator goes on reviewing.
        if (held.review->closeDecisionAsked())
            held.review->continueReviewing();
        if (*held.closed && m_booking.review == held.review)
            m_booking = {};
        co_return;
    }
    QCoro::Task<void> keepBooking()
    {
        const OpenBooking held = m_booking;
        if (!held.review)
            co_return;
        const bool releasing = held.review->releasing();
        const QString id = held.review->candidate() ? lowerUuidText(held.review->candidate()->id) : QString();
        const QString reason = held.review->reason();
        QCoro::Task<void> keeping = held.review->keepAndClose();
        co_await std::move(keeping);
        if (!*held.closed)
            co_return;
        // A decision about them still pending ends the held review once it
        // is confirmed: only a review kept without one must stay.
        const auto &pending = m_desk.pending();
        const bool deciding = pending && pending->action.startsWith(QLatin1String("candidate_"))
                              && pending->payload.value(QStringLiteral("id")).toString() == id;
        if (releasing && !id.isEmpty() && !deciding)
            m_keptReason = KeptRelease{id, reason, bookingsMade(id)};
        else if (deciding && m_keptReason && m_keptReason->candidate == id)
            m_keptReason.reset();
        if (m_booking.review == held.review)
            m_booking = {};
    }
    QCoro::Task<void> cancelBooking()
    {
        const OpenBooking held = m_booking;
        if (!held.review)
            co_return;
        const bool heldHere = m_desk.bookingReview() && held.review->candidate()
                              && m_desk.bookingReview()->payload.value(QStringLiteral("candidate_id")).toString()
                                     == lowerUuidText(held.review->candidate()->id);
        held.review->cancelReview();
        if (heldHere)
            m_keptReason.reset();
        if (m_booking.review == held.review)
            m_booking = {};
        co_return;
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueCommissions(WalkRandom &random)
    {
        // Reverses an active commission, or commissions the Story anew.
        QJsonObject &story = m_data->stories.first();
        QJsonObject commission = story.value(QStringLiteral("commission")).toObject();
        if (commission.isEmpty())
            commission = storiesActiveCommission();
        const bool active = commission.value("state").toString() == QLatin1String("commissioned");
        commission.insert(QStringLiteral("state"), active ? QStringLiteral("reversed") : QStringLiteral("commissioned"));
        commission.insert(QStringLiteral("revision"), commission.value("revision").toInteger() + 1);
        commission.insert(QStringLiteral("actor_name"), QStringLiteral("Colleague"));
        commission.insert(QStringLiteral("updated_at"), storyWalkDecidedAt(random));
        story.insert(QStringLiteral("commission"), commission);
        story.insert(QStringLiteral("revision"), story.value("revision").toInteger() + 1);
        m_colleagueCommission = step();
        m_colleagueStates.insert(kDeskStory.toLower(),
                                 {commission.value("state").toString(), commissionsMade()});
        co_return;
    }
    QCoro::Task<void> colleagueBooks(WalkRandom &random)
    {
        // Books or releases one of the two people.
        QJsonObject &row = m_data->candidates[random.below(2)];
        QJsonObject booking = row.value(QStringLiteral("booking")).toObject();
        const bool booked = booking.value("state").toString() == QLatin1String("booked");
        if (booking.isEmpty())
            booking = storiesBookedBooking();
        booking.insert(QStringLiteral("state"), booked ? QStringLiteral("released") : QStringLiteral("booked"));
        booking.insert(QStringLiteral("revision"), booking.value("revision").toInteger() + 1);
        booking.insert(QStringLiteral("route_key"), QStringLiteral("direct"));
        booking.insert(QStringLiteral("actor_name"), QStringLiteral("Colleague"));
        booking.insert(QStringLiteral("updated_at"), storyWalkDecidedAt(random));
        row.insert(QStringLiteral("booking"), booking);
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        const QString id = row.value("id").toString().toLower();
        m_colleagueBooking.insert(id, step());
        m_colleagueStates.insert(id, {booking.value("state").toString(), bookingsMade(id)});
        co_return;
    }
    QCoro::Task<void> colleagueChangesRoute(WalkRandom &random)
    {
        // A route's address changes on file: its fingerprint moves on.
        QJsonObject &row = m_data->candidates[random.below(2)];
        QJsonArray routes = row.value(QStringLiteral("booking_routes")).toArray();
        const int at = random.below(int(routes.size()));
        QJsonObject route = routes.at(at).toObject();
        route.insert(QStringLiteral("fingerprint"), route.value("fingerprint").toString() + QStringLiteral("'"));
        route.insert(QStringLiteral("address"), QStringLiteral("new.") + route.value("address").toString());
        routes.replace(at, route);
        row.insert(QStringLiteral("booking_routes"), routes);
        co_return;
    }

    QCoro::Task<void> colleagueEditsOutput(WalkRandom &random)
    {
        QJsonObject &row = m_data->outputs.first();
        row.insert(QStringLiteral("title"), QStringLiteral("Colleague's ") + walk_values::name(random, 60).trimmed());
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        m_colleagueOutput = step();
        co_return;
    }
    QCoro::Task<void> colleagueEditsStory(WalkRandom &random)
    {
        QJsonObject &row = m_data->stories.first();
        row.insert(QStringLiteral("concept"), walk_values::text(random, 200));
        row.insert(QStringLiteral("revision"), row.value("revision").toInteger() + 1);
        co_return;
    }

    // --- the held check of one press ---
    // The answered mutation of this press's action and title.
    bool applied(const StoryPress &press) const
    {
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (a.path == kMutate && a.status >= 200 && a.status < 300
                && a.body.value("p_action").toString() == press.action
                && a.body.value("p_payload").toObject().value("title").toString() == press.title)
                return true;
        }
        return false;
    }

    void judge(const StoryPress &press, WalkChecks &checks)
    {
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        const bool create = press.action == QLatin1String("story_create");
        const QString what = create ? QStringLiteral("the new Story \"%1\"").arg(press.title)
                                    : QStringLiteral("the output \"%1\"").arg(press.title);
        const int made = create ? storiesTitled(m_data->stories, press.title) : storiesTitled(m_data->outputs, press.title);
        if (press.shown.kind == ShownOutcome::Kind::success) {
            const bool overwritten = !create && m_colleagueOutput >= press.step;
            checks.expect(WalkRule::shownIsTrue, made == 1 || overwritten, what + QStringLiteral(" shown saved, and not on the stand-in"));
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied(press), what + QStringLiteral(" was applied, and shown ") + shown);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.formOpen) {
            checks.expect(WalkRule::inputKept, press.typedTitle == press.title,
                          what + QStringLiteral(" not shown saved (") + shown + QStringLiteral("), and its title reads \"")
                              + press.typedTitle + u'"');
        }
    }

    // --- the held check of one decision ---
    // The history entries the operator's decisions left on the stand-in.
    qsizetype decisionsMade(const QString &action, const QString &objectId) const
    {
        qsizetype made = 0;
        for (const QJsonObject &entry : m_data->history)
            made += entry.value("action").toString() == action && entry.value("object_id").toString() == objectId;
        return made;
    }
    qsizetype commissionsMade() const
    {
        return decisionsMade(QStringLiteral("story_commission"), kDeskStory.toLower())
               + decisionsMade(QStringLiteral("story_reverse_commission"), kDeskStory.toLower());
    }
    qsizetype bookingsMade(const QString &candidate) const
    {
        return decisionsMade(QStringLiteral("candidate_book"), candidate)
               + decisionsMade(QStringLiteral("candidate_release"), candidate);
    }
    // A release review of this person kept for later, and no decision made
    // about them since (a decision made ends the held review).
    bool keptFor(const QString &candidate) const
    {
        return m_keptReason && m_keptReason->candidate == candidate && bookingsMade(candidate) == m_keptReason->bookingsMade;
    }
    const QJsonObject *candidateRow(const QString &id) const
    {
        for (const QJsonObject &row : m_data->candidates) {
            if (row.value("id").toString().toLower() == id)
                return &row;
        }
        return nullptr;
    }

    void judgeDecision(const DecisionPress &press, WalkChecks &checks)
    {
        const QString what = QStringLiteral("%1 of %2 (step %3)").arg(press.action, press.objectId).arg(press.step);
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        // The operations this press sent, and whether one was answered as made.
        QSet<QString> operations;
        bool answeredMade = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            const QJsonObject payload = a.body.value("p_payload").toObject();
            if (a.path != kMutate || a.body.value("p_action").toString() != press.action
                || payload.value("id").toString().toLower() != press.objectId)
                continue;
            operations.insert(a.body.value("p_operation_id").toString().toLower());
            answeredMade = answeredMade || (a.status >= 200 && a.status < 300);
        }
        std::vector<QJsonObject> made;
        for (const QJsonObject &entry : m_data->history) {
            if (operations.contains(entry.value("detail").toObject().value("operation_id").toString().toLower()))
                made.push_back(entry.value("detail").toObject());
        }
        checks.expect(WalkRule::once, made.size() <= 1, what + QStringLiteral(" was made %1 times").arg(made.size()));
        if (press.shown.kind == ShownOutcome::Kind::success) {
            if (made.empty()) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in has no such decision"));
                return;
            }
            // Every field the decision sent, as the server kept it.
            const QJsonObject &kept = made.front();
            if (press.action == QLatin1String("story_reverse_commission") || press.action == QLatin1String("candidate_release"))
                checks.expect(WalkRule::shownIsTrue, kept.value("reason").toString() == press.reason,
                              what + QStringLiteral(" shown made with the reason \"%1\"; the stand-in kept \"%2\"")
                                         .arg(press.reason, kept.value("reason").toString()));
            if (press.action == QLatin1String("candidate_book"))
                checks.expect(WalkRule::shownIsTrue,
                              kept.value("route_key").toString() == press.routeKey
                                  && kept.value("route_fingerprint").toString() == press.routeFingerprint,
                              what + QStringLiteral(" shown made over the route %1 (%2); the stand-in kept %3 (%4)")
                                         .arg(press.routeKey, press.routeFingerprint, kept.value("route_key").toString(),
                                              kept.value("route_fingerprint").toString()));
            // And the state it set, unless the colleague changed it since.
            if (press.action.startsWith(QLatin1String("story_")) && m_colleagueCommission < press.step) {
                const QString state =
                    m_data->stories.first().value("commission").toObject().value("state").toString();
                const QString wanted = press.action == QLatin1String("story_commission") ? QStringLiteral("commissioned")
                                                                                         : QStringLiteral("reversed");
                checks.expect(WalkRule::shownIsTrue, state == wanted,
                              what + QStringLiteral(" shown made, and the commission is ") + state);
            }
            if (press.action.startsWith(QLatin1String("candidate_"))
                && m_colleagueBooking.value(press.objectId, -1) < press.step) {
                const QJsonObject *row = candidateRow(press.objectId);
                const QString state = row ? row->value("booking").toObject().value("state").toString() : QString();
                const QString wanted = press.action == QLatin1String("candidate_book") ? QStringLiteral("booked")
                                                                                       : QStringLiteral("released");
                checks.expect(WalkRule::shownIsTrue, state == wanted,
                              what + QStringLiteral(" shown made, and the booking is ") + state);
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !answeredMade && made.empty(),
                          what + QStringLiteral(" was made, and shown ") + shown);
        }
        const bool reasoned = press.action == QLatin1String("story_reverse_commission")
                              || press.action == QLatin1String("candidate_release");
        if (reasoned && press.shown.kind != ShownOutcome::Kind::success && press.reviewOpen && m_reasonTypedAt <= press.step)
            checks.expect(WalkRule::inputKept, press.typedReason == press.reason,
                          what + QStringLiteral(" not shown made (") + shown + QStringLiteral("), and its reason reads \"")
                              + press.typedReason + QStringLiteral("\", typed \"") + press.reason + u'"');
    }

    // A change the desk said was saved is held as sent; one it said was not
    // saved is not held.
    void judgeSettled(WalkChecks &checks)
    {
        for (const QString &wrong : m_settledWrong)
            checks.fail(WalkRule::shownIsTrue, wrong);
        m_settledWrong.clear();
    }

    void judgeReopened(WalkChecks &checks)
    {
        for (const QString &wrong : m_reopenedWrong)
            checks.fail(WalkRule::inputKept, wrong);
        m_reopenedWrong.clear();
    }

    // After the settle: the desk shows the commission and the bookings the
    // stand-in holds, and a release kept for later is still held.
    void settledDecisions(const EditorialStoryWorkspace &shown, WalkChecks &checks)
    {
        const QJsonObject commission = m_data->stories.first().value("commission").toObject();
        const std::optional<EditorialStory> story = shownStory();
        const QString showing = story && story->commission
                                    ? story->commission->state + u' ' + story->commission->updatedAt
                                    : QString();
        const QString held = commission.isEmpty() ? QString()
                                                  : commission.value("state").toString() + u' '
                                                        + commission.value("updated_at").toString();
        checks.expect(WalkRule::settles, showing == held,
                      QStringLiteral("the desk shows the commission as \"%1\", the stand-in holds \"%2\"").arg(showing, held));
        for (const EditorialCandidate &candidate : shown.candidates) {
            const QJsonObject *row = candidateRow(lowerUuidText(candidate.id));
            if (!row)
                continue;
            const QJsonObject booking = row->value("booking").toObject();
            const QString stored = booking.isEmpty() ? QString()
                                                     : booking.value("state").toString() + u' '
                                                           + booking.value("updated_at").toString();
            const QString state = candidate.booking ? candidate.booking->state + u' ' + candidate.booking->updatedAt : QString();
            checks.expect(WalkRule::settles, state == stored,
                          QStringLiteral("the desk shows %1's booking as \"%2\", the stand-in holds \"%3\"")
                              .arg(candidate.identity.name, state, stored));
        }
        if (m_keptReason && keptFor(m_keptReason->candidate) && !m_desk.pending()) {
            const auto &review = m_desk.bookingReview();
            const bool kept = review && review->payload.value(QStringLiteral("candidate_id")).toString() == m_keptReason->candidate
                              && review->payload.value(QStringLiteral("release_reason")).toString() == m_keptReason->reason;
            checks.expect(WalkRule::inputKept, kept,
                          QStringLiteral("the release reason \"%1\" kept for later is not held").arg(m_keptReason->reason));
        }
    }

    StandIn &m_standIn;
    EditorialDeskState &m_desk;
    std::shared_ptr<localbackend::EditorialDeskStandIn> m_data;
    std::function<void()> m_load;
    qsizetype m_storiesBefore = 0;
    std::shared_ptr<EditorialNewStoryForm> m_story;
    QString m_storyTitle;
    std::shared_ptr<EditorialOutputForm> m_output;
    QString m_outputTitle;
    QStringList m_createTitles;
    std::vector<StoryPress> m_ended;
    int m_colleagueOutput = -1;
    std::shared_ptr<EditorialCommissionReview> m_commission;
    std::unique_ptr<EditorialCommissionReviewView> m_commissionSheet;
    std::shared_ptr<bool> m_commissionSheetClosed = std::make_shared<bool>(false);
    OpenBooking m_booking;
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
};

class StoryWalkFixture : public StoriesTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.stories";
        StoriesTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }
    StoryWalkStore walkStore() { return StoryWalkStore(standIn, desk(), data, [this] { loaded(); }); }
};

class StoryWalkTest : public StoryWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(StoryWalkTest, HoldsTheSevenRules)
{
    StoryWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
struct FoundTrace
{
    const char *name;
    const char *trace;
};

class StoryWalkTraceTest : public StoryWalkFixture, public ::testing::WithParamInterface<FoundTrace>
{
};

TEST_P(StoryWalkTraceTest, Holds)
{
    StoryWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const FoundTrace kFoundTraces[] = {
    // A new Story made while its answer was lost; the retry went out
    // without asking, met a refusal and ended the change as not saved, so
    // the form stayed and made the Story a second time.
    {"RetryAsksBeforeResending",
     "seed 8319: colleague:edit-output; net:GateRecovering@mutate; keychain:ok; op:commission-review; colleague:edit-output; "
     "op:close-commission; keychain:ok; inside:edit-story@booking-options; keychain:failsOnce; op:commission-review; "
     "op:new-story; op:close-story; op:new-story; net:AppliedThenDropped@mutate; op:create-twice; session:back; "
     "op:edit-output; net:RefusedWithCode@mutate; net:release; op:retry; inside:edit-output@operation-read; colleague:book; "
     "session:paused; op:type-concept; op:create-twice; session:back; net:RefusedWithCode@mutate; "
     "op:commit-commission-twice; op:create"},
    // An output saved (its receipt came) while the reads after it failed,
    // then the session paused: the desk took the pause for a lost access,
    // dropped what it held and called the saved output not saved.
    {"ReceiptKeptThroughAPause",
     "seed 60: net:AppliedThenReadFails@mutate; op:edit-output; op:new-story; op:save-output; op:new-story; op:check; "
     "op:new-story; op:edit-output; session:paused; colleague:edit-output; op:edit-output; net:Late@desk-read; net:release"},
    // The commission review on screen as the session paused: its decision
    // button went off without saying why on itself.
    {"TheCommissionDecisionSaysWhyItIsOff", "seed 14: op:commission-sheet; session:paused"},
    {"TheCommissionDecisionSaysWhyInAReadOnlyWorkspace",
     "seed 2: op:commission-sheet; net:AppliedThenDropped@mutate; op:commission-sheet-decide; colleague:commission; "
     "session:back; op:commission-sheet-escape; net:release; inside:edit-output@mutate; op:booking-review; "
     "op:commission-sheet; op:new-story; net:Late@operation-read; op:close-booking; op:booking-review; "
     "net:Late@stories-read; net:release; session:readOnly"},
};

INSTANTIATE_TEST_SUITE_P(Stories, StoryWalkTraceTest, ::testing::ValuesIn(kFoundTraces),
                         [](const ::testing::TestParamInfo<FoundTrace> &traced) { return std::string(traced.param.name); });

} // namespace
} // namespace orvo::test
