#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "events/EventsState.h"
#include "events/service/EventsService.h"
#include "overview/OverviewState.h"
#include "overview/feeds/OverviewEventWidgetFeed.h"
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace orvo::test {
namespace {

OverviewWidgetInstance rsvpInstance(WidgetSize size, std::optional<QString> eventId)
{
    OverviewWidgetInstance instance;
    instance.typeID = QStringLiteral("events.rsvp");
    instance.size = size;
    if (eventId)
        instance.config.insert(QString::fromLatin1(overview_config::kEventID), *eventId);
    return instance;
}

TEST(OverviewEventWidgetFeedTest, EventLineAndNoEventText)
{
    const QUuid listed = QUuid::createUuid();
    EventRow row;
    row.id = listed;
    row.title = QStringLiteral("  Spring Preview \n");
    EventRow untitled;
    untitled.id = QUuid::createUuid();
    OverviewEvent focus;
    focus.id = QUuid::createUuid();
    focus.title = QStringLiteral(" Gala Night ");
    OverviewEvent blankFocus;
    blankFocus.id = QUuid::createUuid();
    blankFocus.title = QStringLiteral("   ");
    struct Case
    {
        const char *name;
        std::optional<QString> eventId;
        std::optional<OverviewEvent> focus;
        QString line;
        QString noEvent;
        bool reads;
    };
    const Case cases[] = {
        {"no entry, no night", std::nullopt, std::nullopt, QStringLiteral("FOCUS \u2014 no night"), "No night.", false},
        {"focus with a night, trimmed", QStringLiteral("focus"), focus, QStringLiteral("Gala Night"), "No night.", true},
        {"a blank night title", std::nullopt, blankFocus, QStringLiteral("Untitled Event"), "No night.", true},
        {"not a UUID, no night", QStringLiteral("soon"), std::nullopt, QStringLiteral("Select an event"),
         "Select an event.", false},
        {"not a UUID reads the night", QStringLiteral("soon"), focus, QStringLiteral("Gala Night"), "Select an event.",
         true},
        {"a listed event, trimmed", uuidText(listed), focus, QStringLiteral("Spring Preview"), "Select an event.", true},
        {"a listed event without a title", uuidText(untitled.id), std::nullopt, QStringLiteral("Untitled Event"),
         "Select an event.", true},
        {"an event not listed", uuidText(QUuid::createUuid()), std::nullopt, QStringLiteral("Selected Event"),
         "Select an event.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OverviewWidgetInstance instance = rsvpInstance(WidgetSize::m, c.eventId);
        EXPECT_EQ(overviewEventLine(instance, c.focus, {row, untitled}), c.line);
        EXPECT_EQ(overviewNoEventText(instance), c.noEvent);
        EXPECT_EQ(overviewWidgetEvent(instance, c.focus).has_value(), c.reads);
    }
    EXPECT_EQ(overviewUnansweredText(0), QStringLiteral("ALL ANSWERED"));
    EXPECT_EQ(overviewUnansweredText(1), QStringLiteral("1 UNANSWERED"));
    EXPECT_EQ(overviewUnansweredText(7), QStringLiteral("7 UNANSWERED"));
}

class OverviewEventsRsvpWidgetTest : public OverviewWidgetTest
{
protected:
    std::unique_ptr<OverviewEventsRsvpWidget> show(const OverviewWidgetInstance &instance)
    {
        auto widget = std::make_unique<OverviewEventsRsvpWidget>(instance, false, &session->appState(), overview,
                                                                 &session->eventsState(),
                                                                 &session->connectionMonitor(), nullptr);
        widget->resize(364, 176);
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return session->eventsState().overviewRsvpLoadingIDs.isEmpty(); },
                              kStandInFinishes));
        return widget;
    }

    void answerCounts(const QUuid &eventId, int confirmed, int unanswered)
    {
        standIn.answer(procedure(), QJsonArray{QJsonObject{{QStringLiteral("event_id"), uuidText(eventId)},
                                                           {QStringLiteral("confirmed"), confirmed},
                                                           {QStringLiteral("unanswered"), unanswered}}});
    }

    static QString procedure() { return QString::fromLatin1(EventsService::kOverviewRsvpCountsProcedure); }
    static QString text(QWidget &widget, const char *name)
    {
        return widget.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }

};

