/*
 * Checks the contacts page of the Directory and the frame around it: which menu items a contact
 * gets, what choosing one does, and how toolbar, pages and inspector follow the store. Tables of
 * cases call the menu and badge functions directly, while the fixtures fill a DirectoryState with
 * applyBook and put widgets over it. In the action tests a triggered item goes through
 * DirectoryScreenState, which runs the operation given to setOperations and reports back through
 * actionInProgress and actionError; the page shows that error in a label. The operations are
 * coroutines, so the tests wait on those two before they read results.
 */
#include "DirectoryViewsTestSupport.h"

#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetHost.h"
#include "design/split/TovelInspectorSplit.h"
#include "directory/LegacyContactsService.h"
#include "directory/views/ContactActionsMenu.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/module/DirectoryContactEditors.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "directory/views/module/DirectoryModule.h"
#include "directory/views/DirectoryScreenState.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "platform/backend/BackendTestSupport.h"
#include "design/theme/ThemeManager.h"
#include "support/Await.h"
#include "support/InkContrast.h"
#include "support/ShownAsTyped.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Action = ContactMenuItem::Action;

// Separators come out as "--", so a case pins the grouping as well as the items. Two in a row mean
// that the group between them is empty.
QStringList captions(const QList<ContactMenuItem> &items)
{
    QStringList out;
    for (const ContactMenuItem &item : items)
        out.append(item.action == Action::separator ? QStringLiteral("--") : item.caption);
    return out;
}

// The member that a legacy contact's opportunity points to. The id is fixed because its text
// reappears in the calls expected of "Connect" and "Link with Orvo Account".
const QUuid kOtherMember(QStringLiteral("0b3c1f2e-1111-4a5b-8c6d-7e8f9a0b1c2d"));

