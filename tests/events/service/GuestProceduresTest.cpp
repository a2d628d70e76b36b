#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/json/JsonError.h"

#include <functional>

namespace orvo::test {
namespace {

// Gives the tests one seeded event to act on. The base SetUp makes a new EventsStandIn for each
// test, so guests added in one test do not show up in another.
class GuestProceduresTest : public EventsServiceTest
{
protected:
    void SetUp() override
    {
        EventsServiceTest::SetUp();
        // Relies on addEvent's defaults: the event belongs to kEventsTenant, companions are
        // enabled and companions_max is 1. CompanionsOfLegacyGuests needs that limit to see a
        // second companion refused.
        event = addEvent(QStringLiteral("Collectors' Dinner"), QStringLiteral("2026-10-02T19:00:00Z"));
    }

    // A legacy contact added as a guest; answers the legacy guest's id.
    QUuid legacyGuest(const QString &name, const QString &email)
    {
        const QUuid contact = addContact(name, email);
        const QList<LegacyEventGuest> added = run(service().addLegacyGuest(event, contact, std::nullopt));
        // An empty answer does not crash here: value(0) then gives a default-built guest and its
        // id. A contact who is already a guest gets such an empty answer, so call this once per
        // contact.
        return added.value(0).id;
    }

    QUuid event;
};

// Adding a member as a guest also creates an invitation, and removing the guest takes both away,
// so the two lists are checked side by side at each stage.
TEST_F(GuestProceduresTest, MemberGuestsRoundTrip)
{
    EXPECT_TRUE(run(service().fetchEventGuests(event)).isEmpty());
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    const QUuid guestId = run(service().addGuest(event, ana));
    // Compares the whole parameter object, so an extra key fails the test just as a wrong value
    // does.
    EXPECT_EQ(lastCall(EventsService::kAddGuestProcedure),
              (QJsonObject{{"p_event_id", uuidText(event)}, {"p_member_id", uuidText(ana)}}));

    const QList<EventGuest> guests = run(service().fetchEventGuests(event));
    ASSERT_EQ(guests.size(), 1);
    // The id answered by addGuest is the guest row's own id, distinct from the member's.
    // removeGuest below takes this one.
    EXPECT_EQ(guests.first().outId, guestId);
    EXPECT_EQ(guests.first().outMemberId, ana);
    const QList<EventInvitation> invitations = run(service().fetchEventInvitations(event));
    ASSERT_EQ(invitations.size(), 1);
    EXPECT_EQ(invitations.first().memberId, ana);

    run(service().removeGuest(event, guestId));
    EXPECT_TRUE(run(service().fetchEventGuests(event)).isEmpty());
    EXPECT_TRUE(run(service().fetchEventInvitations(event)).isEmpty());
}

// Checks that the server's error code and HTTP status both reach the caller unchanged. The lists
// are read again at the end to show that the refused calls left no rows behind.
TEST_F(GuestProceduresTest, RefusedGuestChanges)
{
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    // Makes Ana a guest before the table runs, which is what turns its first case into a
    // duplicate.
    run(service().addGuest(event, ana));
    // The contact does exist, but in the other workspace, so its case tests the refusal of access
    // and not a failed lookup.
    const QUuid foreignContact = addContact(QStringLiteral("Kai Berg"), QStringLiteral("kai@example.test"), kForeignTenant);
    struct Case
    {
        const char *what;
        // The lambdas are not coroutines themselves; they hand on the task the service returns.
        // addGuest and addLegacyGuest answer values and so pass through discarded, while
        // removeGuest already gives a Task<void>.
        std::function<QCoro::Task<void>(const EventsService &)> call;
        QString code;
        int status;
    };
    // A lambda cannot capture a member by name; the local copy lets the cases capture the id by
    // value instead of capturing this.
    const QUuid e = event;
    // The five-character codes are PostgreSQL's: 23505 a unique violation, 23503 a foreign key
    // violation, 42501 insufficient privilege. PT404 is the PostgREST form in which the digits
    // after PT become the HTTP status, hence the 404 beside it.
    const QList<Case> cases{
        {"the same member twice", [e, ana](const EventsService &s) { return discarded(s.addGuest(e, ana)); }, "23505", 409},
        {"an unknown member", [e](const EventsService &s) { return discarded(s.addGuest(e, QUuid::createUuid())); },
         "23503", 409},
        {"an unknown event", [ana](const EventsService &s) { return discarded(s.addGuest(QUuid::createUuid(), ana)); },
         "PT404", 404},
        {"removing a guest that is not one", [e](const EventsService &s) { return s.removeGuest(e, QUuid::createUuid()); },
         "PT404", 404},
        {"another workspace's contact", [e, foreignContact](const EventsService &s) {
             return discarded(s.addLegacyGuest(e, foreignContact, std::nullopt));
         }, "42501", 403},
    };
    for (const Case &c : cases) {
        // The temporary service lives until the end of this full expression, and the task is run
        // within it. Keeping the task in a variable and running it in a later statement could
        // leave it using a destroyed service.
        const std::optional<PostgrestError> error = runExpecting<PostgrestError>(c.call(service()));
        // ASSERT ends the whole test, not just this round, because the error is dereferenced next.
        // The streamed label tells which case it was.
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        EXPECT_EQ(error->status(), c.status) << c.what;
    }
    // This contact is in the event's own workspace and not yet a guest, so the malformed address
    // is what remains to be refused.
    const QUuid contact = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    const std::optional<PostgrestError> badAddress =
        runExpecting<PostgrestError>(service().addLegacyGuest(event, contact, QStringLiteral("not an address")));
    ASSERT_TRUE(badAddress.has_value());
    EXPECT_EQ(badAddress->code(), QStringLiteral("22023"));
    // The one guest is Ana from the start: the second attempt to add her was refused and the
    // unknown member was not stored.
    EXPECT_EQ(run(service().fetchEventGuests(event)).size(), 1);
    EXPECT_TRUE(run(service().fetchLegacyGuests(event)).isEmpty());
}

// Covers which address a legacy guest ends up with: the contact's primary email when no invite
// address is given, otherwise the given one.
TEST_F(GuestProceduresTest, LegacyGuestsRoundTrip)
{
    const QUuid ines = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    const QList<LegacyEventGuest> first = run(service().addLegacyGuest(event, ines, std::nullopt));
    ASSERT_EQ(first.size(), 1);
    // With std::nullopt the p_invite_email key is left out of the call altogether; it is not sent
    // as null.
    EXPECT_EQ(sortedKeys(lastCall(EventsService::kAddLegacyGuestProcedure)),
              (QStringList{"p_event_id", "p_legacy_contact_id"}));
    EXPECT_EQ(first.first().resolvedEmail, QStringLiteral("ines@example.test"));
    // Added once only: the second answer is empty, and that is no failure.
    EXPECT_TRUE(run(service().addLegacyGuest(event, ines, QStringLiteral("press@example.test"))).isEmpty());
    // The address was sent even though the contact was already a guest. The empty answer therefore
    // comes from the procedure, not from a check that skipped the call.
    EXPECT_EQ(lastCall(EventsService::kAddLegacyGuestProcedure).value(QStringLiteral("p_invite_email")).toString(),
              QStringLiteral("press@example.test"));

    // A second contact is needed here, since adding Ines again answers no row in which the given
    // address could be seen.
    const QUuid paul = addContact(QStringLiteral("Paul Colin"), QStringLiteral("paul@example.test"));
    const QList<LegacyEventGuest> withAddress =
        run(service().addLegacyGuest(event, paul, QStringLiteral("office@colin.test")));
    ASSERT_EQ(withAddress.size(), 1);
    EXPECT_EQ(withAddress.first().resolvedEmail, QStringLiteral("office@colin.test"));

    // Three successful add calls were made, but there are two guests: the repeated one for Ines
    // added nothing.
    EXPECT_EQ(run(service().fetchLegacyGuests(event)).size(), 2);
    run(service().removeLegacyGuest(event, first.first().id));
    const QList<LegacyEventGuest> left = run(service().fetchLegacyGuests(event));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().legacyContactId, paul);
    // Removal goes by the guest row's id, not the contact's. The same id is used a second time,
    // and a row that is already gone is an error, unlike a repeated add.
    EXPECT_EQ(runExpecting<PostgrestError>(service().removeLegacyGuest(event, first.first().id))->code(),
              QStringLiteral("PT404"));
}

// VIP marks belong to the member or the contact, not to the event: the calls take no event id, yet
// the event's guest lists show the change.
TEST_F(GuestProceduresTest, VipMarksAndDirectoryConfirmation)
{
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    run(service().addGuest(event, ana));
    // addMember seeds the member as not VIP, so the true read back below can only come from this
    // call.
    run(service().setMemberVip(ana, true));
    EXPECT_EQ(lastCall(EventsService::kSetMemberVipProcedure),
              (QJsonObject{{"p_member_id", uuidText(ana)}, {"p_is_vip", true}}));
    EXPECT_EQ(run(service().fetchEventGuests(event)).first().outTenantIsVip, true);
    run(service().setMemberVip(ana, false));
    EXPECT_EQ(run(service().fetchEventGuests(event)).first().outTenantIsVip, false);

    // Seeded as pending_review because addContact's default, active, would leave nothing to
    // confirm and the first confirmation could not answer true.
    const QUuid pending = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"), kEventsTenant,
                                     QStringLiteral("pending_review"));
    run(service().addLegacyGuest(event, pending, std::nullopt));
    run(service().setLegacyContactVip(pending, true));
    EXPECT_EQ(run(service().fetchLegacyGuests(event)).first().isVip, true);
    EXPECT_TRUE(run(service().confirmDirectoryContact(pending)));
    EXPECT_EQ(run(service().fetchLegacyGuests(event)).first().directoryStatus, QStringLiteral("active"));
    // Nothing left to confirm: false is an answer, not a failure.
    EXPECT_FALSE(run(service().confirmDirectoryContact(pending)));

