// The two widgets over the workspace's notification inbox: relationships
// (opening the person in the Directory) and a night's guest activity
// (opening the guest in Events), over the demo's inbox on the stand-in.
#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "appstate/ConnectionMonitor.h"
#include "communications/NotificationsService.h"
#include "communications/NotificationsState.h"
#include "design/plate/AvatarView.h"
#include "design/plate/WidgetPersonMark.h"
#include "design/surfaces/OrvoRevealBorderModifier.h"
#include "design/theme/MotionPreference.h"
#include "directory/DirectoryState.h"
#include "events/EventsState.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "overview/views/widgets/OverviewDirectoryRelationshipWidget.h"
#include "overview/views/widgets/OverviewEventsActivityWidget.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetFaces.h"
#include "overview/views/widgets/OverviewWidgetRow.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace orvo::test {
namespace {

QSize listFrameOf(WidgetSize size)
{
    switch (size) {
    case WidgetSize::s: return {176, 176};
    case WidgetSize::m: return {364, 176};
    case WidgetSize::l: return {364, 364};
    }
    return {};
}

constexpr WidgetSize kListSizes[] = {WidgetSize::s, WidgetSize::m, WidgetSize::l};

class OverviewNotificationWidgetsTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        OverviewWidgetTest::SetUp();
        inbox = localbackend::demo::demoCommunicationsStandIn();
        ASSERT_TRUE(inbox);
    }

    // Replaces the demo's inbox with these rows, newest first.
    void setInbox(const QList<QJsonObject> &rows)
    {
        inbox->notifications = rows;
        inbox->publishInbox();
    }

    QJsonObject row(const char *type, QJsonObject payload, const QUuid &source = QUuid::createUuid(),
                    int minutesAgo = 5)
    {
        ++made;
        return QJsonObject{{"notification_id", uuidText(QUuid::createUuid())},
                           {"tenant_id", localbackend::procedure_kit::lowerUuid(localbackend::demo::tenantId())},
                           {"source_type", "event"},
                           {"source_id", uuidText(source)},
                           {"notification_type", QString::fromLatin1(type)},
                           {"payload", payload},
                           {"is_read", false},
                           {"created_at", QDateTime::currentDateTimeUtc()
                                              .addSecs(-60 * minutesAgo - made)
                                              .toString(Qt::ISODateWithMs)}};
    }

    void failInbox()
    {
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/") +
                                                            QLatin1String(NotificationsService::kInbox)),
                         localbackend::Fault::respond(localbackend::HttpResponse::json(
                                                          500, QJsonObject{{"code", "XX000"}, {"message", "down"}}))
                             .persistent());
    }

    bool inboxSettled() const
    {
        return !session->notificationsState().isLoading();
    }

    std::unique_ptr<OverviewDirectoryRelationshipWidget> showRelationships(WidgetSize size, bool editing = false)
    {
        auto widget = std::make_unique<OverviewDirectoryRelationshipWidget>(
            size, editing, &session->appState(), &session->notificationsState(), &session->directoryState(),
            &session->connectionMonitor(), nullptr);
        widget->resize(listFrameOf(size));
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return inboxSettled() && !session->directoryState().connectionsLoading(); },
                              kStandInFinishes));
        return widget;
    }

    std::unique_ptr<OverviewEventsActivityWidget> showActivity(WidgetSize size, std::optional<QString> eventId,
                                                               bool editing = false)
    {
        auto widget = std::make_unique<OverviewEventsActivityWidget>(
            widgetInstance(QStringLiteral("events.activity"), size, overview_config::kEventID, eventId), editing,
            &session->appState(), overview, &session->eventsState(), &session->notificationsState(),
            &session->connectionMonitor(), nullptr);
        widget->resize(listFrameOf(size));
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return inboxSettled(); }, kStandInFinishes));
        return widget;
    }

    template <typename Widget>
    static QList<OverviewWidgetRow *> rows(Widget &widget)
    {
        return widget.template findChildren<OverviewWidgetRow *>();
    }

    std::shared_ptr<localbackend::CommunicationsStandIn> inbox;
    int made = 0;
};

