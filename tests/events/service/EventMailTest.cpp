#include "events/service/PartialSendError.h"
#include "events/service/MailAndMediaTestSupport.h"
#include "localbackend/demo/DemoEvents.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using MailFailure = localbackend::EventMailStandIn::MailFailure;

// Adds nothing to the shared mail fixture; it gives these tests a suite name of their own.
class EventMailTest : public MailAndMediaTest
{
};

TEST_F(EventMailTest, InvitationsGoOutFiftyPerRequestInListOrder)
{
    struct Case
    {
        int recipients;
        QList<qsizetype> batches;
    };
    // Covers both sides of the limit of fifty: 50 fits in one request, 51 needs a second for the
    // one left over, and 120 makes 50, 50 and 20. With no recipients no request is made, and the
    // result is still a success with zero sent.
    for (const Case &c : {Case{0, {}}, Case{50, {50}}, Case{51, {50, 1}}, Case{120, {50, 50, 20}}}) {
        SCOPED_TRACE(c.recipients);
        // Every case starts from a new setup, since the recorded bodies would otherwise add up
        // from one case to the next.
        backend->reset();
        SetUp();
        const QList<QUuid> ids = addInvitedGuests(c.recipients);

        const SendEventInviteResult result = run(service().sendEventInvites(ids, false));

        QList<qsizetype> sizes;
        QList<QUuid> sentInOrder;
        for (const QJsonObject &body : bodiesOf(EventsService::kSendEventInviteFunction)) {
            // QJsonObject returns its keys sorted, so this comparison also shows that the body has
            // no further fields.
            EXPECT_EQ(body.keys(), (QStringList{QStringLiteral("invitation_ids"), QStringLiteral("reminder")}));
            EXPECT_EQ(body.value(QStringLiteral("reminder")), QJsonValue(false));
            // The ids must go out in upper case.
            for (const QJsonValue &id : body.value(QStringLiteral("invitation_ids")).toArray())
                EXPECT_EQ(id.toString(), id.toString().toUpper());
            sizes.append(body.value(QStringLiteral("invitation_ids")).toArray().size());
            sentInOrder += idsOf(body.value(QStringLiteral("invitation_ids")));
        }
        EXPECT_EQ(sizes, c.batches);
        // Comparing the joined batches with the input shows at once that no id is lost, repeated
        // or moved.
        EXPECT_EQ(sentInOrder, ids);
        EXPECT_EQ(result, (SendEventInviteResult{true, qint64(c.recipients), qint64(0), std::nullopt, std::nullopt}));
    }
}

TEST_F(EventMailTest, BatchTotalsAddUpWhatEachReplyCounts)
{
    // Counts the requests so that the handler can answer the first and second differently. The
    // handler holds it by reference, which works because it outlives the send.
    int call = 0;
    standIn.functions().setFunction(QString::fromLatin1(EventsService::kSendEventInviteFunction),
                                    [&call](const localbackend::FunctionCall &) {
                                        // The second reply has no failed field, which has to count
                                        // as zero: 48 + 20 are sent and 2 + 0 failed.
                                        ++call;
                                        return localbackend::HttpResponse::json(
                                            200, call == 1 ? QJsonObject{{"success", true}, {"sent", 48}, {"failed", 2}}
                                                           : QJsonObject{{"success", true}, {"sent", 20}});
                                    });
    QList<QUuid> ids;
    // 70 ids make two requests, of 50 and 20. They need not belong to seeded guests, as the canned
    // handler does not look them up.
    for (int i = 0; i < 70; ++i)
        ids.append(QUuid::createUuid());

    const SendEventInviteResult result = run(service().sendEventInvites(ids, true));

    EXPECT_EQ(result.sent, 68);
    EXPECT_EQ(result.failed, 2);
    // Two failed recipients do not turn the whole send into a failure.
    EXPECT_TRUE(result.success);
}

