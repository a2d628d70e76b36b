#include "PublishingReadOnlySupport.h"

#include "app/session/WorkspaceSession.h"
#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/DiscussionReadOnlyChecks.h"
#include "design/theme/Fonts.h"
#include "localbackend/demo/DemoAreas.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterDetailView.h"
#include "publishing/production/views/EditorialProductionView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/references/EditorialAssetJournal.h"
#include "publishing/references/EditorialAssetService.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/references/views/EditorialReferenceGrid.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "design/sheet/SheetHost.h"
#include "publishing/stories/StorySheetState.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/EditorialLeadsView.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace orvo::test {

// The controls that must say why themselves, in their tooltip, not only
// through a line of the window: each is on the screen, off, and names the
// block's reason (what `stillWorks` runs once the rest was pressed).
// A record's thread under the block: nothing is sent, the composer and
// every message's controls say why, and its notes are still read.
std::function<void(QWidget &)> threadReadsAndSendsNothing(WriteBlock block)
{
    return [block](QWidget &screen) {
        auto *thread = qobject_cast<ContextDiscussionView *>(&screen);
        ASSERT_NE(thread, nullptr);
        threadRefusesAndSaysWhy(*thread, block);
    };
}

std::function<void(QWidget &)> threadWithoutPosting()
{
    return [](QWidget &screen) {
        auto *thread = qobject_cast<ContextDiscussionView *>(&screen);
        ASSERT_NE(thread, nullptr);
        threadWithoutPostingSaysSo(*thread);
    };
}

std::function<void(QWidget &)> sayWhyThemselves(WriteBlock block, QStringList controls)
{
    return [block, controls](QWidget &screen) {
        for (const QString &control : controls) {
            SCOPED_TRACE(control.toStdString());
            QList<QAbstractButton *> shown;
            for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
                if (button->isVisible()
                    && (button->objectName() == control || writeControlCaption(*button) == control))
                    shown.append(button);
            }
            EXPECT_FALSE(shown.isEmpty()) << "it is on the screen";
            for (const QAbstractButton *button : shown) {
                EXPECT_FALSE(button->isEnabled()) << "it is off";
                EXPECT_TRUE(saysWriteBlock(button->toolTip(), block))
                    << "its tooltip says why: " << button->toolTip().toStdString();
            }
        }
    };
}

// The desk view once the demo's Issue and its entries are read.
EditorialDeskView *publishingReadOnlyDesk(ReadOnlyShell &console)
{
    registerBundledFonts();
    auto *view = console.stage().moduleView<EditorialDeskView>();
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    if (!view || !waitUntil([&] { return desk.workspace().has_value() && desk.selectedIssue(); }, kStandInFinishes))
        return nullptr;
    return view;
}

EditorialContributorInspector *shownDeskInspector(EditorialDeskView &view, const QUuid &entry)
{
    EditorialContributorInspector *shown = nullptr;
    waitUntil(
        [&] {
            shown = nullptr;
            for (EditorialContributorInspector *inspector : view.findChildren<EditorialContributorInspector *>()) {
                if (inspector->isVisible() && inspector->entry() && inspector->entry()->id == entry
                    && inspector->findChild<QAbstractButton *>(QStringLiteral("pick")))
                    shown = inspector;
            }
            return shown != nullptr;
        },
        kStandInFinishes);
    return shown;
}

// The desk once its Stories are read; null when none came.
EditorialDeskState *publishingReadOnlyStories(ReadOnlyShell &console)
{
    if (!publishingReadOnlyDesk(console))
        return nullptr;
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    desk.storyReadsRequested = true;
    if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); }, kStandInFinishes)) {
        desk.showPage(QStringLiteral("By Story"));
        if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); }, kStandInFinishes))
            return nullptr;
    }
    return &desk;
}

