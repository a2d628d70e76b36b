#include "GroupsViewsTestSupport.h"

#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/groups/DirectoryErrorView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupListRules.h"
#include "directory/views/groups/GroupsView.h"
#include "support/GroundClicks.h"
#include "support/ScreenRefresh.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace orvo::test {
namespace {

// Leaves the other fields at their defaults, as searching and stepping are tested on id and name
// alone.
GroupRow namedGroup(const QString &id, const QString &name)
{
    GroupRow row;
    row.groupId = id;
    row.name = name;
    return row;
}

// The create form's sheet over `host` (which owns it), shown.
SheetHost &showCreateForm(QWidget &host, DirectoryState &store)
{
    // The sheet dies with its parent, so the returned reference is good only as long as the caller
    // keeps host alive.
    auto *sheet = new SheetHost(&host, nullptr, [&store](QDialog &dialog) {
        // An empty optional in place of a group makes this the form for a new one.
        return groupFormSheetContent(store, std::nullopt, dialog);
    }, {});
    host.show();
    sheet->setRequested(true);
    return *sheet;
}

QStringList groupNames(const QList<GroupRow> &rows)
{
    QStringList names;
    for (const GroupRow &row : rows)
        names.append(row.name);
    return names;
}

// Goes through the rules without a store or a widget. The search ignores case and matches inside a
// name, so "ess" finds "Press".
TEST(GroupListRulesTest, SearchCountsAndSteps)
{
    const QList<GroupRow> groups{namedGroup(QStringLiteral("g1"), QStringLiteral("Art Fair")),
                                 namedGroup(QStringLiteral("g2"), QStringLiteral("Press"))};
    // The search is not trimmed: a single space matches "Art Fair", which contains one, and not
    // "Press". An empty search keeps every group.
    const struct
    {
        const char *search;
        QStringList expected;
    } searches[] = {{"", {"Art Fair", "Press"}}, {"art", {"Art Fair"}}, {"ART", {"Art Fair"}},
                    {"ess", {"Press"}},          {" ", {"Art Fair"}},   {"zzz", {}}};
    for (const auto &c : searches)
        EXPECT_EQ(groupNames(filteredGroups(groups, QString::fromLatin1(c.search))), c.expected) << c.search;

    // Only 1 takes the singular; 0 is written like the larger numbers.
    const std::pair<int, const char *> counts[] = {{0, "0 contacts"}, {1, "1 contact"}, {2, "2 contacts"}, {12, "12 contacts"}};
    for (const auto &[count, text] : counts)
        EXPECT_EQ(groupContactCount(count), QString::fromLatin1(text));

    // An empty expected value means that the step leads nowhere and the selection stays, as there
    // is no wrapping at either end. Without a usable selection the step enters from the far side:
    // -1 gives g2, the last, and 1 gives g1, the first.
    const struct
    {
        const char *what;
        std::optional<QString> selected;
        int step;
        std::optional<QString> expected;
    } steps[] = {
        {"up with nothing selected lands on the last", std::nullopt, -1, QStringLiteral("g2")},
        {"down with nothing selected lands on the first", std::nullopt, 1, QStringLiteral("g1")},
        {"down from the last does nothing", QStringLiteral("g2"), 1, std::nullopt},
        {"up from the first does nothing", QStringLiteral("g1"), -1, std::nullopt},
        {"down from the first", QStringLiteral("g1"), 1, QStringLiteral("g2")},
        {"a group not listed counts as none", QStringLiteral("g9"), -1, QStringLiteral("g2")},
    };
    for (const auto &c : steps)
        EXPECT_EQ(groupStepTarget(groups, c.selected, c.step), c.expected) << c.what;
    // With no groups there is no first one to land on, so the same step gives nothing.
    EXPECT_EQ(groupStepTarget({}, std::nullopt, 1), std::nullopt);

    // The group id is filled in on purpose: the kind of the selection decides, not whether an id
    // happens to be there.
    DirectorySelection invite;
    invite.kind = DirectorySelection::Kind::invite;
    invite.groupId = QStringLiteral("g1");
    EXPECT_EQ(selectedGroupId(invite), std::nullopt) << "an invite selection is no group";

    // Only the exact lower-case "legacy" gives the other badge. An unset type and "LEGACY" both
    // fall back to "ORVO".
    GroupMemberRow member;
    EXPECT_EQ(groupMemberKindBadge(member), QStringLiteral("ORVO"));
    member.memberType = QStringLiteral("LEGACY");
    EXPECT_EQ(groupMemberKindBadge(member), QStringLiteral("ORVO"));
    member.memberType = QStringLiteral("legacy");
    EXPECT_EQ(groupMemberKindBadge(member), QStringLiteral("LGC"));
}

TEST_F(GroupsViewsTest, ThePageShowsTheLoadEmptyAndSearchStates)
{
    // This one page lives through the whole test, so each new state also shows that it follows the
    // store without being made again.
    GroupsView page(*store, TenantContext{});
    EXPECT_EQ(page.content(), GroupsView::Content::notDownloaded) << "nothing read yet";

    loadGroups();
    EXPECT_EQ(page.content(), GroupsView::Content::empty);
    EXPECT_TRUE(page.createButton()->isEnabled());
    // There are still no groups at all, yet an active search turns the empty state into the
    // no-matches state.
    store->setGroupsSearch(QStringLiteral("press"));
    EXPECT_EQ(page.content(), GroupsView::Content::noMatches) << "a search never offers the create button";
    // Cleared before the groups are added; "press" left in place would hide Art Fair and the list
    // would have one row.
    store->setGroupsSearch(QString());

    addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Press"), QStringLiteral("2026-01-01T00:00:00Z"));
    setMemberCount(QStringLiteral("g1"), 1);
    loadGroups();
    ASSERT_EQ(page.content(), GroupsView::Content::list);
    ASSERT_EQ(page.rows().size(), 2);
    // Typed into the page's own field, then read from the store, which shows that the field writes
    // the same search that filters the rows.
    QTest::keyClicks(page.toolbar()->field(), "ess");
    EXPECT_EQ(store->groupsSearch(), QStringLiteral("ess"));
    ASSERT_EQ(page.rows().size(), 1);
    EXPECT_EQ(page.rows().first()->group().name, QStringLiteral("Press"));
    store->setGroupsSearch(QString());

    // A failed refresh keeps the list and says so above it.
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    loadGroups();
    EXPECT_EQ(page.content(), GroupsView::Content::list);
    // The page itself is never shown, so isVisible() would be false whatever its state.
    // isVisibleTo() asks whether the line would show if the page did.
    EXPECT_TRUE(page.refreshFailureLine()->isVisibleTo(&page));
    EXPECT_FALSE(page.refreshFailureLine()->text().isEmpty());
}

// The counterpart of the failed refresh: with no earlier list to keep, the error takes the place
// of the content.
TEST_F(GroupsViewsTest, AFailedFirstLoadShowsTheErrorBlock)
{
    GroupsView page(*store, TenantContext{});
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    loadGroups();
    ASSERT_EQ(page.content(), GroupsView::Content::error);
    EXPECT_NE(qobject_cast<DirectoryErrorView *>(page.contentWidget()), nullptr);
    EXPECT_FALSE(page.refreshFailureLine()->isVisibleTo(&page)) << "no list, so no refresh line";
}

TEST_F(GroupsViewsTest, ArrowKeysStepThroughTheListedGroups)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Press"), QStringLiteral("2026-01-01T00:00:00Z"));
    loadGroups();
    GroupsView page(*store, TenantContext{});
    page.show();
    // Read from the page instead of assumed, so the test does not depend on how the list is
    // sorted.
    const QString last = page.rows().last()->group().groupId;
    QTest::keyClick(&page, Qt::Key_Up);
    EXPECT_EQ(selectedGroupId(store->selection()), last) << "up with nothing selected";
    // Stepping with the keys does more than mark a row: it also opens the inspector for the group.
    EXPECT_TRUE(store->inspectorPresented());
    EXPECT_TRUE(page.rows().last()->isSelected());
    // The selection is already on the last row, so the step has no target and must leave it alone.
    QTest::keyClick(&page, Qt::Key_Down);
    EXPECT_EQ(selectedGroupId(store->selection()), last) << "no wrap past the end";
    // Starts from the last row, so the first one can only become selected through this click.
    QTest::mouseClick(page.rows().first(), Qt::LeftButton);
    EXPECT_EQ(selectedGroupId(store->selection()), page.rows().first()->group().groupId);
}