// Of the inbox only the four relationship types show, the newest twelve,
// paged by size; the portrait comes from the Directory's connection.
TEST_F(OverviewNotificationWidgetsTest, RelationshipsShowTheNewestTwelve)
{
    const QList<DirectoryMember> &book = session->directoryState().connections();
    await(session->directoryState().refreshContacts(false), kStandInFinishes);
    ASSERT_FALSE(session->directoryState().connections().isEmpty());
    const DirectoryMember known = book.first();
    QList<QJsonObject> rowsIn{row("rsvp_confirmed", {{"member_name", "Not A Relationship"}}),
                              row("connection_accepted", {{"member_name", known.displayName},
                                                          {"member_id", known.memberId.toUpper()}})};
    const char *types[] = {"relationship_upgraded", "member_invite_claimed", "member_approved"};
    for (int i = 0; i < 12; ++i)
        rowsIn.append(row(types[i % 3], {{"recipient_name", QStringLiteral("Person %1").arg(i)}}));
    setInbox(rowsIn);

    for (WidgetSize size : kListSizes) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto widget = showRelationships(size);
        ASSERT_EQ(widget->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
        const QList<TenantNotification> items = widget->items();
        ASSERT_EQ(items.size(), 12) << "thirteen relationships: the first twelve";
        EXPECT_EQ(items.first().notificationType, QStringLiteral("connection_accepted"));
        EXPECT_EQ(widget->frame()->scroller()->pageCount(), size == WidgetSize::s ? 12 : 4);
        auto *first = widget->findChild<OverviewWidgetRow *>(QStringLiteral("relationship-") +
                                                             uuidText(items.first().notificationId));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("rowName"))->text(),
                  first->fontMetrics().elidedText(known.displayName, Qt::ElideRight,
                                                  first->findChild<QLabel *>(QStringLiteral("rowName"))->width()));
        EXPECT_EQ(first->findChild<WidgetPersonMark *>()->avatar()->url(), known.avatarUrl) << "ids compared without case";
        EXPECT_TRUE(widget->findChildren<QLabel *>(QStringLiteral("rowName")).size() == 12);
        for (QLabel *name : widget->findChildren<QLabel *>(QStringLiteral("rowName")))
            EXPECT_NE(name->text(), QStringLiteral("Not A Relationship"));
    }
}

