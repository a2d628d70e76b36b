#include "app/shell/SidebarView.h"
#include "app/shell/TovelShellView.h"
#include "app/session/WorkspaceSession.h"
#include "app/topbar/StatusBadge.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomesState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "settings/SettingsState.h"
#include "support/KeyboardTable.h"

#include <QApplication>
#include <QLayout>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

// The demo workspace, signed in against the stand-in, with the Samples desk open.
class ShellSidebarRowsTest : public ::testing::Test
{
protected:
    static SidebarStores storesOf(TovelShellView &shell)
    {
        return {&shell.settingsState(), &shell.outcomesState(), &shell.publishingState(),
                &shell.samplesState(), &shell.session().connectionMonitor(), &shell.session().modules()};
    }

    // The row buttons laid out in the sidebar's columns, and any other still
    // on screen, as a screen reader lists them (in the order of the
    // sidebar's children).
    static QList<QToolButton *> shownRows(TovelShellView &shell)
    {
        QList<QToolButton *> rows;
        for (QToolButton *row : shell.sidebar()->findChildren<QToolButton *>()) {
            const QWidget *column = row->parentWidget();
            const bool laidOut = column && column->layout() && column->layout()->indexOf(row) >= 0;
            if (row->objectName().startsWith(QLatin1String("row:")) && (laidOut || row->isVisibleTo(shell.sidebar())))
                rows.append(row);
        }
        return rows;
    }

    // One line per row as the values give it.
    static QStringList given(AppState &state, TovelShellView &shell)
    {
        const QString block = sessionBlockReason(state.sessionGate());
        QStringList lines;
        for (const SidebarRow &row : sidebarRows(state, storesOf(shell))) {
            const QString reason = !block.isEmpty() ? block : row.disabled ? row.reason : QString();
            lines << line(row.label, row.disabled, reason.isEmpty() ? row.label : reason, reason, row.current,
                          row.selectedLook);
        }
        return lines;
    }

    // The same lines as the sidebar shows them: the selection's fill is read off the screen.
    static QStringList shown(TovelShellView &shell)
    {
        SidebarView *sidebar = shell.sidebar();
        QStringList lines;
        int above = -1;
        for (QToolButton *button : shownRows(shell)) {
            const QRect box(button->mapTo(sidebar, QPoint()), button->size());
            if (box.top() <= above)
                lines << QStringLiteral("listed out of the order on screen");
            above = box.top();
            const bool filled = sidebar->grab(box).toImage().pixelColor(1, box.height() / 2) != palette::surface();
            lines << line(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
                          !button->isEnabledTo(sidebar), button->toolTip(), button->accessibleDescription(),
                          button->font().bold(), filled)
                         + (button->isVisible() ? QString() : QStringLiteral(" hidden"));
        }
        return lines;
    }

    static QString line(const QString &label, bool off, const QString &tip, const QString &reason, bool current,
                        bool selected)
    {
        return QStringLiteral("%1%2 tip=%3 says=%4%5%6")
            .arg(label, off ? QStringLiteral(" off") : QString(), tip, reason,
                 current ? QStringLiteral(" current") : QString(), selected ? QStringLiteral(" selected") : QString());
    }

    static bool showsItsValues(AppState &state, TovelShellView &shell, QStringList &onScreen)
    {
        return waitUntil([&] { return (onScreen = shown(shell)) == given(state, shell); }, kStandInFinishes);
    }

    // The leaving rows still on screen as their deletion runs: none should
    // be. The waits above let that deletion run before they look, so only
    // this sees a row left standing over the others meanwhile (a frame
    // drawn then shows it).
    class LeavingRows final : public QObject
    {
    public:
        explicit LeavingRows(TovelShellView &shell)
            : m_shell(shell)
        {
            QCoreApplication::instance()->installEventFilter(this);
        }
        QStringList stillShown;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *row = qobject_cast<QToolButton *>(watched);
            SidebarView *sidebar = m_shell.sidebar();
            if (event->type() == QEvent::DeferredDelete && row && sidebar && sidebar->isAncestorOf(row)
                && row->objectName().startsWith(QLatin1String("row:")) && row->isVisibleTo(sidebar))
                stillShown << row->objectName();
            return false;
        }

    private:
        TovelShellView &m_shell;
    };
};

