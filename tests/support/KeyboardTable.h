#pragma once

#include "app/session/WorkspaceSession.h"
#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "backend/TovelModule.h"
#include "design/theme/MotionPreference.h"
#include "design/theme/ThemeManager.h"
#include "support/Await.h"
#include "support/Census.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/KeyboardChecks.h"
#include "support/KeyboardReadings.h"
#include "support/KeyboardSignInKnown.h"
#include "support/KeyboardSignInReturn.h"
#include "support/ShellSheetStage.h"
#include "support/SheetFit.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace orvo::test {

// A fault of another developer's screen the table finds: reported, not
// failed, until its owner fixes it and removes the entry. `control` is what
// the fault names: a control's object name, accessible name or caption, or
// a label or decoration of the row; empty for the whole row.
struct KeyboardKnownFault
{
    QString control;
    const char *description;
};

// One thing the screen does (open a record, archive it, expand a part),
// done from the keyboard alone: Tab goes from where the focus is to the
// stop named `from` (its accessible or object name), `keys` are pressed
// there (Return when none are given), and then `done` holds. A row's
// actions run in order once its other checks are done, each from where
// the one before left the focus.
struct KeyboardAction
{
    const char *what;
    QString from;
    std::vector<QKeyCombination> keys;
    std::function<bool()> done;
    // The stop's name when it is known only once the screen opened (a
    // record's title): it stands for `from`.
    std::function<QString()> fromOnceOpen = {};
};

// One screen or sheet as the keyboard and a screen reader meet it.
struct KeyboardRow
{
    // Shows the screen (loaded, with the data it reads) and answers the
    // window it is (the shell's, a sheet's dialog); its focus is where the
    // screen put it.
    std::function<QWidget *()> open;
    // The accessible names the screen's controls carry by design: each is
    // the name of an element of the window.
    QStringList labels;
    // The names the screen's controls carry by design: each the accessible
    // name of an element one acts on (a picker named by its title, not
    // only by a caption shown beside it).
    QStringList controls;
    // Object names of decorations hidden from assistive technology.
    QStringList hidden;
    // Object names of controls Tab does not stop at on purpose (a second
    // way to the same action, say), each with its reason beside the row.
    QStringList outOfReach;
    // Object name of a card shown over part of the window that holds the
    // keys as a sheet does: Tab goes round inside it, so only its controls
    // are expected and a stop outside it is a fault.
    QString holdsKeys;
    // What the screen does, each done from the keyboard.
    std::vector<KeyboardAction> actions;
    // The name a sheet's dialog is read by (its title); any sheet's dialog
    // must have one.
    QString dialog;
    // The dialog's name when it is known only once the screen opened (a
    // Story's title): it stands for `dialog`.
    std::function<QString()> dialogOnceOpen = {};
    std::vector<KeyboardKnownFault> knownFaults;
    // Why the focus does not come back from a lost sign-in yet, for a screen
    // of the shell whose owner has not fixed that: reported, not failed.
    const char *signInReturnFault = nullptr;
};

// The console a row runs in: the stand-in with its demo workspace, signed in
// through the real access decision when a row asks for the shell.
class KeyboardConsole
{
public:
    KeyboardConsole() { m_standIn.installDemo(); }
    ~KeyboardConsole()
    {
        m_stage.reset();
        m_workspace.clear();
        m_states.clear();
        m_runs.clear();
    }

    StandIn &standIn() { return m_standIn; }
    ConsoleStates &states() { return m_states; }

    // The demo workspace in the console's shell with `module` selected and
    // its view built.
    TovelShellView &shell(TovelModule module)
    {
        if (!m_stage) {
            m_session = &m_workspace.open();
            m_stage = std::make_unique<ShellSheetStage>(*m_session, module, TovelModule::settings, m_window);
        } else {
            m_stage->select(module);
        }
        return m_stage->shell();
    }
    ShellSheetStage &stage() { return *m_stage; }
    bool inShell() const { return m_stage != nullptr; }
    // The shell, once shown, in a window as the console's own, under its
    // menu bar.
    void showInMainWindow() { m_window = ShellWindow::main; }
    WorkspaceSession &session() { return *m_session; }

private:
    StandIn m_standIn;
    ConsoleRuns m_runs{m_standIn};
    ConsoleStates m_states{m_standIn, m_runs};
    ReadyWorkspace m_workspace{m_states};
    WorkspaceSession *m_session = nullptr;
    std::unique_ptr<ShellSheetStage> m_stage;
    ShellWindow m_window = ShellWindow::alone;
};