// The thread of a demo Story's discussion entry, opened from its sheet (reading
// it is no change); null when it does not open.
ContextDiscussionView *openStoryDiscussion(ReadOnlyShell &console, const char *story)
{
    EditorialDeskState *desk = publishingReadOnlyStories(console);
    if (!desk)
        return nullptr;
    desk->openStory(localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/") + QLatin1String(story)));
    ContextDiscussionButton *entry = nullptr;
    readOnlySheet(console, [&](QWidget &sheet) {
        entry = sheet.findChild<ContextDiscussionButton *>(QStringLiteral("discussionEntry"));
        return entry && entry->isEnabled() && entry->count().has_value();
    });
    if (!entry)
        return nullptr;
    entry->click();
    ContextDiscussionView *thread = entry->popover() ? entry->popover()->thread() : nullptr;
    if (!thread
        || !waitUntil([&] { return thread->store().phase() == ContextDiscussionState::Phase::loaded; }, kStandInFinishes))
        return nullptr;
    return thread;
}


namespace {

// The desk page `page` on screen with what it reads in: the Stories, and the
// page's own part (the board, the production strips, the leads) built from
// its answer. Its controls are only judged then.
bool deskPageFilledIn(EditorialDeskView &view, EditorialDeskState &desk, const QString &page)
{
    if (desk.storyPhase() != EditorialLoad::loaded)
        return false;
    if (page == QLatin1String("By Story"))
        return view.content() == EditorialDeskView::Content::byStory;
    if (page == QLatin1String("By Issue"))
        return view.content() == EditorialDeskView::Content::byIssue && desk.board().phase() == EditorialLoad::loaded
               && desk.board().data();
    if (page == QLatin1String("Production")) {
        const auto *production = view.findChild<EditorialProductionView *>();
        return view.content() == EditorialDeskView::Content::production && production && production->isVisible()
               && production->pageState() == EditorialProductionView::PageState::list;
    }
    if (page == QLatin1String("Leads")) {
        const auto *leads = view.findChild<EditorialLeadsView *>();
        return view.content() == EditorialDeskView::Content::leads && leads && leads->isVisible() && leads->ready();
    }
    ADD_FAILURE() << "no readiness known for the page " << page.toStdString();
    return false;
}

} // namespace

// One of the desk's pages, once it is filled in.
ReadOnlyRowEntry publishingReadOnlyPage(const char *name, const char *page, QStringList saysWhy)
{
    return {name, TovelModule::publishing, [page, saysWhy](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, page]() -> QWidget * {
                    EditorialDeskView *view = publishingReadOnlyDesk(console);
                    if (!view)
                        return nullptr;
                    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                    const QString shown = QString::fromLatin1(page);
                    desk.showPage(shown);
                    if (!waitUntil([&] { return deskPageFilledIn(*view, desk, shown); }, kStandInFinishes))
                        return nullptr;
                    return view;
                };
                // The Leads page's Issue filter chooses what is shown.
                row.notWrites = {QStringLiteral("leadsIssue")};
                row.stillWorks = sayWhyThemselves(console.block(), saysWhy);
                return row;
            }};
}


// The demo Story with creative references (pictures, a folder, one recently
// deleted), open on its Files page once its collection is read; with `kept`
// an upload of an earlier run is waiting in the keychain.
QWidget *publishingReadOnlyReferences(ReadOnlyShell &console, bool kept)
{
    EditorialDeskState *desk = publishingReadOnlyStories(console);
    if (!desk)
        return nullptr;
    const QUuid coast = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/coast"));
    if (kept) {
        EditorialAssetPending pending;
        pending.context = EditorialAssetContext{console.app().auth().currentSession()->user.id,
                                                localbackend::demo::tenantId(), coast};
        pending.operationId = QUuid::createUuid();
        pending.cancelId = QUuid::createUuid();
        EditorialAssetUpload upload;
        upload.operationId = pending.operationId;
        upload.input.storyId = coast;
        upload.input.originalName = QStringLiteral("Kept & waiting.png");
        upload.input.contentType = QStringLiteral("image/png");
        upload.input.byteSize = 3;
        upload.input.sha256 = assetDigest(QByteArray("png"));
        pending.upload = upload;
        EditorialAssetJournal journal(console.app().auth().keychain());
        await(journal.save(pending), kStandInFinishes);
    }
    desk->openStory(coast);
    return readOnlySheet(console, [kept](QWidget &sheet) {
        auto *view = qobject_cast<EditorialStorySheetView *>(&sheet);
        if (view && view->sheet().tab() != QLatin1String("Files"))
            view->sheet().setTab(QStringLiteral("Files"));
        EditorialMoodboardState *references = view ? view->sheet().references() : nullptr;
        if (!references || references->phase() != EditorialMoodboardState::Phase::loaded)
            return false;
        if (kept)
            return references->pending().has_value();
        auto *grid = sheet.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        return grid && grid->isVisible() && grid->tileCount() > 0;
    });
}