// The desk taking and letting go of work turns the other rows off and on: the
// rows keep their buttons, so the row the keyboard is on keeps the focus.
TEST_F(ShellSidebarRowsTest, ARowKeepsItsButtonAndTheFocusWhileOtherRowsTurnOffAndOn)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::samples);
    AppState &s = console.stage().app();
    QApplication::setActiveWindow(shell.window());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == shell.window(); }));
    QStringList onScreen;
    ASSERT_TRUE(showsItsValues(s, shell, onScreen)) << onScreen.join('\n').toStdString();
    QList<QPointer<QToolButton>> before;
    for (QToolButton *row : shownRows(shell))
        before.append(row);
    const QPointer<QToolButton> inventory =
        shell.sidebar()->findChild<QToolButton *>(QStringLiteral("row:samples/inventory"));
    ASSERT_NE(inventory, nullptr);
    inventory->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(inventory->hasFocus());

    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "let go");
        shell.samplesState().setInventorySheetOpen(held);
        ASSERT_TRUE(showsItsValues(s, shell, onScreen)) << onScreen.join('\n').toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<QToolButton *> after = shownRows(shell);
        const auto directory = std::find_if(after.cbegin(), after.cend(), [](QToolButton *row) {
            return row->objectName() == QLatin1String("row:directory");
        });
        ASSERT_NE(directory, after.cend());
        EXPECT_EQ((*directory)->isEnabled(), !held);
        if (held)
            EXPECT_EQ((*directory)->toolTip(), shell.samplesState().holdReason().value_or(QString()));
        ASSERT_EQ(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            EXPECT_EQ(after.at(i), before.at(i).data()) << after.at(i)->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), inventory.data());
    }
}

// A click on a row leaves the keys on that row, whatever held them in the
// page it replaced: they never fall to the window's first stop (the logo,
// which Return would follow back to Overview).
TEST_F(ShellSidebarRowsTest, AClickedRowHasTheKeysOnceItsPageShows)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::samples);
    AppState &s = console.stage().app();
    QApplication::setActiveWindow(shell.window());
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == shell.window(); }));
    QStringList onScreen;
    ASSERT_TRUE(showsItsValues(s, shell, onScreen)) << onScreen.join('\n').toStdString();
    for (const char *name : {"row:events", "row:directory"}) {
        SCOPED_TRACE(name);
        const QPointer<QToolButton> row = shell.sidebar()->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(waitUntil([&] { return row && row->isEnabled(); }, kStandInFinishes));
        QTest::mouseClick(row, Qt::LeftButton);
        const TovelModule module = QLatin1String(name) == QLatin1String("row:events") ? TovelModule::events
                                                                                       : TovelModule::directory;
        ASSERT_TRUE(waitUntil([&] { return s.selectedModule() == module; }, kStandInFinishes));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), row.data())
            << "the keys are on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// Each value a row shows reaches the screen after it changes, whether the
// row is drawn again in place or the rows themselves change.
TEST_F(ShellSidebarRowsTest, EachValueARowShowsReachesTheScreen)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::samples);
    AppState &s = console.stage().app();
    struct Change
    {
        const char *name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the selection moves to another page", [&] { shell.samplesState().setArea(SamplesArea::loans); }},
        {"the desk holds work: rows off with its reason", [&] { shell.samplesState().setInventorySheetOpen(true); }},
        {"the desk lets go", [&] { shell.samplesState().setInventorySheetOpen(false); }},
        {"the session blocks every row", [&] { s.setSessionGate(TovelSessionGate::signInRequired); }},
        {"the session opens", [&] { s.setSessionGate(TovelSessionGate::open); }},
        {"another module: the set of rows and their labels", [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::settings)); }},
        {"a module amid the list: its pages come between rows that stay",
         [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::publishing)); }},
        {"back to the desk", [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::samples)); }},
    };
    QStringList onScreen;
    ASSERT_TRUE(showsItsValues(s, shell, onScreen)) << onScreen.join('\n').toStdString();
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const QStringList before = onScreen;
        LeavingRows leaving(shell);
        c.apply();
        EXPECT_TRUE(showsItsValues(s, shell, onScreen)) << onScreen.join('\n').toStdString();
        EXPECT_NE(onScreen, before) << "the change shows";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(leaving.stillShown.isEmpty()) << leaving.stillShown.join('\n').toStdString();
    }
}

bool holds(QLayout &layout, QWidget *piece)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem *item = layout.itemAt(i);
        if (item->widget() == piece || (item->layout() && holds(*item->layout(), piece)))
            return true;
    }
    return false;
}

