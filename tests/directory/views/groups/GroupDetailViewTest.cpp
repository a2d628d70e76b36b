#include "GroupsViewsTestSupport.h"

#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/module/DirectoryInspectorView.h"
#include "support/ScreenRefresh.h"
#include "support/SheetGateFlip.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace orvo::test {
namespace {

// Two groups cover the page's main shapes: "g1" has a description, a member and a workspace
// contact, "g2" has neither members nor a description.
class GroupDetailTest : public GroupsViewsTest
{
protected:
    void SetUp() override
    {
        GroupsViewsTest::SetUp();
        legacyId = uuidText(QUuid::createUuid());
        addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
        directory->groups.last().insert(QStringLiteral("description"), QStringLiteral("Booth guests for the fair"));
        addGroupMember(QStringLiteral("g1"), QStringLiteral("m-ada"), QStringLiteral("Ada Brook"));
        addLegacyMember(QStringLiteral("g1"), legacyId, QStringLiteral("Lee North"), QStringLiteral("Lisbon"));
        // The count is a value of its own beside the member records, and the page's "2 contacts"
        // is checked against it, so it has to match the two added above.
        setMemberCount(QStringLiteral("g1"), 2);
        addGroup(QStringLiteral("g2"), QStringLiteral("Press"), QStringLiteral("2026-01-01T00:00:00Z"));
        directory->groups.last().insert(QStringLiteral("description"), QString());
    }

    // New for each test; it lets a test prove that a contact is removed by this id and not by a
    // member's.
    QString legacyId;
};

TEST_F(GroupDetailTest, AGroupNotYetListedIsNotFoundAndLoadsNothing)
{
    GroupDetailView page(*store, QStringLiteral("g1"));
    EXPECT_FALSE(page.groupFound());
    // Gives a load started by mistake the chance to run before the checks. The next line shows
    // that the directory does hold members for the group, so the empty store isn't for want of
    // data.
    QCoreApplication::processEvents();
    EXPECT_TRUE(directory->groupMembers.contains(QStringLiteral("g1")));
    EXPECT_EQ(store->groupMembersGroupId(), std::nullopt) << "no members load before the group is listed";

    // The same page object has to pick the group up from the store's change; it is not built
    // again.
    loadGroups();
    EXPECT_TRUE(page.groupFound());
    EXPECT_EQ(page.nameLabel()->text(), QStringLiteral("Art Fair"));
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("2 contacts"));
    ASSERT_TRUE(waitUntil([&] { return page.memberRows().size() == 2; }, kStandInFinishes));
}

TEST_F(GroupDetailTest, MembersShowTheirKindAndLeaveTheGroupByTheirOwnId)
{
    loadGroups();
    GroupDetailView page(*store, QStringLiteral("g1"));
    page.resize(420, 480);
    page.show();
    // Asked right after show(), with no wait in between, while the answer is still to come.
    EXPECT_TRUE(page.showsMembersProgress()) << "loading before the rows arrive";
    ASSERT_TRUE(waitUntil([&] { return page.memberRows().size() == 2; }, kStandInFinishes));
    EXPECT_FALSE(page.descriptionLabel()->isHidden());
    // The badges also fix the order of the rows: the member comes first and the workspace contact
    // last, which the removals below rely on when they take last() and first().
    QStringList badges;
    for (QWidget *row : page.memberRows())
        badges.append(row->findChild<GroupMemberKindBadge *>()->text());
    EXPECT_EQ(badges, (QStringList{QStringLiteral("ORVO"), QStringLiteral("LGC")}));
    // Counts direct children only. Both rows are otherwise built alike, so the one missing child
    // is the divider.
    EXPECT_EQ(page.memberRows().last()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(),
              page.memberRows().first()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size() - 1)
        << "the last row has no divider";
    saveBoth(page, QStringLiteral("group-detail"));

    // Both calls come before the event loop can deliver an answer, so last() is the same contact
    // twice and the second call meets a removal already under way.
    page.removeMember(store->selectedGroupMembers().last());
    page.removeMember(store->selectedGroupMembers().last()); // a double click removes once
    ASSERT_TRUE(waitUntil([&] { return page.memberRows().size() == 1; }, kStandInFinishes));
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_remove_group_member"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().value(QStringLiteral("p_legacy_contact_id")).toString(), legacyId);
    // An absent key gives an undefined value, for which isNull() is false, so a key left out needs
    // its own check beside one sent as null.
    EXPECT_TRUE(calls.first().value(QStringLiteral("p_member_id")).isNull() ||
                !calls.first().contains(QStringLiteral("p_member_id")));

    standIn.fail(QStringLiteral("orvo_console_remove_group_member"), QStringLiteral("42501"), QStringLiteral("no"));
    // The member left after the first removal. The refusal must show its line and leave the row in
    // place, hence still one row below.
    page.removeMember(store->selectedGroupMembers().first());
    ASSERT_TRUE(waitUntil([&] { return !page.actionFailureLine()->isHidden(); }, kStandInFinishes));
    EXPECT_EQ(page.memberRows().size(), 1);
}

