// The By Issue page's cards as the operator reaches them, offscreen against
// the stand-in: accessible buttons, the keyboard's focus, the focus and
// scroll a read keeps, the light under the pointer.
#include "EditorialBoardViewFixture.h"

#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "support/ScreenRefresh.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace orvo::test {
namespace {

// Coast is the cover with a format, Ridge is commissioned, Tide has neither;
// Opener, Feature and Loose are open.
void markCardsForBoardViewTest(localbackend::EditorialDeskStandIn &data)
{
    for (QJsonObject &story : data.stories) {
        const QString id = story.value("id").toString();
        if (id == kDeskStory) {
            story.insert("is_cover", true);
            story.insert("format_name", "Portrait");
        } else if (id == kBoardStoryRidge) {
            story.insert("is_cover", false);
            story.insert("commission", QJsonObject{{"id", "7c000000-0000-4000-8000-000000000001"},
                                                   {"state", "commissioned"}, {"cycle", 1}, {"revision", 1},
                                                   {"actor_name", "Dena Okoro"}, {"updated_at", "2026-11-03T10:00:00Z"}});
        }
    }
}

TEST_F(EditorialBoardViewTest, EachCardIsAnAccessibleButtonNamedAsItReads)
{
    markCardsForBoardViewTest(*data);
    show();
    boardLoaded();
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(&canvas());
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->childCount(), canvas().layout().cards.size());
    const struct
    {
        const QString &card;
        const char *name;
    } cases[] = {
        {kBoardSlotCover, "Coast, Portrait, In development, Cover Story, Dena Okoro"},
        {kBoardSlotOpener, "Opener, Open slot, Empty slot, Create Story"},
        {kBoardStoryTide, "Tide, Format not selected, In development, Dena Okoro"},
        {kBoardStoryRidge, "Ridge, Format not selected, Commissioned, Dena Okoro"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int index = cardOf(c.card);
        QAccessibleInterface *card = area->child(index);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(card->role(), QAccessible::Button);
        EXPECT_EQ(card->parent(), area);
        EXPECT_EQ(area->indexOfChild(card), index);
        const QRect rect = card->rect();
        EXPECT_EQ(rect.topLeft(), canvas().mapToGlobal(canvas().layout().cards.at(index).rect.topLeft().toPoint()));
        EXPECT_EQ(area->childAt(rect.center().x(), rect.center().y()), card);
        ASSERT_EQ(card->childCount(), 1);
        EXPECT_EQ(card->child(0)->text(QAccessible::Name),
                  QStringLiteral("Manage ") + QString::fromUtf8(c.name).section(QStringLiteral(", "), 0, 0));
        EXPECT_FALSE(card->child(0)->state().disabled);
    }

    // Pressing a Story's card opens it; while a write is out every manage button is off.
    QAccessibleInterface *tide = area->child(cardOf(kBoardStoryTide));
    tide->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(desk().openedStory(), QUuid(kBoardStoryTide));
    desk().closeStory();
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    QCoro::connect(board().unassign(storyOf(kDeskStory)), page.get(), [] {});
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(area->child(cardOf(kBoardStoryTide))->child(0)->state().disabled);
    EXPECT_TRUE(area->child(cardOf(kBoardSlotOpener))->child(0)->actionInterface()->actionNames().isEmpty());
    standIn.releaseSuspended();
    ASSERT_TRUE(settled(0));
}

TEST_F(EditorialBoardViewTest, KeyboardFocusWalksTheCardsAndComesBackWhenTheStorySheetCloses)
{
    show();
    boardLoaded();
    QApplication::setActiveWindow(page.get());
    canvas().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(canvas().hasFocus());
    EXPECT_EQ(canvas().focusedCard(), 0);
    // Tab stops at a card, then at its manage button, then at the next card;
    // Shift+Tab walks back the same stops.
    ASSERT_TRUE(canvas().mayArrange());
    QTest::keyClick(&canvas(), Qt::Key_Tab);
    EXPECT_EQ(canvas().focusedCard(), -1);
    EXPECT_EQ(canvas().focusedManage(), 0);
    QTest::keyClick(&canvas(), Qt::Key_Tab);
    EXPECT_EQ(canvas().focusedCard(), 1);
    QTest::keyClick(&canvas(), Qt::Key_Backtab);
    EXPECT_EQ(canvas().focusedManage(), 0);
    QTest::keyClick(&canvas(), Qt::Key_Backtab);
    EXPECT_EQ(canvas().focusedCard(), 0);

    // Return opens the focused Story; the sheet takes the focus and gives it back to that card.
    canvas().focusCard(cardOf(kBoardStoryTide));
    QTest::keyClick(&canvas(), Qt::Key_Return);
    EXPECT_EQ(desk().openedStory(), QUuid(kBoardStoryTide));
    QWidget *elsewhere = page->findChild<QCheckBox *>();
    ASSERT_NE(elsewhere, nullptr);
    elsewhere->setFocus();
    ASSERT_FALSE(canvas().hasFocus());
    desk().closeStory();
    EXPECT_TRUE(canvas().hasFocus());
    EXPECT_EQ(canvas().focusedCard(), cardOf(kBoardStoryTide));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(&canvas());
    EXPECT_TRUE(area->child(cardOf(kBoardStoryTide))->state().focused);
    EXPECT_EQ(area->focusChild(), area->child(cardOf(kBoardStoryTide)));

    // Space on an open slot's card asks for a new Story.
    canvas().focusCard(cardOf(kBoardSlotOpener));
    QTest::keyClick(&canvas(), Qt::Key_Space);
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_EQ(edits.last().kind, QStringLiteral("story"));

    // Another Issue: no card keeps the focus, also once Issue A is back.
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
    EXPECT_EQ(canvas().focusedCard(), -1);
    ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return board().phase() == EditorialLoad::loaded; }, kStandInFinishes));
    EXPECT_EQ(canvas().focusedCard(), -1);
    for (int i = 0; i < area->childCount(); ++i)
        EXPECT_FALSE(area->child(i)->state().focused) << i;
}

