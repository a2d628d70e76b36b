// The brand library in the console's shell over the demo desk, opened from
// the Leads page, as the keyboard and a screen reader meet it.
#include "support/KeyboardTable.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/EditorialLeadsView.h"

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
         [](KeyboardConsole &console) {
             return row([&console]() -> QWidget * {
                 EditorialDeskView *view = openDesk(console);
                 if (!view)
                     return nullptr;
                 EditorialDeskState &desk = console.session().publishingState().editorialDesk();
                 desk.leadsNavigation().kind = QStringLiteral("brand");
                 desk.leadsNavigation().notify();
                 desk.showPage(QStringLiteral("Leads"));
                 EditorialLeadsView *leads = nullptr;
                 if (!waitUntil(
                         [&] {
                             leads = view->findChild<EditorialLeadsView *>();
                             return leads && leads->isVisible() && leads->ready();
                         },
                         kStandInFinishes))
                     return nullptr;
                 desk.leadsNavigation().library = true;
                 desk.leadsNavigation().notify();
                 return shownDialog(leads->librarySheet());
             });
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

} // namespace
} // namespace orvo::test::relationship_keyboard
