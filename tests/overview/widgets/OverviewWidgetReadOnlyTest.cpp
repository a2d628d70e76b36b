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

#include <QJsonArray>

namespace orvo::test {
namespace {

class OverviewWidgetReadOnlyTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        OverviewWidgetTest::SetUp();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    }
    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        OverviewWidgetTest::TearDown();
    }
};

TEST_F(OverviewWidgetReadOnlyTest, EveryWidgetReads)
{
    OverviewNewestMembersWidget newest(WidgetSize::m, false, &session->appState(), &session->discoveryState(), nullptr,
                                       nullptr);
    newest.resize(364, 176);
    newest.show();
    EXPECT_TRUE(waitUntil([&] { return !session->discoveryState().newestLoading(); }, kStandInFinishes));
    EXPECT_EQ(newest.frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    EXPECT_FALSE(session->discoveryState().newestError());

    const QUuid night = QUuid::createUuid();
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
    EXPECT_TRUE(waitUntil([&] { return rsvp.shown() == OverviewEventsRsvpWidget::Shown::counts; }, kStandInFinishes))
        << "the counts are read";
}

// The lead widgets' read and the desk the issue widgets show are reads too.
TEST_F(OverviewWidgetReadOnlyTest, ThePublishingWidgetsRead)
{
    PublishingState &publishing = session->publishingState();
    ASSERT_TRUE(waitUntil([&] { return publishing.editorialAccess().has_value(); }, kStandInFinishes));
    for (const OverviewLeadKind kind : {OverviewLeadKind::brand, OverviewLeadKind::talent}) {
        OverviewLeadWidget leads(kind, WidgetSize::m, false, &session->appState(), &publishing, nullptr, nullptr);
        leads.resize(364, 176);
        leads.show();
        EXPECT_TRUE(waitUntil([&] { return leads.shown() == OverviewLeadWidget::Shown::listed; }, kStandInFinishes))
            << "the leads are read";
    }
    publishing.editorialDesk().adoptTenant(localbackend::demo::tenantId());
    await(publishing.editorialDesk().refreshIfNeeded(false), kStandInFinishes);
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