// The demo Story with a planned shoot of two days, opened on its Shoot panel
// once `ready` holds; `before` runs with the desk and the Story first (a
// change of an earlier run left in the keychain).
QWidget *publishingReadOnlyShoots(ReadOnlyShell &console, const std::function<bool(QWidget &)> &ready,
                                  const std::function<void(EditorialDeskState &, const EditorialStory &)> &before)
{
    EditorialDeskState *desk = publishingReadOnlyStories(console);
    if (!desk)
        return nullptr;
    const auto coast = std::find_if(desk->storyData()->stories.begin(), desk->storyData()->stories.end(),
                                    [](const EditorialStory &s) { return s.shoots && !s.shoots->isEmpty(); });
    if (coast == desk->storyData()->stories.end())
        return nullptr;
    if (before)
        before(*desk, *coast);
    desk->openStory(coast->id);
    return readOnlySheet(console, [ready](QWidget &sheet) {
        auto *view = qobject_cast<EditorialStorySheetView *>(&sheet);
        if (view && view->sheet().panel() != QLatin1String("Shoot"))
            view->sheet().setPanel(QStringLiteral("Shoot"));
        return ready(sheet);
    });
}

// The demo desk's first Story open on its sheet.
ReadOnlyRow publishingStorySheetRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * {
        EditorialDeskState *desk = publishingReadOnlyStories(console);
        if (!desk)
            return nullptr;
        desk->openStory(desk->storyData()->stories.first().id);
        return readOnlySheet(console, [](QWidget &sheet) {
            return sheet.findChild<QWidget *>(QStringLiteral("storyTitle")) != nullptr;
        });
    };
    row.stillWorks = sayWhyThemselves(
        console.block(), {QStringLiteral("addCandidateFromOverview"), QStringLiteral("storyOpportunitiesLink")});
    return row;
}

// The Shoot panel of the demo Story with a planned shoot: its cards' painted
// buttons are off, say why themselves (their tooltip, which screen readers
// read as their description), and a press opens nothing.
ReadOnlyRow publishingShootPanelRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * {
        return publishingReadOnlyShoots(console, [](QWidget &sheet) {
            for (SharedShootCards *cards : sheet.findChildren<SharedShootCards *>())
                if (cards->isVisible() && !cards->targets().isEmpty())
                    return true;
            return false;
        });
    };
    // The cards' buttons are painted: each is off, says why itself
    // (its tooltip, which screen readers read as its description),
    // and a press opens nothing.
    row.paintedControls = [](QWidget &screen, WriteBlock block) {
        for (SharedShootCards *cards : screen.findChildren<SharedShootCards *>()) {
            if (!cards->isVisible())
                continue;
            for (int target = 0; target < int(cards->targets().size()); ++target) {
                // The history's disclosure only reads.
                if (cards->targets().at(target).kind == SharedShootCards::Kind::history)
                    continue;
                SCOPED_TRACE(cards->targets().at(target).accessibleName.toStdString());
                EXPECT_FALSE(cards->targets().at(target).enabled) << "it is off";
                EXPECT_TRUE(saysWriteBlock(cards->targets().at(target).toolTip, block))
                    << "it says why itself, reads \"" << cards->targets().at(target).toolTip.toStdString()
                    << '"';
                cards->activate(target);
                QCoreApplication::processEvents();
                EXPECT_FALSE(shownSheetUnder(screen)) << "a press opens nothing";
            }
        }
    };
    row.stillWorks = [](QWidget &screen) {
        bool read = false;
        for (SharedShootCards *cards : screen.findChildren<SharedShootCards *>())
            read = read || (cards->isVisible() && cards->cardCount() > 0);
        EXPECT_TRUE(read) << "the shoots are read";
    };
    return row;
}