    // A false answer means the mark did not change.
    const std::optional<EventsChangeRefusedError> refused =
        runExpecting<EventsChangeRefusedError>(service().setMemberVip(QUuid::createUuid(), true));
    // The id belongs to no member, so there is no mark to change. The caller gets an exception
    // naming the procedure instead of a false that could be overlooked.
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->procedure(), procedureName(EventsService::kSetMemberVipProcedure));
    EXPECT_TRUE(runExpecting<EventsChangeRefusedError>(service().setLegacyContactVip(QUuid::createUuid(), true)));
    // Anything but one boolean is a decoding failure.
    standIn.answer(procedureName(EventsService::kSetMemberVipProcedure), QJsonValue(QJsonValue::Null));
    // Ana is a known member whose mark was changed without trouble above, so the failure here
    // comes from the null answer alone. It is a JsonError, kept apart from the refusal that a
    // plain false gives.
    EXPECT_TRUE(runExpecting<JsonError>(service().setMemberVip(ana, true)));
}

// Taking a contact into the Directory: an answer that says no, as a bare
// boolean or as a record, is a refusal (with the record's reason when it
// gives one), never an answer left unread.
TEST_F(GuestProceduresTest, AContactTakenInAnsweredNoIsARefusal)
{
    // The replies below are set by hand, so one contact can serve the whole table without its own
    // status deciding the result.
    const QUuid contact = addContact(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"), kEventsTenant,
                                     QStringLiteral("pending_review"));
    struct Case
    {
        const char *name;
        QJsonValue answer;
        std::optional<bool> taken; // none: refused with `reason`
        QString reason;
    };
    // A refusal takes one of two forms. A bare false, or a record without a message, comes back as
    // false; a record with a message throws, carrying that text. In the last case there is no
    // success key, only an error of contact_not_pending: it still counts as a no, but that code is
    // not taken as a reason, so the result is false.
    const Case cases[] = {
        {"true", true, true, {}},
        {"false", false, false, {}},
        {"success false without a reason", QJsonObject{{"success", false}}, false, {}},
        {"success false with its reason",
         QJsonObject{{"success", false}, {"message", "Only a contact under review can be taken in."}}, std::nullopt,
         QStringLiteral("Only a contact under review can be taken in.")},
        {"an error named", QJsonObject{{"error", "contact_not_pending"}}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standIn.answer(procedureName(EventsService::kConfirmDirectoryContactProcedure), c.answer);
        // Tests whether an expectation is present, not whether it is true. Cases that expect false
        // take this branch too; only std::nullopt leads to the exception branch.
        if (c.taken) {
            EXPECT_EQ(run(service().confirmDirectoryContact(contact)), *c.taken);
        } else {
            const std::optional<EventsChangeRefusedError> refused =
                runExpecting<EventsChangeRefusedError>(service().confirmDirectoryContact(contact));
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->description(), c.reason);
        }
    }
}

