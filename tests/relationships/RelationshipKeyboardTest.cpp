// The relationship pages and editors in the console's shell over the demo
// desk, as the keyboard and a screen reader meet them: the brand library and
// the Leads page's sheets opened from the Leads page, a lead's relationship
// page with its sub-page, and the organisation sheet of a person's brand
// panel in the desk's inspector.
#include "support/KeyboardTable.h"
#include "relationships/RelationshipSheetOpeners.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"
#include "support/SheetGateFlip.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QAbstractButton>

#include <algorithm>
#include <QTest>

#include <gtest/gtest.h>

// Named apart: a unity build joins this file to the desk's keyboard rows.
namespace orvo::test::relationship_keyboard {
namespace {

class RelationshipKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The desk in the shell with the demo's relationships read.
EditorialDeskView *openDesk(KeyboardConsole &console)
{
    registerBundledFonts();
    console.shell(TovelModule::publishing);
    console.session().publishingState().setSubarea(PublishingSubarea::editorialDesk);
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    EditorialDeskView *view = nullptr;
    const bool read = waitUntil(
        [&] {
            view = console.stage().moduleView<EditorialDeskView>();
            TovelRelationshipState *store = desk.relationships();
            return view && desk.workspace().has_value() && store && store->data().has_value() && !store->isBusy();
        },
        kStandInFinishes);
    return read ? view : nullptr;
}

QWidget *shownDialog(SheetHost *sheet)
{
    if (!sheet
        || !waitUntil([&] { return sheet->isShown() && sheet->dialog() && sheet->dialog()->isVisible() && sheet->content(); },
                      kStandInFinishes))
        return nullptr;
    sheet->dialog()->resize(sheet->dialog()->sizeHint().expandedTo(sheet->dialog()->size()));
    return sheet->dialog();
}

// The Leads page on `kind`'s leads, ready; with `lead`, that lead selected
// and its inspector shown.
EditorialLeadsView *openLeads(KeyboardConsole &console, const QString &kind,
                              std::optional<QString> leadTitle = std::nullopt)
{
    EditorialDeskView *view = openDesk(console);
    return view ? shownLeads(*view, console.session().publishingState().editorialDesk(), kind, leadTitle) : nullptr;
}

// The Leads page's brand library; its dialog.
QWidget *openBrandLibrary(KeyboardConsole &console)
{
    EditorialLeadsView *leads = openLeads(console, QStringLiteral("brand"));
    if (!leads)
        return nullptr;
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    desk.leadsNavigation().library = true;
    desk.leadsNavigation().notify();
    return shownDialog(leads->librarySheet());
}

// The dialog of the sheet shown over the shell once its content is, or
// holds, a `form`.
QWidget *shownForm(KeyboardConsole &console, const char *form)
{
    SheetHost *sheet = shownFormUnder(console.stage().shell(), form).sheet;
    return sheet ? shownDialog(sheet) : nullptr;
}

// The relationship page of the demo's portfolio lead in the desk's sheet,
// once its history shows.
TovelRelationshipWorkspaceView *openRelationshipPage(KeyboardConsole &console)
{
    EditorialDeskView *view = openDesk(console);
    if (!view)
        return nullptr;
    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
    if (!waitUntil([&] { return desk.phase() == EditorialLoad::loaded && desk.canWrite(); }, kStandInFinishes))
        return nullptr;
    TovelRelationshipWorkspaceView *page =
        shownPortfolioPage(*view, desk, [](TovelRelationshipWorkspaceView &shown, SheetHost &sheet) {
            if (!sheet.dialog() || !sheet.dialog()->isVisible())
                return false;
            // The lead's thread loads on its own: its controls join the Tab
            // order once it has, so the walk waits for them.
            QWidget *discussion = shown.findChild<QWidget *>(QStringLiteral("lead-discussion"));
            QWidget *follow = discussion ? discussion->findChild<QWidget *>(QStringLiteral("discussion-follow")) : nullptr;
            QPlainTextEdit *note = discussion ? discussion->findChild<QPlainTextEdit *>() : nullptr;
            return follow && follow->isVisibleTo(sheet.dialog()) && note && note->isEnabled();
        });
    if (page)
        shownDialog(&view->sheets().relationshipSheet());
    return page;
}

// The sub-page sheet of the relationship page on `sub`.
QWidget *openSubPage(KeyboardConsole &console, const std::function<TovelRelationshipPage(RelationshipPageState &)> &sub)
{
    TovelRelationshipWorkspaceView *page = openRelationshipPage(console);
    if (!page)
        return nullptr;
    page->state().navigate(sub(page->state()), false);
    return shownDialog(page->subPageSheet());
}

// The organisation sheet of the brand panel of the first Directory contact
// on the desk's shortlist, in the inspector: the link page, or (`create`)
// the new organisation's.
QWidget *openOrganisationDestination(KeyboardConsole &console, bool create)
{
    EditorialDeskView *view = openDesk(console);
    TovelContactBrandAssociationsView *brands =
        view ? shownBrandPanel(*view, console.session().publishingState().editorialDesk()) : nullptr;
    if (!brands || !shownOrganisationDestination(*brands, create))
        return nullptr;
    return shownDialog(brands->destinationSheet());
}

KeyboardRow row(std::function<QWidget *()> open)
{
    KeyboardRow made;
    made.open = std::move(open);
    return made;
}

const std::vector<KeyboardRowEntry> &RelationshipKeyboardTest::rows()
{
    static const std::vector<KeyboardRowEntry> table = {
        {"BrandLibrary",
         [](KeyboardConsole &console) { return row([&console] { return openBrandLibrary(console); }); }},
        {"RelationshipPage",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 TovelRelationshipWorkspaceView *page = openRelationshipPage(console);
                 return page ? page->window() : nullptr;
             });
             made.controls = {QStringLiteral("Close relationship"), QStringLiteral("Opportunity in this relationship"),
                              QStringLiteral("Archive opportunity")};
             return made;
         }},
        {"RelationshipPageUpdateInEdit",
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 TovelRelationshipWorkspaceView *page = openRelationshipPage(console);
                 if (!page)
                     return nullptr;
                 for (const TovelRelationshipEvent &entry : page->state().historyColumnEvents()) {
                     if (!page->state().editingNote() && page->state().noteButtonsShown(entry))
                         page->state().beginNoteEdit(entry);
                 }
                 if (!page->state().editingNote()
                     || !waitUntil([&] { return page->findChild<QPlainTextEdit *>() != nullptr; }, kStandInFinishes))
                     return nullptr;
                 return page->window();
             });
         }},
        {"RelationshipRecordUpdate",
         [](KeyboardConsole &console) {
             return row([&console] {
                 return openSubPage(console, [](RelationshipPageState &) { return TovelRelationshipPage::update(); });
             });
         }},
        {"RelationshipEntryDetail",
         [](KeyboardConsole &console) {
             return row([&console] {
                 return openSubPage(console, [](RelationshipPageState &page) {
                     return TovelRelationshipPage::event(page.historyColumnEvents().first().id);
                 });
             });
         }},
        {"OrganisationLink",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console] { return openOrganisationDestination(console, false); });
             made.controls = {QStringLiteral("Search brands")};
             // The list opens as the search takes the focus and as one
             // types: its chevron is the pointer's way to it.
             made.outOfReach = {QStringLiteral("open")};
             return made;
         }},
        {"OrganisationCreate",
         [](KeyboardConsole &console) { return row([&console] { return openOrganisationDestination(console, true); }); }},
        {"NewOpportunity",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 EditorialLeadsView *leads = openLeads(console, QStringLiteral("brand"));
                 if (!leads)
                     return nullptr;
                 TovelLeadsNavigation &navigation = console.session().publishingState().editorialDesk().leadsNavigation();
                 navigation.creating = true;
                 navigation.notify();
                 return shownDialog(leads->creationSheet());
             });
             made.controls = {QStringLiteral("Brand name")};
             return made;
         }},
        {"OpportunityEditor",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 EditorialLeadsView *leads = openLeads(console, QStringLiteral("brand"));
                 if (!leads || leads->rows().isEmpty())
                     return nullptr;
                 leads->openEditor(leads->rows().first());
                 return shownDialog(leads->editorSheet());
             });
             made.controls = {QStringLiteral("Opportunity stage"), QStringLiteral("Accountable owner"),
                              QStringLiteral("Opportunity contact"), QStringLiteral("Action owner"),
                              QStringLiteral("Next action due date")};
             return made;
         }},
        {"OpportunityLinks",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 EditorialLeadsView *leads =
                     openLeads(console, QStringLiteral("brand"), QStringLiteral("Spring cover partnership"));
                 LeadStoryMenu *menu = leads ? leads->inspector()->storyMenu() : nullptr;
                 if (!menu || !waitUntil([&] { return menu->isEnabled() && menu->linkItem()->isEnabled(); },
                                         kStandInFinishes))
                     return nullptr;
                 menu->linkItem()->trigger();
                 return shownForm(console, "orvo::OpportunityLinksView");
             });
             made.controls = {QStringLiteral("Search Stories")};
             // As in the organisation row: the chevron is the pointer's way to the list.
             made.outOfReach = {QStringLiteral("open")};
             return made;
         }},
        {"RecordUpdate",
         [](KeyboardConsole &console) {
             KeyboardRow made = row([&console]() -> QWidget * {
                 EditorialLeadsView *leads =
                     openLeads(console, QStringLiteral("brand"), QStringLiteral("Spring cover partnership"));
                 auto *open = leads ? leads->inspector()->findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"))
                                    : nullptr;
                 if (!open || !waitUntil([&] { return open->isEnabled(); }, kStandInFinishes))
                     return nullptr;
                 open->click();
                 return shownForm(console, "orvo::OperationalEventEditorView");
             });
             made.controls = {QStringLiteral("Operational update type"), QStringLiteral("Statement source contact")};
             return made;
         }},
    };
    return table;
}

TEST_P(RelationshipKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipKeyboardTest, keyboardCases(RelationshipKeyboardTest::rows()),
                         keyboardCaseName(RelationshipKeyboardTest::rows()));

// The list is worked from the keyboard: Down moves to the next brand and
// Return opens it, as a click does.
TEST(RelationshipBrandListKeysTest, ReturnOpensTheBrandTheArrowsReached)
{
    KeyboardConsole console;
    QWidget *dialog = openBrandLibrary(console);
    ASSERT_NE(dialog, nullptr);
    auto *library = dialog->findChild<TovelBrandLibraryView *>();
    auto *list = dialog->findChild<QListView *>(QStringLiteral("libraryList"));
    ASSERT_TRUE(library && list);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() > 1; }, kStandInFinishes));
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Down);
    const QModelIndex reached = list->currentIndex();
    ASSERT_EQ(reached.row(), 1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return library->library()->selected() == reached.data(BrandOrganisationListModel::kIdRole).toUuid();
    }));
}

} // namespace
} // namespace orvo::test::relationship_keyboard
