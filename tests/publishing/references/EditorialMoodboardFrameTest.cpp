// The frame of a Story's collection: the heading and its controls where the
// operator is, what a failed or denied collection offers, the unfinished
// change's buttons, and a refresh that changes nothing on screen.
#include "MoodboardFixture.h"
#include "ReferenceFiles.h"

#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "support/ScreenRefresh.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

class MoodboardFrameTest : public MoodboardTest
{
protected:
    QString screenshots() const
    {
        return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/references"));
    }
    template <typename T>
    static T *named(QWidget &root, const char *name)
    {
        return root.findChild<T *>(QLatin1String(name));
    }
    static QString heading(QWidget &view)
    {
        auto *title = named<QLabel>(view, "moodboardTitle");
        return title ? title->text() : QString();
    }
    static QStringList menuItems(QWidget &view)
    {
        QStringList items;
        if (auto *button = named<QToolButton>(view, "folderMenu"); button && button->menu())
            for (QAction *action : button->menu()->actions())
                items << action->text();
        return items;
    }
    static QStringList captions(QWidget &root)
    {
        QStringList out;
        for (QAbstractButton *button : root.findChildren<QAbstractButton *>())
            if (button->isVisibleTo(&root) && !button->text().isEmpty())
                out << button->text();
        return out;
    }
    static bool shows(QWidget &root, const QString &text)
    {
        for (QLabel *label : root.findChildren<QLabel *>())
            if (label->isVisibleTo(&root) && label->text() == text)
                return true;
        return false;
    }
    // An upload whose bytes did not go, kept; `names` are the files chosen.
    void keptUpload(const QStringList &names)
    {
        standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-asset-files/operations/"),
                                                            QStringLiteral("POST")),
                         localbackend::Fault::status(503, "down", "text/plain").persistent());
        QStringList paths;
        for (const QString &name : names)
            paths << png(name, 20, 20);
        await(state->attach(paths, std::nullopt), kStandInFinishes);
        standIn.clearFaults();
        recoverIfNeeded();
        ASSERT_TRUE(state->pending());
    }
};

// The heading is the open folder's name, "Recently deleted" or the
// collection's title; the folder menu ("Creative organisation") and "[ + ADD ]"
// (its tooltip naming where files go) show outside Recently deleted; the way
// back shows inside a folder or Recently deleted.
TEST_F(MoodboardFrameTest, TheHeadingAndItsControlsFollowWhereTheOperatorIs)
{
    assets->addFolder(storyText(), QStringLiteral("Salt & Cedar"));
    const QJsonObject old = assets->addReference(standIn.backend(), storyText(), QStringLiteral("old.png"),
                                                 QStringLiteral("image/png"), referencePng(10, 10));
    assets->detach(storyText(), old.value(QStringLiteral("id")).toString(), 20);
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 600);
    view.show();
    struct Row
    {
        const char *where;
        std::function<void()> go;
        QString heading;
        QStringList menu; // empty: no folder menu
        QString addTip;   // empty: no "[ + ADD ]"
        bool wayBack;
    };
    const QUuid salt = state->folders().first().id;
    const QStringList rootMenu{QStringLiteral("New folder\u2026"), QStringLiteral("Recently deleted")};
    const Row rows[] = {
        {"the main collection", [&] { state->selectFolder(std::nullopt); }, QStringLiteral("Creative references"),
         rootMenu, QStringLiteral("Add ungrouped images or PDFs"), false},
        {"a folder", [&] { state->selectFolder(salt); }, QStringLiteral("Salt & Cedar"),
         {QStringLiteral("New folder\u2026"), QStringLiteral("Rename folder\u2026"), QStringLiteral("Delete folder\u2026"),
          QStringLiteral("Recently deleted")},
         QStringLiteral("Add images or PDFs to Salt & Cedar"), true},
        {"a folder no longer listed", [&] { state->selectFolder(QUuid::createUuid()); },
         QStringLiteral("Creative references"), rootMenu, QStringLiteral("Add ungrouped images or PDFs"), true},
        {"Recently deleted", [&] { view.setShowDeleted(true); }, QStringLiteral("Recently deleted"), {}, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.where);
        view.setShowDeleted(false);
        row.go();
        EXPECT_EQ(heading(view), row.heading);
        EXPECT_EQ(menuItems(view), row.menu);
        auto *add = named<QAbstractButton>(view, "addReferences");
        EXPECT_EQ(add != nullptr, !row.addTip.isEmpty());
        if (add) {
            EXPECT_EQ(add->text(), QStringLiteral("[ + ADD ]"));
            EXPECT_EQ(add->accessibleName(), QStringLiteral("Add creative references"));
            EXPECT_EQ(add->toolTip(), plainToolTip(row.addTip));
            EXPECT_TRUE(add->isEnabled());
        }
        if (auto *menu = named<QToolButton>(view, "folderMenu")) {
            EXPECT_EQ(menu->accessibleName(), QStringLiteral("Creative organisation"));
        }
        EXPECT_EQ(named<QAbstractButton>(view, "allReferences") != nullptr, row.wayBack);
        EXPECT_EQ(named<QAbstractButton>(view, "showRecentlyDeleted") != nullptr, row.heading != QLatin1String("Recently deleted"))
            << "the count button outside Recently deleted";
    }
    view.setShowDeleted(false);
    state->selectFolder(salt);
    saveThemeScreenshots(screenshots(), QStringLiteral("inside-a-folder"),
                         [&](QWidget &window) { return new EditorialMoodboardView(*state, &window); }, QSize(900, 300));

    // While a change may not start, the controls that start one are off and
    // the ways about still go.
    state->setWritable(false);
    EXPECT_FALSE(named<QAbstractButton>(view, "addReferences")->isEnabled());
    for (QAction *action : named<QToolButton>(view, "folderMenu")->menu()->actions())
        EXPECT_EQ(action->isEnabled(), action->text() == QLatin1String("Recently deleted")) << action->text().toStdString();
    named<QAbstractButton>(view, "allReferences")->click();
    EXPECT_FALSE(state->selectedFolder());
}

