/*
 * Opens the Directory's screens in a read-only shell and lists, for each, the controls that write,
 * the ones that don't, and what must still work. The openers wait for the contacts, set the
 * subarea, selection or sheet flag in the shared state, press the page's button where one is
 * needed, and poll until the page or sheet is there. They answer null when a screen can't be
 * reached. Several have external linkage and are declared in the header, so other tables can open
 * the same screens. The table's rows wrap them in lambdas, and the parameterised test at the end
 * runs one row per case.
 */
#include "DirectoryReadOnlyScreens.h"

#include "directory/DirectoryState.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactFormView.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/import/CsvImportWizardView.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"
#include "directory/views/members/MemberDetailView.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"
#include "platform/json/UuidText.h"
#include "support/ReadOnlyTable.h"
#include "design/controls/DeskButtonChrome.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {

DirectoryModule *directoryReadOnlyFrame(ReadOnlyShell &console)
{
    // The module's view is taken as the stage already shows it; nothing here switches to the
    // Directory, so the shell must have been opened on it.
    DirectoryModule *frame = console.stage().moduleView<DirectoryModule>();
    DirectoryState &store = console.session().directoryState();
    // The two reads are separate, so both are awaited: connections for the member screens,
    // contacts of the book for the others. An empty book counts as not loaded and ends in null.
    if (!frame || !waitUntil([&] { return !store.connectionsLoading() && !store.legacyContacts().isEmpty(); },
                             kStandInFinishes))
        return nullptr;
    return frame;
}

// A record of the demo Directory shown in the inspector; the page is built
// once its detail arrived.
QWidget *directoryReadOnlyRecord(ReadOnlyShell &console, DirectorySelection selection, const char *pageName)
{
    DirectoryModule *frame = directoryReadOnlyFrame(console);
    if (!frame)
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    // Selecting a record and presenting the inspector are separate settings, and the page needs
    // both to be shown.
    store.setSelection(selection);
    store.setInspectorPresented(true);
    QWidget *page = nullptr;
    waitUntil(
        [&] {
            // Looked up again on each poll, since the page may not exist at first. The lambda
            // writes to the outer `page`, which is how the result gets out of the wait.
            page = frame->findChild<QWidget *>(QString::fromLatin1(pageName));
            // A visible page without buttons is still waiting for its detail, so one button at
            // least is required.
            return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
        },
        kStandInFinishes);
    // Sections fill in as their reads answer.
    QTest::qWait(200);
    // The module's frame is returned rather than the page, so the caller's checks cover the list
    // and toolbar together with the record in the inspector.
    return page ? frame : nullptr;
}

std::optional<LegacyContact> directoryReadOnlyLegacy(DirectoryState &store, bool linked)
{
    for (const LegacyContact &contact : store.legacyContacts()) {
        // One comparison serves both cases: with `linked` true a contact needs a member id, with
        // false it must have none. An archived contact is passed over either way.
        if (contact.orvoMemberId.has_value() == linked && !contact.archivedAt)
            return contact;
    }
    return std::nullopt;
}

// Typing a search still filters, and a record still opens.
void directoryReadOnlySearches(QWidget &screen)
{
    // The field named "search" is preferred; a screen without one falls back to the first line
    // edit found.
    QLineEdit *search = screen.findChild<QLineEdit *>(QStringLiteral("search"));
    if (!search)
        search = screen.findChild<QLineEdit *>();
    // A fatal assertion returns from this function at once, so the lines below never use a null
    // field. Such assertions need a function that returns void.
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isEnabled()) << "searching is reading";
    typeIntoLineEdit(*search, QStringLiteral("a"));
    // Reading the text back shows that the key reached the field, which being enabled alone would
    // not prove.
    EXPECT_EQ(search->text(), QStringLiteral("a"));
}

