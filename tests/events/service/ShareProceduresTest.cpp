#include "events/service/EventsServiceTestSupport.h"

#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"

#include <QCryptographicHash>

namespace orvo::test {
namespace {

// Every test begins with one event. Groups, members, contacts and shares are added by the tests
// that need them.
class ShareProceduresTest : public EventsServiceTest
{
protected:
    void SetUp() override
    {
        EventsServiceTest::SetUp();
        event = addEvent(QStringLiteral("Autumn Show"), QStringLiteral("2026-10-05T20:00:00Z"), QStringLiteral("show"));
    }

    // An absent email or password is not the same as an empty one: std::nullopt leaves the field
    // unset, while QString() sets it to an empty text. Adding guests is always allowed, and the
    // fields not set here keep their defaults.
    CreateGuestListShareParam share(const QString &name, std::optional<QString> email,
                                    std::optional<QString> password) const
    {
        CreateGuestListShareParam params;
        params.pEventId = event;
        params.pCollaboratorName = name;
        params.pCollaboratorEmail = std::move(email);
        params.pPassword = std::move(password);
        params.pCanAddGuests = true;
        return params;
    }

    QUuid event;
};

TEST_F(ShareProceduresTest, GroupsAreListedAndAddedToAnEvent)
{
    EXPECT_TRUE(run(service().fetchGroups()).isEmpty());
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    const QUuid ines = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    const QUuid press = QUuid::createUuid();
    // The group mixes three kinds of entry: Ana as a member, Ines as a legacy contact, and a
    // member id that belongs to nobody. This lets one call both add and skip. No description is
    // given, so the summary must come back without one.
    events->groups.append({{"group_id", uuidText(press).toLower()},
                           {"tenant_id", uuidText(kEventsTenant)},
                           {"name", "Press"},
                           {"members", QJsonArray{QJsonObject{{"member_id", uuidText(ana)}},
                                                  QJsonObject{{"legacy_contact_id", uuidText(ines)}},
                                                  QJsonObject{{"member_id", uuidText(QUuid::createUuid())}}}}});
    // A group of another tenant, there to prove that the list is limited to the caller's own.
    events->groups.append({{"group_id", uuidText(QUuid::createUuid())}, {"tenant_id", uuidText(kForeignTenant)},
                           {"name", "Theirs"}, {"members", QJsonArray()}});

    const QList<GroupSummary> groups = run(service().fetchGroups());
    ASSERT_EQ(groups.size(), 1);
    // The count of 3 is the number of entries in the group, including the id that matches no
    // member.
    EXPECT_EQ(groups.first(), (GroupSummary{press, QStringLiteral("Press"), std::nullopt, 3}));

    // Ana becomes a guest first, so the group add has someone who is already on the list.
    run(service().addGuest(event, ana));
    // Of the three entries, Ines is added; Ana is already a guest and the unknown id has no member
    // behind it, which makes 1 added and 2 skipped.
    EXPECT_EQ(run(service().addGroupToEvent(event, press)), (AddGroupResult{1, 2}));
    // The one added entry was the contact, so it shows up among the legacy guests.
    EXPECT_EQ(run(service().fetchLegacyGuests(event)).size(), 1);
    // A repeat adds nobody and counts all three as skipped, so adding a group twice creates no
    // duplicates.
    EXPECT_EQ(run(service().addGroupToEvent(event, press)), (AddGroupResult{0, 3}));
    EXPECT_EQ(runExpecting<PostgrestError>(service().addGroupToEvent(event, QUuid::createUuid()))->code(),
              QStringLiteral("PT404"));

    // An answer without a row leaves the outcome unclear; "success": false is
    // a refusal. Neither reads as "nothing added".
    standIn.answer(procedureName(EventsService::kAddGroupToEventProcedure), QJsonArray());
    runExpecting<EventsMissingAnswerError>(service().addGroupToEvent(event, press));
    // With both counts at zero, only the success flag sets this apart from a group whose entries
    // were all handled.
    standIn.answer(procedureName(EventsService::kAddGroupToEventProcedure),
                   QJsonArray{QJsonObject{{"success", false}, {"added_count", 0}, {"skipped_count", 0}}});
    runExpecting<EventsChangeRefusedError>(service().addGroupToEvent(event, press));
}

TEST_F(ShareProceduresTest, GroupRowsAreReadStrictly)
{
    const QString list = procedureName(EventsService::kListGroupsProcedure);
    const QString id = uuidText(QUuid::createUuid()).toLower();
    // A null description reads as none, and the unknown field "colour" is ignored, so a server may
    // add fields without breaking the read.
    standIn.answer(list, QJsonArray{QJsonObject{{"group_id", id}, {"name", "A"}, {"description", QJsonValue()},
                                                {"member_count", 2}, {"colour", "red"}}});
    const QList<GroupSummary> groups = run(service().fetchGroups());
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().description, std::nullopt);
    EXPECT_EQ(groups.first().id, QUuid(id));
    // One row without its member count fails the whole list.
    for (const QJsonValue &count : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
        // Undefined stands for a row where the key is absent, null for a row where the key is
        // there without a value. Both must fail.
        QJsonObject row{{"group_id", id}, {"name", "A"}};
        if (!count.isUndefined())
            row.insert(QStringLiteral("member_count"), count);
        // The first row is valid, so a reader that skipped bad rows would answer one group here.
        // The error shows that no partial list is handed out.
        standIn.answer(list, QJsonArray{QJsonObject{{"group_id", id}, {"name", "B"}, {"member_count", 1}}, row});
        EXPECT_TRUE(runExpecting<JsonError>(service().fetchGroups()).has_value());
    }
}

TEST_F(ShareProceduresTest, SharesAreCreatedListedRevokedAndMailed)
{
    const GuestListShare open = run(service().createGuestListShare(share(QStringLiteral("Lea Martin"), std::nullopt, std::nullopt)));
    EXPECT_FALSE(open.hasPassword);
    EXPECT_TRUE(open.canAddGuests);
    // The key list is compared as a whole, so it also proves what is not sent: there is no
    // p_collaborator_email and no p_password when both are left out.
    EXPECT_EQ(sortedKeys(lastCall(EventsService::kCreateGuestListShareProcedure)),
              (QStringList{"p_can_add_guests", "p_collaborator_name", "p_event_id", "p_require_email_on_add",
                           "p_show_companions", "p_show_existing_emails", "p_show_seating"}));

    // An empty password protects nothing and is not sent.
    run(service().createGuestListShare(share(QStringLiteral("Tom Reyes"), QStringLiteral("tom@example.test"), QString())));
    EXPECT_FALSE(lastCall(EventsService::kCreateGuestListShareProcedure).contains(QStringLiteral("p_password")));

    const GuestListShare locked =
        run(service().createGuestListShare(share(QStringLiteral("Mia Chen"), QStringLiteral("mia@example.test"), QStringLiteral("s3cret-words"))));
    EXPECT_TRUE(locked.hasPassword);
    // The password itself travels in the request, since the server has to derive its digest from
    // it.
    EXPECT_EQ(lastCall(EventsService::kCreateGuestListShareProcedure).value(QStringLiteral("p_password")).toString(),
              QStringLiteral("s3cret-words"));
    EXPECT_FALSE(events->sharePasswordDigests.value(localbackend::EventsStandIn::key(uuidText(locked.id))).contains("s3cret"));

    const QList<GuestListShare> listed = run(service().fetchGuestListShares(event));
    ASSERT_EQ(listed.size(), 3);
    // Shares are listed in the order they were created, here Lea, Tom and Mia. The listed share
    // equals the one answered at creation in every compared field.
    EXPECT_EQ(listed.last(), locked);

    run(service().sendGuestListShare(locked.id));
    // A link without an address is not mailed, and a revoked one no longer.
    EXPECT_TRUE(runExpecting<EventMailNotSentError>(service().sendGuestListShare(open.id)).has_value());
    run(service().revokeGuestListShare(locked.id));
    // Revoking keeps the share in the list and changes its status, so it is still the last of the
    // three.
    EXPECT_EQ(run(service().fetchGuestListShares(event)).last().status, QStringLiteral("revoked"));
    const std::optional<EventMailNotSentError> revoked = runExpecting<EventMailNotSentError>(service().sendGuestListShare(locked.id));
    ASSERT_TRUE(revoked.has_value());
    // The server's own code tells a revoked link apart from other reasons for a mail not going
    // out.
    EXPECT_EQ(revoked->serverCode(), QStringLiteral("share_inactive"));

    // The same share failed above for want of an address. With an unverified sender the block is
    // reported instead, so that check takes precedence.
    events->senderVerified = false;
    EXPECT_TRUE(runExpecting<SendBlockedError>(service().sendGuestListShare(open.id)).has_value());
    // An unknown share is a 404 even while the sender is unverified. Mailing goes through a
    // function and revoking through a procedure, which is why the same mistake gives two different
    // error types.
    EXPECT_EQ(runExpecting<FunctionsHttpError>(service().sendGuestListShare(QUuid::createUuid()))->status(), 404);
    EXPECT_EQ(runExpecting<PostgrestError>(service().revokeGuestListShare(QUuid::createUuid()))->code(),
              QStringLiteral("PT404"));
}

TEST_F(ShareProceduresTest, ShareCreationNeedsARow)
{
    // The stand-in answers no row for an event it does not know.
    CreateGuestListShareParam params = share(QStringLiteral("Lea Martin"), std::nullopt, std::nullopt);
    // Replaces the fixture's event, which the helper filled in, with an id that no event has.
    params.pEventId = QUuid::createUuid();
    const std::optional<EventsMissingAnswerError> error =
        runExpecting<EventsMissingAnswerError>(service().createGuestListShare(params));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), QStringLiteral("No result from create share"));
    // The event is known here and the name is empty, so this is an error from the procedure itself
    // and not an answer without a row.
    EXPECT_EQ(runExpecting<PostgrestError>(service().createGuestListShare(share(QString(), std::nullopt, std::nullopt)))->code(),
              QStringLiteral("22023"));
}

