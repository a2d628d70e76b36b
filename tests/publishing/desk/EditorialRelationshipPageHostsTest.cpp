// The relationship page in the console over the demo: each host opens it for
// its lead or brand (the Leads page's inspector, the desk's routed lead, the
// Story sheet's lead, a brand library's history), and a linked Story opened
// from the page reaches the Story sheet.
#include "DeskShellFixture.h"

#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "design/controls/DeskButtonChrome.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/leads/EditorialLeadHeaderActions.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/NewOpportunityView.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace orvo::test {
namespace {

// Every test here starts with the relationship store and the desk's Stories loaded, because SetUp
// waits for both. The helpers then turn demo titles into ids, move the desk to a page through its
// navigation state, and poll until the wanted sheet or view is up. The waits run to
// kStandInFinishes and most helpers drop the result, so a helper that finds nothing hands back
// null and the calling test has to check it before going on.
class RelationshipPageHostsTest : public DeskShellTest
{
protected:
    void SetUp() override
    {
        DeskShellTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the code below would go on to use a desk that was never set up.
        if (HasFatalFailure())
            return;
        TovelRelationshipState *store = desk().relationships();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(await(store->refresh(), kStandInFinishes));
        // The finished refresh is not enough by itself: leadTitled and brandNamed dereference
        // data(), so the store must hold data and be idle before a test body runs.
        ASSERT_TRUE(waitUntil([&] { return store->data().has_value() && !store->isBusy(); }, kStandInFinishes));
        // The request flag goes up before the reload. The reload's own result is not checked; the
        // wait below decides, since storySheetOf dereferences storyData().
        desk().storyReadsRequested = true;
        await(desk().reloadIfFilterChanged(), kStandInFinishes);
        ASSERT_TRUE(waitUntil([&] { return desk().storyData().has_value(); }, kStandInFinishes));
    }
    TovelRelationshipState &relationships() { return *desk().relationships(); }
    // The match is exact and case-sensitive, and the first lead with the title wins. An unknown
    // title records a non-fatal failure and returns a null id, so the test runs on but is already
    // marked failed.
    QUuid leadTitled(const QString &title)
    {
        for (const TovelOpportunity &lead : relationships().data()->opportunities)
            if (lead.title == title)
                return lead.id;
        ADD_FAILURE() << "no demo lead " << title.toStdString();
        return {};
    }
    QUuid brandNamed(const QString &name)
    {
        for (const TovelBrand &brand : relationships().data()->brands)
            if (brand.name == name)
                return brand.id;
        ADD_FAILURE() << "no demo brand " << name.toStdString();
        return {};
    }
    // The page a shown sheet holds (the page itself, or inside the brand sheet).
    static TovelRelationshipWorkspaceView *pageIn(SheetHost *sheet)
    {
        // A host that holds content but is not shown counts as having no page, so a sheet that is
        // still opening or has already closed never yields one.
        if (!sheet || !sheet->isShown() || !sheet->content())
            return nullptr;
        // The content itself is tried first because findChild looks at descendants only and would
        // miss a page that is the sheet's direct content.
        if (auto *page = qobject_cast<TovelRelationshipWorkspaceView *>(sheet->content()))
            return page;
        return sheet->content()->findChild<TovelRelationshipWorkspaceView *>();
    }
    // The host comes as a function, not a pointer, because it may not exist yet when the wait
    // begins. The function runs again on every poll, so whatever it does must bear repeating. The
    // result is null when no page shows in time.
    TovelRelationshipWorkspaceView *waitForPage(const std::function<SheetHost *()> &sheet)
    {
        TovelRelationshipWorkspaceView *page = nullptr;
        waitUntil([&] { return (page = pageIn(sheet())) != nullptr; }, kStandInFinishes);
        return page;
    }
    EditorialLeadsView *leadsPage()
    {
        desk().showPage(QStringLiteral("Leads"));
        EditorialLeadsView *leads = nullptr;
        // The view is looked up anew on each poll, so it need not exist yet when showPage returns.
        waitUntil([&] {
            leads = view().findChild<EditorialLeadsView *>();
            return leads && leads->isVisible() && leads->ready();
        }, kStandInFinishes);
        return leads;
    }
    // The Leads page on the talent leads, with the named lead selected and its inspector shown.
    EditorialLeadsView *leadsPageOn(const QString &kind, const QUuid &lead)
    {
        TovelLeadsNavigation &navigation = desk().leadsNavigation();
        navigation.kind = kind;
        navigation.selected = lead;
        navigation.inspectorVisible = true;
        // Notifying comes after all three fields are written, so listeners see the kind, the
        // selection and the inspector flag change together.
        navigation.notify();
        EditorialLeadsView *leads = leadsPage();
        // An inspector may still be showing another lead, so the wait compares the row's id
        // instead of stopping at the first inspector found. It can also end without one, which is
        // why callers test inspector() again.
        if (leads)
            waitUntil([&] { return leads->inspector() && leads->inspector()->row().o.id == lead; }, kStandInFinishes);
        return leads;
    }
    // The Story sheet of the desk's Story titled so, over the desk.
    EditorialStorySheetView *storySheetOf(const QString &title)
    {
        // With several Stories of the same title the last one wins, as the loop does not stop at a
        // match. Unlike leadTitled, a missing title records no failure here and simply gives null.
        std::optional<QUuid> id;
        for (const EditorialStory &story : desk().storyData()->stories)
            if (story.title == title)
                id = story.id;
        if (!id)
            return nullptr;
        desk().openStory(*id);
        EditorialStorySheetView *story = nullptr;
        waitUntil([&] {
            story = qobject_cast<EditorialStorySheetView *>(view().sheets().storySheet().content());
            return story && view().sheets().storySheet().isShown();
        }, kStandInFinishes);
        return story;
    }
};

// A lead opened as the operator does (the Leads page's new-opportunity sheet,
// by keys and clicks): its relationship page opens its discussion, as the
// demo's other leads' pages do, and Edit opportunity shows what was typed
// under the same name the new-opportunity sheet gave it.
TEST_F(RelationshipPageHostsTest, ANewLeadsPageHoldsItsDiscussionAndItsEditorItsTitle)
{
    EditorialLeadsView *leads = leadsPage();
    ASSERT_NE(leads, nullptr);
    auto *actions = view().findChild<EditorialLeadHeaderActions *>();
    ASSERT_NE(actions, nullptr);
    actions->addOpportunity()->click();
    ASSERT_TRUE(waitUntil([&] { return leads->creationSheet()->isShown(); }, kStandInFinishes));
    auto *form = qobject_cast<NewOpportunityView *>(leads->creationSheet()->content());
    ASSERT_NE(form, nullptr);
    auto *titleField = form->findChild<QLineEdit *>(QStringLiteral("opportunityTitle"));
    ASSERT_NE(titleField, nullptr);
    // The caption the sheet shows over the field the title goes into.
    QString newCaption;
    // The caption is found by position: with the field at y 100, a visible label at y 61 to 99
    // qualifies, and the last such label is kept. Since y() is relative to the parent widget, this
    // relies on the caption and the field sharing a parent.
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->isVisible() && label->y() < titleField->y() && label->y() > titleField->y() - 40)
            newCaption = label->text();
    QTest::keyClicks(titleField, QStringLiteral("Harbour gatefold"));
    QTest::keyClicks(form->subjectField(), QStringLiteral("Salt"));
    // The suggestions follow from the typed subject, so the list must have a row before item(0) is
    // used; on an empty list that would be null.
    ASSERT_TRUE(waitUntil([&] { return form->suggestionList()->count() > 0; }, kStandInFinishes));
    QListWidget *list = form->suggestionList();
    // The click goes to the viewport because visualItemRect is in viewport coordinates and the
    // viewport is the widget that receives a list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(waitUntil([&] { return form->createButton()->isEnabled(); }, kStandInFinishes));
    form->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !leads->creationSheet()->isRequested(); }, kStandInFinishes));
    // The new lead's id is taken from the navigation's selection, so the creation sheet has to be
    // finished with before it is read. The inspector must then show this same id.
    ASSERT_TRUE(desk().leadsNavigation().selected);
    const QUuid made = *desk().leadsNavigation().selected;

    // Edit opportunity: the field under the new sheet's caption holds the title.
    ASSERT_TRUE(waitUntil([&] { return leads->inspector() && leads->inspector()->row().o.id == made; }, kStandInFinishes));
    auto *edit = leads->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadEdit"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    ASSERT_TRUE(waitUntil([&] { return leads->editorSheet()->isShown() && leads->editorSheet()->content(); }, kStandInFinishes));
    QWidget *editor = leads->editorSheet()->content();
    // The editor is read as a grid with captions in column 0 and fields in column 1. Empty cells
    // and cells without a label or line edit come out as null and are passed over.
    const auto grid = editor->findChild<QGridLayout *>();
    ASSERT_NE(grid, nullptr);
    // Kept optional so that a missing caption (no value) fails differently from a caption found
    // over an empty field (an empty string).
    std::optional<QString> underCaption;
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto *caption = grid->itemAtPosition(row, 0) ? qobject_cast<QLabel *>(grid->itemAtPosition(row, 0)->widget()) : nullptr;
        auto *field = grid->itemAtPosition(row, 1) ? qobject_cast<QLineEdit *>(grid->itemAtPosition(row, 1)->widget()) : nullptr;
        // Case is ignored so that the two sheets may set the same caption in different letter
        // case.
        if (caption && field && caption->text().compare(newCaption, Qt::CaseInsensitive) == 0)
            underCaption = field->text();
    }
    EXPECT_EQ(underCaption, std::optional<QString>(QStringLiteral("Harbour gatefold")))
        << "\"" << newCaption.toStdString() << "\" in the new sheet is the same field in Edit opportunity";
    leads->editorSheet()->dialog()->reject();
    // The editor has to be off the screen before the inspector's footer button is pressed for the
    // next step.
    ASSERT_TRUE(waitUntil([&] { return !leads->editorSheet()->isShown(); }, kStandInFinishes));

    // Its relationship page, as the inspector opens it: the discussion is the lead's own.
    leads->inspector()->footer()->button()->click();
    TovelRelationshipWorkspaceView *page = waitForPage([&] { return leads->relationshipSheet(); });
    ASSERT_NE(page, nullptr);
    ContextDiscussionView *thread = nullptr;
    // The wait ends on any phase past idle and loading, a failed one included, so the check after
    // it can report the phase the thread settled in instead of a bare timeout. Block and thread
    // are looked up again on each poll.
    EXPECT_TRUE(waitUntil([&] {
        QWidget *block = page->findChild<QWidget *>(QStringLiteral("lead-discussion"));
        thread = block ? block->findChild<ContextDiscussionView *>() : nullptr;
        return thread && thread->store().phase() != ContextDiscussionState::Phase::idle
               && thread->store().phase() != ContextDiscussionState::Phase::loading;
    }, kStandInFinishes));
    // The EXPECT above does not stop the test, so the pointer still needs its own check before it
    // is dereferenced.
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->store().phase(), ContextDiscussionState::Phase::loaded)
        << "not \"" << ContextDiscussionView::kUnavailableText << "\"";
}