// The demo Story's creative references on its Files page: the folder menu's
// changes, the tiles' painted controls and Recently deleted's [ RESTORE ].
ReadOnlyRow publishingCreativeReferencesRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * { return publishingReadOnlyReferences(console, false); };
    // The header's folder menu: each item that changes something.
    row.writeActions = [](QWidget &screen) {
        QList<QAction *> items;
        if (auto *menu = screen.findChild<QToolButton *>(QStringLiteral("folderMenu")); menu && menu->menu())
            for (QAction *action : menu->menu()->actions())
                if (action->objectName() != QLatin1String("openRecentlyDeleted"))
                    items.append(action);
        return items;
    };
    // The tiles' painted controls: the delete buttons, each tile's
    // "Move to" and a folder tile's actions are off, and a press
    // asks nothing; Recently deleted's [ RESTORE ] too.
    row.paintedControls = [](QWidget &screen, WriteBlock block) {
        auto *grid = screen.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        ASSERT_TRUE(grid);
        for (int tile = 0; tile < grid->tileCount(); ++tile) {
            SCOPED_TRACE(grid->tileName(tile).toStdString());
            if (!grid->isFolderTile(tile)) {
                EXPECT_FALSE(grid->partEnabled(tile, EditorialReferenceGrid::Part::remove));
                const QString tip = grid->partToolTip(tile, EditorialReferenceGrid::Part::remove);
                EXPECT_TRUE(saysWriteBlock(tip, block)) << "it says why (tooltip: \"" << tip.toStdString() << "\")";
                grid->activate(tile, EditorialReferenceGrid::Part::remove);
                QCoreApplication::processEvents();
                EXPECT_FALSE(shownSheetUnder(screen)) << "a press asks nothing";
            }
            grid->activate(tile, EditorialReferenceGrid::Part::menu);
            QCoreApplication::processEvents();
            QMenu *menu = nullptr;
            for (QMenu *shown : grid->findChildren<QMenu *>())
                if (shown->isVisible())
                    menu = shown;
            ASSERT_TRUE(menu) << "its menu opens";
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator() && action->text() != QLatin1String("Reload preview")) {
                    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
                }
            }
            menu->close();
            QCoreApplication::processEvents();
        }
        auto *view = screen.findChild<EditorialMoodboardView *>();
        ASSERT_TRUE(view);
        view->setShowDeleted(true);
        const QList<QAbstractButton *> restores =
            view->findChildren<QAbstractButton *>(QStringLiteral("restoreReference"));
        EXPECT_FALSE(restores.isEmpty());
        for (QAbstractButton *restore : restores) {
            EXPECT_FALSE(restore->isEnabled()) << "[ RESTORE ]";
            EXPECT_TRUE(controlSaysWriteBlock(*restore, block))
                << "[ RESTORE ] says why (tooltip: \"" << shownToolTip(*restore).toStdString() << "\")";
        }
        view->setShowDeleted(false);
    };
    row.stillWorks = [](QWidget &screen) {
        auto *grid = screen.findChild<EditorialReferenceGrid *>(QStringLiteral("referenceGrid"));
        ASSERT_TRUE(grid);
        EXPECT_GT(grid->tileCount(), 0) << "the collection is read";
    };
    return row;
}

ReadOnlyRow publishingRelationshipPageRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * {
        EditorialDeskView *view = publishingReadOnlyDesk(console);
        EditorialDeskState &desk = console.session().publishingState().editorialDesk();
        TovelRelationshipState *store = desk.relationships();
        if (!view || !store)
            return nullptr;
        QCoro::connect(store->refresh(), store, [](bool) {});
        if (!waitUntil([&] { return store->data() && !store->isBusy() && !store->data()->opportunities.isEmpty(); },
                       kStandInFinishes))
            return nullptr;
        // A lead routed to the desk opens its page over it.
        view->viewState().update(view->viewState().discussionOpportunity,
                                 std::optional<QUuid>(store->data()->opportunities.first().id));
        return readOnlySheet(console);
    };
    return row;
}

// The shortlist's add form over the desk, a name typed.
ReadOnlyRow publishingAddToShortlistRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.sheet = true;
    row.open = [&console]() -> QWidget * {
        auto *view = console.stage().moduleView<EditorialDeskView>();
        EditorialDeskState &desk = console.session().publishingState().editorialDesk();
        if (!view || !waitUntil([&] { return desk.workspace().has_value() && desk.selectedIssue(); }, kStandInFinishes))
            return nullptr;
        view->viewState().setSheet(EditorialSheet::add);
        QWidget *sheet = readOnlySheet(console, [](QWidget &shown) {
            return qobject_cast<EditorialPersonFormView *>(&shown) && shown.findChild<QLineEdit *>();
        });
        if (!sheet)
            return nullptr;
        // A name typed, so the form's own rule (a name first) is not what holds the button back.
        QLineEdit *name = sheet->findChild<QLineEdit *>();
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ines Halloran"));
        waitUntil([&] { return desk.networkPhase() != EditorialLoad::loading; }, kStandInFinishes);
        return sheet;
    };
    row.stillWorks = [](QWidget &sheet) {
        QLineEdit *name = sheet.findChild<QLineEdit *>();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Ines Halloran")) << "what was typed stays";
    };
    return row;
}

