// The By Issue page rendered offscreen against the stand-in: its states,
// columns and counts, widths, drags and drops, menus and the toolbar.
#include "publishing/board/EditorialBoardFixture.h"

#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "design/sheet/SheetHost.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialBoardPlacementDecision.h"
#include "publishing/board/views/EditorialBoardToolbar.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <QDialog>

namespace orvo::test {
namespace {

class EditorialBoardViewTest : public EditorialBoardTest
{
protected:
    void TearDown() override
    {
        page.reset();
        EditorialBoardTest::TearDown();
    }
    EditorialPersistentBoard &show(QSize size = {1000, 760})
    {
        page = std::make_unique<EditorialPersistentBoard>(
            desk(), board(), [] { return TovelSessionGate::open; },
            [](QWidget *parent) { return new QLabel(QStringLiteral("Issue A"), parent); },
            [this](EditorialBoardEditor editor) { edits.append(editor); });
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    EditorialBoardCanvas &canvas() { return page->canvas(); }
    int cardOf(const QString &id)
    {
        const auto &cards = canvas().layout().cards;
        for (int i = 0; i < cards.size(); ++i) {
            const auto &card = cards.at(i);
            if ((card.slot && card.slot->id == QUuid(id)) || (!card.slot && card.story && card.story->id == QUuid(id)))
                return i;
        }
        ADD_FAILURE() << "no card " << id.toStdString();
        return -1;
    }
    QPointF centreOf(const QString &id) { return canvas().layout().cards.at(cardOf(id)).rect.center(); }
    // Delivers a drag over the canvas and its drop as the window system does; answers the drop's acceptance.
    bool dropOn(const QPointF &at, const QString &text)
    {
        QMimeData mime;
        if (text.isEmpty())
            mime.setData(QStringLiteral("application/octet-stream"), "x");
        else
            mime.setText(text);
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas(), &move);
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QCoreApplication::sendEvent(&canvas(), &drop);
        return drop.isAccepted();
    }
    QStringList titles(const QMenu &menu) const
    {
        QStringList out;
        for (const QAction *action : menu.actions())
            out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return out;
    }
    bool saveShot(const QString &name)
    {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        return orvo::test::saveScreenshot(page->grab().toImage(), QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    std::unique_ptr<EditorialPersistentBoard> page;
    QList<EditorialBoardEditor> edits;
};

TEST_F(EditorialBoardViewTest, ShowsOpeningThenTheBoardWithItsColumnsAndCounts)
{
    show();
    EXPECT_EQ(page->pageState(), EditorialPersistentBoard::PageState::opening);
    boardLoaded();
    ASSERT_EQ(page->pageState(), EditorialPersistentBoard::PageState::board);
    QStringList columns;
    for (const auto &column : canvas().layout().columns)
        columns.append(column.title + QLatin1Char(' ') + QString::number(column.slotCount));
    // The slot without a chapter brings the SLOTS column, last.
    EXPECT_EQ(columns, (QStringList{"Front 2", "Features 1", "SLOTS 1"}));
    EXPECT_EQ(page->positionsText(), QStringLiteral("1 filled 3 open"));
    // No Story says commissioning details are available; the paused one counts either way.
    EXPECT_EQ(page->storiesText(), QStringLiteral("Commitment details unavailable 1 paused"));
    const int unassigned = int(canvas().layout().cards.size()) - canvas().layout().firstUnassigned;
    EXPECT_EQ(unassigned, 2);
    // Titles cut on the card show whole in its tooltip.
    EXPECT_EQ(canvas().toolTipAt(centreOf(kBoardSlotCover)), QStringLiteral("Coast"));
    EXPECT_EQ(canvas().toolTipAt(centreOf(kBoardSlotOpener)), QStringLiteral("Opener"));
    EXPECT_EQ(canvas().toolTipAt(canvas().layout().columns.first().header.center()), QStringLiteral("Front"));
}

TEST_F(EditorialBoardViewTest, AFailedReadShowsTheRetryPanel)
{
    show();
    boardLoaded();
    standIn.addFault(rpc(EditorialDeskState::kBoardProcedure), localbackend::Fault::status(500).times(1));
    ASSERT_NO_THROW(await(board().refresh(), kStandInFinishes));
    EXPECT_EQ(page->pageState(), EditorialPersistentBoard::PageState::failure);
    const QList<QAbstractButton *> buttons = page->findChildren<QAbstractButton *>();
    const auto retry = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton *b) {
        return b->text() == QLatin1String("[ TRY AGAIN ]");
    });
    ASSERT_NE(retry, buttons.end());
    (*retry)->click();
    ASSERT_TRUE(waitUntil([&] { return page->pageState() == EditorialPersistentBoard::PageState::board; }, kStandInFinishes));
}

TEST_F(EditorialBoardViewTest, ColumnsTakeAThirdOfTheWidthDownToTheirMinimum)
{
    show();
    boardLoaded();
    const std::pair<qreal, std::pair<qreal, qreal>> cases[] = {
        {1000, {313, 967}}, {700, {244, 760}}, {792, {244, 760}}, {1300, {413, 1267}}};
    for (const auto &[available, expected] : cases) {
        const EditorialBoardLayout layout = EditorialBoardLayout::make(board(), QSizeF(available, 600));
        EXPECT_EQ(layout.columnWidth, expected.first) << available;
        EXPECT_EQ(layout.unassignedWidth, expected.second) << available;
        // Below the minimum the content is wider than the page: it scrolls sideways.
        EXPECT_GE(layout.size.width(), expected.second + 2 * EditorialBoardLayout::kPadding) << available;
    }
}

// A card's title wraps at words into two lines at most; the rest is cut
// with an ellipsis on the second.
TEST_F(EditorialBoardViewTest, CardTitlesRunToTwoLines)
{
    const QFont font = interFont(16, FontWeight::Bold);
    const qreal width = 200;
    const QFontMetricsF metrics(font);
    struct Case
    {
        const char *name;
        QString title;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"short", QStringLiteral("Tide"), 1, false},
        {"two lines", QStringLiteral("The Northern Coast in Early Winter"), 2, false},
        {"longer", QStringLiteral("The Northern Coast in Early Winter, Seen From the Ferries at Dawn"), 2, true},
        {"one long word", QString(40, QLatin1Char('W')), 2, true},
        {"empty", QString(), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = EditorialBoardLayout::titleLines(c.title, font, width);
        ASSERT_EQ(lines.size(), c.lines) << lines.join(u'|').toStdString();
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(QChar(0x2026)), c.cut);
        if (!c.cut) {
            EXPECT_EQ(lines.join(u' '), c.title);
        }
    }
    // The open slot's "plus" and the manage button's "ellipsis" are symbols, not text.
    for (const char *symbol : {"plus", "ellipsis"})
        EXPECT_FALSE(symbolIcon(QString::fromLatin1(symbol)).isNull()) << symbol;
}

TEST_F(EditorialBoardViewTest, DragsCarryTheBoardsTextAndDropsGoToTheStore)
{
    show();
    boardLoaded();
    // A Story card dragged onto an open slot card places it.
    const QString story = canvas().dragTextAt(centreOf(kBoardStoryTide));
    EXPECT_EQ(story, *board().dragPayload(QStringLiteral("story"), QUuid(kBoardStoryTide)));
    EXPECT_TRUE(dropOn(centreOf(kBoardSlotFeature), story));
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_place"));
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotFeature);
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));

    // The manage button of a slot card drags the slot: dropped on another card it moves before it.
    const auto &loose = canvas().layout().cards.at(cardOf(kBoardSlotLoose));
    const QString slot = canvas().dragTextAt(loose.manage().center());
    EXPECT_EQ(slot, *board().dragPayload(QStringLiteral("slot"), QUuid(kBoardSlotLoose)));
    EXPECT_TRUE(dropOn(centreOf(kBoardSlotCover), slot));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_move_slot"));
    EXPECT_EQ(operations().last().second.value("before_id").toString(), kBoardSlotCover);
    EXPECT_EQ(operations().last().second.value("chapter_id").toString(), kBoardChapterOne);
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));

    // Refused: an unplaced Story onto Unassigned, a Story onto an unassigned card, a drop without text.
    const qsizetype before = operations().size();
    const QString ridge = canvas().dragTextAt(centreOf(kBoardStoryRidge));
    EXPECT_FALSE(dropOn(canvas().layout().grid.topLeft() + QPointF(4, 4), ridge));
    EXPECT_FALSE(dropOn(centreOf(kBoardStoryRidge), ridge));
    EXPECT_FALSE(dropOn(centreOf(kBoardSlotOpener), QString()));
    EXPECT_EQ(operations().size(), before);
    EXPECT_FALSE(canvas().unassignedTarget());
    EXPECT_EQ(canvas().targetCard(), -1);
}

