/*
 * Drives the store's group operations against an in-process backend and checks what the store
 * reports, which requests were sent and which groups the backend holds in the end. The first tests
 * cover reading a group's contacts, deleting groups and changing members. The rest cover writes
 * whose answer is lost: the store must settle them by reading the list back rather than by sending
 * again. They follow one pattern: edit the directory and raise its version, refresh the store, add
 * a fault or suspend a request, press, then compare. Request counts are taken relative to a number
 * noted beforehand wherever earlier presses in the same test may have sent some.
 */
#include "directory/state/DirectoryStateTestSupport.h"

#include "appstate/AppStateTestAccess.h"
#include "directory/DirectoryErrors.h"
#include "support/WriteFaultMatrix.h"
#include "workspace/WriteOutcome.h"

#include <algorithm>

namespace orvo::test {
namespace {

// The two backend reads a group row may need. The tests count calls to them to show when an answer
// came from records the store already held.
constexpr char kGroupDetailRead[] = "orvo_console_get_member_detail";
constexpr char kGroupLegacyRead[] = "orvo_tovel_get_legacy_contact";

// Adds two helpers to the shared fixture: one builds a group's member row from its type and ids,
// the other asks the store who that row stands for and waits for the answer.
class GroupChangesTest : public DirectoryStateTest
{
protected:
    // The three values are optional so that a case can leave one absent, which differs from
    // sending it empty. The display name is the same for each row, so no expectation can depend on
    // it.
    GroupMemberRow row(std::optional<QString> type, std::optional<QString> legacyId, std::optional<QString> memberId)
    {
        GroupMemberRow member;
        member.memberType = std::move(type);
        member.legacyContactId = std::move(legacyId);
        member.memberId = std::move(memberId);
        member.displayName = QStringLiteral("Someone");
        return member;
    }
    GroupContactRead read(const GroupMemberRow &member) { return await(store->readGroupContact(member), kStandInFinishes); }
};

// Follows the role of a legacy contact through its two sources: the contact book first, then the
// record of the member the contact is linked to.
TEST_F(GroupChangesTest, ALegacyRowIsReadFromTheBookAndItsLinkedMembersRole)
{
    // The member's record is filed under the lower-case form of this id, while the contact's link
    // keeps the form uuidText gives. The expectation on p_member_id further down therefore also
    // fixes the case in which the store asks.
    const QUuid member = QUuid::createUuid();
    QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    // A role made only of spaces has to count as no role, otherwise the read would stop here and
    // never reach the linked member. The edit goes to the entry addLegacy just appended, so it
    // must come before the next addLegacy; of the returned object only the id is used later.
    directory->legacy.last().insert(QStringLiteral("role_title"), QStringLiteral("   "));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(member));
    const QJsonObject withRole = addLegacy(QStringLiteral("Rae"));
    // The blank and the line break around the role check trimming: " Stylist\n" must come back as
    // "Stylist".
    directory->legacy.last().insert(QStringLiteral("role_title"), QStringLiteral(" Stylist\n"));
    addMemberDetail(uuidText(member).toLower(), QStringLiteral("Lia M"));
    directory->memberDetails[uuidText(member).toLower()].insert(QStringLiteral("role_title"), QStringLiteral("Editor"));
    // The book is read only after the edits above, so the store's copy holds the blank role, the
    // link and the untrimmed role that the reads below rely on.
    await(store->refreshContacts(true), kStandInFinishes);

    GroupContactRead answer = read(row(QStringLiteral("legacy"), withRole.value(QStringLiteral("id")).toString(), std::nullopt));
    ASSERT_EQ(answer.kind, GroupContactRead::Case::person);
    EXPECT_EQ(answer.person->role, QStringLiteral("Stylist"));
    EXPECT_EQ(answer.person->kind, QStringLiteral("directory"));
    // This sum must be taken before the next read, which does ask for a member's record.
    EXPECT_EQ(callCount(kGroupDetailRead) + callCount(kGroupLegacyRead), 0) << "the book and its role suffice";

    // The same kind of row, but its contact has a blank role and a link: the role now comes from
    // the member's record, so "   " in the book gives "Editor" in the answer.
    answer = read(row(QStringLiteral("legacy"), contact.value(QStringLiteral("id")).toString(), std::nullopt));
    ASSERT_EQ(answer.kind, GroupContactRead::Case::person);
    EXPECT_EQ(answer.person->role, QStringLiteral("Editor"));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kGroupDetailRead)).last().value(QStringLiteral("p_member_id")),
              uuidText(member).toLower());

    // With the member read failing, the same row must answer failed. A person without a role would
    // hide the failure, and so would reusing the answer from a moment ago.
    standIn.fail(QString::fromLatin1(kGroupDetailRead), QStringLiteral("XX000"), QStringLiteral("boom"));
    EXPECT_EQ(read(row(QStringLiteral("legacy"), contact.value(QStringLiteral("id")).toString(), std::nullopt)).kind,
              GroupContactRead::Case::failed);
}

