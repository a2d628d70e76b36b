// The collection's view: the grid and Recently deleted, the status area, the
// folder editor and drops on the way back.
#include "MoodboardViewFixture.h"

#include "design/theme/ThemeManager.h"
#include "support/InkContrast.h"
#include "support/KeyboardChecks.h"
#include "support/WriteControls.h"

#include <QImage>
#include <QScopeGuard>

namespace orvo::test {
namespace {

// The collection, its folders and Recently deleted, dark and light; the
// folder named with "&" shows as typed in its chip and in the Move menu.
TEST_F(MoodboardViewTest, CollectionGridAndRecentlyDeleted)
{
    seedCollection();
    opened();
    {
        // The thumbnails load once, asked for by the tiles painted, and are
        // kept for the screenshots.
        EditorialMoodboardView loading(*state);
        QCoreApplication::processEvents();
        EXPECT_TRUE(state->thumbnails().isEmpty()) << "a view not on screen asks for no picture";
        loading.resize(900, 620);
        loading.show();
        ASSERT_TRUE(waitUntil([&] {
            int settled = 0;
            for (const auto &entry : state->thumbnails())
                settled += entry.content != EditorialMoodboardState::Thumbnail::Content::loading;
            return settled == 3;
        }, kStandInFinishes));
        for (const auto &entry : state->thumbnails())
            EXPECT_EQ(entry.content, EditorialMoodboardState::Thumbnail::Content::ready);
    }
    saveThemeScreenshots(screenshots(), QStringLiteral("collection"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        auto *grid = view->findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        EXPECT_TRUE(grid && grid->folderCount() == 1 && grid->references().size() == 3) << "the folder's tile first";
        auto *toggle = named<QAbstractButton>(*view, "showRecentlyDeleted");
        EXPECT_TRUE(toggle && toggle->text() == QStringLiteral("Recently deleted (1)"));
        EXPECT_FALSE(named<QAbstractButton>(*view, "restoreReference")) << "the list only once asked for";
        return view;
    }, QSize(900, 620));
    saveThemeScreenshots(screenshots(), QStringLiteral("recently-deleted"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        view->setShowDeleted(true);
        auto *title = named<QLabel>(*view, "moodboardTitle");
        EXPECT_TRUE(title && title->text() == QStringLiteral("Recently deleted"));
        EXPECT_EQ(view->findChildren<QAbstractButton *>(QStringLiteral("restoreReference")).size(), 1);
        auto *origin = view->findChild<QLabel *>(QStringLiteral("deletedOrigin"));
        EXPECT_TRUE(origin && origin->text() == QStringLiteral("Main collection"));
        auto *until = view->findChild<QLabel *>(QStringLiteral("deletedUntil"));
        EXPECT_TRUE(until && until->text().startsWith(QStringLiteral("Restore before ")));
        return view;
    }, QSize(900, 360));
}

// The header's folder menu: its symbol reads on the header in the theme it
// was shown in and after each switch, and it shows the keyboard's ring.
TEST_F(MoodboardViewTest, TheFolderMenuFollowsEachThemeSwitch)
{
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    seedCollection();
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 620);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto *menuButton = named<QToolButton>(view, "folderMenu");
    ASSERT_TRUE(menuButton && menuButton->isVisible());
    QTest::keyClick(&view, Qt::Key_Tab); // the focus now moves by the keyboard
    for (const char *mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        menuButton->clearFocus();
        QCoreApplication::processEvents();
        const QImage picture = view.grab(QRect(menuButton->mapTo(&view, QPoint()), menuButton->size())).toImage();
        EXPECT_GE(inkContrast(picture), 3) << "the symbol against the header";
        keyboard_detail::focusAsTabDoes(*menuButton);
        QImage ring;
        EXPECT_EQ(keyboard_detail::stopRingFault(*menuButton, view, ring), QString());
    }
}

// Recently deleted takes the grid's place from its "Recently deleted (n)"
// button or the header menu's item, and "All creative references" or a
// folder chip brings the collection back; without deleted references there
// is no button, and the menu's list says so.
TEST_F(MoodboardViewTest, RecentlyDeletedTakesTheCollectionsPlaceUntilLeft)
{
    seedCollection();
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 620);
    view.show();
    auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
    ASSERT_TRUE(grid);
    const auto listShown = [&] { return named<QLabel>(view, "deletedName") != nullptr; };
    const auto title = [&] { return named<QLabel>(view, "moodboardTitle")->text(); };
    EXPECT_FALSE(listShown());
    EXPECT_TRUE(grid->isVisible());

