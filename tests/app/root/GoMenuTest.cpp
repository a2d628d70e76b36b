/*
 * Checks the Go menu, the application menu, quitting and the calendar windows by building a
 * ZazaZidorApp over a test AppState and working it as an operator would. The first tests push a
 * phase and a module availability straight into the state, then read the menu back as text or
 * trigger its actions. The quit tests swap the app's quit callback for a counter, so a quit can be
 * counted while the test process runs on. The last two use the fixture's sign-in and start-up, and
 * so wait on conditions with a time limit. Asynchronous results are polled through waitUntil; what
 * is checked without it must hold as soon as the call returns.
 */
#include "app/root/MainWindow.h"
#include "support/DiscardQuestion.h"
#include "app/calendar/WorkCalendarWindow.h"
#include "overview/views/calendar/WorkCalendarView.h"
#include "app/calendar/WorkCalendarWindows.h"
#include "app/root/RootTestSupport.h"
#include "app/root/RootView.h"
#include "app/root/TovelGoCommands.h"
#include "app/root/ZazaZidorApp.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/OrvoProxyStyle.h"
#include "platform/json/UuidText.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace orvo::test {
namespace {

using Kind = AppPhase::Kind;
using GoMenuTest = RootViewTest;

// The menu as an operator reads it: one line per entry, "—" for a divider,
// the shortcut in brackets, "(off)" when disabled.
QStringList menuLines(const QMenu *menu)
{
    // The parts of a line are added in a fixed order, text, shortcut, state, so a disabled first
    // entry reads "Overview [Ctrl+1] (off)". Expected lists must keep that order, since whole
    // lines are compared.
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            lines.append(QStringLiteral("—"));
            continue;
        }
        // Unless set separately, iconText() is the action's text without its mnemonic ampersands,
        // so an entry is compared as it reads on screen, "Sending & domains" with its single
        // ampersand included.
        QString line = action->iconText();
        // PortableText gives the same spelling on every platform and in every language, which
        // keeps the expected strings fixed.
        if (!action->shortcut().isEmpty())
            line += QStringLiteral(" [%1]").arg(action->shortcut().toString(QKeySequence::PortableText));
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        lines.append(line);
    }
    return lines;
}

QAction *entry(const QMenu *menu, const QString &text)
{
    // The text must match exactly and the first match wins. An entry that is absent gives null,
    // which callers can assert on.
    for (QAction *action : menu->actions()) {
        if (action->iconText() == text)
            return action;
    }
    return nullptr;
}

// Tenant and operator get the same module set, so a module left out is missing for both, and
// publishing is always in standing. The cases can therefore differ only by the module list and the
// three flags.
TovelModuleAvailability availability(const QStringList &modules, bool eventsEffective, bool samplesEnabled,
                                     bool samplesCompletionRequired = false)
{
    TovelModuleAvailability a;
    a.eventsEffective = eventsEffective;
    a.samplesEnabled = samplesEnabled;
    a.samplesCompletionRequired = samplesCompletionRequired;
    a.publishingStanding = true;
    a.tenantModules = QSet<QString>(modules.begin(), modules.end());
    a.operatorModules = a.tenantModules;
    return a;
}

// Settings is not in this list: its entry is expected even where there is no module answer at all.
const QStringList kAllModules{QStringLiteral("overview"), QStringLiteral("directory"), QStringLiteral("discovery"),
                              QStringLiteral("events"),   QStringLiteral("publishing"), QStringLiteral("samples")};

// One state of the app and the whole menu expected for it. An empty availability stands for
// modules not answered yet, which differs from an answer that allows none.
struct MenuCase
{
    const char *name;
    AppPhase phase;
    std::optional<TovelModuleAvailability> availability;
    QStringList lines;
};