// The workspace record's dietary details are read under the block too.
void directoryReadOnlyReadsDietary(QWidget &screen)
{
    auto *dietary = screen.findChild<LegacyContactDietaryModel *>();
    ASSERT_NE(dietary, nullptr);
    // Waits for the end of `loading` rather than for `ready`, so a read that fails is reported by
    // the next check with its phase instead of as a timeout.
    ASSERT_TRUE(waitUntil([&] { return dietary->phase() != LegacyContactDietaryModel::Phase::loading; },
                          kStandInFinishes));
    EXPECT_EQ(dietary->phase(), LegacyContactDietaryModel::Phase::ready) << "the dietary details are read";
}

// A person's page (member, linked or workspace contact) in the inspector:
// its actions and the representation section, whose faults its owner fixes.
ReadOnlyRowEntry directoryPersonPage(const char *name, const char *pageName,
                                     std::function<std::optional<DirectorySelection>(DirectoryState &)> pick,
                                     std::function<void(QWidget &)> stillWorks = {})
{
    // The captures are copies because the row's functions run after this call has returned.
    // `pageName` is copied as a pointer only, so it must point to text that lasts, such as a
    // literal.
    return {name, TovelModule::directory, [pageName, pick, stillWorks](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, pageName, pick]() -> QWidget * {
                    // The store must be loaded before `pick` looks into it; on an empty store
                    // `pick` would find no record.
                    if (!directoryReadOnlyFrame(console))
                        return nullptr;
                    const std::optional<DirectorySelection> selection = pick(console.session().directoryState());
                    // No selection means that the demo data has no fitting record, and the row
                    // then opens nothing.
                    return selection ? directoryReadOnlyRecord(console, *selection, pageName) : nullptr;
                };
                // Empty unless the caller gives one, so a page without a further check simply
                // carries no function here.
                row.stillWorks = stillWorks;
                // The contact buttons open a mail or a profile, or copy the
                // address: none writes, and each is on only when its record
                // has the address, which may differ from the earlier opening.
                row.notWrites = {QStringLiteral("email"), QStringLiteral("copy"), QStringLiteral("ig")};
                return row;
            }};
}

// The sheet shown over the Directory with content of type T, once it is up.
template <typename T>
T *directoryShownSheet(ReadOnlyShell &console)
{
    T *content = nullptr;
    waitUntil(
        [&] {
            // The sheet and its dialog can each be missing while it comes up, so both are tested
            // on every poll. Content of another type leaves the result null and the wait goes on.
            SheetHost *sheet = shownSheetUnder(console.shell());
            content = sheet && sheet->dialog() ? sheet->dialog()->findChild<T *>() : nullptr;
            return content != nullptr;
        },
        kStandInFinishes);
    return content;
}