    named<QAbstractButton>(view, "showRecentlyDeleted")->click();
    EXPECT_TRUE(view.showsDeleted());
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(grid->isVisible()) << "the list in the collection's place";
    EXPECT_EQ(title(), QStringLiteral("Recently deleted"));
    EXPECT_FALSE(named<QAbstractButton>(view, "showRecentlyDeleted")) << "no button to the list shown";
    await(state->refresh(), kStandInFinishes);
    EXPECT_TRUE(listShown()) << "a refresh keeps the list";

    named<QAbstractButton>(view, "allReferences")->click();
    EXPECT_FALSE(view.showsDeleted());
    EXPECT_FALSE(listShown());
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(title(), QStringLiteral("Creative references"));

    // The header menu's item; "All creative references" leads back.
    auto *menuButton = named<QToolButton>(view, "folderMenu");
    ASSERT_TRUE(menuButton && menuButton->menu());
    QAction *item = nullptr;
    for (QAction *action : menuButton->menu()->actions())
        if (action->text() == QStringLiteral("Recently deleted"))
            item = action;
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(named<QToolButton>(view, "folderMenu")) << "no folder menu in Recently deleted";
    EXPECT_FALSE(named<QAbstractButton>(view, "addReferences")) << "nothing is added in Recently deleted";
    named<QAbstractButton>(view, "allReferences")->click();
    EXPECT_FALSE(view.showsDeleted());
    EXPECT_FALSE(named<QAbstractButton>(view, "allReferences")) << "the main collection needs no way back";

    // Restored, nothing is left to list: no button, and the list says so.
    state->selectFolder(std::nullopt);
    await(state->perform(EditorialAssetActionKind::recover, state->recentlyDeleted().first()), kStandInFinishes);
    ASSERT_TRUE(state->recentlyDeleted().isEmpty());
    EXPECT_FALSE(named<QAbstractButton>(view, "showRecentlyDeleted"));
    view.setShowDeleted(true);
    bool saysNone = false;
    for (QLabel *label : view.findChildren<QLabel *>())
        saysNone |= label->text() == QStringLiteral("No recently deleted references.");
    EXPECT_TRUE(saysNone);
}

// While the console refuses changes, "[ RESTORE ]" is off and says why on
// itself, as the collection's other change controls do; once it writes again
// the button acts.
TEST_F(MoodboardViewTest, RestoreSaysWhyWhileTheConsoleRefusesChanges)
{
    seedCollection();
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 620);
    view.show();
    view.setShowDeleted(true);
    const QString refusal = TovelSessionPausedError::errorDescription();
    std::optional<QString> refusing = refusal;
    state->writeGuard = [&refusing] { return refusing; };
    state->guardChanged();
    auto *restore = named<QAbstractButton>(view, "restoreReference");
    ASSERT_TRUE(restore);
    EXPECT_FALSE(restore->isEnabled());
    EXPECT_TRUE(controlSaysWriteBlock(*restore, WriteBlock::sessionPaused)) << restore->toolTip().toStdString();

    refusing.reset();
    state->guardChanged();
    restore = named<QAbstractButton>(view, "restoreReference");
    ASSERT_TRUE(restore);
    EXPECT_TRUE(restore->isEnabled());
    EXPECT_FALSE(controlSaysWriteBlock(*restore, WriteBlock::sessionPaused));
}