// The Documents page with a live letter open in its detail.
ReadOnlyRow publishingDocumentsRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.open = [&console]() -> QWidget * {
        if (!publishingReadOnlyDesk(console))
            return nullptr;
        PublishingState &store = console.session().publishingState();
        store.setSubarea(PublishingSubarea::documents);
        // A live letter open in the detail, with its foot actions.
        if (!waitUntil(
                [&] {
                    return store.letters().hasLoaded && !store.letters().loading
                           && !store.segmentCredentials().isEmpty();
                },
                kStandInFinishes))
            return nullptr;
        const QUuid letter = store.segmentCredentials().first().id;
        store.selectCredential(letter);
        QWidget *column = console.shell().workspaceColumn();
        const bool shown = waitUntil(
            [&] {
                if (!column || !column->isVisible())
                    return false;
                const QList<LetterDetailView *> details = column->findChildren<LetterDetailView *>();
                return std::any_of(details.cbegin(), details.cend(), [&](const LetterDetailView *detail) {
                    return detail->isVisible() && detail->letter() && detail->letter()->id == letter
                           && detail->copyLinkButton()->isVisible();
                });
            },
            kStandInFinishes);
        return shown ? column : nullptr;
    };
    row.stillWorks = [](QWidget &screen) {
        // The link is still copied.
        for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QLatin1String("[ COPY LINK ]")) {
                QGuiApplication::clipboard()->clear();
                EXPECT_TRUE(button->isEnabled());
                button->click();
                EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("?src=share")));
            }
        }
    };
    return row;
}

// The call sheets with the live sheet open on its delivery pane.
ReadOnlyRow publishingCallSheetsRow(ReadOnlyShell &console)
{
    ReadOnlyRow row;
    row.open = [&console]() -> QWidget * {
        if (!publishingReadOnlyDesk(console))
            return nullptr;
        PublishingState &store = console.session().publishingState();
        CallSheetState &sheets = console.session().callSheetState();
        store.setSubarea(PublishingSubarea::documents);
        store.setDocumentKind(PublishingDocumentKind::callSheets);
        if (!waitUntil([&] { return sheets.hasLoaded() && !sheets.loading && !sheets.filteredSheets().isEmpty(); },
                       kStandInFinishes))
            return nullptr;
        // The live sheet open on its delivery pane, with the crew's actions.
        for (const CallSheetRead &sheet : sheets.filteredSheets()) {
            if (sheet.status == QLatin1String("active"))
                sheets.select(sheet.id);
        }
        if (!waitUntil([&] { return !sheets.crew.isEmpty(); }, kStandInFinishes))
            return nullptr;
        QWidget *column = console.shell().workspaceColumn();
        auto *detail = column ? column->findChild<CallSheetDetailView *>() : nullptr;
        if (!detail)
            return nullptr;
        detail->setPane(CallSheetDetailView::Pane::delivery);
        return column->isVisible() ? column : nullptr;
    };
    row.writeActions = [](QWidget &screen) {
        QList<QAction *> writes;
        if (auto *detail = screen.findChild<CallSheetDetailView *>()) {
            for (QAction *action : detail->actionsMenu()->actions()) {
                if (!action->text().startsWith(QLatin1String("Save")))
                    writes.append(action);
            }
        }
        return writes;
    };
    row.stillWorks = [](QWidget &screen) {
        // The PDFs are still saved and the links still copied.
        auto *detail = screen.findChild<CallSheetDetailView *>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->mainButton()->text(), QStringLiteral("[ MASTER PDF\u2026 ]"));
        EXPECT_TRUE(detail->mainButton()->isEnabled());
        QAction *catering = detail->menuAction(QStringLiteral("Save production & catering PDF\u2026"));
        ASSERT_NE(catering, nullptr);
        EXPECT_TRUE(catering->isEnabled());
        for (QAbstractButton *button : screen.findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->text() == QLatin1String("[ COPY LINK ]")) {
                EXPECT_TRUE(button->isEnabled());
            }
        }
    };
    return row;
}

} // namespace orvo::test
