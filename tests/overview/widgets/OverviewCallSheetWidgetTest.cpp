#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "overview/feeds/OverviewCallSheetFeed.h"
#include "overview/views/widgets/OverviewCallSheetWidget.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "platform/json/UuidText.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/records/CallSheetRules.h"

#include <QLabel>
#include <QTest>

namespace orvo::test {
namespace {

OverviewWidgetInstance sheetInstance(WidgetSize size, std::optional<QString> id)
{
    return widgetInstance(QStringLiteral("publishing.callSheet"), size, overview_config::kCallSheetID, id);
}

TEST(OverviewCallSheetFeedTest, SummaryTitleStatusAndDetail)
{
    CallSheetRead base;
    base.id = QUuid::createUuid();
    base.status = QStringLiteral("active");
    base.publicState = QStringLiteral("active");
    base.productionTitle = QStringLiteral("  Linen & Salt \n");
    base.productionDate = QStringLiteral("2024-03-05");
    struct Case
    {
        const char *name;
        std::function<void(CallSheetRead &)> change;
        OverviewDocumentSummaryText summary;
    };
    using T = OverviewTone;
    const std::vector<Case> cases{
        {"active, trimmed title, dated", [](CallSheetRead &s) { s.recipientCount = 4; },
         {"Linen & Salt", "ACTIVE", T::green, "5 Mar 2024 · 4 PEOPLE", T::muted}},
        {"a title of spaces", [](CallSheetRead &s) { s.productionTitle = QStringLiteral("  \n "); },
         {"Untitled call sheet", "ACTIVE", T::green, "5 Mar 2024 · 0 PEOPLE", T::muted}},
        {"one behind of many, amber",
         [](CallSheetRead &s) {
             s.behindCount = 1;
             s.recipientCount = 30;
         },
         {"Linen & Salt", "ACTIVE", T::green, "5 Mar 2024 · 1 BEHIND", T::amber}},
        {"several behind", [](CallSheetRead &s) { s.behindCount = 3; },
         {"Linen & Salt", "ACTIVE", T::green, "5 Mar 2024 · 3 BEHIND", T::amber}},
        {"one person, none behind",
         [](CallSheetRead &s) {
             s.behindCount = 0;
             s.recipientCount = 1;
         },
         {"Linen & Salt", "ACTIVE", T::green, "5 Mar 2024 · 1 PERSON", T::muted}},
        {"an unparsable date", [](CallSheetRead &s) { s.productionDate = QStringLiteral("soon"); },
         {"Linen & Salt", "ACTIVE", T::green, "— · 0 PEOPLE", T::muted}},
        {"draft", [](CallSheetRead &s) { s.publicState = QStringLiteral("draft"); },
         {"Linen & Salt", "DRAFT", T::muted, "5 Mar 2024 · 0 PEOPLE", T::muted}},
        {"cancelled", [](CallSheetRead &s) { s.publicState = QStringLiteral("cancelled"); },
         {"Linen & Salt", "CANCELLED", T::red, "5 Mar 2024 · 0 PEOPLE", T::muted}},
        {"past", [](CallSheetRead &s) { s.publicState = QStringLiteral("past"); },
         {"Linen & Salt", "PAST", T::muted, "5 Mar 2024 · 0 PEOPLE", T::muted}},
        {"an unknown state reads active", [](CallSheetRead &s) { s.publicState = QStringLiteral("current"); },
         {"Linen & Salt", "ACTIVE", T::green, "5 Mar 2024 · 0 PEOPLE", T::muted}},
    };
    const OverviewWidgetInstance instance = sheetInstance(WidgetSize::s, uuidText(base.id));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetRead sheet = base;
        c.change(sheet);
        EXPECT_EQ(overviewCallSheetSummary(instance, sheet), c.summary);
    }