// Another filter of the same Issue ("Show archived" in the Issue menu, which an
// Issue's archive or restore also turns on) opens another saved desk: while its
// read is held at the stand-in the board, the Issues and the Stories stay as
// they were, and the focused card and the scroll survive the answer.
TEST_F(EditorialBoardViewTest, AnotherFilterOfTheSameIssueKeepsTheBoardWhileItReads)
{
    boardLoaded();
    show(QSize(520, 320));
    QApplication::setActiveWindow(page.get());
    canvas().setFocus(Qt::TabFocusReason);
    canvas().focusCard(cardOf(kBoardStoryTide));
    // Tabbed in, the board brings the focused card into view once the turn
    // ends; the operator scrolls after that.
    QCoreApplication::processEvents();
    QScrollArea &area = page->scrollArea();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2 + 7);
    const int scrolled = area.verticalScrollBar()->value();
    const qsizetype cards = canvas().layout().cards.size();

    EditorialDeskState::Filters filters = desk().filters();
    filters.includeArchived = true;
    desk().setFilters(filters);
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kContributorsProcedure));
    bool done = false;
    QCoro::connect(desk().load(true, false, false), page.get(), [&] { done = true; });
    ASSERT_TRUE(standIn.waitForSuspended());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(desk().workspace()) << "the Issues stay while the same Issue is read again";
    EXPECT_EQ(desk().workspace()->issues.size(), 2);
    EXPECT_EQ(desk().workspace()->entries.size(), 3) << "the shortlist stays";
    ASSERT_TRUE(desk().storyData());
    EXPECT_EQ(desk().storyData()->stories.size(), 5) << "the Stories stay";
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    EXPECT_EQ(board().phase(), EditorialLoad::loaded);
    EXPECT_EQ(canvas().layout().cards.size(), cards) << "the board does not flash empty";
    EXPECT_EQ(canvas().focusedCard(), cardOf(kBoardStoryTide));
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);

    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return done; }, kStandInFinishes));
    EXPECT_EQ(desk().phase(), EditorialLoad::loaded);
    EXPECT_FALSE(desk().usingSavedCopy());
    EXPECT_EQ(desk().mirrorPhase(), CacheScopePhase::current) << "the new filter's copy is saved whole";
    EXPECT_EQ(canvas().focusedCard(), cardOf(kBoardStoryTide));
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}

