// The Discovery list and a result's menu as rows of the refresh table.
#include "DiscoveryViewFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "support/ScreenRefresh.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

// A row of the refresh table: the search typed with a selection in it, the
// type menu open on a type, the results scrolled off a row boundary and a
// member selected, through a search that answers the same, another member's
// new name and the operator's own connection request coming back.
TEST_F(DiscoveryViewTest, TheListIsARowOfTheRefreshTable)
{
    const auto memberId = &DiscoveryViewTest::numberedMember;
    const auto shown = [&](const QString &id) { return shownMember(id); };
    // One page of results.
    addNumberedMembers(25);
    runScreenRefreshRow({
        "Discovery list",
        [&] { return showResults(25); },
        [&](QWidget &) {
            // Typed, the debounced search not yet due: the field holds the text.
            QTest::keyClicks(screen->searchField(), QStringLiteral("Member"));
            QTest::mouseClick(screen->rows().at(20)->parentWidget(), Qt::LeftButton);
            EXPECT_EQ(state->selectedMemberId(), memberId(20));
            selectInLineEdit(*screen->searchField(), 2, 3);
            auto *scroll = screen->findChild<QAbstractScrollArea *>(QStringLiteral("results"));
            QCoreApplication::processEvents();
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the results scroll";
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            QMenu *menu = openMenuOnItem(*screen->typeMenu()->menu(), *screen->typeMenu(), 2);
            EXPECT_NE(menu->activeAction(), nullptr) << "on a type";
            return ScreenWork{screen->searchField(), menu, scroll, {}};
        },
        [&] { run(state->search()); },
        [&] {
            renameMember(memberId(3), QStringLiteral("Member 03 & Partner"));
            run(state->search());
        },
        [&] { ASSERT_TRUE(run(state->requestConnection(memberId(20)))); },
        [&](QWidget &) { return shown(memberId(3)) && shown(memberId(3))->displayName == QLatin1String("Member 03 & Partner"); },
        [&](QWidget &) {
            return shown(memberId(20)) && shown(memberId(20))->connectionStatus == QLatin1String("pending")
                   && state->selectedMemberId() == memberId(20);
        },
    });
}

// A row of the refresh table for the operator's work inside a result: a
// member's menu open on its first item and its row focused, the results
// scrolled, through a search that answers the same, another member's new
// name and the operator's own request to a third member: only the rows whose
// member changed are made again.
TEST_F(DiscoveryViewTest, AResultsMenuIsARowOfTheRefreshTable)
{
    const auto memberId = &DiscoveryViewTest::numberedMember;
    const auto shown = [&](const QString &id) { return shownMember(id); };
    addNumberedMembers(25);
    runScreenRefreshRow({
        "Discovery result menu",
        [&] { return showResults(25); },
        [&](QWidget &) {
            auto *scroll = screen->findChild<QAbstractScrollArea *>(QStringLiteral("results"));
            QCoreApplication::processEvents();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            QWidget *entry = shownRow(memberId(12))->parentWidget();
            entry->setFocus(Qt::TabFocusReason);
            const QPoint at(8, 8);
            QContextMenuEvent press(QContextMenuEvent::Keyboard, at, entry->mapToGlobal(at));
            QApplication::sendEvent(entry, &press);
            auto *menu = entry->findChild<QMenu *>();
            EXPECT_NE(menu, nullptr) << "the member's menu opened";
            if (menu && !menu->actions().isEmpty())
                menu->setActiveAction(menu->actions().first());
            return ScreenWork{nullptr, menu, scroll, {}};
        },
        [&] { run(state->search()); },
        [&] {
            renameMember(memberId(3), QStringLiteral("Member 03 & Partner"));
            run(state->search());
        },
        [&] { ASSERT_TRUE(run(state->requestConnection(memberId(5)))); },
        [&](QWidget &) { return shown(memberId(3)) && shown(memberId(3))->displayName == QLatin1String("Member 03 & Partner"); },
        [&](QWidget &) { return shown(memberId(5)) && shown(memberId(5))->connectionStatus == QLatin1String("pending"); },
    });
}

} // namespace
} // namespace orvo::test
