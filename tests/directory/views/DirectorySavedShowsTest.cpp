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

#include <optional>

namespace orvo::test {
namespace {

bool savedShowsPageShows(QWidget &page, const QString &text)
{
    // isVisibleTo asks whether the label would show if the page did, so a label hidden inside the
    // page is passed over while the state of the page's own ancestors does not count.
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&page) && label->text().contains(text))
            return true;
    }
    return false;
}

// The demo workspace in the console's shell on the Directory, with the
// first contact's record opened in the inspector.
class DirectorySavedShowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standIn.installDemo();
        workspace.emplace(states);
        session = &workspace->open();
        store = &session->directoryState();
        stage.emplace(*session, TovelModule::directory);
        ASSERT_NE(stage->moduleView<DirectoryModule>(), nullptr);
        // The list fills after the stage is up, and first() on an empty list is not allowed, so
        // the copy below depends on this wait.
        ASSERT_TRUE(waitUntil([&] { return !store->legacyContacts().isEmpty(); }, kStandInFinishes));
        contact = store->legacyContacts().first();
        store->setSelection(DirectorySelection{DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}});
        store->setInspectorPresented(true);
    }
    void TearDown() override
    {
        // The stage was built on the workspace's session, so it has to go before the workspace
        // does.
        stage.reset();
        workspace.reset();
    }

    // The record's button of this name once it shows (null if it never does), and the record.
    QAbstractButton *recordButton(const QString &name, LegacyContactDetailView *&page)
    {
        QAbstractButton *button = nullptr;
        // Page and button are looked up anew on each poll, so a page built or replaced while
        // waiting is still found.
        waitUntil(
            [&] {
                page = stage->shell().findChild<LegacyContactDetailView *>();
                button = page ? page->findChild<QAbstractButton *>(name) : nullptr;
                return button && button->isVisible();
            },
            kStandInFinishes);
        // The wait's own result is dropped; testing again here turns a button that was found but
        // never showed into null.
        return button && button->isVisible() ? button : nullptr;
    }

    // The declaration order matters: console is built from standIn, states from both, and they are
    // destroyed in reverse.
    StandIn standIn;
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    std::optional<ReadyWorkspace> workspace;
    WorkspaceSession *session = nullptr;
    DirectoryState *store = nullptr;
    std::optional<ShellSheetStage> stage;
    // A copy, so its id stays usable when the store replaces its list.
    LegacyContact contact;
};

// A contact's record open in the inspector, edited through its own EDIT and
// saved: the record shows the saved role at once, as the list row does.
TEST_F(DirectorySavedShowsTest, AContactsSavedRoleShowsInItsOpenRecord)
{
    TovelShellView &shell = stage->shell();
    LegacyContactDetailView *page = nullptr;
    QAbstractButton *edit = recordButton(QStringLiteral("editContact"), page);
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    SheetHost *sheet = shownSheetUnder(shell);
    ASSERT_NE(sheet, nullptr);
    auto *form = qobject_cast<LegacyContactFormView *>(sheet->content());
    ASSERT_NE(form, nullptr);
    const QString role = QStringLiteral("Head of Casting & Talent");
    typeIntoLineEdit(*form->field(LegacyContactField::title)->lineEdit(), role);
    // A click on a disabled button does nothing, so the save has to be ready first.
    ASSERT_TRUE(waitUntil([&] { return form->saveButton()->isEnabled(); }, kStandInFinishes));
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRequested(); }, kStandInFinishes)) << "the save closes the sheet";

    ASSERT_TRUE(waitUntil(
        [&] {
            for (const LegacyContact &row : store->legacyContacts())
                if (row.id == contact.id)
                    return row.roleTitle == role;
            return false;
        },
        kStandInFinishes))
        << "the list has the saved role";
    EXPECT_TRUE(waitUntil(
        [&] {
            // Looked up again, because the save may have replaced the page the edit began on.
            page = shell.findChild<LegacyContactDetailView *>();
            return page && savedShowsPageShows(*page, role);
        },
        kStandInFinishes))
        << "the open record shows the saved role";
}

// A contact's archive refused, from its open record through the question:
// the record says why on the turn the archive ends, not a frame later.
TEST_F(DirectorySavedShowsTest, AContactsRefusedArchiveIsSaidOnItsRecordAsItEnds)
{
    TovelShellView &shell = stage->shell();
    LegacyContactDetailView *page = nullptr;
    QAbstractButton *archive = recordButton(QStringLiteral("archiveContact"), page);
    ASSERT_NE(archive, nullptr);
    // The QPointer turns null if the page is deleted, so the lookup then answers null instead of
    // reading a dead widget.
    const auto failureLine = [page = QPointer<LegacyContactDetailView>(page)]() -> QLabel * {
        return page ? page->findChild<QLabel *>(QStringLiteral("actionFailure")) : nullptr;
    };
    ASSERT_EQ(failureLine(), nullptr);
    const LineShownAsMade watched(*store, *page, failureLine);
    standIn.answer(QString::fromLatin1(LegacyContactsService::kArchiveProcedure), false);
    QTest::mouseClick(archive, Qt::LeftButton);
    OrvoConfirmationCard *card = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // More than one confirmation can live under the shell, so the right one is picked by
            // being presented and by its title.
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
