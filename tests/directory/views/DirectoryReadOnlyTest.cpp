#include "DirectoryViewsTestSupport.h"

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

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace orvo::test {
namespace {



// The Directory's screens, each opened on the Directory in the console's
// shell with the demo Directory loaded, its record pages in the inspector.
class DirectoryReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase>
{
public:
    static const std::vector<ReadOnlyRowEntry> &rows();
};

DirectoryModule *directoryReadOnlyFrame(ReadOnlyShell &console)
{
    DirectoryModule *frame = console.stage().moduleView<DirectoryModule>();
    DirectoryState &store = console.session().directoryState();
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
    store.setSelection(selection);
    store.setInspectorPresented(true);
    QWidget *page = nullptr;
    waitUntil(
        [&] {
            page = frame->findChild<QWidget *>(QString::fromLatin1(pageName));
            return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
        },
        kStandInFinishes);
    // Sections fill in as their reads answer.
    QTest::qWait(200);
    return page ? frame : nullptr;
}

std::optional<LegacyContact> directoryReadOnlyLegacy(DirectoryState &store, bool linked)
{
    for (const LegacyContact &contact : store.legacyContacts()) {
        if (contact.orvoMemberId.has_value() == linked && !contact.archivedAt)
            return contact;
    }
    return std::nullopt;
}

// Typing a search still filters, and a record still opens.
void directoryReadOnlySearches(QWidget &screen)
{
    QLineEdit *search = screen.findChild<QLineEdit *>(QStringLiteral("search"));
    if (!search)
        search = screen.findChild<QLineEdit *>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isEnabled()) << "searching is reading";
    typeIntoLineEdit(*search, QStringLiteral("a"));
    EXPECT_EQ(search->text(), QStringLiteral("a"));
}

// The workspace record's dietary details are read under the block too.
void directoryReadOnlyReadsDietary(QWidget &screen)
{
    auto *dietary = screen.findChild<LegacyContactDietaryModel *>();
    ASSERT_NE(dietary, nullptr);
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
    return {name, TovelModule::directory, [pageName, pick, stillWorks](ReadOnlyShell &console) {
                ReadOnlyRow row;
                row.open = [&console, pageName, pick]() -> QWidget * {
                    if (!directoryReadOnlyFrame(console))
                        return nullptr;
                    const std::optional<DirectorySelection> selection = pick(console.session().directoryState());
                    return selection ? directoryReadOnlyRecord(console, *selection, pageName) : nullptr;
                };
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
        if (contact.orvoMemberId || contact.archivedAt || !contact.primaryEmail)
            continue;
        screen.setLinkingLegacyContact(contact);
        screen.setShowLinkSheet(true);
        LinkContactSheet *sheet = directoryShownSheet<LinkContactSheet>(console);
        if (!sheet)
            return nullptr;
        QPointer<LinkContactSheet> held(sheet);
        waitUntil([&] { return !held || held->results() != LinkContactSheet::Results::loading; }, kStandInFinishes);
        QAbstractButton *match = held ? held->findChild<QAbstractButton *>(QStringLiteral("matchRow")) : nullptr;
        if (match) {
            match->click();
            QCoreApplication::processEvents();
            return held && held->confirmStep() ? held.data() : nullptr;
        }
        screen.setShowLinkSheet(false);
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
        if (member.relationshipStatus != QLatin1String("confirmed") && member.relationshipStatus != QLatin1String("direct"))
            continue;
        const bool linked = std::any_of(store.legacyContacts().cbegin(), store.legacyContacts().cend(), [&](const LegacyContact &c) {
            return c.orvoMemberId && uuidText(*c.orvoMemberId).compare(member.memberId, Qt::CaseInsensitive) == 0;
        });
        if (linked)
            continue;
        DirectoryScreenState &screen = DirectoryScreenState::of(store);
        screen.setEnrichingMemberId(member.memberId);
        screen.setShowEnrichSheet(true);
        QPointer<EnrichMemberSheet> sheet = directoryShownSheet<EnrichMemberSheet>(console);
        if (!sheet || !waitUntil([&] { return !sheet || sheet->body() != EnrichMemberSheet::Body::checking; }, kStandInFinishes))
            return nullptr;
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
    QCoreApplication::processEvents();
    frame->issueInviteButton()->click();
    IssueInviteSheet *sheet = directoryShownSheet<IssueInviteSheet>(console);
    if (!sheet)
        return nullptr;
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

// The contact form of a new contact with its first name typed.
QWidget *directoryContactFormTyped(ReadOnlyShell &console)
{
    DirectoryModule *frame = directoryReadOnlyFrame(console);
    if (!frame)
        return nullptr;
    frame->createContactButton()->click();
    LegacyContactFormView *form = directoryShownSheet<LegacyContactFormView>(console);
    if (!form)
        return nullptr;
    typeIntoLineEdit(*form->field(LegacyContactField::firstName)->lineEdit(), QStringLiteral("Flip"));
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
        directoryReadOnlyRecord(console, {DirectorySelection::Kind::member, member.memberId, {}, {}, {}}, "memberDetail");
        auto *page = console.shell().findChild<MemberDetailView *>();
        if (!page || !page->disconnectButton())
            return nullptr;
        page->disconnectButton()->click();
        SheetHost *sheet = nullptr;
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
        QAbstractButton *asks = page && page->body() ? page->body()->findChild<QAbstractButton *>(button) : nullptr;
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
    store.setSubarea(subarea);
    std::optional<DirectorySelection> selection;
    if (!waitUntil([&] { return (selection = pick(store)).has_value(); }, kStandInFinishes))
        return nullptr;
    QWidget *frame = directoryReadOnlyRecord(console, *selection, pageName);
    QWidget *page = frame ? frame->findChild<QWidget *>(QString::fromLatin1(pageName)) : nullptr;
    QAbstractButton *asks = page ? page->findChild<QAbstractButton *>(QString::fromLatin1(button)) : nullptr;
    if (!asks || !asks->isEnabled())
        return nullptr;
    asks->click();
    SheetHost *sheet = nullptr;
    waitUntil([&] { return (sheet = shownSheetUnder(console.shell())) != nullptr; }, kStandInFinishes);
    return sheet ? sheet->dialog() : nullptr;
}

std::optional<DirectorySelection> directoryFirstGroup(DirectoryState &store)
{
    if (store.groups().isEmpty())
        return std::nullopt;
    return DirectorySelection{DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}};
}

std::optional<DirectorySelection> directoryFirstInvite(DirectoryState &store)
{
    if (store.invites().isEmpty())
        return std::nullopt;
    return DirectorySelection{DirectorySelection::Kind::invite, {}, {}, {}, store.invites().first().inviteId};
}

std::optional<DirectorySelection> directoryFirstLinked(DirectoryState &store)
{
    const std::optional<LegacyContact> linked = directoryReadOnlyLegacy(store, true);
    if (!linked)
        return std::nullopt;
    for (const DirectoryMember &member : store.connections()) {
        if (QUuid::fromString(member.memberId) == *linked->orvoMemberId)
            return DirectorySelection{DirectorySelection::Kind::linkedContact, member.memberId, uuidText(linked->id), {}, {}};
    }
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
    QPointer<CsvImportWizardView> held(wizard);
    await(wizard->model().readCsvFile(path), kStandInFinishes);
    if (!held || held->model().step() != CSVImportStep::mapping)
        return nullptr;
    held->findChild<QAbstractButton *>(QStringLiteral("forward"))->click();
    DirectoryState &store = console.session().directoryState();
    waitUntil([&] { return !store.importClassifying() && !store.importPreviews().isEmpty(); }, kStandInFinishes);
    return held.data();
}

const std::vector<ReadOnlyRowEntry> &DirectoryReadOnlyTest::rows()
{
    static const std::vector<ReadOnlyRowEntry> table = {
        {"Contacts", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * { return directoryReadOnlyFrame(console); };
             row.writeControls = {QStringLiteral("createContact"), QStringLiteral("importCSV"),
                                  QStringLiteral("createGroup"), QStringLiteral("issueInvite")};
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
                 if (!waitUntil([&] { return !store.groups().isEmpty(); }, kStandInFinishes))
                     return nullptr;
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::group, {}, {}, store.groups().first().groupId, {}},
                     "groupDetail");
             };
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
    runReadOnlyCase(rows(), GetParam());
}

// The frame's create button follows the workspace's access as it changes,
// whether the workspace was opened writable or read-only.
TEST(DirectoryAccessFlipTest, TheCreateButtonFollowsTheAccess)
{
    expectControlFollowsAccess(
        TovelModule::directory, [](ReadOnlyShell &console) -> QWidget * { return directoryReadOnlyFrame(console); },
        QStringLiteral("createContact"));
}

// A sheet open over a writable workspace follows its access while it stays
// open: its write refused with the reason once read-only, working again once
// writable; the link and enrich sheets, which open over a read-only
// workspace too, the other way as well.
TEST(DirectoryAccessFlipTest, EverySheetsWriteFollowsTheAccessWhileOpen)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("people.csv"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("First Name,Last Name,Email\nFlo,Flip,flo.flip@example.test\n");
    }
    const auto named = [](const char *name) {
        return [name](QWidget &screen) { return screen.findChild<QAbstractButton *>(QString::fromLatin1(name)); };
    };
    const struct
    {
        const char *name;
        std::function<QWidget *(ReadOnlyShell &)> open;
        std::function<QAbstractButton *(QWidget &)> control;
        bool opensReadOnly;
    } sheets[] = {
        {"invite sheet", [](ReadOnlyShell &console) { return directoryInviteSheetFilled(console, false); }, named("send"), false},
        {"batch invite sheet", [](ReadOnlyShell &console) { return directoryInviteSheetFilled(console, true); },
         named("sendBatch"), false},
        {"import wizard", [&file](ReadOnlyShell &console) { return directoryImportReview(console, file); }, named("forward"),
         false},
        {"link sheet", directoryLinkSheetConfirming, named("linkContact"), true},
        {"enrich sheet", directoryEnrichSheetForm, named("save"), true},
        {"disconnect confirmation", directoryDisconnectConfirmation, named("confirmDisconnect"), false},
        {"contact page, invitation's confirmation",
         [](ReadOnlyShell &console) { return directoryLegacyConfirmation(console, QStringLiteral("inviteToOrvo")); },
         named("confirmAction"), false},
        {"contact page, delete's confirmation",
         [](ReadOnlyShell &console) { return directoryLegacyConfirmation(console, QStringLiteral("deleteContact")); },
         named("confirmAction"), false},
        {"group page, edit form",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::groups, directoryFirstGroup, "groupDetail", "editGroup");
         },
         named("save"), false},
        {"group page, delete's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::groups, directoryFirstGroup, "groupDetail", "deleteGroup");
         },
         named("confirmDelete"), false},
        {"invite page, delete's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::invites, directoryFirstInvite, "inviteDetail",
                                         "deleteInvite");
         },
         named("confirmDelete"), false},
        {"linked contact page, unlink's confirmation",
         [](ReadOnlyShell &console) {
             return directoryRecordSheet(console, DirectorySubarea::contacts, directoryFirstLinked, "linkedContactDetail",
                                         "unlink");
         },
         named("confirmUnlink"), false},
        {"contact form", directoryContactFormTyped,
         [](QWidget &screen) -> QAbstractButton * {
             auto *form = qobject_cast<LegacyContactFormView *>(&screen);
             return form ? form->saveButton() : nullptr;
         },
         false},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        for (const bool madeReadOnly : {false, true}) {
            if (madeReadOnly && !sheet.opensReadOnly)
                continue;
            SCOPED_TRACE(madeReadOnly ? "opened read-only" : "opened writable");
            ReadOnlyShell console(madeReadOnly ? WriteBlock::readOnlyWorkspace : WriteBlock::sessionPaused,
                                  TovelModule::directory, ReadOnlyShell::ReadOnlyBy::membership);
            QPointer<QWidget> screen = sheet.open(console);
            ASSERT_NE(screen, nullptr);
            expectFollowsAccess(console, [&] { return screen ? sheet.control(*screen) : nullptr; }, madeReadOnly);
        }
    }
}

