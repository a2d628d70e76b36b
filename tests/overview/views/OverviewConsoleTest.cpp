// The console over the demo workspace's own stores: the greeting, the
// module tiles, what each desk card says for its store's state, and where
// the field host puts the console and the rails for a pane width.
#include "overview/views/OverviewScreenFixture.h"

#include "events/EventsState.h"
#include "overview/views/OverviewConsoleText.h"
#include "overview/views/OverviewWidgetChrome.h"
#include "overview/views/calendar/WorkCalendarAgendaList.h"
#include "overview/views/calendar/WorkCalendarAgendaView.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

// Builds extra consoles straight from inputs, beside the one the opened screen has, so that a test
// can change a single input and read the resulting widgets.
class OverviewConsoleTest : public OverviewScreenTest
{
protected:
    // Points at the session's live stores, so what a test writes into a store is what the next
    // console built from these inputs shows. The tests open the screen before they call this.
    OverviewConsoleInputs inputs() const
    {
        OverviewConsoleInputs made;
        made.context = session->context();
        made.state = state;
        made.app = &session->appState();
        made.events = session->findChild<EventsState *>();
        made.callSheets = session->findChild<CallSheetState *>();
        made.publishing = session->findChild<PublishingState *>();
        // A fixed clock, 09:00 UTC on 5 March 2026, keeps what depends on the present moment the
        // same on whatever day the tests run.
        made.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); };
        return made;
    }

    // Writes each tile as its caption, then its count, then an arrow, for example "EVENTS 4" or
    // "PUBLISHING ↗", in the order of the row's children.
    QStringList tileTexts(OverviewConsoleView &console) const
    {
        QStringList texts;
        QWidget *row = console.findChild<QWidget *>(QStringLiteral("moduleTiles"));
        for (QObject *child : row->children()) {
            // The children of a widget can include its layout and other helpers; the cast and the
            // name prefix leave only tiles.
            auto *tile = qobject_cast<QWidget *>(child);
            if (!tile || !tile->objectName().startsWith(QStringLiteral("tile-")))
                continue;
            // A tile without a count has no such label at all, so its text ends after the caption
            // with no trailing space.
            auto *count = tile->findChild<QLabel *>(QStringLiteral("count"));
            const bool arrow = tile->findChild<QLabel *>(QStringLiteral("arrow")) != nullptr;
            texts.append(tile->findChild<QLabel *>(QStringLiteral("caption"))->text()
                         + (count ? QLatin1Char(' ') + count->text() : QString()) + (arrow ? QStringLiteral(" ↗") : QString()));
        }
        return texts;
    }
};

// Words are split at any white space, tabs and line breaks included, and leading space is skipped:
// "  Ana  Silva " gives Ana. The word operator in any letter case, a blank name and an e-mail
// address are not used as names and give the plain greeting.
TEST(OverviewGreetingTest, GreetsByTheFirstWordOnly)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("  Ana  Silva "), QStringLiteral("Hello, Ana.")},
        {QStringLiteral("Ana"), QStringLiteral("Hello, Ana.")},
        {QStringLiteral("\tJoão\nPereira"), QStringLiteral("Hello, João.")},
        {QStringLiteral("operator"), QStringLiteral("Hello.")},
        {QStringLiteral("Operator"), QStringLiteral("Hello.")},
        {QStringLiteral(" OPERATOR "), QStringLiteral("Hello.")},
        {QString(), QStringLiteral("Hello.")},
        {QStringLiteral("   "), QStringLiteral("Hello.")},
        {QStringLiteral("ana@studio.example"), QStringLiteral("Hello.")},
    };
    for (const auto &[name, greeting] : cases)
        EXPECT_EQ(overviewGreeting(name), greeting) << name.toStdString();
}

