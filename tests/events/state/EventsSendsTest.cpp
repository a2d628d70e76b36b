#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "localbackend/functions/FunctionsService.h"

#include <QSet>

namespace orvo::test {
namespace {

class EventsSendsTest : public EventsStateTest
{
protected:
    QList<QJsonObject> bodiesOf(const char *function) const
    {
        QList<QJsonObject> bodies;
        for (const localbackend::FunctionCall &call : standIn.functions().calls(QString::fromLatin1(function)))
            bodies.append(call.request.jsonBody().toObject());
        return bodies;
    }
};

// The cancellation e-mails are decided from the cancelled event's own
// invitations, whatever event is on screen.
TEST_F(EventsSendsTest, CancellingAnUnselectedEventMailsItsOwnInvitees)
{
    const QUuid shown = addEvent(QStringLiteral("On screen"));
    const QUuid cancelled = addEvent(QStringLiteral("Cancelled"));
    addInvitedLegacy(cancelled, 2, QStringLiteral("delivered"));
    openAndLoad(shown);
    ASSERT_TRUE(store->legacyInvitations.isEmpty());

    await(store->setEventStatus(cancelled, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")),
          kStandInFinishes);
    const QList<QJsonObject> bodies = bodiesOf(EventsService::kSendCancellationFunction);
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(QUuid(bodies.first().value(QStringLiteral("event_id")).toString()), cancelled);
    EXPECT_EQ(bodies.first().value(QStringLiteral("cancellation_reason")).toString(), QStringLiteral("Venue flooded"));
    EXPECT_EQ(store->cancellationSendFeedback.value(cancelled).text, QStringLiteral("2 cancellation emails sent"));
    EXPECT_FALSE(store->cancellationSendFeedback.contains(shown));
    EXPECT_FALSE(store->isSendingCancellationOf(cancelled));
    EXPECT_EQ(store->selectedEventId, shown) << "the selection is not touched";

    // An event whose invitations never went out mails nobody.
    const QUuid quiet = addEvent(QStringLiteral("Quiet"));
    addInvitedLegacy(quiet, 1, QStringLiteral("pending"));
    await(store->setEventStatus(quiet, QStringLiteral("cancelled"), std::nullopt), kStandInFinishes);
    EXPECT_EQ(bodiesOf(EventsService::kSendCancellationFunction).size(), 1);
}

// The service takes a cancelled event's cancellation again (a new reason):
// its guests were told when it was first cancelled, by this desk or another,
// and are not mailed again.
TEST_F(EventsSendsTest, AnEventCancelledAgainMailsNoSecondNotice)
{
    const QUuid ours = addEvent(QStringLiteral("Ours"));
    const QUuid theirs = addEvent(QStringLiteral("Theirs"));
    addInvitedLegacy(ours, 2, QStringLiteral("delivered"));
    addInvitedLegacy(theirs, 1, QStringLiteral("sent"));
    openAndLoad(ours);

    await(store->setEventStatus(ours, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")), kStandInFinishes);
    ASSERT_EQ(bodiesOf(EventsService::kSendCancellationFunction).size(), 1);
    await(store->setEventStatus(ours, QStringLiteral("cancelled"), QStringLiteral("Venue flooded, for good")),
          kStandInFinishes);
    EXPECT_FALSE(store->errorMessage);
    EXPECT_EQ(events->event(uuidText(ours))->value(QStringLiteral("cancellation_reason")).toString(),
              QStringLiteral("Venue flooded, for good"));
    EXPECT_EQ(bodiesOf(EventsService::kSendCancellationFunction).size(), 1) << "pressed again on this desk";
    EXPECT_FALSE(store->cancellationSendFeedback.contains(ours)) << "the first cancellation's mails are not this one's";

    // Another desk cancelled it after this desk read the list.
    events->event(uuidText(theirs))->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
    events->publishEvents();
    await(store->setEventStatus(theirs, QStringLiteral("cancelled"), QStringLiteral("Storm")), kStandInFinishes);
    EXPECT_FALSE(store->errorMessage);
    EXPECT_EQ(bodiesOf(EventsService::kSendCancellationFunction).size(), 1) << "cancelled by another desk first";
    EXPECT_FALSE(store->cancellationSendFeedback.contains(theirs));
}

// A cancellation whose answer is lost while another desk cancels the event
// for its own reason: that cancellation is no receipt of this desk's, so
// this desk mails no notices of its own reason, and neither the first
// attempt nor the press again shows it made or sends it a second time.
TEST_F(EventsSendsTest, AColleaguesCancellationIsNoReceiptOfALostOne)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 2, QStringLiteral("delivered"));
    openAndLoad(eventId);
    const localbackend::RequestMatch statusCall = StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetEventStatusProcedure));
    standIn.addFault(statusCall, localbackend::Fault::status(504));
    const QMetaObject::Connection colleague = QObject::connect(
        &standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
        [this, eventId, statusCall](const localbackend::HttpRequest &request) {
            if (!statusCall.matches(request))
                return;
            QJsonObject *row = events->event(uuidText(eventId));
            row->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
            row->insert(QStringLiteral("cancellation_reason"), QStringLiteral("Speaker ill"));
            row->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            events->publishEvents();
        });
    for (const char *press : {"first press", "pressed again"}) {
        SCOPED_TRACE(press);
        await(store->setEventStatus(eventId, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")),
              kStandInFinishes);
        QObject::disconnect(colleague);
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_FALSE(store->eventChangeWrite().outcome()->isApplied());
        EXPECT_TRUE(bodiesOf(EventsService::kSendCancellationFunction).isEmpty()) << "no notices of this desk's reason";
        EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetEventStatusProcedure)).size(), 0)
            << "never sent over the colleague's";
        EXPECT_EQ(events->event(uuidText(eventId))->value(QStringLiteral("cancellation_reason")).toString(),
                  QStringLiteral("Speaker ill"));
    }
}