// The link sheet at its confirmation, for the first contact of the book
// whose own address a member of the network shares.
QWidget *directoryLinkSheetConfirming(ReadOnlyShell &console)
{
    if (!directoryReadOnlyFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    DirectoryScreenState &screen = DirectoryScreenState::of(store);
    for (const LegacyContact &contact : store.legacyContacts()) {
        // Linked and archived contacts can't be linked anew, and one without an address has
        // nothing for the search to match.
        if (contact.orvoMemberId || contact.archivedAt || !contact.primaryEmail)
            continue;
        // The contact goes in before the sheet is asked for, so the sheet has its subject from the
        // start.
        screen.setLinkingLegacyContact(contact);
        screen.setShowLinkSheet(true);
        LinkContactSheet *sheet = directoryShownSheet<LinkContactSheet>(console);
        if (!sheet)
            return nullptr;
        // The search runs while events are handled, and the sheet may be destroyed meanwhile; the
        // QPointer then turns null, which also ends the wait.
        QPointer<LinkContactSheet> held(sheet);
        waitUntil([&] { return !held || held->results() != LinkContactSheet::Results::loading; }, kStandInFinishes);
        QAbstractButton *match = held ? held->findChild<QAbstractButton *>(QStringLiteral("matchRow")) : nullptr;
        // The first match row is pressed to reach the confirmation. With no row, the sheet is
        // closed and the next contact is tried.
        if (match) {
            match->click();
            QCoreApplication::processEvents();
            // The click alone proves nothing: the sheet must still exist and have its confirmation
            // step, or the opener answers null.
            return held && held->confirmStep() ? held.data() : nullptr;
        }
        screen.setShowLinkSheet(false);
        // Lets the closing take effect before the next round, which would otherwise find the old
        // sheet still shown.
        QCoreApplication::processEvents();
    }
    return nullptr;
}

// The enrich sheet's form, for a connected member without a record of the workspace.
QWidget *directoryEnrichSheetForm(ReadOnlyShell &console)
{
    if (!directoryReadOnlyFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    for (const DirectoryMember &member : store.connections()) {
        // The store's connections can have other states too; "confirmed" and "direct" are the two
        // that count as connected here.
        if (member.relationshipStatus != QLatin1String("confirmed") && member.relationshipStatus != QLatin1String("direct"))
            continue;
        // The ids are compared as text without regard to case, so "AB12…" in the member's record
        // still equals "ab12…" made from the contact's UUID.
        const bool linked = std::any_of(store.legacyContacts().cbegin(), store.legacyContacts().cend(), [&](const LegacyContact &c) {
            return c.orvoMemberId && uuidText(*c.orvoMemberId).compare(member.memberId, Qt::CaseInsensitive) == 0;
        });
        if (linked)
            continue;
        DirectoryScreenState &screen = DirectoryScreenState::of(store);
        // The member is named first and the sheet shown second, the same order as for the link
        // sheet.
        screen.setEnrichingMemberId(member.memberId);
        screen.setShowEnrichSheet(true);
        QPointer<EnrichMemberSheet> sheet = directoryShownSheet<EnrichMemberSheet>(console);
        if (!sheet || !waitUntil([&] { return !sheet || sheet->body() != EnrichMemberSheet::Body::checking; }, kStandInFinishes))
            return nullptr;
        // The first member who passes both tests decides: if the sheet ends on a body other than
        // the form, no further member is tried.
        return sheet && sheet->body() == EnrichMemberSheet::Body::form ? sheet.data() : nullptr;
    }
    return nullptr;
}

// The invite sheet with an address and a name typed, or (`batch`) with a
// contact of the book picked.
QWidget *directoryInviteSheetFilled(ReadOnlyShell &console, bool batch)
{
    DirectoryModule *frame = directoryReadOnlyFrame(console);
    if (!frame)
        return nullptr;
    console.session().directoryState().setSubarea(DirectorySubarea::invites);
    // The change of subarea is handled before the button is pressed, so the click meets the
    // invites page in its settled state.
    QCoreApplication::processEvents();
    frame->issueInviteButton()->click();
    IssueInviteSheet *sheet = directoryShownSheet<IssueInviteSheet>(console);
    if (!sheet)
        return nullptr;
    // A batch needs a picked contact and a single invite needs typed fields; each branch leaves
    // the sheet filled in but sends nothing.
    if (batch) {
        sheet->setMode(IssueInviteSheet::InviteMode::legacy);
        if (sheet->candidateRows().isEmpty())
            return nullptr;
        sheet->candidateRows().first()->click();
    } else {
        typeIntoLineEdit(*sheet->emailField(), QStringLiteral("flip@example.test"));
        typeIntoLineEdit(*sheet->nameField(), QStringLiteral("Flip Person"));
    }
    QCoreApplication::processEvents();
    return sheet;
}

// The contact form of a new contact with its names typed.
QWidget *directoryContactFormTyped(ReadOnlyShell &console)
{
    DirectoryModule *frame = directoryReadOnlyFrame(console);
    if (!frame)
        return nullptr;
    frame->createContactButton()->click();
    LegacyContactFormView *form = directoryShownSheet<LegacyContactFormView>(console);
    if (!form)
        return nullptr;
    // Each field is a labelled wrapper, so the typing goes to the line edit inside it. The form is
    // returned filled in and unsaved.
    typeIntoLineEdit(*form->field(LegacyContactField::firstName)->lineEdit(), QStringLiteral("Flip"));
    typeIntoLineEdit(*form->field(LegacyContactField::lastName)->lineEdit(), QStringLiteral("Flop"));
    QCoreApplication::processEvents();
    return form;
}

// The confirmation of a connected member's disconnect, up over the member's page.
QWidget *directoryDisconnectConfirmation(ReadOnlyShell &console)
{
    if (!directoryReadOnlyFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    for (const DirectoryMember &member : store.connections()) {
        if (member.relationshipStatus != QLatin1String("confirmed") && member.relationshipStatus != QLatin1String("direct"))
            continue;
        // The answer isn't used; the page is looked up by its type just below, and that lookup
        // decides whether it was reached.
        directoryReadOnlyRecord(console, {DirectorySelection::Kind::member, member.memberId, {}, {}, {}}, "memberDetail");
        auto *page = console.shell().findChild<MemberDetailView *>();
        // The page can exist without a disconnect button, so the accessor's answer is tested
        // before it is pressed.
        if (!page || !page->disconnectButton())
            return nullptr;
        page->disconnectButton()->click();
        SheetHost *sheet = nullptr;
        // The assignment inside the condition keeps the sheet for the return below; on a timeout
        // it stays null and so does the answer.
        waitUntil([&] { return (sheet = shownSheetUnder(console.shell())) != nullptr; }, kStandInFinishes);
        return sheet ? sheet->dialog() : nullptr;
    }
    return nullptr;
}

// A confirmation of a workspace contact's page (its invitation, its
// delete), asked by the page's button named `button` on the first contact
// whose page offers it.
QWidget *directoryLegacyConfirmation(ReadOnlyShell &console, const QString &button)
{
    if (!directoryReadOnlyFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    for (const LegacyContact &contact : store.legacyContacts()) {
        if (contact.orvoMemberId || contact.archivedAt)
            continue;
        directoryReadOnlyRecord(console, {DirectorySelection::Kind::legacyContact, {}, uuidText(contact.id), {}, {}},
                                "legacyContactDetail");
        auto *page = console.shell().findChild<LegacyContactDetailView *>();
        // The search is confined to the page's body, so a button of the same name elsewhere in the
        // shell isn't taken.
        QAbstractButton *asks = page && page->body() ? page->body()->findChild<QAbstractButton *>(button) : nullptr;
        // A contact whose page lacks the button, or has it disabled, is skipped rather than ending
        // the search: pressing a disabled button would do nothing and no sheet would come.
        if (!asks || !asks->isEnabled())
            continue;
        asks->click();
        SheetHost *sheet = nullptr;
        waitUntil([&] { return (sheet = shownSheetUnder(console.shell())) != nullptr; }, kStandInFinishes);
        return sheet ? sheet->dialog() : nullptr;
    }
    return nullptr;
}

// A sheet of a record page (a group's, an invite's, a linked contact's),
// asked by the page's button named `button`, for the first record of the
// subarea `pick` names.
QWidget *directoryRecordSheet(ReadOnlyShell &console, DirectorySubarea subarea,
                              const std::function<std::optional<DirectorySelection>(DirectoryState &)> &pick,
                              const char *pageName, const char *button)
{
    if (!directoryReadOnlyFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    // The subarea comes first because the wait below is for the records that belong to it.
    store.setSubarea(subarea);
    std::optional<DirectorySelection> selection;
    // `pick` is called on each poll until it finds a record, so it should only read the store. A
    // nullopt means "not yet" until the time is up.
    if (!waitUntil([&] { return (selection = pick(store)).has_value(); }, kStandInFinishes))
        return nullptr;
    QWidget *frame = directoryReadOnlyRecord(console, *selection, pageName);
    // directoryReadOnlyRecord answers the whole frame, so the page is looked up again to keep the
    // button search inside it.
    QWidget *page = frame ? frame->findChild<QWidget *>(QString::fromLatin1(pageName)) : nullptr;
    QAbstractButton *asks = page ? page->findChild<QAbstractButton *>(QString::fromLatin1(button)) : nullptr;
    // Only this one record is tried, unlike directoryLegacyConfirmation, which goes on to the next
    // contact.
    if (!asks || !asks->isEnabled())
        return nullptr;
    asks->click();
    SheetHost *sheet = nullptr;
    waitUntil([&] { return (sheet = shownSheetUnder(console.shell())) != nullptr; }, kStandInFinishes);
    return sheet ? sheet->dialog() : nullptr;
}

std::optional<DirectorySelection> directoryFirstGroup(DirectoryState &store)
{
    // Answering nullopt for an empty list keeps first() from being called on it and lets
    // directoryRecordSheet go on waiting.
    if (store.groups().isEmpty())
        return std::nullopt;
    return DirectorySelection{DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}};
}

std::optional<DirectorySelection> directoryFirstInvite(DirectoryState &store)
{
    if (store.invites().isEmpty())
        return std::nullopt;
    // The invite's id is the last of the four ids; the member, contact and group before it stay
    // empty.
    return DirectorySelection{DirectorySelection::Kind::invite, {}, {}, {}, store.invites().first().inviteId};
}

std::optional<DirectorySelection> directoryFirstLinked(DirectoryState &store)
{
    const std::optional<LegacyContact> linked = directoryReadOnlyLegacy(store, true);
    if (!linked)
        return std::nullopt;
    for (const DirectoryMember &member : store.connections()) {
        // Both sides are compared as UUID values, so differences in letter case between the two
        // texts don't matter.
        if (QUuid::fromString(member.memberId) == *linked->orvoMemberId)
            return DirectorySelection{DirectorySelection::Kind::linkedContact, member.memberId, uuidText(linked->id), {}, {}};
    }
    // A linked contact whose member isn't among the connections gives no selection, because the
    // page is asked for with both ids.
    return std::nullopt;
}

// The import wizard at its review of a small file.
QWidget *directoryImportReview(ReadOnlyShell &console, const QString &path)
{
    DirectoryModule *frame = directoryReadOnlyFrame(console);
    if (!frame)
        return nullptr;
    frame->importButton()->click();
    CsvImportWizardView *wizard = directoryShownSheet<CsvImportWizardView>(console);
    if (!wizard)
        return nullptr;
    // Reading the file handles events, so the wizard is held by a QPointer from here on and tested
    // before each later use.
    QPointer<CsvImportWizardView> held(wizard);
    await(wizard->model().readCsvFile(path), kStandInFinishes);
    // Only a file that was read brings the wizard to `mapping`; at any other step the opener gives
    // up rather than press "forward".
    if (!held || held->model().step() != CSVImportStep::mapping)
        return nullptr;
    held->findChild<QAbstractButton *>(QStringLiteral("forward"))->click();
    DirectoryState &store = console.session().directoryState();
    // The previews are part of the condition because classifying may not have started right after
    // the click, when its flag is still false.
    waitUntil([&] { return !store.importClassifying() && !store.importPreviews().isEmpty(); }, kStandInFinishes);
    return held.data();
}

const std::vector<ReadOnlyRowEntry> &DirectoryReadOnlyTest::rows()
{
    // Built on the first call and kept, so registering the cases and running them use the same
    // rows in the same order.
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Contacts", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return directoryReadOnlyFrame(console); };
             row.writeControls = {QStringLiteral("createContact"), QStringLiteral("importCSV"),
                                  QStringLiteral("createGroup"), QStringLiteral("issueInvite")};
             // A menu's entries aren't buttons on the screen, so they are gathered by a function
             // of their own: the menu of the contact at index 0, without its separators.
             row.writeActions = [](QWidget &screen) {
                 QList<QAction *> actions;
                 auto *contacts = screen.findChild<ContactsView *>();
                 if (!contacts)
                     return actions;
                 QMenu *menu = contacts->contactMenu(0, &screen);
                 for (QAction *action : menu->actions()) {
                     if (!action->isSeparator())
                         actions.append(action);
                 }
                 return actions;
             };
             row.stillWorks = directoryReadOnlySearches;
                          return row;
         }},
        {"Groups", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 DirectoryState &store = console.session().directoryState();
                 if (!directoryReadOnlyFrame(console))
                     return nullptr;
                 store.setSubarea(DirectorySubarea::groups);
                 // Changing the subarea doesn't mean that its groups are there, and first() below
                 // needs at least one.
                 if (!waitUntil([&] { return !store.groups().isEmpty(); }, kStandInFinishes))
                     return nullptr;
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}},
                     "groupDetail");
             };
             // These belong to the group's record, so they can be found only because the row opens
             // the record and not just the list.
             row.writeControls = {QStringLiteral("editGroup"), QStringLiteral("deleteGroup"),
                                  QStringLiteral("addMember")};
             // A group's row and a member's row open; their captions are names.
             row.notWrites = {QStringLiteral("groupRow"), QStringLiteral("openContact")};
                          return row;
         }},
        {"Invites", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 DirectoryState &store = console.session().directoryState();
                 DirectoryModule *frame = directoryReadOnlyFrame(console);
                 if (!frame)
                     return nullptr;
                 store.setSubarea(DirectorySubarea::invites);
                 // Without any invite the row still opens, on the frame itself: its one write
                 // control, "issueInvite", doesn't need a record.
                 if (!waitUntil([&] { return !store.invites().isEmpty(); }, kStandInFinishes))
                     return frame;
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::invite, {}, {}, {}, store.invites().first().inviteId}, "inviteDetail");
             };
             row.writeControls = {QStringLiteral("issueInvite")};
                          return row;
         }},
        {"LinkSheet", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() { return directoryLinkSheetConfirming(console); };
             row.writeControls = {QStringLiteral("linkContact")};
             // Marks the row as a sheet: its opener returns the sheet's content, where the rows
             // for pages return the module's frame.
             row.sheet = true;
             return row;
         }},
        {"EnrichSheet", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() { return directoryEnrichSheetForm(console); };
             row.writeControls = {QStringLiteral("save")};
             row.sheet = true;
             return row;
         }},
        directoryPersonPage("MemberPage", "memberDetail",
                            [](DirectoryState &store) -> std::optional<DirectorySelection> {
                                // Takes the first connection whatever its relationship status is,
                                // unlike the enrich and disconnect openers.
                                if (store.connections().isEmpty())
                                    return std::nullopt;
                                return DirectorySelection{DirectorySelection::Kind::member,
                                                          store.connections().first().memberId, {}, {}, {}};
                            }),
        directoryPersonPage("LinkedContactPage", "linkedContactDetail",
                            [](DirectoryState &store) -> std::optional<DirectorySelection> {
                                const std::optional<LegacyContact> linked = directoryReadOnlyLegacy(store, true);
                                if (!linked)
                                    return std::nullopt;
                                // Stays empty if no connection matches, and the page is then asked
                                // for by the contact's id alone; directoryFirstLinked gives up in
                                // that case.
                                QString memberId;
                                for (const DirectoryMember &member : store.connections()) {
                                    if (QUuid::fromString(member.memberId) == *linked->orvoMemberId)
                                        memberId = member.memberId;
                                }
                                return DirectorySelection{DirectorySelection::Kind::linkedContact, memberId,
                                                          uuidText(linked->id), {}, {}};
                            },
                            directoryReadOnlyReadsDietary),
        directoryPersonPage("LegacyContactPage", "legacyContactDetail",
                            [](DirectoryState &store) -> std::optional<DirectorySelection> {
                                // False asks for a contact without a member id, so this row and
                                // the linked one can't pick the same contact.
                                const std::optional<LegacyContact> legacy = directoryReadOnlyLegacy(store, false);
                                if (!legacy)
                                    return std::nullopt;
                                return DirectorySelection{DirectorySelection::Kind::legacyContact, {},
                                                          uuidText(legacy->id), {}, {}};
                            },
                            directoryReadOnlyReadsDietary),
    };
    return table;
}

TEST_P(DirectoryReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    // The whole table is passed along with the case, which picks the row to run.
    runReadOnlyCase(rows(), GetParam());
}

// The cases and their names come from one table, so adding a row there is enough to get a new,
// named test.
INSTANTIATE_TEST_SUITE_P(Directory, DirectoryReadOnlyTest, readOnlyCases(DirectoryReadOnlyTest::rows()),
                         readOnlyCaseName(DirectoryReadOnlyTest::rows()));

} // namespace orvo::test