// A collection that could not be read says so and tries again; one denied
// says so, checks the access again through the sheet, and closes the folder
// editor and the deletion question over it (a failure leaves them open).
TEST_F(MoodboardFrameTest, FailedAndDeniedSayWhyAndOfferTheirWayOn)
{
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("r.png"), QStringLiteral("image/png"),
                         referencePng(10, 10));
    opened();
    EditorialMoodboardView view(*state);
    int rechecked = 0;
    view.recheck = [&] { ++rechecked; };
    view.resize(900, 400);
    view.show();
    const localbackend::RequestMatch list = localbackend::RequestMatch::prefix(
        QStringLiteral("/functions/v1/orvo-asset-files/stories/"), QStringLiteral("GET"));

    view.openFolderEditor(std::nullopt);
    standIn.addFault(list, localbackend::Fault::status(500, R"({"error":"storage_failed"})"));
    await(state->refresh(), kStandInFinishes);
    recoverIfNeeded();
    ASSERT_EQ(state->phase(), EditorialMoodboardState::Phase::failed);
    EXPECT_TRUE(shows(view, QStringLiteral("References could not be refreshed.")));
    EXPECT_TRUE(view.folderEditorOpen()) << "a failure leaves the sheet open";
    saveThemeScreenshots(screenshots(), QStringLiteral("failed"),
                         [&](QWidget &window) { return new EditorialMoodboardView(*state, &window); }, QSize(900, 220));
    auto *again = named<QAbstractButton>(view, "moodboardRetry");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->text(), QStringLiteral("[ TRY AGAIN ]"));
    EXPECT_TRUE(again->isEnabled());
    again->click();
    ASSERT_TRUE(waitUntil([&] { return state->phase() == EditorialMoodboardState::Phase::loaded; }, kStandInFinishes));

    view.askToDelete({state->activeReferences().first(), std::nullopt});
    ASSERT_TRUE(view.deletionSheet()->isRequested());
    standIn.addFault(list, localbackend::Fault::status(403, R"({"error":"access_required"})"));
    await(state->refresh(), kStandInFinishes);
    ASSERT_EQ(state->phase(), EditorialMoodboardState::Phase::denied);
    EXPECT_TRUE(shows(view, QStringLiteral("References are unavailable with your current access.")));
    EXPECT_FALSE(view.folderEditorOpen()) << "denied: the folder editor closes";
    EXPECT_FALSE(view.deletionSheet()->isRequested()) << "denied: the question closes";
    saveThemeScreenshots(screenshots(), QStringLiteral("denied"),
                         [&](QWidget &window) { return new EditorialMoodboardView(*state, &window); }, QSize(900, 220));
    auto *check = named<QAbstractButton>(view, "moodboardRecheck");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("[ CHECK AGAIN ]"));
    check->click();
    EXPECT_EQ(rechecked, 1);
}