// What the row's window shows, for the census: the class of each widget
// shown in it (a screen or sheet the read-only and gate-flip rows name is
// one of them when a keyboard row opened it).
inline void recordKeyboardScreens(QWidget &window)
{
    QSet<QString> classes{QString::fromLatin1(window.metaObject()->className())};
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->window() == &window && widget->isVisible())
            classes.insert(QString::fromLatin1(widget->metaObject()->className()));
    }
    for (const QString &name : std::as_const(classes))
        censusRecord(QStringLiteral("keyboard-screen"), {name});
}

// What a row reached, said as the row ends (passed, failed or stopped
// early): a `[ KEYS     ]` line on the output and a `keyboard-row` line in
// the census (scripts/keyboard-report reads them into a table per screen).
struct KeyboardReach
{
    QString row;
    bool opened = false;
    qsizetype stops = 0;
    qsizetype controls = 0; // those still there once Tab went round
    qsizetype controlsReached = 0;
    qsizetype stopsLooked = 0; // a stop built again since Tab reached it is not looked at
    qsizetype namedStops = 0;
    qsizetype designNames = 0;
    qsizetype designNamesFound = 0;
    bool namesRead = false; // a row stopped before it read the tree leaves them unknown
    qsizetype ringsLooked = 0;
    QSet<const void *> ringsMissed;
    bool knownFaults = false;

    QString outcome() const
    {
        if (::testing::Test::HasFailure())
            return QStringLiteral("failed");
        return knownFaults ? QStringLiteral("known faults") : QStringLiteral("passed");
    }

    QString line() const
    {
        if (!opened)
            return QStringLiteral("%1: did not open (%2)").arg(row, outcome());
        return QStringLiteral("%1: %2 stops reached, %3 of %4 enabled controls among them, %5 of %6 stops named, %7 of "
                              "%8 names by design found, rings seen %9 of %10 (%11)")
            .arg(row)
            .arg(stops)
            .arg(controlsReached)
            .arg(controls)
            .arg(namedStops)
            .arg(stopsLooked)
            .arg(found())
            .arg(designNames)
            .arg(ringsLooked - ringsMissed.size())
            .arg(ringsLooked)
            .arg(outcome());
    }

    QString found() const { return namesRead ? QString::number(designNamesFound) : QStringLiteral("unread"); }

    ~KeyboardReach()
    {
        std::cout << "[ KEYS     ] " << line().toStdString() << std::endl;
        QStringList fields{row, opened ? QStringLiteral("opened") : QStringLiteral("not opened")};
        for (qsizetype value : {stops, controlsReached, controls, namedStops, stopsLooked})
            fields.append(QString::number(value));
        fields.append(found());
        for (qsizetype value : {designNames, ringsLooked - ringsMissed.size(), ringsLooked})
            fields.append(QString::number(value));
        fields.append(outcome());
        censusRecord(QStringLiteral("keyboard-row"), fields);
    }
};

// The running case's table and `row`: "Publishing/StoryOverview".
inline QString keyboardRowTitle(const std::string &row)
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString suite = info ? QString::fromLatin1(info->test_suite_name()) : QString();
    if (const qsizetype slash = suite.indexOf(u'/'); slash > 0)
        suite.truncate(slash);
    return suite.isEmpty() ? QString::fromStdString(row) : suite + u'/' + QString::fromStdString(row);
}