TEST_F(GoMenuTest, EntriesFollowPhaseAvailabilityAndRole)
{
    // The owner case shows how the flags act on the list. "events" is listed but eventsEffective
    // is false, so there is no Events entry. "samples" is listed with samplesEnabled false and
    // completion required, so Samples and Loans appear while Inventory and Requests do not. Work
    // Calendar stays off in all four cases, even for a ready owner with the overview: these
    // contexts are set by hand, without the sign-in that gives the calendar test its route.
    const QList<MenuCase> cases{
        {"before ready: every entry off, no settings pages, the divider kept", AppPhase::of(Kind::launching),
         availability(kAllModules, true, true),
         {"Overview [Ctrl+1] (off)", "Directory [Ctrl+2] (off)", "Orvo Discovery [Ctrl+3] (off)",
          "Events [Ctrl+4] (off)", "Publishing [Ctrl+5] (off)", "Samples [Ctrl+6] (off)", "Settings [Ctrl+,] (off)",
          "—", "Work Calendar (off)", "Inventory (off)", "Requests (off)", "Loans (off)", "—"}},
        {"welcome photo is not ready", AppPhase::welcomePhoto(sampleContext(), QUuid::createUuid()), std::nullopt,
         {"Settings [Ctrl+,] (off)", "—", "Work Calendar (off)", "—"}},
        {"ready owner: modules not allowed have no entry; loans only while completing",
         AppPhase::ready(sampleContext()),
         availability({QStringLiteral("overview"), QStringLiteral("directory"), QStringLiteral("events"),
                       QStringLiteral("samples")},
                      false, false, true),
         {"Overview [Ctrl+1]", "Directory [Ctrl+2]", "Samples [Ctrl+6]", "Settings [Ctrl+,]", "—",
          "Work Calendar (off)", "Loans", "—", "Account", "Organisation", "Documents", "Sending & domains", "Team",
          "Varrow", "About"}},
        {"ready member without module answer", AppPhase::ready(sampleContext({}, QStringLiteral("editor"))),
         std::nullopt, {"Settings [Ctrl+,]", "—", "Work Calendar (off)", "—", "Account", "Varrow", "About"}},
    };
    AppState &s = quietState();
    ZazaZidorApp app(s);
    // The pointer is taken once and read after each change, so the app must refill this same menu
    // object rather than replace it.
    QMenu *go = app.goCommands().menu();
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Availability goes in before the phase, so the phase change already finds this case's
        // modules. The mix of new modules and old phase in between is not checked.
        AppStateTestAccess::setModuleAvailability(s, c.availability);
        AppStateTestAccess::setPhase(s, c.phase);
        EXPECT_EQ(menuLines(go), c.lines);
    }
}

TEST_F(GoMenuTest, EntriesSelectTheirDestinationOnlyWhenReady)
{
    AppState &s = quietState();
    ZazaZidorApp app(s);
    QMenu *go = app.goCommands().menu();
    AppStateTestAccess::setModuleAvailability(s, availability(kAllModules, true, true));

    // Qt ignores trigger() on a disabled action, so the selection has to stay at its starting
    // value.
    entry(go, QStringLiteral("Directory"))->trigger();
    EXPECT_EQ(s.selectedModule(), TovelModule::overview) << "disabled before ready";

    AppStateTestAccess::setPhase(s, AppPhase::ready(sampleContext()));
    // The plain Settings entry follows a settings subpage on purpose: the module stays the same
    // between the two, so only the pending destination can show that the subpage was dropped.
    const QList<std::pair<QString, TovelDestination>> picks{
        {QStringLiteral("Directory"), TovelDestination::moduleOnly(TovelModule::directory)},
        {QStringLiteral("Loans"), TovelDestination::subpageOf(TovelModule::samples, QStringLiteral("loans"))},
        {QStringLiteral("Sending & domains"),
         TovelDestination::subpageOf(TovelModule::settings, QStringLiteral("Sending & domains"))},
        {QStringLiteral("Settings"), TovelDestination::moduleOnly(TovelModule::settings)},
    };
    for (const auto &[text, destination] : picks) {
        SCOPED_TRACE(text.toStdString());
        // Looked up afresh in each round, because the trigger below rebuilds the menu and may
        // leave earlier action pointers dangling. For the same reason the action is not touched
        // after its trigger.
        QAction *action = entry(go, text);
        ASSERT_NE(action, nullptr);
        // Choosing publishes a change, which rebuilds the menu from inside the trigger.
        action->trigger();
        EXPECT_EQ(s.selectedModule(), destination.module);
        EXPECT_EQ(s.pendingDestination(), destination);
    }
}

