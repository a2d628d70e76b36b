// The guest list's group sheets over the stand-in: adding a group's people
// with the count told and its unclear answer, the rows as typed and through a
// rebuild, and saving the list as a group.
#include "events/guests/GuestListTestSupport.h"

#include "events/guestlist/GroupSheetModels.h"
#include "events/views/guests/GroupSheets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace orvo::test {
namespace {

class GuestGroupSheetsTest : public GuestListTest
{
};

TEST_F(GuestGroupSheetsTest, AddGroupShowsTheCountThenCloses)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"));
    const QJsonObject omar = addContact(QStringLiteral("Omar Field"));
    // The workspace's one group: the demo's, in the Directory where groups live, go first.
    standIn.demoDirectory()->groups.clear();
    // Groups and their members are held in two separate lists, so both are emptied; a leftover
    // group would give a second row and the wait for exactly one would time out.
    standIn.demoDirectory()->groupMembers.clear();
    // One entry names a member and the other a legacy contact, so the 2 on the add button proves
    // that both kinds are counted; counting members alone would give 1.
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                      {"tenant_id", uuidText(events->tenant())},
                                      {"name", "Press"},
                                      {"description", "Editors and writers"},
                                      {"members", QJsonArray{QJsonObject{{"member_id", nina.value("member_id")}},
                                                             QJsonObject{{"legacy_contact_id", omar.value("id")}}}}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    sheet->model()->setResultPause(std::chrono::milliseconds(50));
    // The end of loading is not enough by itself: the row is a widget the sheet builds, and
    // first() below needs one to be there.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; }));
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 0 GUESTS ]"));
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->groupRows().first()->click();
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 2 GUESTS ]"));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("add-group-") + mode));
    }

    // An answer without a row is unclear: told in the sheet, which stays.
    standIn.answer(QStringLiteral("orvo_console_add_group_to_event"), QJsonArray());
    // The wait that follows relies on isAdding being true by the time click() returns; if the flag
    // rose later, the wait could pass at once and the failure text would be read too early.
    sheet->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->model()->isAdding(); }));
    EXPECT_FALSE(sheet->failureText().isEmpty());
    // The picked group survives the unclear answer, which is why the second click below needs no
    // new pick.
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 2 GUESTS ]"));

    // A clear answer shows the count, then the sheet asks to close.
    standIn.answer(QStringLiteral("orvo_console_add_group_to_event"),
                   QJsonArray{QJsonObject{{"added_count", 2}, {"skipped_count", 0}}});
    // A spy records only what is emitted after it is attached, so it has to stand before the
    // click.
    QSignalSpy closing(sheet.get(), &AddGroupSheet::closeRequested);
    sheet->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->resultMessage().has_value(); }));
    // The count is read before the close is awaited, because it stands only for the pause set
    // above.
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ 2 ADDED ]"));
    ASSERT_TRUE(waitUntil([&] { return closing.count() == 1; }));
}

// A guest's refusal stands on the guest list's line, named: the group sheet
// tells only what its own add came to, refused or left unclear.
TEST_F(GuestGroupSheetsTest, AddGroupTellsOnlyTheGroupsOwnWord)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    const QUuid bo(addLegacy(event, QStringLiteral("Bo Diaz")).value(QStringLiteral("id")).toString());
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"));
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                 {"tenant_id", uuidText(events->tenant())},
                                 {"name", "Press"},
                                 {"members", QJsonArray{QJsonObject{{"member_id", nina.value("member_id")}}}}});
    standIn.fail(QString::fromLatin1(EventsService::kRemoveLegacyGuestProcedure), QStringLiteral("P0001"),
                 QStringLiteral("The guest is checked in."));
    await(store->removeLegacyGuest(event, bo), kStandInFinishes);
    const QString notSaved = QString::fromLatin1(WriteOutcome::kNotSavedText);
    // This is the precondition for both cases: without a refusal already on the store's line, the
    // checks in the loop would prove nothing. Here the line is bare; the loop expects it with the
    // guest's name in front.
    ASSERT_EQ(store->guestActionError, notSaved);

    const QString addGroup = QString::fromLatin1(EventsService::kAddGroupToEventProcedure);
    // The answer is a function so that it runs late, after the sheet has loaded and its row is
    // picked and just before the click. Each case then sets up only its own add.
    struct Case
    {
        const char *name;
        std::function<void()> answer;
        QString word;
    };
    const Case cases[] = {
        {"refused",
         [&] { standIn.fail(addGroup, QStringLiteral("P0001"), QStringLiteral("The group is archived.")); },
         notSaved},
        // An answer without its row while the roster grew (a colleague's guest): unclear.
        {"unclear",
         [&] {
             standIn.answer(addGroup, QJsonArray());
             addLegacy(event, QStringLiteral("Cy Ray"));
         },
         QStringLiteral("The server did not confirm the group. The guest list was reloaded: check it before adding "
                        "the group again.")},
    };
    for (const Case &c : cases) {
        // Each case gets a new sheet, so one case's failure text cannot pass for the next one's,
        // while the store is shared and keeps Bo's refusal through both.
        auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; })) << c.name;
        sheet->groupRows().first()->click();
        c.answer();
        sheet->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !sheet->model()->isAdding(); })) << c.name;
        // The whole text is compared, so Bo's name or refusal mixed into it would fail the case.
        EXPECT_EQ(sheet->failureText(), c.word) << c.name;
        // It checks for a part of the line, not the whole, which leaves room for other text beside
        // the guest's refusal.
        EXPECT_TRUE(store->guestActionError.value_or(QString()).contains(QStringLiteral("Bo Diaz: ") + notSaved))
            << c.name << ": the guest list still names the guest's refusal";
    }
}

