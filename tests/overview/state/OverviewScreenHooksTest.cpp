// The Overview's screen hooks in the demo workspace's own session, driven
// through its lifecycle with a stand-in for its view: showing the Overview
// loads it, a planning answer of
// an older access generation never overwrites a newer one, leaving stops the
// samples summary, and coming back from the background asks the widgets'
// stores again only while the Overview is shown and the session active.
#include "overview/OverviewFixture.h"

#include "discovery/DiscoveryService.h"
#include "editorial/EditorialLoad.h"
#include "publishing/letters/PublishingState.h"
#include "overview/OverviewState.h"
#include "samples/SamplesOverviewState.h"

#include <QWidget>

namespace orvo::test {
namespace {

class OverviewScreenHooksTest : public OverviewLayoutTest
{
protected:
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        state = session->findChild<OverviewState *>();
        ASSERT_TRUE(state) << "the session makes the Overview's module state";
        EXPECT_FALSE(state->isShown()) << "no screen yet: the session appearing loads nothing";
        state->setScreen(&screen);
    }

    void TearDown() override
    {
        state->setScreen(nullptr);
        OverviewLayoutTest::TearDown();
    }

    static OverviewWidgetInstance widget(const char *type)
    {
        return OverviewWidgetInstance{QUuid::createUuid(), QString::fromLatin1(type), WidgetSize::s, 0, std::nullopt,
                                      std::nullopt, {}};
    }

    bool select(TovelModule module)
    {
        return session->appState().selectModule(TovelDestination::moduleOnly(module))
            && session->appState().selectedModule() == module;
    }

    // Leaves the Overview and comes back, so that its screen shows again
    // with the session active.
    void showAgain()
    {
        ASSERT_TRUE(select(TovelModule::settings));
        ASSERT_FALSE(state->isShown());
        ASSERT_TRUE(select(TovelModule::overview));
        ASSERT_TRUE(state->isShown());
        ASSERT_TRUE(waitUntil([this] { return !state->isLoading(); }, kStandInFinishes));
    }

    static localbackend::RequestMatch planningReads()
    {
        localbackend::RequestMatch match = localbackend::RequestMatch::prefix("/rest/v1/orvo_events", "GET");
        match.where = [](const localbackend::HttpRequest &request) {
            return request.queryItem(QStringLiteral("status")) == QStringLiteral("eq.planning");
        };
        return match;
    }