// Queued uploads whose first could not be sent: the status area names the
// file, how many more are selected, and offers to continue, choose the
// original again, skip the file or cancel the rest.
TEST_F(MoodboardViewTest, StatusAreaWithQueuedUploads)
{
    opened();
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/operations/"),
                                                        QStringLiteral("POST")),
                     localbackend::Fault::status(503, "down", "text/plain").persistent());
    await(state->attach({png(QStringLiteral("one.png"), 20, 20), png(QStringLiteral("two.png"), 20, 20),
                         png(QStringLiteral("three.png"), 20, 20)},
                        std::nullopt),
          kStandInFinishes);
    standIn.clearFaults();
    ASSERT_TRUE(state->pending());
    saveThemeScreenshots(screenshots(), QStringLiteral("status-queued"), [&](QWidget &window) {
        auto *view = new EditorialMoodboardView(*state, &window);
        QLabel *summary = named<QLabel>(*view, "pendingSummary");
        EXPECT_TRUE(summary && summary->text() == QStringLiteral("one.png"));
        QLabel *more = named<QLabel>(*view, "pendingMore");
        EXPECT_TRUE(more && more->text() == QStringLiteral("2 more selected"));
        QStringList captions;
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
            captions << button->text();
        EXPECT_TRUE(captions.contains(QStringLiteral("[ SKIP FILE ]")));
        EXPECT_TRUE(captions.contains(QStringLiteral("[ CANCEL REMAINING ]")));
        return view;
    }, QSize(900, 360));
}

// The folder editor, a sheet, keeps the typed name while the store announces
// changes (a refresh rebuilds the view), takes no name of white space only,
// sends it as typed and closes only once the folder is saved.
TEST_F(MoodboardViewTest, FolderEditorKeepsTheTypedNameUntilSaved)
{
    opened();
    EditorialMoodboardView view(*state);
    view.show();
    view.openFolderEditor(std::nullopt);
    ASSERT_TRUE(view.folderSheet()->isShown()) << "a sheet over the collection";
    auto *field = named<QLineEdit>(view, "folderName");
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral(" \t "));
    EXPECT_FALSE(named<QAbstractButton>(view, "saveFolder")->isEnabled()) << "white space only";
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Sea & sky"));
    await(state->refresh(), kStandInFinishes);
    state->selectFolder(std::nullopt);
    emit state->changed();
    ASSERT_EQ(named<QLineEdit>(view, "folderName"), field) << "the same field across the rebuild";
    EXPECT_EQ(field->text(), QStringLiteral("Sea & sky"));
    auto *save = named<QAbstractButton>(view, "saveFolder");
    ASSERT_TRUE(save && save->isEnabled());
    save->click();
    ASSERT_TRUE(waitUntil([&] { return !view.folderEditorOpen(); }, kStandInFinishes));
    ASSERT_EQ(state->folders().size(), 1);
    EXPECT_EQ(state->folders().first().name, QStringLiteral("Sea & sky"));
}

