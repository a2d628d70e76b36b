#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/state/PhotoHostStub.h"

#include "directory/LegacyContactsService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/storage/StorageService.h"
#include "platform/async/SleepFor.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

class ActionsTest : public DirectoryStateTest
{
protected:
    // The parsed id is dereferenced without a check, so the row must carry a valid UUID text, as
    // the rows made by addLegacy do.
    QUuid legacyId(const QJsonObject &row) const { return *parseUuidText(row.value(QStringLiteral("id")).toString()); }
    // The selection is built from nothing each time, so an id that is not passed ends up empty and
    // does not linger from the selection before.
    void select(DirectorySelection::Kind kind, const QString &memberId, const QString &legacyId = {})
    {
        DirectorySelection selection;
        selection.kind = kind;
        selection.memberId = memberId;
        selection.legacyContactId = legacyId;
        store->setSelection(selection);
    }
    // The cooldown date is the same far one for any status, so a test can turn a refusal into an
    // accepted request by changing the status alone.
    void addNetworkMember(const QString &memberId, const QString &status)
    {
        directory->network.append(QJsonObject{{QStringLiteral("member_id"), memberId},
                                              {QStringLiteral("display_name"), QStringLiteral("Net")},
                                              {QStringLiteral("is_vip"), false},
                                              {QStringLiteral("tenant_is_vip"), false},
                                              {QStringLiteral("connection_status"), status},
                                              {QStringLiteral("cooldown_until"), QStringLiteral("2099-01-01T00:00:00Z")}});
    }
};

