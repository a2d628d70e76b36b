// The season calendar widget and its filter sheet: what the widget shows of
// a list (the rules as tables), then the face over the session's own
// calendar on the stand-in, and the sheet's cities and its save into the draft.
#include "overview/widgets/OverviewWidgetFixture.h"
#include "support/GroundClicks.h"
#include "support/SheetGateFlip.h"

#include "localbackend/Fault.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/overview/SeasonCalendarStandIn.h"
#include "overview/season/OverviewSeasonCalendar.h"
#include "overview/season/OverviewSeasonCalendarState.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewSeasonCalendarWidget.h"
#include "overview/views/widgets/season/OverviewSeasonSettingsSheet.h"
#include "overview/views/widgets/season/OverviewUtilitySheets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace orvo::test {
namespace {

// The tail must be two hexadecimal digits: the fixed part ends in ten digits of a group of twelve,
// and any other length would give a null id. The dates are stored as passed, so a day that does
// not exist can be built too.
TovelSeasonEvent event(const char *idTail, const char *starts, const char *ends, const char *category = "fashion_week",
                       const char *city = "paris", const char *cityName = "Paris")
{
    TovelSeasonEvent e;
    e.id = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-0000000000") + QString::fromLatin1(idTail));
    e.title = QStringLiteral("Event ") + QString::fromLatin1(idTail);
    e.category = QString::fromLatin1(category);
    e.citySlug = QString::fromLatin1(city);
    e.cityName = QString::fromLatin1(cityName);
    e.countryCode = QStringLiteral("FR");
    e.startsOn = QString::fromLatin1(starts);
    e.endsOn = QString::fromLatin1(ends);
    return e;
}

// The last two digits are the tail given to event(), so expected lists stay short. The order is
// kept, because the order is under test.
QStringList tails(const QList<TovelSeasonEvent> &events)
{
    QStringList out;
    for (const TovelSeasonEvent &e : events)
        out.append(e.id.toString(QUuid::WithoutBraces).right(2));
    return out;
}

// A nullopt leaves the key out, while an empty string stores the key with an empty value. The two
// are different inputs that the filter has to treat alike.
QMap<QString, QString> config(std::optional<QString> city, std::optional<QString> category)
{
    QMap<QString, QString> map;
    if (city)
        map.insert(QStringLiteral("season_city"), *city);
    if (category)
        map.insert(QStringLiteral("season_category"), *category);
    return map;
}

// Filter and order are tested on plain lists with today as a given text, so the outcome does not
// depend on the clock.
TEST(SeasonCalendarRulesTest, VisibleEventsAreFilteredAndRunningOnesComeFirst)
{
    const QString today = QStringLiteral("2026-03-05");
    const QList<TovelSeasonEvent> all{
        event("01", "2026-03-06", "2026-03-09"),                                  // starts tomorrow
        event("02", "2026-02-27", "2026-03-06"),                                  // running, ends tomorrow
        event("03", "2026-03-01", "2026-03-05", "art_fair", "milan", "Milan"),    // its last day is today
        event("04", "2026-03-01", "2026-03-04"),                                  // ended yesterday
        event("05", "2026-03-06", "2026-03-08", "biennale", "venice", "Venice"),  // tomorrow, ends sooner
        event("06", "2026-02-30", "2026-03-08"),                                  // no such day
        event("07", "2026-03-06", "2026-03-08", "fashion_week", "berlin", "Berlin"), // same days as 05
    };
    struct Case
    {
        const char *name;
        QMap<QString, QString> config;
        QStringList expected;
    };
    // Running events come first by start: 02 from 27 February, then 03 from 1 March, though 03
    // ends sooner. The rest all start on the 6th: 07 and 05 end on the 8th and are ordered by
    // city, Berlin before Venice, and 01 ends on the 9th. Event 04 is over, and 06 is dropped for
    // its impossible start.
    const Case cases[] = {
        {"all", {}, {"02", "03", "07", "05", "01"}},
        {"empty city is all cities", config(QString(), std::nullopt), {"02", "03", "07", "05", "01"}},
        {"one city", config(QStringLiteral("paris"), std::nullopt), {"02", "01"}},
        {"fashion", config(std::nullopt, QStringLiteral("fashion")), {"02", "07", "01"}},
        {"art and biennales", config(std::nullopt, QStringLiteral("art")), {"03", "05"}},
        {"an unknown category passes nothing", config(std::nullopt, QStringLiteral("music")), {}},
        {"a city no event has", config(QStringLiteral("oslo"), std::nullopt), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tails(visibleSeasonEvents(all, c.config, today)), c.expected);
    }
    // Same days: city name, then id text.
    TovelSeasonEvent a = event("0a", "2026-03-06", "2026-03-08", "fashion_week", "paris", "Paris");
    TovelSeasonEvent b = event("0b", "2026-03-06", "2026-03-08", "fashion_week", "paris", "Paris");
    // The ids differ in the last digit alone, so the id text decides. An event must not precede
    // itself either, as a sort requires of its comparison.
    EXPECT_TRUE(seasonEventPrecedes(a, b, today));
    EXPECT_FALSE(seasonEventPrecedes(b, a, today));
    EXPECT_FALSE(seasonEventPrecedes(a, a, today));
}

TEST(SeasonCalendarRulesTest, LabelsLinksAndTheBody)
{
    struct Range
    {
        const char *starts;
        const char *ends;
        const char *expected;
    };
    // The label is judged against the year 2026. A range within it shows no year; one that reaches
    // into 2027 shows the year on both lines, also on the 2026 one. Equal days give a single line.
    const Range ranges[] = {
        {"2026-03-03", "2026-03-03", "3 Mar"},
        {"2026-03-03", "2026-03-09", "3 Mar\n9 Mar"},
        {"2026-12-28", "2027-01-04", "28 Dec 26\n4 Jan 27"},
        {"2027-01-04", "2027-01-04", "4 Jan 27"},
    };
    for (const Range &r : ranges)
        EXPECT_EQ(seasonDateRangeLabel(event("01", r.starts, r.ends), 2026), QString::fromUtf8(r.expected)) << r.starts;

    struct Link
    {
        std::optional<QString> source;
        bool opens;
    };
    const Link links[] = {
        {std::nullopt, false},
        {QStringLiteral("https://example.org/week"), true},
        {QStringLiteral("HTTP://example.org/week"), true},
        {QStringLiteral("mailto:press@example.org"), false},
        {QStringLiteral("https:///no-host"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("ftp://example.org/file"), false},
        {QStringLiteral("not a url at all"), false},
    };
    for (const Link &l : links) {
        TovelSeasonEvent e = event("01", "2026-03-03", "2026-03-04");
        e.sourceURL = l.source;
        EXPECT_EQ(seasonSourceLink(e).has_value(), l.opens) << l.source.value_or(QStringLiteral("(none)")).toStdString();
    }

    EXPECT_EQ(seasonCategoryLabel(QStringLiteral("fashion_week")), QStringLiteral("Fashion"));
    EXPECT_EQ(seasonCategoryLabel(QStringLiteral("biennale")), QStringLiteral("Biennale"));
    EXPECT_EQ(seasonCategoryLabel(QStringLiteral("art_fair")), QStringLiteral("Art"));
    EXPECT_EQ(seasonCategoryLabel(QStringLiteral("design_week")), QStringLiteral("Art"));

    struct Body
    {
        bool hasEvents, visibleEmpty, failed;
        SeasonBody expected;
    };
    // The pair of no events and a visible list that is not empty cannot occur and is left out. A
    // failure changes the body when there is nothing to show; with rows on screen it stays on the
    // pages.
    const Body bodies[] = {
        {false, true, true, SeasonBody::retry},       {false, true, false, SeasonBody::loading},
        {true, true, true, SeasonBody::offlineEmpty}, {true, true, false, SeasonBody::empty},
        {true, false, true, SeasonBody::pages},       {true, false, false, SeasonBody::pages},
    };
    for (const Body &b : bodies)
        EXPECT_EQ(seasonBodyFor(b.hasEvents, b.visibleEmpty, b.failed), b.expected);
    // The argument tells whether filters are active, so the text blames them only when they are.
    EXPECT_EQ(seasonEmptyText(true), QStringLiteral("No upcoming dates for these filters."));
    EXPECT_EQ(seasonEmptyText(false), QStringLiteral("No upcoming dates."));
    OverviewWidgetInstance music = widgetInstance(QStringLiteral("utility.seasonCalendar"), WidgetSize::m,
                                                  "season_category", QStringLiteral("music"));
    EXPECT_TRUE(seasonFiltersActive(music)) << "a category other than all is a filter";
}

// The name shown for a slug does not depend on list position: "Milano" comes before "Milan" here,
// and the choice reads "Milan". The choices are sorted by name.
TEST(SeasonCalendarRulesTest, CitiesAreOfferedOncePerSlugUnderTheFirstName)
{
    const QList<TovelSeasonEvent> events{
        event("01", "2026-03-01", "2026-03-02", "fashion_week", "paris", "Paris"),
        event("02", "2025-03-01", "2025-03-02", "art_fair", "milan", "Milano"),
        event("03", "2026-03-01", "2026-03-02", "art_fair", "milan", "Milan"),
        event("04", "2026-03-01", "2026-03-02", "art_fair", "berlin", "Berlin"),
    };
    EXPECT_EQ(seasonCityChoices(events),
              (QList<SeasonCityChoice>{{"Berlin", "berlin"}, {"Milan", "milan"}, {"Paris", "paris"}}));
    // A space starts a new word and a hyphen does not. A slug such as "new-york" therefore reads
    // "New-york" until the calendar supplies the proper name.
    EXPECT_EQ(seasonCityCapitalised(QStringLiteral("new york")), QStringLiteral("New York"));
    EXPECT_EQ(seasonCityCapitalised(QStringLiteral("saint-tropez")), QStringLiteral("Saint-tropez"));
}

// Works on the session's own store, which the overview owns; the fixture holds a plain pointer to
// it. Events set on the calendar object before the first widget is shown are what the store reads.
class SeasonCalendarWidgetTest : public OverviewWidgetTest
{
protected:
    void SetUp() override
    {
        // Before the session makes its store: an earlier test's cache would hold its first read.
        cachePath = seasonCalendarCachePath().value_or(QString());
        QFile::remove(cachePath);
        OverviewWidgetTest::SetUp();
        calendar = localbackend::demo::demoSeasonCalendar();
        ASSERT_TRUE(calendar);
        store = overview->seasonCalendar();
        ASSERT_TRUE(store);
    }
    void TearDown() override
    {
        // The session's store writes to a path shared between tests, so the file has to go after
        // each of them.
        QFile::remove(cachePath);
        OverviewWidgetTest::TearDown();
    }

    // Makes a widget over the session's store and shows it. That is enough to start a read if the
    // gate lets one through; no test has to call refresh() for it. The settings replace the
    // instance's whole config.
    std::unique_ptr<OverviewSeasonCalendarWidget> face(WidgetSize size, QMap<QString, QString> settings = {},
                                                       bool editing = false)
    {
        OverviewWidgetInstance instance = widgetInstance(QStringLiteral("utility.seasonCalendar"), size, "", std::nullopt);
        instance.config = std::move(settings);
        auto made = std::make_unique<OverviewSeasonCalendarWidget>(instance, editing, &session->appState(), store,
                                                                   nullptr);
        made->resize(size == WidgetSize::s ? 200 : 420, 200);
        made->show();
        return made;
    }
    qsizetype calls() const
    {
        return standIn.rpcRequests(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure)).size();
    }

    QString cachePath;
    std::shared_ptr<localbackend::SeasonCalendarStandIn> calendar;
    OverviewSeasonCalendarState *store = nullptr;
};

TEST_F(SeasonCalendarWidgetTest, WithoutAStoreTheAreaStaysEmptyAndAsksNothing)
{
    OverviewSeasonCalendarWidget lone(widgetInstance(QStringLiteral("utility.seasonCalendar"), WidgetSize::m, "",
                                                     std::nullopt),
                                      false, &session->appState(), nullptr, nullptr);
    lone.show();
    // There is no event to wait for when nothing should happen, so the event loop gets a short
    // time in which a stray read or a late child widget would appear.
    QTest::qWait(50);
    EXPECT_EQ(lone.shown(), OverviewSeasonCalendarWidget::Shown::nothing);
    EXPECT_TRUE(lone.findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(calls(), 0);
}

// The first widget triggers the read, and the second has to find the list in the store they share.
TEST_F(SeasonCalendarWidgetTest, ShownItLoadsTheDemoCalendarInPagesOfTheSize)
{
    const auto small = face(WidgetSize::s);
    ASSERT_TRUE(waitUntil([&] { return small->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                          kStandInFinishes));
    const qsizetype visible = small->visible().size();
    ASSERT_GE(visible, 4) << "the demo has a running event and coming ones";
    // The small size shows one event per page.
    EXPECT_EQ(small->scroller()->pageCount(), visible);
    EXPECT_TRUE(seasonEventIsRunning(small->visible().first(), seasonDayKey(QDateTime::currentDateTimeUtc())))
        << "running first";

    const auto medium = face(WidgetSize::m);
    ASSERT_EQ(medium->shown(), OverviewSeasonCalendarWidget::Shown::pages) << "the store already holds the list";
    // The medium size puts three events on a page and rounds up: 4 events give (4 + 2) / 3 = 2
    // pages, 6 also give 2, and 7 give 3.
    EXPECT_EQ(medium->scroller()->pageCount(), (visible + 2) / 3);
    EXPECT_EQ(calls(), 1) << "two widgets, one read: the store's gate";

    // Titles are plain text.
    QLabel *title = medium->findChild<QLabel *>(QStringLiteral("seasonTitle"));
    ASSERT_TRUE(title);
    // By default a QLabel guesses the format and would render a title that looks like markup.
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

TEST_F(SeasonCalendarWidgetTest, TheWheelTurnsWholePages)
{
    const auto small = face(WidgetSize::s);
    ASSERT_TRUE(waitUntil([&] { return small->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                          kStandInFinishes));
    QTest::qWait(20); // the pages laid out in the viewport
    OverviewPageScroller *pages = small->scroller();
    const int last = pages->pageCount() - 1;
    // The steps climb to page 2, which must not be the last page, or the stop at the end would
    // hide a wrong turn.
    ASSERT_GE(last, 3);
    struct Step
    {
        const char *name;
        // In Qt's wheel units, where 120 is one notch of a usual wheel; a negative value turns
        // towards later pages.
        int delta;
        int expected;
    };
    // The steps run in order on one scroller, and each starts where the one before ended. The two
    // halves of -60 add up to one notch: the first stays on page 1, the second turns to page 2.
    // Ten notches up and fifty down stop at the ends.
    const Step steps[] = {
        {"a notch down", -120, 1},     {"half a notch stays", -60, 1}, {"the other half turns", -60, 2},
        {"a notch up", 120, 1},        {"far up stops at the first", 1200, 0},
        {"far down stops at the last", -120 * 50, last},
    };
    for (const Step &step : steps) {
        const QPointF at(pages->width() / 2.0, pages->height() / 2.0);
        QWheelEvent wheel(at, pages->mapToGlobal(at), QPoint(), QPoint(0, step.delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the page can be checked on the next
        // line.
        QCoreApplication::sendEvent(pages->viewport(), &wheel);
        EXPECT_EQ(pages->currentPage(), step.expected) << step.name;
    }
}

TEST_F(SeasonCalendarWidgetTest, FailuresShowRetryOrCachedAndARetryForcesTheRead)
{
    // Holds for one request, so the retry further down gets the real answer without the fault
    // being cleared.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure)),
                     localbackend::Fault::status(503));
    const auto widget = face(WidgetSize::m);
    ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewSeasonCalendarWidget::Shown::retry; },
                          kStandInFinishes));
    auto *retry = widget->findChild<QPushButton *>(QStringLiteral("seasonRetry"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), QStringLiteral("Calendar unavailable · Retry"));
    // The heading follows the failed refresh and not the content: it says CACHED although there is
    // no list at all.
    EXPECT_EQ(childText(*widget, "seasonTrailing"), QStringLiteral("CACHED"));
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                          kStandInFinishes))
        << "the retry passes the attempt window";
    EXPECT_EQ(childText(*widget, "seasonTrailing"), QString()) << "the calendar symbol again";

    // A list on screen and a failed refresh: the rows stay, the heading says CACHED.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure)),
                     localbackend::Fault::status(503));
    // Called directly, because the button is not there while pages are shown. It has to force the
    // read too, as the last success is moments old.
    widget->retry();
    ASSERT_TRUE(waitUntil([&] { return store->refreshFailed(); }, kStandInFinishes));
    EXPECT_EQ(widget->shown(), OverviewSeasonCalendarWidget::Shown::pages);
    EXPECT_EQ(childText(*widget, "seasonTrailing"), QStringLiteral("CACHED"));
    // The store holds events, none of them in this city, and its last refresh failed. Together
    // that gives the offline text instead of the plain empty one.
    const auto filtered = face(WidgetSize::m, config(QStringLiteral("oslo"), std::nullopt));
    EXPECT_EQ(filtered->shown(), OverviewSeasonCalendarWidget::Shown::offlineEmpty);
    EXPECT_EQ(childText(*filtered, "seasonMessage"), QStringLiteral("Connect to update dates."));
}

