// The representation sheets that hold typed input, opened from a person page
// of the Directory in the console's shell, through the gate-flip table.

#include "app/session/WorkspaceSession.h"
#include "directory/DirectoryState.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "design/controls/DeskButtonChrome.h"
#include "editorial/EditorialService.h"
#include "platform/json/UuidText.h"
#include "representation/views/RepresentationSectionView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

LegacyContactFormView *gateFlipContactForm(SheetHost &sheet)
{
    return sheet.content() ? sheet.content()->findChild<LegacyContactFormView *>() : nullptr;
}

TEST(RepresentationSheetGateFlipTest, TypedInputSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    DirectoryState &store = session.directoryState();
    ShellSheetStage stage(session, TovelModule::directory);
    TovelShellView &shell = stage.shell();
    ASSERT_TRUE(waitUntil([&] { return !store.legacyContacts().isEmpty(); }, kStandInFinishes));

    // A demo contact with an agent and a typed-in publicist.
    auto client = std::make_shared<EditorialService>(session.appState().tenant().supabase());
    std::optional<LegacyContact> talent;
    for (const LegacyContact &contact : store.legacyContacts()) {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.kind = QStringLiteral("directory");
        person.contactId = contact.id;
        person.name = contact.displayName;
        const PersonRepresentation record = await(PersonRepresentation::fetch(person.payload(), client), kStandInFinishes);
        if (!record.manual.isEmpty() && !record.links.isEmpty()) {
            talent = contact;
            break;
        }
    }
    ASSERT_TRUE(talent.has_value());
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::legacyContact;
    selection.legacyContactId = uuidText(talent->id).toUpper();
    store.setSelection(selection);
    store.setInspectorPresented(true);
    RepresentationSectionView *section = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            section = shell.findChild<RepresentationSectionView *>();
            return section && section->model()->body() == RepresentationSectionModel::Body::record;
        },
        kStandInFinishes));
    const auto click = [&](const QString &name) {
        // The page may have been built again meanwhile (and read its record
        // again, after signing in again say).
        OrvoCompactButton *button = nullptr;
        waitUntil([&] {
            section = shell.findChild<RepresentationSectionView *>();
            button = section && section->model()->body() == RepresentationSectionModel::Body::record
                         ? section->findChild<OrvoCompactButton *>(name)
                         : nullptr;
            return button && button->isVisible() && button->isEnabled();
        }, kStandInFinishes);
        if (button)
            button->click();
    };

    const SheetGateFlipRow rows[] = {
        {"manual representative form",
         [&] {
             click(QStringLiteral("addToDirectory"));
             SheetHost *shown = nullptr;
             waitUntil([&] {
                 shown = shownSheetUnder(shell);
                 return shown && gateFlipContactForm(*shown);
             });
             return shown;
         },
         [](SheetHost &sheet, const QString &text) {
             LegacyContactFormView *form = gateFlipContactForm(sheet);
             ASSERT_NE(form, nullptr);
             typeIntoLineEdit(*form->field(LegacyContactField::firstName)->lineEdit(), text);
         },
         [](SheetHost &sheet) {
             LegacyContactFormView *form = gateFlipContactForm(sheet);
             return form ? form->model()->text(LegacyContactField::firstName) : QString();
         }},
        {"agent change",
         [&] {
             click(QStringLiteral("changeAgent"));
             SheetHost *shown = nullptr;
             waitUntil([&] { return (shown = shownSheetUnder(shell)) != nullptr; });
             return shown;
         },
         typeIntoSheetLineEdit(QStringLiteral("contactSearch")), readSheetLineEdit(QStringLiteral("contactSearch"))},
    };
    SheetGateFlipStage flip = stage.stage();
    flip.signInAgain = true;
    for (const SheetGateFlipRow &row : rows)
        runSheetGateFlipRow(flip, row);
}

} // namespace
} // namespace orvo::test