// The search being typed keeps the keys while the refresh line's retry (which
// takes no focus from a click) is clicked; a click on the list's ground still
// gives the list the keys, and a click on a row too, so the arrows step.
TEST_F(GroupsViewsTest, AClickOnAButtonLeavesTheKeysInTheSearchAndTheGroundTakesThem)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
    loadGroups();
    GroupsView page(*store, TenantContext{});
    page.resize(420, 360);
    page.show();
    page.activateWindow();
    // hasFocus() is true only in the active window, so nothing below can be judged until the
    // window system has made this one active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // The order matters: the first load gave the page its list, and only a refresh failing after
    // that brings up the line with the retry button.
    standIn.fail(pageProcedure(), QStringLiteral("XX000"), QStringLiteral("boom"));
    loadGroups();
    auto *retry = page.findChild<QAbstractButton *>(QStringLiteral("retryRefresh"));
    ASSERT_TRUE(retry && retry->isVisible());
    QLineEdit *search = page.toolbar()->field();
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("Ar"));
    ASSERT_TRUE(search->hasFocus());
    QTest::mouseClick(retry, Qt::LeftButton);
    // Lets any change of focus that the click has queued take effect before the field is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(search->hasFocus()) << "the retry gave the keys to " << keysHolder();
    EXPECT_EQ(search->text(), QStringLiteral("Ar"));

    const std::optional<QPoint> ground = pageGroundPoint(page);
    ASSERT_TRUE(ground);
    QTest::mouseClick(&page, Qt::LeftButton, {}, *ground);
    EXPECT_TRUE(page.hasFocus()) << "a click on the list's ground gave the keys to " << keysHolder();
    // The click on the ground has just given the page the focus. It goes back to the search first,
    // so that the click on the row has to move it again.
    search->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(page.rows().isEmpty());
    QTest::mouseClick(page.rows().first(), Qt::LeftButton);
    EXPECT_TRUE(page.hasFocus()) << "a click on a row gave the keys to " << keysHolder();
}