// Empty, failed and offline, at each size; a list on screen stays after a
// failed reload.
TEST_F(OverviewNotificationWidgetsTest, EmptyErrorAndOffline)
{
    const QUuid night = QUuid::createUuid();
    for (WidgetSize size : kListSizes) {
        SCOPED_TRACE(rawValue(size).toStdString());
        setInbox({row("std_saved", {}, night)});
        auto relationships = showRelationships(size);
        EXPECT_EQ(relationships->frame()->shown(), OverviewListWidgetFrame::Shown::empty);
        EXPECT_EQ(childText(*relationships, "widgetEmpty"), QStringLiteral("No recent relationships."));
        auto activity = showActivity(size, uuidText(night));
        EXPECT_EQ(activity->frame()->shown(), OverviewListWidgetFrame::Shown::empty);
        EXPECT_EQ(childText(*activity, "widgetEmpty"), QStringLiteral("No recent guest activity."));
        relationships.reset();
        activity.reset();

        failInbox();
        auto failedRelationships = showRelationships(size);
        EXPECT_EQ(failedRelationships->frame()->shown(), OverviewListWidgetFrame::Shown::error);
        EXPECT_EQ(childText(*failedRelationships, "widgetError"), QStringLiteral("Could not load."));
        auto failedActivity = showActivity(size, uuidText(night));
        EXPECT_EQ(failedActivity->frame()->shown(), OverviewListWidgetFrame::Shown::error);
        EXPECT_EQ(childText(*failedActivity, "widgetError"), QStringLiteral("Could not load."));
        standIn.clearFaults();
    }

    setInbox({row("connection_accepted", {{"member_name", "Ana Silva"}}), row("rsvp_declined", {}, night)});
    auto relationships = showRelationships(WidgetSize::m);
    auto activity = showActivity(WidgetSize::m, uuidText(night));
    ASSERT_EQ(relationships->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    ASSERT_EQ(activity->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    failInbox();
    await(session->notificationsState().loadList(), kStandInFinishes);
    ASSERT_EQ(session->notificationsState().listError(), QStringLiteral("Could not load."));
    EXPECT_EQ(relationships->frame()->shown(), OverviewListWidgetFrame::Shown::pages) << "the list on screen stays";
    EXPECT_EQ(activity->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    standIn.clearFaults();

    for (QWidget *widget : {static_cast<QWidget *>(relationships.get()), static_cast<QWidget *>(activity.get())})
        EXPECT_TRUE(widget->findChild<QLabel *>(QStringLiteral("connectionBadge"))->isHidden()) << "online: no badge";
    session->connectionMonitor().stop();
    ASSERT_EQ(session->connectionMonitor().status(), ConnectionStatus::offline);
    for (QWidget *widget : {static_cast<QWidget *>(relationships.get()), static_cast<QWidget *>(activity.get())}) {
        auto *badge = widget->findChild<QLabel *>(QStringLiteral("connectionBadge"));
        EXPECT_EQ(badge->text(), QStringLiteral("OFFLINE"));
        EXPECT_FALSE(badge->isHidden());
    }
    EXPECT_EQ(relationships->frame()->shown(), OverviewListWidgetFrame::Shown::pages) << "the lists stay as they are";
}

// A relationship opens the person in the Directory; in edit mode, or when
// the shell refuses the route, nothing changes; without a member id it only
// switches to the Directory.
TEST_F(OverviewNotificationWidgetsTest, ARelationshipOpensThePersonInTheDirectory)
{
    await(session->directoryState().refreshContacts(false), kStandInFinishes);
    ASSERT_FALSE(session->directoryState().connections().isEmpty());
    const DirectoryMember known = session->directoryState().connections().first();
    setInbox({row("connection_accepted", {{"member_name", known.displayName}, {"member_id", known.memberId}}),
              row("member_approved", {{"member_name", "No Id"}})});
    DirectoryState &directory = session->directoryState();
    {
        auto editing = showRelationships(WidgetSize::m, true);
        QTest::mouseClick(rows(*editing).first(), Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(directory.openedContact());
    }
    auto widget = showRelationships(WidgetSize::m);
    const QList<TenantNotification> items = widget->items();
    ASSERT_EQ(items.size(), 2);
    auto rowOf = [&](const TenantNotification &item) {
        return widget->findChild<OverviewWidgetRow *>(QStringLiteral("relationship-") + uuidText(item.notificationId));
    };
    {
        VetoingHooks veto;
        QObject owner;
        session->appState().setWorkspaceHooks(&owner, &veto);
        QTest::mouseClick(rowOf(items.first()), Qt::LeftButton);
        session->appState().clearWorkspaceHooks(&owner);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(directory.openedContact()) << "a refused open changes nothing";
    }
    QTest::mouseClick(rowOf(items.last()), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::directory);
    EXPECT_FALSE(directory.openedContact()) << "without a member id only the module opens";

    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    QTest::mouseClick(rowOf(items.first()), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::directory);
    EXPECT_EQ(directory.openedContact(), known.memberId);
    EXPECT_TRUE(waitUntil([&] { return directory.selection().has_value(); }, kStandInFinishes));
    EXPECT_EQ(directory.selection()->memberId, known.memberId);
}

// A night's activity: only its three types and its own rows, newest twelve,
// paged by size, each line the label and how long ago; without a night the
// widget says what is missing.
TEST_F(OverviewNotificationWidgetsTest, ActivityOfTheNightPagedBySize)
{
    const QUuid night = QUuid::createUuid();
    QList<QJsonObject> rowsIn{row("rsvp_confirmed", {{"member_name", "Elsewhere"}}, QUuid::createUuid()),
                              row("std_saved", {{"member_name", "Other Type"}}, night),
                              row("connection_accepted", {{"member_name", "Other Type"}}, night),
                              row("event_checkin", {}, night, 0)};
    for (int i = 0; i < 14; ++i)
        rowsIn.append(row(i % 2 ? "rsvp_declined" : "rsvp_confirmed",
                          {{"member_name", QStringLiteral("Guest %1").arg(i)}}, night, 120));
    setInbox(rowsIn);

    for (WidgetSize size : kListSizes) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto widget = showActivity(size, uuidText(night));
        ASSERT_EQ(widget->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
        const QList<TenantNotification> activity = widget->activity();
        ASSERT_EQ(activity.size(), 12) << "fifteen of the night: the newest twelve";
        EXPECT_EQ(widget->frame()->scroller()->pageCount(), size == WidgetSize::s ? 12 : 4);
        EXPECT_EQ(childText(*widget, "eventLine"), QStringLiteral("Selected Event"));
        auto *first = widget->findChild<OverviewWidgetRow *>(QStringLiteral("activity-") +
                                                             uuidText(activity.first().notificationId));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("rowName"))->text(), QStringLiteral("A guest"));
        if (size != WidgetSize::s) {
            EXPECT_EQ(first->findChild<QLabel *>(QStringLiteral("rowLine"))->text(),
                      QStringLiteral("CHECKED IN  \u00B7  JUST NOW"));
        }
        auto *second = widget->findChild<OverviewWidgetRow *>(QStringLiteral("activity-") +
                                                              uuidText(activity.at(1).notificationId));
        if (size != WidgetSize::s) {
            EXPECT_EQ(second->findChild<QLabel *>(QStringLiteral("rowLine"))->text(),
                      QStringLiteral("CONFIRMED  \u00B7  2H AGO"));
        }
        for (QLabel *name : widget->findChildren<QLabel *>(QStringLiteral("rowName"))) {
            EXPECT_NE(name->text(), QStringLiteral("Elsewhere"));
            EXPECT_NE(name->text(), QStringLiteral("Other Type"));
        }
    }

    auto noNight = showActivity(WidgetSize::m, std::nullopt);
    ASSERT_FALSE(overview->nightDeck().focus) << "no screen has loaded the Overview's nights";
    EXPECT_EQ(childText(*noNight, "eventLine"), QStringLiteral("FOCUS \u2014 no night"));
    EXPECT_EQ(noNight->frame()->shown(), OverviewListWidgetFrame::Shown::empty);
    EXPECT_EQ(childText(*noNight, "widgetEmpty"), QStringLiteral("No night."));
    auto notAnId = showActivity(WidgetSize::m, QStringLiteral("soon"));
    EXPECT_EQ(childText(*notAnId, "eventLine"), QStringLiteral("Select an event"));
    EXPECT_EQ(childText(*notAnId, "widgetEmpty"), QStringLiteral("Select an event."));
}

// At size s a second line too long for the row (beside its mark) ends with
// "…" rather than being cut off.
TEST_F(OverviewNotificationWidgetsTest, ALongSecondLineEndsWithAnEllipsis)
{
    setInbox({row("connection_accepted", {{"member_name", "Maximiliana Fitzgerald-Okonkwo"}}, QUuid::createUuid(), 0)});
    auto widget = showRelationships(WidgetSize::s);
    const QList<OverviewWidgetRow *> shown = rows(*widget);
    ASSERT_EQ(shown.size(), 1);
    for (const char *name : {"rowName", "rowLine"}) {
        SCOPED_TRACE(name);
        auto *label = shown.first()->findChild<QLabel *>(QString::fromLatin1(name));
        ASSERT_GT(label->width(), 0);
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "the text fits its room";
    }
    auto wide = showRelationships(WidgetSize::m);
    EXPECT_EQ(rows(*wide).first()->findChild<QLabel *>(QStringLiteral("rowLine"))->text(),
              QStringLiteral("CONNECTED  \u00B7  JUST NOW")) << "a line with room is whole";
}

// "5M AGO" ages while the widget is shown: the rows' lines are asked again
// every half minute and change in place (the same rows, no page made again);
// hidden, nothing ticks, and showing again brings the lines up to date.
TEST_F(OverviewNotificationWidgetsTest, RelativeTimesAgeInPlaceWhileShown)
{
    const QUuid night = QUuid::createUuid();
    setInbox({row("connection_accepted", {{"member_name", "Ana Silva"}}, night),
              row("rsvp_confirmed", {{"member_name", "Ana Silva"}}, night)});
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> show;
        QString label;
    } widgets[] = {
        {"relationship", [&] { return std::unique_ptr<QWidget>(showRelationships(WidgetSize::m)); },
         QStringLiteral("CONNECTED")},
        {"activity", [&] { return std::unique_ptr<QWidget>(showActivity(WidgetSize::m, uuidText(night))); },
         QStringLiteral("CONFIRMED")},
    };
    for (const auto &entry : widgets) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<QWidget> widget = entry.show();
        auto *frame = widget->findChild<OverviewListWidgetFrame *>();
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->shown(), OverviewListWidgetFrame::Shown::pages);
        const QList<OverviewWidgetRow *> before = rows(*widget);
        ASSERT_EQ(before.size(), 1);
        QPointer<OverviewWidgetRow> shown = before.first();
        auto line = [&] { return shown->findChild<QLabel *>(QStringLiteral("rowLine"))->text(); };
        EXPECT_EQ(line(), entry.label + QStringLiteral("  \u00B7  5M AGO"));
        auto *ticker = frame->findChild<QTimer *>(QStringLiteral("lineRefresh"));
        ASSERT_TRUE(ticker);
        EXPECT_TRUE(ticker->isActive());
        EXPECT_LE(ticker->interval(), 60'000) << "at least every minute";

        frame->refreshLines(QDateTime::currentDateTimeUtc().addSecs(55 * 60));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(shown) << "the row stays";
        EXPECT_EQ(rows(*widget), before);
        EXPECT_EQ(line(), entry.label + QStringLiteral("  \u00B7  1H AGO"));

        widget->hide();
        EXPECT_FALSE(ticker->isActive());
        widget->show();
        EXPECT_TRUE(ticker->isActive());
        EXPECT_EQ(line(), entry.label + QStringLiteral("  \u00B7  5M AGO")) << "brought up to date when shown";
        EXPECT_TRUE(shown);
    }
}

