#include "DirectoryViewsTestSupport.h"

#include "appstate/AppState.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "app/session/WorkspaceSession.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "platform/json/UuidText.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"
#include "design/controls/DeskButtonChrome.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Null when the sheet has no content or hosts something other than the contact form. The pointer
// is borrowed from the smart pointer the form hands out, so use it at once and do not keep it
// beyond the form.
LegacyContactFormModel *directoryGateFlipContactForm(SheetHost &sheet)
{
    auto *form = qobject_cast<LegacyContactFormView *>(sheet.content());
    return form ? form->model().get() : nullptr;
}

// The form's first name field, typed into as the operator does; what the
// form's model took is what reads back.
void directoryGateFlipTypeName(SheetHost &sheet, const QString &text)
{
    auto *form = qobject_cast<LegacyContactFormView *>(sheet.content());
    // ASSERT_NE can only be used in a function returning void, so this helper cannot report
    // success. A failure leaves just the helper, and the caller carries on.
    ASSERT_NE(form, nullptr);
    LabeledTextField *field = form->field(LegacyContactField::firstName);
    ASSERT_NE(field, nullptr);
    typeIntoLineEdit(*field->lineEdit(), text);
}

QString directoryGateFlipReadName(SheetHost &sheet)
{
    LegacyContactFormModel *model = directoryGateFlipContactForm(sheet);
    // An empty string means either an empty name or no contact form, so a form that has gone reads
    // as lost text instead of dereferencing null.
    return model ? model->text(LegacyContactField::firstName) : QString();
}

