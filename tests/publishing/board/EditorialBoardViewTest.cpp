// The By Issue page rendered offscreen against the stand-in: its states,
// columns and counts, widths, drags and drops, menus and the toolbar.
#include "EditorialBoardViewFixture.h"

#include "design/icons/OrvoSymbols.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "publishing/board/views/EditorialBoardPlacementDecision.h"
#include "publishing/board/views/EditorialBoardToolbar.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QWindow>

namespace orvo::test {
namespace {

TEST_F(EditorialBoardViewTest, ShowsOpeningThenTheBoardWithItsColumnsAndCounts)
{
    // Shown before anything is loaded, since the opening state is gone once the board has arrived.
    show();
    EXPECT_EQ(page->pageState(), EditorialPersistentBoard::PageState::opening);
    boardLoaded();
    ASSERT_EQ(page->pageState(), EditorialPersistentBoard::PageState::board);
    // Each entry joins a title and its slot count, so one comparison checks names, counts and
    // order.
    QStringList columns;
    for (const auto &column : canvas().layout().columns)
        columns.append(column.title + QLatin1Char(' ') + QString::number(column.slotCount));
    // The slot without a chapter brings the SLOTS column, last.
    EXPECT_EQ(columns, (QStringList{"Front 2", "Features 1", "SLOTS 1"}));
    // Of the four slots only Cover holds a Story, Coast; Opener, Feature and Loose are open.
    EXPECT_EQ(page->positionsText(), QStringLiteral("1 filled 3 open"));
    // No Story says commissioning details are available; the paused one counts either way.
    EXPECT_EQ(page->storiesText(), QStringLiteral("Commitment details unavailable 1 paused"));
    // The unassigned cards sit at the end of the one card list, from firstUnassigned on. Here they
    // are Tide and Ridge.
    const int unassigned = int(canvas().layout().cards.size()) - canvas().layout().firstUnassigned;
    EXPECT_EQ(unassigned, 2);
    // Titles cut on the card show whole in its tooltip.
    EXPECT_EQ(canvas().toolTipAt(centreOf(kBoardSlotCover)), QStringLiteral("Coast"));
    // An open slot has no Story title to show, so its tooltip falls back to the slot's own title.
    EXPECT_EQ(canvas().toolTipAt(centreOf(kBoardSlotOpener)), QStringLiteral("Opener"));
    EXPECT_EQ(canvas().toolTipAt(canvas().layout().columns.first().header.center()), QStringLiteral("Front"));
}

TEST_F(EditorialBoardViewTest, AFailedReadShowsTheRetryPanel)
{
    show();
    boardLoaded();
    // Added after a good load and for one request, so the refresh fails and the retry then gets
    // through.
    standIn.addFault(rpc(EditorialDeskState::kBoardProcedure), localbackend::Fault::status(500).times(1));
    // The failure is to show as the page's state, not as an exception from refresh().
    ASSERT_NO_THROW(await(board().refresh(), kStandInFinishes));
    EXPECT_EQ(page->pageState(), EditorialPersistentBoard::PageState::failure);
    const QList<QAbstractButton *> buttons = page->findChildren<QAbstractButton *>();
    const auto retry = std::find_if(buttons.begin(), buttons.end(), [](QAbstractButton *b) {
        return b->text() == QLatin1String("[ TRY AGAIN ]");
    });
    // Fatal, because the click below dereferences the iterator.
    ASSERT_NE(retry, buttons.end());
    (*retry)->click();
    ASSERT_TRUE(waitUntil([&] { return page->pageState() == EditorialPersistentBoard::PageState::board; }, kStandInFinishes));
}

TEST_F(EditorialBoardViewTest, ColumnsTakeAThirdOfTheWidthDownToTheirMinimum)
{
    show();
    boardLoaded();
    // Each row gives the available width, then the column and unassigned widths. The unassigned
    // area is three columns plus 28: 3 x 313 + 28 = 967, and 3 x 413 + 28 = 1267. At 700 and 792
    // the columns stand at their minimum of 244, giving 3 x 244 + 28 = 760.
    const std::pair<qreal, std::pair<qreal, qreal>> cases[] = {
        {1000, {313, 967}}, {700, {244, 760}}, {792, {244, 760}}, {1300, {413, 1267}}};
    for (const auto &[available, expected] : cases) {
        // The layout is computed straight from the board and a size, so these widths do not depend
        // on the page shown above.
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
    // Measures with the font handed to titleLines(), otherwise the widths checked below would not
    // be those it wrapped by.
    const QFontMetricsF metrics(font);
    struct Case
    {
        const char *name;
        QString title;
        int lines;
        bool cut;
    };
    // The word of forty W has no space to break at, yet it must still fill two lines and be cut.
    // An empty title gives no lines at all.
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
        // The half pixel allows for rounding in fractional text widths.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
        // The empty check comes first, because last() must not be called on an empty list.
        EXPECT_EQ(!lines.isEmpty() && lines.last().endsWith(QChar(0x2026)), c.cut);
        // Joining the lines with single spaces has to give back the title, which shows that
        // wrapping dropped or repeated no word.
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
    // The canvas must hand out the same text the store makes for this Story, since that text is
    // all the drop receives.
    EXPECT_EQ(story, *board().dragPayload(QStringLiteral("story"), QUuid(kBoardStoryTide)));
    EXPECT_TRUE(dropOn(centreOf(kBoardSlotFeature), story));
    // An accepted drop only starts the placement, so the request is waited for before it is read.
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_place"));
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotFeature);
    // The next drag waits until the board takes changes again after the placement.
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));

