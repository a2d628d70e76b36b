// The brand library in the console's shell over the demo desk, opened from
// the Leads page, as the keyboard and a screen reader meet it.
#include "support/KeyboardTable.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "relationships/views/leads/EditorialLeadsView.h"

#include <QListView>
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

// The Leads page's brand library; its dialog.
QWidget *openBrandLibrary(KeyboardConsole &console)
{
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