// The retry gives way to the progress and the pages: its click leaves the
// keys in the field the operator is typing in, and Tab still stops at it.
TEST_F(SeasonCalendarWidgetTest, RetryLeavesTheKeysInTheField)
{
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure)),
                     localbackend::Fault::status(503));
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    column->addWidget(field);
    // The layout below makes the window this widget's parent, while the unique_ptr still owns it.
    // Declared after the window, the widget is destroyed first and leaves its parent, so it is not
    // deleted twice.
    const auto widget = face(WidgetSize::m);
    column->addWidget(widget.get());
    // Changing the parent hides a widget, so it has to be shown again.
    widget->show();
    window.show();
    window.activateWindow();
    // Keyboard focus is given inside an active window; without this wait the hasFocus() checks
    // could fail by chance.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Becomes null if the widget deletes the button when its body changes, where a plain pointer
    // would dangle.
    QPointer<QPushButton> retry;
    ASSERT_TRUE(waitUntil(
        [&] {
            retry = widget->findChild<QPushButton *>(QStringLiteral("seasonRetry"));
            return retry && retry->isVisible();
        },
        kStandInFinishes));
    field->setFocus(Qt::TabFocusReason);
    // The limit ends the loop if the button is not in the tab order. Each key goes to the widget
    // that has the focus at that moment, as a real Tab would.
    for (int tabs = 0; tabs < 10 && !retry->hasFocus(); ++tabs)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(retry->hasFocus()) << "Tab reaches it";

    // Takes the focus back from the button, so that the field holds it when the retry is clicked.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Oslo"));
    // A simulated mouse press goes through Qt's focus handling, which a call to click() would
    // skip. That handling is what this test is about.
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                          kStandInFinishes));
    EXPECT_TRUE(field->hasFocus()) << "the retry gave the keys to " << keysHolder();
    EXPECT_EQ(field->text(), QStringLiteral("Oslo"));
}