// Checks how a row's type and ids choose the record that is read, and which records let their
// e-mail through.
TEST_F(GroupChangesTest, RowsAreReadAsTheirKindSays)
{
    // Both members have a preferred e-mail, so the only difference that can explain a missing
    // address in the answer is direct against confirmed.
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("direct"));
    directory->memberDetails[QStringLiteral("m1")].insert(QStringLiteral("preferred_email"), QStringLiteral("ana@x.test"));
    addMemberDetail(QStringLiteral("m2"), QStringLiteral("Bo"), QStringLiteral("confirmed"));
    directory->memberDetails[QStringLiteral("m2")].insert(QStringLiteral("preferred_email"), QStringLiteral("bo@x.test"));

    // The email column is compared only when a person comes back. The "LEGACY" row carries a valid
    // contact id as well as member m2: since the type is compared with its case, the contact id is
    // passed over and m2 is read, giving a person without an e-mail. The last row is of the legacy
    // type but its id is no UUID, so there is nothing to look up and the answer is unavailable,
    // not failed.
    const struct
    {
        const char *name;
        GroupMemberRow row;
        GroupContactRead::Case expected;
        std::optional<QString> email;
    } cases[] = {
        {"a direct member shares the e-mail", row(QStringLiteral("orvo"), std::nullopt, QStringLiteral("m1")),
         GroupContactRead::Case::person, QStringLiteral("ana@x.test")},
        {"a confirmed member does not", row(std::nullopt, std::nullopt, QStringLiteral("m2")), GroupContactRead::Case::person,
         std::nullopt},
        {"LEGACY is not legacy", row(QStringLiteral("LEGACY"), uuidText(QUuid::createUuid()), QStringLiteral("m2")),
         GroupContactRead::Case::person, std::nullopt},
        {"an unknown legacy contact", row(QStringLiteral("legacy"), uuidText(QUuid::createUuid()), std::nullopt),
         GroupContactRead::Case::unavailable, std::nullopt},
        {"an unknown member", row(std::nullopt, std::nullopt, QStringLiteral("m9")), GroupContactRead::Case::unavailable,
         std::nullopt},
        {"no usable id", row(QStringLiteral("legacy"), QStringLiteral("not-a-uuid"), std::nullopt),
         GroupContactRead::Case::unavailable, std::nullopt},
    };
    for (const auto &c : cases) {
        const GroupContactRead answer = read(c.row);
        EXPECT_EQ(answer.kind, c.expected) << c.name;
        // An unavailable answer has no person to look into, so the pointer-like member is tested
        // before its e-mail is read.
        if (answer.person) {
            EXPECT_EQ(answer.person->email, c.email) << c.name;
        }
    }

    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    // Counted after the record was opened, so the opening itself is not part of the comparison
    // below.
    const qsizetype reads = callCount(kGroupDetailRead);
    // The row says "M1" while the open record is "m1": the match ignores case, and the open record
    // answers without another request.
    EXPECT_EQ(read(row(std::nullopt, std::nullopt, QStringLiteral("M1"))).kind, GroupContactRead::Case::person);
    EXPECT_EQ(callCount(kGroupDetailRead), reads) << "the member on show is used";
}

// Deleting a group may clear the selection only when that group is the selected one and the delete
// went through.
TEST_F(GroupChangesTest, DeletingTheSelectedGroupClearsTheSelection)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    addGroup(QStringLiteral("g2"), QStringLiteral("Two"), QStringLiteral("2026-01-02"));
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::group;
    selection.groupId = QStringLiteral("g1");
    store->setSelection(selection);
    // g2 is not selected, so its removal must leave the selection of g1 standing.
    EXPECT_TRUE(await(store->deleteGroup(QStringLiteral("g2")), kStandInFinishes));
    EXPECT_TRUE(store->selection());
    EXPECT_TRUE(await(store->deleteGroup(QStringLiteral("g1")), kStandInFinishes));
    EXPECT_FALSE(store->selection());
    // The inspector closes together with the selection, since the group it would show is gone.
    EXPECT_FALSE(store->inspectorPresented());
    EXPECT_TRUE(store->groups().isEmpty());

    // Selects g1 again although it no longer exists, so that the refused delete below has a
    // selection it could wrongly clear.
    store->setSelection(selection);
    EXPECT_FALSE(await(store->deleteGroup(QStringLiteral("g1")), kStandInFinishes)) << "gone already";
    EXPECT_TRUE(store->selection());
    EXPECT_TRUE(store->actionError());
    // A refused delete must still end the action, or the store would go on reporting one in
    // progress.
    EXPECT_FALSE(store->actionInProgress());
}

