#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "support/ReadOnlyTable.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Publishing's screens in the console's shell over the demo desk: the
// shortlist and its inspector, the plan's pages, Leads, Documents and a
// Story's sheet. Their controls belong to the desk's, the relationship
// area's and the documents' owners, who fix what is marked known here.
class PublishingReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

// A control of another developer's area that stays enabled in a read-only
// workspace.
ReadOnlyKnownFault readOnlyFault(const char *control, const char *description)
{
    return {WriteBlock::readOnlyWorkspace, QString::fromUtf8(control), description};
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

// One of the desk's pages, once its Stories are read.
ReadOnlyRowEntry publishingReadOnlyPage(const char *name, const char *page, std::vector<ReadOnlyKnownFault> faults)
{
    return {name, TovelModule::publishing, [page, faults](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, page]() -> QWidget * {
                    EditorialDeskView *view = publishingReadOnlyDesk(console);
                    if (!view)
                        return nullptr;
                    EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                    desk.showPage(QString::fromLatin1(page));
                    waitUntil([&] { return desk.storyPhase() == EditorialLoad::loaded; }, kStandInFinishes);
                    // The page's parts fill in as their reads answer.
                    QTest::qWait(300);
                    return view;
                };
                // The Leads page's Issue filter chooses what is shown.
                row.notWrites = {QStringLiteral("leadsIssue")};
                row.knownFaults = faults;
                return row;
            }};
}

const std::vector<ReadOnlyRowEntry> &PublishingReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"DeskShortlist", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return publishingReadOnlyDesk(console); };
             return row;
         }},
        {"DeskInspector", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                 desk.selectEntry(desk.workspace()->entries.first().id);
                 EditorialDeskState::Filters filters = desk.filters();
                 filters.inspectorVisible = true;
                 desk.setFilters(filters);
                 QTest::qWait(300);
                 return view;
             };
             // "MY PICK" names no change; it toggles the operator's pick.
             row.writeControls = {QStringLiteral("pick")};
             row.knownFaults = {
                 readOnlyFault("pick", "the pick (\"MY PICK\") stays enabled in a read-only workspace"),
                 {WriteBlock::sessionPaused, QStringLiteral("pick"),
                  "the pick (\"MY PICK\") stays enabled while the session is paused"},
                 readOnlyFault("quickStoryMenu", "the inspector's [ + STORY ] menu stays enabled"),
                 readOnlyFault("storyMenu", "the inspector's Story link [ + STORY ] stays enabled"),
                 {WriteBlock::sessionPaused, QStringLiteral("quickStoryMenu"),
                  "the inspector's [ + STORY ] menu stays enabled while the session is paused"},
                 {WriteBlock::sessionPaused, QStringLiteral("panelLink"),
                  "the representation block's [ + LINK ] stays enabled while the session is paused"},
                 {WriteBlock::sessionPaused, QStringLiteral("storyMenu"),
                  "the inspector's Story link [ + STORY ] stays enabled while the session is paused"},
                 readOnlyFault("carry", "\"Add to another issue\" stays enabled"),
                 readOnlyFault("remove", "\"Remove from shortlist\" stays enabled"),
                 readOnlyFault("removeCandidate", "removing a Story consideration stays enabled"),
             };
             return row;
         }},
        publishingReadOnlyPage("ByStory", "By Story", {}),
        publishingReadOnlyPage("Board", "By Issue", {}),
        publishingReadOnlyPage("Production", "Production", {}),
        publishingReadOnlyPage("Leads", "Leads",
                               {readOnlyFault("[ + OPPORTUNITY ]", "the Leads page's [ + OPPORTUNITY ] stays enabled")}),
        {"Documents", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 if (!publishingReadOnlyDesk(console))
                     return nullptr;
                 console.session().publishingState().setSubarea(PublishingSubarea::documents);
                 QTest::qWait(500);
                 QWidget *column = console.shell().workspaceColumn();
                 return column && column->isVisible() ? column : nullptr;
             };
             return row;
         }},
        {"StorySheet", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 if (!publishingReadOnlyDesk(console))
                     return nullptr;
                 EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                 desk.storyReadsRequested = true;
                 if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); },
                                kStandInFinishes)) {
                     desk.showPage(QStringLiteral("By Story"));
                     if (!waitUntil([&] { return desk.storyData() && !desk.storyData()->stories.isEmpty(); },
                                    kStandInFinishes))
                         return nullptr;
                 }
                 desk.openStory(desk.storyData()->stories.first().id);
                 return readOnlySheet(console, [](QWidget &sheet) {
                     return sheet.findChild<QWidget *>(QStringLiteral("storyTitle")) != nullptr;
                 });
             };
             row.knownFaults = {
                 readOnlyFault("addCandidateFromOverview", "the overview's \"+\" (add a candidate) stays enabled"),
                 readOnlyFault("storyOpportunitiesLink", "the Story's leads block [ + LINK ] stays enabled"),
             };
             return row;
         }},
        {"RelationshipPage", TovelModule::publishing,
         [](ReadOnlyShell &console) {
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
             row.knownFaults = {
                 readOnlyFault("opportunityEdit", "the relationship page's [ EDIT ] stays enabled"),
                 readOnlyFault("opportunityArchive", "\"Archive opportunity\" stays enabled"),
                 readOnlyFault("relationshipStoryMenu", "the relationship page's [ + STORY ] stays enabled"),
                 readOnlyFault("contactsLink", "the relationship page's contacts [ + LINK ] stays enabled"),
             };
             return row;
         }},
        {"BrandLibrary", TovelModule::publishing,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.sheet = true;
             row.open = [&console]() -> QWidget * {
                 EditorialDeskView *view = publishingReadOnlyDesk(console);
                 if (!view)
                     return nullptr;
                 view->viewState().setSheet(EditorialSheet::agencies);
                 return readOnlySheet(console);
             };
             row.knownFaults = {readOnlyFault("libraryNew", "the brand library's [ + AGENCY ] stays enabled")};
             return row;
         }},
    };
    return table;
}

TEST_P(PublishingReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Publishing, PublishingReadOnlyTest, readOnlyCases(PublishingReadOnlyTest::rows()),
                         readOnlyCaseName(PublishingReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
