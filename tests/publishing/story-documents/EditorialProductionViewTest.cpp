// The desk's Production page over a desk read from the stand-in: preferences,
// filters, the two layouts' geometry, opening Stories, and screenshots.

#include "publishing/EditorialDeskFixture.h"

#include "design/controls/OrvoFilterMenu.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/panel/EditorialEmptyState.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/production/views/EditorialConnectedProgress.h"
#include "publishing/production/views/EditorialProductionView.h"
#include "publishing/production/views/ProductionCanvas.h"
#include "design/images/OperatorPortrait.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"
#include "support/ScreenRefresh.h"
#include "support/ScreenshotGuard.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

namespace orvo::test {

namespace {

// Both ids are written in lower case, while the desk's filter holds an owner in upper case, so a
// comparison with the filter has to convert first.
const QString kProdOwnerA = QStringLiteral("7b000000-0000-4000-8000-00000000000a");
const QString kProdOwnerB = QStringLiteral("7b000000-0000-4000-8000-00000000000b");

// Builds one Story row as the desk's backend would send it. The defaults give a commissioned,
// unarchived Story in planning that belongs to Ada, so a caller names only what differs. An owner
// other than kProdOwnerA is given Bo's name.
QJsonObject productionStoryJson(const QString &id, const QString &title, const QString &issue,
                                const QString &stage = QStringLiteral("planning"), std::optional<QString> owner = kProdOwnerA,
                                const QString &commission = QStringLiteral("commissioned"), bool archived = false)
{
    QJsonObject story{{"id", id},
                      {"tenant_id", localbackend::demo::kTenantIdText},
                      {"title", title},
                      {"concept", ""},
                      {"owner_name", owner ? (*owner == kProdOwnerA ? "Ada Marsh" : "Bo Lind") : ""},
                      {"owner_eligible", true},
                      {"issue_id", issue},
                      {"stage", stage},
                      {"archived", archived},
                      {"revision", 1},
                      {"commissioning_available", true},
                      {"created_at", "2026-11-02T09:00:00Z"}};
    // A Story without an owner has no owner_id key at all, rather than a null one; its owner_name
    // is then the empty string.
    if (owner)
        story.insert(QStringLiteral("owner_id"), *owner);
    // An empty commission state leaves the whole object out, which is how a Story not yet
    // commissioned looks. The commission's id borrows the last two characters of the Story's id,
    // so Story 2 gets an id ending in 0102 and no two Stories share a commission.
    if (!commission.isEmpty())
        story.insert(QStringLiteral("commission"),
                     QJsonObject{{"id", QStringLiteral("76000000-0000-4000-8000-0000000001") + id.right(2)},
                                 {"state", commission},
                                 {"cycle", 1},
                                 {"revision", 1},
                                 {"actor_name", "Dena Okoro"},
                                 {"updated_at", "2026-11-02T09:00:00Z"}});
    return story;
}

// Pads n to two digits: 1 gives an id ending in 0101. Keep n between 0 and 99, since a third digit
// would make the last group 13 characters long and the text would no longer parse as a UUID.
QString productionStoryId(int n)
{
    return QStringLiteral("75000000-0000-4000-8000-0000000001%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The page keeps its layout, sort key and direction in QSettings, which outlives a single test.
// Removing the three keys makes the next page start from its defaults.
void clearProductionPreferences()
{
    QSettings settings;
    for (const char *key : {EditorialProductionView::kRowsKey, EditorialProductionView::kSortKey,
                            EditorialProductionView::kAscendingKey})
        settings.remove(QLatin1String(key));
}

} // namespace

// Holds the page and the rows it is read from. A test may change data or the stored preferences
// first, then calls showPage(), and from there works through the page, its canvas or the desk.
class EditorialProductionViewTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        registerBundledFonts();
        clearProductionPreferences();
        data->owners = {QJsonObject{{"id", kProdOwnerA}, {"name", "Ada Marsh"}},
                        QJsonObject{{"id", kProdOwnerB}, {"name", "Bo Lind"}}};
        // Only Stories 1, 2 and 5 are listed by default. Story 3 is paused, 4 is archived and 6
        // belongs to another Issue, so each is there to be left out. The titles ending in 9 and 10
        // tell number order from character order.
        data->stories = {
            productionStoryJson(productionStoryId(1), QStringLiteral("Harbour 9"), kDeskIssueA),
            productionStoryJson(productionStoryId(2), QStringLiteral("Harbour 10"), kDeskIssueA,
                                QStringLiteral("planning"), kProdOwnerB, QStringLiteral("reversed")),
            productionStoryJson(productionStoryId(3), QStringLiteral("Dunes"), kDeskIssueA, QStringLiteral("paused")),
            productionStoryJson(productionStoryId(4), QStringLiteral("Archive"), kDeskIssueA, QStringLiteral("planning"),
                                kProdOwnerA, QStringLiteral("commissioned"), true),
            productionStoryJson(productionStoryId(5), QStringLiteral("Nobody's"), kDeskIssueA,
                                QStringLiteral("planning"), std::nullopt, QString()),
            productionStoryJson(productionStoryId(6), QStringLiteral("Other Issue"), kDeskIssueB),
        };
    }
    void TearDown() override
    {
        // The page was built over desk(), so it is destroyed before the base fixture's teardown
        // runs.
        page.reset();
        clearProductionPreferences();
        // The theme manager is shared by the whole process, so a mode left at light would carry
        // over into later tests.
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        EditorialDeskTest::TearDown();
    }