// A whole run of the guest list's work leaves no token, password or e-mail
// address in any diagnostic line, ours or the stand-in's.
TEST_F(ShareProceduresTest, ARunLogsNoSecretOrAddress)
{
    // Both collectors are in place before the first service call of the test, so the lines of the
    // whole run are checked.
    DiagnosticCapture capture;
    QStringList backendLines;
    QObject::connect(backend, &localbackend::LocalBackend::logMessage, backend,
                     [&backendLines](const QString &line) { backendLines.append(line); });
    const QString password = QStringLiteral("harbour-lantern-42");
    // The token is kept in a variable because the search at the end needs its exact text.
    const QString bearer = userToken();
    signIn(bearer);

    CreateEventParams params(QStringLiteral("Winter Reception"), QStringLiteral("2026-12-10T18:00:00Z"));
    params.pTimezone = QStringLiteral("Europe/Paris");
    params.pEventType = QStringLiteral("reception");
    params.pStatus = QStringLiteral("planning");
    params.pGuestGround = QStringLiteral("invite_only");
    params.pPresentedAs = QStringLiteral("private");
    params.pInvitationMediaKind = QStringLiteral("image");
    params.pCompanionsMode = QStringLiteral("hybrid");
    params.pReminderMode = QStringLiteral("t_minus_24h");
    const QUuid created = run(service().createEvent(params));
    run(service().addGuest(created, addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana.sol@example.test"))));
    const QUuid contact = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    // The address given here differs from the one in the contact, so the run handles two addresses
    // for the same person.
    const QUuid guest = run(service().addLegacyGuest(created, contact, QStringLiteral("press@vauclair.test"))).first().id;
    // The RSVP answer must carry an invite token. It is used for the confirmation mail and is one
    // of the secrets looked for below.
    const QString inviteToken = *run(service().setLegacyGuestRsvp(guest, QStringLiteral("accepted"))).inviteToken;
    run(service().sendRsvpConfirmation(inviteToken));
    CreateGuestListShareParam shareParams = share(QStringLiteral("Lea Martin"), QStringLiteral("lea@martin-pr.test"), password);
    // The helper points at the fixture's event, so the share is moved to the event created in this
    // run.
    shareParams.pEventId = created;
    const GuestListShare made = run(service().createGuestListShare(shareParams));
    run(service().sendGuestListShare(made.id));
    // Failures too: a refused mail and a refused call.
    events->senderVerified = false;
    runExpecting<SendBlockedError>(service().sendGuestListShare(made.id));
    runExpecting<PostgrestError>(service().addLegacyGuest(created, contact, QStringLiteral("bad address")));

    const QStringList secrets{bearer, password, made.shareToken, inviteToken, QStringLiteral("@")};
    for (const QString &line : capture.lines() + backendLines) {
        for (const QString &secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace
} // namespace orvo::test
