/*
 * Opens the Directory's pages and sheets one at a time in the console's shell and gives each one's
 * window to the shared keyboard check. A table entry holds a function that builds a KeyboardRow,
 * and the row's `open` later drives the shell: it waits for the contacts, sets the subarea, the
 * selection or a sheet's flag in the shared state, presses a button where the screen has one, and
 * waits for the result. An opener that can't reach its screen answers null. Events are handled
 * during the waits, so sheet content used after one is held in a QPointer and checked again.
 */
#include "DirectoryKeyboardSupport.h"

#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupsView.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/import/CsvImportWizardView.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"
#include "localbackend/Fault.h"
#include "design/controls/DeskButtonChrome.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// The Directory's pages and sheets as the keyboard and a screen reader meet
// them, each in the console's shell over the demo Directory.
class DirectoryKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    // The test's parameter is a position in this table, so the order of the entries must be the
    // same when the cases are registered and when they run.
    static const std::vector<KeyboardRowEntry> &rows();
};

// A row whose window is what `open` answers.
KeyboardRow directoryRow(std::function<QWidget *()> open, QStringList labels = {}, QStringList hidden = {})
{
    KeyboardRow row;
    // Only stored here: building a row opens nothing, and the shell is first touched when `open`
    // is called.
    row.open = std::move(open);
    row.labels = std::move(labels);
    row.hidden = std::move(hidden);
    return row;
}

// The Groups page with the first group's record beside it.
QWidget *groupsPage(KeyboardConsole &console)
{
    DirectoryModule *frame = directoryFrame(console);
    DirectoryState &store = console.session().directoryState();
    if (!frame)
        return nullptr;
    store.setSubarea(DirectorySubarea::groups);
    // first() below needs a list that isn't empty, so the wait is for a first group and a timeout
    // ends the opener.
    if (!waitUntil([&] { return !store.groups().isEmpty(); }, kStandInFinishes))
        return nullptr;
    // The ids in the braces go by position: member, contact, group, invite after the kind. A
    // group's id is therefore the fourth value and the other ids stay empty.
    return directoryRecord(console, {DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}},
                           "groupDetail");
}

// A sheet of the group's record, opened by its button.
QWidget *groupSheet(KeyboardConsole &console, QAbstractButton *(GroupDetailView::*button)() const)
{
    // The button comes as a pointer to one of GroupDetailView's accessors, so one opener serves
    // both the edit and the add sheet. It can be called only once the record's page is built,
    // which groupsPage waits for.
    if (!groupsPage(console))
        return nullptr;
    auto *detail = console.stage().shell().findChild<GroupDetailView *>();
    if (!detail || !(detail->*button)())
        return nullptr;
    (detail->*button)()->click();
    return shownSheetWindow(console);
}

