// The confirmations of the checked Story changes: what they say, that they
// send the prepared payload as it is, and that nothing leaves or is sent
// again while the desk has the change open.
#include "publishing/board/EditorialBoardFixture.h"

#include "design/sheet/SheetHost.h"
#include "design/theme/ThemeManager.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialBoardPlacementDecision.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "workspace/WorkspaceWrites.h"
#include "support/ScreenshotGuard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWindow>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

class EditorialBoardConfirmationTest : public EditorialBoardTest
{
protected:
    // Prepares the move of Coast from Issue A to Issue B. An ASSERT cannot be used in a function
    // that returns a value, so a failure is recorded and an empty decision returned instead of
    // dereferencing an empty optional.
    EditorialAssignmentDecision reassignCoast()
    {
        std::optional<EditorialAssignmentDecision> decision =
            await(board().prepareReassignment(storyOf(kDeskStory), QUuid(kDeskIssueB)), kStandInFinishes);
        EXPECT_TRUE(decision);
        return decision.value_or(EditorialAssignmentDecision{});
    }
    // Collects the non-empty text of the labels at any depth below the widget, shown or hidden. A
    // contains() on the result compares whole label texts, not parts of them.
    static QStringList texts(const QWidget &widget)
    {
        QStringList out;
        for (const QLabel *label : widget.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                out.append(label->text());
        return out;
    }
};

TEST_F(EditorialBoardConfirmationTest, AReassignmentSendsItsPreparedPayloadAndCloses)
{
    boardLoaded();
    const EditorialAssignmentDecision decision = reassignCoast();
    int closed = 0;
    // Built without a host, so the unique_ptr owns the dialog. The callback merely counts, which
    // lets the test tell a close that came too early from one that came twice.
    std::unique_ptr<EditorialBoardConfirmation> dialog(makeAssignmentConfirmation(desk(), decision, [&] { ++closed; }));
    dialog->show();
    EXPECT_TRUE(texts(*dialog).contains(QStringLiteral("Issue A \u2192 Issue B")));
    EXPECT_TRUE(texts(*dialog).contains(QStringLiteral("Its current placement in Cover will be cleared.")));
    for (const char *mode : {"dark", "light"}) {
        // The theme manager is shared by the whole process, so the mode is put back after each
        // picture. Otherwise later tests would run in the last mode set here.
        const QString previous = ThemeManager::shared().mode();
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/board"));
        // The folder lies under the working directory and may not exist yet, and saving an image
        // does not create it.
        QDir().mkpath(dir);
        EXPECT_TRUE(orvo::test::saveScreenshot(dialog->grab().toImage(), QDir(dir).filePath(QStringLiteral("reassign-") + QLatin1String(mode) + ".png")));
        ThemeManager::shared().setMode(previous);
    }

    // Locked while it is out.
    standIn.suspendNext(QString::fromLatin1(EditorialDeskState::kMutateProcedure));
    dialog->confirmButton().click();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(dialog->cancelButton().isEnabled());
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    // Escape is tried while the mutation is held, so the unchanged count proves that the lock
    // covers the keyboard way out as well as the buttons.
    dialog->escape();
    EXPECT_EQ(closed, 0);
    standIn.releaseSuspended();
    // The close may come only after the release, once the write has been answered.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    ASSERT_EQ(operations().size(), 1);
    EXPECT_EQ(operations().first().first, QStringLiteral("board_reassign"));
    // The sent JSON is converted back to the desk's own value type, so the comparison covers the
    // whole payload and would notice an added, dropped or altered key.
    EXPECT_EQ(EditorialJSON::fromJsonObject(operations().first().second), decision.payload);
}

TEST_F(EditorialBoardConfirmationTest, AnOutputRoleSaysWhatTheRoleMeans)
{
    boardLoaded();
    // A null destination is what the primary dialog words as "Not decided".
    data->outputs.append(QJsonObject{{"id", "7b000000-0000-4000-8000-000000000001"}, {"story_id", kDeskStory},
                                     {"title", "Print feature"}, {"purpose", "print"},
                                     {"destination_issue_id", QJsonValue()}, {"archived", false}, {"revision", 3}});
    // The output was added after boardLoaded() had read the desk, so a second load is needed
    // before storyData() contains it.
    load();
    // Preparing a role relies on the board, so the test waits until the board is writable again
    // after the reload.
    ASSERT_TRUE(waitUntil([&] { return board().canWrite(); }, kStandInFinishes));
    const EditorialOutput output = desk().storyData()->outputs.first();
    for (const char *role : {"primary", "additional"}) {
        const std::optional<EditorialOutputRoleDecision> decision =
            await(board().prepareOutputRole(storyOf(kDeskStory), output, QString::fromLatin1(role)), kStandInFinishes);
        ASSERT_TRUE(decision);
        std::unique_ptr<EditorialBoardConfirmation> dialog(makeOutputRoleConfirmation(desk(), *decision, [] {}));
        const QStringList shown = texts(*dialog);
        if (QLatin1String(role) == QLatin1String("primary")) {
            EXPECT_TRUE(shown.contains(QStringLiteral("Use as the primary appearance?")));
            EXPECT_TRUE(shown.contains(QStringLiteral("Not decided \u2192 Issue A")));
        } else {
            EXPECT_TRUE(shown.contains(QStringLiteral("Keep as an additional output?")));
            // An additional output has no move from one Issue to another to show, so no label may
            // contain the arrow.
            EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [](const QString &t) { return t.contains(u'\u2192'); }));
        }
    }
}

