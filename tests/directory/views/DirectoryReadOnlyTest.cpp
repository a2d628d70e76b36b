#include "DirectoryViewsTestSupport.h"

#include "directory/DirectoryState.h"
#include "directory/views/ContactsView.h"
#include "directory/views/DirectoryModule.h"
#include "platform/json/UuidText.h"
#include "support/ReadOnlyTable.h"

#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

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
        {"MemberPage", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 DirectoryState &store = console.session().directoryState();
                 if (!directoryReadOnlyFrame(console) || store.connections().isEmpty())
                     return nullptr;
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::member, store.connections().first().memberId, {}, {}, {}},
                     "memberDetail");
             };
             row.knownFaults = representationSectionFaults();
             return row;
         }},
        {"LinkedContactPage", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 DirectoryState &store = console.session().directoryState();
                 if (!directoryReadOnlyFrame(console))
                     return nullptr;
                 const std::optional<LegacyContact> linked = directoryReadOnlyLegacy(store, true);
                 if (!linked)
                     return nullptr;
                 QString memberId;
                 for (const DirectoryMember &member : store.connections()) {
                     if (QUuid::fromString(member.memberId) == *linked->orvoMemberId)
                         memberId = member.memberId;
                 }
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::linkedContact, memberId, uuidText(linked->id), {}, {}},
                     "linkedContactDetail");
             };
             row.knownFaults = representationSectionFaults();
             return row;
         }},
        {"LegacyContactPage", TovelModule::directory,
         [](ReadOnlyShell &console) {
             ReadOnlyRow row;
             row.open = [&console]() -> QWidget * {
                 DirectoryState &store = console.session().directoryState();
                 if (!directoryReadOnlyFrame(console))
                     return nullptr;
                 const std::optional<LegacyContact> legacy = directoryReadOnlyLegacy(store, false);
                 if (!legacy)
                     return nullptr;
                 return directoryReadOnlyRecord(
                     console, {DirectorySelection::Kind::legacyContact, {}, uuidText(legacy->id), {}, {}},
                     "legacyContactDetail");
             };
             row.knownFaults = representationSectionFaults();
             return row;
         }},
    };
    return table;
}

TEST_P(DirectoryReadOnlyTest, EveryWriteControlRefusesAndSaysWhy)
{
    runReadOnlyCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryReadOnlyTest, readOnlyCases(DirectoryReadOnlyTest::rows()),
                         readOnlyCaseName(DirectoryReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