// A refused removal or deletion belongs to the group: the page built again
// while the answer is out (the selection moved away and back, a refresh)
// shows the write still running, then the refusal; another group's page
// never shows it.
TEST_F(GroupDetailTest, ARefusalLandsOnThePageBuiltAgainMeanwhile)
{
    // One write that can be refused: `press` starts it on a page and `procedure` is the call that
    // is held back and then fails.
    struct Row
    {
        const char *name;
        const char *procedure;
        std::function<void(GroupDetailView &)> press;
        // The control the running write keeps off on the page built again.
        std::function<QAbstractButton *(GroupDetailView &)> held;
    };
    const Row rows[] = {
        {"a member's removal", "orvo_console_remove_group_member",
         [&](GroupDetailView &page) { page.removeMember(store->selectedGroupMembers().first()); }, nullptr},
        {"the group's deletion", "orvo_console_delete_group", [](GroupDetailView &page) { page.confirmDelete(); },
         [](GroupDetailView &page) { return page.deleteButton(); }},
    };
    loadGroups();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        standIn.fail(QString::fromLatin1(row.procedure), QStringLiteral("P0001"), QStringLiteral("change_refused"));
        // Held by pointer so that the page can be destroyed in the middle of its own write, as
        // happens when the selection moves away.
        auto first = std::make_unique<GroupDetailView>(*store, QStringLiteral("g1"));
        first->show();
        // Holds for the second row too: the first row's removal is refused, so the group still has
        // both members.
        ASSERT_TRUE(waitUntil([&] { return first->memberRows().size() == 2; }, kStandInFinishes));
        standIn.suspendNext(QString::fromLatin1(row.procedure));
        row.press(*first);
        ASSERT_TRUE(standIn.waitForSuspended());
        // The answer is held at this point, so it can't arrive before the page is gone; it will
        // find only the page built next.
        first.reset();

        GroupDetailView again(*store, QStringLiteral("g1"));
        again.show();
        ASSERT_TRUE(waitUntil([&] { return again.memberRows().size() == 2; }, kStandInFinishes));
        // A removal has no control to check, so `held` is empty there and calling it would throw.
        if (row.held)
            EXPECT_FALSE(row.held(again)->isEnabled()) << "the write still out is not offered twice";
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return !again.actionFailureLine()->isHidden(); }, kStandInFinishes))
            << "the refusal shows on the page built meanwhile";
        EXPECT_FALSE(again.actionFailureLine()->text().isEmpty());
        if (row.held)
            EXPECT_TRUE(row.held(again)->isEnabled());

        // Built after the refusal has arrived, when a message kept without its group would show
        // here as well.
        GroupDetailView other(*store, QStringLiteral("g2"));
        other.show();
        ASSERT_TRUE(waitUntil([&] { return other.groupFound(); }, kStandInFinishes));
        QCoreApplication::processEvents();
        EXPECT_TRUE(other.actionFailureLine()->isHidden()) << "never on another group";
        // Puts the directory's own answers back in place of the refusal, which would otherwise
        // stay for calls made later.
        localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    }
}