// The reassignment lands but the desk's read after it is refused: the
// receipt stands, so the dialog stays locked behind "Saved. The latest …
// could not be refreshed" with the desk's pending-change actions, and nothing
// (its buttons, Escape, its window closing) leaves it or sends it again.
TEST_F(EditorialBoardConfirmationTest, ASavedChangeWhoseRefreshFailsKeepsTheDialogLocked)
{
    boardLoaded();
    const EditorialAssignmentDecision decision = reassignCoast();
    // A real parent window is needed, because the test later tries to close it underneath the
    // sheet.
    QWidget window;
    window.show();
    int closed = 0;
    // Filled in by the factory below. The confirmation is built into the sheet's own dialog, so
    // the test keeps a plain pointer and does not delete it.
    EditorialBoardConfirmation *dialog = nullptr;
    SheetHost sheet(
        &window, nullptr,
        [&](QDialog &host) {
            return dialog = makeAssignmentConfirmation(desk(), decision, [&] { ++closed; }, &host);
        },
        {});
    sheet.setRequested(true);
    ASSERT_NE(dialog, nullptr);

    desk().localStore = nullptr;
    // Only these reads are refused. The mutation itself still succeeds, which produces a change
    // that is saved while its refresh fails.
    for (const char *read : {EditorialDeskState::kWorkspaceProcedure, EditorialDeskState::kContributorsProcedure})
        refuse(read, QStringLiteral("22023"), QStringLiteral("refused"));
    dialog->confirmButton().click();
    // Both conditions are needed: saved() reports the receipt, and writing() has to end before the
    // outcome of the refresh can be judged.
    ASSERT_TRUE(waitUntil([&] { return desk().saved() && !desk().writing(); }, kStandInFinishes));
    EXPECT_EQ(data->boards.value(kDeskIssueA).value("assignments").toArray().size(), 1) << "Coast left Issue A";
    EXPECT_EQ(desk().notice(), QStringLiteral("Saved. The latest Editorial Desk details could not be refreshed. Try "
                                              "again before making another change."));
    // Fatal on purpose: without a pending change the lock checks that follow would have nothing to
    // test.
    ASSERT_TRUE(desk().pending());
    EXPECT_TRUE(dialog->locked());
    EXPECT_FALSE(dialog->cancelButton().isEnabled());
    EXPECT_FALSE(dialog->confirmButton().isEnabled());
    EXPECT_TRUE(texts(*dialog).contains(*desk().notice())) << "the pending-change actions show the notice";

    // Qt ignores click() on a disabled button, so this attempt must not lead to a second mutation.
    dialog->confirmButton().click();
    dialog->escape();
    // Closes through the native window handle, the way a window manager would, which bypasses both
    // the dialog's buttons and Escape.
    sheet.dialog()->windowHandle()->close();
    // QWidget::close() returns false when the close event is refused, so the parent window stays
    // open as well.
    EXPECT_FALSE(window.close());
    // Lets queued events run first, so that a delayed close or send would show up in the checks
    // below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.isShown());
    // The sheet stays without asking whether to discard anything, since such a question would
    // offer a way out.
    EXPECT_EQ(sheet.discardQuestion(), nullptr);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(operations().size(), 1);
}