// The test never refreshes by itself: the members and counts it compares can only come from the
// reads that follow each change.
TEST_F(GroupChangesTest, MemberChangesRefreshTheMembersAndTheGroups)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    const QString contactId = contact.value(QStringLiteral("id")).toString();
    EXPECT_TRUE(await(store->addMemberToGroup(QStringLiteral("g1"), QStringLiteral("m1")), kStandInFinishes));
    EXPECT_TRUE(await(store->addLegacyContactToGroup(QStringLiteral("g1"), contactId), kStandInFinishes));
    // One member and one legacy contact were added, so both kinds of row appear in the same list
    // and both count towards the group's memberCount of 2.
    EXPECT_EQ(store->selectedMembers(QStringLiteral("g1")).size(), 2);
    ASSERT_EQ(store->groups().size(), 1);
    EXPECT_EQ(store->groups().first().memberCount, 2);

    // A legacy contact is removed by its contact id, with no member id given.
    EXPECT_TRUE(await(store->removeGroupMember(QStringLiteral("g1"), std::nullopt, contactId), kStandInFinishes));
    const QJsonObject removal = standIn.callsOf(QStringLiteral("orvo_console_remove_group_member")).last();
    // The absent member id must be left out of the request altogether, not sent as null.
    // QJsonObject returns its keys sorted, so the comparison does not depend on the order in which
    // they were inserted.
    EXPECT_EQ(removal.keys(), (QStringList{QStringLiteral("p_group_id"), QStringLiteral("p_legacy_contact_id")}));
    EXPECT_EQ(store->selectedMembers(QStringLiteral("g1")).size(), 1);

    // m1 is still in the group, as only the legacy contact was removed, so this second add is a
    // duplicate and must be refused with an error.
    EXPECT_FALSE(await(store->addMemberToGroup(QStringLiteral("g1"), QStringLiteral("m1")), kStandInFinishes));
    EXPECT_TRUE(store->actionError()) << "already in the group";
}

// Covers an add to a group when the request ends in a 504: the store reads the membership back and
// lets that decide between applied and refused.
TEST_F(GroupChangesTest, AnAddWhoseAnswerWasLostCountsWhenThePersonIsInTheGroup)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    // This person has both a contact id and a member id, which makes it visible which of the two
    // the request carries.
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.contactId = parseUuidText(contact.value(QStringLiteral("id")).toString());
    person.memberId = QUuid::createUuid();
    // The add reached the backend; its answer did not come back.
    directory->groupMembers[QStringLiteral("g1")].append(
        QJsonObject{{QStringLiteral("legacy_contact_id"), contact.value(QStringLiteral("id"))},
                    {QStringLiteral("display_name"), QStringLiteral("Lia")},
                    {QStringLiteral("member_type"), QStringLiteral("legacy")},
                    {QStringLiteral("added_at"), QStringLiteral("2026-01-01")}});
    // The row appended above plays the add that arrived, and the fault makes the request itself
    // answer 504. The store's check then finds the contact in g1 and reports the add as applied.
    standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_console_add_group_member")), localbackend::Fault::status(504));
    EXPECT_TRUE(await(store->addContactToGroup(person, QStringLiteral("g1")), kStandInFinishes).isApplied());
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_console_add_group_member")).value(0);
    EXPECT_FALSE(sent.contains(QStringLiteral("p_member_id"))) << "the contact id alone";

    // The same lost answer for g2, where no membership was put in place: the check finds none, so
    // the outcome is refused and not left open.
    standIn.addFault(standIn.rpcMatch(QStringLiteral("orvo_console_add_group_member")), localbackend::Fault::status(504));
    EXPECT_EQ(await(store->addContactToGroup(person, QStringLiteral("g2")), kStandInFinishes).kind(),
              WriteOutcome::Kind::refused)
        << "the check found no membership";

    // Neither a contact id nor a member id is set, so there is nobody to look up memberships for
    // and the picker throws instead of returning an empty list.
    EditorialIdentity nobody;
    nobody.state = QStringLiteral("available");
    EXPECT_THROW(await(store->loadGroupPicker(nobody), kStandInFinishes), DirectoryError);
    const GroupPickerData picker = await(store->loadGroupPicker(person), kStandInFinishes);
    EXPECT_EQ(picker.groups.size(), 1);
    // The picker marks g1 as already joined, which it learns from the membership row put there
    // above.
    EXPECT_TRUE(picker.memberOf.contains(QStringLiteral("g1")));
}

// A lost rename is settled by the group read back: saved when it holds the
// description sent and the name, unless the sheet left the name as it opened
// (the update then sent the one stored, so a colleague's rename is no miss).
TEST_F(GroupChangesTest, ALostRenameIsSettledByTheFieldsItChanged)
{
    // The procedure name serves three purposes below: recognising the request, placing the fault
    // on it and counting how often it was sent.
    const QString update = QString::fromLatin1(DirectoryService::kUpdateGroupProcedure);
    // The description sent is "New" in each case. In the second case the group reads back as "Uno"
    // with "Old", so the description is missing and the rename is not saved. In the last one the
    // saved name "One" equals the name as opened, so the held "Eins" is not compared and the
    // matching "New" is enough for saved.
    const struct
    {
        const char *what;
        QString name;                      // what the operator saved
        std::optional<QString> openedName; // the name as the sheet opened
        QString heldName;                  // what the group holds once the answer is lost
        QString heldDescription;
        bool saved;
    } cases[] = {
        {"both as sent", QStringLiteral("Uno"), std::nullopt, QStringLiteral("Uno"), QStringLiteral("New"), true},
        {"the name only", QStringLiteral("Uno"), std::nullopt, QStringLiteral("Uno"), QStringLiteral("Old"), false},
        {"the description only", QStringLiteral("Uno"), std::nullopt, QStringLiteral("One"), QStringLiteral("New"), false},
        {"the name left as opened, renamed by a colleague", QStringLiteral("One"), QStringLiteral("One"),
         QStringLiteral("Eins"), QStringLiteral("New"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from one group holding "One" and "Old". The version is raised
        // after the edit so that the refresh reads the list instead of finding it unchanged.
        directory->groups.clear();
        addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
        directory->groups.last().insert(QStringLiteral("description"), QStringLiteral("Old"));
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
        // Writes the case's values into the group at the moment the update arrives, so the state
        // changes after the store sent its request and before it reads the group back. The lambda
        // refers to this case's values and is therefore disconnected before the next case begins.
        const QMetaObject::Connection lost = QObject::connect(
            &standIn.backend(), &localbackend::LocalBackend::requestReceived, store,
            [&](const localbackend::HttpRequest &request) {
                // The leading slash makes the whole last part of the path match, so a procedure
                // whose name merely ends the same way is left alone. The store's later reads pass
                // through here too and must not trigger the edit.
                if (!request.path.endsWith(u'/' + update))
                    return;
                directory->groups.last().insert(QStringLiteral("name"), c.heldName);
                directory->groups.last().insert(QStringLiteral("description"), c.heldDescription);
                ++directory->version;
            });
        standIn.addFault(standIn.rpcMatch(update), localbackend::Fault::status(504));
        // Noted per case because the requests of earlier cases remain in the record.
        const qsizetype sent = standIn.rpcRequests(update).size();
        EXPECT_EQ(await(store->updateGroup(QStringLiteral("g1"), c.name, QStringLiteral("New"), c.openedName),
                        kStandInFinishes),
                  c.saved);
        QObject::disconnect(lost);
        // The outcome has to come from reading the group back: a second update could overwrite a
        // colleague's rename.
        EXPECT_EQ(standIn.rpcRequests(update).size(), sent + 1) << "sent once";
        if (c.saved)
            EXPECT_FALSE(store->actionError());
        else
            EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kNotSavedText));
        standIn.clearFaults();
    }
}