TEST_F(ActionsTest, LinkingSelectsTheLinkedContactAndRevealsIt)
{
    const QUuid member = QUuid::createUuid();
    // The member stands in the book in lower case, while uuidText gives its own form. The
    // selection must use the book's form for the member, or it would not equal the row's id.
    addConnection(uuidText(member).toLower(), QStringLiteral("Ana"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    // The reveal lasts until the test ends.
    const CancelToken revealPeriod;
    // The sleep ignores the duration and the token the store passes and waits on the test's own
    // token. The reveal therefore cannot run out between the link and the checks, however slow the
    // run.
    store->setSleep([revealPeriod](std::chrono::milliseconds, CancelToken) { return sleepFor(std::chrono::hours(1), revealPeriod); });
    EXPECT_TRUE(await(store->linkLegacyContact(legacyId(contact), member), kStandInFinishes));
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::linkedContact);
    EXPECT_EQ(store->selection()->memberId, uuidText(member).toLower()) << "the book's own form";
    EXPECT_EQ(store->selection()->legacyContactId, uuidText(legacyId(contact)));
    EXPECT_EQ(store->revealedMemberId(), uuidText(member).toLower());
    EXPECT_FALSE(store->actionInProgress());
    // Cancelling ends the hour-long sleep, so it does not stay pending after the test.
    revealPeriod.cancel();
}

// Answers that say the change was not made are failures: the message is
// shown, nothing is reloaded or selected, and what is on show stays.
TEST_F(ActionsTest, RefusedAnswersAreFailures)
{
    // The book, the member's record and a selection are all in place before the first refusal, so
    // that a reload or a reset after it would be noticed.
    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    await(store->refreshContacts(true), kStandInFinishes);
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    select(DirectorySelection::Kind::legacyContact, {}, uuidText(legacyId(contact)));
    const DirectorySelection selected = *store->selection();

    const struct
    {
        const char *name;
        std::function<QCoro::Task<bool>()> action;
        QString error;
    } cases[] = {
        // The member is not a connection of this workspace: the link answers false.
        {"link", [&] { return store->linkLegacyContact(legacyId(contact), QUuid::createUuid()); },
         QStringLiteral("The change was not saved. Please try again.")},
        // No pending request to withdraw: false.
        {"withdraw", [&] { return store->withdrawConnectionRequest(QStringLiteral("m1")); },
         QStringLiteral("The change was not saved. Please try again.")},
        // Not direct: the downgrade answers success false with its reason.
        {"downgrade", [&] { return store->downgradeToConfirmed(QStringLiteral("m1")); },
         QStringLiteral("The connection is confirmed.")},
    };
    for (const auto &c : cases) {
        // The recorded calls are cleared for each case, so the empty page list below speaks for
        // this action and not for the loads before it.
        clearCalls();
        EXPECT_FALSE(await(c.action(), kStandInFinishes)) << c.name;
        EXPECT_EQ(store->actionError(), c.error) << c.name;
        EXPECT_FALSE(store->actionInProgress()) << c.name;
        EXPECT_EQ(*store->selection(), selected) << c.name;
        EXPECT_TRUE(store->memberDetail()) << c.name;
        EXPECT_TRUE(pageScopes().isEmpty()) << c.name << ": nothing reloaded";
    }

    // These actions are made to fail by a forced answer of false. The exact words are left open
    // here; what counts is that some error is set and the selection stays.
    const struct
    {
        const char *procedure;
        std::function<QCoro::Task<bool>()> action;
    } falseAnswers[] = {
        {"orvo_tovel_unlink_legacy_from_member", [&] { return store->unlinkLegacyContact(legacyId(contact)); }},
        {"orvo_tovel_delete_legacy_contact", [&] { return store->deleteLegacyContact(legacyId(contact)); }},
        {"orvo_tovel_update_legacy_contact",
         [&] {
             LegacyUpdateParams params;
             params.contactId = uuidText(legacyId(contact));
             params.firstName = QStringLiteral("Lea");
             return store->updateLegacyContact(params);
         }},
    };
    for (const auto &c : falseAnswers) {
        standIn.answer(QString::fromLatin1(c.procedure), false);
        EXPECT_FALSE(await(c.action(), kStandInFinishes)) << c.procedure;
        EXPECT_TRUE(store->actionError().has_value()) << c.procedure;
        EXPECT_EQ(*store->selection(), selected) << c.procedure;
    }
    EXPECT_EQ(store->legacyContacts().size(), 1) << "the contact is still in the book";

    // Archiving stands apart from the table because its false answer gets a message of its own:
    // the contact is no longer available.
    standIn.answer(QStringLiteral("orvo_tovel_archive_legacy_contact"), false);
    EXPECT_FALSE(await(store->setLegacyContactArchived(true, legacyId(contact)), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("This Directory contact is no longer available."));
    EXPECT_EQ(*store->selection(), selected);
}

TEST_F(ActionsTest, ConnectionRequestsWordCooldownsAndDuplicates)
{
    addNetworkMember(QStringLiteral("n1"), QStringLiteral("cooldown"));
    EXPECT_FALSE(await(store->requestConnection(QStringLiteral("n1")), kStandInFinishes));
    EXPECT_EQ(store->actionError(),
              QStringLiteral("A cooldown period is active for this member. A new connection request can be sent once it ends."));
    // The row action reports the refusal the same way instead of a success.
    clearCalls();
    // The same member is tried through connectMember, which reloads the book when it succeeds. The
    // empty page list shows that a refusal stops it before that reload.
    EXPECT_FALSE(await(store->connectMember(QStringLiteral("n1")), kStandInFinishes));
    EXPECT_TRUE(store->actionError());
    EXPECT_TRUE(pageScopes().isEmpty());
    // Only the status changes; the cooldown date stays in 2099. The request now goes through, so
    // the status decides and not the date.
    directory->network.last().insert(QStringLiteral("connection_status"), QStringLiteral("none"));
    EXPECT_TRUE(await(store->connectMember(QStringLiteral("n1")), kStandInFinishes));
    EXPECT_FALSE(store->actionError());
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Net")}) << "the book shows the pending request";

    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    // The pending date is written after the record was loaded, so the store does not know of it
    // when it sends the request. The duplicate answer must lead to a new read, otherwise the
    // record on show would still have no date.
    directory->memberDetails[QStringLiteral("m1")].insert(QStringLiteral("pending_request_at"), QStringLiteral("2026-01-01"));
    EXPECT_FALSE(await(store->requestConnection(QStringLiteral("m1")), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("A connection request already exists for this member."));
    EXPECT_EQ(store->memberDetail()->pendingRequestAt, QStringLiteral("2026-01-01")) << "the record on show is refreshed";
}

TEST_F(ActionsTest, DisconnectClearsOnlyAMemberSelection)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    addConnection(QStringLiteral("m2"), QStringLiteral("Bo"));
    await(store->refreshContacts(true), kStandInFinishes);
    // A plain member selection is cleared with the connection it names. The linked selection
    // further down also names the member being disconnected, but it carries a legacy contact id
    // too and stays.
    select(DirectorySelection::Kind::member, QStringLiteral("m1"));
    EXPECT_TRUE(await(store->disconnectMember(QStringLiteral("m1")), kStandInFinishes));
    EXPECT_FALSE(store->selection());
    EXPECT_EQ(connectionNames(), QStringList{QStringLiteral("Bo")});

    select(DirectorySelection::Kind::linkedContact, QStringLiteral("m2"), uuidText(QUuid::createUuid()));
    EXPECT_TRUE(await(store->disconnectMember(QStringLiteral("m2")), kStandInFinishes));
    EXPECT_TRUE(store->selection());

    // This procedure answers with a row whose success field is false, not with a bare false, and
    // that must count as a refusal as well.
    standIn.answer(QStringLiteral("orvo_console_disconnect_member"), QJsonArray{QJsonObject{{QStringLiteral("success"), false}}});
    EXPECT_FALSE(await(store->disconnectMember(QStringLiteral("m3")), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("Could not disconnect this member."));
}

TEST_F(ActionsTest, UpgradeReloadsTheRecordOnShowOnly)
{
    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    directory->memberDetails[QStringLiteral("m1")].insert(QStringLiteral("relationship_status"), QStringLiteral("direct"));
    EXPECT_TRUE(await(store->requestDirectUpgrade(QStringLiteral("m1")), kStandInFinishes));
    EXPECT_EQ(store->memberDetail()->relationshipStatus, QStringLiteral("direct"));
    EXPECT_EQ(store->connections().first().relationshipStatus, QStringLiteral("confirmed"))
        << "the stand-in upgrade keeps the status until the member accepts";
}

TEST_F(ActionsTest, VipMarksAreUndoneOnTheRecordStillOnShow)
{
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), QStringLiteral("confirmed"));
    // The second argument of setMemberVIP is the mark as it stands, not the one wanted: passing
    // false asks for true, as the accepted call further down shows.
    await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
    // No connection: the procedure answers no row, so the mark goes back.
    await(store->setMemberVIP(QStringLiteral("m1"), false), kStandInFinishes);
    EXPECT_FALSE(store->memberDetail()->tenantIsVip);
    // The single call proves that the mark was sent and then taken back. A store that never tried
    // would show the same false mark.
    EXPECT_EQ(callCount("orvo_console_upsert_member_meta"), 1);

    addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
    // The same call now finds a connection and is answered with a row, so the mark stays on the
    // record and also shows in the book.
    await(store->setMemberVIP(QStringLiteral("m1"), false), kStandInFinishes);
    EXPECT_TRUE(store->memberDetail()->tenantIsVip);
    EXPECT_TRUE(store->connections().first().tenantIsVip) << "the book was reloaded";

    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    await(store->refreshContacts(true), kStandInFinishes);
    await(store->refreshLegacyContactDetail(legacyId(contact), false), kStandInFinishes);
    // A legacy contact's mark travels by the general update procedure, so a false answer from that
    // one is what has to undo it on the record.
    standIn.answer(QStringLiteral("orvo_tovel_update_legacy_contact"), false);
    await(store->setLegacyContactVIP(legacyId(contact), false), kStandInFinishes);
    EXPECT_FALSE(store->legacyContactDetail()->isVip);
}

TEST_F(ActionsTest, UnlinkingSelectsTheLegacyRowInUpperCase)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(QUuid::createUuid()));
    EXPECT_TRUE(await(store->unlinkLegacyContact(legacyId(contact)), kStandInFinishes));
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::legacyContact);
    EXPECT_EQ(store->selection()->legacyContactId, uuidText(legacyId(contact)));
    EXPECT_FALSE(store->legacyContacts().first().orvoMemberId);
}