TEST_F(EditorialBoardViewTest, NothingCanBeDraggedWhileTheBoardMayNotBeArranged)
{
    data->canWrite = false;
    data->canManage = false;
    show();
    load();
    ASSERT_EQ(page->pageState(), EditorialPersistentBoard::PageState::board);
    EXPECT_TRUE(canvas().dragTextAt(centreOf(kBoardStoryTide)).isEmpty());
    EXPECT_FALSE(canvas().cardMenu(cardOf(kBoardSlotCover), page.get())->isEnabled());
}

TEST_F(EditorialBoardViewTest, MenusOfferTheCardsAndChaptersCommands)
{
    show();
    boardLoaded();
    std::unique_ptr<QMenu> filled(canvas().cardMenu(cardOf(kBoardSlotCover), nullptr));
    EXPECT_EQ(titles(*filled), (QStringList{"Move Story to slot", "Return to Unassigned", "-", "Edit slot\u2026",
                                            "Move slot", "Remove slot\u2026"}));
    const QMenu *moveTo = filled->actions().first()->menu();
    ASSERT_TRUE(moveTo);
    EXPECT_EQ(titles(*moveTo), (QStringList{"Front \u00b7 Cover \u2014 Coast", "Front \u00b7 Opener",
                                            "Features \u00b7 Feature", "No chapter \u00b7 Loose"}));
    EXPECT_FALSE(moveTo->actions().first()->isEnabled());
    std::unique_ptr<QMenu> unassigned(canvas().cardMenu(cardOf(kBoardStoryTide), nullptr));
    EXPECT_EQ(titles(*unassigned), (QStringList{"Move Story to slot", "Move earlier", "Move later"}));
    EXPECT_FALSE(unassigned->actions().at(1)->isEnabled());
    EXPECT_TRUE(unassigned->actions().at(2)->isEnabled());

    std::unique_ptr<QMenu> first(canvas().chapterMenu(0, nullptr));
    EXPECT_EQ(titles(*first), (QStringList{"Rename chapter\u2026", "Move chapter left", "Move chapter right", "-",
                                           "Remove chapter\u2026"}));
    EXPECT_FALSE(first->actions().at(1)->isEnabled());
    // Past either end nothing is sent.
    canvas().moveChapter(board().chapters().first(), -1);
    canvas().moveChapter(board().chapters().last(), +1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(operations().isEmpty());
    first->actions().at(2)->trigger();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_reorder"));
    EXPECT_EQ(operations().last().second.value("ids").toArray(), (QJsonArray{kBoardChapterTwo, kBoardChapterOne}));

    // Structure edits go to the page's owner, each with an id of its own.
    first->actions().at(0)->trigger();
    first->actions().at(4)->trigger();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits.at(0).kind, QStringLiteral("chapter"));
    EXPECT_EQ(edits.at(1).kind, QStringLiteral("removeChapter"));
    EXPECT_NE(edits.at(0).id, edits.at(1).id);
}

