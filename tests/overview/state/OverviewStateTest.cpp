// The Overview module's loads against the demo workspace: what a load fills,
// a paused session that reads nothing, and planning answers that stop
// counting once the access generation moves on.
#include "overview/OverviewFixture.h"
#include "overview/widgets/OverviewWidgetFixture.h"

#include "discovery/DiscoveryService.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "samples/SamplesOverviewState.h"
#include "overview/OverviewState.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"

namespace orvo::test {
namespace {

class OverviewStateTest : public OverviewLayoutTest
{
protected:
    void SetUp() override
    {
        OverviewLayoutTest::SetUp();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        OverviewState::Stores stores;
        // A function returning a reference, so the state gets the session's context as it is at
        // each call, not a copy from set-up.
        stores.context = [this]() -> const TenantContext & { return session->context(); };
        stores.layout = store.get();
        stores.callSheets = &session->callSheetState();
        stores.publishing = &session->publishingState();
        stores.events = &session->eventsState();
        stores.discovery = &session->discoveryState();
        stores.notifications = &session->notificationsState();
        stores.samplesOverview = &session->samplesOverview();
        stores.http = runs.manager().client().http();
        state = std::make_unique<OverviewState>(std::move(stores));
        state->attach(&session->appState());
    }

    void TearDown() override
    {
        // The state holds plain pointers to the layout store and the session's stores, so it goes
        // before the base class takes those down.
        state.reset();
        OverviewLayoutTest::TearDown();
    }

    std::unique_ptr<OverviewState> state;
};

TEST_F(OverviewStateTest, LoadFillsCountsDeckAndLayout)
{
    ASSERT_TRUE(state->eventsEnabled()) << "the demo workspace has Events";
    // Loading is true before any load has run, so an Overview not yet read is not taken for an
    // empty one.
    EXPECT_TRUE(state->isLoading());
    await(state->load(false), kStandInFinishes);
    EXPECT_FALSE(state->isLoading());
    EXPECT_TRUE(state->eventCount());
    EXPECT_TRUE(state->connectionCount());
    EXPECT_TRUE(state->legacyContactCount());
    EXPECT_TRUE(state->linkedContactCount());
    EXPECT_TRUE(state->nightDeck().focus);
    EXPECT_EQ(state->eventError(), std::nullopt);
    EXPECT_TRUE(store->hasLayout());
    // The starter desk; its events card is what gives the planning tests below a request.
    EXPECT_EQ(state->deskPreferences().cards, (QStringList{"events", "work_calendar"}));
    if (state->publishingEnabled()) {
        EXPECT_TRUE(session->callSheetState().hasLoaded());
    }
}

TEST_F(OverviewStateTest, PausedSessionReadsNothing)
{
    // Set after SetUp made the session active, so the state is fully wired and only the pause can
    // stop the reads.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    standIn.clearRequests();
    await(state->load(false), kStandInFinishes);
    await(state->loadPlanning(), kStandInFinishes);
    EXPECT_TRUE(standIn.requestsUnder("/rest/v1/").isEmpty());
    EXPECT_TRUE(state->isLoading()) << "a load that did not run leaves the state as it was";
    EXPECT_FALSE(store->hasLayout());
    EXPECT_EQ(state->planningRequest(), std::nullopt);
}

TEST_F(OverviewStateTest, FailedDeckKeepsTheEarlierOneWithTheEventsText)
{
    // A good load comes first, so that there is a deck to keep when the next one fails.
    await(state->load(false), kStandInFinishes);
    const OverviewNightDeck earlier = state->nightDeck();
    ASSERT_TRUE(earlier.focus);
    standIn.addFault(localbackend::RequestMatch::prefix("/rest/v1/orvo_events"),
                     localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                      500, QJsonObject{{"code", "XX000"}, {"message", "Failed."}}))
                         .persistent());
    await(state->load(false), kStandInFinishes);
    // One fault, two outcomes: the earlier deck stays on view with an error text, while the count
    // drops to none.
    EXPECT_EQ(state->nightDeck(), earlier);
    EXPECT_EQ(state->eventError(), QString::fromUtf8(OverviewState::kEventsFailedText));
    EXPECT_EQ(state->eventCount(), std::nullopt) << "a count that failed is none, not 0";
}