// Walks through three outcomes of one procedure: a row that says the reply was stored, a row that
// says it was not, and no row at all. The last two raise different errors.
TEST_F(GuestProceduresTest, MemberRsvp)
{
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    run(service().addGuest(event, ana));
    const SetMemberRsvpResult stored = run(service().setMemberRsvp(event, ana, QStringLiteral("declined")));
    EXPECT_EQ(stored, (SetMemberRsvpResult{true, QStringLiteral("declined")}));
    // The new status has to show in both the invitation and the guest row, since the two lists are
    // fetched separately.
    EXPECT_EQ(run(service().fetchEventInvitations(event)).first().rsvpStatus, QStringLiteral("declined"));
    EXPECT_EQ(run(service().fetchEventGuests(event)).first().outRsvpStatus, QStringLiteral("declined"));

    // A row that says it stored nothing is a failure, and nothing changed.
    EXPECT_TRUE(runExpecting<EventsChangeRefusedError>(service().setMemberRsvp(event, ana, QStringLiteral("maybe"))));
    EXPECT_EQ(run(service().fetchEventInvitations(event)).first().rsvpStatus, QStringLiteral("declined"));

    // An unknown member has no invitation to answer for, so no result comes back. That is a
    // missing answer, not a refusal like the one for "maybe" above.
    const std::optional<EventsMissingAnswerError> missing = runExpecting<EventsMissingAnswerError>(
        service().setMemberRsvp(event, QUuid::createUuid(), QStringLiteral("accepted")));
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->description(), QStringLiteral("No result from set RSVP"));
    // Domain and code are static: they are fixed for the error type and do not depend on which
    // call failed.
    EXPECT_EQ(EventsMissingAnswerError::domain(), QStringLiteral("Orvo"));
    EXPECT_EQ(EventsMissingAnswerError::code(), -1);
}