    // The desk read with its Stories, and the page over it at the width.
    EditorialProductionView &showPage(int width = 900)
    {
        // Set ahead of load(), which is then expected to leave the Stories loaded too; the page
        // below needs them for its list.
        desk().storyReadsRequested = true;
        load();
        EXPECT_EQ(desk().storyPhase(), EditorialLoad::loaded);
        // The page does not make its own Issue menu but calls this function with the parent to
        // use. A plain label is enough here, and its parent owns it.
        page = std::make_unique<EditorialProductionView>(desk(), [](QWidget *parent) {
            auto *menu = new QLabel(QStringLiteral("ISSUE A"), parent);
            menu->setObjectName(QStringLiteral("issueMenu"));
            return menu;
        });
        page->resize(width, 700);
        page->show();
        // Lets the show and layout events run, so that geometry read from the returned page is
        // settled.
        QApplication::processEvents();
        return *page;
    }
    // Reads the Stories back from the canvas in its own order, so one comparison covers both which
    // Stories pass the filters and how they are sorted.
    QStringList titles() const
    {
        QStringList out;
        for (qsizetype i = 0; i < page->canvas().count(); ++i)
            out.append(page->canvas().story(i).title);
        return out;
    }
    // Starts from a copy of the desk's current filters and changes two of them, so the others keep
    // their values when the whole set is handed back.
    void setFilters(bool paused, const QString &owner)
    {
        EditorialDeskState::Filters filters = desk().filters();
        filters.productionPaused = paused;
        filters.productionOwner = owner;
        desk().setFilters(filters);
        QApplication::processEvents();
    }
    // Takes a rectangle in canvas coordinates, as itemRect(), headerRect() and the cell functions
    // return it, and clicks its centre. The event goes straight to the canvas, not to a child
    // widget lying over that point.
    void click(const QRect &rect)
    {
        QTest::mouseClick(&page->canvas(), Qt::LeftButton, {}, rect.center());
    }
    void screenshots(const QString &name)
    {
        const QString dir = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/production"));
        QDir().mkpath(dir);
        // setStyle() does not take ownership, and this style lives only until the function
        // returns. That is why the last loop sets every widget's style back to null.
        OrvoProxyStyle style;
        for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
            ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
            page->setPalette(orvoQPalette(a));
            // A style set on a widget does not reach its children, so each child is given it
            // separately.
            for (QWidget *w : page->findChildren<QWidget *>())
                w->setStyle(&style);
            // Changes of theme, palette and style queue layout and paint work; it has to run
            // before grab() or the picture could show the previous look.
            QApplication::processEvents();
            const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
            EXPECT_TRUE(orvo::test::saveScreenshot(page->grab(), QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
        for (QWidget *w : page->findChildren<QWidget *>())
            w->setStyle(nullptr);
    }

    std::unique_ptr<EditorialProductionView> page;
};

// A row of the refresh table: the owner menu open on an owner, the page
// scrolled both ways, through a read that changes nothing, another Story's
// rename and the operator's own edit of a Story.
TEST_F(EditorialProductionViewTest, ThePageIsARowOfTheRefreshTable)
{
    // Changes the row behind the desk's back. The page can learn of the new title only through a
    // later read, and the row's revision stays as it was.
    const auto retitle = [this](int n, const QString &title) {
        for (QJsonObject &row : data->stories) {
            if (row.value(QStringLiteral("id")).toString() == productionStoryId(n))
                row.insert(QStringLiteral("title"), title);
        }
    };
    // The entries run in order: build the page, put it in use, read again with nothing changed,
    // read after another Story's rename, make the operator's own edit. The last two check that
    // each new title has arrived.
    runScreenRefreshRow({
        "Production",
        [&]() -> QWidget * {
            EditorialProductionView &shown = showPage(420);
            // Much smaller than three cards need, so that there is a scroll position to lose.
            shown.resize(420, 260);
            QApplication::setActiveWindow(&shown);
            QApplication::processEvents();
            return &shown;
        },
        [&](QWidget &) {
            QScrollArea &area = page->scrollArea();
            // Half way plus one moves any bar that has a range off zero: a maximum of 100 gives
            // 51, a maximum of 1 gives 1. setValue() clamps, so a bar without a range simply stays
            // at 0.
            area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2 + 1);
            area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2 + 1);
            EXPECT_GT(area.verticalScrollBar()->maximum(), 0) << "the page scrolls";
            // Item 0 is the choice for all owners, so item 1 is the first real owner.
            QMenu *menu = openMenuOnItem(*page->ownerMenu().menu(), page->ownerMenu(), 1);
            EXPECT_NE(menu->activeAction(), nullptr) << "on an owner";
            return ScreenWork{nullptr, menu, &area, {}};
        },
        [&] { load(true); },
        [&] {
            retitle(2, QStringLiteral("Harbour 11"));
            load(true);
        },
        [&] {
            // Revision 1 is what productionStoryJson() gives each Story, and the rename before
            // this touched only Story 2. A failed assertion here leaves just this lambda, not the
            // test.
            ASSERT_TRUE(await(desk().mutate(QStringLiteral("story_edit"),
                                            {{QStringLiteral("id"), id(productionStoryId(1))},
                                             {QStringLiteral("revision"), EditorialJSON::number(1)},
                                             {QStringLiteral("title"), EditorialJSON::string(QStringLiteral("Harbour 9b"))}}),
                              kStandInFinishes));
        },
        [&](QWidget &) { return titles().contains(QStringLiteral("Harbour 11")); },
        [&](QWidget &) { return titles().contains(QStringLiteral("Harbour 9b")); },
    });
}

TEST_F(EditorialProductionViewTest, PreferencesStartAsCardsByStageAndAreKept)
{
    // Stored before the page exists, because the page takes up its preferences when it is built.
    // "Newest" is not accepted as a sort, and the page falls back to stage.
    QSettings().setValue(QLatin1String(EditorialProductionView::kSortKey), QStringLiteral("Newest"));
    showPage();
    EXPECT_FALSE(page->rowsLayout());
    EXPECT_EQ(page->sort(), ProductionSort::stage);
    EXPECT_EQ(page->sortMenu().value(), QStringLiteral("Stage \u2191"));
    EXPECT_TRUE(page->sortMenu().isVisibleTo(page.get()));

    // Choosing the key already in use turns the direction round, here from ascending to
    // descending.
    page->selectSort(ProductionSort::stage);
    EXPECT_FALSE(page->ascending());
    page->layoutControl().segment(1)->click();
    EXPECT_TRUE(page->rowsLayout());
    // In the rows layout the table's headers do the sorting, so the menu is hidden.
    EXPECT_FALSE(page->sortMenu().isVisibleTo(page.get()));
    // The Owner header of the table: a new key sorts ascending.
    click(page->canvas().headerRect(ProductionSort::owner));
    EXPECT_EQ(page->sort(), ProductionSort::owner);
    // The direction was descending a moment ago; a change of key does not carry it over.
    EXPECT_TRUE(page->ascending());

    const QSettings settings;
    EXPECT_EQ(settings.value(QLatin1String(EditorialProductionView::kSortKey)).toString(), QStringLiteral("Owner"));
    EXPECT_TRUE(settings.value(QLatin1String(EditorialProductionView::kRowsKey)).toBool());
    // The old page goes first, so the layout and sort seen next can only have come from the stored
    // preferences.
    page.reset();
    showPage();
    EXPECT_TRUE(page->rowsLayout());
    EXPECT_EQ(page->sort(), ProductionSort::owner);
}

TEST_F(EditorialProductionViewTest, RowsFollowTheDeskFiltersAndTheSort)
{
    showPage();
    ASSERT_EQ(page->pageState(), EditorialProductionView::PageState::list);
    // Stage order: preparation (no owner), reversed, commissioned; archived,
    // paused and the other Issue's Story are not listed.
    EXPECT_EQ(titles(), (QStringList{"Nobody's", "Harbour 10", "Harbour 9"}));
    // By plain characters "Harbour 10" would come first, since "1" sorts before "9". Comparing the
    // digits as numbers puts 9 ahead of 10.
    page->selectSort(ProductionSort::story);
    EXPECT_EQ(titles(), (QStringList{"Harbour 9", "Harbour 10", "Nobody's"}));
    page->selectSort(ProductionSort::story);
    // Descending by title, digit runs by value: 10 before 9.
    EXPECT_EQ(titles(), (QStringList{"Nobody's", "Harbour 10", "Harbour 9"}));

    // The click has to travel from the check box into the desk's filters and back into the list,
    // and both ends are checked.
    page->includePaused().click();
    EXPECT_TRUE(desk().filters().productionPaused);
    EXPECT_TRUE(titles().contains(QStringLiteral("Dunes")));

    // The owner menu lists every owner; choosing one hides ownerless Stories.
    const QList<QAction *> choices = page->ownerMenu().menu()->actions();
    // Three actions: all owners, then Ada, then Bo, which makes index 2 Bo.
    ASSERT_EQ(choices.size(), 3);
    choices.at(2)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(desk().filters().productionOwner, kProdOwnerB.toUpper());
    EXPECT_EQ(page->ownerMenu().value(), QStringLiteral("Bo Lind"));
    // Paused Stories are still included at this point, but "Dunes" is Ada's, so the owner filter
    // removes it and leaves Bo's single Story.
    EXPECT_EQ(titles(), QStringList{"Harbour 10"});

    // An owner not among the workspace's: the menu reads "All owners", no rows.
    setFilters(false, QStringLiteral("7B000000-0000-4000-8000-0000000000FF"));
    EXPECT_EQ(page->ownerMenu().value(), QStringLiteral("All owners"));
    EXPECT_EQ(page->pageState(), EditorialProductionView::PageState::empty);
    const auto *empty = page->findChild<EditorialEmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("No Stories in this view"));
    EXPECT_EQ(empty->detail(), QStringLiteral("Choose another owner or start a Story for this Issue."));