TEST_F(GroupsViewsTest, DeletingFromTheListAsksFirstAndShowsAFailure)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
    loadGroups();
    QWidget host;
    auto *page = new GroupsView(*store, TenantContext{}, &host);
    host.show();
    const GroupRow group = page->rows().first()->group();

    QObject owner;
    QList<QAction *> actions = page->rowMenuActions(group, &owner);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first()->text(), QStringLiteral("Delete Group"));
    // Choosing the menu entry only opens the question; the request waits for the dialog to be
    // accepted.
    actions.first()->trigger();
    QDialog *dialog = shownDialog(page->deleteSheet());
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // Finishes closing the refused sheet, so the count below is taken after whatever closing it
    // sets off, and the next question starts from a closed one.
    flushClosedSheets();
    EXPECT_EQ(callCount("orvo_console_delete_group"), 0) << "backing out deletes nothing";

    standIn.fail(QStringLiteral("orvo_console_delete_group"), QStringLiteral("42501"), QStringLiteral("not allowed"));
    // Opens the same question directly, without going through the menu.
    page->askToDelete(group);
    ASSERT_NE(shownDialog(page->deleteSheet()), nullptr);
    shownDialog(page->deleteSheet())->accept();
    page->confirmDelete(); // a second confirmation while the first runs does nothing
    ASSERT_TRUE(waitUntil([&] { return page->actionFailureLine()->isVisibleTo(page); }, kStandInFinishes));
    // The accept sent one request and the repeated confirmation none, although the first one ended
    // in failure.
    EXPECT_EQ(callCount("orvo_console_delete_group"), 1);
    EXPECT_EQ(page->rows().size(), 1) << "the list stays as it was";

    // A read-only tenant still gets the menu entry, but disabled.
    TenantContext readOnly;
    readOnly.isReadOnly = true;
    GroupsView locked(*store, readOnly);
    QList<QAction *> lockedActions = locked.rowMenuActions(group, &owner);
    EXPECT_FALSE(lockedActions.first()->isEnabled());
}