// A reminder batch that stops half way says how many went and how many did
// not, reloads the counts, and a second run mails only the rest.
TEST_F(EventsSendsTest, PartialReminderBatchReportsCountsAndRetryMailsOnlyTheRest)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QList<QUuid> invited = addInvitedLegacy(eventId, 60);
    openAndLoad(eventId);
    ASSERT_EQ(store->legacyReminderInvitationIds().size(), 60);

    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::serverError, 2);
    await(store->sendReminders(eventId), kStandInFinishes);
    EXPECT_TRUE(store->reminderFailed);
    ASSERT_TRUE(store->reminderMessage);
    // The 500 may have come after some mails went out: the check reads the
    // reminder marks and finds the ten not reminded. The line says so in the
    // console's words, never with the status or the server's text.
    EXPECT_TRUE(store->reminderMessage->startsWith(QStringLiteral("50 sent, 10 not sent. ")))
        << store->reminderMessage->toStdString();
    EXPECT_FALSE(store->reminderMessage->contains(QStringLiteral("500")));
    EXPECT_FALSE(store->reminderMessage->contains(QStringLiteral("internal error")));
    EXPECT_FALSE(store->isSendingReminders());
    EXPECT_EQ(store->legacyReminderInvitationIds().size(), 10) << "the counts were reloaded";

    await(store->sendReminders(eventId), kStandInFinishes);
    EXPECT_FALSE(store->reminderFailed);
    EXPECT_EQ(store->reminderMessage, QStringLiteral("Reminders sent: 10 emails \u00B7 0 push notifications."));
    for (const QUuid &id : invited)
        EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(id)), 1);
    EXPECT_TRUE(store->legacyReminderInvitationIds().isEmpty());
}

