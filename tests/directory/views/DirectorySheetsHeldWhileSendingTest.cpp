// The Directory's sheets that send, in the console's shell over the demo
// Directory, each held at the stand-in while every way out is tried: a new
// group, a group's new name, a person added to a group, and a single invite. Each stays saying why, and
// the answer ends it: saved, the sheet closes; refused, the sheet says so
// with what was typed still in it.
#include "design/controls/DeskButtonChrome.h"
#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/module/DirectoryModule.h"
#include "support/Await.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"
#include "support/ShellWorkspaceTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvo::test {
namespace {

// Each builder below fills a row with closures: open brings the sheet up ready to send, send
// starts the call named by procedure, ownClose finds the sheet's own cancel button, and ended
// tells whether the sheet finished as it should. Some closures capture this, so rows must not
// outlive the fixture.
class DirectorySheetsHeldWhileSendingTest : public ShellWorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the stage is built from the session it provides.
        ShellWorkspaceTest::SetUp();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::directory);
        ASSERT_NE(frame(), nullptr);
        // pressOnFirstGroup takes the first group without checking the list, and relies on this
        // wait. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(waitUntil([&] { return !store().groups().isEmpty(); }, kStandInFinishes))
            << "the demo Directory has groups";
    }
    DirectoryState &store() { return session->directoryState(); }
    DirectoryModule *frame() { return stage->moduleView<DirectoryModule>(); }
    // The sheet shown over the shell once its content is a T.
    template <typename T>
    SheetHost *shown()
    {
        SheetHost *sheet = nullptr;
        // The wait's result is not used. After a timeout the last sheet found can still be
        // returned with content that is not a T, so callers cast the content again before using
        // it.
        waitUntil([&] {
            sheet = shownSheetUnder(stage->shell());
            return sheet && sheet->isShown() && qobject_cast<T *>(sheet->content());
        }, kStandInFinishes);
        return sheet && sheet->isShown() ? sheet : nullptr;
    }
    // The first group's record beside the list, and its button pressed.
    bool pressOnFirstGroup(QAbstractButton *(GroupDetailView::*button)() const)
    {
        // Selects the first group, then presses whichever button the member function pointer
        // names, so the edit and add rows share one path. Returns false when the page or button is
        // not ready in time.
        store().setSubarea(DirectorySubarea::groups);
        store().setSelection(
            DirectorySelection{DirectorySelection::Kind::group, {}, {}, store().groups().first().groupId, {}});
        store().setInspectorPresented(true);
        GroupDetailView *detail = nullptr;
        // All three conditions are needed: the page must exist, it must have found its group, and
        // the button must be enabled, since click() on a disabled button does nothing.
        if (!waitUntil([&] {
                detail = stage->shell().findChild<GroupDetailView *>();
                return detail && detail->groupFound() && (detail->*button)()->isEnabled();
            }, kStandInFinishes))
            return false;
        (detail->*button)()->click();
        return true;
    }
    // What a sheet's save ends in: closed, or (refused) still up saying why
    // with what was typed kept.
    static std::function<bool(SheetHost &)> ends(bool refused, std::function<QLabel *(QWidget &)> error,
                                                 std::function<QString(QWidget &)> typed, QString kept)
    {
        // Captures by copy, because the arguments of ends are gone by the time a row calls the
        // result.
        return [=](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            QWidget *content = sheet.content();
            QLabel *line = content ? error(*content) : nullptr;
            // A line is only found when there is content, so typed(*content) is never reached with
            // null. For a refused group row kept is "Press & friends": a sheet that shows its
            // error but has emptied the name field does not count as ended properly.
            return sheet.isShown() && line && line->isVisible() && !line->text().isEmpty() && typed(*content) == kept;
        };
    }
    // The editing flag picks both the procedure and the way in. For example, editing true with
    // refused false expects orvo_console_update_group, opens through the first group's edit button
    // and ends with the sheet closed.
    SheetHeldWhileSendingRow groupRow(const char *name, bool editing, bool refused)
    {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QString::fromLatin1(editing ? "orvo_console_update_group" : "orvo_console_create_group");
        // Left at its default when the answer is to be accepted, so the same builder serves both
        // outcomes.
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        const QString typed = QStringLiteral("Press & friends");
        row.open = [this, editing, typed]() -> SheetHost * {
            store().setSubarea(DirectorySubarea::groups);
            // Lets queued work from the subarea change run before a button is pressed.
            QCoreApplication::processEvents();
            if (editing) {
                if (!pressOnFirstGroup(&GroupDetailView::editButton))
                    return nullptr;
            } else {
                frame()->createGroupButton()->click();
            }
            SheetHost *sheet = shown<GroupFormSheet>();
            auto *form = sheet ? qobject_cast<GroupFormSheet *>(sheet->content()) : nullptr;
            if (!form)
                return nullptr;
            form->nameField()->setFocus();
            // Typed keys replace a selection. Without this, editing a group would add the new text
            // to the name already in the field, and the exact comparison in ended would fail for a
            // refused save. On an empty field it changes nothing.
            form->nameField()->selectAll();
            QTest::keyClicks(form->nameField(), typed);
            return sheet;
        };
        row.send = [](SheetHost &sheet) {
            auto *form = qobject_cast<GroupFormSheet *>(sheet.content());
            ASSERT_NE(form, nullptr);
            // Saving may not be possible the moment typing stops, and a click on a disabled button
            // would send nothing.
            ASSERT_TRUE(waitUntil([&] { return form->saveButton()->isEnabled(); }, kStandInFinishes));
            form->saveButton()->click();
        };
        row.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            // Found by object name, and null when the sheet has no content or no such button.
            return sheet.content() ? sheet.content()->findChild<QAbstractButton *>(QStringLiteral("cancel")) : nullptr;
        };
        row.ended = ends(
            refused, [](QWidget &content) { return qobject_cast<GroupFormSheet *>(&content)->errorLine(); },
            [](QWidget &content) { return qobject_cast<GroupFormSheet *>(&content)->nameField()->text(); }, typed);
        return row;
    }
    SheetHeldWhileSendingRow addMemberRow(const char *name, bool refused)
    {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_console_add_group_member");
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        row.open = [this]() -> SheetHost * {
            if (!pressOnFirstGroup(&GroupDetailView::addButton))
                return nullptr;
            SheetHost *sheet = shown<AddGroupMemberSheet>();
            auto *add = sheet ? qobject_cast<AddGroupMemberSheet *>(sheet->content()) : nullptr;
            // send picks a person from this list, so the sheet only counts as open once loading
            // has ended and rows exist.
            if (!add || !waitUntil([&] { return !add->isLoading() && !add->candidateRows().isEmpty(); }, kStandInFinishes))
                return nullptr;
            return sheet;
        };
        // A member of the network, as a press on their row adds them.
        row.send = [](SheetHost &sheet) {
            auto *add = qobject_cast<AddGroupMemberSheet *>(sheet.content());
            ASSERT_NE(add, nullptr);
            // Kept in a local list because the iterator found below points into it and must stay
            // valid until add is called.
            const QList<GroupCandidate> candidates = add->visibleCandidates();
            // Takes the first candidate that is not a legacy contact: with two legacy contacts
            // ahead of a member, the third entry is added. The assertion that follows stops before
            // the end iterator could be dereferenced.
            const auto member = std::find_if(candidates.cbegin(), candidates.cend(),
                                             [](const GroupCandidate &candidate) { return !candidate.isLegacy; });
            ASSERT_NE(member, candidates.cend()) << "a member to add";
            add->add(*member);
        };
        row.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            return sheet.content() ? sheet.content()->findChild<QAbstractButton *>(QStringLiteral("cancel")) : nullptr;
        };
        // Does not use ends, because this sheet is sent without typed text to compare. A refusal
        // only has to leave the sheet up with a visible, non-empty failure line.
        row.ended = [refused](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *add = qobject_cast<AddGroupMemberSheet *>(sheet.content());
            return sheet.isShown() && add && add->failureLine()->isVisible() && !add->failureLine()->text().isEmpty();
        };
        return row;
    }
    SheetHeldWhileSendingRow inviteRow(const char *name, bool refused)
    {
        SheetHeldWhileSendingRow row;
        row.name = name;
        row.procedure = QStringLiteral("orvo_console_issue_member_invite");
        if (refused)
            row.refusedWith = QStringLiteral("42501");
        const QString typed = QStringLiteral("held.invite@example.test");
        row.open = [this, typed]() -> SheetHost * {
            store().setSubarea(DirectorySubarea::invites);
            QCoreApplication::processEvents();
            frame()->issueInviteButton()->click();
            SheetHost *sheet = shown<IssueInviteSheet>();
            auto *invite = sheet ? qobject_cast<IssueInviteSheet *>(sheet->content()) : nullptr;
            if (!invite)
                return nullptr;
            // Focus moves to each field before its keys are sent, as it would for an operator
            // going from one to the next.
            invite->emailField()->setFocus();
            QTest::keyClicks(invite->emailField(), typed);
            invite->nameField()->setFocus();
            QTest::keyClicks(invite->nameField(), QStringLiteral("Held Invite"));
            return sheet;
        };
        row.send = [](SheetHost &sheet) {
            auto *invite = qobject_cast<IssueInviteSheet *>(sheet.content());
            ASSERT_NE(invite, nullptr);
            // Waits until the sheet allows sending, since a press before that would start no call
            // to hold.
            ASSERT_TRUE(waitUntil([&] { return invite->sendButton()->isEnabled(); }, kStandInFinishes));
            invite->sendButton()->click();
        };
        row.ownClose = [](SheetHost &sheet) -> QAbstractButton * {
            // The cancel button is looked up within manualForm, not the whole content as in the
            // other sheets, so a button of the same name elsewhere in this sheet cannot be picked.
            // Null when either is missing.
            auto *manual = sheet.content() ? sheet.content()->findChild<QWidget *>(QStringLiteral("manualForm")) : nullptr;
            return manual ? manual->findChild<QAbstractButton *>(QStringLiteral("cancel")) : nullptr;
        };
        // After a refusal only the email address is compared with what was typed; the name is not
        // checked.
        row.ended = ends(
            refused, [](QWidget &content) { return qobject_cast<IssueInviteSheet *>(&content)->errorLine(); },
            [](QWidget &content) { return qobject_cast<IssueInviteSheet *>(&content)->emailField()->text(); }, typed);
        return row;
    }
};

TEST_F(DirectorySheetsHeldWhileSendingTest, EverySheetThatSendsStaysUntilItsAnswerComes)
{
    // The rows share one stage and run in this order. Renaming a group is tried with an accepted
    // answer only, while the other three sends are also refused once.
    const SheetHeldWhileSendingRow rows[] = {
        groupRow("new group", false, false),
        groupRow("new group, refused", false, true),
        groupRow("group's new name", true, false),
        addMemberRow("a member added to a group", false),
        addMemberRow("a member added to a group, refused", true),
        inviteRow("single invite", false),
        inviteRow("single invite, refused", true),
    };
    for (const SheetHeldWhileSendingRow &row : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage->shell().window(), row);
        // The operator closes a refused sheet; the next row's is the only one shown.
        if (SheetHost *sheet = shownSheetUnder(stage->shell()))
            sheet->setRequested(false);
        // Lets the closing finish its queued work before the next row opens a sheet, so that row
        // does not find the old one still showing.
        QCoreApplication::processEvents();
    }
}

} // namespace
} // namespace orvo::test
