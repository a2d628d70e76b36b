// The shortlist's add form in the console's shell under a read-only
// workspace and a paused session: a name typed, "[ ADD TO SHORTLIST ]"
// refuses and says why while the suggestions are still read.
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "support/ReadOnlyTable.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

class ShortlistAddReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

const std::vector<ReadOnlyRowEntry> &ShortlistAddReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"AddToShortlist", TovelModule::publishing,
         [](ReadOnlyShell &console) {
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
         }},
    };
    return table;
}

TEST_P(ShortlistAddReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Publishing, ShortlistAddReadOnlyTest, readOnlyCases(ShortlistAddReadOnlyTest::rows()),
                         readOnlyCaseName(ShortlistAddReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