// Each host enters the page by its lead or brand and its close ends the host's sheet.
TEST_F(RelationshipPageHostsTest, EveryHostOpensThePageForItsLeadOrBrand)
{
    const QUuid portfolio = leadTitled(QStringLiteral("Portfolio story"));
    const QUuid verrier = brandNamed(QStringLiteral("Maison Verrier"));
    // open performs the host's own steps and returns its sheet, or null if a step did not get
    // there. entry must equal the page's entry exactly, while title need only occur somewhere in
    // the header.
    struct Host
    {
        const char *name;
        std::function<SheetHost *()> open;
        RelationshipPageEntry entry;
        QString title;
    };
    // The last two hosts expect the same header, MAISON VERRIER, but different entries: one comes
    // in by the lead, the other by the brand. The header alone could not tell them apart.
    const Host hosts[] = {
        {"the Leads inspector's [ OPEN FULL RELATIONSHIP ]",
         [&]() -> SheetHost * {
             EditorialLeadsView *leads = leadsPageOn(QStringLiteral("talent"), portfolio);
             if (!leads || !leads->inspector())
                 return nullptr;
             DeskButtonChrome *full = leads->inspector()->footer()->button();
             EXPECT_TRUE(full->isEnabled()) << "the desk offers the page";
             full->click();
             return leads->relationshipSheet();
         },
         RelationshipPageEntry::opportunity(portfolio), QStringLiteral("ADA VOSS")},
        {"the desk's routed lead",
         [&]() -> SheetHost * {
             // Nothing is clicked here: writing the lead's id into the view state is what opens
             // the sheet. The host's address is returned at once, shown or not, and waitForPage
             // does the waiting.
             view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>(portfolio));
             return &view().sheets().relationshipSheet();
         },
         RelationshipPageEntry::opportunity(portfolio), QStringLiteral("ADA VOSS")},
        {"the Story sheet's lead",
         [&]() -> SheetHost * {
             EditorialStorySheetView *story = storySheetOf(QStringLiteral("The Northern Coast"));
             if (!story)
                 return nullptr;
             story->sheet().openOpportunity(leadTitled(QStringLiteral("Spring cover partnership")));
             return story->findChild<SheetHost *>(QStringLiteral("relationshipSheet"));
         },
         RelationshipPageEntry::opportunity(leadTitled(QStringLiteral("Spring cover partnership"))),
         QStringLiteral("MAISON VERRIER")},
        {"the brand library's [ RELATIONSHIP HISTORY ]",
         [&]() -> SheetHost * {
             EditorialLeadsView *leads = leadsPageOn(QStringLiteral("brand"), leadTitled(QStringLiteral("Spring cover partnership")));
             if (!leads)
                 return nullptr;
             // The library opens from the navigation flag, so the flag is set first and then
             // announced. The sheet's content is cast only inside the wait, as it may not be there
             // yet.
             desk().leadsNavigation().library = true;
             desk().leadsNavigation().notify();
             TovelBrandLibraryView *library = nullptr;
             waitUntil([&] {
                 library = qobject_cast<TovelBrandLibraryView *>(leads->librarySheet()->content());
                 return library && leads->librarySheet()->isShown();
             }, kStandInFinishes);
             if (!library)
                 return nullptr;
             library->library()->select(verrier);
             QAbstractButton *history = nullptr;
             // The history button is looked for only after the brand is selected, and polled for,
             // since it may appear later than the selection.
             waitUntil([&] { return (history = library->findChild<QAbstractButton *>(QStringLiteral("relationshipHistory"))); },
                       kStandInFinishes);
             if (!history)
                 return nullptr;
             history->click();
             return library->historySheet();
         },
         RelationshipPageEntry::brand(verrier), QStringLiteral("MAISON VERRIER")},
    };
    for (const Host &host : hosts) {
        SCOPED_TRACE(host.name);
        SheetHost *sheet = nullptr;
        // open is tried again on each poll until it returns a host; from then on the stored
        // pointer is used. Without that, later polls would repeat the host's clicks and
        // navigation.
        TovelRelationshipWorkspaceView *page = waitForPage([&] { return sheet ? sheet : (sheet = host.open()); });
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->state().entry(), host.entry);
        // The entry is checked at once but the header is polled, because its text may follow after
        // the page itself is up.
        EXPECT_TRUE(waitUntil([&] { return page->state().headerTitle().contains(host.title); }, kStandInFinishes))
            << page->state().headerTitle().toStdString();
        EXPECT_NE(page->state().desk(), nullptr) << "the page reads the desk";
        // The sheet may be destroyed along with the view that owns it. QPointer turns null in that
        // case, which counts as closed, where a plain pointer would be left dangling.
        QPointer<SheetHost> held(sheet);
        page->footerCloseButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !held || !held->isShown(); }, kStandInFinishes)) << "the page's close ends it";
        // Puts the desk back for the next host: the Story sheet's host leaves a Story open and the
        // brand library's leaves the library flag set. The reset runs after every host, needed or
        // not.
        desk().closeStory();
        desk().leadsNavigation().library = false;
        desk().leadsNavigation().notify();
        QApplication::processEvents();
    }
}

