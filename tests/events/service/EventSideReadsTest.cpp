#include "events/service/MailAndMediaTestSupport.h"
#include "localbackend/storage/StorageService.h"

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using Flags = QMap<QString, bool>;

// Adds two shorthands to the mail and media fixture: one awaits a guest's details, the other
// builds a legacy guest's row.
class EventSideReadsTest : public MailAndMediaTest
{
protected:
    // The kind decides which tables are read. The parent and companion ids are of use for a
    // companion, who has no row of its own and is looked up inside the host's.
    SeatGuestDetails details(const QUuid &guest, const QString &kind, std::optional<QUuid> parent = std::nullopt,
                             std::optional<QUuid> companion = std::nullopt)
    {
        return run(service().fetchSeatGuestDetails(guest, kind, parent, companion));
    }

    // The id columns are inserted last and so win over equal keys in the given columns; a row
    // can't end up under another guest or event by mistake.
    QJsonObject legacyGuest(const QUuid &id, const QJsonObject &columns)
    {
        QJsonObject row = columns;
        row.insert(QStringLiteral("id"), uuidText(id));
        row.insert(QStringLiteral("event_id"), uuidText(kMailEvent));
        return row;
    }
};

// The snapshot is preferred and the preferences are the fallback; the two are not merged. The
// result tells "no flags known" (no map) from "known to have none" (an empty map).
TEST_F(EventSideReadsTest, MemberGuestsTakeTheirFlagsFromTheSnapshotElseThePreferences)
{
    struct Case
    {
        const char *name;
        QJsonValue snapshot;
        QJsonValue preferences;
        std::optional<Flags> dietary;
    };
    // In the first case the snapshot's vegetarian flag is kept, its text note dropped because it
    // is no boolean, and the vegan preference ignored. An empty snapshot hands over to the
    // preferences, where a false flag is kept as false. Two empty objects give an empty map, while
    // nulls, an array or a string give no map at all.
    const Case cases[] = {
        {"snapshot", QJsonObject{{"vegetarian", true}, {"note", "no nuts"}}, QJsonObject{{"vegan", true}},
         Flags{{"vegetarian", true}}},
        {"empty snapshot", QJsonObject{}, QJsonObject{{"vegan", false}}, Flags{{"vegan", false}}},
        {"both empty", QJsonObject{}, QJsonObject{}, Flags{}},
        {"both absent", QJsonValue(), QJsonValue(), std::nullopt},
        {"not an object", QJsonArray{true}, QJsonValue(QStringLiteral("vegan")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid guest = QUuid::createUuid();
        QJsonObject row{{"id", uuidText(guest)}, {"event_id", uuidText(kMailEvent)}};
        if (!c.snapshot.isUndefined())
            row.insert(QStringLiteral("dietary_snapshot"), c.snapshot);
        if (!c.preferences.isUndefined())
            row.insert(QStringLiteral("dietary_preferences"), c.preferences);
        // The list is replaced and not extended, so the table holds this case's guest alone.
        media->eventGuests = {row};
        media->publishTables(*backend);

        // The row names no member, so there is no portrait to find and the comparison turns on the
        // flags.
        EXPECT_EQ(details(guest, QStringLiteral("member")), (SeatGuestDetails{std::nullopt, c.dietary}));
    }
}

// A member's portrait is passed on exactly as stored, here a bare path, in contrast to a legacy
// contact's, which is signed. The guest row spells the member id in lower case and the member's
// own row in upper case, and the two must still meet.
TEST_F(EventSideReadsTest, AMemberPortraitIsReturnedAsStoredAndOnlyReadWhenThereIsAMember)
{
    const QUuid member = QUuid::createUuid();
    const QUuid withMember = QUuid::createUuid();
    const QUuid withoutMember = QUuid::createUuid();
    media->eventGuests = {QJsonObject{{"id", uuidText(withMember)}, {"member_id", uuidText(member).toLower()}},
                          QJsonObject{{"id", uuidText(withoutMember)}}};
    media->members = {QJsonObject{{"id", uuidText(member)}, {"avatar_url", "members/m.png"}}};
    media->publishTables(*backend);

    EXPECT_EQ(details(withMember, QStringLiteral("member")).avatar, QStringLiteral("members/m.png"));
    // Forgets the requests of the first read; its lookup in the members table would otherwise
    // spoil the check that the second read makes none.
    standIn.clearRequests();
    EXPECT_EQ(details(withoutMember, QStringLiteral("member")), SeatGuestDetails{});
    EXPECT_TRUE(standIn.requestsTo(QStringLiteral("/rest/v1/orvo_members")).isEmpty());
    // The id is sent in upper case.
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/rest/v1/orvo_event_guests")).value(0).query.queryItemValue(QStringLiteral("id")),
              QStringLiteral("eq.") + uuidText(withoutMember));
}

// Whatever becomes of the portrait, the read itself succeeds and the dietary flags arrive. A
// portrait that can't be had is simply missing.
TEST_F(EventSideReadsTest, LegacyGuestsKeepTheirFlagsWhenThePortraitCannotBeHad)
{
    const QString logos = QString::fromLatin1(EventsService::kTenantLogoBucket);
    // The object has to exist in the bucket for the path case to be signed; contacts/missing.png
    // is not stored, and that is what makes the other path unsignable.
    ASSERT_TRUE(standIn.storage().putObject(logos, QStringLiteral("contacts/a.png"), QByteArray("\x89PNG\r\n\x1A\n", 8)));
    struct Case
    {
        const char *name;
        std::optional<QJsonObject> contact; // none: no contact row
        // Expected outcome: no portrait, a signed address made from a path, or the stored address
        // unchanged.
        enum { none, signedAddress, same } avatar;
    };
    const QUuid contactId = QUuid::createUuid();
    // An https address is passed on as it is, a plain http one is dropped, and a bare path needs
    // signing. The empty text counts as no portrait, like a missing contact.
    const Case cases[] = {
        {"path", QJsonObject{{"id", uuidText(contactId)}, {"avatar_url", "contacts/a.png"}}, Case::signedAddress},
        {"https", QJsonObject{{"id", uuidText(contactId)}, {"avatar_url", "https://cdn.example.test/a.png"}}, Case::same},
        {"plain http", QJsonObject{{"id", uuidText(contactId)}, {"avatar_url", "http://cdn.example.test/a.png"}}, Case::none},
        {"unsignable path", QJsonObject{{"id", uuidText(contactId)}, {"avatar_url", "contacts/missing.png"}}, Case::none},
        {"empty", QJsonObject{{"id", uuidText(contactId)}, {"avatar_url", ""}}, Case::none},
        {"no contact row", std::nullopt, Case::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid guest = QUuid::createUuid();
        // The guest refers to the contact in the last case too, so there the reference leads to no
        // row.
        mail->legacyGuests = {legacyGuest(guest, {{"legacy_contact_id", uuidText(contactId)},
                                                  {"dietary_preferences", QJsonObject{{"halal", true}, {"other", "x"}}}})};
        mail->publishTables(*backend);
        // Contacts share one id across the cases, so the previous case's row must go before the
        // next is added; in the case without a contact the list has to stay empty.
        media->legacyContacts.clear();
        if (c.contact)
            media->legacyContacts.append(*c.contact);
        media->publishTables(*backend);

        const SeatGuestDetails read = details(guest, QStringLiteral("legacy"));

        // Checked before the portrait and for every outcome. The text under "other" is no boolean
        // and drops out, leaving halal alone.
        EXPECT_EQ(read.dietary, (Flags{{"halal", true}}));
        switch (c.avatar) {
        case Case::none:
            EXPECT_FALSE(read.avatar);
            break;
        case Case::same:
            EXPECT_EQ(read.avatar, c.contact->value(QStringLiteral("avatar_url")).toString());
            break;
        case Case::signedAddress:
            ASSERT_TRUE(read.avatar);
            // The token after the question mark is not known beforehand, so the check covers the
            // address up to it: bucket and path must be those of the stored object.
            EXPECT_TRUE(read.avatar->contains(QStringLiteral("/storage/v1/object/sign/orvo-tenant-logos/contacts/a.png?token=")))
                << read.avatar->toStdString();
            break;
        }
    }
}

// A companion is an entry in the companions array of the host's guest row, found by its own id
// within that row.
TEST_F(EventSideReadsTest, CompanionsAreFoundInTheirHostsRowInAnyLetterCase)
{
    const QUuid host = QUuid::createUuid();
    const QUuid companion = QUuid::createUuid();
    // The wanted entry stands between one without an id, which must be passed over without
    // failing, and one with a different id. Its numeric field "n" must not turn into a flag.
    mail->legacyGuests = {legacyGuest(
        host, {{"companions",
                QJsonArray{QJsonObject{{"name", "No id"}},
                           QJsonObject{{"id", uuidText(companion)}, {"dietary_preferences", QJsonObject{{"kosher", true}, {"n", 1}}}},
                           QJsonObject{{"id", uuidText(QUuid::createUuid())}}}}})};
    mail->publishTables(*backend);
    const SeatGuestDetails expected{std::nullopt, Flags{{"kosher", true}}};

    // The guest id is a fresh one without a row, so the details can only have come through the
    // host id.
    EXPECT_EQ(details(QUuid::createUuid(), QStringLiteral("legacy_companion"), host, companion), expected);
    // Without a host the guest id is the host's row.
    EXPECT_EQ(details(host, QStringLiteral("legacy_companion"), std::nullopt, companion), expected);
    // A companion that is not in the array, and a legacy guest without a row, give empty details
    // and no error.
    EXPECT_EQ(details(host, QStringLiteral("legacy_companion"), host, QUuid::createUuid()), SeatGuestDetails{});
    EXPECT_EQ(details(QUuid::createUuid(), QStringLiteral("legacy")), SeatGuestDetails{});
}

// Empty answers are set for the five procedures first, so that the defaults can be seen; after
// that the recorded calls are checked for their parameters.
TEST_F(EventSideReadsTest, InvitationAndSaveTheDateProceduresSendUpperCaseIdsAndDefaultEmptyAnswers)
{
    for (const char *procedure : {EventsService::kCreateLegacyInvitationsProcedure, EventsService::kIssueStdProcedure,
                                  EventsService::kStdStateProcedure, EventsService::kActivateStdMembersProcedure,
                                  EventsService::kSendMemberRemindersProcedure})
        standIn.answer(QString::fromLatin1(procedure), QJsonArray());
    // Parsing drops the letter case, so this equals kMailEvent; the checks on the sent text below
    // show that ids go out in upper case.
    const QUuid lowerEvent(uuidText(kMailEvent).toLower());

    // With no row to decode, the invitation result falls back to its default value, the
    // save-the-date calls give no value, and the reminder count is 0.
    EXPECT_EQ(run(service().createLegacyInvitations(lowerEvent)), CreateLegacyInvitationsResult{});
    EXPECT_FALSE(run(service().issueStd(kMailEvent)));
    EXPECT_FALSE(run(service().fetchStdState(kMailEvent)));
    EXPECT_FALSE(run(service().activateStdMembers(kMailEvent)));
    EXPECT_EQ(run(service().sendMemberReminders(kMailEvent, std::nullopt)), 0);
    run(service().sendMemberReminders(kMailEvent, QList<QUuid>()));
    // Replaces the empty answer for the third reminder call. Of two rows the first counts, so 4 is
    // expected and neither 9 nor the sum 13.
    standIn.answer(QString::fromLatin1(EventsService::kSendMemberRemindersProcedure),
                   QJsonArray{QJsonObject{{"reminded_count", 4}}, QJsonObject{{"reminded_count", 9}}});
    EXPECT_EQ(run(service().sendMemberReminders(kMailEvent, QList<QUuid>{lowerEvent})), 4);

    const QList<QJsonObject> reminders = standIn.callsOf(QString::fromLatin1(EventsService::kSendMemberRemindersProcedure));
    // The three reminder calls differ just in the member list: none given, an empty one, and one
    // id.
    ASSERT_EQ(reminders.size(), 3);
    // No list leaves the key out, while an empty list is sent as an empty array. The two must stay
    // apart, since the procedure can tell a missing parameter from an empty one.
    EXPECT_EQ(reminders[0], (QJsonObject{{"p_event_id", uuidText(kMailEvent)}}));
    EXPECT_EQ(reminders[1], (QJsonObject{{"p_event_id", uuidText(kMailEvent)}, {"p_member_ids", QJsonArray()}}));
    EXPECT_EQ(reminders[2].value(QStringLiteral("p_member_ids")), (QJsonArray{uuidText(kMailEvent)}));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kCreateLegacyInvitationsProcedure)).value(0),
              (QJsonObject{{"p_event_id", uuidText(kMailEvent)}}));
}