TEST_F(OverviewConsoleTest, HeaderGreetsTheOperatorAndNamesTheWorkspace)
{
    openScreen();
    OverviewConsoleInputs made = inputs();
    made.context.operatorName = QStringLiteral("  Ana  Silva ");
    made.context.tenantName = QStringLiteral("Studio & Co");
    OverviewConsoleView named(made);
    EXPECT_EQ(named.findChild<QLabel *>(QStringLiteral("greeting"))->text(), QStringLiteral("Hello, Ana."));
    EXPECT_EQ(named.findChild<QLabel *>(QStringLiteral("tenantName"))->text(), QStringLiteral("STUDIO & CO"));
    // As plain text, a workspace name with an ampersand or an angle bracket appears as written and
    // is never read as markup.
    EXPECT_EQ(named.findChild<QLabel *>(QStringLiteral("tenantName"))->textFormat(), Qt::PlainText);

    made.context.tenantName = QString();
    OverviewConsoleView unnamed(made);
    EXPECT_EQ(unnamed.findChild<QLabel *>(QStringLiteral("tenantName")), nullptr) << "no second line for an empty name";
}

// Looks first at the tiles of a real console, then at the function behind them with made-up
// counts, which the demo's data could not produce.
TEST_F(OverviewConsoleTest, TilesShowTheirModulesAndCounts)
{
    openScreen();
    OverviewConsoleView shown(inputs());
    const QStringList loaded = tileTexts(shown);
    ASSERT_EQ(loaded.size(), 4) << loaded.join(QStringLiteral(", ")).toStdString();
    // The demo's number is not pinned. The space after the caption is only there when a count
    // label follows, so this says that some count has loaded.
    EXPECT_TRUE(loaded.at(0).startsWith(QStringLiteral("EVENTS ")));
    EXPECT_EQ(loaded.at(2), QStringLiteral("DISCOVERY ↗"));
    EXPECT_EQ(loaded.at(3), QStringLiteral("PUBLISHING ↗"));

    const QSet<TovelModule> everything{TovelModule::events, TovelModule::publishing, TovelModule::directory};
    // The DIRECTORY number is the second count plus the third less the fourth: 12 + 30 - 5 = 37.
    const OverviewTileCounts known{OverviewCount{4, false}, OverviewCount{12, false}, 30, 5};
    // With the fourth count missing the sum cannot be made, so DIRECTORY shows no number, although
    // the other two are known.
    const OverviewTileCounts partial{std::nullopt, OverviewCount{12, false}, 30, std::nullopt};
    // The directory read stops at 1000 members: the sum is at least that much.
    const OverviewTileCounts capped{OverviewCount{4, false}, OverviewCount{1000, true}, 30, 5};
    // Texts are expected in the notation of tileTexts, so the loop below assembles them the same
    // way.
    struct Case
    {
        const char *what;
        QSet<TovelModule> enabled;
        OverviewTileCounts counts;
        QStringList tiles;
    };
    // EVENTS and PUBLISHING appear only with their modules enabled, while DIRECTORY and DISCOVERY
    // appear in every row, even with just settings enabled. The capped row gives 1000 + 30 - 5 =
    // 1025, and the plus sign marks it as a lower bound.
    const std::vector<Case> cases{
        {"all counts", everything, known, {"EVENTS 4", "DIRECTORY 37", "DISCOVERY ↗", "PUBLISHING ↗"}},
        {"a count missing", everything, partial, {"EVENTS", "DIRECTORY", "DISCOVERY ↗", "PUBLISHING ↗"}},
        {"a capped connection count", everything, capped, {"EVENTS 4", "DIRECTORY 1025+", "DISCOVERY ↗", "PUBLISHING ↗"}},
        {"availability not known", {TovelModule::settings}, known, {"DIRECTORY 37", "DISCOVERY ↗"}},
        {"no Events", {TovelModule::publishing}, known, {"DIRECTORY 37", "DISCOVERY ↗", "PUBLISHING ↗"}},
    };
    for (const Case &c : cases) {
        QStringList texts;
        for (const OverviewModuleTile &tile : overviewModuleTiles(c.enabled, c.counts))
            texts.append(tile.caption + (tile.count ? QLatin1Char(' ') + *tile.count : QString())
                         + (tile.showsArrow() ? QStringLiteral(" ↗") : QString()));
        EXPECT_EQ(texts, c.tiles) << c.what;
    }
}

