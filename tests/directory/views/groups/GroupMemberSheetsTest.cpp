#include "GroupsViewsTestSupport.h"

#include "design/surfaces/FocusRing.h"
#include "directory/views/groups/GroupMemberSheets.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

// Folds name and kind into one string, so a single list comparison covers order, filter and kind:
// a member "bea" gives "bea/ORVO", a legacy contact "Bea" gives "Bea/LGC".
QStringList candidateNames(const QList<GroupCandidate> &candidates)
{
    QStringList names;
    for (const GroupCandidate &candidate : candidates)
        names.append(candidate.displayName + (candidate.isLegacy ? QStringLiteral("/LGC") : QStringLiteral("/ORVO")));
    return names;
}

// The expected order ignores letter case: by character code "bea" would come after "Dot", yet it
// stands right after "Ana". The kind only breaks a tie between equal names.
TEST(GroupCandidatesTest, OrderFilterAndPeopleAlreadyIn)
{
    const QList<DirectoryMember> members{
        directoryViewsMember(QStringLiteral("m1"), QStringLiteral("bea"), QStringLiteral("confirmed"),
                             QStringLiteral("Porto"), QStringLiteral("Lisbon")),
        directoryViewsMember(QStringLiteral("m2"), QStringLiteral("Ana"), QStringLiteral("confirmed"),
                             QStringLiteral("Porto")),
        directoryViewsMember(QStringLiteral("m3"), QStringLiteral("Cy")),
    };
    // Differs from the member "bea" in case alone, which makes the two equal for sorting and
    // leaves the kind to decide.
    LegacyContact bea = directoryViewsLegacy(QStringLiteral("Bea"), std::nullopt, std::nullopt, QStringLiteral("Faro"));
    LegacyContact dot = directoryViewsLegacy(QStringLiteral("Dot"), std::nullopt, std::nullopt, QStringLiteral("Faro"),
                                             QStringLiteral("North Studio"));
    LegacyContact in = directoryViewsLegacy(QStringLiteral("Inés"));
    GroupMemberRow memberIn;
    memberIn.memberId = QStringLiteral("m3");
    GroupMemberRow legacyIn;
    // Lowered by hand, so leaving this contact out must not hang on how its own id is spelled.
    legacyIn.legacyContactId = uuidText(in.id).toLower();
    const QList<GroupMemberRow> inGroup{memberIn, legacyIn};

    EXPECT_EQ(candidateNames(groupCandidates(members, {bea, dot, in}, inGroup, GroupCandidateFilter::all)),
              (QStringList{"Ana/ORVO", "bea/ORVO", "Bea/LGC", "Dot/LGC"}))
        << "members first among equal names; people in the group left out whatever the id's case";
    // Cy is still passed in here, and it is the row for m3 in inGroup that leaves Cy out, not the
    // filter.
    EXPECT_EQ(candidateNames(groupCandidates(members, {bea, dot}, inGroup, GroupCandidateFilter::orvo)),
              (QStringList{"Ana/ORVO", "bea/ORVO"}));
    EXPECT_EQ(candidateNames(groupCandidates(members, {bea, dot}, inGroup, GroupCandidateFilter::legacy)),
              (QStringList{"Bea/LGC", "Dot/LGC"}));

    // This member has both places, Porto and Lisbon, and the later argument wins. The next one has
    // Porto alone and falls back to it.
    EXPECT_EQ(GroupCandidate::fromMember(members[0]).subtitle, QStringLiteral("Lisbon")) << "presence first";
    EXPECT_EQ(GroupCandidate::fromMember(members[1]).subtitle, QStringLiteral("Porto"));
    EXPECT_EQ(GroupCandidate::fromLegacy(bea).subtitle, QStringLiteral("Faro"));
    // The separator appears only between two parts that are both there: bea, without a studio,
    // gives plain "Faro", and a contact with neither gives an empty line.
    EXPECT_EQ(GroupCandidate::fromLegacy(dot).subtitle, QStringLiteral("North Studio \u00b7 Faro"));
    EXPECT_EQ(GroupCandidate::fromLegacy(in).subtitle, QString());
}