// A batch answered "success, 2 failed": the result says so where the
// operator is looking, and the retry it offers mails only those two.
TEST_F(EventsSendsTest, FailuresInsideABatchAreReportedAndOfferedAgainAlone)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QList<QUuid> invited = addInvitedLegacy(eventId, 5);
    // The mail function fails those it has no address for.
    for (qsizetype i = 0; i < 2; ++i)
        mail->legacyInvitations[i].insert(QStringLiteral("recipient_email"), QString());
    mail->publishTables(standIn.backend());
    openAndLoad(eventId);

    await(store->sendReminders(eventId), kStandInFinishes);
    EXPECT_TRUE(store->reminderFailed);
    EXPECT_EQ(store->reminderMessage,
              QStringLiteral("Reminders sent: 3 emails \u00B7 0 push notifications. 2 emails failed."));
    EXPECT_EQ(store->reminderRetryCount(eventId), 2);
    EXPECT_EQ(store->legacyReminderInvitationIds().size(), 2) << "the reload shows the two not reminded";

    for (qsizetype i = 0; i < 2; ++i)
        mail->legacyInvitations[i].insert(QStringLiteral("recipient_email"), QStringLiteral("late%1@example.test").arg(i));
    const qsizetype pushesBefore = callCount(EventsService::kSendMemberRemindersProcedure);
    await(store->retryFailedReminders(eventId), kStandInFinishes);
    EXPECT_FALSE(store->reminderFailed);
    EXPECT_EQ(store->reminderMessage, QStringLiteral("Reminders sent: 2 emails \u00B7 0 push notifications."));
    EXPECT_EQ(store->reminderRetryCount(eventId), 0);
    EXPECT_EQ(callCount(EventsService::kSendMemberRemindersProcedure), pushesBefore) << "no push again";
    for (const QUuid &id : invited)
        EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(id)), 1);
    EXPECT_TRUE(store->legacyReminderInvitationIds().isEmpty());
}

// A second press while a send runs starts nothing.
TEST_F(EventsSendsTest, SecondPressDoesNotStartASecondSend)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 3);
    openAndLoad(eventId);
    RunningTask first(store->sendReminders(eventId));
    EXPECT_TRUE(store->isSendingReminders());
    await(store->sendReminders(eventId), kStandInFinishes);
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).size(), 1);
    EXPECT_EQ(store->reminderMessage, QStringLiteral("Reminders sent: 3 emails \u00B7 0 push notifications."));
}

// The reminders confirmed, then another event opened before their end: what
// became of them is still said (the detail's result goes with the detail),
// naming the event left. Left while the marks were read, nobody is mailed
// from the roster left behind; left while the mails were out, their refusal
// reads as it does on the event itself.
TEST_F(EventsSendsTest, RemindersOfAnEventLeftBeforeTheirEndSayWhatBecameOfThem)
{
    const auto mailsSent = [this] {
        return standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).size();
    };
    // The refusal as the event itself shows it.
    const QUuid stayed = addEvent(QStringLiteral("Stayed on"));
    addInvitedLegacy(stayed, 2);
    openAndLoad(stayed);
    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);
    await(store->sendReminders(stayed), kStandInFinishes);
    ASSERT_TRUE(store->reminderFailed);
    ASSERT_TRUE(store->reminderMessage);
    const QString refusal = *store->reminderMessage;

    struct Row
    {
        const char *name;
        localbackend::RequestMatch held; // what is under way as the operator leaves
        bool refused;                    // the mail function refuses once let go
        qsizetype mailCalls;             // the function's calls the run makes
        QString said;                    // after the event's title
    };
    const std::vector<Row> rows = {
        {"left while the marks are read", StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyInvitationStatusProcedure)),
         false, 0, QString::fromUtf8(EventsState::kRemindersLeftText)},
        {"left while the mails are out",
         localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/")
                                            + QString::fromLatin1(EventsService::kSendEventInviteFunction)),
         true, 1, refusal},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString title = QStringLiteral("Left %1").arg(row.refused ? 2 : 1);
        const QUuid left = addEvent(title);
        addInvitedLegacy(left, 2);
        const QUuid other = addEvent(QStringLiteral("Opened meanwhile"));
        openAndLoad(left);
        if (row.refused)
            mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);
        const qsizetype before = mailsSent();
        const quint64 held = standIn.addFault(row.held, localbackend::Fault::suspend());
        RunningTask running(store->sendReminders(left));
        ASSERT_TRUE(standIn.waitForSuspended());
        standIn.removeFault(held);
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_EQ(mailsSent() - before, row.mailCalls);
        EXPECT_TRUE(store->reminderFailed);
        EXPECT_EQ(store->reminderMessage, title + QStringLiteral(": ") + row.said);
        store->reminderMessage.reset();
        store->reminderFailed = false;
    }
}