// The first argument here is the state wanted: false restores and true archives. Restoring leaves
// the contact in the book and so keeps its selection, while archiving takes it out of the book,
// and a selection of it would point at nothing.
TEST_F(ActionsTest, ArchivingClearsTheLegacySelectionRestoringKeepsIt)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    const QString id = uuidText(legacyId(contact));
    select(DirectorySelection::Kind::legacyContact, {}, id);
    EXPECT_TRUE(await(store->setLegacyContactArchived(false, legacyId(contact)), kStandInFinishes));
    EXPECT_TRUE(store->selection());
    EXPECT_TRUE(await(store->setLegacyContactArchived(true, legacyId(contact)), kStandInFinishes));
    EXPECT_FALSE(store->selection());
    EXPECT_TRUE(store->legacyContacts().isEmpty());
}

TEST_F(ActionsTest, ShowingAContactSelectsItBeforeTheBookArrives)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    // The groups area and the orvo filter are set on purpose, since showing a legacy contact has
    // to move the store away from both.
    store->setSubarea(DirectorySubarea::groups);
    store->setContactFilter(ContactFilter::orvo);
    // The call is not awaited and the test does not wait before the next checks, so they see the
    // state set at once, while the book is still empty.
    store->showLegacyContact(legacyId(contact));
    EXPECT_EQ(store->subarea(), DirectorySubarea::contacts);
    EXPECT_EQ(store->contactFilter(), ContactFilter::all);
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(store->selection()->legacyContactId, uuidText(legacyId(contact)));
    EXPECT_TRUE(store->legacyContacts().isEmpty()) << "the book follows";
    EXPECT_TRUE(waitUntil([&] { return store->legacyContacts().size() == 1; }, kStandInFinishes));
}

