#include "DirectoryViewsTestSupport.h"

#include "app/session/WorkspaceSession.h"
#include "design/controls/DeskButtonChrome.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Escape pressed where the operator's focus is in the sheet.
void pressEscapeIn(SheetHost &sheet)
{
    QWidget *focus = sheet.dialog() ? sheet.dialog()->focusWidget() : nullptr;
    QTest::keyClick(focus ? focus : sheet.dialog(), Qt::Key_Escape);
    QCoreApplication::processEvents();
}

struct DirectoryEscapeRow
{
    const char *name;
    std::function<SheetHost *()> open;
    // Where the row types; none for a sheet whose first step has no field.
    std::function<QLineEdit *(SheetHost &)> field;
    // The question asked before typed input goes, when up; the sheet's own
    // unless the form asks in its own words.
    std::function<OrvoWindowConfirmation *(SheetHost &)> question = [](SheetHost &sheet) {
        return sheet.discardQuestion();
    };
};

void answer(OrvoWindowConfirmation &question, bool discard)
{
    ASSERT_NE(question.sheet(), nullptr);
    OrvoConfirmationCard *card = question.sheet()->card();
    (discard ? card->confirmButton() : card->cancelButton())->click();
    QCoreApplication::processEvents();
}

// Every sheet of the Directory's toolbar, opened as the operator opens it:
// Escape with nothing typed closes it; with something typed it asks first,
// "Keep editing" keeps the text and "Discard" closes it.
TEST(DirectorySheetEscapeTest, EscapeClosesASheetOrAsksBeforeTypedInputGoes)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    DirectoryState &store = session.directoryState();
    ShellSheetStage stage(session, TovelModule::directory);
    DirectoryModule *frame = stage.moduleView<DirectoryModule>();
    ASSERT_NE(frame, nullptr);
    TovelShellView &shell = stage.shell();
    auto shown = [&shell] { return shownSheetUnder(shell); };
    const auto named = [](const char *name) {
        return [name](SheetHost &sheet) { return sheetLineEdit(sheet, QString::fromLatin1(name)); };
    };
    const DirectoryEscapeRow rows[] = {
        {"contact form",
         [&] {
             frame->createContactButton()->click();
             return shown();
         },
         [](SheetHost &sheet) -> QLineEdit * {
             auto *form = qobject_cast<LegacyContactFormView *>(sheet.content());
             return form ? form->field(LegacyContactField::firstName)->lineEdit() : nullptr;
         },
         [](SheetHost &sheet) -> OrvoWindowConfirmation * {
             auto *form = qobject_cast<LegacyContactFormView *>(sheet.content());
             OrvoWindowConfirmation *own = form ? form->discardConfirmation() : nullptr;
             return own && own->isPresented() ? own : sheet.discardQuestion();
         }},
        {"group form",
         [&] {
             frame->createGroupButton()->click();
             return shown();
         },
         named("groupName")},
        {"invite sheet",
         [&] {
             frame->issueInviteButton()->click();
             return shown();
         },
         named("inviteName")},
        {"import CSV, choose a file",
         [&] {
             store.setSubarea(DirectorySubarea::contacts);
             frame->importButton()->click();
             return shown();
         },
         {}},
    };
    for (const DirectoryEscapeRow &row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool typed : {false, true}) {
            if (typed && !row.field)
                continue;
            SCOPED_TRACE(typed ? "typed" : "nothing typed");
            QPointer<SheetHost> sheet = row.open();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->isShown());
            if (typed) {
                QLineEdit *edit = row.field(*sheet);
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                typeIntoLineEdit(*edit, QStringLiteral("Ada & Co"));
            }
            pressEscapeIn(*sheet);
            if (!typed) {
                EXPECT_FALSE(sheet->isRequested()) << "Escape closes a sheet holding nothing typed";
                EXPECT_TRUE(waitUntil([&] { return !shown(); }, kStandInFinishes));
                continue;
            }
            OrvoWindowConfirmation *question = row.question(*sheet);
            ASSERT_NE(question, nullptr) << "typed input is asked about first";
            answer(*question, false);
            ASSERT_TRUE(sheet->isShown());
            EXPECT_EQ(row.field(*sheet)->text(), QStringLiteral("Ada & Co")) << "\"Keep editing\" keeps the text";
            pressEscapeIn(*sheet);
            question = row.question(*sheet);
            ASSERT_NE(question, nullptr);
            answer(*question, true);
            EXPECT_FALSE(sheet->isRequested());
            EXPECT_TRUE(waitUntil([&] { return !shown(); }, kStandInFinishes));
        }
    }
}

} // namespace
} // namespace orvo::test