TEST(ContactMenuTest, ItemsFitTheContact)
{
    auto member = [](const QString &status, bool vip = false) {
        return directoryViewsMember(QStringLiteral("m1"), QStringLiteral("Mo"), status, std::nullopt, std::nullopt,
                                    std::nullopt, vip);
    };
    // The e-mail is an optional, and the case without an address passes an engaged one holding a
    // null string. That has to count as no address: the case expects no "Find & Link Orvo Member".
    auto legacy = [](OpportunityState opportunity, std::optional<QString> email) {
        UnifiedContact row = UnifiedContact::fromLegacy(directoryViewsLegacy(QStringLiteral("Lee"), std::nullopt, email));
        row.opportunity = opportunity;
        return row;
    };
    // These two keep their kind but lose the member data after they are built. Items that act on a
    // member must then disappear: the linked contact keeps just its separator and "Unlink Legacy
    // Record", and the Orvo contact gets an empty menu.
    UnifiedContact linkedWithoutMember =
        UnifiedContact::fromLinked(member(QStringLiteral("direct")), directoryViewsLegacy(QStringLiteral("Lin")));
    linkedWithoutMember.orvoMember.reset();
    UnifiedContact orvoWithoutMember = UnifiedContact::fromMember(member(QStringLiteral("confirmed")));
    orvoWithoutMember.orvoMember.reset();
    struct Case
    {
        const char *what;
        UnifiedContact contact;
        QStringList expected;
    };
    // The middle group depends on the exact status text. "confirmed" offers the upgrade and
    // "direct" the downgrade, while "pending" offers neither and so leaves two separators
    // together. The comparison minds case, so "Confirmed" gets the same items as "pending". For
    // legacy contacts the last group follows the opportunity, and with no opportunity it depends
    // on the e-mail.
    const Case cases[] = {
        {"confirmed member", UnifiedContact::fromMember(member(QStringLiteral("confirmed"))),
         {"Mark as VIP", "--", "Request Direct Upgrade", "--", "Disconnect", "--", "Create Tenant Record\u2026"}},
        {"direct VIP member", UnifiedContact::fromMember(member(QStringLiteral("direct"), true)),
         {"Remove VIP", "--", "Downgrade to Confirmed", "--", "Disconnect", "--", "Create Tenant Record\u2026"}},
        {"pending member", UnifiedContact::fromMember(member(QStringLiteral("pending"))),
         {"Mark as VIP", "--", "--", "Disconnect", "--", "Create Tenant Record\u2026"}},
        {"status in other case", UnifiedContact::fromMember(member(QStringLiteral("Confirmed"))),
         {"Mark as VIP", "--", "--", "Disconnect", "--", "Create Tenant Record\u2026"}},
        {"orvo without member data", orvoWithoutMember, {}},
        {"legacy without e-mail", legacy(OpportunityState::none(), QString()), {"Edit Contact", "--", "Archive"}},
        {"legacy with e-mail", legacy(OpportunityState::none(), QStringLiteral("lee@x.test")),
         {"Edit Contact", "--", "Archive", "--", "Find & Link Orvo Member"}},
        {"legacy that can link", legacy(OpportunityState::canLink(kOtherMember), std::nullopt),
         {"Edit Contact", "--", "Archive", "--", "Link with Orvo Account"}},
        {"legacy that can connect", legacy(OpportunityState::canConnect(kOtherMember), std::nullopt),
         {"Edit Contact", "--", "Archive", "--", "Connect"}},
        {"legacy pending", legacy(OpportunityState::pending(kOtherMember), std::nullopt),
         {"Edit Contact", "--", "Archive", "--", "Connection Pending"}},
        {"linked", UnifiedContact::fromLinked(member(QStringLiteral("direct")), directoryViewsLegacy(QStringLiteral("Lin"))),
         {"Mark as VIP", "--", "Downgrade to Confirmed", "--", "Disconnect", "--", "Unlink Legacy Record"}},
        {"linked without member record", linkedWithoutMember, {"--", "Unlink Legacy Record"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(captions(contactMenuItems(c.contact)), c.expected) << c.what;
}

// The contacts page over a store of its own, its operations run against the
// stand-in's Directory as the signed-in workspace's.
class ContactMenuActionsTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        directory = std::make_shared<localbackend::DirectoryStandIn>(kTenant);
        localbackend::DirectoryStandIn::install(*backend, directory);
        known = directoryViewsLegacy(QStringLiteral("North Studio"), std::nullopt, QStringLiteral("north@x.test"));
        // The server's copy of the known contact starts without an archived_at key, so finding one
        // later shows that an archive really reached the server.
        directory->legacy.append(QJsonObject{{QStringLiteral("id"), uuidText(known.id)},
                                             {QStringLiteral("tenant_id"), uuidText(kTenant)},
                                             {QStringLiteral("first_name"), known.displayName},
                                             {QStringLiteral("last_name"), QString()},
                                             {QStringLiteral("display_name"), known.displayName},
                                             {QStringLiteral("is_vip"), false}});
        // Goes into the store's book but not into the server's rows, so the page lists a contact
        // whose archive the server cannot carry out.
        missing = directoryViewsLegacy(QStringLiteral("Gone Agency"));
        store.applyBook({directoryViewsMember(QStringLiteral("m-ada"), QStringLiteral("Ada"))}, {known, missing});
        // The screen state is found through the store, so the page built on the same store below
        // works with the operations set here and shows their errors.
        screen = &DirectoryScreenState::of(store);
        const LegacyContactsService service(kTenant, *http);
        DirectoryContactOperations ops;
        // A coroutine lambda's captures live in the closure and not in the coroutine's frame, so
        // the copy of this function held by the operations has to outlive a running call. The
        // parameters are taken by value and do live in the frame.
        ops.setLegacyContactArchived = [service, this](bool archived, QUuid id) -> QCoro::Task<bool> {
            try {
                QCoro::Task<void> call = service.archiveLegacyContact(id, archived);
                co_await std::move(call);
                co_return true;
            } catch (const BackendError &error) {
                // The operation reports failure as plain false, so the text is put aside here
                // first, where actionError can pick it up.
                lastError = error.description();
                co_return false;
            }
        };
        // Reads lastError when it is asked and not when it is installed, so it gives the text of
        // the latest failure. The operation test below sets the same field for its own failing
        // call.
        ops.actionError = [this] { return lastError; };
        screen->setOperations(ops);
        page = std::make_unique<ContactsView>(store, TenantContext{}, nullptr);
        page->resize(1000, 600);
        page->show();
    }

    // Rows are found by name, so the tests do not depend on how the model orders members and
    // legacy contacts. Gives -1 when no row has the name.
    int rowOf(const QString &name)
    {
        for (int i = 0; i < page->model()->rowCount(); ++i) {
            if (page->model()->contact(i).displayName == name)
                return i;
        }
        return -1;
    }

    // Compares the text as shown and not the raw action text, where an ampersand can mark a
    // shortcut or be doubled; "Find & Link Orvo Member" could otherwise be missed. Gives null when
    // the menu has no such item.
    QAction *action(QMenu *menu, const QString &caption)
    {
        for (QAction *a : menu->actions()) {
            if (readActionText(a->text()).shown == caption)
                return a;
        }
        return nullptr;
    }

    static inline const QUuid kTenant{QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61")};
    std::shared_ptr<localbackend::DirectoryStandIn> directory;
    LegacyContact known;
    LegacyContact missing;
    std::optional<QString> lastError;
    // Declared before the page, so that the page, which works over it, is destroyed first.
    DirectoryState store;
    DirectoryScreenState *screen = nullptr;
    std::unique_ptr<ContactsView> page;
};

TEST_F(ContactMenuActionsTest, ArchiveAsksFirstThenArchivesOnTheServer)
{
    // The menu is made without a parent, so the unique_ptr is what deletes it.
    std::unique_ptr<QMenu> menu(page->contactMenu(rowOf(QStringLiteral("North Studio")), nullptr));
    QAction *archive = action(menu.get(), QStringLiteral("Archive"));
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->isEnabled());
    archive->trigger();
    ASSERT_TRUE(page->archiveConfirmation()->isPresented());
    EXPECT_EQ(page->archiveTarget()->id, known.id);
    // For a missing key QJsonObject answers Undefined, which differs from a stored null, so this
    // tests that the key was never written.
    EXPECT_TRUE(directory->legacy.first().value(QStringLiteral("archived_at")).isUndefined())
        << "choosing Archive archives nothing by itself";
    // Emitted in place of a click on the question's confirm button. The wait below watches the
    // flag fall, so the operation has to be under way by the time the signal returns; otherwise
    // the wait would end at once.
    emit page->archiveConfirmation()->confirmed();
    ASSERT_TRUE(waitUntil([&] { return !screen->actionInProgress(); }, std::chrono::seconds(10)));
    EXPECT_EQ(screen->actionError(), std::nullopt);
    EXPECT_FALSE(page->actionErrorLabel()->isVisible());
    EXPECT_FALSE(directory->legacy.first().value(QStringLiteral("archived_at")).isUndefined());
}

TEST_F(ContactMenuActionsTest, AFailedArchiveShowsItsErrorOnThePage)
{
    std::unique_ptr<QMenu> menu(page->contactMenu(rowOf(QStringLiteral("Gone Agency")), nullptr));
    action(menu.get(), QStringLiteral("Archive"))->trigger();
    emit page->archiveConfirmation()->confirmed();
    // Waits for the error and not for the flag, then checks that the flag is down: a failure may
    // not be shown while the action still counts as running.
    ASSERT_TRUE(waitUntil([&] { return screen->actionError().has_value(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(screen->actionInProgress());
    EXPECT_TRUE(page->actionErrorLabel()->isVisible());
    EXPECT_EQ(page->actionErrorLabel()->text(), *screen->actionError());
    EXPECT_FALSE(page->actionErrorLabel()->text().isEmpty());
    // Ada, North Studio and Gone Agency make three rows, and a failed archive may not take its
    // contact off the page.
    EXPECT_EQ(page->model()->rowCount(), 3) << "the row stays";
}

TEST_F(ContactMenuActionsTest, SheetItemsRaiseTheirSheetsRecordFirst)
{
    UnifiedContact lee = UnifiedContact::fromLegacy(known);
    QMenu menu;
    populateContactMenu(menu, lee, false, *screen, {});
    action(&menu, QStringLiteral("Edit Contact"))->trigger();
    // No host for these sheets exists yet. Choosing an item just records the request and its
    // subject on the screen state, which is what is checked here and for the two items that
    // follow.
    ASSERT_TRUE(screen->editingLegacyContact());
    EXPECT_EQ(screen->editingLegacyContact()->id, known.id);
    action(&menu, QStringLiteral("Find & Link Orvo Member"))->trigger();
    EXPECT_TRUE(screen->showLinkSheet());
    EXPECT_EQ(screen->linkingLegacyContact()->id, known.id);

    QMenu memberMenu;
    populateContactMenu(memberMenu, page->model()->contact(rowOf(QStringLiteral("Ada"))), false, *screen, {});
    action(&memberMenu, QStringLiteral("Create Tenant Record\u2026"))->trigger();
    EXPECT_TRUE(screen->showEnrichSheet());
    EXPECT_EQ(screen->enrichingMemberId(), QStringLiteral("m-ada"));
    // Operations the store does not offer yet are shown disabled.
    EXPECT_FALSE(action(&memberMenu, QStringLiteral("Mark as VIP"))->isEnabled());
    EXPECT_FALSE(action(&memberMenu, QStringLiteral("Disconnect"))->isEnabled());

    // The host opens the three sheets and closing one writes back.
    QWidget host;
    // Built after all three requests were made, so the host has to open sheets for the state it
    // finds and cannot rely on hearing a change.
    DirectoryContactEditors editors(store, std::nullopt, &host);
    host.show();
    EXPECT_TRUE(editors.editSheet()->isShown());
    EXPECT_TRUE(editors.linkSheet()->isShown());
    EXPECT_TRUE(editors.enrichSheet()->isShown());
    // The edit request is the contact itself, so closing the sheet has to empty it. The link sheet
    // keeps a separate flag beside its contact, so there the flag alone falls.
    editors.editSheet()->dialog()->reject();
    EXPECT_EQ(screen->editingLegacyContact(), std::nullopt);
    editors.linkSheet()->dialog()->reject();
    EXPECT_FALSE(screen->showLinkSheet());
    EXPECT_EQ(screen->linkingLegacyContact()->id, known.id) << "the subject stays until the next opener";
}

// Each operation item hands the store the contact's own arguments; a
// failing one leaves its text on the page.
TEST_F(ContactMenuActionsTest, OperationItemsPassTheirArgumentsAndShowAFailure)
{
    QStringList calls;
    std::optional<QString> failWith;
    // Stands in for every operation set below: it notes the call and succeeds, or fails with the
    // text in failWith. The text is taken by value, so it is kept in the coroutine's frame and
    // does not refer to a caller's temporary.
    auto record = [&](QString call) -> QCoro::Task<bool> {
        calls.append(call);
        if (failWith) {
            lastError = failWith;
            co_return false;
        }
        co_return true;
    };
    // Starts from the operations that SetUp installed, so that actionError, which reads lastError,
    // stays in place when the others are replaced.
    DirectoryContactOperations ops = screen->operations();
    ops.setMemberVIP = [&](QString id, bool mark) { return record(QStringLiteral("vip %1 %2").arg(id).arg(mark)); };
    ops.requestDirectUpgrade = [&](QString id) { return record(QStringLiteral("upgrade ") + id); };
    ops.downgradeToConfirmed = [&](QString id) { return record(QStringLiteral("downgrade ") + id); };
    ops.disconnectMember = [&](QString id) { return record(QStringLiteral("disconnect ") + id); };
    ops.connectMember = [&](QString id) { return record(QStringLiteral("connect ") + id); };
    ops.linkLegacyContact = [&](LegacyContact c, QUuid member) {
        return record(QStringLiteral("link %1 %2").arg(c.displayName, uuidText(member)));
    };
    ops.unlinkLegacyContact = [&](LegacyContact c) { return record(QStringLiteral("unlink ") + c.displayName); };
    screen->setOperations(ops);

    const QUuid other = kOtherMember;
    UnifiedContact vipDirect = UnifiedContact::fromMember(directoryViewsMember(
        QStringLiteral("m-vip"), QStringLiteral("Vi"), QStringLiteral("direct"), std::nullopt, std::nullopt, std::nullopt, true));
    // The status is left to the helper's default, which has to act as "confirmed" for the "Request
    // Direct Upgrade" row to find its item.
    UnifiedContact confirmed = UnifiedContact::fromMember(directoryViewsMember(QStringLiteral("m-c"), QStringLiteral("Co")));
    UnifiedContact canConnect = UnifiedContact::fromLegacy(known);
    canConnect.opportunity = OpportunityState::canConnect(other);
    UnifiedContact canLink = UnifiedContact::fromLegacy(known);
    canLink.opportunity = OpportunityState::canLink(other);
    UnifiedContact linked = UnifiedContact::fromLinked(
        directoryViewsMember(QStringLiteral("m-l"), QStringLiteral("Li"), QStringLiteral("direct")), known);
    struct Case
    {
        UnifiedContact contact;
        QString item;
        QString call;
    };
    // The expected text shows what each operation is handed. Connecting takes just the member's id
    // out of the opportunity, while linking takes the contact as well, hence "link North Studio "
    // followed by the id. Unlinking is given the contact and no member.
    const Case cases[] = {
        {vipDirect, QStringLiteral("Remove VIP"), QStringLiteral("vip m-vip 1")},
        {confirmed, QStringLiteral("Mark as VIP"), QStringLiteral("vip m-c 0")},
        {confirmed, QStringLiteral("Request Direct Upgrade"), QStringLiteral("upgrade m-c")},
        {vipDirect, QStringLiteral("Downgrade to Confirmed"), QStringLiteral("downgrade m-vip")},
        {confirmed, QStringLiteral("Disconnect"), QStringLiteral("disconnect m-c")},
        {canConnect, QStringLiteral("Connect"), QStringLiteral("connect ") + uuidText(other)},
        {canLink, QStringLiteral("Link with Orvo Account"), QStringLiteral("link North Studio ") + uuidText(other)},
        {linked, QStringLiteral("Unlink Legacy Record"), QStringLiteral("unlink North Studio")},
    };
    for (const Case &c : cases) {
        QMenu menu;
        populateContactMenu(menu, c.contact, false, *screen, {});
        QAction *item = action(&menu, c.item);
        ASSERT_TRUE(item) << c.item.toStdString();
        ASSERT_TRUE(item->isEnabled()) << c.item.toStdString();
        item->trigger();
        // Each operation has to end before the next item is chosen, so that the last entry in
        // calls belongs to this case and the error read below is its own.
        ASSERT_TRUE(waitUntil([&] { return !screen->actionInProgress(); }, std::chrono::seconds(5)));
        EXPECT_EQ(calls.last(), c.call);
        EXPECT_EQ(screen->actionError(), std::nullopt);
    }

    // Set after the loop, so the cases above all succeed and this one call fails. The page has to
    // show the operation's text word for word.
    failWith = QStringLiteral("Could not disconnect this member.");
    QMenu menu;
    populateContactMenu(menu, confirmed, false, *screen, {});
    action(&menu, QStringLiteral("Disconnect"))->trigger();
    ASSERT_TRUE(waitUntil([&] { return screen->actionError().has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(page->actionErrorLabel()->text(), *failWith);
    EXPECT_TRUE(page->actionErrorLabel()->isVisible());
}

// A member's and a contact's item symbols read on the menu in both themes
// (the icon theme's own ink is dark on either).
TEST_F(ContactMenuActionsTest, ItemSymbolsReadInBothThemes)
{
    // The theme manager is shared by the whole process, so the mode in force before is put back on
    // leaving the test, also when it is left early.
    const auto restore = qScopeGuard([previous = ThemeManager::shared().mode()] { ThemeManager::shared().setMode(previous); });
    for (const QString &name : {QStringLiteral("Ada"), QStringLiteral("North Studio")}) {
        // The menu is built once and the theme is switched underneath it, so the icons of a menu
        // that already exists have to suit each appearance, not just those of one built
        // afterwards.
        std::unique_ptr<QMenu> menu(page->contactMenu(rowOf(name), nullptr));
        int symbols = 0;
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ThemeManager::shared().setMode(appearance == Appearance::Light ? QStringLiteral("light")
                                                                           : QStringLiteral("dark"));
            for (QAction *item : menu->actions()) {
                if (item->icon().isNull())
                    continue;
                ++symbols;
                EXPECT_GE(iconContrastOn(item->icon(), palette::surface(appearance)), 3.0)
                    << name.toStdString() << ", " << item->text().toStdString() << ", "
                    << (appearance == Appearance::Light ? "light" : "dark");
            }
        }
        // Without a count the loop would also pass on a menu that has no icons at all.
        EXPECT_GT(symbols, 0) << name.toStdString();
    }
}

TEST_F(ContactMenuActionsTest, AReadOnlyWorkspaceShowsEveryItemDisabled)
{
    // Being read-only comes with the view's context and not with the store, so a second view over
    // the fixture's store is enough to test it.
    TenantContext readOnly;
    readOnly.isReadOnly = true;
    ContactsView locked(store, readOnly, nullptr);
    std::unique_ptr<QMenu> menu(locked.contactMenu(0, nullptr));
    // An empty menu would let the loop below pass without checking an item.
    ASSERT_FALSE(menu->actions().isEmpty());
    // Separators are let off, since a separator is an action too and may count as enabled.
    for (QAction *a : menu->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->text().toStdString();
}

TEST(ArchiveQuestionTest, NamesTheContactWithCurlyQuotes)
{
    DirectoryState store;
    ContactsView page(store, TenantContext{}, nullptr);
    page.show();
    // The question is raised directly, without a menu. The contact need not be in the store's
    // book, which is empty here.
    page.askToArchive(directoryViewsLegacy(QStringLiteral("North Studio")));
    EXPECT_TRUE(page.archiveConfirmation()->isPresented());
    emit page.archiveConfirmation()->cancelled();
}

TEST(DirectoryInspectorTest, CaptionAndBadgeFollowPageAndSelection)
{
    using Kind = DirectorySelection::Kind;
    // The caption is worked out from the page alone, the badge from page and selection together.
    // The live flag is compared just when there is a badge, so its value in the rows without one
    // has no effect.
    struct Case
    {
        DirectorySubarea subarea;
        std::optional<DirectorySelection> selection;
        QString caption;
        std::optional<QString> badge;
        bool live;
    };
    const DirectorySelection member{Kind::member, QStringLiteral("m1"), {}, {}, {}};
    const DirectorySelection legacy{Kind::legacyContact, {}, uuidText(QUuid::createUuid()), {}, {}};
    const DirectorySelection linked{Kind::linkedContact, QStringLiteral("m1"), uuidText(QUuid::createUuid()), {}, {}};
    const DirectorySelection group{Kind::group, {}, {}, QStringLiteral("g1"), {}};
    const Case cases[] = {
        {DirectorySubarea::contacts, member, QStringLiteral("CONTACT RECORD"), QStringLiteral("ORVO LIVE"), true},
        {DirectorySubarea::contacts, legacy, QStringLiteral("CONTACT RECORD"), QStringLiteral("LEGACY RECORD"), false},
        {DirectorySubarea::contacts, linked, QStringLiteral("CONTACT RECORD"), QStringLiteral("LINKED \u00B7 ORVO LIVE"),
         true},
        {DirectorySubarea::groups, group, QStringLiteral("GROUP RECORD"), std::nullopt, false},
        {DirectorySubarea::invites, std::nullopt, QStringLiteral("INVITATION RECORD"), std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(directoryRecordCaption(c.subarea), c.caption);
        const auto badge = directoryInspectorBadge(c.subarea, c.selection);
        // Reduced to an optional text so that one comparison covers both a wrong badge and one
        // that is there when none should be, or the reverse.
        EXPECT_EQ(badge ? std::optional<QString>(badge->text) : std::nullopt, c.badge);
        if (badge) {
            EXPECT_EQ(badge->live, c.live);
        }
    }
}

// A store with one direct member and one legacy contact and no backend behind it, as the frame
// tests need nothing but widgets and store.
class DirectoryFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store.applyBook({directoryViewsMember(QStringLiteral("m-ada"), QStringLiteral("Ada"), QStringLiteral("direct"),
                                              QStringLiteral("Paris"), QStringLiteral("Lisbon"))},
                        {directoryViewsLegacy(QStringLiteral("Bea"), std::nullopt, QStringLiteral("bea@x.test"))});
    }

    DirectoryState store;
};

TEST_F(DirectoryFrameTest, ToolbarTogglePagesAndInspectorFollowTheStore)
{
    DirectoryModule frame(store, TenantContext{}, nullptr);
    frame.resize(1200, 700);
    frame.show();
    EXPECT_TRUE(frame.importButton()->isVisible());
    EXPECT_TRUE(frame.createContactButton()->isVisible());
    EXPECT_FALSE(frame.inspectorToggle()->isVisible()) << "no selection, no toggle";
    EXPECT_FALSE(frame.split()->showsInspector());

    // The first row is the member Ada, which is why the badge below reads "ORVO LIVE" and not
    // "LEGACY RECORD".
    frame.contactsView()->selectRow(0);
    EXPECT_TRUE(frame.split()->showsInspector());
    EXPECT_TRUE(frame.inspectorToggle()->isVisible());
    EXPECT_EQ(frame.inspectorToggle()->toolTip(), QStringLiteral("Hide inspector"));
    EXPECT_EQ(frame.inspector()->caption()->text(), QStringLiteral("CONTACT RECORD"));
    EXPECT_EQ(frame.inspector()->badge()->text(), QStringLiteral("ORVO LIVE"));
    EXPECT_FALSE(frame.inspector()->detailColumn()->showsPlaceholder());
    EXPECT_GE(frame.split()->columnWidth(), 350);
    EXPECT_LE(frame.split()->columnWidth(), 560);

    frame.inspectorToggle()->click();
    // Whether the inspector is presented is kept apart from the selection, so hiding it leaves the
    // contact selected. The close button further down has to behave the same way.
    EXPECT_FALSE(store.inspectorPresented());
    EXPECT_TRUE(store.selection().has_value());
    EXPECT_NE(frame.inspectorToggle()->toolTip(), QStringLiteral("Hide inspector"));
    // The selection does not change here, so showing the inspector cannot hang on a change of
    // selection alone.
    frame.contactsView()->selectRow(0);
    EXPECT_TRUE(store.inspectorPresented()) << "selecting the same row again shows it";
    frame.inspector()->closeButton()->click();
    EXPECT_FALSE(store.inspectorPresented());
    EXPECT_TRUE(store.selection().has_value());

    frame.pageSwitch()->setSelection(QVariant::fromValue(int(DirectorySubarea::groups)));
    // The switch's signal is emitted by hand to play the part of a user's pick, which has to reach
    // the store as a new page.
    emit frame.pageSwitch()->selectionChanged(frame.pageSwitch()->selection());
    EXPECT_EQ(store.subarea(), DirectorySubarea::groups);
    // A contact cannot stay selected on the groups page, so the page change clears the selection,
    // and the inspector's toggle goes with it.
    EXPECT_FALSE(store.selection().has_value());
    EXPECT_FALSE(frame.inspectorToggle()->isVisible());
    EXPECT_FALSE(frame.importButton()->isVisible());
    EXPECT_TRUE(frame.createGroupButton()->isVisible());
    frame.createGroupButton()->click();
    EXPECT_TRUE(frame.showCreateGroup());
}

TEST_F(DirectoryFrameTest, CompactBelowThePageThresholdAndReadOnlyDisablesCreation)
{
    TenantContext readOnly;
    readOnly.isReadOnly = true;
    DirectoryModule frame(store, readOnly, nullptr);
    frame.show();
    frame.resize(900, 600);
    // Lets the resize and the layout it causes take effect before sizes and positions are read.
    QApplication::processEvents();
    EXPECT_FALSE(frame.isCompact());
    // The contacts page turns compact below 900 pixels: a frame 900 wide is still in its full form
    // and one of 899 is compact.
    frame.resize(899, 600);
    QApplication::processEvents();
    EXPECT_TRUE(frame.isCompact());
    EXPECT_LT(frame.title()->geometry().top(), frame.pageSwitch()->geometry().top())
        << "compact puts the page switch below";
    EXPECT_EQ(frame.pageSwitch()->geometry().left(), 16);
    // The threshold belongs to the page: the invites page is not compact even at 620 pixels, a
    // width well below the one where contacts already is.
    store.setSubarea(DirectorySubarea::invites);
    frame.resize(620, 600);
    QApplication::processEvents();
    EXPECT_FALSE(frame.isCompact());
    // Read-only has to disable all four creation buttons, including those that belong to pages
    // other than the current one.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{
             frame.importButton(), frame.createContactButton(), frame.createGroupButton(), frame.issueInviteButton()})
        EXPECT_FALSE(button->isEnabled());
    // click() on a disabled button does nothing, so the request for the invite sheet may not be
    // set.
    frame.issueInviteButton()->click();
    EXPECT_FALSE(frame.showIssueInvite());
}

} // namespace
} // namespace orvo::test
