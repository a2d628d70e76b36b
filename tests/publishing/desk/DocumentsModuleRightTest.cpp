// Publishing's documents under the operator's own rights: one who may read
// the letters but not issue them, or read the call sheets but not author
// them, finds every write of that kind off, saying why in the words the area
// gives that right, and nothing is sent.
#include "PublishingReadOnlySupport.h"

#include "localbackend/documents/DocumentsStandIn.h"
#include "publishing/callsheets/views/CallSheetDetailView.h"
#include "support/ReadOnlyTable.h"

#include <QAction>

#include <gtest/gtest.h>

#include <vector>

// Named apart: a unity build joins this file to the desk's module-right rows.
namespace orvo::test::documents_rights {
namespace {

void withholdIssuing(StandIn &standIn, bool withheld)
{
    if (standIn.demoLetters())
        standIn.demoLetters()->canIssue = !withheld;
}

void withholdAuthoring(StandIn &standIn, bool withheld)
{
    if (standIn.demoLetters())
        standIn.demoLetters()->canAuthorSheets = !withheld;
}

// The menu items of the screen captioned `caption`.
QList<QAction *> itemsCaptioned(QWidget &screen, const QString &caption)
{
    QList<QAction *> items;
    for (QAction *action : screen.findChildren<QAction *>())
        if (action->text() == caption)
            items.append(action);
    return items;
}

// "+ NEW" offers a letter and a call sheet: the other kind's right keeps it on.
const QString kNewDocument = QStringLiteral("[ + NEW ]");

ReadOnlyRow lettersUnissued(ReadOnlyShell &console)
{
    ReadOnlyRow row = publishingDocumentsRow(console);
    // The right answers for new letters and amendments; sending and
    // withdrawing an issued one follow the workspace.
    row.notWrites = {kNewDocument, QStringLiteral("[ SEND TO BEARER ]"), QStringLiteral("WITHDRAW LETTER")};
    row.writeActions = [](QWidget &screen) {
        QList<QAction *> items = itemsCaptioned(screen, QStringLiteral("New letter\u2026"));
        EXPECT_FALSE(items.isEmpty()) << "the new-letter item is in + NEW's menu";
        return items;
    };
    return row;
}

ReadOnlyRow callSheetsUnauthored(ReadOnlyShell &console)
{
    ReadOnlyRow row = publishingCallSheetsRow(console);
    row.notWrites = {kNewDocument};
    const auto sheetWrites = row.writeActions;
    row.writeActions = [sheetWrites](QWidget &screen) {
        QList<QAction *> items = sheetWrites(screen);
        const QList<QAction *> created = itemsCaptioned(screen, QStringLiteral("New call sheet\u2026"));
        EXPECT_FALSE(created.isEmpty()) << "the new-call-sheet item is in + NEW's menu";
        return items + created;
    };
    // The main button stays the sheet's write, off; its PDFs are still saved.
    row.stillWorks = [](QWidget &screen) {
        auto *detail = screen.findChild<CallSheetDetailView *>();
        ASSERT_NE(detail, nullptr);
        QAction *catering = detail->menuAction(QStringLiteral("Save production & catering PDF\u2026"));
        ASSERT_NE(catering, nullptr);
        EXPECT_TRUE(catering->isEnabled());
    };
    return row;
}

class DocumentsModuleRightTest : public ::testing::TestWithParam<ModuleRightRowEntry>
{
public:
    static std::vector<ModuleRightRowEntry> rows()
    {
        return {
            {"Documents", TovelModule::publishing, "can_issue", withholdIssuing, lettersUnissued,
             "cannot issue letters"},
            {"CallSheets", TovelModule::publishing, "can_author_sheet", withholdAuthoring, callSheetsUnauthored,
             "You don't have access to this."},
        };
    }
};

TEST_P(DocumentsModuleRightTest, EveryWriteControlRefusesAndSaysWhy)
{
    runModuleRightCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsModuleRightTest, ::testing::ValuesIn(DocumentsModuleRightTest::rows()),
                         moduleRightCaseName);

} // namespace
} // namespace orvo::test::documents_rights