// The token answered by an accepted RSVP is what the confirmation mail is sent with, so the RSVP
// has to be stored before the mail calls.
TEST_F(GuestProceduresTest, LegacyRsvpAndItsConfirmationMail)
{
    const QUuid guest = legacyGuest(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    const SetLegacyGuestRsvpResult accepted = run(service().setLegacyGuestRsvp(guest, QStringLiteral("accepted")));
    EXPECT_TRUE(accepted.success);
    EXPECT_EQ(accepted.acceptedTransition, true);
    // Stops the test if there is no token, since it is dereferenced several times below.
    ASSERT_TRUE(accepted.inviteToken.has_value());
    // acceptedTransition tells a new acceptance from a repeated one: the first call moved the
    // status to accepted and gave true, while this one finds it already there and gives false.
    EXPECT_EQ(run(service().setLegacyGuestRsvp(guest, QStringLiteral("accepted"))).acceptedTransition, false);
    EXPECT_EQ(run(service().fetchLegacyGuests(event)).first().rsvpStatus, QStringLiteral("accepted"));

    run(service().sendRsvpConfirmation(*accepted.inviteToken));
    const QList<localbackend::FunctionCall> mails =
        standIn.functions().calls(procedureName(EventsService::kRsvpConfirmationFunction));
    // Counted before the further sends below, which go to the same function.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails.first().request.jsonBody(), QJsonValue(QJsonObject{{"token", *accepted.inviteToken}}));

    // An unknown token: the function says it sent nothing.
    const std::optional<EventMailNotSentError> notSent =
        runExpecting<EventMailNotSentError>(service().sendRsvpConfirmation(QStringLiteral("inv_unknown")));
    ASSERT_TRUE(notSent.has_value());
    EXPECT_EQ(notSent->serverCode(), QStringLiteral("invitation_not_found"));

    events->senderVerified = false;
    const std::optional<SendBlockedError> blocked =
        runExpecting<SendBlockedError>(service().sendRsvpConfirmation(*accepted.inviteToken));
    ASSERT_TRUE(blocked.has_value());
    EXPECT_EQ(blocked->message(),
              QStringLiteral("This workspace cannot send mail until its sending domain is verified."));

    // As with members, an unknown guest gives a missing answer, while a known guest with a status
    // that is not accepted gives a refusal.
    EXPECT_TRUE(runExpecting<EventsMissingAnswerError>(
        service().setLegacyGuestRsvp(QUuid::createUuid(), QStringLiteral("accepted"))));
    EXPECT_TRUE(runExpecting<EventsChangeRefusedError>(service().setLegacyGuestRsvp(guest, QStringLiteral("yes"))));
}

// Both guest-list mails read their reply the same way: a blocked sender and
// an unsent mail are failures, a refusal status stays the client's error.
TEST_F(GuestProceduresTest, MailRepliesOfTheConfirmationAndTheShareLink)
{
    using localbackend::HttpResponse;
    // The expected result of a reply, used by the switch below to pick the exception type to wait
    // for. blocked and blockedWithText share a type and differ in the message.
    enum class Outcome { completes, notSent, blocked, blockedWithText, http, relay };
    struct Case
    {
        const char *what;
        HttpResponse reply;
        Outcome outcome;
    };
    // The cases fix the order in which a reply is judged. The HTTP status comes first: a 403 stays
    // an HTTP error even with the blocking code in its body. Then the code, before the success
    // flag: success false with sender_domain_unverified is a blocked sender, not an unsent mail.
    // The flag comes last, and a reply without one counts as sent. The code is matched by exact
    // case, so SENDER_DOMAIN_UNVERIFIED blocks nothing.
    const QList<Case> cases{
        {"sent", HttpResponse::json(200, QJsonObject{{"success", true}}), Outcome::completes},
        {"no success flag", HttpResponse::json(200, QJsonObject()), Outcome::completes},
        {"another letter case is no refusal",
         HttpResponse::json(200, QJsonObject{{"success", true}, {"code", "SENDER_DOMAIN_UNVERIFIED"}}), Outcome::completes},
        {"not sent", HttpResponse::json(200, QJsonObject{{"success", false}, {"error", "bounced"}, {"code", "smtp"}}),
         Outcome::notSent},
        {"blocked without a text", HttpResponse::json(200, QJsonObject{{"code", "sender_domain_unverified"}}),
         Outcome::blocked},
        {"blocked with a text",
         HttpResponse::json(200, QJsonObject{{"success", false}, {"code", "sender_domain_unverified"}, {"error", "Verify first"}}),
         Outcome::blockedWithText},
        {"a refusal status, whatever its body",
         HttpResponse::json(403, QJsonObject{{"code", "sender_domain_unverified"}}), Outcome::http},
        {"the relay failed", localbackend::FunctionsService::relayError(), Outcome::relay},
    };
    const QUuid shareId = QUuid::createUuid();
    // Pairs each function's name with the call that reaches it, so that both mails go through the
    // same eight replies, sixteen runs in all.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>(const EventsService &)>>> mails{
        {EventsService::kRsvpConfirmationFunction,
         [](const EventsService &s) { return s.sendRsvpConfirmation(QStringLiteral("inv_1")); }},
        {EventsService::kGuestListShareMailFunction,
         [shareId](const EventsService &s) { return s.sendGuestListShare(shareId); }},
    };
    for (const auto &[function, send] : mails) {
        for (const Case &c : cases) {
            const HttpResponse reply = c.reply;
            standIn.functions().setFunction(procedureName(function),
                                            [reply](const localbackend::FunctionCall &) { return reply; });
            const std::string what = std::string(function) + ": " + c.what;
            switch (c.outcome) {
            case Outcome::completes:
                EXPECT_NO_THROW(run(send(service()))) << what;
                break;
            case Outcome::notSent: {
                const std::optional<EventMailNotSentError> error = runExpecting<EventMailNotSentError>(send(service()));
                ASSERT_TRUE(error.has_value()) << what;
                // error() carries the reply's "error" text, bounced, and not its code, smtp.
                EXPECT_EQ(error->error(), QStringLiteral("bounced")) << what;
                EXPECT_EQ(error->function(), procedureName(function)) << what;
                break;
            }
            case Outcome::blocked:
            case Outcome::blockedWithText: {
                const std::optional<SendBlockedError> error = runExpecting<SendBlockedError>(send(service()));
                ASSERT_TRUE(error.has_value()) << what;
                // The reply's own text wins. The built-in sentence stands in when the reply has
                // the blocking code but no "error" text.
                EXPECT_EQ(error->message(),
                          c.outcome == Outcome::blocked
                              ? QStringLiteral("Sending is blocked: no verified sending domain. Set up and verify your "
                                               "sending domain in Settings \u2192 Sending & domains.")
                              : QStringLiteral("Verify first"))
                    << what;
                break;
            }
            case Outcome::http: {
                const std::optional<FunctionsHttpError> error = runExpecting<FunctionsHttpError>(send(service()));
                ASSERT_TRUE(error.has_value()) << what;
                EXPECT_EQ(error->status(), 403) << what;
                break;
            }
            // A failed relay has its own error type, so a caller can tell it from a function that
            // answered with a refusal status.
            case Outcome::relay:
                EXPECT_TRUE(runExpecting<FunctionsRelayError>(send(service())).has_value()) << what;
                break;
            }
        }
    }
    // The share link's body is the upper-case id alone, under a key without "p_".
    const QList<localbackend::FunctionCall> shareMails =
        standIn.functions().calls(procedureName(EventsService::kGuestListShareMailFunction));
    // Guards the last() below, which must not be called on an empty list.
    ASSERT_FALSE(shareMails.isEmpty());
    EXPECT_EQ(shareMails.last().request.jsonBody(), QJsonValue(QJsonObject{{"share_id", uuidText(shareId)}}));
}

