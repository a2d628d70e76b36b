// A read-only workspace still reads every widget: their reads pass the
// console's write guard.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "localbackend/demo/DemoConstants.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"
#include "overview/views/widgets/OverviewIssueWidget.h"
#include "overview/views/widgets/OverviewLeadWidget.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "communications/NotificationsState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesOverviewState.h"

#include <QJsonArray>
#include <QLabel>

#include <functional>

namespace orvo::test {
namespace {

// Puts the demo session under the write guard for the length of a test. Each test then shows real
// faces and waits for the state that a finished read leaves behind, so a read stopped by the guard
// turns up as a wait that runs out.
class OverviewWidgetReadOnlyTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        // The base brings up the session and selects the Overview while the flag is still off;
        // only afterwards does the workspace turn read-only, so the fixture's own preparation does
        // not depend on passing the guard.
        OverviewWidgetTest::SetUp();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    }
    void TearDown() override
    {
        // The flag is set through a static call and so outlives this fixture object. GoogleTest
        // runs TearDown after a failed assertion too, which keeps a later test in the same process
        // from starting read-only.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        OverviewWidgetTest::TearDown();
    }
};

TEST_F(OverviewWidgetReadOnlyTest, EveryWidgetReads)
{
    OverviewNewestMembersWidget newest(WidgetSize::m, false, &session->appState(), &session->discoveryState(), nullptr,
                                       nullptr);
    newest.resize(364, 176);
    // Showing the face is what starts its read; a widget that is only constructed and resized
    // would leave the wait below with nothing to wait for.
    newest.show();
    // The end of loading says nothing of the outcome, so the two checks after it tell a read that
    // brought members from one that ended in an error.
    EXPECT_TRUE(waitUntil([&] { return !session->discoveryState().newestLoading(); }, kStandInFinishes));
    EXPECT_EQ(newest.frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    EXPECT_FALSE(session->discoveryState().newestError());

    const QUuid night = QUuid::createUuid();
    // The answer is registered before the face is shown, since the face asks for its counts on
    // being shown. The same random id goes into the answer and into the widget's configuration,
    // both through uuidText, so that the two match.
    standIn.answer(QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure),
                   QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(night)},
                                          {QStringLiteral("confirmed"), 2},
                                          {QStringLiteral("unanswered"), 0}}});
    OverviewWidgetInstance instance;
    instance.typeID = QStringLiteral("events.rsvp");
    instance.size = WidgetSize::m;
    instance.config.insert(QString::fromLatin1(overview_config::kEventID), uuidText(night));
    OverviewEventsRsvpWidget rsvp(instance, false, &session->appState(), overview, &session->eventsState(), nullptr,
                                  nullptr);
    rsvp.resize(364, 176);
    rsvp.show();
    // Waits on the face's own state rather than on the store: the counts must have reached the
    // widget, not just the session.
    EXPECT_TRUE(waitUntil([&] { return rsvp.shown() == OverviewEventsRsvpWidget::Shown::counts; }, kStandInFinishes))
        << "the counts are read";
}