TEST_F(EventsSendsTest, LegacyInvitationsSendOnlyPendingOnes)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 2, QStringLiteral("pending"));
    addInvitedLegacy(eventId, 1, QStringLiteral("failed"));
    openAndLoad(eventId);
    await(store->createAndSendLegacyInvitations(eventId), kStandInFinishes);
    ASSERT_TRUE(store->legacySendFeedback) << store->legacyInvitationsError.value_or(QString()).toStdString();
    EXPECT_EQ(store->legacySendFeedback->text, QStringLiteral("2 invitations sent"));
    EXPECT_FALSE(store->isSendingLegacyInvitations());

    await(store->createAndSendLegacyInvitations(eventId), kStandInFinishes);
    EXPECT_TRUE(store->legacySendFeedback->text.endsWith(QStringLiteral(" created, 0 to send (all already sent)")));
}

// The send picks from the invitations its own reload returned: a reload that
// fails while older rows are shown sends nothing and says why, so invitations
// that went out meanwhile are not mailed twice.
TEST_F(EventsSendsTest, LegacySendGoesAheadOnlyOnAReloadThatApplied)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QList<QUuid> invitations = addInvitedLegacy(eventId, 2, QStringLiteral("pending"));
    openAndLoad(eventId);
    ASSERT_EQ(store->legacyInvitations.size(), 2);
    // Sent from elsewhere; this console still shows them pending.
    for (QJsonObject &row : mail->legacyInvitations)
        row.insert(QStringLiteral("delivery_status"), QStringLiteral("delivered"));
    mail->publishTables(standIn.backend());
    const quint64 fault = standIn.addFault(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyInvitationStatusProcedure)),
        localbackend::Fault::status(400, R"({"code":"P0001","message":"boom","details":null,"hint":null})").persistent());

    for (int press = 0; press < 2; ++press) {
        await(store->createAndSendLegacyInvitations(eventId), kStandInFinishes);
        EXPECT_TRUE(standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).isEmpty());
        EXPECT_FALSE(store->legacySendFeedback);
        EXPECT_EQ(store->legacyInvitationsError, QString::fromUtf8(EventsState::kLegacyInvitationsUnreadText));
        EXPECT_FALSE(store->isSendingLegacyInvitations());
    }

    standIn.removeFault(fault);
    await(store->createAndSendLegacyInvitations(eventId), kStandInFinishes);
    for (const QUuid &id : invitations)
        EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(id)), 0);
    EXPECT_FALSE(store->legacyInvitationsError);
    ASSERT_TRUE(store->legacySendFeedback);
    EXPECT_TRUE(store->legacySendFeedback->text.endsWith(QStringLiteral(" created, 0 to send (all already sent)")));
}

// A send still out for one event neither blocks nor reports on the next
// event opened.
TEST_F(EventsSendsTest, LegacySendKeepsToItsEvent)
{
    const QUuid first = addEvent(QStringLiteral("First"));
    addInvitedLegacy(first, 2, QStringLiteral("pending"));
    const QUuid second = addEvent(QStringLiteral("Second"));
    addInvitedLegacy(second, 1, QStringLiteral("pending"));
    openAndLoad(first);
    standIn.addFault(localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/")
                                                        + QString::fromLatin1(EventsService::kSendEventInviteFunction)),
                     localbackend::Fault::suspend());
    RunningTask running(store->createAndSendLegacyInvitations(first));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isSendingLegacyInvitations());

    openAndLoad(second);
    EXPECT_FALSE(store->isSendingLegacyInvitations());
    standIn.releaseSuspended();
    ASSERT_TRUE(running.finish());
    EXPECT_FALSE(store->legacySendFeedback) << "the first event's result is not the second's";
    EXPECT_FALSE(store->legacyInvitationsError);
    EXPECT_FALSE(store->isSendingLegacyInvitations());

    await(store->createAndSendLegacyInvitations(second), kStandInFinishes);
    EXPECT_EQ(store->legacySendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("1 invitation sent"));
}