TEST_F(EventSideReadsTest, InvitationsAndTheSaveTheDateRoundTripThroughTheStandIn)
{
    addInvitedGuests(2);
    // The helper's invitations are removed and its two guests kept, so that the first call below
    // has something to create.
    mail->legacyInvitations.clear();
    mail->memberGuests = {QJsonObject{{"event_id", uuidText(kMailEvent)}, {"member_id", uuidText(QUuid::createUuid())},
                                      {"rsvp_status", "pending"}}};

    // Two guests without invitations give 2, 0, 2. The repeated call finds both already invited
    // and gives 0, 2, 2, so running it again creates no duplicates.
    EXPECT_EQ(run(service().createLegacyInvitations(kMailEvent)), (CreateLegacyInvitationsResult{2, 0, 2}));
    EXPECT_EQ(run(service().createLegacyInvitations(kMailEvent)), (CreateLegacyInvitationsResult{0, 2, 2}));
    const QList<LegacyEventInvitation> invitations = run(service().fetchLegacyInvitationStatus(kMailEvent));
    ASSERT_EQ(invitations.size(), 2);
    EXPECT_EQ(invitations[0].deliveryStatus, QStringLiteral("pending"));
    // One member guest is still pending, hence one reminder; the two legacy guests do not add to
    // the count.
    EXPECT_EQ(run(service().sendMemberReminders(kMailEvent, std::nullopt)), 1);

    run(service().setStdEnabled(kMailEvent, true));
    const std::optional<IssueEventStdResult> issued = run(service().issueStd(kMailEvent));
    ASSERT_TRUE(issued);
    EXPECT_TRUE(issued->wasFirstIssue);
    EXPECT_EQ(issued->legacyTotal, 2);
    const std::optional<ActivateStdMembersResult> activated = run(service().activateStdMembers(kMailEvent));
    ASSERT_TRUE(activated);
    EXPECT_EQ(activated->memberPushed, 1);
    // Undoes the members' activation alone: the state below has the members inactive while the
    // save-the-date itself remains sent.
    run(service().deactivateStdMembers(kMailEvent));
    const std::optional<StdEventState> state = run(service().fetchStdState(kMailEvent));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->stdEnabled);
    EXPECT_EQ(state->stdStatus, QStringLiteral("sent"));
    EXPECT_EQ(state->stdMemberStatus, QStringLiteral("inactive"));

    run(service().sendStdEmails(kMailEvent, true));
    // After the mails have gone out with the flag set, reading the recipients with that flag finds
    // nobody left, while reading without it still gives both guests.
    EXPECT_TRUE(run(service().fetchStdLegacyRecipients(kMailEvent, true)).isEmpty());
    EXPECT_EQ(run(service().fetchStdLegacyRecipients(kMailEvent, false)).size(), 2);
    EXPECT_TRUE(run(service().fetchStdGuestSignals(kMailEvent)).isEmpty());
}

} // namespace
} // namespace orvo::test