TEST_F(GoMenuTest, ApplicationMenuComesFirstAndEndsWithQuit)
{
    AppState &s = quietState();
    {
        // The inner scope destroys this app before a second one is built over the same state.
        ZazaZidorApp app(s);
        QStringList titles;
        for (const QAction *menu : app.mainWindow().menuBar()->actions())
            titles.append(menu->text());
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Orvo Tovel"), QStringLiteral("Go")}));
        ASSERT_NE(app.applicationMenu(), nullptr);
        EXPECT_EQ(menuLines(app.applicationMenu()), QStringList{QStringLiteral("Quit Orvo Tovel [Ctrl+Q]")});
    }
    // Declared before the app, so it is destroyed after it: the menu holds this very action, as
    // the pointer comparison below shows, not a copy.
    QAction checkForUpdates(QStringLiteral("Check for Updates…"));
    ZazaZidorApp app(s, &checkForUpdates);
    QStringList titles;
    for (const QAction *menu : app.mainWindow().menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Orvo Tovel"), QStringLiteral("Go")}));
    ASSERT_NE(app.applicationMenu(), nullptr);
    EXPECT_EQ(app.applicationMenu()->actions().constFirst(), &checkForUpdates);
    EXPECT_EQ(app.applicationMenu()->actions().constLast(), app.quitAction());
    EXPECT_NE(qobject_cast<OrvoProxyStyle *>(QApplication::style()), nullptr);
    EXPECT_EQ(app.mainWindow().centralWidget(), static_cast<QWidget *>(app.mainWindow().rootView()));
}

// A screen of the window with typing not yet saved.
class TypedScreen final : public QWidget, public SheetInput
{
public:
    using QWidget::QWidget;
    bool holdsInput() const override { return typed; }
    // Set per table row before the close, so the same screen also serves the row without typing.
    bool typed = true;
};

// Quit and the window's close ask over unsaved typing on a screen; kept,
// the window stays and the process runs on; discarded, both go. Without
// typing they go at once.
TEST_F(GoMenuTest, QuitAndCloseAskOverUnsavedTypingOnAScreen)
{
    AppState &s = quietState();
    // The discard column counts only where something was typed; the untyped row leaves the loop
    // before any card is looked for.
    const struct
    {
        const char *name;
        bool byQuit;
        bool typed;
        bool discard;
    } table[] = {
        {"quit, nothing typed", true, false, false},
        {"quit, typed, kept", true, true, false},
        {"quit, typed, discarded", true, true, true},
        {"close, typed, discarded", false, true, true},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        ZazaZidorApp app(s);
        int quits = 0;
        // Must be in place before anything closes, or a quit would reach the real handler instead
        // of the counter.
        app.quitApplication = [&quits] { ++quits; };
        app.showMainWindow();
        // The root view is its parent and deletes it along with the window. Nothing else tells the
        // app about the screen, so the close has to find it among the window's children.
        auto *screen = new TypedScreen(app.mainWindow().rootView());
        screen->typed = c.typed;
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.mainWindow()));
        if (c.byQuit)
            app.quitAction()->trigger();
        else
            app.mainWindow().close();
        if (!c.typed) {
            EXPECT_FALSE(app.mainWindow().isVisible());
            // A fixed 1 fits here because the one untyped row goes by Quit; the typed rows work
            // out their count below.
            EXPECT_EQ(quits, 1);
            continue;
        }
        ASSERT_NE(app.mainWindow().discardQuestion(), nullptr) << "the close asks";
        EXPECT_TRUE(app.mainWindow().isVisible());
        EXPECT_EQ(quits, 0);
        // The card: on the window's confirmation host, else on its own sheet.
        OrvoWindowConfirmation *asked = app.mainWindow().discardQuestion();
        OrvoConfirmationCard *card = asked->sheet() ? asked->sheet()->card()
                                                    : app.mainWindow().findChild<OrvoConfirmationCard *>();
        ASSERT_NE(card, nullptr);
        expectTheOneDiscardWording(*card);
        if (c.discard)
            card->confirmButton()->click();
        else
            card->cancelButton()->click();
        // For a discard this waits up to five seconds for the window to go. For a kept row the
        // wait is meant to run out after 200 ms, which also catches a window that hides a little
        // late.
        EXPECT_EQ(waitUntil([&] { return !app.mainWindow().isVisible(); }, std::chrono::milliseconds(c.discard ? 5000 : 200)),
                  c.discard);
        // Discarding on a plain close hides the window without calling the quit callback: the
        // third row gives 1, the second and fourth give 0.
        EXPECT_EQ(quits, c.discard && c.byQuit ? 1 : 0);
    }
}