TEST_F(GroupsViewsTest, TheCreateFormSavesThroughTheStoreAndKeepsInputOnFailure)
{
    // Loading with no groups brings the page to its empty state, whose create button is clicked
    // below.
    loadGroups();
    QWidget host;
    auto *page = new GroupsView(*store, TenantContext{}, &host);
    host.resize(480, 400);
    host.show();
    QTest::mouseClick(page->createButton(), Qt::LeftButton);
    QDialog *dialog = shownDialog(page->createSheet());
    ASSERT_NE(dialog, nullptr);
    auto *form = qobject_cast<GroupFormSheet *>(page->createSheet()->content());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->saveButton()->isEnabled()) << "no name yet";
    // One character is enough here; the minimum of two belongs to the picker's offer and not to
    // this form.
    form->nameField()->setText(QStringLiteral("P"));
    EXPECT_TRUE(form->saveButton()->isEnabled());
    form->nameField()->setText(QString());
    EXPECT_FALSE(form->saveButton()->isEnabled());
    // Called directly, past the disabled button, so save() itself has to refuse an empty name.
    form->save();
    EXPECT_EQ(callCount("orvo_console_create_group"), 0) << "an empty name is never sent";
    // A name of spaces alone is no name: typed, then Return and a click.
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("\u00A0 \u3000")}) {
        // Each blank has to start from an empty field, as both ways of entering it add to the text
        // already there.
        form->nameField()->clear();
        // Spaces typed; others, which the test keyboard does not have, inserted as typed text.
        if (blank.front() == u' ')
            QTest::keyClicks(form->nameField(), blank);
        else
            form->nameField()->insert(blank);
        EXPECT_FALSE(form->saveButton()->isEnabled()) << "blank name";
        // Return and the button are two ways into the save, so both are tried on the same blank
        // name.
        QTest::keyClick(form->nameField(), Qt::Key_Return);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        EXPECT_EQ(callCount("orvo_console_create_group"), 0) << "a blank name is never sent";
    }

    standIn.fail(QStringLiteral("orvo_console_create_group"), QStringLiteral("23505"), QStringLiteral("duplicate"));
    // Spaces around a real name are allowed. They matter only when deciding whether the name is
    // blank, and the text is neither trimmed in the field nor in the request.
    form->nameField()->setText(QStringLiteral("  Press  "));
    QTest::keyClick(form->nameField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return form->errorLine()->isVisibleTo(form); }, kStandInFinishes));
    EXPECT_TRUE(page->createSheet()->isShown()) << "a failure keeps the sheet open";
    EXPECT_EQ(form->nameField()->text(), QStringLiteral("  Press  "));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_create_group")).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_name")).toString(), QStringLiteral("  Press  ")) << "sent as typed";
    // The key is missing altogether, instead of being sent with an empty text.
    EXPECT_FALSE(sent.contains(QStringLiteral("p_description"))) << "an empty description is left out";
    saveBoth(*form, QStringLiteral("group-form-failure"));
}

