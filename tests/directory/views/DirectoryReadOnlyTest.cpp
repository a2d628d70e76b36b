#include "DirectoryViewsTestSupport.h"

#include "directory/DirectoryState.h"
#include "directory/contactform/LegacyContactDietaryModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryModule.h"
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

INSTANTIATE_TEST_SUITE_P(Directory, DirectoryReadOnlyTest, readOnlyCases(DirectoryReadOnlyTest::rows()),
                         readOnlyCaseName(DirectoryReadOnlyTest::rows()));

} // namespace
} // namespace orvo::test