// A sheet's content that refuses to close while a change it sent is out.
class BusySheetContent final : public QWidget, public SheetLock
{
public:
    using QWidget::QWidget;
    bool refusesClose() const override { return true; }
    QString closeRefusal() const override { return QStringLiteral("The letter is still being issued."); }
};

// The card a window confirmation shows: on the window's host, else its own sheet.
OrvoConfirmationCard *cardOf(OrvoWindowConfirmation *asked, QWidget *window)
{
    // Null is passed through, so one assertion on the card covers both a question never asked and
    // a question without a card.
    if (!asked)
        return nullptr;
    return asked->sheet() ? asked->sheet()->card() : window->findChild<OrvoConfirmationCard *>();
}

// Ctrl+Q pressed inside a sheet over the window (a composer with typing, or
// one still sending) reaches Quit, which asks the sheet: typing is kept behind
// "Discard this input?", a sheet that cannot close says why, and nothing quits
// until the operator lets it.
TEST_F(GoMenuTest, QuitByKeyFromInsideASheetAsksTheSheet)
{
    AppState &s = quietState();
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "a sheet still sending" : "a sheet with typing");
        ZazaZidorApp app(s);
        int quits = 0;
        app.quitApplication = [&quits] { ++quits; };
        app.showMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.mainWindow()));
        // Filled by the content builder below, so it is null until the sheet has built its
        // content. The assertion after setRequested(true) relies on that happening within the
        // call.
        QPointer<QLineEdit> typed;
        auto *sheet = new SheetHost(
            app.mainWindow().rootView(), nullptr,
            [&typed, locked](QDialog &dialog) -> QWidget * {
                // The unlocked content is a plain widget with neither SheetInput nor SheetLock, so
                // the field's own text is all that can make the sheet ask.
                QWidget *content = locked ? new BusySheetContent(&dialog) : new QWidget(&dialog);
                typed = new QLineEdit(content);
                return content;
            },
            {});
        sheet->setRequested(true);
        ASSERT_TRUE(sheet->isShown());
        ASSERT_TRUE(typed);
        typed->setFocus();
        QTest::keyClicks(typed, QStringLiteral("Call at 7"));

        // Sent to the field and not to the main window, so the shortcut has to find its way out of
        // the sheet's dialog.
        QTest::keyClick(typed, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(app.mainWindow().isVisible());
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(sheet->isShown()) << "the sheet stays with what was typed";
        EXPECT_EQ(typed->text(), QStringLiteral("Call at 7"));
        if (locked) {
            OrvoConfirmationCard *notice = cardOf(sheet->closeRefusedNotice(), sheet->dialog());
            ASSERT_NE(notice, nullptr) << "the refusal says why";
            EXPECT_TRUE(visibleTexts(notice).contains(QStringLiteral("The letter is still being issued.")));
            EXPECT_TRUE(notice->cancelButton()->isHidden()) << "a notice, no choice";
            // Confirming merely dismisses the notice, and at once: it is gone before any events
            // are processed, and no quit follows later from the refused attempt.
            notice->confirmButton()->click();
            EXPECT_EQ(sheet->closeRefusedNotice(), nullptr);
            EXPECT_TRUE(app.mainWindow().isVisible());
            EXPECT_EQ(quits, 0);
            continue;
        }
        OrvoConfirmationCard *question = cardOf(sheet->discardQuestion(), sheet->dialog());
        ASSERT_NE(question, nullptr) << "Quit asks before the typing goes";
        question->confirmButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !app.mainWindow().isVisible(); }, std::chrono::milliseconds(5000)));
        EXPECT_EQ(quits, 1);
    }
}