    desk().clearSelectedIssue();
    QApplication::processEvents();
    // With no Issue selected the page asks for one, even though the owner filter that emptied the
    // list is still set.
    EXPECT_EQ(page->pageState(), EditorialProductionView::PageState::chooseIssue);
}

TEST_F(EditorialProductionViewTest, LayoutWidths)
{
    struct Case
    {
        int pageWidth;
        bool rows;
        int columns;
        int canvasWidth;
    };
    // Cards go from one column to two between 744 and 745. Rows never get narrower than 720: a 600
    // viewport keeps a 720 canvas that scrolls sideways, while a 900 viewport is filled.
    for (const Case c : {Case{744, false, 1, 744}, Case{745, false, 2, 745}, Case{600, true, 1, 720}, Case{900, true, 1, 900}}) {
        SCOPED_TRACE(c.pageWidth);
        // One page serves all four cases, so the later ones also cover a change from the previous
        // width and layout.
        if (!page)
            showPage();
        page->setRowsLayout(c.rows);
        // The viewport is the page less a scroll bar that comes and goes with the layout.
        for (int round = 0; round < 3 && page->scrollArea().viewport()->width() != c.pageWidth; ++round) {
            // Adds whatever the page currently loses to its frame and scroll bar. If a 900 page
            // has an 885 viewport, a target of 744 asks for 759. The resize can itself make the
            // bar appear or go, hence up to three rounds.
            page->resize(c.pageWidth + page->width() - page->scrollArea().viewport()->width(), 700);
            QApplication::processEvents();
        }
        ASSERT_EQ(page->scrollArea().viewport()->width(), c.pageWidth);
        EXPECT_EQ(page->canvas().width(), c.canvasWidth);
        if (!c.rows) {
            EXPECT_EQ(page->canvas().columns(), c.columns);
            // Two columns put cards 0 and 1 side by side at the same top. In one column the second
            // starts a card's height and the 13 gap lower.
            EXPECT_EQ(page->canvas().itemRect(1).top() - page->canvas().itemRect(0).top(),
                      c.columns == 2 ? 0 : ProductionCanvas::kCardHeight + 13);
        }
    }
}

