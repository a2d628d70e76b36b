#include "DirectoryViewsTestSupport.h"

#include "app/session/WorkspaceSession.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "directory/LegacyContactsService.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "platform/json/UuidText.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

bool savedShowsPageShows(QWidget &page, const QString &text)
{
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&page) && label->text().contains(text))
            return true;
    }
    return false;
}

// A contact's record open in the inspector, edited through its own EDIT and
// saved: the record shows the saved role at once, as the list row does.
TEST(DirectorySavedShowsTest, AContactsSavedRoleShowsInItsOpenRecord)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    DirectoryState &store = session.directoryState();
    ShellSheetStage stage(session, TovelModule::directory);
    ASSERT_NE(stage.moduleView<DirectoryModule>(), nullptr);
    TovelShellView &shell = stage.shell();
    ASSERT_TRUE(waitUntil([&] { return !store.legacyContacts().isEmpty(); }, kStandInFinishes));
    const LegacyContact contact = store.legacyContacts().first();
    store.setSelection(DirectorySelection{DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}});
    store.setInspectorPresented(true);

    QAbstractButton *edit = nullptr;
    LegacyContactDetailView *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = shell.findChild<LegacyContactDetailView *>();
            edit = page ? page->findChild<QAbstractButton *>(QStringLiteral("editContact")) : nullptr;
            return edit && edit->isVisible();
        },
        kStandInFinishes));
    QTest::mouseClick(edit, Qt::LeftButton);
    SheetHost *sheet = shownSheetUnder(shell);
    ASSERT_NE(sheet, nullptr);
    auto *form = qobject_cast<LegacyContactFormView *>(sheet->content());
    ASSERT_NE(form, nullptr);
    const QString role = QStringLiteral("Head of Casting & Talent");
    typeIntoLineEdit(*form->field(LegacyContactField::title)->lineEdit(), role);
    ASSERT_TRUE(waitUntil([&] { return form->saveButton()->isEnabled(); }, kStandInFinishes));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRequested(); }, kStandInFinishes)) << "the save closes the sheet";

    ASSERT_TRUE(waitUntil(
        [&] {
            for (const LegacyContact &row : store.legacyContacts())
                if (row.id == contact.id)
                    return row.roleTitle == role;
            return false;
        },
        kStandInFinishes))
        << "the list has the saved role";
    EXPECT_TRUE(waitUntil(
        [&] {
            page = shell.findChild<LegacyContactDetailView *>();
            return page && savedShowsPageShows(*page, role);
        },
        kStandInFinishes))
        << "the open record shows the saved role";
}

// A contact's archive refused, from its open record through the question:
// the record says why on the turn the archive ends, not a frame later.
TEST(DirectorySavedShowsTest, AContactsRefusedArchiveIsSaidOnItsRecordAsItEnds)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    DirectoryState &store = session.directoryState();
    ShellSheetStage stage(session, TovelModule::directory);
    ASSERT_NE(stage.moduleView<DirectoryModule>(), nullptr);
    TovelShellView &shell = stage.shell();
    ASSERT_TRUE(waitUntil([&] { return !store.legacyContacts().isEmpty(); }, kStandInFinishes));
    const LegacyContact contact = store.legacyContacts().first();
    store.setSelection(DirectorySelection{DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}});
    store.setInspectorPresented(true);

    QAbstractButton *archive = nullptr;
    LegacyContactDetailView *page = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            page = shell.findChild<LegacyContactDetailView *>();
            archive = page ? page->findChild<QAbstractButton *>(QStringLiteral("archiveContact")) : nullptr;
            return archive && archive->isVisible();
        },
        kStandInFinishes));
    const auto failureLine = [page = QPointer<LegacyContactDetailView>(page)]() -> QLabel * {
        return page ? page->findChild<QLabel *>(QStringLiteral("actionFailure")) : nullptr;
    };
    ASSERT_EQ(failureLine(), nullptr);
    const LineShownAsMade watched(store, *page, failureLine);
    standIn.answer(QString::fromLatin1(LegacyContactsService::kArchiveProcedure), false);
    QTest::mouseClick(archive, Qt::LeftButton);
    OrvoConfirmationCard *card = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (OrvoWindowConfirmation *asked : shell.findChildren<OrvoWindowConfirmation *>()) {
                if (asked->isPresented() && asked->title() == QLatin1String("Archive contact?") && asked->sheet())
                    card = asked->sheet()->card();
            }
            return card != nullptr;
        },
        kStandInFinishes));
    QTest::mouseClick(card->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return failureLine() != nullptr; }, kStandInFinishes)) << "the refusal is said";
    EXPECT_EQ(watched.late(), QStringList()) << "as the archive ends";
}

} // namespace
} // namespace orvo::test