// Where the sidebar stands in its window (under the banners), and each of
// its pieces from its top: the rows laid out in their columns, the columns
// and the footer's pieces.
QStringList placement(SidebarView &sidebar)
{
    const QRect in(sidebar.mapTo(sidebar.window(), QPoint()), sidebar.size());
    QStringList pieces{QStringLiteral("sidebar (%1,%2 %3x%4)").arg(in.x()).arg(in.y()).arg(in.width()).arg(in.height())};
    for (QWidget *piece : sidebar.findChildren<QWidget *>()) {
        QWidget *box = piece->parentWidget();
        if (!box || !box->layout() || !holds(*box->layout(), piece))
            continue;
        const QRect at(piece->mapTo(&sidebar, QPoint()), piece->size());
        pieces << QStringLiteral("%1 %2 (%3,%4 %5x%6)%7")
                      .arg(QString::fromLatin1(piece->metaObject()->className()), piece->objectName())
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height())
                      .arg(piece->isVisible() ? QString() : QStringLiteral(" hidden"));
    }
    return pieces;
}

// The same once every layout request still queued has run.
QStringList settledPlacement(SidebarView &sidebar)
{
    QStringList now = placement(sidebar);
    for (int calm = 0, pass = 0; calm < 3 && pass < 50; ++pass) {
        QCoreApplication::sendPostedEvents();
        QStringList next = placement(sidebar);
        calm = next == now ? calm + 1 : 0;
        now = std::move(next);
    }
    return now;
}

// The turn that brings the rows up to date also lays them out: rows that
// come or go, the badge's word and the banner over the shell stand where
// they belong in the frame drawn next, not in the one after (the foot column
// left at its old height set Settings mid-column for a frame).
TEST_F(ShellSidebarRowsTest, TheSidebarStandsInPlaceOnTheTurnItsRowsChange)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::settings);
    AppState &s = console.stage().app();
    SidebarView &sidebar = *shell.sidebar();
    ASSERT_TRUE(waitUntil([&] { return sidebar.rows() == sidebarRows(s, storesOf(shell)); }));
    settledPlacement(sidebar);
    const struct
    {
        const char *name;
        std::function<void()> apply;
    } changes[] = {
        {"Settings' pages leave the foot column as the session recovers",
         [&] {
             ASSERT_TRUE(shell.switchToModule(TovelModule::overview));
             s.setSessionGate(TovelSessionGate::recovering);
         }},
        {"the session opens: the badge says another word", [&] { s.setSessionGate(TovelSessionGate::open); }},
        {"Settings' pages come into the foot column", [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::settings)); }},
        {"a module's pages come amid the list", [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::publishing)); }},
        {"and leave it", [&] { ASSERT_TRUE(shell.switchToModule(TovelModule::directory)); }},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        const QStringList before = placement(sidebar);
        c.apply();
        QStringList first;
        ASSERT_TRUE(waitUntil([&] {
            if (sidebar.rows() != sidebarRows(s, storesOf(shell)))
                return false;
            first = placement(sidebar);
            return true;
        }));
        EXPECT_NE(first, before) << "the change moves something";
        EXPECT_EQ(first, settledPlacement(sidebar));
    }
}

// The footer's badge follows the connection, and shows offline while the session recovers.
TEST_F(ShellSidebarRowsTest, TheBadgeFollowsTheConnectionAndTheSession)
{
    KeyboardConsole console;
    TovelShellView &shell = console.shell(TovelModule::samples);
    AppState &s = console.stage().app();
    ConnectionMonitor monitor; // connecting until stopped
    SidebarStores stores = storesOf(shell);
    stores.connection = &monitor;
    SidebarView sidebar(s, console.session().context(), stores);
    sidebar.show();
    const struct
    {
        const char *name;
        std::function<void()> apply;
        ConnectionStatus shows;
    } changes[] = {
        {"at first", [] {}, ConnectionStatus::connecting},
        {"the session recovers", [&] { s.setSessionGate(TovelSessionGate::recovering); }, ConnectionStatus::offline},
        {"the session opens", [&] { s.setSessionGate(TovelSessionGate::open); }, ConnectionStatus::connecting},
        {"the connection stops", [&] { monitor.stop(); }, ConnectionStatus::offline},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_TRUE(waitUntil([&] { return sidebar.statusBadge()->status() == c.shows; }))
            << rawValue(sidebar.statusBadge()->status()).toStdString();
    }
}

} // namespace
} // namespace orvo::test