// The unfinished change offers what its state allows: the file's name and
// how many more are queued; "[ CONTINUE ]"; "[ CHOOSE ORIGINAL ]" only once
// the file must be chosen again; "[ SKIP FILE ]" and "[ CANCEL REMAINING ]"
// with files queued, "[ CANCEL UPLOAD ]" without; all off while the
// collection cannot be written. While it runs, only its progress shows.
TEST_F(MoodboardFrameTest, TheUnfinishedChangeOffersWhatItsStateAllows)
{
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 400);
    view.show();
    QStringList chosen;
    view.chooseFiles = [&](QWidget *, bool several) {
        EXPECT_FALSE(several) << "the original is one file";
        return chosen;
    };
    keptUpload({QStringLiteral("one.png"), QStringLiteral("two.png"), QStringLiteral("three.png")});
    EXPECT_EQ(named<QLabel>(view, "pendingSummary")->text(), QStringLiteral("one.png"));
    EXPECT_EQ(named<QLabel>(view, "pendingMore")->text(), QStringLiteral("2 more selected"));
    EXPECT_EQ(captions(*named<QWidget>(view, "moodboardStatus")),
              (QStringList{QStringLiteral("[ CONTINUE ]"), QStringLiteral("[ SKIP FILE ]"),
                           QStringLiteral("[ CANCEL REMAINING ]")}))
        << "no file to choose again";

    // The file went missing: it is to be chosen again, which the status says.
    QFile::remove(files.filePath(QStringLiteral("one.png")));
    await(state->drainPending(), kStandInFinishes);
    ASSERT_TRUE(state->needsSource());
    auto *original = named<QAbstractButton>(view, "chooseOriginal");
    ASSERT_TRUE(original);
    EXPECT_TRUE(original->isEnabled());
    saveThemeScreenshots(screenshots(), QStringLiteral("status-choose-original"),
                         [&](QWidget &window) { return new EditorialMoodboardView(*state, &window); }, QSize(900, 260));

    // Not writable: nothing of it acts, choosing the file again included.
    state->setWritable(false);
    for (const char *name : {"continuePending", "chooseOriginal", "cancelUpload", "cancelRemaining"}) {
        SCOPED_TRACE(name);
        auto *button = named<QAbstractButton>(view, name);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isEnabled());
    }
    chosen = QStringList{png(QStringLiteral("one.png"), 20, 20)};
    const QByteArray bookmark = state->pending()->bookmark->bytes;
    QTest::mouseClick(named<QAbstractButton>(view, "chooseOriginal"), Qt::LeftButton);
    EXPECT_EQ(state->pending()->bookmark->bytes, bookmark) << "nothing rewritten";
    state->setWritable(true);

    // Cancelling the rest leaves one upload: "[ CANCEL UPLOAD ]" alone.
    await(state->cancelUpload(true), kStandInFinishes);
    EXPECT_FALSE(state->pending()) << "cancelled";
}