TEST_F(ActionsTest, PhotoChangesRereadTheRecordOnlyWhenTheContactIsSelected)
{
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    // Loading a record does not select its contact: the two are separate in the store, and the
    // first upload below depends on that difference.
    await(store->refreshLegacyContactDetail(legacyId(contact), false), kStandInFinishes);
    const QByteArray png = smallPhotoPng();

    EXPECT_TRUE(await(store->uploadLegacyAvatar(legacyId(contact), png), kStandInFinishes));
    EXPECT_TRUE(store->legacyContacts().first().avatarUrl->endsWith(QStringLiteral(".png")));
    EXPECT_FALSE(store->legacyContactDetail()->avatarUrl) << "on show but not selected: not read again";

    select(DirectorySelection::Kind::legacyContact, {}, uuidText(legacyId(contact)));
    EXPECT_TRUE(await(store->uploadLegacyAvatar(legacyId(contact), png), kStandInFinishes));
    EXPECT_TRUE(store->legacyContactDetail()->avatarUrl) << "selected: shown from the reloaded book";
    // The removal is given the path that the reloaded book holds, since the upload chose that path
    // and the test does not know it otherwise.
    EXPECT_TRUE(await(store->removeLegacyAvatar(legacyId(contact), store->legacyContacts().first().avatarUrl),
                      kStandInFinishes));
    EXPECT_FALSE(store->legacyContactDetail()->avatarUrl);

    // Earlier requests are cleared, so the empty list under the storage path proves that the wrong
    // picture was turned away before anything was sent. The bytes start like a GIF, which is none
    // of the three accepted kinds.
    standIn.clearRequests();
    EXPECT_FALSE(await(store->uploadLegacyAvatar(legacyId(contact), QByteArray("GIF89a") + QByteArray(200, 'x')),
                       kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("Choose a JPEG, PNG or WebP image."));
    EXPECT_TRUE(standIn.requestsUnder(QStringLiteral("/storage/v1")).isEmpty());
}

TEST_F(ActionsTest, MemberSearchesKeepTheLatestAnswer)
{
    const QUuid contact = QUuid::createUuid();
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"));
    directory->memberDetails[QStringLiteral("m1")].insert(QStringLiteral("preferred_email"), QStringLiteral("ana@x.test"));
    standIn.suspendNext(QStringLiteral("orvo_tovel_find_member_matches"));
    Running first(store->findMemberMatches(contact, QStringLiteral("ana@x.test")));
    ASSERT_TRUE(standIn.waitForSuspended());
    await(store->findMemberMatches(contact, QStringLiteral("bo@x.test")), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(store->matchResults(contact).isEmpty()) << "the older search answered last and is dropped";
    EXPECT_FALSE(store->matchLoading(contact));

    const qsizetype calls = callCount("orvo_tovel_find_member_matches");
    // A search of nothing but white space is not sent, so the number of calls stays as it was.
    await(store->findMemberMatches(contact, QStringLiteral(" \t ")), kStandInFinishes);
    EXPECT_EQ(callCount("orvo_tovel_find_member_matches"), calls);
    // The blank check does not trim what is sent: the spaces around the address reach the
    // procedure unchanged.
    await(store->findMemberMatches(contact, QStringLiteral(" ana@x.test ")), kStandInFinishes);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_find_member_matches")).last().value(QStringLiteral("p_email")),
              QStringLiteral(" ana@x.test ")) << "sent as typed";
}

// Matches answer the contact they were searched for; a failed search is no
// "no members".
TEST_F(ActionsTest, MemberMatchesBelongToTheirContact)
{
    const QUuid ana = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QString member = uuidText(QUuid::createUuid()).toLower();
    addMemberDetail(member, QStringLiteral("Ana"));
    directory->memberDetails[member].insert(QStringLiteral("preferred_email"), QStringLiteral("ana@x.test"));
    // Only one member carries this address, so the search gives one row for the contact it was
    // made for. Asking for another contact's results gives an empty list instead of the same row.
    await(store->findMemberMatches(ana, QStringLiteral("ana@x.test")), kStandInFinishes);
    ASSERT_EQ(store->matchResults(ana).size(), 1);
    EXPECT_TRUE(store->matchResults(other).isEmpty());

    // Another contact's search, still out: only that contact reads it as loading.
    standIn.suspendNext(QStringLiteral("orvo_tovel_find_member_matches"));
    Running running(store->findMemberMatches(other, QStringLiteral("ana@x.test")));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->matchLoading(other));
    EXPECT_FALSE(store->matchLoading(ana));
    EXPECT_TRUE(store->matchResults(ana).isEmpty()) << "the store holds one contact's search";
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    EXPECT_EQ(store->matchResults(other).size(), 1);

    // The search that fails had one match a moment ago. That row must go and the failure must be
    // set, so that an empty list can be told from a search that found nobody.
    standIn.fail(QStringLiteral("orvo_tovel_find_member_matches"), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(store->findMemberMatches(other, QStringLiteral("ana@x.test")), kStandInFinishes);
    EXPECT_TRUE(store->matchFailed(other));
    EXPECT_FALSE(store->matchFailed(ana));
    EXPECT_TRUE(store->matchResults(other).isEmpty());
    EXPECT_FALSE(store->matchLoading(other));
}

TEST_F(ActionsTest, AFailedEmailCheckIsNoAnswerRatherThanNotBlocked)
{
    standIn.fail(QStringLiteral("orvo_tovel_check_sovereign_email"), QStringLiteral("XX000"), QStringLiteral("boom"));
    // An empty optional keeps a failed check apart from an answer that says the address is not
    // blocked. The failure is also kept out of actionError, so no action appears to have gone
    // wrong.
    const std::optional<SovereignEmailCheck> check =
        await(store->checkSovereignEmail(QStringLiteral("a@b.test")), kStandInFinishes);
    EXPECT_FALSE(check);
    EXPECT_FALSE(store->actionError());
}

TEST_F(ActionsTest, CreateAndEnrichAnswerTheNewIdOrTheError)
{
    LegacyCreateParams params;
    params.firstName = QStringLiteral("Nia");
    const std::optional<QUuid> created = await(store->createLegacyContact(params), kStandInFinishes);
    ASSERT_TRUE(created);
    EXPECT_TRUE(directory->legacyContact(uuidText(*created)));

    // An empty list is a proper answer but carries no new id, so the create counts as failed and
    // gives its own message.
    standIn.answer(QStringLiteral("orvo_tovel_create_legacy_contact"), QJsonArray());
    EXPECT_FALSE(await(store->createLegacyContact(params), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("Failed to create legacy contact."));
    EXPECT_FALSE(store->actionInProgress());

    addConnection(QStringLiteral("m1"), QStringLiteral("Ana Ro"));
    EnrichMemberParams enrich;
    enrich.memberId = QStringLiteral("m1");
    EXPECT_TRUE(await(store->enrichMember(enrich), kStandInFinishes));
    EXPECT_FALSE(store->actionError());
}


// A lost create is looked for in one read at the service's most (the
// procedure takes no offset): older contacts of the same names list first.
// Behind a smaller page the made one was missed; an answer at the cap proves
// nothing absent, so it is unclear, never "not saved". A found one is the
// operator's to keep: a contact has no author.
TEST_F(ActionsTest, ALostCreateIsLookedForPastAPageOfNamesakesAndNeverJudgedAtTheCap)
{
    using localbackend::Fault;
    const struct
    {
        const char *name;
        int namesakes;
        bool applied;
        const char *error; // none: made
    } cases[] = {
        {"made behind a full page of 200", 200, true, nullptr},
        {"not made, the answer at the cap", 500, false, WriteOutcome::kUnclearText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The contacts of the case before are removed, so the second case has exactly 500 and not
        // 701, and the size checks can be worked out from the case alone.
        directory->legacy.clear();
        for (int i = 0; i < c.namesakes; ++i)
            addLegacy(QStringLiteral("Nia"));
        // Known before the send: none of them is taken for the made one.
        await(store->refreshContacts(true), kStandInFinishes);
        // The first fault lets the create run and then loses its answer; the second answers 503
        // without running it. To the store both are a create with no receipt, and only reading
        // back can tell them apart.
        standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_create_legacy_contact")),
                         c.applied ? Fault::applyThenDrop() : Fault::status(503));
        LegacyCreateParams params;
        params.firstName = QStringLiteral("Nia");
        params.fields.city = QStringLiteral("Oslo");
        const std::optional<QUuid> created = await(store->createLegacyContact(params), kStandInFinishes);
        ASSERT_EQ(directory->legacy.size(), c.namesakes + (c.applied ? 1 : 0)) << "made at most once";
        if (!c.error) {
            // Found behind the page; nothing proves it is not a colleague's
            // equal one, so the operator is asked, and keeps it.
            EXPECT_FALSE(created);
            EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText))
                << store->actionError().value_or(QString()).toStdString();
            // The store remembers the found contact for these same params. The second call must
            // pass them unchanged, with keepFound, to take that contact over instead of making a
            // new one.
            ASSERT_TRUE(store->legacyCreateFoundUnowned(params));
            const std::optional<QUuid> kept =
                await(store->createLegacyContact(params, FoundRecordChoice::keepFound), kStandInFinishes);
            EXPECT_EQ(directory->legacy.size(), c.namesakes + 1) << "kept, never sent again";
            EXPECT_FALSE(store->actionError()) << store->actionError().value_or(QString()).toStdString();
            ASSERT_TRUE(kept) << "the made contact, shown not saved";
            EXPECT_EQ(*kept, legacyId(directory->legacy.last()));
            // Once kept, the find is used up, so the same params no longer count as having a found
            // contact waiting.
            EXPECT_FALSE(store->legacyCreateFoundUnowned(params));
        } else {
            EXPECT_FALSE(created);
            EXPECT_EQ(store->actionError(), QString::fromUtf8(c.error));
        }
        standIn.clearFaults();
    }
}