// Runs one row: from the screen's first focus, Tab and Shift+Tab each go
// round every enabled control once and come back; every stop has a name
// and the role of what it does, says it is focused, shows a ring of 3:1 in
// both themes (pictures under screenshots/keyboard) and a push button
// takes Return; the row's labels are names of the window's elements, its
// controls names of elements one acts on, every control's name reads as words
// (no brackets or glyphs as drawn), and its decorations are hidden.
inline void runKeyboardRow(const KeyboardRow &row, const std::string &rowName)
{
    using namespace keyboard_detail;
    MotionPreference::shared().setReduceMotionOverride(true);
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    KeyboardReach reach;
    reach.row = keyboardRowTitle(rowName);
    reach.designNames = row.labels.size() + row.controls.size();
    struct Restore
    {
        ~Restore()
        {
            ThemeManager::shared().setMode(QStringLiteral("dark"));
            MotionPreference::shared().setReduceMotionOverride(std::nullopt);
        }
    } restore;

    QPointer<QWidget> window = row.open();
    ASSERT_NE(window, nullptr) << "the screen opens";
    ASSERT_TRUE(window->isWindow());
    reach.opened = true;
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(waitUntil([&] { return window && QApplication::activeWindow() == window; }))
        << "the window is active";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    recordKeyboardScreens(*window);

    std::vector<std::string> known;
    auto report = [&](QWidget *widget, const QString &fault) {
        for (const KeyboardKnownFault &entry : row.knownFaults) {
            const bool matches =
                entry.control.isEmpty()
                || (widget
                    && (entry.control == widget->objectName() || entry.control == accessibleName(*widget)
                        || (qobject_cast<QAbstractButton *>(widget)
                            && entry.control == static_cast<QAbstractButton *>(widget)->text())))
                || (!widget && fault.contains(entry.control));
            if (matches) {
                known.push_back((widget ? describe(*widget) + QStringLiteral(": ") : QString()).toStdString()
                                + fault.toStdString() + " (" + entry.description + ")");
                return;
            }
        }
        ADD_FAILURE() << (widget ? describe(*widget).toStdString() + ": " : std::string()) << fault.toStdString();
    };

    // The controls Tab must reach.
    QPointer<QWidget> holder = row.holdsKeys.isEmpty() ? nullptr : window->findChild<QWidget *>(row.holdsKeys);
    if (!row.holdsKeys.isEmpty())
        ASSERT_TRUE(holder && holder->isVisible()) << "the card holding the keys is shown";
    // A card over part of the window shows whole at the console's sizes.
    if (holder) {
        if (auto *main = qobject_cast<QMainWindow *>(window.data()))
            expectCoveringCardFitsTheWindow(*holder, *main);
        else
            ADD_FAILURE() << "the card that holds the keys is not shown in the console's main window";
    }
    QList<QPointer<QWidget>> expected;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !expectsStop(*widget, *window) || isGroupedChoice(*widget, *window)
            || row.outOfReach.contains(widget->objectName()) || (holder && !holder->isAncestorOf(widget)))
            continue;
        expected.append(widget);
    }
    const int limit = int(expected.size()) * 2 + 20;

    if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
    QPointer<QWidget> first = QApplication::focusWidget();
    ASSERT_TRUE(first && first->window() == window) << "the screen has a first focus";

    QString trap;
    const QList<QPointer<QWidget>> forward = tabRound(*window, true, limit, trap);
    reach.stops = forward.size();
    if (!trap.isEmpty())
        report(nullptr, QStringLiteral("Tab: ") + trap);
    QSet<QWidget *> reached;
    for (const QPointer<QWidget> &stop : forward) {
        if (stop && reached.contains(stop))
            report(stop, QStringLiteral("Tab reaches it twice in one round"));
        reached.insert(stop);
        if (stop && isCoveredWhole(*stop, *window))
            report(stop, QStringLiteral("Tab reaches it under what covers it"));
        else if (stop && holder && !holder->isAncestorOf(stop))
            report(stop, QStringLiteral("Tab leaves the card that holds the keys for it"));
    }
    for (const QPointer<QWidget> &widget : expected) {
        // One a screen built again while the focus went round is no control of it now.
        if (!widget)
            continue;
        ++reach.controls;
        if (!reached.contains(widget))
            report(widget, QStringLiteral("Tab never reaches it"));
        else
            ++reach.controlsReached;
    }

    // Each stop, in the dark theme.
    QList<QImage> darkPictures;
    for (const QPointer<QWidget> &stop : forward) {
        if (!stop)
            continue;
        ++reach.stopsLooked;
        focusAsTabDoes(*stop);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stop);
        // A widget that paints its items is read by the item it focuses,
        // and (unless it is the toolkit's item view, whose current item is
        // read as its active descendant) says nothing of a focus of its own
        // meanwhile.
        if (QAccessibleInterface *item = stop ? focusedItem(*stop) : nullptr) {
            if (iface && iface->state().focused && !qobject_cast<QAbstractItemView *>(stop.data()))
                report(stop, QStringLiteral("says it is focused along with its item \"%1\"")
                                 .arg(item->text(QAccessible::Name)));
            iface = item;
        }
        if (!iface) {
            report(stop, QStringLiteral("no accessible element"));
            continue;
        }
        const QString stopName = iface->text(QAccessible::Name).trimmed();
        if (!stopName.isEmpty())
            ++reach.namedStops;
        if (stopName.isEmpty())
            report(stop, QStringLiteral("no accessible name"));
        else if (Qt::mightBeRichText(stopName))
            report(stop, QStringLiteral("its name is read as markup: ") + stopName);
        if (!isActingRole(iface->role()))
            report(stop, QStringLiteral("reads as a %1, nothing one acts on").arg(roleName(iface->role())));
        if (!iface->state().focused)
            report(stop, QStringLiteral("does not say it is focused"));
        QImage picture;
        const QString who = describe(*stop);
        const void *identity = stop.data();
        ++reach.ringsLooked;
        if (const QString ring = stopRingFault(*stop, *window, picture); !ring.isEmpty()) {
            reach.ringsMissed.insert(identity);
            report(stop, (stop ? QString() : who + QStringLiteral(": ")) + QStringLiteral("dark theme: ") + ring);
        }
        darkPictures.append(picture);
        if (!stop)
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(stop.data()); button && pushesLikeAButton(*button)) {
            if (!takesReturn(*button))
                report(stop, QStringLiteral("Return is not its own (Space presses it)"));
        }
    }
    saveStopSheet(QString::fromStdString(rowName) + QStringLiteral("-dark"), darkPictures);
    saveStopList(QString::fromStdString(rowName), forward, expected.size());

    // The way back.
    if (first) {
        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QString backTrap;
        const QList<QPointer<QWidget>> backward = tabRound(*window, false, limit, backTrap);
        if (!backTrap.isEmpty())
            report(nullptr, QStringLiteral("Shift+Tab: ") + backTrap);
        // Pointers are compared only while they live: a control built again
        // meanwhile is another one.
        QSet<QWidget *> back;
        for (const QPointer<QWidget> &stop : backward) {
            if (stop)
                back.insert(stop);
        }
        for (const QPointer<QWidget> &stop : forward) {
            if (stop && !back.contains(stop))
                report(stop, QStringLiteral("Shift+Tab never reaches it"));
        }
        for (const QPointer<QWidget> &stop : backward) {
            if (stop && !reached.contains(stop))
                report(stop, QStringLiteral("Shift+Tab reaches it, Tab does not"));
        }
    }

    // The ring in the light theme.
    ThemeManager::shared().setMode(QStringLiteral("light"));
    QCoreApplication::processEvents();
    QList<QImage> lightPictures;
    for (const QPointer<QWidget> &stop : forward) {
        if (!stop || !stop->isVisible())
            continue;
        focusAsTabDoes(*stop);
        QImage picture;
        const QString who = describe(*stop);
        const void *identity = stop.data();
        if (const QString ring = stopRingFault(*stop, *window, picture); !ring.isEmpty()) {
            reach.ringsMissed.insert(identity);
            report(stop, (stop ? QString() : who + QStringLiteral(": ")) + QStringLiteral("light theme: ") + ring);
        }
        lightPictures.append(picture);
    }
    saveStopSheet(QString::fromStdString(rowName) + QStringLiteral("-light"), lightPictures);
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    QCoreApplication::processEvents();

    // Names and decorations.
    std::vector<QAccessibleInterface *> tree;
    collectTree(QAccessible::queryAccessibleInterface(window), tree);
    QSet<QString> names;
    QSet<QString> controlNames;
    for (QAccessibleInterface *element : tree) {
        if (!element->isValid())
            continue;
        const QString name = element->text(QAccessible::Name).trimmed();
        names.insert(name);
        if (isActingRole(element->role()) && !element->state().invisible)
            controlNames.insert(name);
        const QAccessible::Role role = element->role();
        // A control Tab passes over (one that is off) is still read.
        if (name.isEmpty() && isActingRole(role) && role != QAccessible::List && role != QAccessible::Table
            && role != QAccessible::ListItem && role != QAccessible::Cell && !element->state().invisible
            && element->state().disabled) {
            auto *widget = qobject_cast<QWidget *>(element->object());
            if (widget && widget->isVisible())
                report(widget, QStringLiteral("an unnamed control that is off is shown to assistive technology"));
        }
        if (name.isEmpty() && element->childCount() == 0 && !element->state().invisible
            && (role == QAccessible::Graphic || role == QAccessible::StaticText)
            && element->text(QAccessible::Value).trimmed().isEmpty()) {
            auto *widget = qobject_cast<QWidget *>(element->object());
            if (!widget || widget->isVisible())
                report(widget, QStringLiteral("an unnamed %1 is shown to assistive technology")
                                   .arg(role == QAccessible::Graphic ? QStringLiteral("picture")
                                                                     : QStringLiteral("text")));
        }
    }
    for (QAccessibleInterface *element : tree) {
        if (!element->isValid() || !isActingRole(element->role()) || element->state().invisible)
            continue;
        auto *widget = qobject_cast<QWidget *>(element->object());
        if (widget && !widget->isVisible())
            continue;
        const QString name = element->text(QAccessible::Name).trimmed();
        if (const QString drawn = drawnNameFault(name); !drawn.isEmpty())
            report(widget, QStringLiteral("its name \"%1\" is read as drawn (%2), not as words").arg(name, drawn));
    }
    for (const QString &label : row.labels) {
        if (names.contains(label))
            ++reach.designNamesFound;
        else
            report(nullptr, QStringLiteral("no element is named \"%1\"").arg(label));
    }
    for (const QString &control : row.controls) {
        if (controlNames.contains(control))
            ++reach.designNamesFound;
        else
            report(nullptr, QStringLiteral("no control is named \"%1\"").arg(control));
    }
    if (const QString fault = dialogFault(*window, row.dialogOnceOpen ? row.dialogOnceOpen() : row.dialog);
        !fault.isEmpty())
        report(nullptr, fault);
    for (const RepeatedName &repeated : repeatedControlNames(tree))
        report(repeated.first, QStringLiteral("%1 controls are named \"%2\": a screen reader cannot tell whose each is")
                                   .arg(repeated.count)
                                   .arg(repeated.name));
    for (const QString &name : row.hidden) {
        for (QWidget *decoration : window->findChildren<QWidget *>(name)) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(decoration);
            if (decoration->isVisible() && iface && !iface->state().invisible)
                report(decoration, QStringLiteral("a decoration assistive technology should not see"));
        }
    }

    reach.namesRead = true;

    // What the screen does, from the keyboard alone.
    for (const KeyboardAction &action : row.actions) {
        if (!window)
            break;
        const QString from = action.fromOnceOpen ? action.fromOnceOpen() : action.from;
        QWidget *stop = tabTo(*window, from, limit);
        if (!stop) {
            report(nullptr, QStringLiteral("cannot %1 from the keyboard: Tab never reaches \"%2\"")
                                .arg(QString::fromLatin1(action.what), from));
            continue;
        }
        const std::vector<QKeyCombination> keys =
            action.keys.empty() ? std::vector<QKeyCombination>{QKeyCombination(Qt::Key_Return)} : action.keys;
        for (const QKeyCombination key : keys) {
            QTest::keyClick(static_cast<QWidget *>(nullptr), key.key(), key.keyboardModifiers());
            QCoreApplication::processEvents();
        }
        if (!waitUntil(action.done, kStandInFinishes))
            report(nullptr, QStringLiteral("cannot %1 from the keyboard: the keys at \"%2\" do not do it")
                                .arg(QString::fromLatin1(action.what), from));
    }

    reach.knownFaults = !known.empty();
    if (!known.empty()) {
        std::string text;
        for (const std::string &line : known)
            text += "\n  " + line;
        GTEST_SKIP() << "known faults, not fixed here:" << text;
    }
}