// A new group made while the workspace moved under it lands nowhere; the
// list read since shows it. Pressed again, its check still compares with the
// list from before the first press: it finds the group, and none is made twice.
TEST_F(GroupChangesTest, ACreateThatLandedNowhereIsFoundByThePressAfterAReload)
{
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    await(store->refreshGroups(true), kStandInFinishes);
    // Holds the create back so that the workspace can move while the request is under way.
    standIn.suspendNext(QString::fromLatin1(DirectoryService::kCreateGroupProcedure));
    // The press is started without being waited for, because it cannot finish while its request is
    // suspended. Its result and its done flag arrive in this shared state.
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive(store->createGroup(QStringLiteral("Press"), std::nullopt), first);
    // The generation may move only once the request is known to be out. Moved earlier, it would
    // test a press that had not sent anything yet.
    ASSERT_TRUE(standIn.waitForSuspended());
    AppStateTestAccess::advanceGeneration(appState());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
    // Although the result of this press is dropped, the store must be ready for another action;
    // otherwise the second press below could not run.
    EXPECT_FALSE(store->actionInProgress());

    await(store->refreshGroups(true), kStandInFinishes);
    const auto named = [](const QList<GroupRow> &groups) {
        return std::count_if(groups.cbegin(), groups.cend(), [](const GroupRow &g) { return g.name == QStringLiteral("Press"); });
    };
    ASSERT_EQ(named(store->groups()), 1) << "the reload shows the group the first press made";

    // Compared with the reloaded list, "Press" would look like an old group and a second one would
    // be sent. The store compares with the list from before the first press, sees it as new and
    // reports success without a request.
    EXPECT_TRUE(await(store->createGroup(QStringLiteral("Press"), std::nullopt), kStandInFinishes));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(DirectoryService::kCreateGroupProcedure)).size(), 1) << "not sent again";
    // Counts in the backend's own list, since the store's list could hide a duplicate it has not
    // read.
    int held = 0;
    for (const QJsonObject &group : directory->groups)
        held += group.value(QStringLiteral("name")).toString() == QStringLiteral("Press");
    EXPECT_EQ(held, 1);
    EXPECT_FALSE(store->actionError());
}