// Every board sheet's write button, while the console refuses writes: off,
// saying why itself, and back as it was once writes may go again.
TEST_F(EditorialBoardConfirmationTest, EverySheetsWriteButtonSaysWhyWhileWritesAreRefused)
{
    boardLoaded();
    const auto none = [] {};
    EditorialBoardEditor slotEditor = EditorialBoardEditor::make(QStringLiteral("slot"));
    slotEditor.slot = slotOf(kBoardSlotCover);
    EditorialBoardStructureFormView structure(desk(), board(), slotEditor, none);
    EditorialBoardNewIssueFormView newIssue(desk(), none);
    // Tide is to go into the Cover slot, which Coast holds, so this is a placement that needs a
    // decision.
    EditorialBoardDecision choice{QUuid::createUuid(), storyOf(kBoardStoryTide), slotOf(kBoardSlotCover),
                                  storyOf(kDeskStory), std::nullopt, kBoardRevision};
    EditorialBoardPlacementDecision placement(desk(), board(), choice, none);
    std::unique_ptr<EditorialBoardConfirmation> reassign(makeAssignmentConfirmation(desk(), reassignCoast(), none));
    // These are plain pointers into the sheets above, which live until the end of the test and so
    // outlast the list.
    const std::vector<std::pair<const char *, QAbstractButton *>> buttons{
        {"structure save", structure.saveButton()},
        {"new issue create", newIssue.createButton()},
        {"placement confirm", &placement.confirmButton()},
        {"reassignment confirm", &reassign->confirmButton()},
    };
    // One way of refusing writes: the refusal whose text is expected, and a switch that turns it
    // on with true and off with false.
    struct Block
    {
        const char *name;
        WorkspaceWriteRefusal refusal;
        std::function<void(bool)> set;
    };
    const Block blocks[] = {
        {"read-only", WorkspaceWriteRefusal::readOnly,
         [this](bool on) {
             // The guard's flag is static and not tied to this desk, so the desk is told
             // separately to look at it again.
             ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(on);
             desk().guardChanged();
         }},
        {"paused", WorkspaceWriteRefusal::sessionPaused,
         [this](bool on) { appState().setSessionGate(on ? TovelSessionGate::recovering : TovelSessionGate::open); }},
    };
    for (const Block &block : blocks) {
        SCOPED_TRACE(block.name);
        // A button may be off for reasons of its own form, so the earlier state is noted and
        // compared later instead of expecting each one to be enabled.
        std::vector<bool> before;
        for (const auto &[name, button] : buttons)
            before.push_back(button->isEnabled());
        block.set(true);
        for (const auto &[name, button] : buttons) {
            EXPECT_FALSE(button->isEnabled()) << name;
            EXPECT_EQ(button->toolTip(), workspaceWriteRefusalText(block.refusal)) << name;
        }
        // Lifted before the next block starts, so that one refusal is in force at a time. The
        // checks above are non-fatal, so a failure there does not skip this and leave the
        // process-wide guard on.
        block.set(false);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i].second->isEnabled(), before[i]) << buttons[i].first;
            EXPECT_NE(buttons[i].second->toolTip(), workspaceWriteRefusalText(block.refusal)) << buttons[i].first;
        }
    }
    EXPECT_TRUE(operations().isEmpty());
}

} // namespace
} // namespace orvo::test