// The new-date e-mail's outcome has its own place, with its event: the
// reminders' result is never written by it.
// The activation's "no" ends it there: the console's refusal, no check of
// whether it went through, and the next press goes out at once.
TEST_F(EventsSendsTest, ASaveTheDateActivationAnsweredNoIsARefusal)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 1);
    openAndLoad(eventId);
    const QString activation = QString::fromLatin1(EventsService::kActivateStdMembersProcedure);
    const QString stateRead = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(EventsService::kStdStateProcedure);
    const auto memberStatus = [&] {
        return mail->stdStates.value(uuidText(eventId).toUpper()).value(QStringLiteral("std_member_status")).toString();
    };
    for (const QByteArray &no : {QByteArray("false"), QByteArray(R"({"success":false})"),
                                QByteArray(R"([{"success":false,"error":"not allowed"}])")}) {
        SCOPED_TRACE(no.toStdString());
        standIn.addFault(StandIn::rpcMatch(activation),
                         localbackend::Fault::respond(localbackend::HttpResponse::text(200, no, "application/json")));
        const qsizetype readsBefore = standIn.requestsUnder(stateRead).size();
        await(store->activateStdMembers(eventId), kStandInFinishes);
        EXPECT_EQ(store->stdError, std::optional<QString>(QStringLiteral("The change was not saved. Please try again.")));
        EXPECT_FALSE(store->stdMemberFeedback);
        EXPECT_EQ(standIn.requestsUnder(stateRead).size(), readsBefore) << "a definite no is not checked";
        EXPECT_NE(memberStatus(), QStringLiteral("activated"));
    }
    const qsizetype activationsBefore = standIn.requestsUnder(QStringLiteral("/rest/v1/rpc/") + activation).size();
    await(store->activateStdMembers(eventId), kStandInFinishes);
    EXPECT_FALSE(store->stdError);
    EXPECT_TRUE(store->stdMemberFeedback);
    EXPECT_EQ(memberStatus(), QStringLiteral("activated"));
    EXPECT_EQ(standIn.requestsUnder(QStringLiteral("/rest/v1/rpc/") + activation).size(), activationsBefore + 1);
}

// The activation counts the members on the event's guest list, also those
// added from the console since the event was seeded.
TEST_F(EventsSendsTest, TheActivationCountsTheMembersOnTheGuestList)
{
    const QUuid eventId = addEvent(QStringLiteral("Members Evening"));
    for (const QString &name : {QStringLiteral("Ana Costa"), QStringLiteral("Ben Ode")})
        addGuest(eventId, name);
    openAndLoad(eventId);
    await(store->activateStdMembers(eventId), kStandInFinishes);
    EXPECT_FALSE(store->stdError);
    EXPECT_EQ(store->stdMemberFeedback, QStringLiteral("Save-the-Date activated for 2 members"));
}