// The board scrolled both ways off any card boundary, a card focused and a
// Story dragged over an open slot: a read that changes nothing leaves it all,
// and so do another Story's change and the operator's own placement.
TEST_F(EditorialBoardViewTest, TheBoardIsARowOfTheRefreshTable)
{
    boardLoaded();
    QMimeData mime;
    const auto titled = [this](const QString &title) {
        const auto &cards = canvas().layout().cards;
        return std::any_of(cards.begin(), cards.end(), [&](const auto &card) { return card.title() == title; });
    };
    runScreenRefreshRow({
        "Issue board",
        [&]() -> QWidget * {
            show(QSize(520, 320));
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            canvas().setFocus(Qt::TabFocusReason);
            canvas().focusCard(cardOf(kBoardStoryTide));
            // The focused card comes into view as the turn ends; the operator scrolls after.
            QCoreApplication::processEvents();
            QScrollArea &area = page->scrollArea();
            EXPECT_GT(area.horizontalScrollBar()->maximum(), 40);
            EXPECT_GT(area.verticalScrollBar()->maximum(), 40);
            area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2 + 3);
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2 + 7);
            mime.setText(canvas().dragTextAt(centreOf(kBoardStoryRidge)));
            const QPoint over = centreOf(kBoardSlotOpener).toPoint();
            QDragEnterEvent enter(over, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas(), &enter);
            QDragMoveEvent move(over, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&canvas(), &move);
            return ScreenWork{nullptr, nullptr, &area, [this] { return canvas().targetCard() == cardOf(kBoardSlotOpener); }};
        },
        [&] { load(true); },
        [&] {
            for (QJsonObject &row : data->stories) {
                if (row.value(QStringLiteral("id")).toString() == kBoardStoryRidge)
                    row.insert(QStringLiteral("title"), QStringLiteral("Ridge line"));
            }
            load(true);
        },
        [&] {
            const qsizetype before = operations().size();
            await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes);
            ASSERT_TRUE(settled(before));
        },
        [&](QWidget &) { return titled(QStringLiteral("Ridge line")); },
        [&](QWidget &) {
            const auto &card = canvas().layout().cards.at(cardOf(kBoardSlotFeature));
            return card.story && card.story->id == QUuid(kBoardStoryTide);
        },
    });
    const int focused = canvas().focusedCard();
    ASSERT_GE(focused, 0) << "a card keeps the focus";
    ASSERT_TRUE(canvas().layout().cards.at(focused).story);
    EXPECT_EQ(canvas().layout().cards.at(focused).story->id, QUuid(kBoardStoryTide)) << "the focused card keeps the focus";
}

// A filled card lights up under the pointer and keeps its plate; an open slot
// keeps its own fill. Saved dark and light with the cover badge, a
// commissioned Story and a focused title.
TEST_F(EditorialBoardViewTest, FilledCardsLightUpUnderThePointer)
{
    markCardsForBoardViewTest(*data);
    for (const char *mode : {"dark", "light"}) {
        SCOPED_TRACE(mode);
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        show({1000, 560});
        boardLoaded();
        QApplication::setActiveWindow(page.get());
        const auto fillOf = [&](const QString &id) {
            const QRectF rect = canvas().layout().cards.at(cardOf(id)).rect;
            return canvas().grab().toImage().pixelColor(QPoint(int(rect.left()) + 5, int(rect.center().y())));
        };
        EXPECT_EQ(fillOf(kBoardSlotCover), palette::surfaceRaised());
        EXPECT_EQ(fillOf(kBoardSlotOpener), palette::boardSlotFill());
        const QPointF over = centreOf(kBoardSlotCover);
        QMouseEvent move(QEvent::MouseMove, over, canvas().mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &move);
        EXPECT_EQ(fillOf(kBoardSlotCover), palette::selectionFill());
        EXPECT_EQ(fillOf(kBoardSlotOpener), palette::boardSlotFill());
        canvas().focusCard(cardOf(kBoardStoryRidge));
        EXPECT_TRUE(saveShot(QStringLiteral("cards-") + QLatin1String(mode)));
        page.reset();
        ThemeManager::shared().setMode(previous);
    }
}

} // namespace
} // namespace orvo::test