// An offer has two separate answers. It is shown when the trimmed query is not empty and no group
// has that name; it is allowed when the length is also within 2 to 80. A name that is too short or
// too long is therefore shown but not allowed.
TEST(GroupCreateOfferTest, NameLengthAndExistingNames)
{
    GroupRow press;
    press.name = QStringLiteral("Press");
    GroupRow blank;
    // The trailing space is deliberate: the query is trimmed but the stored name is compared as it
    // stands, so "Studio" does not match this group and is still offered.
    blank.name = QStringLiteral("Studio ");
    const QList<GroupRow> groups{press, blank};
    // The last two rows fix how length is counted. One U+1F3A8 takes two UTF-16 units, so
    // QString::size() would give 2 and let it pass; it is expected to count as one character and
    // be refused, and two of them to be accepted.
    const struct
    {
        QString query;
        bool shown;
        bool allowed;
    } cases[] = {
        {QString(), false, false},
        {QStringLiteral("   "), false, false},
        {QStringLiteral(" press "), false, false},
        {QStringLiteral("Studio"), true, true},
        {QStringLiteral("A"), true, false},
        {QStringLiteral("Ab"), true, true},
        {QString(80, u'x'), true, true},
        {QString(81, u'x'), true, false},
        {QStringLiteral("\U0001F3A8"), true, false},
        {QStringLiteral("\U0001F3A8\U0001F3A8"), true, true},
    };
    for (const auto &c : cases) {
        const GroupCreateOffer offer = groupCreateOffer(groups, c.query);
        EXPECT_EQ(offer.shown, c.shown) << c.query.toStdString();
        EXPECT_EQ(offer.allowed, c.allowed) << c.query.toStdString();
    }
}

// Gives each test one group, g1, with one person in it, and two people outside it: the connection
// Ada Brook and the legacy contact Lee North. Those two are the candidates the sheet tests wait
// for.
class GroupMemberSheetsTest : public GroupsViewsTest
{
protected:
    void SetUp() override
    {
        GroupsViewsTest::SetUp();
        addGroup(QStringLiteral("g1"), QStringLiteral("Art Fair"), QStringLiteral("2026-01-02T00:00:00Z"));
        addGroupMember(QStringLiteral("g1"), QStringLiteral("m-in"), QStringLiteral("Already In"));
        // The person in the group is a connection as well. Without this they would be missing from
        // the candidates anyway, and leaving them out would prove nothing.
        addConnection(QStringLiteral("m-in"), QStringLiteral("Already In"));
        addConnection(QStringLiteral("m-ada"), QStringLiteral("Ada Brook"));
        lee = addLegacy(QStringLiteral("Lee North"), QStringLiteral("lee@x.test"));
        loadGroups();
        await(store->loadGroupMembers(QStringLiteral("g1")), kStandInFinishes);
    }
    // Kept as the backend's record, so a test can compare its id with the one a widget sends.
    QJsonObject lee;
};