// A lost answer (a 503) is settled by reading the contact back: found, the
// action is done and followed as usual; not found, it was not saved; when
// the read fails too the operator is told it may have been saved, and a
// retry reads again before it sends anything.
TEST_F(ActionsTest, ALostAnswerIsSettledByReadingTheContactBack)
{
    using localbackend::Fault;
    const QString link = QString::fromLatin1(LegacyContactsService::kLinkProcedure);
    const QString unlink = QString::fromLatin1(LegacyContactsService::kUnlinkProcedure);
    const QString read = QString::fromLatin1(LegacyContactsService::kGetProcedure);
    const QUuid member = QUuid::createUuid();
    addConnection(uuidText(member).toLower(), QStringLiteral("Ana"));
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    const CancelToken revealPeriod;
    store->setSleep([revealPeriod](std::chrono::milliseconds, CancelToken) { return sleepFor(std::chrono::hours(1), revealPeriod); });

    // Applied before the answer was lost.
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(member));
    // The 503 keeps the procedure from running, so the link was written by hand above. Together
    // they look like a change that was applied but whose answer got lost.
    standIn.addFault(StandIn::rpcMatch(link), Fault::status(503));
    EXPECT_TRUE(await(store->linkLegacyContact(legacyId(contact), member), kStandInFinishes));
    EXPECT_FALSE(store->actionError());
    ASSERT_TRUE(store->selection());
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::linkedContact) << "followed like a receipt";
    EXPECT_EQ(appState().sessionGate(), TovelSessionGate::open) << "the check answered: no recovery";

    // Not applied: the contact still shows the link.
    standIn.addFault(StandIn::rpcMatch(unlink), Fault::status(503));
    EXPECT_FALSE(await(store->unlinkLegacyContact(legacyId(contact)), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kNotSavedText));
    EXPECT_FALSE(store->actionInProgress());

    // The read fails too: unclear, never shown as done or as not saved.
    standIn.addFault(StandIn::rpcMatch(unlink), Fault::status(503));
    // The read back is made to fail as well, which leaves the store no evidence either way.
    standIn.addFault(StandIn::rpcMatch(read), Fault::status(503));
    EXPECT_FALSE(await(store->unlinkLegacyContact(legacyId(contact)), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearText));
    revealPeriod.cancel();
}