// The folder editor's save and the deletion question's confirm, open as the
// workspace turns read-only or the session pauses: off, saying why on
// themselves, and back with their own tooltip once writes may go again.
TEST_F(MoodboardViewTest, TheSheetsWriteButtonsSayWhyTheyAreOffWhileWritesAreBlocked)
{
    seedCollection();
    opened();
    EditorialMoodboardView view(*state);
    view.show();
    struct Sheet
    {
        const char *name;
        const char *button;
        std::function<QWidget *()> open;
        const char *cancel;
    };
    const Sheet sheets[] = {
        {"folder editor", "saveFolder",
         [&]() -> QWidget * {
             view.openFolderEditor(std::nullopt);
             QWidget *editor = view.folderSheet()->content();
             if (auto *field = editor ? named<QLineEdit>(*editor, "folderName") : nullptr)
                 QTest::keyClicks(field, QStringLiteral("Sea & sky"));
             return editor;
         },
         "cancelFolder"},
        {"deletion question", "confirmDeletion",
         [&]() -> QWidget * {
             view.askToDelete({state->activeReferences().first(), std::nullopt});
             return view.deletionSheet()->content();
         },
         "cancelDeletion"},
    };
    const std::pair<const char *, std::function<void(bool)>> blocks[] = {
        {"read-only", [](bool on) { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(on); }},
        {"paused",
         [](bool on) {
             ReadOnlyGuardURLProtocol::setSessionState(on ? TovelBackendSessionState::none : TovelBackendSessionState::active);
         }},
    };
    struct Unblock
    {
        ~Unblock()
        {
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
            ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        }
    } unblock;
    for (const Sheet &sheet : sheets) {
        for (const auto &[blockName, block] : blocks) {
            SCOPED_TRACE(std::string(sheet.name) + " while " + blockName);
            QWidget *content = sheet.open();
            ASSERT_TRUE(content);
            auto *button = named<QAbstractButton>(*content, sheet.button);
            ASSERT_TRUE(button && button->isEnabled());
            const QString own = button->toolTip();
            block(true);
            emit state->changed();
            ASSERT_TRUE(state->writeRefusal());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->toolTip(), *state->writeRefusal()) << "said on the button itself";
            block(false);
            emit state->changed();
            EXPECT_TRUE(button->isEnabled());
            EXPECT_EQ(button->toolTip(), own);
            named<QAbstractButton>(*content, sheet.cancel)->click();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_EQ(assets->applied.size(), 0) << "nothing sent";
}

// Inside a folder, a tile's drag text dropped on "All creative references"
// as the window system delivers it moves the reference to the main
// collection, with the drop tint while it hovers; text of another Story, the
// text with a trailing space, or a drop while no change may start move
// nothing.
TEST_F(MoodboardViewTest, DropsOnTheWayBackMoveTheReferenceOutOfItsFolder)
{
    const QString into = assets->addFolder(storyText(), QStringLiteral("Into")).value(QStringLiteral("id")).toString();
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         referencePng(20, 20, Qt::red), into);
    opened();
    EditorialMoodboardView view(*state);
    view.show();
    state->selectFolder(state->folders().first().id);
    const std::optional<QString> text = state->dragText(state->activeReferences().first());
    ASSERT_TRUE(text);
    const auto deliver = [&](const QString &dropped) {
        auto *back = named<QPushButton>(view, "allReferences");
        EXPECT_TRUE(back);
        if (!back)
            return false;
        QMimeData data;
        data.setText(dropped);
        const QPoint at = back->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(back, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(back, &leave);
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(back, &drop);
        return drop.isAccepted();
    };
    QString otherStory = *text;
    otherStory.replace(uuidText(context.storyId), uuidText(QUuid::createUuid()));
    EXPECT_FALSE(deliver(otherStory));
    EXPECT_FALSE(deliver(*text + QLatin1Char(' ')));
    state->setWritable(false);
    EXPECT_FALSE(deliver(*text)) << "no change may start";
    state->setWritable(true);
    EXPECT_TRUE(deliver(*text));
    ASSERT_TRUE(waitUntil([&] { return !state->busy() && !state->pending(); }, kStandInFinishes));
    EXPECT_FALSE(state->activeReferences().first().folderId) << "in the main collection";
}

// Columns adapt to the width: as many as fit at 190 points or more with 14
// between them, sharing the width up to 420 each.
TEST(ReferenceGridColumns, FitTheWidth)
{
    struct Row
    {
        int width;
        int count;
        int columnWidth;
    };
    for (const Row &row : {Row{100, 1, 190}, Row{190, 1, 190}, Row{393, 1, 393}, Row{394, 2, 190},
                           Row{430, 2, 208}, Row{900, 4, 214}, Row{1000, 4, 239}, Row{1020, 5, 192},
                           Row{2000, 9, 209}}) {
        const EditorialReferenceGrid::Columns columns = EditorialReferenceGrid::columnsFor(row.width);
        EXPECT_EQ(columns.count, row.count) << row.width;
        EXPECT_EQ(columns.width, row.columnWidth) << row.width;
    }
}

// The painted tiles answer clicks by position: the menu button opens the
// organise menu ("Main collection" off in the main collection, the other
// folder on, "Reload preview"), the picture opens the viewer; a narrower
// grid takes fewer columns and grows taller.

} // namespace
} // namespace orvo::test