TEST_F(SeasonCalendarWidgetTest, ARowOpensOnlyItsHttpLinkAndOnlyWhileNotEditing)
{
    // Both events start and end today, which keeps them visible whatever day the test runs.
    const QString today = seasonDayKey(QDateTime::currentDateTimeUtc());
    // Set before a widget exists, since the first one shown reads the list and the store then
    // keeps it for both passes. The two rows differ in what matters here: one has an https link
    // and a title with markup, the other a mailto address.
    calendar->events = {
        QJsonObject{{"id", "0b8e1f7c-0000-4000-8000-000000000001"}, {"title", "<b>Linked</b> & Co"},
                    {"category", "fashion_week"}, {"city_slug", "paris"}, {"city_name", "Paris"},
                    {"country_code", "FR"}, {"starts_on", today}, {"ends_on", today},
                    {"source_url", "https://example.org/linked"}},
        QJsonObject{{"id", "0b8e1f7c-0000-4000-8000-000000000002"}, {"title", "Mailed"}, {"category", "art_fair"},
                    {"city_slug", "paris"}, {"city_name", "Paris"}, {"country_code", "FR"}, {"starts_on", today},
                    {"ends_on", today}, {"source_url", "mailto:press@example.org"}},
    };
    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing" : "not editing");
        const auto widget = face(WidgetSize::m, {}, editing);
        ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                              kStandInFinishes));
        QTest::qWait(20); // the rows laid out
        QList<QUrl> opened;
        // Stands in for the system's browser and records what would have been opened.
        widget->setLinkOpener([&](const QUrl &url) { opened.append(url); });
        QWidget *linked = widget->findChild<QWidget *>(QStringLiteral("season-0B8E1F7C-0000-4000-8000-000000000001"));
        QWidget *mailed = widget->findChild<QWidget *>(QStringLiteral("season-0B8E1F7C-0000-4000-8000-000000000002"));
        ASSERT_TRUE(linked && mailed);
        EXPECT_EQ(linked->findChild<QLabel *>(QStringLiteral("seasonTitle"))->text(), QStringLiteral("<b>Linked</b> & Co"));
        EXPECT_TRUE(linked->findChild<QLabel *>(QStringLiteral("seasonLink")));
        EXPECT_FALSE(mailed->findChild<QLabel *>(QStringLiteral("seasonLink"))) << "no arrow for mailto";
        EXPECT_TRUE(linked->toolTip().contains(QStringLiteral("Open official source")));
        QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(20, 10));
        QTest::mouseClick(mailed, Qt::LeftButton, {}, QPoint(20, 10));
        // Both rows were clicked in both passes. The mailto row adds nothing in either, and the
        // linked one adds its address outside editing alone.
        EXPECT_EQ(opened, editing ? QList<QUrl>{} : QList<QUrl>{QUrl(QStringLiteral("https://example.org/linked"))});
        QFile::remove(cachePath);
    }
}