TEST_F(OverviewStateTest, PlanningAnswerStopsCountingWhenTheGenerationMovesOn)
{
    await(state->load(false), kStandInFinishes);
    ASSERT_TRUE(state->planningRequest()) << "the starter desk shows the events card";
    await(state->loadPlanning(), kStandInFinishes);
    ASSERT_TRUE(state->planningResult());
    // The result holds either the events or a failure, so having a value does not yet mean that
    // the read succeeded.
    EXPECT_TRUE(std::holds_alternative<QList<OverviewEvent>>(*state->planningResult()));
    const qint64 before = session->appState().accessGeneration();
    // Resolving access again raises the generation even though the workspace is the same, and the
    // answer held so far belongs to the older one.
    await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
    ASSERT_GT(session->appState().accessGeneration(), before);
    EXPECT_EQ(state->planningResult(), std::nullopt) << "an answer for an older generation is not shown";

    // The console's retry asks again under a new attempt.
    await(state->retryConsole(), kStandInFinishes);
    // The attempt tells the retry apart from the request before it, and its answer belongs to the
    // new generation, so a result shows again.
    EXPECT_EQ(state->planningAttempt(), 1);
    EXPECT_TRUE(state->planningResult());
}

TEST_F(OverviewStateTest, AvailabilityNarrowsTheWidgetTypes)
{
    const QSet<QString> types = state->widgetTypeIDs();
    EXPECT_TRUE(types.contains("utility.worldClocks"));
    EXPECT_EQ(types.contains("events.rsvp"), state->eventsEnabled());
    // The editorial widgets follow the Publishing store's access for this operator.
    const std::optional<EditorialAccess> &access = session->publishingState().editorialAccess();
    const std::optional<TovelCalendarRoute> route = session->appState().calendarRoute();
    // Both optionals are tested before they are read. Access counts only if it was given to the
    // actor and tenant of the current route; access held for another workspace grants nothing
    // here.
    const bool granted = access && route && access->canRead && access->actorId == route->actor
                      && access->tenantId == route->tenant && state->publishingEnabled();
    EXPECT_EQ(types.contains("publishing.editorialPlan"), granted);
}

TEST_F(OverviewStateTest, DoneSavesTheDraftOrKeepsItWithTheReason)
{
    await(state->load(false), kStandInFinishes);
    OverviewEditSession &edit = state->editSession();
    state->beginEditing();
    ASSERT_TRUE(edit.isEditing());
    // Slot 1 is the second card, so the desk goes from events and work_calendar to events and
    // production.
    edit.setDeskCard(OverviewMainCard::production, 1);
    EXPECT_EQ(state->deskPreferences().cards[1], QStringLiteral("production")) << "the draft desk counts at once";

    // Refused: still editing, the draft and the reason kept.
    data->canWrite = false;
    // A refused write comes back as false, not as an exception, and the edit session carries the
    // reason.
    EXPECT_FALSE(await(state->saveEdits(), kStandInFinishes));
    EXPECT_TRUE(edit.isEditing());
    EXPECT_FALSE(edit.isSaving());
    ASSERT_TRUE(edit.saveError());
    // Only the start is compared, because the reason for the refusal may follow the fixed text.
    EXPECT_TRUE(edit.saveError()->startsWith(QString::fromUtf8(OverviewLayoutState::kSaveFailedText)));
    EXPECT_EQ(edit.desk().cards[1], QStringLiteral("production"));

    data->canWrite = true;
    // Nothing is entered again: the draft kept from the refused save is what reaches the server.
    EXPECT_TRUE(await(state->saveEdits(), kStandInFinishes));
    EXPECT_FALSE(edit.isEditing());
    EXPECT_EQ(serverLayout()->desk->cards[1], QStringLiteral("production"));
    EXPECT_EQ(state->deskPreferences().cards[1], QStringLiteral("production"));

    // Reset: the starter layout, still editing.
    state->beginEditing();
    EXPECT_TRUE(await(state->resetEdits(), kStandInFinishes));
    EXPECT_TRUE(edit.isEditing());
    // Slot 1 held the saved production card until now, so work_calendar here shows that the reset
    // replaced it.
    EXPECT_EQ(edit.desk().cards, (QStringList{"events", "work_calendar"}));
}