// A lost create is settled by the groups new since its first press. A group
// the service answered to it would be made; but groups carry no author and
// the create no key, so an equal new group may as well be a colleague's: the
// press stays unclear, says a matching group exists, sends nothing, and the
// operator keeps it or makes another. No new group is not made (the next
// press sends); any other new group may be this one changed since, so the
// press stays unclear and sends nothing more, whatever refuses the presses
// after it, until the list tells.
TEST_F(GroupChangesTest, ALostCreateIsMadeNotMadeOrCannotBeTold)
{
    const QString create = QString::fromLatin1(DirectoryService::kCreateGroupProcedure);
    // Finds the group that is neither of the two known ones, whatever it has been renamed to. The
    // pointer leads into the directory's list and holds only until that list changes, so it is
    // used at once; null means there is no such group.
    const auto newGroup = [this]() -> QJsonObject * {
        for (QJsonObject &group : directory->groups)
            if (group.value(QStringLiteral("name")).toString() != QStringLiteral("One")
                && group.value(QStringLiteral("name")).toString() != QStringLiteral("Made before"))
                return &group;
        return nullptr;
    };
    // Name and description are both equal to those of the lost create, as an equal name alone
    // would not make the group a match.
    const auto colleagueMakesTheSame = [this] {
        addGroup(QStringLiteral("colleagues"), QStringLiteral("Press"), QStringLiteral("2026-01-02"));
        directory->groups.last().insert(QStringLiteral("description"), QStringLiteral("Shoots"));
    };
    // The four states a press can leave behind, as the operator would see them: no error, a plain
    // refusal, an unclear outcome, or an unclear outcome with a question about a matching group.
    enum class Shown { made, notMade, unclear, asks };
    // To trace one row, "renamed since" makes the group, loses the answer and has it renamed, so
    // the check sees a new group that does not match. After that group is deleted nothing new is
    // left and the next press sends: two creates, one group named "Press". In "made, and a
    // colleague made the same" the operator keeps the one found, so only one create is sent while
    // two groups bear the name.
    const struct
    {
        const char *what;
        bool applied;                        // the create was made before its answer was lost
        std::function<void()> beforeCheck;   // a colleague, between the create and its check
        Shown shown;
        FoundRecordChoice choice;            // the operator's answer when asked
        int named;                           // groups named "Press" in the end
        qsizetype sends;                     // creates that reached the stand-in in all
        bool another = false;                // unclear beside other new groups only: making another offered
        bool keepsChanged = false;           // the colleague leaves the group it changed (else deletes it)
    } cases[] = {
        {"made, and nothing proves it is this one", true, [] {}, Shown::asks, FoundRecordChoice::keepFound, 1, 1},
        {"never made", false, [] {}, Shown::notMade, FoundRecordChoice::ask, 1, 2},
        {"renamed since", true,
         [&] { newGroup()->insert(QStringLiteral("name"), QStringLiteral("Press (colleague)")); }, Shown::unclear,
         FoundRecordChoice::ask, 1, 2, true},
        {"re-described since", true,
         [&] { newGroup()->insert(QStringLiteral("description"), QStringLiteral("Another's")); }, Shown::unclear,
         FoundRecordChoice::ask, 1, 2, true},
        // SAVE only checks again for good: making another declines what the check saw.
        {"renamed since, another made", true,
         [&] { newGroup()->insert(QStringLiteral("name"), QStringLiteral("Press (colleague)")); }, Shown::unclear,
         FoundRecordChoice::makeAnother, 1, 2, true, true},
        {"never made, a colleague's other group, another made", false,
         [&] { addGroup(QStringLiteral("tour"), QStringLiteral("Tour"), QStringLiteral("2026-01-02")); }, Shown::unclear,
         FoundRecordChoice::makeAnother, 1, 2, true, true},
        {"never made, and a colleague made the same", false, colleagueMakesTheSame, Shown::asks,
         FoundRecordChoice::makeAnother, 2, 2},
        {"made, and a colleague made the same", true, colleagueMakesTheSame, Shown::asks,
         FoundRecordChoice::keepFound, 2, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        directory->groups.clear();
        addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
        // This store's own earlier group, made while the list read after it
        // failed, is no candidate.
        standIn.addFault(standIn.rpcMatch(pageProcedure()),
                         localbackend::Fault::respond(write_fault_detail::postgrestError(400, "22023", "Refused for the test."))
                             .persistent());
        // The create itself is answered, so the press succeeds even though reading the list
        // afterwards fails. The store's list therefore lacks this group, and only its own
        // knowledge of having made it keeps it out of the later comparison.
        EXPECT_TRUE(await(store->createGroup(QStringLiteral("Made before"), std::nullopt), kStandInFinishes))
            << store->actionError().value_or(QString()).toStdString();
        standIn.clearFaults();
        // Taken after "Made before" was sent, so that create is not among the sends of the case.
        const qsizetype sentBefore = standIn.rpcRequests(create).size();

        // Both faults answer 504 and look alike to the store. The first carries out the create
        // before answering, the second does not, and only the list can tell them apart.
        standIn.addFault(standIn.rpcMatch(create), c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                                                             : localbackend::Fault::status(504));
        // The next page read is the check that follows the lost create. Holding it opens the gap
        // in which the colleague acts.
        standIn.suspendNext(pageProcedure());
        auto first = std::make_shared<detail::AwaitState<bool>>();
        detail::drive(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), first);
        // Once the page read is waiting, the create has already been handled. The colleague's edit
        // and the new version must both be in place before the read is released, or the check
        // would see the list without them.
        ASSERT_TRUE(standIn.waitForSuspended());
        c.beforeCheck();
        ++directory->version;
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
        EXPECT_EQ(first->result.value_or(false), c.shown == Shown::made);
        // Turns the store's error text into one of the four states. The text about a matching
        // group counts as a question only when groupCreateFoundUnowned agrees; if the two differ,
        // the result is unclear and the comparison with an expected question fails.
        const auto shown = [this] {
            if (!store->actionError())
                return Shown::made;
            if (*store->actionError() == QLatin1String(WriteOutcome::kUnclearText))
                return Shown::unclear;
            if (*store->actionError() == QString::fromUtf8(WriteOutcome::kUnclearFoundText))
                return store->groupCreateFoundUnowned(QStringLiteral("Press"), std::nullopt) ? Shown::asks : Shown::unclear;
            return Shown::notMade;
        };
        EXPECT_EQ(shown(), c.shown) << store->actionError().value_or(QString()).toStdString();
        // Offering to make another belongs to the case where the new groups do not match. With a
        // matching group, or with none new, it has to be false.
        EXPECT_EQ(store->groupCreateCannotTell(QStringLiteral("Press"), std::nullopt), c.another);
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1);

        // Only the two undecided states are pressed again here. After "not made" the next press is
        // meant to send, which the last press of the case covers.
        if (c.shown == Shown::unclear || c.shown == Shown::asks) {
            // Pressed again: refused before sending, then checked again; each
            // leaves it as it was, nothing sent.
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
            EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), kStandInFinishes));
            // Lifted right after the refused press, so that the following one can get as far as
            // reading the list.
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
            EXPECT_EQ(shown(), c.shown);
            EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), kStandInFinishes));
            EXPECT_EQ(shown(), c.shown);
            EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1) << "not sent again while it cannot be told";
        }
        if (c.shown == Shown::unclear && !c.keepsChanged) {
            // The colleague deletes the group it changed: none new, so not made; the next press makes it.
            const QJsonValue changed = newGroup()->value(QStringLiteral("group_id"));
            // Removes by the id copied beforehand, because newGroup's pointer leads into the very
            // list being changed.
            directory->groups.removeIf([&](const QJsonObject &g) { return g.value(QStringLiteral("group_id")) == changed; });
            ++directory->version;
        }
        if (c.shown != Shown::made) {
            // The press that ends the case, carrying the operator's choice. With keepFound the
            // group found is accepted and nothing is sent; with makeAnother a second create goes
            // out; with ask the press can send because no new group is left to ask about.
            EXPECT_TRUE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots"), std::nullopt, c.choice),
                              kStandInFinishes))
                << store->actionError().value_or(QString()).toStdString();
            EXPECT_FALSE(store->actionError()) << store->actionError().value_or(QString()).toStdString();
            EXPECT_FALSE(store->groupCreateFoundUnowned(QStringLiteral("Press"), std::nullopt)) << "nothing left to ask";
            EXPECT_FALSE(store->groupCreateCannotTell(QStringLiteral("Press"), std::nullopt));
        }
        // The total includes the lost create: 1 means the last press sent nothing, 2 means it made
        // a group of its own.
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + c.sends);
        int named = 0;
        for (const QJsonObject &group : directory->groups)
            named += group.value(QStringLiteral("name")).toString() == QStringLiteral("Press");
        EXPECT_EQ(named, c.named);
        standIn.clearFaults();
    }
}

