#include "DirectoryViewsTestSupport.h"

#include "app/session/WorkspaceSession.h"
#include "design/controls/DeskButtonChrome.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/DirectoryService.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "platform/json/UuidText.h"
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

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

// Escape pressed where the operator's focus is in the sheet.
void pressEscapeIn(SheetHost &sheet)
{
    // The key goes to the widget that has the focus within the dialog, so a field gets its chance
    // to handle Escape first, as it would for an operator. The dialog itself gets the key when
    // nothing in it has the focus.
    QWidget *focus = sheet.dialog() ? sheet.dialog()->focusWidget() : nullptr;
    QTest::keyClick(focus ? focus : sheet.dialog(), Qt::Key_Escape);
    // Lets a close or a question that was posted to the event loop happen before the caller looks.
    QCoreApplication::processEvents();
}

// One sheet of the toolbar test. An empty field function marks a sheet with nothing to type into,
// whose typed pass is skipped. A row that leaves the question out gets the sheet's own discard
// question.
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

// On these questions the confirm button discards and the cancel button keeps editing. A failed
// assertion leaves this helper but not the test that called it.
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
    // Searches anew at each call, so it serves both to fetch a sheet just opened and to see that
    // none is left.
    auto shown = [&shell] { return shownSheetUnder(shell); };
    // Makes a field function from a widget's name. The returned function keeps the bare pointer,
    // so the name has to outlive the rows, as a string literal does.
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
             // The contact form's own question counts only while it is presented. Otherwise the
             // answer is the sheet's question, which is null if none is up.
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
             // Importing belongs to the contacts page, so that page is chosen first, whatever the
             // rows before have left in place.
             store.setSubarea(DirectorySubarea::contacts);
             frame->importButton()->click();
             return shown();
         },
         {}},
    };
    for (const DirectoryEscapeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each sheet is opened twice, first to be left empty and then to be typed into, so the
        // second pass also shows that a closed sheet can be opened again.
        for (const bool typed : {false, true}) {
            if (typed && !row.field)
                continue;
            SCOPED_TRACE(typed ? "typed" : "nothing typed");
            // A QPointer, so that a sheet deleted by its host reads as null and not as a dead
            // pointer.
            QPointer<SheetHost> sheet = row.open();
            ASSERT_NE(sheet, nullptr);
            ASSERT_TRUE(sheet->isShown());
            if (typed) {
                QLineEdit *edit = row.field(*sheet);
                ASSERT_NE(edit, nullptr);
                // Gives the field the focus so that pressEscapeIn sends its key there, where the
                // operator would be typing.
                edit->setFocus();
                typeIntoLineEdit(*edit, QStringLiteral("Ada & Co"));
            }
            pressEscapeIn(*sheet);
            if (!typed) {
                EXPECT_FALSE(sheet->isRequested()) << "Escape closes a sheet holding nothing typed";
                // The request falls as soon as Escape is handled, but the sheet may take longer to
                // leave the shell, so that part is waited for.
                EXPECT_TRUE(waitUntil([&] { return !shown(); }, kStandInFinishes));
                continue;
            }
            OrvoWindowConfirmation *question = row.question(*sheet);
            ASSERT_NE(question, nullptr) << "typed input is asked about first";
            // The question is answered twice on the same sheet, first to keep and then to discard,
            // so a first "Keep editing" may neither close the sheet nor stop the next Escape from
            // asking again.
            answer(*question, false);
            ASSERT_TRUE(sheet->isShown());
            EXPECT_EQ(row.field(*sheet)->text(), QStringLiteral("Ada & Co")) << "\"Keep editing\" keeps the text";
            pressEscapeIn(*sheet);
            // Fetched again, because the second Escape may bring up a different question object.
            question = row.question(*sheet);
            ASSERT_NE(question, nullptr);
            answer(*question, true);
            EXPECT_FALSE(sheet->isRequested());
            EXPECT_TRUE(waitUntil([&] { return !shown(); }, kStandInFinishes));
        }
    }
}