// Every Directory sheet that holds typed input, opened the way the operator
// opens it on the Directory screen in the console's shell.
TEST(DirectorySheetGateFlipTest, TypedInputSurvivesTheGateTheModuleSwitchAndTheWindowsClose)
{
    StandIn standIn;
    standIn.installDemo();
    ConsoleRuns console{standIn};
    ConsoleStates states{standIn, console};
    ReadyWorkspace workspace{states};
    WorkspaceSession &session = workspace.open();
    DirectoryState &store = session.directoryState();
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    const LegacyContact lee = directoryViewsLegacy(QStringLiteral("Lee"));
    ShellSheetStage stage(session, TovelModule::directory);
    DirectoryModule *frame = stage.moduleView<DirectoryModule>();
    // The openers dereference frame without checking it again, so the test has to stop here if the
    // module view is missing.
    ASSERT_NE(frame, nullptr);
    TovelShellView &shell = stage.shell();
    // Looks the sheet up afresh on each call, because every row brings up its own host and an
    // earlier pointer would name the wrong one.
    auto shown = [&shell] { return shownSheetUnder(shell); };
    // Must come before groupId is taken below: first() may not be called on an empty list, and the
    // groups may not be loaded yet when the stage is built.
    ASSERT_TRUE(waitUntil([&] { return !store.groups().isEmpty(); }, kStandInFinishes))
        << "the demo Directory has groups";
    // The rows that need a record's page call this after choosing the subarea. It sets the
    // selection first and then asks for the inspector that presents it.
    auto select = [&](DirectorySelection selection) {
        store.setSelection(selection);
        store.setInspectorPresented(true);
    };
    // Makes a writer and a reader from one function that finds the field. Both closures copy the
    // function pointer, so they stay usable after this call returns, and both search the current
    // content each time instead of holding on to a widget. The parameter is a plain function
    // pointer, so the lambda passed in must capture nothing.
    auto lineEdit = [](QLineEdit *(*field)(QWidget *)) {
        return std::pair{[field](SheetHost &sheet, const QString &text) {
                             QLineEdit *edit = sheet.content() ? field(sheet.content()) : nullptr;
                             ASSERT_NE(edit, nullptr);
                             typeIntoLineEdit(*edit, text);
                         },
                         [field](SheetHost &sheet) {
                             QLineEdit *edit = sheet.content() ? field(sheet.content()) : nullptr;
                             return edit ? edit->text() : QString();
                         }};
    };
    const auto addMemberSearch = lineEdit([](QWidget *content) {
        auto *sheet = qobject_cast<AddGroupMemberSheet *>(content);
        return sheet ? sheet->searchField() : nullptr;
    });
    // A copy, so the id stays usable even if the store replaces its list of groups while the rows
    // run.
    const QString groupId = store.groups().first().groupId;

    // The openers capture the locals above by reference, so these rows are only usable inside this
    // test body. An opener returns null when its page or button does not turn up in time.
    const SheetGateFlipRow rows[] = {
        {"contact form, new contact",
         [&] {
             frame->createContactButton()->click();
             return shown();
         },
         directoryGateFlipTypeName, directoryGateFlipReadName},
        {"contact form, editing",
         [&] {
             screen.setEditingLegacyContact(lee);
             return shown();
         },
         directoryGateFlipTypeName, directoryGateFlipReadName},
        {"group form",
         [&] {
             frame->createGroupButton()->click();
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("groupName")), readSheetLineEdit(QStringLiteral("groupName"))},
        {"invite sheet",
         [&] {
             frame->issueInviteButton()->click();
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
        {"enrich sheet",
         [&] {
             // The id is made up for this row and is not looked up in the store.
             screen.setEnrichingMemberId(QStringLiteral("member-gate-flip"));
             screen.setShowEnrichSheet(true);
             // Waits for the organization field as well as the sheet, since the writer and the
             // reader both need it. The check on shown() comes first because the next operand
             // dereferences it.
             return waitUntil([&] { return shown() && sheetLineEdit(*shown(), QStringLiteral("organization")); },
                              kStandInFinishes)
                        ? shown()
                        : nullptr;
         },
         typeIntoSheetLineEdit(QStringLiteral("organization")), readSheetLineEdit(QStringLiteral("organization"))},
        {"group detail, add to group",
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::groups);
             select({DirectorySelection::Kind::group, {}, {}, groupId, {}});
             GroupDetailView *detail = nullptr;
             // The search is repeated on every poll and its result kept in detail, so after a
             // successful wait the pointer is the one found last.
             if (!waitUntil([&] { return (detail = shell.findChild<GroupDetailView *>()) != nullptr; },
                            kStandInFinishes))
                 return nullptr;
             // Sets the view's sheet value directly instead of pressing a button, so this row only
             // has to wait for the view to exist, not for a button to become enabled.
             detail->setSheet(GroupDetailView::GroupSheet{GroupDetailView::GroupSheet::Kind::addMember, {}});
             return shown();
         },
         addMemberSearch.first, addMemberSearch.second},
        {"group detail, edit",
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::groups);
             select({DirectorySelection::Kind::group, {}, {}, groupId, {}});
             GroupDetailView *detail = nullptr;
             if (!waitUntil(
                     [&] {
                         // The edit button is really clicked here, and click() on a disabled
                         // button does nothing. Without waiting for the group to be found and the
                         // button enabled, the press could be lost and no sheet would open.
                         detail = shell.findChild<GroupDetailView *>();
                         return detail && detail->groupFound() && detail->editButton()->isEnabled();
                     },
                     kStandInFinishes))
                 return nullptr;
             detail->editButton()->click();
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("groupDescription")), readSheetLineEdit(QStringLiteral("groupDescription"))},
        {"archived contacts, search",
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::contacts);
             ContactsView *contacts = nullptr;
             if (!waitUntil([&] { return (contacts = shell.findChild<ContactsView *>()) != nullptr; },
                            kStandInFinishes))
                 return nullptr;
             contacts->setShowingArchive(true);
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("search")), readSheetLineEdit(QStringLiteral("search"))},
        {"contact page, add to group",
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::contacts);
             // Guards the first() below, which needs a list with at least one contact.
             if (store.legacyContacts().isEmpty())
                 return nullptr;
             const LegacyContact booked = store.legacyContacts().first();
             // A contact's id goes in the third place of the selection, as text, while the group
             // rows above put theirs in the fourth. Swapping the two would select nothing of the
             // intended kind.
             select({DirectorySelection::Kind::legacyContact, {}, uuidText(booked.id), {}, {}});
             QAbstractButton *group = nullptr;
             const bool ready = waitUntil(
                 [&] {
                     // Both the actions and their button are looked up again on every poll, so the
                     // click below goes to the button last seen enabled.
                     auto *actions = shell.findChild<DirectoryRecordActions *>();
                     group = actions ? actions->groupButton() : nullptr;
                     return group && group->isEnabled();
                 },
                 kStandInFinishes);
             if (!ready)
                 return nullptr;
             group->click();
             return shown();
         },
         typeIntoSheetLineEdit(QStringLiteral("groupQuery")), readSheetLineEdit(QStringLiteral("groupQuery"))},
        // Nothing to type: the confirmation is what it asks.
        {"contact page, delete's confirmation",
         [&]() -> SheetHost * {
             store.setSubarea(DirectorySubarea::contacts);
             for (const LegacyContact &contact : store.legacyContacts()) {
                 // Passes over contacts that carry a member id or are archived. With an archived
                 // contact first, a linked one second and a plain one third, the third is used.
                 // Every path after this check returns, so only the first match is tried, and null
                 // comes back when there is none.
                 if (contact.orvoMemberId || contact.archivedAt)
                     continue;
                 select({DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}});
                 QAbstractButton *remove = nullptr;
                 const bool ready = waitUntil(
                     [&] {
                         auto *page = shell.findChild<LegacyContactDetailView *>();
                         // The button is searched for inside the page's body, which may still be
                         // null while the page is being built; the poll then simply tries again.
                         remove = page && page->body() ? page->body()->findChild<QAbstractButton *>(
                                                             QStringLiteral("deleteContact"))
                                                       : nullptr;
                         return remove && remove->isEnabled();
                     },
                     kStandInFinishes);
                 if (!ready)
                     return nullptr;
                 remove->click();
                 return shown();
             }
             return nullptr;
         },
         [](SheetHost &, const QString &) {},
         [](SheetHost &sheet) {
             // The caption's text takes the place of typed input for this row. A missing label
             // reads as an empty string.
             auto *caption = sheet.content() ? sheet.content()->findChild<QLabel *>(QStringLiteral("caption")) : nullptr;
             return caption ? caption->text() : QString();
         },
         false, QStringLiteral("DELETE CONTACT")},
    };
    for (const SheetGateFlipRow &row : rows) {
        runSheetGateFlipRow(stage.stage(), row);
        // The operator closes it; the next row's sheet is the only one shown.
        if (SheetHost *sheet = shown())
            sheet->setRequested(false);
        // Drops the requests held in the screen state, whichever row made them, so none is still
        // pending when the next opener runs. The store's subarea and selection are not reset here,
        // which is why openers that depend on them set them first.
        screen.setEditingLegacyContact(std::nullopt);
        screen.setShowCreateLegacySheet(false);
        screen.setShowLinkSheet(false);
        screen.setShowEnrichSheet(false);
        screen.setGroupingPerson(std::nullopt);
    }
}

} // namespace
} // namespace orvo::test