TEST_F(GroupsViewsTest, TheCreateFormClosesOnSuccess)
{
    QWidget host;
    SheetHost &sheet = showCreateForm(host, *store);
    auto *form = qobject_cast<GroupFormSheet *>(sheet.content());
    ASSERT_NE(form, nullptr);
    form->nameField()->setText(QStringLiteral("Spring salon"));
    form->descriptionField()->setText(QStringLiteral("Guests for the opening"));
    saveBoth(*form, QStringLiteral("group-form-create"));
    form->save();
    // The sheet is withdrawn only once the save has succeeded, so this waits for the answer as
    // well as for the closing.
    ASSERT_TRUE(waitUntil([&] { return !sheet.isRequested(); }, kStandInFinishes));
    // The test never loads the groups itself, so a filled list shows that the save path read them
    // again.
    ASSERT_EQ(store->groups().size(), 1) << "the list is reloaded";
    EXPECT_EQ(store->groups().first().name, QStringLiteral("Spring salon"));
}

// The close symbol and the cancel leave the sheet as Escape does: while the
// save is out it stays, saying why, and shows the outcome when it lands.
TEST_F(GroupsViewsTest, TheFormStaysWhileItsSaveIsOut)
{
    // These are the object names of the two buttons, used below to find each of them in the form.
    for (const char *leave : {"close", "cancel"}) {
        SCOPED_TRACE(leave);
        QWidget host;
        SheetHost &sheet = showCreateForm(host, *store);
        auto *form = qobject_cast<GroupFormSheet *>(sheet.content());
        ASSERT_NE(form, nullptr);
        // Differs in each round, "Held close" and then "Held cancel", as the group made in the
        // first round is still there in the second.
        const QString name = QStringLiteral("Held ") + QLatin1String(leave);
        form->nameField()->setText(name);
        // Holds the next create before it is answered; it must be set before the click that sends
        // it.
        standIn.suspendNext(QStringLiteral("orvo_console_create_group"));
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        // Only when the request is held is the save surely out, and only then does trying to leave
        // test anything.
        ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }, kStandInFinishes));
        QTest::mouseClick(form->findChild<QAbstractButton *>(QLatin1String(leave)), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet.isShown()) << "the sheet stays while its save is out";
        EXPECT_NE(sheet.closeRefusedNotice(), nullptr) << "and says why";
        standIn.releaseSuspended();
        // The store has to be idle too, or the next round would begin while this save's follow-up
        // work is still running.
        ASSERT_TRUE(waitUntil([&] { return !sheet.isRequested() && !store->actionInProgress(); }, kStandInFinishes))
            << "saved, it closes";
        // Clears away the closed sheet while its host still exists, since the host goes out of
        // scope at the end of the round.
        flushClosedSheets();
    }
}