TEST_F(EditorialProductionViewTest, OpeningAStoryGoesThroughTheDesk)
{
    showPage();
    ProductionCanvas &canvas = page->canvas();
    // Fixes "Harbour 9" at index 2, which the clicks, keys and accessible children below rely on.
    ASSERT_EQ(titles().last(), QStringLiteral("Harbour 9"));
    const QUuid commissioned{productionStoryId(1)};
    // A commissioned Story's card opens at "Team".
    click(canvas.itemRect(2).adjusted(0, 0, 0, -120));
    EXPECT_EQ(desk().openedStory(), commissioned);
    EXPECT_EQ(desk().storyEntryGroup, QStringLiteral("Team"));
    EXPECT_FALSE(desk().storyEntryAction);
    EXPECT_TRUE(canvas.cardAccessibleName(2).startsWith(QStringLiteral("Open Production Story: Harbour 9, ")));

    // The keyboard moves between cards and opens the focused one.
    desk().closeStory();
    canvas.setFocus();
    QTest::keyClick(&canvas, Qt::Key_Down);
    QTest::keyClick(&canvas, Qt::Key_Down);
    // At the default width of 900 the cards stand in two columns, so index 2 lies directly below
    // index 0.
    EXPECT_EQ(canvas.focusedIndex(), 2) << "two columns: down is two on";
    QTest::keyClick(&canvas, Qt::Key_Return);
    EXPECT_EQ(desk().openedStory(), commissioned);
    EXPECT_EQ(desk().storyEntryGroup, QStringLiteral("Team"));

    // Assistive technology sees each painted card by its name, follows the
    // focus and opens a card the same way.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_NE(list, nullptr);
    // The cards are painted, not widgets, so the canvas itself has to report one accessible child
    // for each Story.
    ASSERT_EQ(list->childCount(), canvas.count());
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), canvas.cardAccessibleName(2));
    // These are pointer comparisons: asking twice for the same card must return the same interface
    // object, not an equal new one.
    EXPECT_EQ(list->focusChild(), list->child(2));
    EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
    // Closed before each new way of opening, so the check after it cannot pass on the Story left
    // open by the last one.
    desk().closeStory();
    list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(desk().openedStory(), commissioned);

    // A group of a strip opens at that group.
    desk().closeStory();
    EditorialConnectedProgress *strip = canvas.stripFor(0);
    ASSERT_NE(strip, nullptr);
    ASSERT_FALSE(strip->groups().isEmpty());
    EXPECT_TRUE(strip->compact());
    strip->findChildren<QAbstractButton *>().constFirst()->click();
    EXPECT_EQ(desk().openedStory(), canvas.story(0).id);
    EXPECT_EQ(desk().storyEntryGroup, strip->groups().constFirst().id);

    // The table: the Story cell opens without a group, the next action with its target.
    page->setRowsLayout(true);
    desk().closeStory();
    // The layout changed but the sort did not, so index 2 is still "Harbour 9".
    click(canvas.storyCellRect(2));
    EXPECT_EQ(desk().openedStory(), commissioned);
    EXPECT_FALSE(desk().storyEntryGroup);
    desk().closeStory();
    click(canvas.actionCellRect(2));
    EXPECT_EQ(desk().openedStory(), commissioned);
    EXPECT_TRUE(desk().storyEntryAction.has_value());
}

