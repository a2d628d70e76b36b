// A read-only workspace still reads every widget: their reads pass the
// console's write guard.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "discovery/DiscoveryState.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"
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

} // namespace
} // namespace orvo::test