// A record page open while the workspace turns read-only follows it: every
// control that a read-only opening of the same page turns off goes off with
// its reason, the others stay on, and all are on again once the workspace
// may be changed.
TEST(DirectoryAccessFlipTest, EveryRecordPagesWritesFollowTheAccessWhileOpen)
{
    using namespace read_only_detail;
    // The page's controls by where they sit and their text (a refusal
    // changes a control's tooltip, which its caption may read).
    const auto working = [](const QWidget &screen, const QSet<QString> &skip) {
        QHash<QString, QAbstractButton *> found;
        QHash<QString, int> places;
        for (QAbstractButton *button : shownButtons(screen)) {
            if (skip.contains(button->objectName()))
                continue;
            QStringList parts{QString::fromLatin1(button->metaObject()->className()) + u' ' + button->objectName()
                              + u' ' + button->text()};
            for (const QWidget *at = button->parentWidget(); at && at != &screen; at = at->parentWidget())
                parts.prepend(QString::fromLatin1(at->metaObject()->className()) + u' ' + at->objectName());
            const QString path = parts.join(QLatin1Char('/'));
            found.insert(path + u'#' + QString::number(++places[path]), button);
        }
        return found;
    };
    for (const char *name : {"Groups", "Invites", "MemberPage", "LinkedContactPage", "LegacyContactPage"}) {
        SCOPED_TRACE(name);
        const std::vector<ReadOnlyRowEntry> &rows = DirectoryReadOnlyTest::rows();
        const auto entry = std::find_if(rows.begin(), rows.end(),
                                        [name](const ReadOnlyRowEntry &row) { return std::string_view(row.name) == name; });
        ASSERT_NE(entry, rows.end());
        // What a page opened read-only leaves on.
        QSet<QString> onWhenReadOnly;
        QSet<QString> skip;
        {
            ReadOnlyShell readOnly(WriteBlock::readOnlyWorkspace, TovelModule::directory,
                                   ReadOnlyShell::ReadOnlyBy::membership);
            const ReadOnlyRow row = entry->make(readOnly);
            skip = QSet<QString>(row.notWrites.begin(), row.notWrites.end());
            QPointer<QWidget> screen = row.open();
            ASSERT_NE(screen, nullptr);
            ASSERT_TRUE(readOnly.drainRequests());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (auto [key, button] : working(*screen, skip).asKeyValueRange()) {
                if (button->isEnabled())
                    onWhenReadOnly.insert(key);
            }
        }
        ReadOnlyShell console(WriteBlock::sessionPaused, TovelModule::directory, ReadOnlyShell::ReadOnlyBy::membership);
        const ReadOnlyRow row = entry->make(console);
        QPointer<QWidget> screen = row.open();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(console.drainRequests());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QSet<QString> writes;
        for (auto [key, button] : working(*screen, skip).asKeyValueRange()) {
            if (button->isEnabled() && !onWhenReadOnly.contains(key))
                writes.insert(key);
        }
        EXPECT_FALSE(writes.isEmpty()) << "the page has controls that write";
        for (const bool readOnly : {true, false}) {
            SCOPED_TRACE(readOnly ? "turned read-only" : "writable again");
            turnWorkspaceAccess(console, readOnly);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(screen && screen->isVisible()) << "the page stays";
            const QHash<QString, QAbstractButton *> now = working(*screen, skip);
            for (const QString &key : writes) {
                SCOPED_TRACE(key.toStdString());
                QAbstractButton *control = now.value(key);
                ASSERT_NE(control, nullptr) << "the control is still on the page";
                EXPECT_EQ(control->isEnabled(), !readOnly);
                EXPECT_EQ(controlSaysWriteBlock(*control, WriteBlock::readOnlyWorkspace), readOnly)
                    << "tooltip: \"" << shownToolTip(*control).toStdString() << '"';
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryReadOnlyTest, readOnlyCases(DirectoryReadOnlyTest::rows()),
                         readOnlyCaseName(DirectoryReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