TEST_F(EditorialBoardViewTest, TheToolbarFollowsTheServersUndoOffer)
{
    boardLoaded();
    QList<EditorialBoardEditor> added;
    int newIssues = 0;
    EditorialBoardToolbar toolbar(desk(), board(), false, [&](EditorialBoardEditor e) { added.append(e); },
                                  [&] { ++newIssues; });
    EXPECT_FALSE(toolbar.undoButton().isEnabled());
    EXPECT_TRUE(toolbar.undoButton().toolTip().startsWith(QStringLiteral("No current placement change")));
    EXPECT_TRUE(toolbar.addButton().isEnabled());
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return toolbar.undoButton().isEnabled(); }, kStandInFinishes));
    EXPECT_EQ(toolbar.undoButton().toolTip(), QStringLiteral("Undo the last confirmed arrangement change in this Issue."));
    toolbar.undoButton().click();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_undo"));
    EXPECT_EQ(titles(toolbar.addMenu()), (QStringList{"Story", "Slot", "Chapter", "-", "Issue"}));
    toolbar.addMenu().actions().at(1)->trigger();
    toolbar.addMenu().actions().at(4)->trigger();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().kind, QStringLiteral("slot"));
    EXPECT_EQ(newIssues, 1);
}

TEST_F(EditorialBoardViewTest, AHeldSlotOpensTheDecisionDialogOnReplace)
{
    show();
    boardLoaded();
    // Tide comes from Unassigned: no placement options, the occupant returns to Unassigned.
    EXPECT_TRUE(dropOn(centreOf(kBoardSlotCover), canvas().dragTextAt(centreOf(kBoardStoryTide))));
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    EditorialBoardPlacementDecision *dialog = page->decisionDialog();
    EXPECT_TRUE(page->decisionSheet().isShown());
    EXPECT_FALSE(dialog->modePicker());
    EXPECT_EQ(dialog->consequence(), QStringLiteral("Coast will return to Unassigned in this Issue."));
    EXPECT_EQ(dialog->confirmButton().text(), QStringLiteral("[ REPLACE STORY ]"));
    EXPECT_TRUE(operations().isEmpty());

    // Locked while the placement is out: no way to leave it.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    dialog->confirmButton().click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(dialog->locked());
    EXPECT_FALSE(dialog->cancelButton().isEnabled());
    EXPECT_FALSE(dialog->closeButton().isEnabled());
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    dialog->escape();
    page->decisionSheet().dialog()->windowHandle()->close();
    EXPECT_TRUE(page->decisionSheet().isShown());
    EXPECT_TRUE(board().decision());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !board().decision() && !page->decisionSheet().isRequested(); }, kStandInFinishes));
    EXPECT_EQ(operations().last().second.value("mode").toString(), QStringLiteral("replace"));
    EXPECT_EQ(operations().last().second.value("allow_mismatch"), QJsonValue(true));
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotCover);
}