// A lost update is settled by the contact holding every field it sent, as
// sent: one field that matches (a colleague's equal change, half a save) is
// no receipt, and a field sent as null is not compared.
TEST_F(ActionsTest, ALostUpdateIsSettledByEveryFieldItSent)
{
    using localbackend::Fault;
    const QString update = QString::fromLatin1(LegacyContactsService::kUpdateProcedure);
    // The update sends Lea and Oslo, and each case says what the contact holds when it is read
    // back. The last case differs only by a space at the end, "Oslo " against "Oslo", and that is
    // enough for no match.
    const struct
    {
        const char *held;
        QString firstName;
        QString city;
        bool saved;
    } cases[] = {
        {"both fields as sent", QStringLiteral("Lea"), QStringLiteral("Oslo"), true},
        {"the first name only", QStringLiteral("Lea"), QStringLiteral("Bergen"), false},
        {"the city only", QStringLiteral("Lia"), QStringLiteral("Oslo"), false},
        {"the city with a space after it", QStringLiteral("Lea"), QStringLiteral("Oslo "), false},
    };
    for (const auto &c : cases) {
        const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
        QJsonObject *kept = directory->legacyContact(uuidText(legacyId(contact)));
        ASSERT_TRUE(kept);
        // The country is held by the contact but not set in the update. If it were compared too,
        // even the case with both fields as sent would fail.
        kept->insert(QStringLiteral("country"), QStringLiteral("Norway"));
        LegacyUpdateParams params;
        params.contactId = uuidText(legacyId(contact));
        params.firstName = QStringLiteral("Lea");
        params.fields.city = QStringLiteral("Oslo");
        // The answer is lost; what the contact holds by then is the case's.
        const QMetaObject::Connection lost = QObject::connect(
            &standIn.backend(), &localbackend::LocalBackend::requestReceived, store,
            [&, kept](const localbackend::HttpRequest &request) {
                // The row is changed only when the update arrives, so the store has sent its
                // values by then and reads the changed ones afterwards. The read back takes a
                // different path and passes through untouched.
                if (!request.path.endsWith(u'/' + update))
                    return;
                kept->insert(QStringLiteral("first_name"), c.firstName);
                kept->insert(QStringLiteral("city"), c.city);
            });
        standIn.addFault(StandIn::rpcMatch(update), Fault::status(503));
        // The count is taken before the action, so one more means the update was sent a single
        // time and settled by reading, not by sending it again.
        const qsizetype sent = standIn.rpcRequests(update).size();
        EXPECT_EQ(await(store->updateLegacyContact(params), kStandInFinishes), c.saved) << c.held;
        // The handler holds references to this pass's case, so it must be disconnected before the
        // next pass begins.
        QObject::disconnect(lost);
        EXPECT_EQ(standIn.rpcRequests(update).size(), sent + 1) << c.held << ": sent once";
        if (c.saved)
            EXPECT_FALSE(store->actionError()) << c.held;
        else
            EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kNotSavedText)) << c.held;
        // A lost answer followed by a read that works is no reason to recover the session, so the
        // gate must still be open, whether the update was saved or not.
        EXPECT_EQ(appState().sessionGate(), TovelSessionGate::open) << c.held << ": the check answered";
        standIn.clearFaults();
    }
}