// Against the stand-in: signed in for real, so the workspace has a calendar route.
TEST_F(GoMenuTest, WorkCalendarOpensOneWindowPerRoute)
{
    // Set before signing in, so that the workspace opens with the overview allowed, which the
    // calendar entry needs.
    answer(kModules, QJsonArray{modulesRow({QStringLiteral("overview")})});
    AppState &s = quietState();
    ZazaZidorApp app(s);
    app.showMainWindow();
    signInAndOpen();
    ASSERT_TRUE(s.phase().isReady());
    ASSERT_TRUE(s.calendarRoute().has_value());
    EXPECT_EQ(s.calendarMainWindow(), &app.mainWindow());

    ASSERT_TRUE(app.goCommands().workCalendarAction()->isEnabled());
    app.goCommands().workCalendarAction()->trigger();
    ASSERT_EQ(app.calendarWindows().count(), 1);
    WorkCalendarWindow *window = app.calendarWindows().windowFor(*s.calendarRoute());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Work Calendar"));
    EXPECT_EQ(window->size(), QSize(760, 660));
    ASSERT_NE(window->calendarView(), nullptr);
    EXPECT_TRUE(window->calendarView()->gateOpen());
    EXPECT_TRUE(visibleTexts(window).contains(QStringLiteral("WORK CALENDAR")));

    // Again for the open route: the same window, raised.
    app.goCommands().workCalendarAction()->trigger();
    EXPECT_EQ(app.calendarWindows().count(), 1);
    EXPECT_EQ(app.calendarWindows().windowFor(*s.calendarRoute()), window);

    // Another operator's window is unavailable; its button brings the main window forward.
    WorkCalendarWindow *other = app.calendarWindows().open(TovelCalendarRoute{tenantId(), QUuid::createUuid()});
    // Same workspace but a random operator id, so the route is not the signed-in operator's and
    // the gate stays shut.
    EXPECT_FALSE(other->calendarView()->gateOpen());
    // Brought to the front first; otherwise the main window might already be active and the wait
    // below would prove nothing about the button.
    activate(other);
    QTest::mouseClick(other->findChild<QAbstractButton *>(QStringLiteral("openTovel")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &app.mainWindow(); }));
    // Closed here so that the count, two while both windows are open, falls to zero when the first
    // one closes below.
    other->close();

    // Closed, it is gone; the next choice opens a new one.
    window->close();
    // Read without running the event loop: a closed window must leave the count immediately. The
    // old pointer is not used from here on.
    EXPECT_EQ(app.calendarWindows().count(), 0);
    app.goCommands().workCalendarAction()->trigger();
    EXPECT_EQ(app.calendarWindows().count(), 1);

    // Without the overview the entry is off.
    AppStateTestAccess::setModuleAvailability(s, availability({QStringLiteral("directory")}, true, true));
    EXPECT_FALSE(app.goCommands().workCalendarAction()->isEnabled());
}

struct StartCase
{
    const char *name;
    bool calendarFirst;
};

// Start-up runs once per process, whichever window shows first and however
// often the main window closes and opens again.
TEST_F(GoMenuTest, StartUpRunsOnceAcrossWindows)
{
    // The start belongs to the state, so a new state per round lets start-up run again within one
    // test process.
    for (const StartCase c : {StartCase{"calendar window first", true}, StartCase{"main window first", false}}) {
        SCOPED_TRACE(c.name);
        AppState &s = newState();
        // The phase record is shared by the whole fixture, so the previous round's launching entry
        // must go before this round counts its own.
        phases.clear();
        ZazaZidorApp app(s);
        const auto startUps = [&] { return phases.count(Kind::launching); };
        EXPECT_EQ(startUps(), 0) << "nothing starts before a window shows";

        if (c.calendarFirst)
            app.calendarWindows().open(TovelCalendarRoute{tenantId(), QUuid::createUuid()});
        else
            app.showMainWindow();
        // The sign-in form drawn first starts once it is painted.
        EXPECT_TRUE(waitUntil([&] { return startUps() == 1; }, kAuthFinishes));
        // With no saved sign-in, start-up ends at the sign-in screen; waiting for that makes sure
        // the first start is over before the windows are opened again.
        EXPECT_TRUE(waitUntil([&] { return s.phase().kind == Kind::unauthenticated; }, kAuthFinishes));

        app.showMainWindow();
        app.calendarWindows().open(TovelCalendarRoute{tenantId(), QUuid::createUuid()});
        app.mainWindow().close();
        app.showMainWindow();
        // Lets a start queued by the reopened windows run, so a second one would show in the
        // count.
        QCoreApplication::processEvents();
        EXPECT_EQ(startUps(), 1);
        // Each random operator id makes a new route and thus a window of its own: one from the
        // start plus one from the second opening gives 2, or just 1 when the main window came
        // first. Closing the main window leaves them open.
        EXPECT_EQ(app.calendarWindows().count(), c.calendarFirst ? 2 : 1);
    }
}

} // namespace
} // namespace orvo::test