// An area's table: a name and how the row is built over the case's console.
struct KeyboardRowEntry
{
    const char *name;
    std::function<KeyboardRow(KeyboardConsole &)> make;
};

inline auto keyboardCases(const std::vector<KeyboardRowEntry> &rows)
{
    return ::testing::Range(std::size_t(0), rows.size());
}

inline auto keyboardCaseName(const std::vector<KeyboardRowEntry> &rows)
{
    return [&rows](const ::testing::TestParamInfo<std::size_t> &info) { return std::string(rows.at(info.param).name); };
}

inline void runKeyboardCase(const std::vector<KeyboardRowEntry> &rows, std::size_t index)
{
    const KeyboardRowEntry &entry = rows.at(index);
    KeyboardConsole console;
    const KeyboardRow row = entry.make(console);
    // A card over part of the shell is looked at in the console's window.
    if (!row.holdsKeys.isEmpty())
        console.showInMainWindow();
    runKeyboardRow(row, entry.name);
    // A screen of the shell: the focus comes back from a lost sign-in.
    if (::testing::Test::HasFatalFailure() || !console.inShell())
        return;
    const char *known = row.signInReturnFault ? row.signInReturnFault
                                              : keyboardSignInKnown(keyboardRowTitle(entry.name));
    if (known)
        std::cout << "[ KNOWN    ] " << entry.name << ": the way back from the sign-in is left out: " << known
                  << std::endl;
    else
        expectFocusBackFromTheSignIn(console.stage());
}

// How an area's test reads:
//
//   class AreaKeyboardTest : public ::testing::TestWithParam<std::size_t>
//   {
//   public:
//       static const std::vector<KeyboardRowEntry> &rows();
//   };
//   TEST_P(AreaKeyboardTest, EveryControlIsReachedNamedAndRinged) { runKeyboardCase(rows(), GetParam()); }
//   INSTANTIATE_TEST_SUITE_P(Area, AreaKeyboardTest, keyboardCases(AreaKeyboardTest::rows()),
//                            keyboardCaseName(AreaKeyboardTest::rows()));

} // namespace orvo::test