// A receipt's line is written after the reload that follows it. When the
// operator opens another event while that reload is out, the line belongs
// to no one on screen: the press's event is no longer shown, so nothing is
// said over the other event (its save-the-date line, the reminders' result).
TEST_F(EventsSendsTest, AReceiptWhoseReloadEndsOnAnotherEventSaysNothingThere)
{
    struct Row
    {
        const char *name;
        // Seeds the pressed event's guests before it is opened.
        std::function<void(const QUuid &)> seed;
        // The press, made once the event is open and loaded.
        std::function<QCoro::Task<void>(const QUuid &)> press;
        // The procedure the reload after the receipt calls first.
        const char *reload;
    };
    const auto memberGuest = [this](const QUuid &eventId) {
        const QJsonObject guest = addGuest(eventId, QStringLiteral("Ana Costa"));
        mail->memberGuests.append({{QStringLiteral("member_id"), guest.value(QStringLiteral("out_member_id")).toString()},
                                     {QStringLiteral("event_id"), uuidText(eventId)},
                                     {QStringLiteral("rsvp_status"), QStringLiteral("pending")}});
    };
    const std::vector<Row> rows = {
        {"the save-the-date's members switched on",
         [this](const QUuid &eventId) { addInvitedLegacy(eventId, 1); },
         [this](const QUuid &eventId) { return store->activateStdMembers(eventId); },
         EventsService::kStdStateProcedure},
        {"a legacy guest's e-mail reminder",
         [this](const QUuid &eventId) { addInvitedLegacy(eventId, 1); },
         [this](const QUuid &eventId) {
             UnifiedGuestRow row;
             row.id = store->legacyInvitations.value(0).legacyGuestId;
             row.channel = GuestChannel::legacy;
             row.displayName = QStringLiteral("Guest 0");
             return store->sendGuestReminder(row, eventId);
         },
         EventsService::kLegacyInvitationStatusProcedure},
        {"a member's push reminder", memberGuest,
         [this](const QUuid &eventId) {
             UnifiedGuestRow row;
             row.id = store->guests.value(0).outId;
             row.channel = GuestChannel::orvo;
             row.displayName = QStringLiteral("Ana Costa");
             return store->sendGuestReminder(row, eventId);
         },
         EventsService::kEventInvitationsProcedure},
        {"the members who put off deciding reminded",
         [this, memberGuest](const QUuid &eventId) {
             memberGuest(eventId);
             events->invitations[localbackend::EventsStandIn::key(uuidText(eventId))].first().insert(
                 QStringLiteral("decide_later_at"), QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate));
         },
         [this](const QUuid &eventId) { return store->remindDecideLaterMembers(eventId); },
         EventsService::kEventInvitationsProcedure},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid pressed = addEvent(QStringLiteral("Pressed"));
        row.seed(pressed);
        const QUuid other = addEvent(QStringLiteral("Opened meanwhile"));
        openAndLoad(pressed);
        const quint64 held =
            standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(row.reload)), localbackend::Fault::holdAnswer());
        RunningTask running(row.press(pressed));
        ASSERT_TRUE(standIn.waitForSuspended()) << "the receipt's reload reached the stand-in";
        openAndLoad(other);
        standIn.releaseSuspended();
        ASSERT_TRUE(running.finish());
        standIn.removeFault(held);
        EXPECT_EQ(store->shownEventId(), other);
        EXPECT_FALSE(store->stdMemberFeedback) << store->stdMemberFeedback->toStdString();
        EXPECT_FALSE(store->stdError) << store->stdError->toStdString();
        EXPECT_FALSE(store->reminderMessage) << store->reminderMessage->toStdString();
    }
}

TEST_F(EventsSendsTest, NewDateEmailOutcomes)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    await(store->sendNewDateEmail(eventId, QStringLiteral("2031-04-01T18:00:00Z")), kStandInFinishes);
    EXPECT_EQ(store->newDateMessage, QStringLiteral("No invited legacy guests to email about the new date."));
    EXPECT_FALSE(store->newDateFailed);
    EXPECT_EQ(store->newDateEventId, eventId);
    addInvitedLegacy(eventId, 1);
    await(store->sendNewDateEmail(eventId, std::nullopt), kStandInFinishes);
    EXPECT_EQ(store->newDateMessage, QStringLiteral("New-date email sent to 1 invited guest."));
    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);
    await(store->sendNewDateEmail(eventId, std::nullopt), kStandInFinishes);
    EXPECT_TRUE(store->newDateFailed);
    ASSERT_TRUE(store->newDateMessage);
    EXPECT_TRUE(store->newDateMessage->startsWith(QStringLiteral("Couldn't send the new-date email. ")));
    EXPECT_FALSE(store->reminderMessage) << "the reminders' result is not the new date's";
    EXPECT_FALSE(store->reminderFailed);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// Seat e-mails that stop part-way keep the rest for a retry, which mails
// only them.
TEST_F(EventsSendsTest, SeatEmailsStoppedPartWayRetryOnlyTheRest)
{
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    addInvitedLegacy(eventId, 60);
    for (qsizetype i = 0; i < mail->legacyGuests.size(); ++i)
        mail->legacyGuests[i].insert(QStringLiteral("seat_label"), QStringLiteral("T1-%1").arg(i + 1));
    mail->publishTables(standIn.backend());
    openAndLoad(eventId);

    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::notDelivered, 2);
    await(store->sendPublishedSeatEmails(eventId), kStandInFinishes);
    ASSERT_TRUE(store->seatingMailFeedback);
    EXPECT_TRUE(store->seatingMailFeedback->startsWith(QStringLiteral("50 sent, 10 not sent")))
        << store->seatingMailFeedback->toStdString();
    EXPECT_FALSE(store->seatingError) << "the mails' line, not the seating's";
    ASSERT_TRUE(store->hasSeatEmailRetry(eventId));

    await(store->retrySeatAssignmentEmails(eventId), kStandInFinishes);
    EXPECT_FALSE(store->hasSeatEmailRetry(eventId));
    for (const QJsonObject &guest : std::as_const(mail->legacyGuests))
        EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendSeatAssignmentFunction),
                                guest.value(QStringLiteral("id")).toString()),
                  1);
}

} // namespace
} // namespace orvo::test