    // Titles without a listed sheet, and ids that are not UUIDs.
    EXPECT_EQ(overviewCallSheetTitle(sheetInstance(WidgetSize::s, std::nullopt), std::nullopt),
              QStringLiteral("Select a call sheet"));
    EXPECT_EQ(overviewCallSheetTitle(sheetInstance(WidgetSize::s, QStringLiteral("soon")), std::nullopt),
              QStringLiteral("Select a call sheet"));
    EXPECT_EQ(overviewCallSheetTitle(sheetInstance(WidgetSize::s, uuidText(QUuid::createUuid())), std::nullopt),
              QStringLiteral("Selected call sheet"));
    EXPECT_EQ(overviewSelectedCallSheet(instance, {base}), base);
    EXPECT_FALSE(overviewSelectedCallSheet(sheetInstance(WidgetSize::s, QStringLiteral("soon")), {base}));
}

TEST(OverviewCallSheetFeedTest, DayTimesAndLocation)
{
    CallSheetRead sheet;
    sheet.status = QStringLiteral("active");
    sheet.timezone = QStringLiteral("Europe/Paris");
    struct Case
    {
        const char *name;
        std::function<void(CallSheetRead &)> change;
        std::optional<QString> call, wrap, location;
        bool hasTimes, toConfirm;
    };
    const std::vector<Case> cases{
        {"no times, not a draft", [](CallSheetRead &) {}, {}, {}, {}, false, false},
        {"a draft without times", [](CallSheetRead &s) { s.status = QStringLiteral("draft"); }, {}, {}, {}, true, true},
        {"only a wrap", [](CallSheetRead &s) { s.estimatedWrap = QStringLiteral("18:30:00"); }, {}, "18:30", {}, true,
         false},
        {"call and wrap", [](CallSheetRead &s) {
             s.generalCall = QStringLiteral("08:00:00");
             s.estimatedWrap = QStringLiteral("24:00");
         },
         "08:00", "24:00", {}, true, false},
        {"name over address, trimmed", [](CallSheetRead &s) {
             s.locationName = QStringLiteral(" Studio North ");
             s.locationAddress = QStringLiteral("12 Rue");
         },
         {}, {}, "Studio North", false, false},
        {"a blank name gives the address", [](CallSheetRead &s) {
             s.locationName = QStringLiteral("  ");
             s.locationAddress = QStringLiteral(" 12 Rue \n");
         },
         {}, {}, "12 Rue", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetRead changed = sheet;
        c.change(changed);
        const OverviewCallSheetDayText day = overviewCallSheetDay(changed);
        EXPECT_EQ(day.call, c.call);
        EXPECT_EQ(day.wrap, c.wrap);
        EXPECT_EQ(day.location, c.location);
        EXPECT_EQ(day.hasTimes, c.hasTimes);
        EXPECT_EQ(day.toConfirm, c.toConfirm);
    }
}

class OverviewCallSheetWidgetTest : public OverviewWidgetTest
{
protected:
    CallSheetState &sheets() const { return session->callSheetState(); }

    std::unique_ptr<OverviewCallSheetWidget> show(const OverviewWidgetInstance &instance, bool editing = false)
    {
        auto widget = std::make_unique<OverviewCallSheetWidget>(instance, editing, &session->appState(), &sheets(),
                                                                &session->connectionMonitor(), nullptr);
        widget->resize(instance.size == WidgetSize::s ? 176 : 364, 176);
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return sheets().hasLoaded() && !sheets().loading; }, kStandInFinishes));
        return widget;
    }

    CallSheetRead demoSheet(const QString &title) const
    {
        for (const CallSheetRead &sheet : sheets().sheets) {
            if (sheet.productionTitle == title)
                return sheet;
        }
        ADD_FAILURE() << "no demo sheet " << title.toStdString();
        return {};
    }
};

// Each size without a sheet, with one no longer listed, and with the demo's live sheet.
TEST_F(OverviewCallSheetWidgetTest, ShowsTheConfiguredSheetAtEachSize)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto none = show(sheetInstance(size, std::nullopt));
        EXPECT_EQ(none->shown(), OverviewCallSheetWidget::Shown::noSheet);
        EXPECT_EQ(childText(*none, "sheetTitle"), QStringLiteral("Select a call sheet"));
        EXPECT_EQ(childText(*none, "widgetMessage"), QStringLiteral("Select a call sheet."));
        EXPECT_TRUE(none->toolTip().isEmpty()) << "nothing to open";

        auto gone = show(sheetInstance(size, uuidText(QUuid::createUuid())));
        EXPECT_EQ(gone->shown(), OverviewCallSheetWidget::Shown::notListed);
        EXPECT_EQ(childText(*gone, "sheetTitle"), QStringLiteral("Selected call sheet"));
        EXPECT_EQ(childText(*gone, "widgetMessage"), QStringLiteral("This call sheet is no longer in the list."));

        const CallSheetRead live = demoSheet(QStringLiteral("Summer Linen Story"));
        auto shown = show(sheetInstance(size, uuidText(live.id)));
        EXPECT_EQ(shown->shown(), size == WidgetSize::m ? OverviewCallSheetWidget::Shown::day
                                                         : OverviewCallSheetWidget::Shown::summary);
        EXPECT_EQ(childText(*shown, "summaryTitle"), QStringLiteral("Summer Linen Story"));
        EXPECT_EQ(childText(*shown, "summaryStatus"), QStringLiteral("ACTIVE"));
        if (size == WidgetSize::s) {
            // The small summary's line is short: what does not fit ends with "…".
            const auto *detail = shown->findChild<ElidedLabel *>(QStringLiteral("summaryDetail"));
            ASSERT_TRUE(detail);
            EXPECT_TRUE(detail->fullText().endsWith(QStringLiteral(" · 1 BEHIND")));
            EXPECT_TRUE(detail->text().endsWith(QChar(0x2026))) << detail->text().toStdString();
            EXPECT_LE(detail->fontMetrics().horizontalAdvance(detail->text()), detail->width());
        } else {
            EXPECT_TRUE(childText(*shown, "summaryDetail").endsWith(QStringLiteral(" · 1 BEHIND")));
        }
        EXPECT_EQ(shown->toolTip(), QStringLiteral("Open call sheet"));
        EXPECT_EQ(shown->day() != nullptr, size == WidgetSize::m);
    }
}