TEST_F(GroupMemberSheetsTest, AddMembersListsOthersAndAddsOne)
{
    AddGroupMemberSheet sheet(*store, QStringLiteral("g1"));
    // Short enough to keep the test quick, yet long enough for the three text changes below to
    // fall within one pause.
    sheet.setSearchDelay(30);
    sheet.resize(440, 480);
    sheet.show();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading() && sheet.candidateRows().size() == 2; }, kStandInFinishes));
    EXPECT_EQ(candidateNames(sheet.visibleCandidates()), (QStringList{"Ada Brook/ORVO", "Lee North/LGC"}))
        << "somebody already in the group is not offered";
    saveBoth(sheet, QStringLiteral("group-add-members"));

    // Opening the sheet may already have read the directory, so only the difference from this
    // count is checked.
    const qsizetype before = callCount("orvo_console_directory_list");
    // Sets "z", "zz" and "zzz" in turn, three changes of the text that must end in one search.
    for (const QChar c : QStringLiteral("zzz"))
        sheet.searchField()->setText(sheet.searchField()->text() + c);
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading() && callCount("orvo_console_directory_list") > before; },
                          kStandInFinishes));
    // Waits well past the 30 ms delay, so that a second search still to come would be counted too.
    QTest::qWait(100);
    EXPECT_EQ(callCount("orvo_console_directory_list"), before + 1) << "one search after the typing pauses";
    EXPECT_EQ(sheet.emptyLine()->text(), QStringLiteral("No matching contacts"));
    sheet.searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading() && sheet.candidateRows().size() == 2; }, kStandInFinishes));

    bool closed = false;
    // Connected before the click, so the signal cannot be missed.
    QObject::connect(&sheet, &AddGroupMemberSheet::finished, [&] { closed = true; });
    sheet.setFilter(GroupCandidateFilter::legacy);
    ASSERT_EQ(sheet.candidateRows().size(), 1);
    sheet.candidateRows().first()->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }, kStandInFinishes));
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_add_group_member")).last();
    // Ids are compared in lower case because the two sides may spell them differently. The request
    // names the person by one kind of id only, so the member key must be absent.
    EXPECT_EQ(sent.value(QStringLiteral("p_legacy_contact_id")).toString().toLower(),
              lee.value(QStringLiteral("id")).toString().toLower());
    EXPECT_FALSE(sent.contains(QStringLiteral("p_member_id")));
}

// A change of the Directory lists the candidates again: the one the keyboard
// is on keeps the focus, and its ring, also when its row is made anew.
TEST_F(GroupMemberSheetsTest, TheKeyboardKeepsItsCandidateWhenTheListIsBuiltAgain)
{
    AddGroupMemberSheet sheet(*store, QStringLiteral("g1"));
    sheet.setSearchDelay(30);
    sheet.resize(440, 480);
    sheet.show();
    // Qt reports a focus widget only for the active window, so the sheet has to be active before
    // any focus check means something.
    sheet.activateWindow();
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &sheet; }));
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading() && sheet.candidateRows().size() == 2; }, kStandInFinishes));
    sheet.candidateRows().last()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), sheet.candidateRows().last());
    // A rebuilt row is another widget, so the name, not the pointer, is what can show that the
    // focus is still on the same person.
    const QString name = sheet.candidateRows().last()->accessibleName();
    emit store->changed();
    // processEvents() alone does not carry out deletions posted with deleteLater() at this level,
    // so they are sent first. The focus is then checked after any replaced row is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet.candidateRows().size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), sheet.candidateRows().last()) << "the same people: the rows stay";

    // Fewer people listed: the row is made again and takes the focus.
    sheet.setFilter(GroupCandidateFilter::legacy);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet.candidateRows().size(), 1);
    QWidget *focused = QApplication::focusWidget();
    // Qt leaves no focus widget when the focused one is destroyed and nothing else takes over,
    // which is the case ruled out here.
    ASSERT_NE(focused, nullptr) << "the focus is not lost";
    EXPECT_EQ(focused, sheet.candidateRows().first());
    EXPECT_EQ(focused->accessibleName(), name);
    EXPECT_TRUE(showsFocusRing(focused)) << "still ringed";
}

TEST_F(GroupMemberSheetsTest, AFailedAddIsShownAndKeepsTheSheet)
{
    // Has to be set before the click, since it decides the answer to the add that the click sends.
    standIn.fail(QStringLiteral("orvo_console_add_group_member"), QStringLiteral("42501"), QStringLiteral("no"));
    AddGroupMemberSheet sheet(*store, QStringLiteral("g1"));
    sheet.show();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isLoading() && !sheet.candidateRows().isEmpty(); }, kStandInFinishes));
    bool closed = false;
    QObject::connect(&sheet, &AddGroupMemberSheet::finished, [&] { closed = true; });
    sheet.candidateRows().first()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet.failureLine()->isHidden(); }, kStandInFinishes));
    // The failure line is already showing by now, so the answer has arrived and finished was not
    // emitted because of it.
    EXPECT_FALSE(closed);
}