// A linked Story chosen on the page ends the page, then the Story opens in
// its sheet over the desk: from the desk's sheet and from the Leads page.
TEST_F(RelationshipPageHostsTest, ALinkedStoryOpenedFromThePageReachesTheStorySheet)
{
    const QUuid cover = leadTitled(QStringLiteral("Spring cover partnership"));
    // Both hosts open the same lead, so the second round shows that the way to the Story sheet
    // does not depend on which sheet held the page.
    const std::function<SheetHost *()> hosts[] = {
        [&]() -> SheetHost * {
            view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>(cover));
            return &view().sheets().relationshipSheet();
        },
        [&]() -> SheetHost * {
            EditorialLeadsView *leads = leadsPageOn(QStringLiteral("brand"), cover);
            if (!leads || !leads->inspector())
                return nullptr;
            leads->inspector()->footer()->button()->click();
            return leads->relationshipSheet();
        },
    };
    for (const auto &open : hosts) {
        // Unlike the table above, open runs once here. A null host makes waitForPage run out its
        // time, and the assertion then ends the test.
        SheetHost *sheet = open();
        TovelRelationshipWorkspaceView *page = waitForPage([&] { return sheet; });
        ASSERT_NE(page, nullptr);
        // The column builds again as the desk's Stories arrive: the row on screen is the one to press.
        TovelRelationshipLinkRow *linked = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Cleared on each poll so that a row found earlier and since removed by a rebuild is
            // not clicked. Of several visible rows the last one is taken.
            linked = nullptr;
            for (TovelRelationshipLinkRow *row : page->findChildren<TovelRelationshipLinkRow *>(QStringLiteral("linkedStory")))
                if (row->isVisible())
                    linked = row;
            return linked != nullptr;
        }, kStandInFinishes)) << "the spring cover's Stories are listed";
        // The id is read before the click, because the click ends the page and the row may go with
        // it.
        const QUuid story = linked->property("storyId").toUuid();
        QPointer<SheetHost> held(sheet);
        linked->click();
        EXPECT_TRUE(waitUntil([&] { return !held || !held->isShown(); }, kStandInFinishes));
        // Both halves matter: the desk must name the chosen Story as the opened one, and its sheet
        // must actually be on screen.
        EXPECT_TRUE(waitUntil([&] { return desk().openedStory() == story && view().sheets().storySheet().isShown(); },
                              kStandInFinishes))
            << "the Story sheet shows the chosen Story";
        // Closed again so that the second host starts with no Story over the desk.
        desk().closeStory();
        QApplication::processEvents();
    }
}