// The day view: times, location and the two headline credits; a failed read
// says so and keeps the rest.
TEST_F(OverviewCallSheetWidgetTest, DayShowsTimesPlaceAndCrew)
{
    auto widget = show(sheetInstance(WidgetSize::m, std::nullopt));
    const CallSheetRead live = demoSheet(QStringLiteral("Summer Linen Story"));
    widget = show(sheetInstance(WidgetSize::m, uuidText(live.id)));
    OverviewCallSheetDay *day = widget->day();
    ASSERT_TRUE(day);
    EXPECT_EQ(childText(*day, "teamState"), QStringLiteral("LOADING TEAM…"));
    ASSERT_TRUE(waitUntil([&] { return day->team() != OverviewCallSheetDay::Team::loading; }, kStandInFinishes));
    EXPECT_EQ(day->team(), OverviewCallSheetDay::Team::loaded);
    EXPECT_EQ(childText(*day, "dayLocation"), QStringLiteral("Studio North"));
    auto *call = day->findChild<QWidget *>(QStringLiteral("callRow"));
    auto *wrap = day->findChild<QWidget *>(QStringLiteral("wrapRow"));
    ASSERT_TRUE(call && wrap);
    EXPECT_EQ(call->findChild<QLabel *>(QStringLiteral("timeText"))->text(), QStringLiteral("08:00"));
    EXPECT_EQ(wrap->findChild<QLabel *>(QStringLiteral("timeText"))->text(), QStringLiteral("18:30"));
    auto *photographer = day->findChild<QWidget *>(QStringLiteral("credit-photographer"));
    auto *stylist = day->findChild<QWidget *>(QStringLiteral("credit-stylist"));
    ASSERT_TRUE(photographer && stylist);
    EXPECT_EQ(childText(*photographer, "creditName"), QStringLiteral("Alex Sample"));
    EXPECT_EQ(childText(*stylist, "creditName"), QStringLiteral("Camille Moreau"));
    EXPECT_FALSE(day->findChild<QWidget *>(QStringLiteral("credit-producer"))) << "two credits at most";

    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")),
                     localbackend::Fault::status(500));
    day->loadTeam();
    ASSERT_TRUE(waitUntil([&] { return day->team() != OverviewCallSheetDay::Team::loading; }, kStandInFinishes));
    EXPECT_EQ(day->team(), OverviewCallSheetDay::Team::unavailable);
    EXPECT_EQ(childText(*day, "teamState"), QStringLiteral("TEAM UNAVAILABLE"));
    EXPECT_EQ(childText(*day, "dayLocation"), QStringLiteral("Studio North"));
    standIn.clearFaults();

    // The draft without a wrap keeps its call row only; nobody is on it, so
    // no crew is read for its credits.
    const CallSheetRead draft = demoSheet(QStringLiteral("Night Tailoring"));
    const auto crewReads = [&] {
        return standIn.requestsTo(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")).size();
    };
    const qsizetype readsBefore = crewReads();
    widget = show(sheetInstance(WidgetSize::m, uuidText(draft.id)));
    ASSERT_TRUE(widget->day());
    ASSERT_TRUE(waitUntil([&] { return widget->day()->team() != OverviewCallSheetDay::Team::loading; }, kStandInFinishes));
    EXPECT_EQ(widget->day()->team(), OverviewCallSheetDay::Team::loaded);
    EXPECT_EQ(crewReads(), readsBefore);
    EXPECT_EQ(childText(*widget, "summaryStatus"), QStringLiteral("DRAFT"));
    EXPECT_TRUE(widget->day()->findChild<QWidget *>(QStringLiteral("callRow")));
    EXPECT_FALSE(widget->day()->findChild<QWidget *>(QStringLiteral("wrapRow")));
}