TEST_F(OverviewStateTest, DeskCardDataFollowsTheWidgetsOnTheField)
{
    await(state->load(false), kStandInFinishes);
    ASSERT_TRUE(state->nightDeck().focus);
    const QString focus = uuidText(state->nightDeck().focus->id);
    // Each widget gets an instance id of its own, so two of the same type stay separate on the
    // field.
    const auto of = [](const char *type, QMap<QString, QString> config = {}) {
        return OverviewWidgetInstance{QUuid::createUuid(), QString::fromLatin1(type), WidgetSize::s, 0, std::nullopt,
                                      std::nullopt, std::move(config)};
    };
    const QString newest = QStringLiteral("/rest/v1/rpc/") + DiscoveryService::kNewestMembersProcedure;
    const QString rsvp = QStringLiteral("/rest/v1/rpc/") + EventsService::kOverviewRsvpCountsProcedure;
    const QString inbox = QStringLiteral("/rest/v1/orvo_tovel_operational_notifications");
    // The expected traffic for one field. newestReads and rsvpReads are exact numbers, while
    // inboxReads only says whether there is any.
    struct Row
    {
        const char *name;
        QList<OverviewWidgetInstance> widgets;
        qsizetype newestReads;
        qsizetype inboxReads;
        qsizetype rsvpReads;
        bool samples;
    };
    // In the RSVP row four widgets make one read: "focus" and the focus event's own id name the
    // same event, and neither the widget without an id nor the one with a malformed id may add a
    // second. The samples row comes last, so the rows before it are checked while no summary has
    // been started by this test.
    const QList<Row> rows{
        {"an empty field", {}, 0, 0, 0, false},
        {"utilities only", {of("utility.worldClocks"), of("utility.seasonCalendar")}, 0, 0, 0, false},
        {"newest members", {of("discovery.newest")}, 1, 0, 0, false},
        {"relationship reads the inbox only", {of("directory.relationship")}, 0, 1, 0, false},
        {"one RSVP read for one followed event",
         {of("events.rsvp"), of("events.rsvp", {{"event_id", "focus"}}), of("events.rsvp", {{"event_id", focus}}),
          of("events.rsvp", {{"event_id", "not a uuid"}})},
         0, 0, 1, false},
        {"samples widgets start the summary", {of("samples.requests"), of("samples.returns")}, 0, 0, 0, true},
    };
    for (const Row &row : rows) {
        setServerLayout(overviewWidgetsToDocument(row.widgets, std::nullopt));
        await(store->loadLayout(), kStandInFinishes);
        // Cleared after the layout is loaded and before the card data is asked for, so that only
        // the reads of this row are counted.
        standIn.clearRequests();
        state->loadDeskCardData();
        // A fixed pause, because a row expecting 0 reads has no event to wait for, and a second
        // RSVP read could arrive after the first.
        pauseFor(std::chrono::milliseconds(400));
        EXPECT_EQ(standIn.requestsTo(newest).size(), row.newestReads) << row.name;
        // The inbox store reads its relation in as many requests as it needs.
        EXPECT_EQ(!standIn.requestsTo(inbox).isEmpty(), row.inboxReads > 0) << row.name;
        EXPECT_EQ(standIn.requestsTo(rsvp).size(), row.rsvpReads) << row.name;
        if (state->enabledModules().contains(TovelModule::samples)) {
            // The summary may still be under way after the pause, so a read in progress counts as
            // started just like a finished one.
            EXPECT_EQ(session->samplesOverview().snapshot().has_value() || session->samplesOverview().loading(),
                      row.samples)
                << row.name;
        }
    }
}

TEST_F(OverviewStateTest, EventsGoingAwayClearsAndComingBackReadsAgain)
{
    await(state->load(false), kStandInFinishes);
    ASSERT_TRUE(state->nightDeck().focus);
    ASSERT_TRUE(state->eventCount());
    const QSet<TovelModule> enabled = state->enabledModules();
    // The arguments are the modules before and after the change, so this is the step in which
    // Events goes away.
    state->adoptEnabledModules(enabled, {TovelModule::settings});
    EXPECT_EQ(state->nightDeck(), OverviewNightDeck::empty());
    EXPECT_EQ(state->eventCount(), std::nullopt);
    EXPECT_EQ(state->eventError(), std::nullopt);

    standIn.clearRequests();
    // The same change the other way round. Nothing is awaited from the call, so the state has to
    // start the reads itself.
    state->adoptEnabledModules({TovelModule::settings}, enabled);
    EXPECT_TRUE(waitUntil([this] { return state->nightDeck().focus.has_value(); }, kStandInFinishes));
    EXPECT_TRUE(state->eventCount());
    EXPECT_FALSE(standIn.requestsTo("/rest/v1/orvo_events").isEmpty());
}

TEST_F(OverviewStateTest, EventCreationOpensEventsOrLeavesNothingPending)
{
    EventsState &events = session->eventsState();
    ASSERT_TRUE(state->eventsEnabled());
    EXPECT_TRUE(state->openEventCreation());
    EXPECT_TRUE(events.pendingOverviewCreate);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::events);

    // Cleared by hand: left over from the successful call, the flag would be true below whatever
    // the refused call did.
    events.pendingOverviewCreate = false;
    QObject owner;
    VetoingHooks hooks;
    // From here the hooks refuse the switch to Events that openEventCreation() needs.
    session->appState().setWorkspaceHooks(&owner, &hooks);
    EXPECT_FALSE(state->openEventCreation());
    EXPECT_FALSE(events.pendingOverviewCreate) << "a refused switch clears the pending create";
    // The owner and hooks are locals of this test while the session lives on into TearDown, so
    // they are taken out before they go.
    session->appState().clearWorkspaceHooks(&owner);
}

} // namespace
} // namespace orvo::test