TEST_F(EditorialBoardViewTest, AStoryFromASlotMaySwapAndDismissingClearsTheDecision)
{
    show();
    boardLoaded();
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    EditorialBoardPlacementDecision *dialog = page->decisionDialog();
    ASSERT_TRUE(dialog->modePicker());
    EXPECT_EQ(dialog->mode(), QStringLiteral("replace"));
    dialog->setMode(QStringLiteral("swap"));
    EXPECT_EQ(dialog->consequence(), QStringLiteral("Coast \u2192 Feature"));
    EXPECT_EQ(dialog->confirmButton().text(), QStringLiteral("[ SWAP STORIES ]"));
    saveShot(QStringLiteral("decision-page"));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
    for (const char *mode : {"dark", "light"}) {
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        EXPECT_TRUE(orvo::test::saveScreenshot(dialog->grab().toImage(), QDir(dir).filePath(QStringLiteral("decision-") + QLatin1String(mode) + ".png")));
        ThemeManager::shared().setMode(previous);
    }
    dialog->cancelButton().click();
    EXPECT_FALSE(board().decision());
    EXPECT_FALSE(page->decisionSheet().isRequested());
    EXPECT_EQ(operations().size(), 1);
}

// A placement the board has moved past ends the dialog; its reason shows
// above the canvas, in view however far the canvas is scrolled.
TEST_F(EditorialBoardViewTest, ARefusedPlacementShowsItsReasonInView)
{
    show(QSize(1000, 360));
    boardLoaded();
    auto *notice = page->findChild<QLabel *>(QStringLiteral("boardNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    QJsonObject moved = data->boards.value(kDeskIssueA);
    moved.insert("revision", kBoardRevision + 1);
    data->boards.insert(kDeskIssueA, moved);
    refresh();
    page->decisionDialog()->confirmButton().click();
    ASSERT_TRUE(waitUntil([&] { return !page->decisionSheet().isRequested(); }, kStandInFinishes));
    EXPECT_TRUE(operations().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), EditorialBoardState::arrangementChangedNotice());
    const QRect inPage(notice->mapTo(page.get(), QPoint(0, 0)), notice->size());
    EXPECT_TRUE(page->rect().contains(inPage)) << "the reason is where the operator is looking";
}

TEST_F(EditorialBoardViewTest, Screenshots)
{
    // A title long enough for two lines and the cut.
    for (QJsonObject &story : data->stories)
        if (story.value("id").toString() == kBoardStoryRidge)
            story.insert("title", "Ridge Lines of the Northern Coast in Early Winter, Seen From the Ferries");
    for (const char *mode : {"dark", "light"}) {
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        show({1100, 760});
        boardLoaded();
        EXPECT_TRUE(saveShot(QStringLiteral("board-") + QLatin1String(mode)));
        // Issue B has no board yet: one SLOTS column with its placeholder, nothing unassigned.
        ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return board().phase() == EditorialLoad::loaded; }, kStandInFinishes));
        ASSERT_EQ(canvas().layout().columns.size(), 1);
        EXPECT_EQ(canvas().layout().columns.first().title, QStringLiteral("SLOTS"));
        EXPECT_TRUE(canvas().layout().columns.first().placeholder);
        EXPECT_TRUE(saveShot(QStringLiteral("board-empty-") + QLatin1String(mode)));
        ThemeManager::shared().setMode(previous);
        page.reset();
        ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    }
}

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
                                                   {"actor_name", "Demo Owner"}, {"updated_at", "2026-11-03T10:00:00Z"}});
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
        {kBoardSlotCover, "Coast, Portrait, In development, Cover Story, Demo Owner"},
        {kBoardSlotOpener, "Opener, Open slot, Empty slot, Create Story"},
        {kBoardStoryTide, "Tide, Format not selected, In development, Demo Owner"},
        {kBoardStoryRidge, "Ridge, Format not selected, Commissioned, Demo Owner"},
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
    QTest::keyClick(&canvas(), Qt::Key_Tab);
    EXPECT_EQ(canvas().focusedCard(), 1);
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