// The send of 120 invitations stops in its third request; what the failure
// says about each recipient decides what a retry may send.
TEST_F(EventMailTest, ASendCutOffInItsThirdRequestNamesWhoWasSentAndARetryMailsOnlyTheRest)
{
    struct Case
    {
        const char *name;
        MailFailure failure;
        bool thirdBatchUnclear;
    };
    // The first three are definite refusals, so the third batch counts as not sent and may be
    // tried again. In the last three the function may have mailed before the answer failed, so
    // that batch is unclear and must stay out of a retry.
    const Case cases[] = {
        {"403", MailFailure::forbidden, false},
        {"blocked sender", MailFailure::blockedSender, false},
        {"not delivered", MailFailure::notDelivered, false},
        {"500", MailFailure::serverError, true},
        {"relay error", MailFailure::relayError, true},
        {"reply lost after sending", MailFailure::lostReply, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend->reset();
        SetUp();
        const QList<QUuid> ids = addInvitedGuests(120);
        // The first two requests succeed and the third fails, which leaves 100 recipients sent and
        // 20 in the batch that failed.
        mail->failMailCall(c.failure, 3);

        const std::optional<PartialSendError> error =
            runExpecting<PartialSendError>(service().sendEventInvites(ids, false));
        ASSERT_TRUE(error);

        EXPECT_EQ(error->sentIds(), ids.mid(0, 100));
        // The last 20 ids are in exactly one of the two lists: a recipient in both, or in neither,
        // would be mailed twice or forgotten.
        EXPECT_EQ(error->unclearIds(), c.thirdBatchUnclear ? ids.mid(100) : QList<QUuid>());
        EXPECT_EQ(error->notSentIds(), c.thirdBatchUnclear ? QList<QUuid>() : ids.mid(100));
        EXPECT_EQ(error->sent(), 100);
        EXPECT_TRUE(error->description().startsWith(QStringLiteral("100 sent, "))) << error->description().toStdString();

        // The retry uses the error's own list. After a refusal it holds 20 ids; after an unclear
        // failure it is empty and nothing is sent.
        const SendEventInviteResult retry = run(service().sendEventInvites(error->notSentIds(), false));
        EXPECT_EQ(retry.sent, c.thirdBatchUnclear ? 0 : 20);
        // Looks at the mails themselves and not at the reported counts: over the first send and
        // the retry together, no invitation is mailed twice. Recipients of an unclear batch may
        // have none, hence at most one.
        for (const QUuid &id : ids)
            EXPECT_LE(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(id)), 1);
    }
}

TEST_F(EventMailTest, TheCauseOfACutOffSendIsKeptToClassifyOn)
{
    // 60 ids make requests of 50 and 10. The second is refused after the first went out, which is
    // why the error is a PartialSendError and not the plain HTTP error.
    const QList<QUuid> ids = addInvitedGuests(60);
    mail->failMailCall(MailFailure::forbidden, 2);

    const std::optional<PartialSendError> error = runExpecting<PartialSendError>(service().sendEventInvites(ids, false));
    ASSERT_TRUE(error);
    try {
        // The cause is kept as an exception pointer, so its type is found by throwing it again;
        // any other type ends in the failure below.
        std::rethrow_exception(error->cause());
    } catch (const FunctionsHttpError &cause) {
        EXPECT_EQ(cause.status(), 403);
    } catch (...) {
        ADD_FAILURE() << "the cause is not the function's HTTP error";
    }
}

// A first request refused outright sent nothing: its own failure comes back.
TEST_F(EventMailTest, RefusalsOfTheFirstRequestAreTheirOwnFailures)
{
    // Three ids fit in one request, so there is no earlier batch that could already have been
    // sent.
    const QList<QUuid> ids = addInvitedGuests(3);
    {
        // The failure is arranged anew before each send in this test.
        mail->failMailCall(MailFailure::blockedSender);
        const std::optional<SendBlockedError> blocked = runExpecting<SendBlockedError>(service().sendEventInvites(ids, false));
        ASSERT_TRUE(blocked);
        EXPECT_EQ(blocked->message(), QString::fromLatin1(localbackend::EventMailStandIn::kBlockedSenderText));
    }
    {
        // A 403 is the function's HTTP error whatever its body names.
        mail->failMailCall(MailFailure::forbidden);
        const std::optional<FunctionsHttpError> forbidden =
            runExpecting<FunctionsHttpError>(service().sendEventInvites(ids, false));
        ASSERT_TRUE(forbidden);
        EXPECT_EQ(forbidden->status(), 403);
    }
    {
        mail->failMailCall(MailFailure::notDelivered);
        const std::optional<EventMailNotSentError> notSent =
            runExpecting<EventMailNotSentError>(service().sendEventInvites(ids, false));
        ASSERT_TRUE(notSent);
        EXPECT_EQ(notSent->error(), QStringLiteral("Mail provider unavailable"));
    }
    // Holds after all three refusals: none of them left a mail behind.
    EXPECT_TRUE(mail->mails.isEmpty());
    // A relay failure may have reached the function: reported as unclear.
    mail->failMailCall(MailFailure::relayError);
    const std::optional<PartialSendError> relay = runExpecting<PartialSendError>(service().sendEventInvites(ids, false));
    ASSERT_TRUE(relay);
    // Unlike a refusal, this is wrapped in a PartialSendError even though it hit the first
    // request, and all three ids are unclear.
    EXPECT_EQ(relay->unclearIds(), ids);
    EXPECT_THROW(std::rethrow_exception(relay->cause()), FunctionsRelayError);
}