namespace orvo::test {
namespace {

// Seat e-mails that fail outright are told on the mails' own line, in place
// of an earlier send's count; the seating itself shows no failure.
TEST_F(EventsSendsTest, SeatEmailsThatFailOutrightAreTold)
{
    const QUuid eventId = addEvent(QStringLiteral("Dinner"), QStringLiteral("dinner"));
    addInvitedLegacy(eventId, 1);
    mail->legacyGuests.first().insert(QStringLiteral("seat_label"), QStringLiteral("T1-1"));
    mail->publishTables(standIn.backend());
    openAndLoad(eventId);
    using Failure = localbackend::EventMailStandIn::MailFailure;
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"answered success false", [&] { mail->failMailCall(Failure::notDelivered); }},
        {"refused with a 4xx", [&] { mail->failMailCall(Failure::forbidden); }},
        {"the seated guests could not be read",
         [&] {
             standIn.addFault(localbackend::RequestMatch::prefix(
                                  QStringLiteral("/rest/v1/") + QString::fromLatin1(EventsService::kLegacyEventGuestsTable),
                                  QStringLiteral("GET")),
                              localbackend::Fault::status(400, R"({"code":"42703","message":"column does not exist"})"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        await(store->sendPublishedSeatEmails(eventId), kStandInFinishes);
        ASSERT_EQ(store->seatingMailFeedback, QStringLiteral("Seat e-mails: 1 sent, 0 failed"));
        EXPECT_FALSE(store->seatingError);

        c.arrange();
        await(store->sendPublishedSeatEmails(eventId), kStandInFinishes);
        ASSERT_TRUE(store->seatingMailFeedback);
        EXPECT_TRUE(store->seatingMailFeedback->startsWith(QStringLiteral("Seat e-mails were not sent: ")))
            << store->seatingMailFeedback->toStdString();
        EXPECT_FALSE(store->seatingError) << store->seatingError->toStdString();
        EXPECT_FALSE(store->hasSeatEmailRetry(eventId));
        standIn.clearFaults();
    }
}

TEST_F(EventsSendsTest, OneGuestsReminder)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"));
    const QList<QUuid> invited = addInvitedLegacy(eventId, 1);
    openAndLoad(eventId);
    ASSERT_EQ(store->legacyInvitations.size(), 1);
    UnifiedGuestRow row;
    row.id = store->legacyInvitations.first().legacyGuestId;
    row.channel = GuestChannel::legacy;
    row.displayName = QStringLiteral("Guest 0");
    await(store->sendGuestReminder(row, eventId), kStandInFinishes);
    EXPECT_EQ(store->reminderMessage, QStringLiteral("Reminder sent to Guest 0 by email."));
    EXPECT_FALSE(store->reminderFailed);
    EXPECT_TRUE(store->legacyInvitations.first().reminderSentAt) << "the reload shows the reminder";

    // Reminded already, or a member not on this roster: nothing is sent, nothing said.
    const qsizetype calls = standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).size();
    await(store->sendGuestReminder(row, eventId), kStandInFinishes);
    UnifiedGuestRow member;
    member.id = QUuid::createUuid();
    member.channel = GuestChannel::orvo;
    member.displayName = QStringLiteral("Nobody");
    await(store->sendGuestReminder(member, eventId), kStandInFinishes);
    EXPECT_EQ(standIn.functions().calls(QString::fromLatin1(EventsService::kSendEventInviteFunction)).size(), calls);
    EXPECT_FALSE(store->reminderMessage);
    EXPECT_FALSE(store->isSendingReminders());
    EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(invited.first())), 1);
}

} // namespace
} // namespace orvo::test