// Each widget the session has registered, made through the registry, shows
// what it read and no failure; a registered type without a row here fails.
TEST_F(OverviewWidgetReadOnlyTest, EveryRegisteredWidgetReads)
{
    const QUuid night = QUuid::createUuid();
    standIn.answer(QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure),
                   QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(night)},
                                          {QStringLiteral("confirmed"), 2},
                                          {QStringLiteral("unanswered"), 0}}});
    // Looks the tenant up when called instead of keeping a copy. The ready context is dereferenced
    // directly, so this may run only while the session is in its ready phase.
    const auto tenant = [this] { return session->appState().phase().readyContext()->tenantId; };
    // The Samples summary is started by the Overview module, not by its faces.
    const auto samplesRead = [this, tenant] {
        // This lambda serves as the condition of a wait, so each poll starts the summary and
        // awaits it before asking for the snapshot. The three samples rows share it.
        await(session->samplesOverview().start(tenant()), kStandInFinishes);
        return session->samplesOverview().snapshot().has_value();
    };
    // Ties a widget type to the configuration it needs and to the proof that its read arrived. The
    // type is compared with the catalogue's typeID, so it must be spelled exactly as there.
    struct Row
    {
        const char *type;
        std::optional<QString> eventId;
        // What the face's reads left in its store.
        std::function<bool()> read;
    };
    const std::vector<Row> rows{
        {"discovery.newest", std::nullopt,
         [this] { return !session->discoveryState().newestMembers().isEmpty(); }},
        {"directory.relationship", std::nullopt,
         [this] { return !session->notificationsState().relationshipActivity().isEmpty(); }},
        {"events.activity", uuidText(night),
         [this] { return !session->notificationsState().notifications().isEmpty() && session->eventsState().hasLoaded; }},
        {"events.rsvp", uuidText(night), [this, night] { return session->eventsState().overviewRsvpByEvent.contains(night); }},
        {"publishing.callSheet", std::nullopt, [this] { return session->callSheetState().hasLoaded(); }},
        {"publishing.lor", std::nullopt, [this] { return session->publishingState().letters().hasLoaded; }},
        {"samples.requests", std::nullopt, samplesRead},
        {"samples.dispatch", std::nullopt, samplesRead},
        {"samples.returns", std::nullopt, samplesRead},
        {"utility.seasonCalendar", std::nullopt,
         [this] {
             // Held events alone do not pass: while a refresh runs, or after one has failed, the
             // condition stays false and the wait goes on until its time is up.
             const OverviewSeasonCalendarState *season = overview->seasonCalendar();
             return season->events().has_value() && !season->isLoading() && !season->refreshFailed();
         }},
        // The clocks read nothing from the backend.
        {"utility.worldClocks", std::nullopt, [] { return true; }},
        // Their reads are waited for in ThePublishingWidgetsRead.
        {"publishing.brandLeads", std::nullopt, [] { return true; }},
        {"publishing.talentLeads", std::nullopt, [] { return true; }},
        {"publishing.editorialPlan", std::nullopt, [] { return true; }},
        {"publishing.production", std::nullopt, [] { return true; }},
    };
    const OverviewWidgetBodies &bodies = overview->widgetBodies();
    // The catalogue drives the loop, not the rows. A definition without a registered body is
    // skipped, so a row for such a type is simply not used, while a registered type must find its
    // row.
    for (const OverviewWidgetDefinition &definition : overviewWidgetCatalog()) {
        if (!bodies.has(definition.typeID))
            continue;
        // The failure messages below read the same for each type, so the trace adds which widget
        // was being checked.
        SCOPED_TRACE(definition.typeID.toStdString());
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const Row &r) { return definition.typeID == QLatin1String(r.type); });
        // Has to stop the test rather than just record a failure, because the row is dereferenced
        // right below and the end iterator points at nothing.
        ASSERT_NE(row, rows.end()) << "a registered widget without a read-only row";
        // A row without an event id yields an instance with an empty configuration. For example,
        // events.rsvp gets the night's id under kEventID, while samples.requests gets no entry.
        const OverviewWidgetInstance instance =
            widgetInstance(definition.typeID, WidgetSize::m, overview_config::kEventID, row->eventId);
        // Made without a parent, so the unique_ptr is the sole owner and the face is gone before
        // the next type's face is made.
        std::unique_ptr<QWidget> face(bodies.make({instance, false}, nullptr));
        ASSERT_TRUE(face);
        face->resize(364, 176);
        face->show();
        EXPECT_TRUE(waitUntil(row->read, kStandInFinishes)) << "the face's reads went through";
        for (const QLabel *label : face->findChildren<QLabel *>()) {
            // Qt reports a label as visible only when its ancestors are shown too, so a failure
            // label kept hidden on the face does not count. The check goes by wording, whatever
            // the case: a text like "Could not load" is caught because it contains "could not".
            if (label->isVisible()) {
                EXPECT_FALSE(label->text().contains(QStringLiteral("could not"), Qt::CaseInsensitive))
                    << label->text().toStdString();
            }
        }
    }
}

// The lead widgets' read and the desk the issue widgets show are reads too.
TEST_F(OverviewWidgetReadOnlyTest, ThePublishingWidgetsRead)
{
    PublishingState &publishing = session->publishingState();
    // The test starts no read of the access itself, it only waits for the optional to be filled.
    // It stops here if that does not happen, before any lead face is built.
    ASSERT_TRUE(waitUntil([&] { return publishing.editorialAccess().has_value(); }, kStandInFinishes));
    for (const OverviewLeadKind kind : {OverviewLeadKind::brand, OverviewLeadKind::talent}) {
        OverviewLeadWidget leads(kind, WidgetSize::m, false, &session->appState(), &publishing, nullptr, nullptr);
        leads.resize(364, 176);
        leads.show();
        EXPECT_TRUE(waitUntil([&] { return leads.shown() == OverviewLeadWidget::Shown::listed; }, kStandInFinishes))
            << "the leads are read";
    }
    // The desk is given its tenant before it is refreshed, and the refresh is awaited before the
    // issue faces are built, so they open over a desk that has already read.
    publishing.editorialDesk().adoptTenant(localbackend::demo::tenantId());
    await(publishing.editorialDesk().refreshIfNeeded(false), kStandInFinishes);
    // The flag picks one of two faces of the same class, true for the editorial plan and false for
    // production. Together with the two lead kinds above, this covers the four publishing rows
    // that the registry test passes without waiting.
    for (const bool plan : {true, false}) {
        OverviewIssueWidget issue(plan, WidgetSize::m, false, &session->appState(), &publishing, nullptr);
        issue.resize(364, 176);
        issue.show();
        EXPECT_TRUE(waitUntil([&] { return issue.shown() == OverviewIssueWidget::Shown::face; }, kStandInFinishes))
            << "the desk's Issue is shown";
    }
}

} // namespace
} // namespace orvo::test