// A lost upload is settled by the contact naming its path with the picture
// sent: another operator's picture there, under the same path, is no receipt.
TEST_F(ActionsTest, ALostPhotoUploadUnderAnotherPictureStaysUnclear)
{
    using localbackend::Fault;
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    await(store->refreshContacts(true), kStandInFinishes);
    // The path is put together with both ids in lower case, because it must equal the one the
    // upload uses. The handler below finds the upload by this ending, and the final check reads
    // the object at it.
    const QString path = QStringLiteral("tenants/") + uuidText(directory->tenant()).toLower() + QStringLiteral("/contacts/")
        + uuidText(legacyId(contact)).toLower() + QStringLiteral(".png");
    // The colleague's picture is the same PNG with six more bytes, so path and type are equal and
    // only the content tells the two pictures apart.
    const QByteArray theirs = smallPhotoPng() + QByteArray("theirs");
    const QString bucket = QString::fromLatin1(LegacyContactsService::kPhotoBucket);
    // The colleague's picture lands at the path while the upload's answer is lost.
    const QMetaObject::Connection colleague = QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestReceived, store, [&](const localbackend::HttpRequest &request) {
                         // Only the upload itself sets the handler off; the reads that follow must
                         // not put the picture there again.
                         if (request.method != QLatin1String("POST") || !request.path.endsWith(path))
                             return;
                         // The contact is made to name this very path along with the stored
                         // picture. A check of the path alone would therefore take the upload for
                         // done, and only comparing the bytes shows that it is not proven.
                         standIn.storage().putObject(bucket, path, theirs, "image/png", directory->tenant());
                         directory->legacyContact(uuidText(legacyId(contact)))->insert(QStringLiteral("avatar_url"), path);
                     });
    // The fault is limited to POST requests in the photo bucket, so the reads that settle the
    // upload are still answered.
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + bucket + u'/',
                                                        QStringLiteral("POST")),
                     Fault::status(504));
    EXPECT_FALSE(await(store->uploadLegacyAvatar(legacyId(contact), smallPhotoPng()), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearText));
    // The stored bytes are still the colleague's, which shows that the store did not send its own
    // picture again over them.
    EXPECT_EQ(standIn.storage().objectData(bucket, path), theirs);
    QObject::disconnect(colleague);
}