    // The manage button of a slot card drags the slot: dropped on another card it moves before it.
    const auto &loose = canvas().layout().cards.at(cardOf(kBoardSlotLoose));
    // The point matters: the slot is dragged by its manage button, so the card's centre would not
    // do here.
    const QString slot = canvas().dragTextAt(loose.manage().center());
    EXPECT_EQ(slot, *board().dragPayload(QStringLiteral("slot"), QUuid(kBoardSlotLoose)));
    EXPECT_TRUE(dropOn(centreOf(kBoardSlotCover), slot));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_move_slot"));
    EXPECT_EQ(operations().last().second.value("before_id").toString(), kBoardSlotCover);
    // Loose had no chapter. Dropped before Cover it also takes Cover's chapter, so one move
    // changes both its order and its column.
    EXPECT_EQ(operations().last().second.value("chapter_id").toString(), kBoardChapterOne);
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));

    // Refused: an unplaced Story onto Unassigned, a Story onto an unassigned card, a drop without text.
    const qsizetype before = operations().size();
    const QString ridge = canvas().dragTextAt(centreOf(kBoardStoryRidge));
    // A point just inside the corner of the unassigned grid, so the drop is aimed at the area and
    // not at a chosen card.
    EXPECT_FALSE(dropOn(canvas().layout().grid.topLeft() + QPointF(4, 4), ridge));
    EXPECT_FALSE(dropOn(centreOf(kBoardStoryRidge), ridge));
    EXPECT_FALSE(dropOn(centreOf(kBoardSlotOpener), QString()));
    // Compares with the count taken before the three drops, as the two accepted ones have already
    // been recorded.
    EXPECT_EQ(operations().size(), before);
    // A refused drop must clear its highlight too: no area is marked, and -1 means no card is.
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
    // The menu is still built, only disabled. The page is its parent here and deletes it; the
    // menus made with a null parent are held by a unique_ptr.
    EXPECT_FALSE(canvas().cardMenu(cardOf(kBoardSlotCover), page.get())->isEnabled());
}