    OverviewState *state = nullptr;
    // Stands for the Overview's view.
    QObject screen;
};

TEST_F(OverviewScreenHooksTest, ShowingLoadsAndANewerGenerationsAnswerIsNeverOverwritten)
{
    ASSERT_TRUE(state->eventsEnabled());
    showAgain();
    EXPECT_TRUE(state->eventCount()) << "showing the Overview ran its start-up load";
    ASSERT_TRUE(state->planningRequest()) << "the starter desk shows the events card";
    ASSERT_TRUE(waitUntil([this] { return state->planningResult().has_value(); }, kStandInFinishes))
        << "the planning read follows its request without being asked";

    // A new generation while its read is held: that read becomes the older one.
    const quint64 hold = standIn.addFault(planningReads(), localbackend::Fault::suspend().persistent());
    const qint64 before = session->appState().accessGeneration();
    await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
    ASSERT_GT(session->appState().accessGeneration(), before);
    ASSERT_TRUE(standIn.waitForSuspended(2)) << "the planning read starts again for the new generation";
    EXPECT_EQ(state->planningResult(), std::nullopt);

    // A newer generation answers first; the older answer arrives last and is dropped.
    standIn.removeFault(hold);
    await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
    ASSERT_TRUE(waitUntil([this] { return state->planningResult().has_value(); }, kStandInFinishes));
    const std::optional<OverviewState::PlanningRequest> newest = state->planningRequest();
    standIn.releaseSuspended();
    pauseFor(std::chrono::milliseconds(400));
    EXPECT_EQ(state->planningRequest(), newest);
    EXPECT_TRUE(state->planningResult()) << "the older generation's answer overwrote the newer one";
}

// Shown again while its answers are fresh, the Overview asks none of its
// summaries again, only the layout another console may have changed; once
// they are older than the window, or on its retry, it asks them all.
TEST_F(OverviewScreenHooksTest, ShownAgainWhileFreshItAsksNothingItKnows)
{
    const QStringList summaries{QStringLiteral("/rest/v1/orvo_events"),
                                QStringLiteral("/rest/v1/rpc/orvo_console_directory_list"),
                                QStringLiteral("/rest/v1/rpc/orvo_console_event_checkin_summary"),
                                QStringLiteral("/rest/v1/rpc/orvo_tovel_legacy_contacts_count"),
                                QStringLiteral("/rest/v1/rpc/orvo_tovel_linked_contacts_count")};
    const QString layoutRead = QStringLiteral("/rest/v1/rpc/orvo_tovel_get_overview_desk");
    const auto asked = [&] {
        QStringList paths;
        for (const QString &path : summaries) {
            if (!standIn.requestsTo(path).isEmpty())
                paths.append(path);
        }
        return paths;
    };
    showAgain();
    ASSERT_TRUE(waitUntil([this] { return state->planningResult().has_value(); }, kStandInFinishes));
    ASSERT_TRUE(state->eventCount());

    standIn.clearRequests();
    showAgain();
    pauseFor(std::chrono::milliseconds(400));
    EXPECT_EQ(asked(), QStringList()) << "shown again at once";
    EXPECT_TRUE(waitUntil([&] { return !standIn.requestsTo(layoutRead).isEmpty(); }, kStandInFinishes));
    EXPECT_TRUE(state->eventCount()) << "what it knew is still shown";
    EXPECT_TRUE(state->planningResult());

    // The module's own retry reads whatever the window.
    await(state->retryConsole(), kStandInFinishes);
    EXPECT_EQ(asked().size(), summaries.size()) << "the retry read " << asked().join(u' ').toStdString();

    state->setFreshWindow(std::chrono::milliseconds(0));
    standIn.clearRequests();
    showAgain();
    EXPECT_TRUE(waitUntil([&] { return asked().size() == summaries.size(); }, kStandInFinishes))
        << "past the window: " << asked().join(u' ').toStdString();
    state->setFreshWindow(OverviewState::kFreshFor);
}

// Shown while the session gate is shut (the connection recovering as the
// view is first built), the Overview shows the safe copy at once and runs
// its start-up load as soon as the gate opens.
TEST_F(OverviewScreenHooksTest, AGateThatOpensAfterTheScreenShowedRunsTheFirstLoad)
{
    OverviewLayoutSafe safe;
    safe.document = arranged();
    safe.savedAt = QDateTime::currentDateTimeUtc();
    writeCopy(safe);
    ASSERT_TRUE(select(TovelModule::settings));
    session->appState().setSessionGate(TovelSessionGate::recovering);
    ASSERT_TRUE(select(TovelModule::overview));
    ASSERT_TRUE(state->isShown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(state->layout()->hasLayout()) << "the safe copy, whatever the gate";
    EXPECT_EQ(state->layout()->layoutDocument().widgets, safe.document.widgets);
    EXPECT_TRUE(state->isLoading());

    session->appState().setSessionGate(TovelSessionGate::open);
    ASSERT_TRUE(waitUntil([this] { return !state->isLoading(); }, kStandInFinishes)) << "the gate opened: the load ran";
    EXPECT_TRUE(state->eventCount());
    EXPECT_TRUE(state->connectionCount());
}

TEST_F(OverviewScreenHooksTest, LeavingStopsTheSamplesSummaryAndItsLateAnswer)
{
    ASSERT_TRUE(state->enabledModules().contains(TovelModule::samples)) << "the demo workspace has Samples";
    setServerLayout(overviewWidgetsToDocument({widget("samples.requests")}, std::nullopt));
    const QString summary = QStringLiteral("/rest/v1/rpc/orvo_sample_get_overview");
    SamplesOverviewState &samples = session->samplesOverview();

    showAgain();
    ASSERT_TRUE(waitUntil([&] { return samples.snapshot().has_value(); }, kStandInFinishes))
        << "a samples widget on the field starts the summary";
    ASSERT_TRUE(samples.started());

    // Leaving while the summary reads again: nothing is left running and
    // the answer on its way comes back to nothing.
    standIn.suspendNext(QStringLiteral("orvo_sample_get_overview"));
    session->appState().runDetached(samples.reload());
    ASSERT_TRUE(standIn.waitForSuspended());
    ASSERT_TRUE(select(TovelModule::settings));
    EXPECT_FALSE(state->isShown());
    EXPECT_FALSE(samples.started());
    EXPECT_EQ(samples.snapshot(), std::nullopt);
    standIn.clearRequests();
    standIn.releaseSuspended();
    pauseFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(samples.started());
    EXPECT_EQ(samples.snapshot(), std::nullopt);
    EXPECT_FALSE(samples.loading());
    EXPECT_TRUE(standIn.requestsTo(summary).isEmpty()) << "the stopped summary read again";

    // The screen going away, and the whole session leaving, stop it too.
    showAgain();
    ASSERT_TRUE(waitUntil([&] { return samples.started(); }, kStandInFinishes));
    {
        QObject view;
        state->setScreen(&view);
        EXPECT_TRUE(state->isShown());
        EXPECT_TRUE(samples.started());
    }
    EXPECT_FALSE(state->isShown());
    EXPECT_FALSE(samples.started());

    state->setScreen(&screen);
    ASSERT_TRUE(waitUntil([&] { return samples.started(); }, kStandInFinishes));
    session->disappear();
    EXPECT_FALSE(state->isShown());
    EXPECT_FALSE(samples.started());
}

TEST_F(OverviewScreenHooksTest, BackFromTheBackgroundAsksTheWidgetsStoresOnlyWhileShownAndActive)
{
    setServerLayout(overviewWidgetsToDocument({widget("discovery.newest")}, std::nullopt));
    showAgain();
    const QString newest = QStringLiteral("/rest/v1/rpc/") + DiscoveryService::kNewestMembersProcedure;
    const auto readsOnActivation = [&](TovelModule selected) {
        EXPECT_TRUE(select(selected));
        pauseFor(std::chrono::milliseconds(300));
        standIn.clearRequests();
        session->appDidBecomeActive();
        pauseFor(std::chrono::milliseconds(400));
        return !standIn.requestsTo(newest).isEmpty();
    };
    EXPECT_TRUE(readsOnActivation(TovelModule::overview)) << "shown";
    EXPECT_FALSE(readsOnActivation(TovelModule::settings)) << "another module shown";

    // A paused session reads nothing (the application state's re-validation
    // would make it active again, so the hook is called on its own).
    ASSERT_TRUE(select(TovelModule::overview));
    pauseFor(std::chrono::milliseconds(300));
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    standIn.clearRequests();
    state->becameActive();
    pauseFor(std::chrono::milliseconds(400));
    EXPECT_TRUE(standIn.requestsUnder("/rest/v1/").isEmpty());
}

TEST_F(OverviewScreenHooksTest, EditorialDeskRequestFollowsTheFieldAndTheDraft)
{
    showAgain();
    EXPECT_EQ(state->deskWidgetRequest(), std::nullopt) << "the starter layout holds no editorial widget";
    if (!state->widgetTypeIDs().contains(QStringLiteral("publishing.editorialPlan")))
        GTEST_SKIP() << "the demo operator may not use the editorial widgets";

    const bool deskUnread = session->publishingState().editorialDesk().phase() == EditorialLoad::idle;

    // An editorial plan widget only in the edit draft asks for the desk at once.
    state->beginEditing();
    OverviewEditSession &edit = state->editSession();
    ASSERT_TRUE(edit.isEditing());
    QList<OverviewWidgetInstance> draft = edit.draft();
    draft.append(widget("publishing.editorialPlan"));
    edit.adoptLoaded(draft, store->layoutDocument(), state->widgetTypeIDs());
    const std::optional<OverviewState::DeskWidgetRequest> request = state->deskWidgetRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->generation, session->appState().accessGeneration());
    EXPECT_EQ(request->revision, session->appState().moduleAvailabilityRevision());
    EXPECT_EQ(request->route.tenant, localbackend::demo::tenantId());
    if (deskUnread) {
        EXPECT_TRUE(waitUntil(
            [this] { return session->publishingState().editorialDesk().phase() != EditorialLoad::idle; },
            kStandInFinishes))
            << "the desk refresh follows the new request";
    }

    // Cancelling the edit leaves no editorial widget: no request.
    edit.cancel();
    EXPECT_EQ(state->deskWidgetRequest(), std::nullopt);
}

TEST(OverviewWidgetBodiesTest, EachTypeGetsItsOwnBodyOrThePlaceholder)
{
    OverviewWidgetBodies bodies;
    const auto named = [](const char *name) {
        return [name](const OverviewWidgetBodyInputs &inputs, QWidget *parent) {
            auto *body = new QWidget(parent);
            body->setObjectName(QString::fromLatin1(name) + (inputs.isEditing ? "/editing" : ""));
            return body;
        };
    };
    const auto made = [&bodies](const char *type, bool editing = false) {
        OverviewWidgetBodyInputs inputs;
        inputs.instance.typeID = QString::fromLatin1(type);
        inputs.isEditing = editing;
        std::unique_ptr<QWidget> body(bodies.make(inputs, nullptr));
        return body ? body->objectName() : QStringLiteral("(none)");
    };
    EXPECT_EQ(made("utility.worldClocks"), QStringLiteral("(none)")) << "nothing set: no body";

    EXPECT_TRUE(bodies.add(QStringLiteral("utility.worldClocks"), named("clocks")));
    EXPECT_FALSE(bodies.add(QStringLiteral("utility.worldClocks"), named("again"))) << "one body per type";
    EXPECT_FALSE(bodies.add(QStringLiteral("utility.nope"), named("unknown"))) << "only catalogue types";
    EXPECT_FALSE(bodies.add(QStringLiteral("Utility.WorldClocks"), named("cased"))) << "type ids are exact";
    EXPECT_FALSE(bodies.add(QStringLiteral("events.rsvp"), {}));
    bodies.setPlaceholder(named("placeholder"));

    const struct
    {
        const char *type;
        bool editing;
        const char *body;
    } rows[] = {
        {"utility.worldClocks", false, "clocks"},
        {"utility.worldClocks", true, "clocks/editing"},
        {"events.rsvp", false, "placeholder"},       // in the catalogue, no body yet
        {"utility.nope", false, "placeholder"},      // unknown type
        {"Utility.WorldClocks", false, "placeholder"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(made(row.type, row.editing), QString::fromLatin1(row.body)) << row.type;
    EXPECT_TRUE(bodies.has(QStringLiteral("utility.worldClocks")));
    EXPECT_FALSE(bodies.has(QStringLiteral("events.rsvp")));
}

} // namespace
} // namespace orvo::test