// A sheet whose send is still out refuses Escape and says why, so what the
// send did (here every e-mail failing) is shown when it ends.
TEST(DirectorySheetEscapeTest, ASendingInviteSheetStaysAndShowsWhatItsSendDid)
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
    // The batch pass picks legacy contacts as its candidates, so the book has to be loaded before
    // a sheet is opened.
    ASSERT_TRUE(waitUntil([&] { return !store.connectionsLoading() && !store.legacyContacts().isEmpty(); }, kStandInFinishes));
    TovelShellView &shell = stage.shell();
    // Every invite's e-mail fails.
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/")
                                                                                   + QString::fromLatin1(DirectoryService::kInviteMailFunction)),
                     localbackend::Fault::status(500, R"({"error":"mail down"})").persistent());
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "a batch" : "one typed invite");
        store.setSubarea(DirectorySubarea::invites);
        QCoreApplication::processEvents();
        frame->issueInviteButton()->click();
        QPointer<SheetHost> sheet = shownSheetUnder(shell);
        ASSERT_NE(sheet, nullptr);
        QPointer<IssueInviteSheet> content = sheet->dialog()->findChild<IssueInviteSheet *>();
        ASSERT_NE(content, nullptr);
        if (batch) {
            content->setMode(IssueInviteSheet::InviteMode::legacy);
            // Two candidates are needed, since both are picked and the summary is expected to
            // count two failures.
            ASSERT_GE(content->candidateRows().size(), 2);
            content->candidateRows().at(0)->click();
            content->candidateRows().at(1)->click();
        } else {
            typeIntoLineEdit(*content->emailField(), QStringLiteral("escape.mid.send@example.test"));
            typeIntoLineEdit(*content->nameField(), QStringLiteral("Esc Ape"));
        }
        // Armed before the click, so that the issuing call is held from the moment it arrives.
        standIn.suspendNext(QString::fromLatin1(DirectoryService::kIssueInviteProcedure));
        (batch ? content->batchSendButton() : content->sendButton())->click();
        // Escape means something here only once the call is really held; pressed sooner, it could
        // meet a sheet that is not sending yet.
        ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
        pressEscapeIn(*sheet);
        ASSERT_TRUE(sheet && sheet->isShown()) << "a sheet still sending stays open";
        EXPECT_NE(sheet->closeRefusedNotice(), nullptr) << "and says why";
        standIn.releaseSuspended();
        // Ends when the sheet reports that it is no longer sending. If the content were deleted
        // instead, the wait would run out and fail, since the result has to be there to be read.
        ASSERT_TRUE(waitUntil([&] { return content && !content->isSending(); }, kStandInFinishes));
        ASSERT_TRUE(content);
        if (batch) {
            // Both picked contacts fail at the e-mail step, hence "2 failed". A single invite has
            // no summary to check, so its failure is looked for in the error line.
            EXPECT_TRUE(content->summaryLines().contains(QStringLiteral("2 failed"))) << content->summaryLines().join(u'|').toStdString();
        } else {
            ASSERT_NE(content->errorLine(), nullptr);
            EXPECT_TRUE(content->errorLine()->text().contains(QStringLiteral("could not be sent")))
                << content->errorLine()->text().toStdString();
        }
        // The notice that refused the close may still be up, so it is answered before the sheet
        // goes. It is tested first because it may also have gone by itself.
        if (OrvoWindowConfirmation *notice = sheet->closeRefusedNotice(); notice && notice->sheet())
            notice->sheet()->card()->confirmButton()->click();
        // Takes the request back directly instead of pressing Escape, so that the shell is clear
        // for the next pass whatever the sheet would say.
        sheet->setRequested(false);
        QCoreApplication::processEvents();
    }
}