TEST_F(GroupDetailTest, AnEmptyGroupAndAnEmptyDescription)
{
    loadGroups();
    GroupDetailView page(*store, QStringLiteral("g2"));
    page.show();
    // The label doesn't exist until the page knows that the group has no members, so its presence
    // also marks the end of loading.
    ASSERT_TRUE(waitUntil([&] { return page.emptyMembersLabel() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(page.emptyMembersLabel()->text(), QStringLiteral("No members in this group yet."));
    EXPECT_TRUE(page.descriptionLabel()->isHidden());
    EXPECT_EQ(page.countLabel()->text(), QStringLiteral("0 contacts"));
}

TEST_F(GroupDetailTest, DeleteAsksFirstAndEditOpensFilled)
{
    loadGroups();
    QWidget host;
    auto *page = new GroupDetailView(*store, QStringLiteral("g1"), {}, &host);
    host.resize(420, 480);
    host.show();

    page->editButton()->click();
    ASSERT_NE(shownDialog(page->sheetHost()), nullptr);
    auto *form = qobject_cast<GroupFormSheet *>(page->sheetHost()->content());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("Art Fair"));
    EXPECT_EQ(form->descriptionField()->text(), QStringLiteral("Booth guests for the fair"));
    saveBoth(*form, QStringLiteral("group-form-edit"));
    form->descriptionField()->clear();
    form->save();
    // The page drops its sheet once the save has succeeded, so this is also the wait for the
    // write; the call can be read from the backend afterwards.
    ASSERT_TRUE(waitUntil([&] { return !page->sheet().has_value(); }, kStandInFinishes));
    flushClosedSheets();
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_update_group")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_group_id")).toString(), QStringLiteral("g1"));
    // A cleared description is sent empty, which clears it (none would keep it).
    EXPECT_EQ(sent.value(QStringLiteral("p_description")), QJsonValue(QString()));
    EXPECT_TRUE(directory->groups.first().value(QStringLiteral("description")).toString().isEmpty());

    page->deleteButton()->click();
    QDialog *confirm = shownDialog(page->sheetHost());
    ASSERT_NE(confirm, nullptr);
    saveBoth(*page->sheetHost()->content(), QStringLiteral("group-delete-confirmation"));
    // Rejecting the dialog is the way out without an answer. The closed sheet is flushed before
    // the count, so a deletion sent on closing would be noticed.
    confirm->reject();
    flushClosedSheets();
    EXPECT_EQ(callCount("orvo_console_delete_group"), 0) << "Escape or back deletes nothing";

    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::group;
    selection.groupId = QStringLiteral("g1");
    // The group is selected first so that the deletion has a selection to clear; the wait for an
    // empty selection would otherwise pass at once.
    store->setSelection(selection);
    page->deleteButton()->click();
    shownDialog(page->sheetHost())->accept();
    ASSERT_TRUE(waitUntil([&] { return !store->selection().has_value(); }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_console_delete_group"), 1);
}

DirectorySelection groupSelection(const QString &groupId)
{
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::group;
    selection.groupId = groupId;
    return selection;
}

// The store moves the selection while the record's rename is out (the page
// left, another record chosen by a read, the same record published again):
// the sheet and its record stay until the answer is shown and the sheet is
// closed; only then does the column follow the selection.
TEST_F(GroupDetailTest, ASendingSheetOutlivesTheSelectionMovingUnderIt)
{
    // `move` changes the selection while the rename is out, `refused` picks the answer the rename
    // gets, and `followed` is what the column must show in the end.
    struct Row
    {
        const char *name;
        std::function<void()> move;
        bool refused;
        // The record the selection names once the sheet closed (none: the placeholder).
        std::optional<QString> followed;
    };
    const Row rows[] = {
        {"cleared", [&] { store->setSelection(std::nullopt); }, false, std::nullopt},
        {"cleared, then the same again",
         [&] {
             store->setSelection(std::nullopt);
             store->setSelection(groupSelection(QStringLiteral("g1")));
         },
         false, QStringLiteral("g1")},
        // Last: the refusal stays the procedure's answer.
        {"another group", [&] { store->setSelection(groupSelection(QStringLiteral("g2"))); }, true, QStringLiteral("g2")},
    };
    loadGroups();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Selected before the column is built, so it opens on the group's page. This also undoes
        // the cleared selection the first row leaves behind.
        store->setSelection(groupSelection(QStringLiteral("g1")));
        DirectoryDetailColumn column(*store, {});
        column.resize(420, 560);
        column.show();
        // Page and form are owned by the column and may be deleted during the test; a QPointer
        // turns null then, so the checks can tell a kept widget from a lost one.
        QPointer<GroupDetailView> page = qobject_cast<GroupDetailView *>(column.recordView());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->groupFound(); }, kStandInFinishes));
        page->editButton()->click();
        QPointer<GroupFormSheet> form = qobject_cast<GroupFormSheet *>(page->sheetHost()->content());
        ASSERT_NE(form, nullptr);
        typeIntoLineEdit(*form->nameField(), QStringLiteral("Art Fair & Friends"));
        if (row.refused)
            standIn.fail(QStringLiteral("orvo_console_update_group"), QStringLiteral("23505"), QStringLiteral("taken"));
        // Suspended before the click, or the answer could arrive before the selection has moved.
        standIn.suspendNext(QStringLiteral("orvo_console_update_group"));
        form->saveButton()->click();
        ASSERT_TRUE(standIn.waitForSuspended());

        row.move();
        // Pending events and closed sheets are worked off first, so a column that replaces its
        // page with a delay is caught by the checks below too.
        QCoreApplication::processEvents();
        flushClosedSheets();
        ASSERT_TRUE(page) << "the record whose sheet sends stays";
        EXPECT_EQ(column.recordView(), page.data());
        ASSERT_TRUE(form && page->sheetHost()->isShown()) << "and so does the sheet";
        EXPECT_TRUE(page->sheetHost()->refusesClose()) << "which refuses to close while it sends";
        // The typed name proves that this is the same form with its input, not a new one filled
        // from the store.
        EXPECT_EQ(form->nameField()->text(), QStringLiteral("Art Fair & Friends"));

        standIn.releaseSuspended();
        if (row.refused) {
            ASSERT_TRUE(waitUntil([&] { return form && !form->errorLine()->isHidden(); }, kStandInFinishes))
                << "the refusal is shown in the sheet";
            QCoreApplication::processEvents();
            EXPECT_EQ(column.recordView(), page.data()) << "the answer stays up until the operator closes it";
            EXPECT_EQ(form->nameField()->text(), QStringLiteral("Art Fair & Friends"));
            // With the answer back the sheet may be closed again. A refusal leaves it open, so the
            // test closes it as the operator would; after a success it closes by itself.
            page->sheetHost()->dialog()->reject();
        }
        // Two good ends: the page is still there with its sheet no longer requested, or the column
        // has already replaced the page, and the pointer is null.
        ASSERT_TRUE(waitUntil([&] { return !page || !page->sheetHost()->isRequested(); }, kStandInFinishes));
        flushClosedSheets();
        if (!row.followed) {
            EXPECT_TRUE(waitUntil([&] { return column.showsPlaceholder(); }, kStandInFinishes));
            continue;
        }
        ASSERT_TRUE(waitUntil(
            [&] {
                // The column may show a placeholder or another kind of record for a while; the
                // cast then gives null and the wait goes on.
                auto *shown = qobject_cast<GroupDetailView *>(column.recordView());
                return shown && shown->groupId() == *row.followed;
            },
            kStandInFinishes));
        // "g1" was cleared and selected again under the open sheet, so the column has to end with
        // the very page it had, not just with one for the same group.
        if (*row.followed == QStringLiteral("g1"))
            EXPECT_EQ(column.recordView(), page.data()) << "the same record is not built again";
    }
}