// The owners' discs from the session's portrait store placed over the
// page: Ada's photo in both layouts, Bo's initials (he has none); one read
// per owner however many Stories they own.
TEST_F(EditorialProductionViewTest, OwnersShowTheirPhotosFromThePortraitSource)
{
    OperatorPortraitStore &photos = session->operatorPortraits();
    // Only Ada gets a photo, and it is in place before the page first asks for one.
    putOperatorPortrait(standIn.rest(), localbackend::demo::tenantId(), QUuid(kProdOwnerA), portraitPng(QSize(40, 40)));
    desk().storyReadsRequested = true;
    load();
    page = std::make_unique<EditorialProductionView>(desk(), [](QWidget *parent) { return new QLabel(parent); });
    // Set before show(), so the very first paint already has a source; showPage() would have shown
    // the page too early for that.
    setOperatorPortraitSource(page.get(), &photos);
    page->resize(900, 700);
    page->show();
    QApplication::processEvents();
    page->canvas().repaint();
    const QUuid ada(kProdOwnerA);
    const QUuid bo(kProdOwnerB);
    // Bo's answer has to be waited for as well: an owner without a photo still gets an entry, of
    // kind absent.
    ASSERT_TRUE(waitUntil([&] { return photos.photos().contains(ada) && photos.photos().contains(bo); },
                          kStandInFinishes));
    EXPECT_EQ(photos.photos().value(bo).kind, OperatorPortraitStore::Photo::Kind::absent);
    page->canvas().repaint();
    // An 18-point disc of Ada's photo for each of her Stories shown, as cards and as rows.
    int adas = 0;
    for (qsizetype i = 0; i < page->canvas().count(); ++i)
        adas += page->canvas().story(i).ownerId == ada ? 1 : 0;
    // Without at least one Story of Ada's the pixel floors below would be zero and prove little.
    ASSERT_GE(adas, 1);
    // A disc 18 across covers about 254 pixels at a scale of 1 (pi times 9 times 9). Asking for
    // more than 150 for each Story leaves room for blended edges.
    EXPECT_GT(redPixels(page->canvas().grab().toImage()), adas * 150);
    page->layoutControl().segment(1)->click();
    ASSERT_TRUE(page->rowsLayout());
    page->canvas().repaint();
    EXPECT_GT(redPixels(page->canvas().grab().toImage()), adas * 150);
    // One request for Ada and one for Bo. The repaints and the change of layout add none.
    EXPECT_EQ(standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size(), 2);
}

TEST_F(EditorialProductionViewTest, Screenshots)
{
    showPage(1100);
    screenshots(QStringLiteral("production-cards"));
    page->setRowsLayout(true);
    QApplication::processEvents();
    screenshots(QStringLiteral("production-rows"));
    // 700 lies below the 745 that two columns need, so this picture shows a single column.
    page->resize(700, 700);
    page->setRowsLayout(false);
    QApplication::processEvents();
    screenshots(QStringLiteral("production-cards-narrow"));
}

} // namespace orvo::test