TEST_F(OverviewConsoleTest, PressingATileOpensItsModule)
{
    openScreen();
    OverviewConsoleView shown(inputs());
    QWidget *publishing = shown.findChild<QWidget *>(QStringLiteral("tile-PUBLISHING"));
    ASSERT_TRUE(publishing);
    QTest::mouseClick(publishing, Qt::LeftButton);
    // The tile reports through the app state given in the inputs, which is the session's own, so
    // the selection can be read there.
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::publishing);
}

TEST_F(OverviewConsoleTest, DeskCardsSayWhatTheirStoresHold)
{
    openScreen();
    auto *sheets = session->findChild<CallSheetState *>();
    auto *publishing = session->findChild<PublishingState *>();
    ASSERT_TRUE(sheets && publishing);
    // The stores' own load has to finish first; an answer arriving later would overwrite the
    // loading flag, error and sheets that the cases set.
    ASSERT_TRUE(waitUntil([&] { return sheets->hasLoaded() && !sheets->loading; }, kStandInFinishes));

    CallSheetRead cancelled;
    cancelled.id = QUuid::createUuid();
    cancelled.status = QStringLiteral("cancelled");
    cancelled.productionTitle = QStringLiteral("Gone");
    // Copied from the cancelled sheet and then made active, with a public state of past, so it is
    // left out of the production card but not out of the recent ones.
    CallSheetRead past = cancelled;
    past.id = QUuid::createUuid();
    past.status = QStringLiteral("active");
    past.publicState = QStringLiteral("past");
    past.productionDate = QStringLiteral("2024-03-05");
    past.productionTitle = QStringLiteral("Spring & Summer");

    struct Case
    {
        const char *what;
        const char *card;
        std::function<void()> arrange;
        QString message;
    };
    // The cases run in this order on one shared store, and each starts from what the last one
    // left: the second ends the loading the first began, and the third clears the second's error.
    // Moving a case means checking what it inherits.
    const std::vector<Case> cases{
        {"call sheets loading", "recent_call_sheets", [&] { sheets->loading = true; }, QStringLiteral("Loading call sheets…")},
        {"call sheets failed", "recent_call_sheets",
         [&] {
             sheets->loading = false;
             sheets->error = QStringLiteral("boom");
         },
         QStringLiteral("Call sheets could not be loaded.")},
        {"only cancelled sheets", "recent_call_sheets",
         [&] {
             sheets->error.reset();
             sheets->sheets = {cancelled};
         },
         QStringLiteral("No call sheets yet.")},
        {"no upcoming production", "production", [&] { sheets->sheets = {cancelled, past}; },
         QStringLiteral("No current or upcoming production.")},
        {"a card this version does not know", "season_board", [] {},
         QStringLiteral("This card is unavailable in this version of Tovel. Its saved choice has been kept.")},
    };
    for (const Case &c : cases) {
        // The store is arranged before the console is built, since the cards are read from the new
        // console at once.
        c.arrange();
        OverviewConsoleInputs made = inputs();
        // The card under test is always the second one, and events fills the first place.
        made.desk.cards = {QStringLiteral("events"), QString::fromLatin1(c.card)};
        OverviewConsoleView shown(made);
        QWidget *card = shown.findChild<QWidget *>(QStringLiteral("deskSlot1"));
        ASSERT_TRUE(card) << c.what;
        auto *message = card->findChild<QLabel *>(QStringLiteral("message"));
        // A card without a message compares as an empty text, so the case fails with a readable
        // difference and does not crash.
        EXPECT_EQ(message ? message->text() : QString(), c.message) << c.what;
        EXPECT_EQ(card->height(), 192) << "a card's body never changes its height: " << c.what;
    }

    // A past sheet is still a recent one, newest first, dated by the kit's formatter.
    sheets->sheets = {cancelled, past};
    OverviewConsoleInputs made = inputs();
    made.desk.cards = {QStringLiteral("recent_call_sheets"), QStringLiteral("events")};
    OverviewConsoleView shown(made);
    QWidget *top = shown.findChild<QWidget *>(QStringLiteral("deskSlot0"));
    const QList<QWidget *> rows = top->findChildren<QWidget *>(QStringLiteral("recentRow"));
    // The store holds two sheets; the cancelled one gets no row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first()->findChild<QLabel *>(QStringLiteral("rowTitle"))->text(), QStringLiteral("Spring & Summer"));
    EXPECT_EQ(top->findChild<QLabel *>(QStringLiteral("cardTitle"))->text(), QStringLiteral("RECENT CALL SHEETS"));
}