// A row of the refresh table: a group's page scrolled down its members with
// a member's open button focused, through a read that changes nothing,
// another group's new name and the operator's own rename of this group.
TEST_F(GroupDetailTest, ThePageIsARowOfTheRefreshTable)
{
    // Enough rows to make a page 480 high scroll. The number is padded to two digits in the name
    // only: 7 gives the id "m-7" and the name "Member 07".
    for (int n = 0; n < 24; ++n)
        addGroupMember(QStringLiteral("g1"), QStringLiteral("m-%1").arg(n), QStringLiteral("Member %1").arg(n, 2, 10, QLatin1Char('0')));
    // The 24 added here and the two from SetUp.
    setMemberCount(QStringLiteral("g1"), 26);
    loadGroups();
    // Declared outside the callbacks, since the first one builds the page and the later ones use
    // it; it has to outlive the whole run.
    std::unique_ptr<GroupDetailView> page;
    // Reads the name from the store, because this page doesn't show the other group. An unlisted
    // id gives an empty name, which matches nothing expected.
    const auto groupName = [&](const QString &id) {
        for (const GroupRow &group : store->groups())
            if (group.groupId == id)
                return group.name;
        return QString();
    };
    // The list of groups and the members are two reads; both run, so each part of the page goes
    // through a refresh.
    const auto readAgain = [&] {
        loadGroups();
        await(store->loadGroupMembers(QStringLiteral("g1")), kStandInFinishes);
    };
    runScreenRefreshRow({
        "Group page",
        [&]() -> QWidget * {
            page = std::make_unique<GroupDetailView>(*store, QStringLiteral("g1"));
            page->resize(420, 480);
            page->show();
            QApplication::setActiveWindow(page.get());
            EXPECT_TRUE(waitUntil([&] { return page->memberRows().size() == 26; }, kStandInFinishes));
            return page.get();
        },
        [&](QWidget &) {
            auto *scroll = page->findChild<QScrollArea *>();
            // Delivers the layout's posted work now; the scroll bar's maximum isn't right until
            // the rows have been laid out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page scrolls";
            // A row from the middle of the 26, as a page built again would lose the focus there.
            // The focus is set before the scroll position, so it can't move the page afterwards.
            page->memberRows().at(12)->findChild<QWidget *>(QStringLiteral("openContact"))->setFocus(Qt::TabFocusReason);
            // A place that is neither an end nor the exact middle: a maximum of 1000 gives 507. A
            // page thrown back to the top or snapped elsewhere would differ from it.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            return ScreenWork{nullptr, nullptr, scroll, {}};
        },
        readAgain,
        [&] {
            // Renamed in the backend alone, by reference so that the stored record changes; the
            // store learns of it only through the read that follows.
            for (QJsonObject &group : directory->groups)
                if (group.value(QStringLiteral("group_id")) == QLatin1String("g2"))
                    group.insert(QStringLiteral("name"), QStringLiteral("Press & Friends"));
            readAgain();
        },
        [&] {
            // The operator's rename goes through the store's own write, and the description is
            // sent along unchanged so that only the name differs.
            EXPECT_TRUE(await(store->updateGroup(QStringLiteral("g1"), QStringLiteral("Art Fair & Co"),
                                                 QStringLiteral("Booth guests for the fair")),
                              kStandInFinishes));
        },
        [&](QWidget &) { return groupName(QStringLiteral("g2")) == QLatin1String("Press & Friends"); },
        [&](QWidget &) { return page->nameLabel()->text() == QLatin1String("Art Fair & Co"); },
    });
}

} // namespace
} // namespace orvo::test