// A row opens the guest in Events with the payload's ids; in edit mode, or
// when the shell refuses the route, nothing changes.
TEST_F(OverviewNotificationWidgetsTest, AnActivityRowRevealsTheGuest)
{
    const QUuid night = QUuid::createUuid();
    const QUuid member = QUuid::createUuid();
    const QUuid legacy = QUuid::createUuid();
    setInbox({row("rsvp_confirmed", {{"member_name", "Ana"}, {"member_id", uuidText(member)},
                                     {"legacy_guest_id", uuidText(legacy)}}, night),
              row("rsvp_declined", {{"member_name", "Bo"}, {"member_id", "not-an-id"}}, night)});
    EventsState &events = session->eventsState();
    {
        auto editing = showActivity(WidgetSize::m, uuidText(night), true);
        QTest::mouseClick(rows(*editing).first(), Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(events.pendingReveal());
    }
    auto widget = showActivity(WidgetSize::m, uuidText(night));
    const QList<TenantNotification> activity = widget->activity();
    ASSERT_EQ(activity.size(), 2);
    auto rowOf = [&](const TenantNotification &item) {
        return widget->findChild<OverviewWidgetRow *>(QStringLiteral("activity-") + uuidText(item.notificationId));
    };
    {
        VetoingHooks veto;
        QObject owner;
        session->appState().setWorkspaceHooks(&owner, &veto);
        QTest::mouseClick(rowOf(activity.first()), Qt::LeftButton);
        session->appState().clearWorkspaceHooks(&owner);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(events.pendingReveal()) << "a refused open changes nothing";
    }
    QTest::mouseClick(rowOf(activity.first()), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::events);
    ASSERT_TRUE(events.pendingReveal());
    EXPECT_EQ(*events.pendingReveal(), (EventsState::GuestReveal{night, member, legacy}));

    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    QTest::mouseClick(rowOf(activity.last()), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::events);
    ASSERT_TRUE(events.pendingReveal());
    EXPECT_EQ(*events.pendingReveal(), (EventsState::GuestReveal{night, std::nullopt, std::nullopt}))
        << "an id that is not a UUID leaves the reveal without it";
}

// The first rows are taken in silently; a decline arriving later lights its
// row and brings the first page into view; reduced motion lights nothing.
TEST_F(OverviewNotificationWidgetsTest, ANewActivityGlows)
{
    const QUuid night = QUuid::createUuid();
    QList<QJsonObject> rowsIn;
    for (int i = 0; i < 4; ++i)
        rowsIn.append(row("rsvp_confirmed", {{"member_name", QStringLiteral("Guest %1").arg(i)}}, night, 30));
    setInbox(rowsIn);
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "motion");
        MotionPreference::shared().setReduceMotionOverride(reduced);
        setInbox(rowsIn);
        auto widget = showActivity(WidgetSize::m, uuidText(night));
        auto lit = [&](const QJsonObject &source) {
            auto *row = widget->findChild<OverviewWidgetRow *>(QStringLiteral("activity-") +
                                                               uuidText(QUuid::fromString(source.value("notification_id").toString())));
            auto *border = row ? row->findChild<OrvoRevealBorderModifier *>() : nullptr;
            return border && border->isActive();
        };
        EXPECT_FALSE(lit(rowsIn.first())) << "the first list does not glow";
        OverviewPageScroller *pages = widget->frame()->scroller();
        ASSERT_EQ(pages->pageCount(), 2);
        pages->verticalScrollBar()->setValue(pages->viewport()->height());
        ASSERT_EQ(pages->currentPage(), 1);

        const QJsonObject declined = row("rsvp_declined", {{"member_name", "Late"}}, night, -1);
        setInbox(QList<QJsonObject>{declined} + rowsIn);
        await(session->notificationsState().loadList(), kStandInFinishes);
        EXPECT_EQ(lit(declined), !reduced);
        EXPECT_FALSE(lit(rowsIn.first()));
        EXPECT_EQ(pages->currentPage(), reduced ? 1 : 0);
        if (!reduced) {
            EXPECT_TRUE(waitUntil([&] { return !lit(declined); }, std::chrono::seconds(2))) << "the glow goes out";
        }
    }
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