// A pinned event's counts at each size; a failure shown only without counts.
TEST_F(OverviewEventsRsvpWidgetTest, ShowsThePinnedEventsCounts)
{
    const QUuid eventId = QUuid::createUuid();
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        session->eventsState().overviewRsvpByEvent.clear();
        standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
        auto failed = show(rsvpInstance(size, uuidText(eventId)));
        EXPECT_EQ(failed->shown(), OverviewEventsRsvpWidget::Shown::error);
        EXPECT_EQ(text(*failed, "widgetError"), QStringLiteral("Could not load."));
        failed.reset();

        answerCounts(eventId, 12, 0);
        auto widget = show(rsvpInstance(size, uuidText(eventId)));
        ASSERT_EQ(widget->shown(), OverviewEventsRsvpWidget::Shown::counts);
        EXPECT_EQ(text(*widget, "rsvpConfirmed"), QStringLiteral("12"));
        // The number says what it counts, to the eye and to assistive technologies.
        EXPECT_EQ(childText(*widget, "rsvpConfirmedCaption"), QStringLiteral("CONFIRMED"));
        EXPECT_EQ(widget->findChild<QLabel *>(QStringLiteral("rsvpConfirmed"))->accessibleName(),
                  QStringLiteral("12 confirmed"));
        EXPECT_EQ(text(*widget, "rsvpUnanswered"), QStringLiteral("ALL ANSWERED"));
        EXPECT_EQ(text(*widget, "eventLine"), QStringLiteral("Selected Event"));
        EXPECT_EQ(widget->toolTip(), QStringLiteral("Open Guestlist"));

        standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
        await(session->eventsState().loadOverviewRsvp(eventId), kStandInFinishes);
        EXPECT_EQ(widget->shown(), OverviewEventsRsvpWidget::Shown::counts) << "counts on screen stay";
    }
}

TEST_F(OverviewEventsRsvpWidgetTest, WithoutAnEventNothingLoadsOrOpens)
{
    const qsizetype calls = standIn.callsOf(procedure()).size();
    auto widget = show(rsvpInstance(WidgetSize::m, QStringLiteral("soon")));
    ASSERT_FALSE(overview->nightDeck().focus) << "no screen has loaded the Overview's nights";
    EXPECT_EQ(widget->shown(), OverviewEventsRsvpWidget::Shown::noEvent);
    EXPECT_EQ(text(*widget, "widgetMessage"), QStringLiteral("Select an event."));
    EXPECT_EQ(standIn.callsOf(procedure()).size(), calls);
    EXPECT_TRUE(widget->toolTip().isEmpty());
    QTest::mouseClick(widget.get(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
}

// A click opens the event's guest list in Events; in edit mode, or when the
// shell refuses the route, nothing changes.
TEST_F(OverviewEventsRsvpWidgetTest, OpensTheGuestList)
{
    const QUuid eventId = QUuid::createUuid();
    answerCounts(eventId, 3, 1);
    {
        OverviewEventsRsvpWidget editing(rsvpInstance(WidgetSize::m, uuidText(eventId)), true, &session->appState(),
                                         overview, &session->eventsState(), nullptr, nullptr);
        editing.resize(364, 176);
        editing.show();
        QTest::mouseClick(&editing, Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_NE(session->eventsState().selectedEventId, eventId);
    }
    auto widget = show(rsvpInstance(WidgetSize::m, uuidText(eventId)));
    EXPECT_EQ(text(*widget, "rsvpUnanswered"), QStringLiteral("1 UNANSWERED"));
    {
        VetoingHooks veto;
        QObject owner;
        session->appState().setWorkspaceHooks(&owner, &veto);
        QTest::mouseClick(widget.get(), Qt::LeftButton);
        session->appState().clearWorkspaceHooks(&owner);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_NE(session->eventsState().selectedEventId, eventId) << "a refused open changes no selection";
    }
    QTest::mouseClick(widget.get(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::events);
    EXPECT_EQ(session->eventsState().selectedEventId, eventId);
    ASSERT_TRUE(session->eventsState().pendingReveal());
    EXPECT_EQ(session->eventsState().pendingReveal()->eventId, eventId);
}

} // namespace
} // namespace orvo::test