TEST_F(SeasonCalendarWidgetTest, TodayTurnsOverWithTheClock)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString today = seasonDayKey(now);
    calendar->events = {QJsonObject{{"id", "0b8e1f7c-0000-4000-8000-000000000001"}, {"title", "Last day"},
                                    {"category", "fashion_week"}, {"city_slug", "paris"}, {"city_name", "Paris"},
                                    {"country_code", "FR"}, {"starts_on", today}, {"ends_on", today}}};
    const auto widget = face(WidgetSize::m);
    ASSERT_TRUE(waitUntil([&] { return widget->shown() == OverviewSeasonCalendarWidget::Shown::pages; },
                          kStandInFinishes));
    EXPECT_EQ(widget->visible().size(), 1) << "visible on its last day";
    // Moves the widget's day without touching the store. The new state is read on the next line,
    // so setting the clock has to update the widget at once and without a new read.
    widget->setClock([now] { return now.addDays(1); });
    // The last refresh succeeded, so this is the plain empty state and not the offline one.
    EXPECT_EQ(widget->shown(), OverviewSeasonCalendarWidget::Shown::empty);
    EXPECT_EQ(childText(*widget, "seasonMessage"), QStringLiteral("No upcoming dates."));
}

TEST_F(SeasonCalendarWidgetTest, TheFilterSheetOffersTheCitiesTakesATypedOneAndSavesIntoTheDraft)
{
    // The list is loaded before a sheet opens, so the offered cities are complete from the start.
    await(store->refresh(true, QDateTime::currentDateTimeUtc()), kStandInFinishes);
    ASSERT_TRUE(store->events());
    overview->beginEditing();
    OverviewEditSession &edits = overview->editSession();
    edits.addWidget(*overviewWidgetDefinition(QStringLiteral("utility.seasonCalendar")),
                    overview->availableWidgetDefinitions());
    // A new widget goes to the end of the draft. Its id is kept, because the config calls and the
    // sheet address the widget by it.
    const QUuid target = edits.draft().last().instanceID;
    edits.setWidgetConfig(QStringLiteral("season_city"), QStringLiteral("reykjavik"), target);

    struct Case
    {
        const char *name;
        QString typed;
        // An index into the category box: 0 is all, 1 fashion, 2 art.
        int category;
        QString city;    // what the draft holds after the save; empty: no entry
        QString stored;  // the category the draft holds
    };
    // "PARIS" matches an offered name regardless of case and is saved as its slug, while "Tokyo"
    // matches none and is saved as typed. "All cities" and an empty field both remove the city
    // entry, whereas the category for all is written out as "all".
    const Case cases[] = {
        {"a known city typed in another case", QStringLiteral("PARIS"), 1, QStringLiteral("paris"),
         QStringLiteral("fashion")},
        {"a city the calendar lacks, as typed", QStringLiteral("Tokyo"), 2, QStringLiteral("Tokyo"),
         QStringLiteral("art")},
        {"all cities", QStringLiteral("All cities"), 0, QString(), QStringLiteral("all")},
        {"nothing typed", QString(), 0, QString(), QStringLiteral("all")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The save of the previous case changed or removed the city, so it is stored again before
        // the next sheet reads it.
        edits.setWidgetConfig(QStringLiteral("season_city"), QStringLiteral("reykjavik"), target);
        edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::season, std::nullopt, std::nullopt, target});
        std::unique_ptr<QWidget> content(makeOverviewUtilitySheet(*overview, &session->appState(), *edits.sheet()));
        auto *sheet = qobject_cast<OverviewSeasonSettingsSheet *>(content.get());
        ASSERT_TRUE(sheet);
        const QList<SeasonCityChoice> offered = sheet->offeredCities();
        ASSERT_GE(offered.size(), 3);
        EXPECT_EQ(offered.first(), (SeasonCityChoice{"All cities", ""}));
        // The calendar has no such city. The stored slug is added after the sorted ones, with a
        // label made from the slug itself.
        EXPECT_EQ(offered.last(), (SeasonCityChoice{"Reykjavik", "reykjavik"})) << "the stored city stays selectable";
        EXPECT_EQ(sheet->findChild<QComboBox *>(QStringLiteral("seasonCity"))->currentText(), QStringLiteral("Reykjavik"));
        typeIntoLineEdit(*sheet->findChild<QLineEdit *>(QStringLiteral("seasonCityText")), c.typed);
        sheet->findChild<QComboBox *>(QStringLiteral("seasonCategory"))->setCurrentIndex(c.category);
        sheet->findChild<QAbstractButton *>(QStringLiteral("seasonSave"))->click();
        EXPECT_FALSE(edits.sheet()) << "a save closes the sheet";
        const OverviewWidgetInstance &saved = edits.draft().last();
        EXPECT_EQ(saved.config.value(QStringLiteral("season_city")), c.city);
        // value() gives an empty string for a missing key as well, so this line is what tells a
        // removed entry from an empty one.
        EXPECT_EQ(saved.config.contains(QStringLiteral("season_city")), !c.city.isEmpty());
        EXPECT_EQ(saved.config.value(QStringLiteral("season_category")), c.stored);
    }

    // Cancel writes nothing.
    const QMap<QString, QString> before = edits.draft().last().config;
    edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::season, std::nullopt, std::nullopt, target});
    std::unique_ptr<QWidget> content(makeOverviewUtilitySheet(*overview, &session->appState(), *edits.sheet()));
    // Gives Cancel a change to discard; without it an accidental save could pass unnoticed.
    typeIntoLineEdit(*content->findChild<QLineEdit *>(QStringLiteral("seasonCityText")), QStringLiteral("Berlin"));
    content->findChild<QAbstractButton *>(QStringLiteral("seasonCancel"))->click();
    EXPECT_FALSE(edits.sheet());
    EXPECT_EQ(edits.draft().last().config, before);
}