TEST_F(ActionsTest, ARetryOfAnUnclearActionReadsBeforeItSends)
{
    using localbackend::Fault;
    const QString unlink = QString::fromLatin1(LegacyContactsService::kUnlinkProcedure);
    const QString read = QString::fromLatin1(LegacyContactsService::kGetProcedure);
    const QJsonObject contact = addLegacy(QStringLiteral("Lia"));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(QUuid::createUuid()));
    // Each fault meets one request and is then spent. The first unlink and its read both fail,
    // while the read made by the retry below is answered.
    standIn.addFault(StandIn::rpcMatch(unlink), Fault::status(503));
    standIn.addFault(StandIn::rpcMatch(read), Fault::status(503));
    EXPECT_FALSE(await(store->unlinkLegacyContact(legacyId(contact)), kStandInFinishes));
    ASSERT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearText));

    // The gate the lost answer closed opens again, and the unlink turns out
    // to have been made: the retry finds it and sends nothing.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    directory->legacy.last().remove(QStringLiteral("orvo_member_id"));
    // The count is taken after the first try, so an equal number at the end proves that the retry
    // settled the matter by reading alone.
    const qsizetype sent = standIn.rpcRequests(unlink).size();
    EXPECT_TRUE(await(store->unlinkLegacyContact(legacyId(contact)), kStandInFinishes));
    EXPECT_EQ(standIn.rpcRequests(unlink).size(), sent);
    EXPECT_FALSE(store->actionError());
    // A change found by the retry is followed like one that was answered: the contact is selected
    // as a legacy row.
    EXPECT_EQ(store->selection()->kind, DirectorySelection::Kind::legacyContact);
}

} // namespace
} // namespace orvo::test