// Ada Voss's page as the Leads page opens it, in both looks.
TEST_F(RelationshipPageHostsTest, TheLeadsPagesRelationshipPageInBothLooks)
{
    EditorialLeadsView *leads = leadsPageOn(QStringLiteral("talent"), leadTitled(QStringLiteral("Portfolio story")));
    ASSERT_TRUE(leads && leads->inspector());
    leads->inspector()->footer()->button()->click();
    TovelRelationshipWorkspaceView *page = waitForPage([&] { return leads->relationshipSheet(); });
    ASSERT_NE(page, nullptr);
    // The pictures are taken only once history events are listed and the store is idle, so they
    // show a filled column and no read still under way.
    ASSERT_TRUE(waitUntil([&] { return !page->state().historyColumnEvents().isEmpty() && !relationships().isBusy(); },
                          kStandInFinishes));
    // The path is relative to the directory the test is run from, and mkpath creates the missing
    // folders.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    QDir().mkpath(dir);
    for (const char *mode : {"dark", "light"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        // Lets the widgets take up the new theme before the window is grabbed.
        QApplication::processEvents();
        const QString file = QStringLiteral("relationship-page-from-leads-%1.png").arg(QString::fromLatin1(mode));
        EXPECT_TRUE(orvo::test::saveScreenshot(page->window()->grab(), QDir(dir).filePath(file))) << file.toStdString();
    }
    // ThemeManager is shared by the whole process, so a light mode left behind would carry over
    // into later tests.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    // Left open: the shell goes with the page's sheet up, whose dialog goes
    // with the view hosting it while the shell takes its children down.
}

// The update sub-page over the page, as the gate-flip table's rows run: the
// typed title survives the gate and the module switch, while the emptied
// relationship store is read anew under the form.
TEST_F(RelationshipPageHostsTest, TheUpdateSubPageKeepsItsInputOverTheGateAndTheModuleSwitch)
{
    const QUuid portfolio = leadTitled(QStringLiteral("Portfolio story"));
    // Finds the update form's visible title field afresh on each call, because the content may
    // have been rebuilt since the last one. A sheet without content gives an empty list, and a
    // field that never shows gives null.
    const auto title = [](SheetHost &sheet) -> QLineEdit * {
        QLineEdit *shown = nullptr;
        waitUntil([&] {
            for (QLineEdit *field : sheet.content() ? sheet.content()->findChildren<QLineEdit *>(QStringLiteral("eventTitle"))
                                                    : QList<QLineEdit *>())
                if (field->isVisible())
                    shown = field;
            return shown != nullptr;
        }, kStandInFinishes);
        return shown;
    };
    // The row supplies the steps that the shared gate-flip run needs: open the sub-page, type into
    // it, and read it back. The last two look the field up through the sheet they are given, so
    // neither holds on to a widget from before the flip.
    const SheetGateFlipRow row{
        "the relationship page's update sub-page",
        [&]() -> SheetHost * {
            view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>(portfolio));
            TovelRelationshipWorkspaceView *page = waitForPage([&] { return &view().sheets().relationshipSheet(); });
            if (!page)
                return nullptr;
            page->state().navigate(TovelRelationshipPage::update(), false);
            // The sheet returned is the page's own sub-page host, not the relationship sheet under
            // it, so the run follows the form that holds the typed text.
            SheetHost *sheet = page->subPageSheet();
            waitUntil([&] { return sheet->isShown() && title(*sheet); }, kStandInFinishes);
            return sheet;
        },
        [&](SheetHost &sheet, const QString &text) {
            QLineEdit *field = title(sheet);
            ASSERT_NE(field, nullptr);
            typeIntoLineEdit(*field, text);
        },
        [&](SheetHost &sheet) {
            QLineEdit *field = title(sheet);
            // A missing field reads as an empty string, which cannot equal a typed title, so a
            // lost form shows up as lost input.
            return field ? field->text() : QString();
        }};
    SheetGateFlipStage flip = stage->stage();
    flip.signInAgain = true;
    runSheetGateFlipRow(flip, row);
}


