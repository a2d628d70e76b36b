// The relationships' sheets under the operator's own rights. Their ways in
// (the Leads page's + NEW, the inspector's LINK STORY and RECORD UPDATE, the
// page's sub-pages, a person's brand panel) are off while the right is
// withheld, so each sheet is opened with the right, then the right is taken
// away at the stand-in while it is open and learnt at the store's next read:
// every write of the sheet turns off saying why ("… but not change it"),
// and nothing is sent.
#include "PublishingReadOnlySupport.h"
#include "relationships/RelationshipSheetOpeners.h"

#include "design/sheet/SheetHost.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Named apart: a unity build joins this file to the desk's module-right rows.
namespace orvo::test::relationship_rights {
namespace {

using Right = bool TovelRelationshipAccess::*;

void withholdEditorial(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::RelationshipsStandIn> relationships =
            localbackend::demo::demoRelationshipsStandIn())
        relationships->editorialCanWrite = !withheld;
}

void withholdDirectory(StandIn &, bool withheld)
{
    if (const std::shared_ptr<localbackend::RelationshipsStandIn> relationships =
            localbackend::demo::demoRelationshipsStandIn())
        relationships->directoryCanWrite = !withheld;
}

// The content of the sheet shown over the shell once it is, or holds, a
// widget of class `form`; null when none came.
QWidget *shownForm(ReadOnlyShell &console, const char *form)
{
    QWidget *content = shownFormUnder(console.shell(), form).form;
    if (content)
        console.drainRequests();
    return content;
}

// The desk with the relationships read.
EditorialDeskView *deskWithRelationships(ReadOnlyShell &console)
{
    EditorialDeskView *view = publishingReadOnlyDesk(console);
    TovelRelationshipState *store = console.session().publishingState().editorialDesk().relationships();
    if (!view || !store)
        return nullptr;
    QCoro::connect(store->refresh(), store, [](bool) {});
    if (!waitUntil([&] { return store->data() && !store->isBusy() && !store->data()->opportunities.isEmpty(); },
                   kStandInFinishes))
        return nullptr;
    return view;
}

EditorialDeskState &deskOf(ReadOnlyShell &console)
{
    return console.session().publishingState().editorialDesk();
}

// The Leads page on the brand leads with the lead titled `lead` selected and
// its inspector shown.
EditorialLeadsView *openLead(ReadOnlyShell &console, const QString &lead)
{
    EditorialDeskView *view = deskWithRelationships(console);
    return view ? shownLeads(*view, deskOf(console), QStringLiteral("brand"), lead) : nullptr;
}

// The demo's portfolio lead's page over the desk, once its history shows.
TovelRelationshipWorkspaceView *openPortfolioPage(ReadOnlyShell &console)
{
    EditorialDeskView *view = deskWithRelationships(console);
    return view ? shownPortfolioPage(*view, deskOf(console)) : nullptr;
}

// What a row opens: the sheet's content, and the relationships' store it
// follows.
struct OpenedSheet
{
    QWidget *content = nullptr;
    TovelRelationshipState *store = nullptr;
};

using OpenSheet = std::function<OpenedSheet(ReadOnlyShell &)>;

// Under the withheld right, the sheet opens with the right given back; then
// the right goes while it is open, learnt at the store's next read.
std::function<ReadOnlyRow(ReadOnlyShell &)> withheldWhileOpen(ReadOnlyShell::Withhold withhold, Right right,
                                                              OpenSheet open, QStringList notWrites = {})
{
    return [withhold, right, open, notWrites](ReadOnlyShell &console) {
        ReadOnlyRow row;
        row.sheet = true;
        row.notWrites = notWrites;
        row.open = [&console, withhold, right, open]() -> QWidget * {
            const bool withheld = console.block() == WriteBlock::moduleRight;
            if (withheld)
                withhold(console.standIn(), false);
            const OpenedSheet opened = open(console);
            if (!opened.content || !opened.store)
                return nullptr;
            QPointer<QWidget> content(opened.content);
            if (withheld) {
                withhold(console.standIn(), true);
                TovelRelationshipState *store = opened.store;
                await(store->refresh(), kStandInFinishes);
                if (!waitUntil([&] { return store->data() && !(store->data()->access.*right) && !store->isBusy(); },
                               kStandInFinishes))
                    return nullptr;
                console.drainRequests();
                QCoreApplication::processEvents();
            }
            return content.data();
        };
        return row;
    };
}

TovelRelationshipState *deskRelationships(ReadOnlyShell &console)
{
    return deskOf(console).relationships();
}

// The Spring cover lead's inspector control `name` pressed once it is on;
// the form it opens.
OpenedSheet inspectorForm(ReadOnlyShell &console, const std::function<bool(LeadInspectorView &)> &press, const char *form)
{
    EditorialLeadsView *leads = openLead(console, QStringLiteral("Spring cover partnership"));
    if (!leads || !press(*leads->inspector()))
        return {};
    return {shownForm(console, form), deskRelationships(console)};
}

// The organisation sheet of the brand panel: its link page, or (`create`)
// a new organisation's, with a name typed so that only the right holds its
// save back.
OpenSheet organisationSheet(bool create)
{
    return [create](ReadOnlyShell &console) -> OpenedSheet {
        EditorialDeskView *view = deskWithRelationships(console);
        TovelContactBrandAssociationsView *brands = view ? shownBrandPanel(*view, deskOf(console)) : nullptr;
        TovelOrganisationDestination *destination = brands ? shownOrganisationDestination(*brands, create) : nullptr;
        if (!destination)
            return {};
        if (create) {
            if (QLineEdit *name = destination->findChild<QLineEdit *>()) {
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("Harbour Press"));
            }
        }
        console.drainRequests();
        return {destination, &brands->panel()->store()};
    };
}

class RelationshipModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
public:
    static std::vector<ModuleRightRowEntry> rows()
    {
        const Right editorial = &TovelRelationshipAccess::editorialCanWrite;
        const Right directory = &TovelRelationshipAccess::directoryCanWrite;
        return {
            {"NewOpportunity", TovelModule::publishing, "editorial_can_write", withholdEditorial,
             withheldWhileOpen(withholdEditorial, editorial, [](ReadOnlyShell &console) -> OpenedSheet {
                 EditorialLeadsView *leads = openLead(console, QStringLiteral("Spring cover partnership"));
                 if (!leads)
                     return {};
                 TovelLeadsNavigation &navigation = console.session().publishingState().editorialDesk().leadsNavigation();
                 navigation.creating = true;
                 navigation.notify();
                 SheetHost *sheet = leads->creationSheet();
                 QWidget *form = nullptr;
                 waitUntil(
                     [&] {
                         form = sheet->isShown() ? sheet->content() : nullptr;
                         return form && form->isVisible();
                     },
                     kStandInFinishes);
                 if (auto *title = form ? form->findChild<QLineEdit *>(QStringLiteral("opportunityTitle")) : nullptr) {
                     title->setFocus();
                     QTest::keyClicks(title, QStringLiteral("Harbour gatefold"));
                 }
                 console.drainRequests();
                 return {form, deskRelationships(console)};
             },
                               // The form's Issue picker chooses what CREATE would send; it writes nothing.
                               {QStringLiteral("opportunityIssue")})},
            {"OpportunityLinks", TovelModule::publishing, "editorial_can_write", withholdEditorial,
             withheldWhileOpen(withholdEditorial, editorial, [](ReadOnlyShell &console) {
                 return inspectorForm(
                     console,
                     [](LeadInspectorView &inspector) {
                         LeadStoryMenu *menu = inspector.storyMenu();
                         if (!menu || !waitUntil([&] { return menu->isEnabled() && menu->linkItem()->isEnabled(); },
                                                 kStandInFinishes))
                             return false;
                         menu->linkItem()->trigger();
                         return true;
                     },
                     "orvo::OpportunityLinksView");
             })},
            {"RecordUpdate", TovelModule::publishing, "editorial_can_write", withholdEditorial,
             withheldWhileOpen(withholdEditorial, editorial, [](ReadOnlyShell &console) {
                 return inspectorForm(
                     console,
                     [](LeadInspectorView &inspector) {
                         auto *open = inspector.findChild<QAbstractButton *>(QStringLiteral("leadRecordUpdate"));
                         if (!open || !waitUntil([&] { return open->isEnabled(); }, kStandInFinishes))
                             return false;
                         open->click();
                         return true;
                     },
                     "orvo::OperationalEventEditorView");
             })},
            {"PageUpdate", TovelModule::publishing, "editorial_can_write", withholdEditorial,
             withheldWhileOpen(withholdEditorial, editorial, [](ReadOnlyShell &console) -> OpenedSheet {
                 TovelRelationshipWorkspaceView *page = openPortfolioPage(console);
                 if (!page)
                     return {};
                 page->state().navigate(TovelRelationshipPage::update(), false);
                 SheetHost *sheet = page->subPageSheet();
                 QLineEdit *title = nullptr;
                 waitUntil(
                     [&] {
                         title = sheet->isShown() && sheet->content()
                                     ? sheet->content()->findChild<QLineEdit *>(QStringLiteral("eventTitle"))
                                     : nullptr;
                         return title && title->isVisible();
                     },
                     kStandInFinishes);
                 if (!title)
                     return {};
                 title->setFocus();
                 QTest::keyClicks(title, QStringLiteral("Proofs in"));
                 console.drainRequests();
                 return {sheet->content(), deskRelationships(console)};
             })},
            {"OrganisationLink", TovelModule::publishing, "directory_can_write", withholdDirectory,
             withheldWhileOpen(withholdDirectory, directory, organisationSheet(false))},
            {"OrganisationCreate", TovelModule::publishing, "directory_can_write", withholdDirectory,
             withheldWhileOpen(withholdDirectory, directory, organisationSheet(true))},
        };
    }
};

TEST_P(RelationshipModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Relationships, RelationshipModuleRightTest,
                         ::testing::ValuesIn(RelationshipModuleRightTest::rows()), moduleRightCaseName);

} // namespace
} // namespace orvo::test::relationship_rights
