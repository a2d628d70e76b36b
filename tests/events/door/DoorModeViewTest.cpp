#include "events/door/DoorTestSupport.h"

#include "events/service/EventsService.h"
#include "events/views/door/DoorRosterList.h"
#include "events/views/door/DoorViewKit.h"
#include "events/views/door/EventDoorModeView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

namespace orvo::test {
namespace {

class DoorModeViewTest : public DoorTest
{
protected:
    std::unique_ptr<EventDoorModeView> showDoor(const QUuid &eventId)
    {
        openAndLoad(eventId);
        store->isDoorModeFullscreen = true;
        store->publish();
        auto view = std::make_unique<EventDoorModeView>(*store, *store->selectedEvent);
        view->resize(1280, 800);
        view->show();
        EXPECT_TRUE(waitUntil([&] { return !view->model().isRosterUpdating() && !view->model().roster().isEmpty(); },
                              kStandInFinishes));
        return view;
    }

    static QString text(QWidget &view, const char *name)
    {
        auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }

    static QWidget *page(EventDoorModeView &view) { return view.findChild<QStackedWidget *>()->currentWidget(); }

    // Five guests of each look: members and legacy guests, a VIP, one checked in.
    QUuid seedShow()
    {
        const QUuid eventId = addCompanionEvent(QStringLiteral("Spring Show"));
        addGuest(eventId, QStringLiteral("Ada Lindqvist"));
        addGuest(eventId, QStringLiteral("Bruno Sato"));
        const QUuid vip = addLegacyGuest(eventId, QStringLiteral("Carla Mendes"),
                                         QJsonObject{{QStringLiteral("is_vip"), true}});
        const QUuid host = addLegacyGuest(eventId, QStringLiteral("Dora Host"),
                                          QJsonObject{{QStringLiteral("is_checked_in"), true},
                                                      {QStringLiteral("checked_in_at"), QStringLiteral("2031-05-01T18:41:00Z")}});
        Q_UNUSED(vip);
        localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(host));
        at.row->insert(QStringLiteral("companions"),
                       QJsonArray{QJsonObject{{"id", uuidText(QUuid::createUuid())}, {"name", "Eli Host"}}});
        return eventId;
    }
};

TEST_F(DoorModeViewTest, SearchFiltersPerKeystrokeAndTheButtonChecksIn)
{
    auto view = showDoor(seedShow());
    DoorRosterList *list = view->list();
    ASSERT_EQ(page(*view), list);
    EXPECT_EQ(list->rows().size(), 5);
    EXPECT_EQ(list->rows().first().displayName, QStringLiteral("Carla Mendes")) << "the VIP comes first";
    EXPECT_EQ(text(*view, "doorCount"), QStringLiteral("1"));
    EXPECT_EQ(text(*view, "doorTotal"), QStringLiteral("/ 5"));
    EXPECT_EQ(text(*view, "doorCountCaption"), QStringLiteral("CHECKED IN"));
    EXPECT_EQ(text(*view, "doorEventTitle"), QStringLiteral("SPRING SHOW"));

    auto *clear = view->findChild<QWidget *>(QStringLiteral("doorSearchClear"));
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClicks(view->searchField(), QStringLiteral("br"));
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_EQ(list->rows().first().displayName, QStringLiteral("Bruno Sato"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(text(*view, "doorTotal"), QStringLiteral("/ 5")) << "the counts cover the whole roster";

    const std::optional<QRect> button = list->buttonRect(0);
    ASSERT_TRUE(button);
    EXPECT_EQ(list->buttonToolTip(0), QStringLiteral("Tap to check in"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button->center());
    EXPECT_TRUE(view->model().isBusy(list->rows().first().id)) << "busy until the server confirms";
    EXPECT_FALSE(list->rows().first().checkedInAt);
    ASSERT_TRUE(waitUntil([&] { return view->model().togglingIds().isEmpty(); }, kStandInFinishes));
    ASSERT_EQ(list->rows().size(), 1);
    EXPECT_TRUE(list->rows().first().checkedInAt);
    EXPECT_EQ(list->buttonToolTip(0), QStringLiteral("Tap to check out"));
    EXPECT_EQ(text(*view, "doorCount"), QStringLiteral("2"));

    QTest::keyClicks(view->searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(text(*view, "doorEmptyText"), QStringLiteral("NO MATCHES"));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    EXPECT_EQ(list->rows().size(), 5);

    // The filter bar and the VIP switch narrow the rows too.
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("doorFilter-CHECKED IN")), Qt::LeftButton);
    EXPECT_EQ(list->rows().size(), 2);
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("doorVipOnly")), Qt::LeftButton);
    EXPECT_EQ(text(*view, "doorEmptyText"), QStringLiteral("NO MATCHES"));

    // Escape leaves door mode.
    view->searchField()->setFocus();
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(store->isDoorModeFullscreen);
}

// A double click on a guest's button is one press: one call, the guest
// checked in and counted; a double click later is one check-out.
TEST_F(DoorModeViewTest, ADoubleClickOnTheButtonIsOnePress)
{
    const struct
    {
        const char *name;
        const char *procedure;
    } rows[] = {
        {"Bruno Sato", EventsService::kGuestCheckInProcedure},
        {"Carla Mendes", EventsService::kLegacyGuestCheckInProcedure},
    };
    auto view = showDoor(seedShow());
    DoorRosterList *list = view->list();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        view->searchField()->clear();
        QTest::keyClicks(view->searchField(), QString::fromLatin1(row.name));
        ASSERT_EQ(list->rows().size(), 1);
        const std::optional<QRect> button = list->buttonRect(0);
        ASSERT_TRUE(button);
        for (const bool in : {true, false}) {
            const qsizetype before = callCount(row.procedure);
            const QString count = text(*view, "doorCount");
            // Through the window, as the window system delivers it: the
            // first click's call answered before the second click, which
            // comes within the double-click interval (a double click).
            QWindow *window = list->window()->windowHandle();
            const QPoint at = list->viewport()->mapTo(list->window(), button->center());
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            ASSERT_TRUE(waitUntil([&] { return view->model().togglingIds().isEmpty(); }, kStandInFinishes));
            QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
            QTest::mousePress(window, Qt::LeftButton, {}, at);
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            ASSERT_TRUE(waitUntil([&] { return view->model().togglingIds().isEmpty(); }, kStandInFinishes));
            EXPECT_EQ(callCount(row.procedure), before + 1) << "one press, one call";
            ASSERT_EQ(list->rows().size(), 1);
            EXPECT_EQ(list->rows().first().checkedInAt.has_value(), in);
            EXPECT_EQ(list->buttonToolTip(0), in ? QStringLiteral("Tap to check out") : QStringLiteral("Tap to check in"));
            EXPECT_EQ(text(*view, "doorCount").toInt(), count.toInt() + (in ? 1 : -1));
        }
    }
}