TEST_F(EventMailTest, OnlyTheExactBlockedSenderCodeIsARefusal)
{
    struct Case
    {
        QJsonObject reply;
        std::optional<QString> blockedMessage; // none: not a refusal
    };
    // The reply's error text becomes the message, and a default stands in when there is none. The
    // third reply has the code in capitals and reports success, so it is read as an ordinary
    // result with one sent.
    const Case cases[] = {
        {QJsonObject{{"success", false}, {"code", "sender_domain_unverified"}, {"error", "Domain pending"}},
         QStringLiteral("Domain pending")},
        {QJsonObject{{"success", false}, {"code", "sender_domain_unverified"}}, SendBlockedError::defaultMessage()},
        {QJsonObject{{"success", true}, {"sent", 1}, {"code", "SENDER_DOMAIN_UNVERIFIED"}}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Each pass replaces the handler, which keeps its own copy of the reply.
        standIn.functions().setFunction(QString::fromLatin1(EventsService::kSendCancellationFunction),
                                        [reply = c.reply](const localbackend::FunctionCall &) {
                                            return localbackend::HttpResponse::json(200, reply);
                                        });
        if (c.blockedMessage) {
            const std::optional<SendBlockedError> error =
                runExpecting<SendBlockedError>(service().sendCancellationEmails(kMailEvent, std::nullopt));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message(), *c.blockedMessage);
        } else {
            EXPECT_EQ(run(service().sendCancellationEmails(kMailEvent, std::nullopt)).sent, 1);
        }
    }
}

TEST_F(EventMailTest, SaveTheDateReadsItsRecipientsUnlessARetryNamesThem)
{
    addInvitedGuests(55);
    const QList<QUuid> guests = legacyGuestIds();
    // Marks the first guest as already served without a mail being recorded, which matters for the
    // count at the end.
    mail->stdMailState[uuidText(guests[0])] = QJsonObject{{"std_email_status", "sent"}};

    const SendEventStdResult first = run(service().sendStdEmails(kMailEvent, true));
    // 55 guests less the one already served leaves 54, sent in requests of 50 and 4.
    EXPECT_EQ(first.sent, 54);
    const QList<QJsonObject> bodies = bodiesOf(EventsService::kSendEventStdFunction);
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0].value(QStringLiteral("only_unsent")), QJsonValue(true));
    EXPECT_EQ(bodies[0].value(QStringLiteral("event_id")).toString(), uuidText(kMailEvent));
    // Both batches joined give the unsent guests in list order, without the first one.
    EXPECT_EQ(idsOf(bodies[0].value(QStringLiteral("legacy_guest_ids"))) + idsOf(bodies[1].value(QStringLiteral("legacy_guest_ids"))),
              guests.mid(1));
    // The recipients are read once for the whole send, not once for each batch.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kStdLegacyRecipientsProcedure)).size(), 1);

    // Everyone has it now: nothing is read as unsent and nothing is sent.
    EXPECT_EQ(run(service().sendStdEmails(kMailEvent, true)), (SendEventStdResult{true, 0, 0, std::nullopt, std::nullopt}));
    EXPECT_EQ(bodiesOf(EventsService::kSendEventStdFunction).size(), 2);

    // Given ids: no recipient read.
    run(service().sendStdEmails(kMailEvent, false, QList<QUuid>{guests[0]}));
    // Still two reads, one for each of the sends above; the send with given ids added none.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kStdLegacyRecipientsProcedure)).size(), 2);
    // The guest marked as served gets a mail here after all, because a named list is sent as
    // given. It is the first one recorded for them.
    EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventStdFunction), uuidText(guests[0])), 1);
}

TEST_F(EventMailTest, SeatAssignmentsWithoutAListGoToSeatedGuestsOnly)
{
    addInvitedGuests(3);
    // Three guests cover the three states: a seat, an empty label and no label set here. Just the
    // first counts as seated.
    mail->legacyGuests[0].insert(QStringLiteral("seat_label"), QStringLiteral("T1-4"));
    mail->legacyGuests[1].insert(QStringLiteral("seat_label"), QString());
    mail->publishTables(*backend);

    const SendSeatAssignmentResult result = run(service().sendSeatAssignments(kMailEvent, std::nullopt, true));

    EXPECT_EQ(result.sent, 1);
    const QList<QJsonObject> bodies = bodiesOf(EventsService::kSendSeatAssignmentFunction);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(idsOf(bodies[0].value(QStringLiteral("legacy_guest_ids"))), QList<QUuid>{legacyGuestIds()[0]});
    EXPECT_EQ(bodies[0].value(QStringLiteral("is_update")), QJsonValue(true));

    // An empty list sends nothing and reads nothing.
    standIn.clearRequests();
    EXPECT_EQ(run(service().sendSeatAssignments(kMailEvent, QList<QUuid>(), false)).sent, 0);
    EXPECT_TRUE(standIn.requests().isEmpty());
}