// The sheet opened on a stored city the empty cache cannot name, then the
// refresh it starts names it; each case on a fresh store.
struct StoredCityCase
{
    // Also becomes the end of the test's name, where GoogleTest allows letters, digits and
    // underscores but no spaces.
    const char *name;
    QString typed;  // typed while the refresh is out; empty: untouched
    QString saved;  // the city the save writes
};

// Adds just the parameter interface, since the widget fixture already derives from the GoogleTest
// base class and TestWithParam would bring in a second one.
class SeasonSheetRefreshTest : public SeasonCalendarWidgetTest, public ::testing::WithParamInterface<StoredCityCase>
{
};

TEST_P(SeasonSheetRefreshTest, AStoredCityTheCacheLacksKeepsItsSlugWhenTheRefreshNamesIt)
{
    const StoredCityCase &c = GetParam();
    ASSERT_FALSE(store->events()) << "nothing cached";
    overview->beginEditing();
    OverviewEditSession &edits = overview->editSession();
    edits.addWidget(*overviewWidgetDefinition(QStringLiteral("utility.seasonCalendar")),
                    overview->availableWidgetDefinitions());
    const QUuid target = edits.draft().last().instanceID;
    edits.setWidgetConfig(QStringLiteral("season_city"), QStringLiteral("new-york"), target);
    edits.setSheet(OverviewEditSheet{OverviewEditSheet::Kind::season, std::nullopt, std::nullopt, target});
    std::unique_ptr<QWidget> content(makeOverviewUtilitySheet(*overview, &session->appState(), *edits.sheet()));
    auto *sheet = qobject_cast<OverviewSeasonSettingsSheet *>(content.get());
    ASSERT_TRUE(sheet);
    auto *city = sheet->findChild<QComboBox *>(QStringLiteral("seasonCity"));
    // With no list to look the slug up in, the label is the slug capitalised, and the hyphen does
    // not start a new word.
    EXPECT_EQ(city->currentText(), QStringLiteral("New-york")) << "the stored slug's own label";

    // Set before the sheet is shown, because showing it sends the request that is to be held.
    standIn.suspendNext(QString::fromLatin1(OverviewSeasonCalendarState::kProcedure));
    sheet->show();
    ASSERT_TRUE(standIn.waitForSuspended());
    // Typed after the request went out and before its answer, so the arriving list meets a field
    // that the user has already changed.
    if (!c.typed.isEmpty())
        typeIntoLineEdit(*sheet->findChild<QLineEdit *>(QStringLiteral("seasonCityText")), c.typed);
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return store->events().has_value(); }, kStandInFinishes));
    ASSERT_TRUE(sheet->offeredCities().contains(SeasonCityChoice{"New York", "new-york"}));
    // The arriving list may rename an untouched choice, here from "New-york" to "New York", but
    // must not overwrite typed text.
    EXPECT_EQ(city->currentText(), c.typed.isEmpty() ? QStringLiteral("New York") : c.typed);
    sheet->findChild<QAbstractButton *>(QStringLiteral("seasonSave"))->click();
    // The label changed under the sheet while the stored value must not: the untouched case saves
    // the slug "new-york" and neither of its two labels.
    EXPECT_EQ(edits.draft().last().config.value(QStringLiteral("season_city")), c.saved);
}

// One case leaves the field alone and one types into it. As separate tests they each get a new
// session whose store is empty; in a loop the second would start with the list already loaded.
INSTANTIATE_TEST_SUITE_P(Cases, SeasonSheetRefreshTest,
                         ::testing::Values(StoredCityCase{"untouched", QString(), QStringLiteral("new-york")},
                                           StoredCityCase{"typed_meanwhile", QStringLiteral("Tokyo"),
                                                          QStringLiteral("Tokyo")}),
                         [](const ::testing::TestParamInfo<StoredCityCase> &row) { return std::string(row.param.name); });

} // namespace
} // namespace orvo::test