// A create whose answer was lost, and a colleague's group of the same name
// and description made before its check reads the list: nothing tells the
// two apart, so the sheet keeps what was typed, says a matching group exists
// and may be a colleague's, and asks. The operator's answer settles it: the
// group kept as theirs sends nothing more; another is made beside it.
TEST_F(GroupsViewsTest, ALostCreateBesideAColleaguesEqualGroupAsksTheOperator)
{
    const QString create = QStringLiteral("orvo_console_create_group");
    const struct
    {
        const char *what;
        bool keep;
        int named;        // groups named "Press" in the end
        qsizetype sends;  // creates that reached the stand-in
    } cases[] = {
        {"kept as the operator's", true, 1, 1},
        {"another made beside it", false, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with no groups, read anew by the store, so the final count holds only
        // what this round made.
        directory->groups.clear();
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        QWidget host;
        SheetHost &sheet = showCreateForm(host, *store);
        // The form can be destroyed when its sheet closes. The guarded pointer then becomes null,
        // which the waits and the failure text check before they use it.
        QPointer<GroupFormSheet> form = qobject_cast<GroupFormSheet *>(sheet.content());
        ASSERT_NE(form, nullptr);
        const auto shownText = [&] { return form ? form->errorLine()->text().toStdString() : std::string("(sheet closed)"); };
        EXPECT_FALSE(form->keepFoundButton()->isVisibleTo(form)) << "nothing to ask yet";
        form->nameField()->setText(QStringLiteral("Press"));
        form->descriptionField()->setText(QStringLiteral("Shoots"));
        // Answers the create with 504, which does not tell the sender whether the group was made.
        // In fact none was: the round that keeps the found group ends with the colleague's alone.
        const quint64 lost = standIn.addFault(standIn.rpcMatch(create), localbackend::Fault::status(504));
        // Holds the next read of the list, the one the form makes to find out what became of its
        // create. The colleague's group can then be added before that read is answered.
        standIn.suspendNext(pageProcedure());
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(standIn.waitForSuspended());
        addGroup(QStringLiteral("colleagues-") + QLatin1String(c.what), QStringLiteral("Press"), QStringLiteral("2026-01-02"));
        // Goes on the group just added. With the same name and the same description it cannot be
        // told from the operator's own.
        directory->groups.last().insert(QStringLiteral("description"), QStringLiteral("Shoots"));
        ++directory->version;
        standIn.releaseSuspended();
        // Waits for the question to show and for the save to end, as the buttons are meant to be
        // pressed only after that.
        ASSERT_TRUE(waitUntil([&] { return form && form->keepFoundButton()->isVisibleTo(form) && !form->isSaving(); },
                              kStandInFinishes))
            << shownText();
        // Taken away before anything else is sent, otherwise the deliberate second create would be
        // lost as well.
        standIn.removeFault(lost);
        EXPECT_TRUE(sheet.isShown()) << "not shown made";
        EXPECT_EQ(form->errorLine()->text(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
        EXPECT_EQ(form->nameField()->text(), QStringLiteral("Press"));
        EXPECT_EQ(form->descriptionField()->text(), QStringLiteral("Shoots"));
        EXPECT_TRUE(form->makeAnotherButton()->isVisibleTo(form));
        EXPECT_FALSE(form->keepFoundButton()->accessibleName().isEmpty());
        // The failed answer may have put the session into recovery; if so, that is brought to an
        // end first, so the presses below meet a working session.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);
        // Pressed again as it is: still asked, nothing sent.
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !form->isSaving() && !store->actionInProgress(); }, kStandInFinishes));
        EXPECT_TRUE(form->keepFoundButton()->isVisibleTo(form));
        // Still only the lost create: saving again with the same text leads back to the question
        // and sends no second one.
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1) << "the same create never sent blind";

        QTest::mouseClick(c.keep ? form->keepFoundButton() : form->makeAnotherButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !sheet.isRequested(); }, kStandInFinishes))
            << shownText();
        // Keeping the found group leaves the one lost create; making another adds a second, this
        // time answered.
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + c.sends);
        int named = 0;
        // The comparison adds 1 for a match and 0 otherwise. Kept, the colleague's group is the
        // only "Press"; with another made beside it there are two.
        for (const QJsonObject &group : directory->groups)
            named += group.value(QStringLiteral("name")).toString() == QStringLiteral("Press");
        EXPECT_EQ(named, c.named);
        flushClosedSheets();
    }
}

// Saves pictures of a filled and an empty list and checks nothing itself. The counts 1 and 12 put
// both the singular and the plural wording into the picture.
TEST_F(GroupsViewsTest, Screenshots)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Press preview"), QStringLiteral("2026-01-01T00:00:00Z"));
    addGroup(QStringLiteral("g3"), QStringLiteral("Studio friends"), QStringLiteral("2026-01-01T00:00:00Z"));
    setMemberCount(QStringLiteral("g1"), 1);
    setMemberCount(QStringLiteral("g2"), 12);
    loadGroups();
    GroupsView page(*store, TenantContext{});
    page.resize(420, 360);
    page.show();
    // Selects the middle group, so the picture shows a selected row between two plain ones.
    page.selectGroup(QStringLiteral("g2"));
    saveBoth(page, QStringLiteral("groups-list"));

    GroupsView empty(*store, TenantContext{});
    // Both pages share the store, so the first picture has to be saved before the groups are
    // cleared.
    directory->groups.clear();
    loadGroups();
    empty.resize(420, 360);
    empty.show();
    saveBoth(empty, QStringLiteral("groups-empty"));
}