// Inside a folder, a refresh that changes nothing, and the pictures of its
// tiles arriving, leave the header, its open menu and the focus on "All
// creative references" alone; another operator's new reference and the
// operator's own deletion show in place.
TEST_F(MoodboardFrameTest, ARefreshChangingNothingLeavesTheCollectionAlone)
{
    const QString salt = assets->addFolder(storyText(), QStringLiteral("Salt & Cedar")).value(QStringLiteral("id")).toString();
    for (int n = 0; n < 3; ++n)
        assets->addReference(standIn.backend(), storyText(), QStringLiteral("r%1.png").arg(n), QStringLiteral("image/png"),
                             referencePng(30, 20, Qt::darkCyan), salt);
    opened();
    std::unique_ptr<QWidget> window;
    EditorialMoodboardView *view = nullptr;
    const auto tiles = [&] {
        auto *grid = view ? named<EditorialReferenceGrid>(*view, "referenceGrid") : nullptr;
        return grid ? int(grid->references().size()) : -1;
    };
    runScreenRefreshRow({
        "Moodboard",
        [&]() -> QWidget * {
            window = std::make_unique<QWidget>();
            view = new EditorialMoodboardView(*state, window.get());
            window->resize(900, 700);
            view->resize(900, 700);
            window->show();
            state->selectFolder(state->folders().first().id);
            QApplication::processEvents();
            return window.get();
        },
        [&](QWidget &) {
            auto *back = named<QAbstractButton>(*view, "allReferences");
            EXPECT_TRUE(back);
            if (back)
                back->setFocus(Qt::TabFocusReason);
            auto *menuButton = named<QToolButton>(*view, "folderMenu");
            QMenu *menu = menuButton ? menuButton->menu() : nullptr;
            if (menu)
                openMenuOnItem(*menu, *menuButton, 0);
            return ScreenWork{nullptr, menu, nullptr, {}};
        },
        [&] {
            ASSERT_NO_THROW(await(state->refresh(), kStandInFinishes));
            // The tiles' pictures land meanwhile.
            waitUntil([&] {
                int settled = 0;
                for (const auto &entry : state->thumbnails())
                    settled += entry.content != EditorialMoodboardState::Thumbnail::Content::loading;
                return settled == 3;
            }, kStandInFinishes);
        },
        [&] {
            assets->addReference(standIn.backend(), storyText(), QStringLiteral("another.png"), QStringLiteral("image/png"),
                                 referencePng(30, 20, Qt::darkYellow), salt);
            ASSERT_NO_THROW(await(state->refresh(), kStandInFinishes));
        },
        [&] { await(state->perform(EditorialAssetActionKind::detach, state->folderReferences().first()), kStandInFinishes); },
        [&](QWidget &) { return tiles() == 4; },
        [&](QWidget &) { return tiles() == 3 && named<QAbstractButton>(*view, "showRecentlyDeleted"); },
    });
}

// Names from the collection show as typed: a folder's in the heading, the
// add button's tooltip, a tile's "Move to" menu and the deletion question; a
// file's on its tile as screen readers read it.
TEST_F(MoodboardFrameTest, NamesShowAsTyped)
{
    assets->addFolder(storyText(), QStringLiteral("Salt & <b>Cedar</b>"));
    assets->addReference(standIn.backend(), storyText(), QStringLiteral("Cliffs & <i>caves</i>.png"),
                         QStringLiteral("image/png"), referencePng(30, 20, Qt::darkCyan));
    opened();
    EditorialMoodboardView view(*state);
    view.resize(900, 600);
    view.show();
    auto *grid = named<EditorialReferenceGrid>(view, "referenceGrid");
    ASSERT_TRUE(grid && grid->folderCount() == 1 && grid->references().size() == 1);
    QAccessibleInterface *tiles = QAccessible::queryAccessibleInterface(grid);
    ASSERT_TRUE(tiles && tiles->childCount() == 2);
    EXPECT_EQ(tiles->child(0)->text(QAccessible::Name), QStringLiteral("Salt & <b>Cedar</b>"));
    EXPECT_EQ(tiles->child(1)->text(QAccessible::Name), QStringLiteral("Cliffs & <i>caves</i>.png"));
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->menuButtonRect(1).center());
    auto *menu = grid->findChild<QMenu *>(QStringLiteral("referenceActions"));
    ASSERT_TRUE(menu);
    expectShownAsTyped(*menu, {QStringLiteral("Salt & <b>Cedar</b>")});
    menu->close();

    state->selectFolder(state->folders().first().id);
    EXPECT_EQ(heading(view), QStringLiteral("Salt & <b>Cedar</b>"));
    EXPECT_EQ(named<QLabel>(view, "moodboardTitle")->textFormat(), Qt::PlainText);
    EXPECT_EQ(named<QAbstractButton>(view, "addReferences")->toolTip(),
              plainToolTip(QStringLiteral("Add images or PDFs to Salt & <b>Cedar</b>")));
    expectShownAsTyped(view);
    view.askToDelete({std::nullopt, state->folders().first()});
    auto *subject = named<QLabel>(*view.deletionSheet()->content(), "deletionSubject");
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->text(), QStringLiteral("Salt & <b>Cedar</b>"));
    EXPECT_EQ(subject->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace orvo::test