TEST_F(EventMailTest, NoticesLeaveOutAnAbsentReasonAndFailWhenNotSent)
{
    addInvitedGuests(2);
    const SendCancellationResult cancelled = run(service().sendCancellationEmails(kMailEvent, std::nullopt));
    EXPECT_EQ(cancelled.total, 2);
    EXPECT_EQ(cancelled.message, QStringLiteral("Notices sent"));
    run(service().sendCancellationEmails(kMailEvent, QStringLiteral("Venue flooded")));
    run(service().sendRescheduleEmails(kMailEvent, std::nullopt));
    const QList<QJsonObject> cancellations = bodiesOf(EventsService::kSendCancellationFunction);
    ASSERT_EQ(cancellations.size(), 2);
    // Without a reason the field is left out altogether, not sent as null or as an empty string.
    EXPECT_EQ(cancellations[0].keys(), QStringList{QStringLiteral("event_id")});
    EXPECT_EQ(cancellations[1].value(QStringLiteral("cancellation_reason")), QJsonValue(QStringLiteral("Venue flooded")));
    // value(0) gives an empty object if no request was made, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(bodiesOf(EventsService::kSendRescheduleFunction).value(0).keys(), QStringList{QStringLiteral("event_id")});

    // The HTTP status is 200, so the failure shows in the success field alone. The reply has no
    // error field, and its message becomes the error's text.
    standIn.functions().setFunction(QString::fromLatin1(EventsService::kSendRescheduleFunction),
                                    [](const localbackend::FunctionCall &) {
                                        return localbackend::HttpResponse::json(
                                            200, QJsonObject{{"success", false}, {"total", 2}, {"message", "No guests to notify"}});
                                    });
    const std::optional<EventMailNotSentError> error =
        runExpecting<EventMailNotSentError>(service().sendRescheduleEmails(kMailEvent, QStringLiteral("2027-01-02")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error(), QStringLiteral("No guests to notify"));
}

TEST_F(EventMailTest, ALogOfSendsHoldsNoAddressOrToken)
{
    // Has to exist before the first send, so that the lines of all four calls below are captured.
    DiagnosticCapture capture;
    const QList<QUuid> ids = addInvitedGuests(60);
    // 60 ids make two requests, and losing the second reply gives the log its count of 50 out of
    // 60.
    mail->failMailCall(MailFailure::lostReply, 2);
    runExpecting<PartialSendError>(service().sendEventInvites(ids, false));
    run(service().sendStdEmails(kMailEvent, false));
    run(service().sendCancellationEmails(kMailEvent, QStringLiteral("Rain")));
    run(service().fetchLegacyInvitationStatus(kMailEvent));

    EXPECT_TRUE(capture.contains(u"orvo-send-event-invite stopped after 50 of 60 recipients (HTTP 504), outcome unclear"))
        << capture.lines().join(QLatin1Char('\n')).toStdString();
    // Matches any run of characters without spaces around an at sign, broader than a valid
    // address, so a partly cut address is caught too.
    const QRegularExpression address(QStringLiteral("[^\\s@]+@[^\\s@]+"));
    for (const QString &line : capture.lines()) {
        EXPECT_FALSE(address.match(line).hasMatch()) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("secret"))) << line.toStdString();
    }
}

// The demo workspace sends its own invitations: the stand-in seeded from the
// demo's event answers records them.
class EventMailDemo : public BackendClientTest
{
};

TEST_F(EventMailDemo, TheDemoDinnersInvitationsCanBeSentAndReminded)
{
    standIn.installDemo();
    signIn(userToken());
    const EventsService service(*http);
    // Takes the first demo event as the dinner, so the test depends on the order of the fixtures;
    // the check below stops it if that event has no invitations.
    const QUuid dinner(localbackend::demo::eventFixtures().first().event.value(QStringLiteral("id")).toString());

    const QList<LegacyEventInvitation> before = run(service.fetchLegacyInvitationStatus(dinner));
    ASSERT_FALSE(before.isEmpty());
    QList<QUuid> ids;
    for (const LegacyEventInvitation &invitation : before)
        ids.append(invitation.invitationId);

    const SendEventInviteResult sent = run(service.sendEventInvites(ids, true));
    EXPECT_EQ(sent.sent, ids.size());
    // A reminder is stamped as one and leaves the delivery as it was.
    const QList<LegacyEventInvitation> after = run(service.fetchLegacyInvitationStatus(dinner));
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        // The lists are compared by position, so both reads must return the invitations in the
        // same order.
        EXPECT_NE(after[i].reminderSentAt, before[i].reminderSentAt);
        EXPECT_EQ(after[i].deliveryStatus, before[i].deliveryStatus);
    }
    // One request carried all the reminders, so the demo's invitations fit within one batch of
    // fifty.
    EXPECT_EQ(standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).size(), 1);
}

} // namespace
} // namespace orvo::test