TEST_F(EditorialBoardViewTest, MenusOfferTheCardsAndChaptersCommands)
{
    show();
    boardLoaded();
    std::unique_ptr<QMenu> filled(canvas().cardMenu(cardOf(kBoardSlotCover), nullptr));
    EXPECT_EQ(titles(*filled), (QStringList{"Move Story to slot", "Return to Unassigned", "-", "Edit slot\u2026",
                                            "Move slot", "Remove slot\u2026"}));
    // The submenu belongs to the filled menu, so this pointer is good only as long as that one
    // lives.
    const QMenu *moveTo = filled->actions().first()->menu();
    ASSERT_TRUE(moveTo);
    EXPECT_EQ(titles(*moveTo), (QStringList{"Front \u00b7 Cover \u2014 Coast", "Front \u00b7 Opener",
                                            "Features \u00b7 Feature", "No chapter \u00b7 Loose"}));
    // Coast is already in Cover, so that entry is listed but cannot be chosen.
    EXPECT_FALSE(moveTo->actions().first()->isEnabled());
    std::unique_ptr<QMenu> unassigned(canvas().cardMenu(cardOf(kBoardStoryTide), nullptr));
    EXPECT_EQ(titles(*unassigned), (QStringList{"Move Story to slot", "Move earlier", "Move later"}));
    // Tide is the first unassigned Story, so it has no earlier place, while Ridge after it leaves
    // room to move later.
    EXPECT_FALSE(unassigned->actions().at(1)->isEnabled());
    EXPECT_TRUE(unassigned->actions().at(2)->isEnabled());

    std::unique_ptr<QMenu> first(canvas().chapterMenu(0, nullptr));
    EXPECT_EQ(titles(*first), (QStringList{"Rename chapter\u2026", "Move chapter left", "Move chapter right", "-",
                                           "Remove chapter\u2026"}));
    // The chapter at index 0 has nothing to its left.
    EXPECT_FALSE(first->actions().at(1)->isEnabled());
    // Past either end nothing is sent.
    canvas().moveChapter(board().chapters().first(), -1);
    // Called directly, because the menu disables the move at the end and would not let the test
    // reach this guard.
    canvas().moveChapter(board().chapters().last(), +1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(operations().isEmpty());
    first->actions().at(2)->trigger();
    ASSERT_TRUE(settled(0));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_reorder"));
    // A reorder sends the full list of chapter ids in the new order, not just the chapter that
    // moved.
    EXPECT_EQ(operations().last().second.value("ids").toArray(), (QJsonArray{kBoardChapterTwo, kBoardChapterOne}));

    // Structure edits go to the page's owner, each with an id of its own.
    first->actions().at(0)->trigger();
    // Index 4 is the removal, since the separator takes index 3.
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
    // The toolbar is tested on its own over the loaded board, without a page around it.
    EditorialBoardToolbar toolbar(desk(), board(), false, [&](EditorialBoardEditor e) { added.append(e); },
                                  [&] { ++newIssues; });
    EXPECT_FALSE(toolbar.undoButton().isEnabled());
    EXPECT_TRUE(toolbar.undoButton().toolTip().startsWith(QStringLiteral("No current placement change")));
    EXPECT_TRUE(toolbar.addButton().isEnabled());
    // Feature is open, so the placement goes through without a decision and gives the server
    // something to undo.
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    // The button follows the offer that comes back with the board, so it may enable some time
    // after the placement returns.
    ASSERT_TRUE(waitUntil([&] { return toolbar.undoButton().isEnabled(); }, kStandInFinishes));
    EXPECT_EQ(toolbar.undoButton().toolTip(), QStringLiteral("Undo the last confirmed arrangement change in this Issue."));
    toolbar.undoButton().click();
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(operations().last().first, QStringLiteral("board_undo"));
    EXPECT_EQ(titles(toolbar.addMenu()), (QStringList{"Story", "Slot", "Chapter", "-", "Issue"}));
    toolbar.addMenu().actions().at(1)->trigger();
    toolbar.addMenu().actions().at(4)->trigger();
    // The Slot entry reports through the editor callback and the Issue entry through the other
    // one, so two triggers leave one editor and one new issue.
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
    // Accepting the drop on a held slot does not place the Story. It raises a decision, and no
    // operation is sent until that is confirmed.
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    EditorialBoardPlacementDecision *dialog = page->decisionDialog();
    EXPECT_TRUE(page->decisionSheet().isShown());
    // A Story without a slot has none to give in exchange, so swapping is not offered and
    // replacing is the one way.
    EXPECT_FALSE(dialog->modePicker());
    EXPECT_EQ(dialog->consequence(), QStringLiteral("Coast will return to Unassigned in this Issue."));
    EXPECT_EQ(dialog->confirmButton().text(), QStringLiteral("[ REPLACE STORY ]"));
    EXPECT_TRUE(operations().isEmpty());

    // Locked while the placement is out: no way to leave it.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    // Clicked after the suspension is armed, so the dialog can be inspected while its request is
    // still out.
    dialog->confirmButton().click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(dialog->locked());
    EXPECT_FALSE(dialog->cancelButton().isEnabled());
    EXPECT_FALSE(dialog->closeButton().isEnabled());
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    dialog->escape();
    // Closes the native window itself, a way out that goes past the dialog's buttons and its
    // Escape handling.
    page->decisionSheet().dialog()->windowHandle()->close();
    EXPECT_TRUE(page->decisionSheet().isShown());
    // The store has to keep the decision as well, or the dialog would stay open over nothing.
    EXPECT_TRUE(board().decision());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return !board().decision() && !page->decisionSheet().isRequested(); }, kStandInFinishes));
    EXPECT_EQ(operations().last().second.value("mode").toString(), QStringLiteral("replace"));
    // Confirming the replacement also tells the server that a mismatch is accepted.
    EXPECT_EQ(operations().last().second.value("allow_mismatch"), QJsonValue(true));
    EXPECT_EQ(slotHolding(kBoardStoryTide), kBoardSlotCover);
}