// One call saves the answers of a guest or of a companion, depending on whether a companion id is
// given. The two are stored separately.
TEST_F(GuestProceduresTest, DietaryAnswers)
{
    const QUuid guest = legacyGuest(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    ASSERT_TRUE(run(service().addLegacyCompanion(guest, QStringLiteral("Paul Vauclair"))).outSuccess);
    // Adding a companion answers success but no id, so the id has to be read from the guest's row.
    const QUuid companion = run(service().fetchLegacyGuests(event)).first().decodedCompanions().first().id;

    // Without a companion the answers are the guest's own, and the p_companion_id key is left out
    // of the call.
    run(service().setLegacyGuestDietary(guest, std::nullopt, {{QStringLiteral("vegan"), true}}));
    EXPECT_EQ(lastCall(EventsService::kSetLegacyGuestDietaryProcedure),
              (QJsonObject{{"p_legacy_guest_id", uuidText(guest)}, {"p_dietary", QJsonObject{{"vegan", true}}}}));
    // An empty set of answers is still sent, as an empty object. It is a real answer and must not
    // be dropped like the missing companion id.
    run(service().setLegacyGuestDietary(guest, companion, {}));
    EXPECT_EQ(lastCall(EventsService::kSetLegacyGuestDietaryProcedure),
              (QJsonObject{{"p_legacy_guest_id", uuidText(guest)},
                           {"p_companion_id", uuidText(companion)},
                           {"p_dietary", QJsonObject()}}));

    const LegacyEventGuest stored = run(service().fetchLegacyGuests(event)).first();
    // The guest's own answer is still there after the companion's empty one was saved.
    EXPECT_EQ(stored.dietaryPreferences->toJson(), QJsonValue(QJsonObject{{"vegan", true}}));
    // Present but empty is the point here: the companion has given an answer with nothing in it,
    // which differs from having none.
    ASSERT_TRUE(stored.decodedCompanions().first().dietaryPreferences.has_value());
    EXPECT_TRUE(stored.decodedCompanions().first().dietaryPreferences->isEmpty());

    // The procedure answers false for a companion it does not know: nothing was saved.
    EXPECT_TRUE(runExpecting<EventsChangeRefusedError>(
        service().setLegacyGuestDietary(guest, QUuid::createUuid(), {{QStringLiteral("halal"), true}})));
}

TEST_F(GuestProceduresTest, CompanionsOfLegacyGuests)
{
    const QUuid guest = legacyGuest(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    // The event allows one companion and the contact is not VIP, so Paul takes the only place and
    // Marie is refused next.
    EXPECT_EQ(run(service().addLegacyCompanion(guest, QStringLiteral("Paul Vauclair"))),
              (TovelCompanionMutationResult{true, std::nullopt}));
    // Refusals come back as rows the caller shows; they are no failures of the call.
    EXPECT_EQ(run(service().addLegacyCompanion(guest, QStringLiteral("Marie Colin"))),
              (TovelCompanionMutationResult{false, QStringLiteral("This guest already brings as many companions as allowed.")}));
    // The guest is already at the limit, yet the refusal speaks of the name: a blank name is
    // turned down before the places are counted.
    EXPECT_EQ(run(service().addLegacyCompanion(guest, QStringLiteral(" "))),
              (TovelCompanionMutationResult{false, QStringLiteral("A companion needs a name.")}));
    EXPECT_EQ(run(service().removeLegacyCompanion(guest, QUuid::createUuid())),
              (TovelCompanionMutationResult{false, QStringLiteral("Companion not found.")}));

    const QList<LegacyCompanion> companions = run(service().fetchLegacyGuests(event)).first().decodedCompanions();
    // Still one companion: the refused additions and the failed removal changed nothing.
    ASSERT_EQ(companions.size(), 1);
    EXPECT_EQ(companions.first().name, QStringLiteral("Paul Vauclair"));
    EXPECT_TRUE(run(service().removeLegacyCompanion(guest, companions.first().id)).outSuccess);
    EXPECT_TRUE(run(service().fetchLegacyGuests(event)).first().decodedCompanions().isEmpty());

    // An unknown guest gives no row at all, which is an exception. An unknown companion of a known
    // guest, as above, gives a row with false and a text.
    const std::optional<EventsMissingAnswerError> add = runExpecting<EventsMissingAnswerError>(
        service().addLegacyCompanion(QUuid::createUuid(), QStringLiteral("Paul")));
    ASSERT_TRUE(add.has_value());
    EXPECT_EQ(add->description(), QStringLiteral("No result from add companion"));
    const std::optional<EventsMissingAnswerError> remove = runExpecting<EventsMissingAnswerError>(
        service().removeLegacyCompanion(QUuid::createUuid(), QUuid::createUuid()));
    ASSERT_TRUE(remove.has_value());
    EXPECT_EQ(remove->description(), QStringLiteral("No result from remove companion"));
}

// Member guests, legacy guests and companions are checked in through separate procedures, but they
// count towards one total for the event.
TEST_F(GuestProceduresTest, DoorCheckInOfEveryKindOfAttendee)
{
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    const QUuid memberGuest = run(service().addGuest(event, ana));
    const QUuid guest = legacyGuest(QStringLiteral("Ines Vauclair"), QStringLiteral("ines@example.test"));
    run(service().addLegacyCompanion(guest, QStringLiteral("Paul Vauclair")));
    const QUuid companion = run(service().fetchLegacyGuests(event)).first().decodedCompanions().first().id;

    // The three calls take different ids: the guest row's id and not Ana's member id, the legacy
    // guest's id, and for a companion both the guest's id and its own.
    run(service().setGuestCheckedIn(memberGuest, true));
    run(service().setLegacyGuestCheckedIn(guest, true));
    run(service().setLegacyCompanionCheckedIn(guest, companion, true));
    // Three is one member guest, one legacy guest and one companion, so companions count as people
    // at the door. first() is enough because the fixture seeds a single event.
    EXPECT_EQ(run(service().fetchCheckinSummaries()).first().checkedInCount, 3);
    EXPECT_TRUE(run(service().fetchEventGuests(event)).first().outCheckedInAt.has_value());
    const LegacyEventGuest checkedIn = run(service().fetchLegacyGuests(event)).first();
    EXPECT_EQ(checkedIn.isCheckedIn, true);
    EXPECT_TRUE(checkedIn.decodedCompanions().first().checkedInAt.has_value());

    // Undo sends false and clears each mark.
    run(service().setGuestCheckedIn(memberGuest, false));
    EXPECT_EQ(lastCall(EventsService::kGuestCheckInProcedure),
              (QJsonObject{{"p_guest_id", uuidText(memberGuest)}, {"p_checked_in", false}}));
    run(service().setLegacyGuestCheckedIn(guest, false));
    run(service().setLegacyCompanionCheckedIn(guest, companion, false));
    EXPECT_EQ(run(service().fetchCheckinSummaries()).first().checkedInCount, 0);

    EXPECT_EQ(runExpecting<PostgrestError>(service().setGuestCheckedIn(QUuid::createUuid(), true))->status(), 404);
    // An unknown companion is a request error here. The dietary call reports the same situation as
    // EventsChangeRefusedError, and removeLegacyCompanion as an ordinary row, so callers cannot
    // handle the three alike.
    EXPECT_EQ(runExpecting<PostgrestError>(service().setLegacyCompanionCheckedIn(guest, QUuid::createUuid(), true))->code(),
              QStringLiteral("PT404"));
}

} // namespace
} // namespace orvo::test