// The demo lead's discussion with its notes: embedded in the lead's page (the
// "lead-discussion" block) and in the popover of the Leads inspector's control.
TEST_F(RelationshipPageHostsTest, TheDemoLeadsDiscussionShowsInItsPageAndFromTheLeadsInspector)
{
    const QUuid cover = leadTitled(QStringLiteral("Spring cover partnership"));
    // The order of the tests matters: page() is dereferenced only once the phase is loaded, and
    // last() is called only on a non-empty list. Subject type and id rule out another lead's
    // thread, and the last message's text shows that the demo's notes arrived.
    const auto showsTheLeadsNotes = [&](const ContextDiscussionView *thread) {
        if (!thread || !thread->isVisible() || thread->store().phase() != ContextDiscussionState::Phase::loaded)
            return false;
        const ContextPage &page = *thread->store().page();
        return page.subjectType == QLatin1String("editorial_lead") && page.subjectId == cover
               && !page.messages.isEmpty()
               && page.messages.last().body == std::optional<QString>(QStringLiteral("On it; draft tomorrow."));
    };

    view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>(cover));
    SheetHost *sheet = &view().sheets().relationshipSheet();
    TovelRelationshipWorkspaceView *page = waitForPage([&] { return sheet; });
    ASSERT_NE(page, nullptr);
    QWidget *block = page->findChild<QWidget *>(QStringLiteral("lead-discussion"));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(waitUntil([&] { return showsTheLeadsNotes(block->findChild<ContextDiscussionView *>()); },
                          kStandInFinishes))
        << "the page's block holds the lead's thread";
    // One heading names the block: the thread under it does not repeat it.
    int headings = 0;
    for (QLabel *label : block->findChildren<QLabel *>())
        headings += label->isVisible() && label->text().compare(QStringLiteral("Discussion"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(headings, 1) << "\"Discussion\" twice over the lead's thread";
    QPointer<SheetHost> held(sheet);
    page->footerCloseButton()->click();
    // The page's sheet must be closed before the Leads page is brought up, so that the popover's
    // thread is not confused with the one just checked.
    ASSERT_TRUE(waitUntil([&] { return !held || !held->isShown(); }, kStandInFinishes));

    EditorialLeadsView *leads = leadsPageOn(QStringLiteral("brand"), cover);
    ASSERT_TRUE(leads && leads->inspector());
    auto *control = leads->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadDiscussion"));
    ASSERT_NE(control, nullptr);
    // click() does nothing on a disabled button, so this fails at once where the wait below would
    // only time out.
    ASSERT_TRUE(control->isEnabled());
    control->click();
    ContextDiscussionPopover *popover = nullptr;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The popover is a window of its own, so it is sought among the application's
            // top-level widgets and not under the Leads page. The pointer is cleared on each poll
            // so that one closed meanwhile is not kept.
            popover = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<ContextDiscussionPopover *>(w); p && p->isVisible())
                    popover = p;
            return popover && showsTheLeadsNotes(popover->thread());
        },
        kStandInFinishes))
        << "the inspector's control opens the lead's thread in a popover";
    // The expectation above does not stop the test, so the popover may still be null here.
    if (popover)
        popover->close();
}

} // namespace
} // namespace orvo::test