// A group's name on its row shows as typed: an "&" is no shortcut.
TEST_F(GuestGroupSheetsTest, AGroupRowShowsItsNameAsTyped)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                 {"tenant_id", uuidText(events->tenant())},
                                 {"name", "Rose & Thorn"},
                                 {"members", QJsonArray()}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; }));
    QAbstractButton *row = sheet->groupRows().first();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Rose & Thorn"));
    // Qt reads a single "&" in a button's text as a shortcut mark and "&&" as a plain ampersand.
    // The pattern finds a lone one: "Rose & Thorn" would match, "Rose && Thorn" does not.
    EXPECT_FALSE(row->text().contains(QRegularExpression(QStringLiteral("(^|[^&])&[^&]"))))
        << "a shortcut made of the name's \"&\": " << row->text().toStdString();
}

// The list is built again on every change; the row the operator is on keeps
// the focus, whether Space picked it or a colleague's change came in.
TEST_F(GuestGroupSheetsTest, AGroupRowKeepsTheFocusThroughARebuild)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    // Two groups are needed so that the test can stay on the second row; with one, focus falling
    // back to the first row would go unnoticed.
    for (const char *name : {"Press", "Buyers"})
        events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                     {"tenant_id", uuidText(events->tenant())},
                                     {"name", name},
                                     {"members", QJsonArray()}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    // The row must be visible and the window active before setFocus, since Qt gives keyboard focus
    // only to a visible widget in the active window.
    ASSERT_TRUE(waitUntil([&] {
        return !store->isLoadingGroups && sheet->groupRows().size() == 2 && sheet->groupRows().at(1)->isVisible()
               && QApplication::activeWindow() == sheet.get();
    }));
    // Focus is looked up anew on each call and compared by name, because a rebuild may replace the
    // button and a kept pointer could then dangle.
    auto focusedName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->accessibleName() : QStringLiteral("(nowhere)");
    };
    // The name is read from the row and not written out, so the test holds whichever of the two
    // groups is listed second.
    const QString second = sheet->groupRows().at(1)->accessibleName();
    sheet->groupRows().at(1)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedName(), second);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->selectedGroupId().has_value(); }));
    EXPECT_EQ(focusedName(), second) << "Space picked the group";

    // Nothing in the data changed, so this tries the rebuild alone; processEvents then lets a
    // queued redraw run before the focus is read.
    store->publish();
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedName(), second) << "a change of the store came in";
}

TEST_F(GuestGroupSheetsTest, SaveAsGroupSavesAndReportsATakenName)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    const QJsonObject ana = addGuest(event, QStringLiteral("Ana Cole"));
    setInvitation(event, ana, {{"invitation_lifecycle", "issued"}, {"rsvp_status", "accepted"}});
    addGuest(event, QStringLiteral("Zoe Adams"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    openAndLoad(event);
    // The optional is dereferenced directly, so openAndLoad must have left the event selected.
    auto sheet = show(std::make_unique<SaveAsGroupSheet>(*store, *store->selectedEvent));
    sheet->model()->setSuccessPause(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Spring Dinner \u2014 Guest List"));
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Will save 3 contacts: 2 members \u00B7 1 legacy."));
    // The choice narrows the three contacts to those who accepted: only Ana has, so 1 member is
    // left, and the legacy part drops out of the text instead of showing 0.
    sheet->chooseInclude(1);
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Will save 1 contact: 1 member."));
    // Spaces around the name do not count: " x " comes down to one character, which is too short
    // to save. The next name is long enough, and is sent without its outer spaces.
    typeInto(sheet->nameField(), QStringLiteral(" x "));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    typeInto(sheet->nameField(), QStringLiteral("  Board Dinner  "));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("save-as-group-") + mode));
    }

    QSignalSpy closing(sheet.get(), &SaveAsGroupSheet::closeRequested);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->successText().isEmpty(); }));
    EXPECT_EQ(sheet->successText(),
              QStringLiteral("Saved 1 contact to group 'Board Dinner'. Reuse it from Add Group on any event."));
    // The request itself is checked: the name arrives trimmed, the chosen filter as a status word,
    // and an unfilled description is left out instead of being sent empty.
    const QJsonObject sent = standIn.callsOf("orvo_console_create_group_from_event").last();
    EXPECT_EQ(sent.value(QStringLiteral("p_name")).toString(), QStringLiteral("Board Dinner"));
    EXPECT_EQ(sent.value(QStringLiteral("p_include_status")).toString(), QStringLiteral("confirmed"));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_description")));
    ASSERT_TRUE(waitUntil([&] { return closing.count() == 1; }));
    // The new group is already in the store's list, although the test asked for no reload.
    EXPECT_TRUE(std::any_of(store->availableGroups.cbegin(), store->availableGroups.cend(),
                            [](const GroupSummary &group) { return group.name == QStringLiteral("Board Dinner"); }));

    // The same name again is refused by the server: told under the form, input kept.
    auto again = show(std::make_unique<SaveAsGroupSheet>(*store, *store->selectedEvent));
    typeInto(again->nameField(), QStringLiteral("Board Dinner"));
    again->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !again->errorText().isEmpty(); }));
    EXPECT_EQ(again->errorText(), QStringLiteral("A group with that name already exists."));
    EXPECT_EQ(again->nameField()->text(), QStringLiteral("Board Dinner"));
    EXPECT_TRUE(again->saveButton()->isVisible());
}

} // namespace
} // namespace orvo::test