// A row of the refresh table: the search typed with a selection in it, a
// group selected and the list scrolled off a row boundary, through a read
// that changes nothing, another group's new name and the operator's own
// rename of the selected group.
TEST_F(GroupsViewsTest, TheListIsARowOfTheRefreshTable)
{
    // Gives ids g00 to g29 with two digits each. The day is 28 - n % 28, so it stays between 01
    // and 28: n = 0 gives 28, n = 27 gives 01, and n = 28 starts again at 28.
    for (int n = 0; n < 30; ++n)
        addGroup(QStringLiteral("g%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("Group %1").arg(n, 2, 10, QLatin1Char('0')),
                 QStringLiteral("2026-01-%1T00:00:00Z").arg(28 - n % 28, 2, 10, QLatin1Char('0')));
    loadGroups();
    // Held outside the steps because one of them creates the page and the later ones keep using
    // it.
    std::unique_ptr<GroupsView> page;
    // Looks the row up by id each time. A refresh may replace the row widgets, so a pointer kept
    // from an earlier step could be stale.
    const auto row = [&](const QString &id) -> GroupRowView * {
        for (GroupRowView *shown : page->rows())
            if (shown->group().groupId == id)
                return shown;
        return nullptr;
    };
    // The steps build the page, put work into it, read without a change, change another group and
    // rename the selected one. The last two tell when each of those changes has reached the page.
    runScreenRefreshRow({
        "Groups list",
        [&]() -> QWidget * {
            page = std::make_unique<GroupsView>(*store, TenantContext{});
            page->resize(480, 420);
            page->show();
            QApplication::setActiveWindow(page.get());
            return page.get();
        },
        [&](QWidget &) {
            // Matches all 30 names, so there is a search to preserve without a row being hidden.
            // Both later names still contain "Group" and stay listed.
            QTest::keyClicks(page->toolbar()->field(), "Group");
            EXPECT_EQ(page->rows().size(), 30);
            QTest::mouseClick(row(QStringLiteral("g20")), Qt::LeftButton);
            EXPECT_TRUE(row(QStringLiteral("g20")) && row(QStringLiteral("g20"))->isSelected()) << "a group selected";
            selectInLineEdit(*page->toolbar()->field(), 1, 3);
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("groupList"));
            // Runs the pending layout now; until then the scroll bar may not have its range, and
            // the position set below would be cut to fit the old one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            // Half way plus 7, so the list rests neither at an end nor neatly on a row: a maximum
            // of 1000 would give 507. Jumping to the top or snapping to a row would then be
            // noticed.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2 + 7);
            return ScreenWork{page->toolbar()->field(), {}, scroll, {}};
        },
        [&] { loadGroups(); },
        [&] {
            for (QJsonObject &group : directory->groups)
                if (group.value(QStringLiteral("group_id")) == QLatin1String("g03"))
                    group.insert(QStringLiteral("name"), QStringLiteral("Group 03 & Press"));
            loadGroups();
        },
        [&] {
            // This rename goes through the store, as the operator's own would, and is not followed
            // by a load from the test.
            EXPECT_TRUE(await(store->updateGroup(QStringLiteral("g20"), QStringLiteral("Group 20 renamed"), std::nullopt),
                              kStandInFinishes));
        },
        [&](QWidget &) { return row(QStringLiteral("g03")) && row(QStringLiteral("g03"))->group().name == QLatin1String("Group 03 & Press"); },
        [&](QWidget &) {
            // The new name alone is not enough: the row has to be selected still, even if it was
            // made again for the rename.
            return row(QStringLiteral("g20")) && row(QStringLiteral("g20"))->group().name == QLatin1String("Group 20 renamed")
                   && row(QStringLiteral("g20"))->isSelected();
        },
    });
}

} // namespace
} // namespace orvo::test