// The demo's inbox names people the demo holds: each relationship a
// Directory connection, the guest activity guests of the runway show.
TEST_F(OverviewNotificationWidgetsTest, TheDemoInboxOpensItsPeople)
{
    auto relationships = showRelationships(WidgetSize::m);
    const QList<TenantNotification> items = relationships->items();
    ASSERT_FALSE(items.isEmpty());
    QSet<QString> connected;
    for (const DirectoryMember &member : session->directoryState().connections())
        connected.insert(member.memberId.toLower());
    for (const TenantNotification &item : items)
        EXPECT_TRUE(connected.contains(item.payloadString(QStringLiteral("member_id")).value_or(QString()).toLower()))
            << item.guestName().toStdString();

    const QUuid show = QUuid::fromString(QStringLiteral("fb9b9c7a-ae9a-522b-8577-5a0e0bbc7298"));
    auto activity = showActivity(WidgetSize::m, uuidText(show));
    const QList<TenantNotification> rowsShown = activity->activity();
    ASSERT_FALSE(rowsShown.isEmpty());
    EXPECT_EQ(rowsShown.size(), session->notificationsState().guestActivity().size()) << "all of it is the show's";
    // Each names a member or a legacy guest of the show.
    for (const TenantNotification &row : rowsShown)
        EXPECT_TRUE(payloadUuid(row, QStringLiteral("member_id")) || payloadUuid(row, QStringLiteral("legacy_guest_id")))
            << row.guestName().toStdString();
}

// Both are registered by their exact type ids and read the session's
// connection monitor.
TEST_F(OverviewNotificationWidgetsTest, RegisteredByTypeIdWithTheSessionsConnection)
{
    const OverviewWidgetBodies &own = overview->widgetBodies();
    OverviewWidgetInstance instance;
    instance.size = WidgetSize::m;
    instance.typeID = QStringLiteral("directory.relationship");
    std::unique_ptr<QWidget> relationships(own.make({instance, false}, nullptr));
    EXPECT_TRUE(qobject_cast<OverviewDirectoryRelationshipWidget *>(relationships.get()));
    instance.typeID = QStringLiteral("events.activity");
    std::unique_ptr<QWidget> activity(own.make({instance, false}, nullptr));
    EXPECT_TRUE(qobject_cast<OverviewEventsActivityWidget *>(activity.get()));

    session->connectionMonitor().stop();
    for (QWidget *face : {relationships.get(), activity.get()})
        EXPECT_EQ(face->findChild<QLabel *>(QStringLiteral("connectionBadge"))->text(), QStringLiteral("OFFLINE"))
            << "the session's monitor reaches the registered faces";
}

} // namespace
} // namespace orvo::test