// The import wizard at `step`, over a small file of two people.
QWidget *importWizardAt(KeyboardConsole &console, CSVImportStep step, const QString &path)
{
    DirectoryModule *frame = directoryFrame(console);
    if (!frame)
        return nullptr;
    frame->importButton()->click();
    QPointer<CsvImportWizardView> wizard = shownSheetContent<CsvImportWizardView>(console);
    if (!wizard)
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    // The stages add up, and the comparisons rely on the order of the enum's values. For `preview`
    // the first two blocks run and the third is skipped; for `fileSelect` none runs and the wizard
    // stays as it opened.
    if (step >= CSVImportStep::mapping) {
        await(wizard->model().readCsvFile(path), kStandInFinishes);
        // The read may have ended without moving the wizard on, or the wizard may be gone; in both
        // cases there is no "forward" button to press for this stage.
        if (!wizard || wizard->model().step() != CSVImportStep::mapping)
            return nullptr;
    }
    if (step >= CSVImportStep::preview) {
        wizard->findChild<QAbstractButton *>(QStringLiteral("forward"))->click();
        // Both conditions are needed: just after the click the classifying may not have begun, and
        // then "not classifying" is already true while the previews are still empty.
        if (!waitUntil([&] { return !store.importClassifying() && !store.importPreviews().isEmpty(); },
                       kStandInFinishes))
            return nullptr;
    }
    if (step >= CSVImportStep::execute) {
        // The import held at the stand-in while its progress shows.
        const bool held = step == CSVImportStep::execute;
        // The hold has to be in place before the click that sends the call, or the answer could
        // come first and the wizard would leave `execute`. For `summary` nothing is held, so the
        // import runs through to its end.
        if (held)
            console.standIn().suspendNext(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts"));
        wizard->findChild<QAbstractButton *>(QStringLiteral("forward"))->click();
        if (!waitUntil([&] { return wizard && wizard->model().step() == step; }, kStandInFinishes))
            return nullptr;
    }
    QCoreApplication::processEvents();
    return wizard ? wizard->window() : nullptr;
}

// The invite sheet, on its single invite or (`batch`) on the book's
// contacts with one picked.
QWidget *inviteSheet(KeyboardConsole &console, bool batch)
{
    DirectoryModule *frame = directoryFrame(console);
    if (!frame)
        return nullptr;
    console.session().directoryState().setSubarea(DirectorySubarea::invites);
    QCoreApplication::processEvents();
    frame->issueInviteButton()->click();
    QPointer<IssueInviteSheet> sheet = shownSheetContent<IssueInviteSheet>(console);
    if (!sheet)
        return nullptr;
    // The two modes fill the sheet differently: the batch picks a row of the book's contacts, the
    // single invite gets its address key by key.
    if (batch) {
        sheet->setMode(IssueInviteSheet::InviteMode::legacy);
        // The wait also ends when the sheet is destroyed, so that it doesn't run to its limit; the
        // second test of `sheet` then tells that case from rows having arrived.
        if (!waitUntil([&] { return !sheet || !sheet->candidateRows().isEmpty(); }, kStandInFinishes) || !sheet)
            return nullptr;
        sheet->candidateRows().first()->click();
    } else {
        QTest::keyClicks(sheet->emailField(), QStringLiteral("new.person@example.test"));
    }
    QCoreApplication::processEvents();
    return sheet ? sheet->window() : nullptr;
}

// The link sheet with its matches listed, for the first contact of the book
// whose address a member of the network shares.
QWidget *linkSheet(KeyboardConsole &console)
{
    if (!directoryFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    for (const LegacyContact &contact : store.legacyContacts()) {
        // A contact can be tried only if it isn't linked or archived yet and has an address to
        // match on.
        if (contact.orvoMemberId || contact.archivedAt || !contact.primaryEmail)
            continue;
        // The contact is set before the flag that shows the sheet, so the sheet finds it when it
        // comes up.
        screen.setLinkingLegacyContact(contact);
        screen.setShowLinkSheet(true);
        QPointer<LinkContactSheet> sheet = shownSheetContent<LinkContactSheet>(console);
        if (!sheet)
            return nullptr;
        waitUntil([&] { return !sheet || sheet->results() != LinkContactSheet::Results::loading; }, kStandInFinishes);
        // A finished search may have found nobody, so a match row has to exist before this contact
        // is taken.
        if (sheet && sheet->findChild<QAbstractButton *>(QStringLiteral("matchRow")))
            return sheet->window();
        // The sheet is closed and the events handled before the next contact is tried; otherwise
        // the next search for a shown sheet could find this one again.
        screen.setShowLinkSheet(false);
        QCoreApplication::processEvents();
    }
    return nullptr;
}

// The enrich sheet's form, for a connected member without a record of the
// workspace.
QWidget *enrichSheet(KeyboardConsole &console)
{
    if (!directoryFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    // A copy of the member is held, so its id stays valid whatever the store does while the sheet
    // opens.
    const std::optional<DirectoryMember> member = unrecordedConnection(store);
    if (!member)
        return nullptr;
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    screen.setEnrichingMemberId(member->memberId);
    screen.setShowEnrichSheet(true);
    QPointer<EnrichMemberSheet> sheet = shownSheetContent<EnrichMemberSheet>(console);
    if (!sheet || !waitUntil([&] { return !sheet || sheet->body() != EnrichMemberSheet::Body::checking; },
                             kStandInFinishes))
        return nullptr;
    // Leaving `checking` isn't enough: the sheet can end on a body other than the form, and that
    // counts as not reached.
    return sheet && sheet->body() == EnrichMemberSheet::Body::form ? sheet->window() : nullptr;
}

// The question before a contact of the book is deleted, asked by its page's
// DELETE CONTACT (under the record's details): the Directory's confirmation card.
QWidget *deleteConfirmation(KeyboardConsole &console)
{
    if (!directoryFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    for (const LegacyContact &contact : store.legacyContacts()) {
        // The first contact that is neither linked nor archived decides the outcome, as each path
        // after this test returns.
        if (contact.orvoMemberId || contact.archivedAt)
            continue;
        if (!directoryRecord(console, {DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}},
                             "legacyContactDetail"))
            return nullptr;
        auto *remove = console.stage().shell().findChild<QAbstractButton *>(QStringLiteral("deleteContact"));
        // click() does nothing on a disabled button, so the button has to be enabled first or no
        // card would ever come up.
        if (!remove || !waitUntil([&] { return remove->isEnabled(); }, kStandInFinishes))
            return nullptr;
        remove->click();
        return shownSheetWindow(console);
    }
    return nullptr;
}

// A small file of two people for the import rows.
const QString &importFile()
{
    // Both statics live until the program ends, and the folder is removed with its file only then.
    // The folder is declared first because the path is made inside it.
    static QTemporaryDir folder;
    static const QString path = [] {
        // The file is written once, on the first call. `out` closes when the lambda returns, so
        // its text is on disk before a caller gets the path.
        const QString file = folder.filePath(QStringLiteral("people.csv"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write("First Name,Last Name,Email\nFlo,Flip,flo.flip@example.test\nAna,Souza,ana.souza@example.test\n");
        return file;
    }();
    return path;
}

KeyboardRowEntry importRow(const char *name, CSVImportStep step)
{
    // `step` is captured by value because the row outlives this call. The file is made when the
    // row opens, even for `fileSelect`, which doesn't read it.
    return {name, [step](KeyboardConsole &console) {
                return directoryRow([&console, step] { return importWizardAt(console, step, importFile()); });
            }};
}

const std::vector<KeyboardRowEntry> &DirectoryKeyboardTest::rows()
{
    // A table local to the function is built on first use, so it is ready when the suite is
    // registered during static initialisation.
    static const std::vector<KeyboardRowEntry> table = {
        {"Groups",
         [](KeyboardConsole &console) {
             KeyboardRow row = directoryRow([&console] { return groupsPage(console); }, {QStringLiteral("Groups")});
             // The list is one stop; Up and Down step through its rows.
             row.outOfReach = {QStringLiteral("groupRow")};
             return row;
         }},
        {"CreateGroup",
         [](KeyboardConsole &console) {
             // The return type is spelled out because the lambda returns both nullptr and a
             // QWidget pointer, from which no single type can be deduced.
             return directoryRow([&console]() -> QWidget * {
                 DirectoryModule *frame = directoryFrame(console);
                 if (!frame)
                     return nullptr;
                 console.session().directoryState().setSubarea(DirectorySubarea::groups);
                 QCoreApplication::processEvents();
                 frame->createGroupButton()->click();
                 return shownSheetWindow(console);
             });
         }},
        {"EditGroup",
         [](KeyboardConsole &console) {
             return directoryRow([&console] { return groupSheet(console, &GroupDetailView::editButton); });
         }},
        {"AddGroupMembers",
         [](KeyboardConsole &console) {
             return directoryRow([&console] { return groupSheet(console, &GroupDetailView::addButton); });
         }},
        {"AddToGroups",
         [](KeyboardConsole &console) {
             return directoryRow([&console]() -> QWidget * {
                 if (!memberPage(console))
                     return nullptr;
                 // Found by its accessible name among the visible buttons, so a hidden button of
                 // the same name is passed over.
                 QAbstractButton *add = namedButton(console.stage().shell(), QStringLiteral("Add to group"));
                 if (!add)
                     return nullptr;
                 add->click();
                 return shownSheetWindow(console);
             });
         }},
        {"Invites",
         [](KeyboardConsole &console) {
             KeyboardRow row = directoryRow([&console]() -> QWidget * {
                 DirectoryModule *frame = directoryFrame(console);
                 if (!frame)
                     return nullptr;
                 DirectoryState &store = console.session().directoryState();
                 store.setSubarea(DirectorySubarea::invites);
                 // As with the groups, the list must hold an invite before first() is used for the
                 // selection.
                 if (!waitUntil([&] { return !store.invites().isEmpty(); }, kStandInFinishes))
                     return nullptr;
                 return directoryRecord(console,
                                        {DirectorySelection::Kind::invite, {}, {}, {}, store.invites().first().inviteId},
                                        "inviteDetail");
             }, {QStringLiteral("Invites")});
             // The list is one stop; Up and Down step through its rows.
             row.outOfReach = {QStringLiteral("inviteRow")};
             return row;
         }},
        {"IssueInvite",
         [](KeyboardConsole &console) { return directoryRow([&console] { return inviteSheet(console, false); }); }},
        {"IssueInviteBatch",
         [](KeyboardConsole &console) { return directoryRow([&console] { return inviteSheet(console, true); }); }},
        importRow("ImportChooseFile", CSVImportStep::fileSelect),
        importRow("ImportMapColumns", CSVImportStep::mapping),
        importRow("ImportReview", CSVImportStep::preview),
        importRow("ImportRunning", CSVImportStep::execute),
        importRow("ImportSummary", CSVImportStep::summary),
        {"LinkSheet",
         [](KeyboardConsole &console) {
             return directoryRow([&console] { return linkSheet(console); }, {QStringLiteral("Close")});
         }},
        {"DeleteConfirmation",
         [](KeyboardConsole &console) { return directoryRow([&console] { return deleteConfirmation(console); }); }},
        {"EnrichSheet",
         [](KeyboardConsole &console) {
             KeyboardRow row = directoryRow([&console] { return enrichSheet(console); },
                                            {QStringLiteral("Close"), QStringLiteral("Notes"), QStringLiteral("Mark as VIP")});
             // The box's caption is pressed by the pointer; Tab stops at the box.
             row.outOfReach = {QStringLiteral("vipLabel")};
             return row;
         }},
        {"MemberPage",
         [](KeyboardConsole &console) { return directoryRow([&console] { return memberPage(console); }); }},
        {"LinkedContactPage",
         [](KeyboardConsole &console) {
             return directoryRow([&console] { return linkedContactPage(console); });
         }},
        {"ArchivedContacts",
         [](KeyboardConsole &console) {
             return directoryRow([&console]() -> QWidget * {
                 DirectoryModule *frame = directoryFrame(console);
                 QAbstractButton *archive =
                     frame ? frame->findChild<QAbstractButton *>(QStringLiteral("archivedContacts")) : nullptr;
                 if (!archive)
                     return nullptr;
                 archive->click();
                 QWidget *window = shownSheetWindow(console);
                 // Comes on top of the 200 ms that shownSheetWindow already waits after the sheet
                 // is up.
                 pauseFor(std::chrono::milliseconds(300));
                 return window;
             });
         }},
    };
    return table;
}

TEST_P(DirectoryKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

// Cases and names are both made from the same table, so a name belongs to the row that its case
// runs.
INSTANTIATE_TEST_SUITE_P(Directory, DirectoryKeyboardTest, keyboardCases(DirectoryKeyboardTest::rows()),
                         keyboardCaseName(DirectoryKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