// The last argument, the route, stands for a condition apart from the enabled modules.
TEST(OverviewDeskCardAvailabilityTest, FollowsTheEnabledModulesAndTheRoute)
{
    const QSet<TovelModule> settingsOnly{TovelModule::settings};
    const QSet<TovelModule> both{TovelModule::events, TovelModule::publishing};
    struct Case
    {
        OverviewMainCard card;
        QSet<TovelModule> enabled;
        bool route;
        bool available;
    };
    // The route matters only for the work calendar, which needs it and ignores the modules: with
    // both modules but no route it is unavailable, with settings alone and a route it is
    // available. Events, production, call sheets and letters follow their module, and a route does
    // not make up for a missing one.
    const std::vector<Case> cases{
        {OverviewMainCard::automatic, settingsOnly, false, true},
        {OverviewMainCard::focusedPersonal, settingsOnly, false, true},
        {OverviewMainCard::events, settingsOnly, true, false},
        {OverviewMainCard::events, both, false, true},
        {OverviewMainCard::production, settingsOnly, true, false},
        {OverviewMainCard::recentCallSheets, both, false, true},
        {OverviewMainCard::recentLors, {TovelModule::events}, true, false},
        {OverviewMainCard::workCalendar, both, false, false},
        {OverviewMainCard::workCalendar, settingsOnly, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDeskCardAvailable(c.card, c.enabled, c.route), c.available)
            << rawValue(c.card).toStdString() << " route " << c.route;
    // A saved card of an unknown kind keeps its place on the desk, so it needs a title too.
    EXPECT_EQ(deskCardTitle(std::nullopt), QStringLiteral("Unavailable card"));
    EXPECT_EQ(deskCardHeight(3), 296);
    EXPECT_EQ(deskCardHeight(2), 192);
    EXPECT_EQ(deskCardHeight(0), 0);
}

// Reads the chooser's menu from the second card, picks an entry, and then checks that the chooser
// is disabled during a save.
TEST_F(OverviewConsoleTest, ChooserOffersLettersOnlyWhileTheServiceIsAllocated)
{
    openScreen();
    auto *publishing = session->findChild<PublishingState *>();
    // The value has three states: yes, no and not yet known. Not known counts as no in the
    // comparison below, and comparing with the session's real value keeps the test independent of
    // which one the demo has.
    const std::optional<bool> allocated = publishing->letters().verifyAllocated;
    OverviewConsoleInputs made = inputs();
    made.editBar.isEditing = true;
    QList<std::pair<OverviewMainCard, int>> chosen;
    // Choices are only recorded here, so choosing a card does not change the desk under test.
    made.onChooseCard = [&](OverviewMainCard card, int slot) { chosen.append({card, slot}); };
    const auto entries = [&](OverviewConsoleView &shown) {
        QStringList texts;
        auto *chooser = shown.findChild<QWidget *>(QStringLiteral("deskSlot1"))->findChild<QToolButton *>(QStringLiteral("chooser"));
        for (QAction *action : chooser->menu()->actions())
            texts.append(action->text());
        return texts;
    };
    OverviewConsoleView shown(made);
    const QStringList offered = entries(shown);
    EXPECT_EQ(offered.contains(QStringLiteral("Recent LORs")), allocated == true) << offered.join(", ").toStdString();
    EXPECT_EQ(offered.first(), QStringLiteral("FOCUSED"));
    auto *chooser = shown.findChild<QWidget *>(QStringLiteral("deskSlot1"))->findChild<QToolButton *>(QStringLiteral("chooser"));
    EXPECT_EQ(chooser->accessibleName(), QStringLiteral("Change second card content"));
    // The action is triggered directly, without opening the menu, which would wait for a user.
    for (QAction *action : chooser->menu()->actions()) {
        if (action->text() == QStringLiteral("Events")) {
            // Triggering may rebuild the menu: its other actions are gone.
            action->trigger();
            break;
        }
    }
    // Slots count from zero, so the card announced as the second one reports slot 1, and exactly
    // one choice is expected.
    EXPECT_EQ(chosen, (QList<std::pair<OverviewMainCard, int>>{{OverviewMainCard::events, 1}}));

    // Editing stays on, so it is the save alone that disables the chooser.
    made.editBar.isSaving = true;
    OverviewConsoleView saving(made);
    EXPECT_FALSE(saving.findChild<QToolButton *>(QStringLiteral("chooser"))->isEnabled()) << "no choice while saving";
}

TEST_F(OverviewConsoleTest, FieldHostPlacesTheConsoleAndRailsForThePaneWidth)
{
    openScreen();
    OverviewFieldHost host(state->editSession(), state->widgetBodies());
    auto *column = new QWidget;
    host.setConsole(column);
    // A medium widget in the lead region: it stands in the rail beside the console when the pane
    // is wide enough and below the console otherwise.
    const OverviewWidgetInstance lead{QUuid::createUuid(), QStringLiteral("utility.worldClocks"), WidgetSize::m, 0,
                                      OverviewFieldRegion::lead, 0, {}};
    struct Case
    {
        double pane;
        double consoleX;
        double consoleWidth;
        QRect widget;
    };
    // At 1600 the console is centred, (1600 - 720) / 2 = 440, and the widget fits the left rail
    // from 32 to 416. At 1200 the console starts at 240, which leaves no room for a 384 wide rail,
    // so the widget goes below it: 32 + 712 + 16 = 760. At 700 the console shrinks to 700 - 2 * 32
    // = 636 and the widget takes the same width.
    const std::vector<Case> cases{
        {1600, 440, 720, QRect(32, 32, 384, 192)},
        {1200, 240, 720, QRect(240, 760, 720, 192)},
        {700, 32, 636, QRect(32, 760, 636, 192)},
    };
    for (const Case &c : cases) {
        // One host serves all widths in turn, so the rows also show that a field already laid out
        // moves its console and widgets to a new width.
        host.setField(computeFieldLayout({OverviewFieldItem::of(lead)}, c.pane, 900), {lead}, false);
        EXPECT_EQ(column->geometry(), QRectF(c.consoleX, 32, c.consoleWidth, 712).toRect()) << c.pane;
        ASSERT_TRUE(host.chromeOf(lead.instanceID));
        OverviewWidgetChrome *chrome = host.chromeOf(lead.instanceID);
        // Mapped to the host because a chrome's own position is relative to its parent, which need
        // not be the host.
        EXPECT_EQ(QRect(chrome->mapTo(&host, QPoint()), chrome->size()), c.widget) << c.pane;
        EXPECT_EQ(state->editSession().fieldPaneWidth(), c.pane) << "an added widget is placed for the width now";
    }
    // No widgets and a height of zero: the host still keeps its least height.
    host.setField(computeFieldLayout({}, 1600, 0), {}, false);
    EXPECT_GE(host.fieldHeight(), 152) << "at least one lattice row tall";
}

// The draft events' read failing leaves the event that is on now or next
// in its card, with the failure said beside it and RETRY.
TEST_F(OverviewConsoleTest, AFailedDraftReadKeepsTheLiveEvent)
{
    openScreen();
    // The first draft read has to be over before the fault is added, so that only the read started
    // below meets it.
    ASSERT_TRUE(waitUntil([&] { return state->planningResult().has_value(); }, kStandInFinishes));
    ASSERT_TRUE(state->nightDeck().focus) << "the demo has an event on now or next";
    localbackend::RequestMatch drafts = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), "GET");
    // The prefix alone would match other reads of events as well. Narrowing it to the planning
    // status lets the live event's read go on working.
    drafts.where = [](const localbackend::HttpRequest &request) {
        return request.query.queryItemValue(QStringLiteral("status")) == QLatin1String("eq.planning");
    };
    // Persistent, so a repeated request fails too, until the faults are cleared.
    standIn.addFault(drafts, localbackend::Fault::status(500).persistent());
    await(state->loadPlanning(), kStandInFinishes);
    // The result holds either a text, for a failure, or a list of events, for a success.
    ASSERT_TRUE(state->planningResult() && std::holds_alternative<QString>(*state->planningResult()));
    view->refresh();
    QWidget *card = find(QStringLiteral("deskSlot0"), console());
    ASSERT_TRUE(card);
    auto *focus = card->findChild<QWidget *>(QStringLiteral("focusEvent"));
    ASSERT_TRUE(focus) << "the live event stays in its card";
    EXPECT_EQ(textOf(QStringLiteral("eventTitle"), focus), state->nightDeck().focus->title.value_or(QString()));
    EXPECT_EQ(textOf(QStringLiteral("draftsFailed"), card), QStringLiteral("Draft events could not be loaded."));
    auto *retry = card->findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_TRUE(retry);
    // Cleared before the click, or the retried read would meet the same fault.
    standIn.clearFaults();
    retry->click();
    ASSERT_TRUE(waitUntil([&] {
        // Waits for the list and not just for a result, because the earlier failure can still be
        // there while the new read runs.
        return state->planningResult() && std::holds_alternative<QList<OverviewEvent>>(*state->planningResult());
    }, kStandInFinishes));
    view->refresh();
    // The slot is looked up again, as the refresh may have replaced the card found before.
    EXPECT_FALSE(find(QStringLiteral("draftsFailed"), find(QStringLiteral("deskSlot0"), console())))
        << "a read that works again says nothing more";
}