// What the store asks of a lost create is what its last check read: the
// colleague's equal group deleted since, a check that reads only another new
// group no longer says a matching group exists, and offers to make another.
TEST_F(GroupChangesTest, ALostCreatesQuestionIsWhatItsLastCheckRead)
{
    const QString create = QString::fromLatin1(DirectoryService::kCreateGroupProcedure);
    directory->groups.clear();
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    ++directory->version;
    await(store->refreshGroups(true), kStandInFinishes);
    // This 504 comes without carrying out the create, so any group named "Press" seen by the check
    // is the colleague's.
    standIn.addFault(standIn.rpcMatch(create), localbackend::Fault::status(504));
    standIn.suspendNext(pageProcedure());
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), first);
    ASSERT_TRUE(standIn.waitForSuspended());
    // Two groups appear before the check: an equal one, which raises the question, and a different
    // one, which remains after the equal one is deleted and keeps the outcome from becoming "not
    // made".
    addGroup(QStringLiteral("colleagues"), QStringLiteral("Press"), QStringLiteral("2026-01-02"));
    directory->groups.last().insert(QStringLiteral("description"), QStringLiteral("Shoots"));
    addGroup(QStringLiteral("tour"), QStringLiteral("Tour"), QStringLiteral("2026-01-03"));
    ++directory->version;
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
    ASSERT_TRUE(store->groupCreateFoundUnowned(QStringLiteral("Press"), std::nullopt));

    directory->groups.removeIf([](const QJsonObject &g) { return g.value(QStringLiteral("group_id")) == QLatin1String("colleagues"); });
    ++directory->version;
    // This press only checks again. It still fails, because "Tour" is new and might be the lost
    // group changed since.
    EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), kStandInFinishes));
    EXPECT_FALSE(store->groupCreateFoundUnowned(QStringLiteral("Press"), std::nullopt)) << "no matching group is left";
    EXPECT_NE(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    EXPECT_TRUE(store->groupCreateCannotTell(QStringLiteral("Press"), std::nullopt));
    EXPECT_EQ(standIn.rpcRequests(create).size(), 1);

    // The operator's decision ends the doubt left by "Tour", so the second create is sent.
    EXPECT_TRUE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots"), std::nullopt,
                                         FoundRecordChoice::makeAnother),
                      kStandInFinishes))
        << store->actionError().value_or(QString()).toStdString();
    EXPECT_EQ(standIn.rpcRequests(create).size(), 2);
    EXPECT_FALSE(store->groupCreateCannotTell(QStringLiteral("Press"), std::nullopt));
    const auto named = std::count_if(directory->groups.cbegin(), directory->groups.cend(), [](const QJsonObject &g) {
        return g.value(QStringLiteral("name")).toString() == QLatin1String("Press");
    });
    // The colleague's "Press" was deleted and the first create never took effect, so the one left
    // is from the last press.
    EXPECT_EQ(named, 1);
}