// The server's texts show as typed in the day's tooltips too: a location
// with markup is not drawn bold, a crew name not read as markup.
TEST_F(OverviewCallSheetWidgetTest, DayTooltipsShowTheTextAsTyped)
{
    auto first = show(sheetInstance(WidgetSize::m, std::nullopt));
    CallSheetRead live = demoSheet(QStringLiteral("Summer Linen Story"));
    live.locationName = QStringLiteral("Studio <b>3</b> & <img src=\"https://example.test/x.png\">");
    OverviewCallSheetDay day(live, new QWidget, &session->appState(), &sheets(), &session->connectionMonitor(), nullptr);
    day.resize(364, 176);
    day.show();
    ASSERT_TRUE(waitUntil([&] { return day.team() != OverviewCallSheetDay::Team::loading; }, kStandInFinishes));
    auto *location = day.findChild<QLabel *>(QStringLiteral("dayLocation"));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->toolTip(), plainToolTip(*live.locationName));
    const QList<QLabel *> names = day.findChildren<QLabel *>(QStringLiteral("creditName"));
    ASSERT_FALSE(names.isEmpty());
    for (QLabel *name : names)
        EXPECT_EQ(name->toolTip(), plainToolTip(name->text()));
}

// Side by side the summary's column takes 200 points before the times get
// their share; too narrow for both, the times go under it, and back.
TEST_F(OverviewCallSheetWidgetTest, TheDaysLeftColumnKeepsTwoHundredPoints)
{
    auto widget = show(sheetInstance(WidgetSize::m, std::nullopt));
    const CallSheetRead live = demoSheet(QStringLiteral("Summer Linen Story"));
    widget = show(sheetInstance(WidgetSize::m, uuidText(live.id)));
    OverviewCallSheetDay *day = widget->day();
    ASSERT_TRUE(day);
    auto *left = day->findChild<QWidget *>(QStringLiteral("dayLeft"));
    auto *times = day->findChild<QWidget *>(QStringLiteral("dayTimes"));
    ASSERT_TRUE(left && times);
    const struct
    {
        int width;
        bool sideBySide;
    } widths[] = {{364, true}, {330, true}, {280, false}, {364, true}};
    for (const auto &entry : widths) {
        SCOPED_TRACE(entry.width);
        widget->resize(entry.width, 176);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        ASSERT_LE(day->width(), entry.width);
        if (entry.sideBySide) {
            EXPECT_GE(left->width(), 200);
            EXPECT_EQ(times->y(), left->y());
            EXPECT_GE(times->x(), left->geometry().right() + 16);
            EXPECT_LE(times->geometry().right(), day->width());
        } else {
            EXPECT_GT(times->y(), left->y()) << "the times under the summary";
            EXPECT_LE(left->geometry().right(), day->width());
        }
    }
}

// A click opens the sheet in Publishing's call sheets, in its segment; a
// refused open, or one while editing, changes neither module nor store.
TEST_F(OverviewCallSheetWidgetTest, OpensTheSheetOnlyWhereAllowed)
{
    auto first = show(sheetInstance(WidgetSize::s, std::nullopt));
    const CallSheetRead cancelled = demoSheet(QStringLiteral("Harbour Raincoats"));
    const CallSheetRead past = demoSheet(QStringLiteral("Winter Wool Portraits"));
    sheets().segment = CallSheetsSegment::cancelled;
    const std::optional<QUuid> before = sheets().selectedCallSheetId;
    {
        auto editing = show(sheetInstance(WidgetSize::s, uuidText(cancelled.id)), true);
        EXPECT_TRUE(editing->toolTip().isEmpty());
        QTest::mouseClick(editing.get(), Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(sheets().selectedCallSheetId, before);
    }
    auto widget = show(sheetInstance(WidgetSize::s, uuidText(cancelled.id)));
    {
        VetoingHooks veto;
        QObject owner;
        session->appState().setWorkspaceHooks(&owner, &veto);
        QTest::mouseClick(widget.get(), Qt::LeftButton);
        session->appState().clearWorkspaceHooks(&owner);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_EQ(sheets().selectedCallSheetId, before) << "a refused open changes no selection";
        EXPECT_EQ(sheets().segment, CallSheetsSegment::cancelled);
    }
    QTest::mouseClick(widget.get(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(sheets().selectedCallSheetId, cancelled.id);
    EXPECT_EQ(sheets().segment, CallSheetsSegment::current) << "a cancelled sheet is looked up among the current";

    ASSERT_TRUE(session->appState().selectModule(TovelDestination::moduleOnly(TovelModule::overview)));
    auto pastWidget = show(sheetInstance(WidgetSize::l, uuidText(past.id)));
    EXPECT_TRUE(pastWidget->openSheet(past));
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
    EXPECT_EQ(sheets().selectedCallSheetId, past.id);
    EXPECT_EQ(sheets().segment, CallSheetsSegment::past);
}

} // namespace
} // namespace orvo::test