// In edit mode the inline work calendar is a picture of the card: its lines
// and controls take no clicks, so nothing opens and the week stays.
TEST_F(OverviewConsoleTest, TheInlineWorkCalendarDoesNotReactInEditMode)
{
    openScreen();
    auto *calendar = find<WorkCalendarView>(QStringLiteral("workCalendarInline"), console());
    ASSERT_TRUE(calendar) << "the desk's second card is the work calendar";
    EXPECT_TRUE(calendar->isEnabled());
    find<QAbstractButton>(QStringLiteral("editWidgets"), console())->click();
    view->refresh();
    // Looked up again after the switch to edit mode, because the earlier pointer may belong to a
    // calendar that has been replaced.
    calendar = find<WorkCalendarView>(QStringLiteral("workCalendarInline"), console());
    ASSERT_TRUE(calendar);
    EXPECT_FALSE(calendar->isEnabled()) << "no interaction while editing";
    ASSERT_TRUE(calendar->agendaView());
    WorkCalendarAgendaList *list = calendar->agendaView()->list();
    ASSERT_TRUE(waitUntil([&] {
        // The rows include some without a line, such as would give a click nothing to open; the
        // click below needs one that has a line.
        return std::any_of(list->rows().begin(), list->rows().end(), [](const auto &row) { return row.line.has_value(); });
    }, kStandInFinishes)) << "the demo's week has lines";
    const auto line = std::find_if(list->rows().begin(), list->rows().end(), [](const auto &row) { return row.line.has_value(); });
    // Kept before the clicks, to compare with the week afterwards.
    const WorkCalendarWeek week = calendar->week();
    // Aimed at the middle of a real line's height, so that nothing opening is due to the disabled
    // calendar and not to a click that missed.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, line->top + line->height / 2));
    QTest::mouseClick(calendar->findChild<QAbstractButton *>(QStringLiteral("nextWeek")), Qt::LeftButton);
    EXPECT_FALSE(calendar->agendaView()->agenda().opening()) << "a click opens nothing";
    EXPECT_EQ(calendar->week(), week);
}

TEST_F(OverviewConsoleTest, TheDemosDeskShowsItsRecentCallSheetsAndLetters)
{
    // Set before the screen opens, as the desk takes its starting cards then.
    data->starterCards = demoStarterCards;
    openScreen();
    EXPECT_EQ(state->deskPreferences().cards, (QStringList{"recent_call_sheets", "recent_lors"}));
    for (int slot : {0, 1})
        EXPECT_TRUE(find(QStringLiteral("deskSlot%1").arg(slot), console())) << slot;
    // The button belongs to the events card, so its absence shows that neither slot fell back to
    // that card.
    EXPECT_FALSE(find(QStringLiteral("newEvent"), console())) << "no events card on the demo's desk";
}

} // namespace
} // namespace orvo::test