// A create whose answer was lost, pressed again from its sheet with another
// name (and description): the earlier send is settled first, so the sheet
// makes one group, holding what the second press says.
TEST_F(GroupChangesTest, ALostCreatePressedAgainWithOtherValuesMakesOneGroup)
{
    const QString create = QString::fromLatin1(DirectoryService::kCreateGroupProcedure);
    // The first press sends "Press" with "Shoots" in each case, and the second asks for "Press 2".
    // When the first was made, the kept group is changed to the new values and one create
    // suffices. When it was not, the second press sends its own, which gives two creates and still
    // one group.
    const struct
    {
        const char *what;
        bool applied;                      // the first send was made before its answer was lost
        std::optional<QString> described;  // the second press's description
        qsizetype sends;                   // creates that reached the stand-in in all
    } cases[] = {
        {"made, renamed and re-described", true, QStringLiteral("Looks"), 1},
        {"made, its description emptied", true, std::nullopt, 1},
        {"never made", false, QStringLiteral("Looks"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        directory->groups.clear();
        addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        // The ids of both faults are kept so that they can be lifted between the presses, before
        // recovery and the next check need working answers.
        const quint64 lost = standIn.addFault(
            standIn.rpcMatch(create),
            c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                      : localbackend::Fault::status(504));
        // Its check cannot read the list either: the first press ends unclear.
        const quint64 unread = standIn.addFault(
            standIn.rpcMatch(pageProcedure()),
            localbackend::Fault::respond(write_fault_detail::postgrestError(400, "22023", "Refused for the test.")).persistent());
        EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), kStandInFinishes));
        // The plain unclear text is expected, not the one about a matching group, as the list
        // could not be read and nothing was found.
        EXPECT_EQ(store->actionError(), std::optional<QString>(QString::fromLatin1(WriteOutcome::kUnclearText)));
        standIn.removeFault(lost);
        standIn.removeFault(unread);
        // The lost answer paused the console; its recovery comes first.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        // Names the values of the earlier send. The sheet now shows other values, so this is what
        // lets the store connect the new press with the unsettled create.
        const GroupCreateAttempt earlier{QStringLiteral("Press"), QStringLiteral("Shoots")};
        // A group as the first send held is new: nothing proves it is this
        // sheet's, so the sheet asks; the operator keeps it.
        const bool saved = await(store->createGroup(QStringLiteral("Press 2"), c.described, earlier), kStandInFinishes);
        // The question appears only if the first send took effect. Otherwise the check finds no
        // new group and this press already saves.
        EXPECT_EQ(store->groupCreateFoundUnowned(QStringLiteral("Press 2"), earlier), c.applied);
        EXPECT_EQ(saved, !c.applied) << store->actionError().value_or(QString()).toStdString();
        if (c.applied) {
            EXPECT_TRUE(await(store->createGroup(QStringLiteral("Press 2"), c.described, earlier, FoundRecordChoice::keepFound),
                              kStandInFinishes))
                << store->actionError().value_or(QString()).toStdString();
        }
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + c.sends);
        // Gathers whatever the sheet left behind by leaving out g1 alone, so a group under the old
        // name would be found as well.
        std::vector<QJsonObject> made;
        for (const QJsonObject &group : directory->groups) {
            if (group.value(QStringLiteral("group_id")).toString() != QStringLiteral("g1"))
                made.push_back(group);
        }
        ASSERT_EQ(made.size(), 1u) << "one sheet made " << made.size() << " groups";
        EXPECT_EQ(made.front().value(QStringLiteral("name")).toString(), QStringLiteral("Press 2"));
        // An emptied description is compared with an empty string, which accepts a stored null, an
        // absent value or an empty text alike, since toString gives an empty string for each.
        EXPECT_EQ(made.front().value(QStringLiteral("description")).toString(), c.described.value_or(QString()));
        standIn.clearFaults();
    }
}

// A lost create that nothing can settle, saved again from its sheet under a
// second name and then a third: each save is settled with the first under
// its key, so the sheet still makes one group, named as the last save says.
TEST_F(GroupChangesTest, ALostCreateSavedAgainTwiceWithOtherNamesMakesOneGroup)
{
    const QString create = QString::fromLatin1(DirectoryService::kCreateGroupProcedure);
    addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
    ++directory->version;
    await(store->refreshGroups(true), kStandInFinishes);
    const qsizetype sentBefore = standIn.rpcRequests(create).size();
    // The create is carried out and only its answer is lost, so from here on the backend holds one
    // group named "Press".
    standIn.addFault(standIn.rpcMatch(create),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), std::nullopt), kStandInFinishes));
    standIn.clearFaults();
    // Each save names the one before it: the second passes the first, the third passes the second.
    // The third never names the original create, so the store has to follow the chain back to it.
    const GroupCreateAttempt first{QStringLiteral("Press"), std::nullopt};
    const GroupCreateAttempt second{QStringLiteral("Press 2"), std::nullopt};
    // The group the first send made is new and nothing proves it is the
    // sheet's: each save asks, and none is sent.
    EXPECT_FALSE(await(store->createGroup(second.name, std::nullopt, first), kStandInFinishes));
    EXPECT_TRUE(store->groupCreateFoundUnowned(second.name, first));
    EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press 3"), std::nullopt, second), kStandInFinishes));
    EXPECT_TRUE(store->groupCreateFoundUnowned(QStringLiteral("Press 3"), second)) << "still the first create's question";
    // The count stays at one beyond the start: the second and third saves only checked and asked.
    EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1) << "no save after the first sent a create";
    // Keeping the group found must also give it the newest name: it was created as "Press" and has
    // to end as "Press 3", without passing through a second create.
    EXPECT_TRUE(await(store->createGroup(QStringLiteral("Press 3"), std::nullopt, second, FoundRecordChoice::keepFound),
                      kStandInFinishes))
        << store->actionError().value_or(QString()).toStdString();
    EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1);
    QStringList made;
    for (const QJsonObject &group : directory->groups) {
        if (group.value(QStringLiteral("group_id")).toString() != QStringLiteral("g1"))
            made.append(group.value(QStringLiteral("name")).toString());
    }
    EXPECT_EQ(made, QStringList{QStringLiteral("Press 3")}) << "one sheet, one group";
}