TEST_F(DoorModeViewTest, EmptyRosterAndFailedLoad)
{
    const QUuid eventId = addEvent(QStringLiteral("Quiet Night"));
    openAndLoad(eventId);
    auto view = std::make_unique<EventDoorModeView>(*store, *store->selectedEvent);
    view->resize(1280, 800);
    view->show();
    ASSERT_TRUE(waitUntil([&] { return !view->model().isRosterUpdating(); }, kStandInFinishes));
    EXPECT_EQ(text(*view, "doorEmptyText"), QStringLiteral("NO GUESTS ON THIS EVENT"));
    EXPECT_EQ(text(*view, "doorCount"), QStringLiteral("0"));
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("doorBanner"))->isVisible());

    standIn.fail(QString::fromLatin1(EventsService::kEventGuestsProcedure), QStringLiteral("XX000"),
                 QStringLiteral("down"));
    QTest::mouseClick(view->findChild<QWidget *>(QStringLiteral("doorRefresh")), Qt::LeftButton);
    await(view->model().reloadRoster(), kStandInFinishes);
    EXPECT_EQ(text(*view, "doorUnavailable"), QStringLiteral("The guest list could not be loaded."));
    EXPECT_EQ(page(*view)->findChild<QLabel *>(QStringLiteral("doorUnavailable")) != nullptr, true);
    EXPECT_TRUE(view->findChild<QWidget *>(QStringLiteral("doorBanner"))->isVisible());
    EXPECT_EQ(text(*view, "doorBannerText"),
              QStringLiteral("The guest list could not be refreshed. Visible rows may be out of date; totals are unavailable."));
    EXPECT_EQ(text(*view, "doorCountCaption"), QStringLiteral("ROSTER UNAVAILABLE"));
}

// Whichever filter is lit, the bar's one-point border runs unbroken round it
// (the lit fill stays inside, as it does at the far end of the bar) and its
// rounded corners come out alike at the top and the bottom.
TEST_F(DoorModeViewTest, TheLitFilterStaysInsideTheBarsRoundedBorder)
{
    const QUuid eventId = seedShow();
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        auto view = showDoor(eventId);
        auto *bar = view->findChild<QWidget *>(QStringLiteral("doorFilterBar"));
        ASSERT_NE(bar, nullptr);
        for (DoorFilter filter : allDoorFilters()) {
            SCOPED_TRACE((mode + QLatin1Char(' ') + doorFilterLabel(filter)).toStdString());
            view->model().setFilter(filter);
            QCoreApplication::processEvents();
            auto *lit = bar->findChild<QWidget *>(QStringLiteral("doorFilter-") + doorFilterLabel(filter));
            ASSERT_NE(lit, nullptr);
            // As the screen shows it (the bar's own picture would leave out what
            // clips it).
            const QImage image = view->grab(QRect(bar->mapTo(view.get(), QPoint()), bar->size()))
                                     .toImage()
                                     .convertToFormat(QImage::Format_RGB32);
            const int w = image.width();
            const int h = image.height();
            ASSERT_GT(h, 20);

            EXPECT_LT(distance(image.pixelColor(lit->x() + 4, h / 2), guest_colors::ink().current()), 40)
                << "the segment is lit";
            // The border at an end of the bar whose segment is not lit is
            // what every edge shows: both ends and above and below each segment.
            const QPoint ground(filter == DoorFilter::checkedIn ? 0 : w - 1, h / 2);
            QList<QPoint> edges{{0, h / 2}, {w - 1, h / 2}};
            for (const QWidget *segment : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                const int middle = segment->x() + segment->width() / 2;
                edges << QPoint(middle, 0) << QPoint(middle, h - 1);
            }
            for (const QPoint &at : edges) {
                EXPECT_LE(distance(image.pixelColor(at), image.pixelColor(ground)), 24)
                    << "the border at " << at.x() << "," << at.y();
            }
            int worst = 0;
            for (int y = 0; y < h / 2; ++y) {
                for (int x : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
                    for (int column : {x, w - 1 - x})
                        worst = std::max(worst, distance(image.pixelColor(column, y), image.pixelColor(column, h - 1 - y)));
                }
            }
            EXPECT_LE(worst, 24) << "the top corners mirror the bottom ones";
        }
    }
}

TEST_F(DoorModeViewTest, Screenshots)
{
    const QUuid eventId = seedShow();
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        auto view = showDoor(eventId);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*view, QStringLiteral("door-check-in-") + mode));
    }
}

} // namespace
} // namespace orvo::test