TEST_F(GroupMemberSheetsTest, ThePickerAddsAndCreates)
{
    EditorialIdentity ada;
    ada.state = QStringLiteral("available");
    ada.name = QStringLiteral("Ada Brook");
    ada.memberId = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-00000000000a}"));
    addConnection(uuidText(*ada.memberId).toLower(), QStringLiteral("Ada Brook"));
    // Ada was connected after SetUp had loaded the store, so the contacts are read again before
    // the picker looks her up.
    await(store->refreshContacts(true), kStandInFinishes);

    DirectoryContactGroupPicker picker(*store, ada, false);
    picker.show();
    // Checked straight after show(), before the event loop has run and could deliver an answer.
    EXPECT_TRUE(picker.findChild<QWidget *>(QStringLiteral("loadingGroups"))->isVisible());
    ASSERT_TRUE(waitUntil([&] { return picker.choicesLoaded(); }, kStandInFinishes));
    ASSERT_EQ(picker.groupRows().size(), 1);
    EXPECT_TRUE(picker.groupRows().first()->isEnabled());
    saveBoth(picker, QStringLiteral("group-picker"));

    picker.queryField()->setText(QStringLiteral("x"));
    EXPECT_TRUE(picker.createButton()->isVisible());
    EXPECT_FALSE(picker.createButton()->isEnabled()) << "one character is too short";
    // Matches "Art Fair" once trimmed and compared without case, so the offer disappears instead
    // of being greyed out as it was for "x".
    picker.queryField()->setText(QStringLiteral(" art fair "));
    EXPECT_FALSE(picker.createButton()->isVisible()) << "that group exists";
    picker.queryField()->setText(QStringLiteral("Salon"));
    ASSERT_TRUE(picker.createButton()->isEnabled());

    bool closed = false;
    QObject::connect(&picker, &DirectoryContactGroupPicker::closeRequested, [&] { closed = true; });
    picker.createButton()->click();
    picker.attach(QStringLiteral("g1")); // a second click while busy does nothing
    // Waits for both, so the add that follows the create is finished before the calls are counted.
    ASSERT_TRUE(waitUntil([&] { return closed && !picker.isBusy(); }, kStandInFinishes));
    EXPECT_EQ(callCount("orvo_console_create_group"), 1);
    // One add in total means the attach to g1 sent nothing; the next check reads the last call and
    // needs one to exist.
    ASSERT_EQ(callCount("orvo_console_add_group_member"), 1);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_console_add_group_member")).last().value(QStringLiteral("p_member_id"))
                  .toString()
                  .toLower(),
              uuidText(*ada.memberId).toLower());

    // A new picker has to learn the memberships afresh. A disabled row stands for a group she is
    // already in: Art Fair is enabled and counts 0, Salon is disabled and counts 1.
    DirectoryContactGroupPicker again(*store, ada, false);
    ASSERT_TRUE(waitUntil([&] { return again.choicesLoaded(); }, kStandInFinishes));
    int members = 0;
    for (QAbstractButton *row : again.groupRows())
        members += row->isEnabled() ? 0 : 1;
    EXPECT_EQ(members, 1) << "the new group shows as a membership";

    // The last argument locks the picker, so even Art Fair, which she could otherwise join, is
    // disabled.
    DirectoryContactGroupPicker locked(*store, ada, true);
    ASSERT_TRUE(waitUntil([&] { return locked.choicesLoaded(); }, kStandInFinishes));
    for (QAbstractButton *row : locked.groupRows())
        EXPECT_FALSE(row->isEnabled());
}

// With neither a member id nor a legacy id there is nobody to look up memberships for. The picker
// shows its problem line and never counts its choices as loaded.
TEST_F(GroupMemberSheetsTest, APickerForSomeoneWithoutIdsCannotLoad)
{
    EditorialIdentity nobody;
    nobody.name = QStringLiteral("Nobody");
    DirectoryContactGroupPicker picker(*store, nobody, false);
    ASSERT_TRUE(waitUntil([&] { return !picker.problemLine()->isHidden(); }, kStandInFinishes));
    EXPECT_EQ(picker.problemLine()->text(), QStringLiteral("Groups could not be loaded."));
    EXPECT_FALSE(picker.choicesLoaded());
}

} // namespace
} // namespace orvo::test