// A lost create pressed again with other values, and that press refused for
// good (the workspace turned read-only, or the service refusing the name):
// the refusal ends that press only. The first create stays to be settled,
// so the sheet's next press sends nothing and still makes one group.
TEST_F(GroupChangesTest, ARefusedChangedRetryLeavesTheLostCreateToSettle)
{
    const QString create = QString::fromLatin1(DirectoryService::kCreateGroupProcedure);
    // The two refusals arise at different points: read-only stops the press by the workspace's
    // state, while the refused name is an answer the backend is set to give to a create. Both must
    // leave the first create open.
    const struct
    {
        const char *what;
        bool readOnly; // else the service refuses the create's name
    } cases[] = {{"the workspace read-only", true}, {"the name refused", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        directory->groups.clear();
        addGroup(QStringLiteral("g1"), QStringLiteral("One"), QStringLiteral("2026-01-01"));
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        // The create takes effect before the 504, so exactly one group exists that the later
        // presses must find again.
        const quint64 lost = standIn.addFault(
            standIn.rpcMatch(create),
            localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
        // Its check cannot read the list: the first press ends unclear.
        const quint64 unread = standIn.addFault(
            standIn.rpcMatch(pageProcedure()),
            localbackend::Fault::respond(write_fault_detail::postgrestError(400, "22023", "Refused for the test.")).persistent());
        EXPECT_FALSE(await(store->createGroup(QStringLiteral("Press"), QStringLiteral("Shoots")), kStandInFinishes));
        standIn.removeFault(lost);
        standIn.removeFault(unread);
        // Recovery is awaited only if the lost answer paused the session. It runs after both
        // faults were removed so that it meets working reads.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        const GroupCreateAttempt first{QStringLiteral("Press"), QStringLiteral("Shoots")};
        const GroupCreateAttempt second{QStringLiteral("Press 2"), QStringLiteral("Looks")};
        // Zero stands for no fault added, and the removal below tests for it. The fault is
        // persistent, so a create sent by the changed press would be refused however often it was
        // tried.
        const quint64 refusing =
            c.readOnly ? 0
                       : standIn.addFault(standIn.rpcMatch(create),
                                          localbackend::Fault::respond(
                                              write_fault_detail::postgrestError(409, "23505", "A group of that name exists."))
                                              .persistent());
        if (c.readOnly)
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
        // Names the first create as the earlier one and is refused. The refusal must not be taken
        // as the answer to the first create.
        EXPECT_FALSE(await(store->createGroup(second.name, second.description, first), kStandInFinishes));
        // Switched back for both cases, as the presses that follow need to be able to write.
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        std::cerr << "PROBE " << store->actionError().value_or(QString()).toStdString() << " unowned=" << store->groupCreateFoundUnowned(second.name, first) << " sent=" << standIn.rpcRequests(create).size() - sentBefore << "\n";
        if (refusing)
            standIn.removeFault(refusing);

        // The sheet's next press: its last create is the refused one.
        EXPECT_FALSE(await(store->createGroup(second.name, second.description, second), kStandInFinishes));
        EXPECT_TRUE(store->groupCreateFoundUnowned(second.name, second)) << "the first create is still asked about";
        EXPECT_EQ(standIn.rpcRequests(create).size(), sentBefore + 1) << "nothing sent while the first is unsettled";
        // Accepting the group found gives it the second press's name and description, although the
        // press that first carried them was refused.
        EXPECT_TRUE(await(store->createGroup(second.name, second.description, second, FoundRecordChoice::keepFound),
                          kStandInFinishes))
            << store->actionError().value_or(QString()).toStdString();
        QList<QJsonObject> made;
        for (const QJsonObject &group : directory->groups) {
            if (group.value(QStringLiteral("group_id")).toString() != QStringLiteral("g1"))
                made.append(group);
        }
        // One group besides g1 must be left. This is asserted, not just expected, because the next
        // lines read the first entry.
        ASSERT_EQ(made.size(), 1) << "one sheet, one group";
        EXPECT_EQ(made.first().value(QStringLiteral("name")).toString(), second.name);
        EXPECT_EQ(made.first().value(QStringLiteral("description")).toString(), *second.description);
        standIn.clearFaults();
    }
}

} // namespace
} // namespace orvo::test