TEST_F(EditorialBoardViewTest, AStoryFromASlotMaySwapAndDismissingClearsTheDecision)
{
    show();
    boardLoaded();
    // Gives Tide a slot of its own first, which is what makes a swap possible in the second
    // request.
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotFeature)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    EditorialBoardPlacementDecision *dialog = page->decisionDialog();
    ASSERT_TRUE(dialog->modePicker());
    EXPECT_EQ(dialog->mode(), QStringLiteral("replace"));
    dialog->setMode(QStringLiteral("swap"));
    // In a swap the occupant goes to the slot the incoming Story leaves: Tide moves from Feature
    // to Cover, so Coast goes to Feature.
    EXPECT_EQ(dialog->consequence(), QStringLiteral("Coast \u2192 Feature"));
    EXPECT_EQ(dialog->confirmButton().text(), QStringLiteral("[ SWAP STORIES ]"));
    // Also creates the screenshot folder that the loop below writes into.
    saveShot(QStringLiteral("decision-page"));
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
    for (const char *mode : {"dark", "light"}) {
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        EXPECT_TRUE(orvo::test::saveScreenshot(dialog->grab().toImage(), QDir(dir).filePath(QStringLiteral("decision-") + QLatin1String(mode) + ".png")));
        // The theme manager is shared by the whole process, so the mode is put back for the tests
        // that follow.
        ThemeManager::shared().setMode(previous);
    }
    dialog->cancelButton().click();
    EXPECT_FALSE(board().decision());
    EXPECT_FALSE(page->decisionSheet().isRequested());
    // The single operation is the placement that set the scene; the dismissed decision sent
    // nothing.
    EXPECT_EQ(operations().size(), 1);
}

// A placement the board has moved past ends the dialog; its reason shows
// above the canvas, in view however far the canvas is scrolled.
TEST_F(EditorialBoardViewTest, ARefusedPlacementShowsItsReasonInView)
{
    // A low window leaves the canvas little height, which is when a notice inside it could scroll
    // out of sight.
    show(QSize(1000, 360));
    boardLoaded();
    auto *notice = page->findChild<QLabel *>(QStringLiteral("boardNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    ASSERT_NO_THROW(await(board().requestPlacement(storyOf(kBoardStoryTide), slotOf(kBoardSlotCover)), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return page->decisionDialog() != nullptr; }, kStandInFinishes));
    QJsonObject moved = data->boards.value(kDeskIssueA);
    // The board moves on while the dialog is open, so the decision now rests on an older revision.
    // The refresh is what lets the page's board know it.
    moved.insert("revision", kBoardRevision + 1);
    data->boards.insert(kDeskIssueA, moved);
    refresh();
    page->decisionDialog()->confirmButton().click();
    ASSERT_TRUE(waitUntil([&] { return !page->decisionSheet().isRequested(); }, kStandInFinishes));
    // The stale placement is turned down before any change is recorded, so the list stays empty.
    EXPECT_TRUE(operations().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), EditorialBoardState::arrangementChangedNotice());
    // isVisible() stays true for a label scrolled out of view, so its rectangle is mapped to page
    // coordinates and checked against the page.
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
        // A new page is built in each pass, after the theme is set, so it is drawn in that theme
        // from the start.
        show({1100, 760});
        boardLoaded();
        EXPECT_TRUE(saveShot(QStringLiteral("board-") + QLatin1String(mode)));
        // Issue B has no board yet: one SLOTS column with its placeholder, nothing unassigned.
        ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueB)), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return board().phase() == EditorialLoad::loaded; }, kStandInFinishes));
        // Fatal, because first() below needs a column to be there.
        ASSERT_EQ(canvas().layout().columns.size(), 1);
        EXPECT_EQ(canvas().layout().columns.first().title, QStringLiteral("SLOTS"));
        EXPECT_TRUE(canvas().layout().columns.first().placeholder);
        EXPECT_TRUE(saveShot(QStringLiteral("board-empty-") + QLatin1String(mode)));
        ThemeManager::shared().setMode(previous);
        page.reset();
        // Goes back to Issue A, so the second theme's pass starts on the same board as the first.
        ASSERT_NO_THROW(await(desk().selectIssue(QUuid(kDeskIssueA)), kStandInFinishes));
    }
}

} // namespace
} // namespace orvo::test
