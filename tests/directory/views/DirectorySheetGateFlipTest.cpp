#include "DirectoryViewsTestSupport.h"

#include "appstate/AppState.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

LegacyContactFormModel *directoryGateFlipContactForm(SheetHost &sheet)
{
    auto *form = qobject_cast<LegacyContactFormView *>(sheet.content());
    return form ? form->model().get() : nullptr;
}

void directoryGateFlipTypeNotes(SheetHost &sheet, const QString &text)
{
    LegacyContactFormModel *model = directoryGateFlipContactForm(sheet);
    ASSERT_NE(model, nullptr);
    model->setText(LegacyContactField::notes, text);
}

QString directoryGateFlipReadNotes(SheetHost &sheet)
{
    LegacyContactFormModel *model = directoryGateFlipContactForm(sheet);
    return model ? model->text(LegacyContactField::notes) : QString();
}

// Every Directory sheet that holds typed input, opened the way the operator
// opens it on the Directory screen.
TEST(DirectorySheetGateFlipTest, TypedInputSurvivesTheSessionGateFlipping)
{
    StandIn standIn;
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    AppState &app = states.quietState();
    DirectoryState store;
    store.attach(&app);
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    const LegacyContact lee = directoryViewsLegacy(QStringLiteral("Lee"));
    DirectoryModule frame(store, TenantContext{}, nullptr);
    frame.resize(1200, 700);
    frame.show();
    auto shown = [&frame] { return shownSheetUnder(frame); };

    const SheetGateFlipRow rows[] = {
        {"contact form, new contact",
         [&] {
             frame.createContactButton()->click();
             return shown();
         },
         directoryGateFlipTypeNotes, directoryGateFlipReadNotes, true},
        {"contact form, editing",
         [&] {
             screen.setEditingLegacyContact(lee);
             return shown();
         },
         directoryGateFlipTypeNotes, directoryGateFlipReadNotes, true},
        {"group form",
         [&] {
             frame.createGroupButton()->click();
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("groupName")), readSheetLineEdit(QStringLiteral("groupName"))},
        {"invite sheet",
         [&] {
             frame.issueInviteButton()->click();
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("inviteName")), readSheetLineEdit(QStringLiteral("inviteName"))},
        {"link sheet",
         [&] {
             screen.setLinkingLegacyContact(lee);
             screen.setShowLinkSheet(true);
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("searchEmail")), readSheetLineEdit(QStringLiteral("searchEmail"))},
    };
    for (const SheetGateFlipRow &row : rows) {
        runSheetGateFlipRow(app, row);
        // The operator closes it; the next row's sheet is the only one shown.
        if (SheetHost *sheet = shown())
            sheet->setRequested(false);
        screen.setEditingLegacyContact(std::nullopt);
        screen.setShowCreateLegacySheet(false);
        screen.setShowLinkSheet(false);
    }
}

} // namespace
} // namespace orvo::test