// The sheets a record page opens, each pressed to send with its answer held:
// Escape leaves the sheet up and says why, and once the answer is in the
// sheet closes as before.
TEST(DirectorySheetEscapeTest, ARecordPagesSheetStillSendingStaysAndSaysWhy)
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
    ASSERT_TRUE(waitUntil([&] { return !store.groups().isEmpty() && !store.legacyContacts().isEmpty(); },
                          kStandInFinishes));
    const auto select = [&](DirectorySelection selection) {
        store.setSelection(selection);
        store.setInspectorPresented(true);
    };
    // The group page of the first group, once its group is found.
    const auto groupPage = [&]() -> GroupDetailView * {
        // The page comes first and the selection after it, because changing the page clears the
        // selection, as the frame test checks.
        store.setSubarea(DirectorySubarea::groups);
        select({DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}});
        GroupDetailView *page = nullptr;
        // The wait's result is dropped. If no group page ever turns up this gives null, the row's
        // open function then gives null too, and the assertion on the sheet reports it.
        waitUntil([&] { return (page = shell.findChild<GroupDetailView *>()) && page->groupFound(); }, kStandInFinishes);
        return page;
    };
    // The procedure has to be the one that the row's send leads to, since the loop holds that call
    // and waits for it to arrive.
    struct Row
    {
        const char *name;
        const char *procedure;
        // Opens the sheet and answers it, shown.
        std::function<SheetHost *()> open;
        // Presses what sends.
        std::function<void(SheetHost &)> send;
    };
    const Row rows[] = {
        {"group page, edit form", DirectoryService::kUpdateGroupProcedure,
         [&]() -> SheetHost * {
             GroupDetailView *page = groupPage();
             if (!page)
                 return nullptr;
             page->editButton()->click();
             return shownSheetUnder(shell);
         },
         [](SheetHost &sheet) {
             // An assertion that fails in here leaves just this function. The test then stops in
             // the loop, where no held call arrives.
             auto *form = sheet.dialog()->findChild<GroupFormSheet *>();
             ASSERT_NE(form, nullptr);
             typeIntoLineEdit(*sheetLineEdit(sheet, QStringLiteral("groupDescription")), QStringLiteral("Held & sent"));
             form->saveButton()->click();
         }},
        {"group page, add members", DirectoryService::kAddGroupMemberProcedure,
         [&]() -> SheetHost * {
             GroupDetailView *page = groupPage();
             if (!page)
                 return nullptr;
             page->addButton()->click();
             return shownSheetUnder(shell);
         },
         [](SheetHost &sheet) {
             auto *add = sheet.dialog()->findChild<AddGroupMemberSheet *>();
             ASSERT_NE(add, nullptr);
             // The candidates may arrive after the sheet is up, and first() needs at least one.
             // Clicking a candidate is itself the send; there is no button to press afterwards.
             ASSERT_TRUE(waitUntil([&] { return !add->candidateRows().isEmpty(); }, kStandInFinishes));
             add->candidateRows().first()->click();
         }},
        {"contact page, add to group", DirectoryService::kAddGroupMemberProcedure,
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::contacts);
             // Uses the first contact that is not archived and returns from within the loop, so no
             // other contact is tried if its sheet does not open.
             for (const LegacyContact &contact : store.legacyContacts()) {
                 if (contact.archivedAt)
                     continue;
                 select({DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}});
                 QAbstractButton *group = nullptr;
                 // The actions are searched for on each poll, since the record page appears only
                 // after the selection has been taken up, and its group button may be enabled
                 // later still.
                 waitUntil(
                     [&] {
                         auto *actions = shell.findChild<DirectoryRecordActions *>();
                         group = actions ? actions->groupButton() : nullptr;
                         return group && group->isEnabled();
                     },
                     kStandInFinishes);
                 if (!group)
                     return nullptr;
                 group->click();
                 return shownSheetUnder(shell);
             }
             return nullptr;
         },
         [&](SheetHost &sheet) {
             auto *picker = sheet.dialog()->findChild<DirectoryContactGroupPicker *>();
             ASSERT_NE(picker, nullptr);
             // Some groups may be listed but disabled, and clicking one of those would send
             // nothing, so this waits until at least one can be chosen.
             ASSERT_TRUE(waitUntil(
                 [&] {
                     const QList<QAbstractButton *> rows = picker->groupRows();
                     return std::any_of(rows.begin(), rows.end(), [](QAbstractButton *row) { return row->isEnabled(); });
                 },
                 kStandInFinishes));
             for (QAbstractButton *row : picker->groupRows()) {
                 if (row->isEnabled()) {
                     row->click();
                     return;
                 }
             }
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<SheetHost> sheet = row.open();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->dialog());
        // Armed after the sheet has opened and just before the send, so that the call held is the
        // send's and not one made while opening.
        standIn.suspendNext(QString::fromLatin1(row.procedure));
        row.send(*sheet);
        ASSERT_TRUE(standIn.waitForSuspended());
        pressEscapeIn(*sheet);
        ASSERT_TRUE(sheet && sheet->isShown()) << "a sheet still sending stays open";
        EXPECT_TRUE(sheet->refusesClose());
        EXPECT_NE(sheet->closeRefusedNotice(), nullptr) << "and says why";
        standIn.releaseSuspended();
        // Once the answer is in, the sheet may close by itself or stay open and merely stop
        // refusing. A deleted sheet counts as done, which is why the pointer is tested again in
        // each step below.
        ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->refusesClose(); }, kStandInFinishes));
        if (sheet && sheet->closeRefusedNotice() && sheet->closeRefusedNotice()->sheet())
            sheet->closeRefusedNotice()->sheet()->card()->confirmButton()->click();
        if (sheet)
            sheet->setRequested(false);
        QCoreApplication::processEvents();
        // Drops the record between rows. The first two rows use the same group, so without this
        // the second would select what is already selected instead of opening its page anew.
        store.setSelection(std::nullopt);
    }
}

} // namespace
} // namespace orvo::test
