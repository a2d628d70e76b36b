#include "events/service/EventsServiceTestSupport.h"
#include "backend/BackendFailureText.h"

#include "events/service/EventsServiceErrors.h"
#include "localbackend/Fault.h"
#include "platform/async/CancelledError.h"
#include "platform/json/JsonError.h"

#include <QJsonDocument>
#include <QSet>

#include <functional>

namespace orvo::test {
namespace {

class EventProceduresTest : public EventsServiceTest
{
protected:
    // Fills in the choices a valid event needs beyond title and start, so that a case can spoil
    // one of those two arguments and be refused for that alone. The end and the venue stay unset,
    // which the round trip below relies on when it checks that no end is sent. Being static, it
    // can be called from the case lambdas, which hold no fixture.
    static CreateEventParams newEvent(const QString &title, const QString &startsAt)
    {
        CreateEventParams params(title, startsAt);
        params.pTimezone = QStringLiteral("Europe/Paris");
        params.pEventType = QStringLiteral("dinner");
        params.pStatus = QStringLiteral("planning");
        params.pGuestGround = QStringLiteral("invite_only");
        params.pPresentedAs = QStringLiteral("private");
        params.pInvitationMediaKind = QStringLiteral("image");
        params.pCompanionsMode = QStringLiteral("hybrid");
        params.pReminderMode = QStringLiteral("t_minus_24h");
        return params;
    }
};

// Covers the workspace filter, the sort order and the query that asks for both.
TEST_F(EventProceduresTest, EventListIsNewestFirstAndOnlyTheWorkspacesOwn)
{
    EXPECT_TRUE(run(service().fetchEvents()).isEmpty());
    // The other workspace's event is added while this one has none, so a list that is still empty
    // can only mean that the row was filtered out.
    addEvent(QStringLiteral("Elsewhere"), QStringLiteral("2026-12-01T10:00:00Z"), QStringLiteral("show"), kForeignTenant);
    EXPECT_TRUE(run(service().fetchEvents()).isEmpty());

    // The oldest event goes in first: an answer in order of insertion would start with Spring and
    // fail the checks below.
    addEvent(QStringLiteral("Spring"), QStringLiteral("2026-03-01T10:00:00Z"));
    addEvent(QStringLiteral("Autumn A"), QStringLiteral("2026-10-01T10:00:00Z"));
    addEvent(QStringLiteral("Autumn B"), QStringLiteral("2026-10-01T10:00:00Z"));
    QStringList titles;
    for (const EventRow &row : run(service().fetchEvents()))
        titles.append(row.title);
    // Events of the same start come in the order of their ids, so that the
    // pages of a long list follow one order.
    ASSERT_EQ(titles.size(), 3);
    // Which autumn event leads depends on their ids, which this test does not look at, so the
    // first two titles are compared as a set and just the place of Spring is fixed.
    EXPECT_EQ(QSet<QString>(titles.cbegin(), titles.cbegin() + 2), (QSet<QString>{"Autumn A", "Autumn B"}));
    EXPECT_EQ(titles.last(), QStringLiteral("Spring"));
    // The path has been read three times by now; the last request belongs to the list that was
    // just checked.
    const localbackend::HttpRequest read = standIn.requestsTo(QStringLiteral("/rest/v1/orvo_events")).last();
    EXPECT_EQ(read.queryItem(QStringLiteral("select")), QStringLiteral("*"));
    // PostgreSQL puts nulls first in a descending sort, so nullslast is what keeps events without
    // a start at the end. The id breaks ties between equal starts.
    EXPECT_EQ(read.queryItem(QStringLiteral("order")), QStringLiteral("starts_at.desc.nullslast,id.asc"));
}

// Follows one event through creation, a partial update and two reads, checking at both writes
// which parameters travel.
TEST_F(EventProceduresTest, CreateReadUpdateRoundTrip)
{
    CreateEventParams params = newEvent(QStringLiteral("Press Dinner"), QStringLiteral("2026-06-12T18:00:00Z"));
    params.pVenueName = QStringLiteral("Maison Ardent");
    const QUuid id = run(service().createEvent(params));
    // An unset end is left out of the call altogether; it is not sent as null.
    EXPECT_FALSE(lastCall(EventsService::kCreateEventProcedure).contains(QStringLiteral("p_ends_at")));

    // Creating returns just the id, so the stored columns are checked through a separate read. The
    // workspace was not among the parameters set here, yet the row carries the fixture's.
    const EventRow created = run(service().fetchEvent(id));
    EXPECT_EQ(created.title, QStringLiteral("Press Dinner"));
    EXPECT_EQ(created.venueName, QStringLiteral("Maison Ardent"));
    EXPECT_EQ(created.tenantId, kEventsTenant);

    // The id travels upper case whatever case it was given in.
    UpdateEventParams update(QUuid(uuidText(id).toLower()));
    // Two fields are set and the venue is not. The checks below need that gap: the venue must
    // survive the update, and its key must be missing from the call.
    update.pTitle = QStringLiteral("Press Dinner (moved)");
    update.pStartsAt = QStringLiteral("2026-06-13T18:00:00Z");
    const EventRow saved = run(service().updateEvent(update));
    EXPECT_EQ(saved.title, QStringLiteral("Press Dinner (moved)"));
    EXPECT_EQ(saved.venueName, QStringLiteral("Maison Ardent"));
    EXPECT_EQ(lastCall(EventsService::kUpdateEventProcedure).value(QStringLiteral("p_event_id")).toString(), uuidText(id));
    // Sorted keys make the comparison independent of the order of insertion. With title and start
    // set, exactly those two and the event id may appear; a further key could overwrite a column
    // the caller did not mean to touch.
    EXPECT_EQ(sortedKeys(lastCall(EventsService::kUpdateEventProcedure)),
              (QStringList{"p_event_id", "p_starts_at", "p_title"}));
    // Reading again shows that the new start was stored and not merely echoed in the update's
    // answer.
    EXPECT_EQ(run(service().fetchEvent(id)).startsAt, QStringLiteral("2026-06-13T18:00:00Z"));
}

// A refused write must surface as a PostgrestError with the database's code and the HTTP status,
// and must leave the stored event as it was.
TEST_F(EventProceduresTest, RefusedEventWritesAreFailures)
{
    const QUuid id = addEvent(QStringLiteral("Show"), QStringLiteral("2026-05-01T20:00:00Z"), QStringLiteral("show"));
    struct Case
    {
        // Printed when a check fails, since the loop's line number is the same for the four cases.
        const char *what;
        // Holds a function and not a task, because a QCoro task starts running as soon as it is
        // created. Stored tasks would all be under way before the loop reached the first of them.
        std::function<QCoro::Task<void>(const EventsService &)> call;
        QString code;
        int status;
    };
    const QList<Case> cases{
        {"an untitled event", [](const EventsService &s) {
             // A title of two blanks counts as no title. createEvent yields an id, so discarded
             // turns its task into the void task that the case type asks for.
             return discarded(s.createEvent(newEvent(QStringLiteral("  "), QStringLiteral("2026-06-12T18:00:00Z"))));
         }, "22023", 400},
        {"a start that is no date-time", [](const EventsService &s) {
             // 22007 is PostgreSQL's code for a malformed date-time, distinct from 22023, an
             // invalid parameter value, which the blank title and the misplaced end give.
             return discarded(s.createEvent(newEvent(QStringLiteral("A"), QStringLiteral("tomorrow"))));
         }, "22007", 400},
        {"an end before the start", [id](const EventsService &s) {
             // Only the end is sent. April 30 is wrong because the stored start is May 1, so the
             // refusal depends on a comparison with the saved row and not with another parameter.
             UpdateEventParams update(id);
             update.pEndsAt = QStringLiteral("2026-04-30T20:00:00Z");
             return discarded(s.updateEvent(update));
         }, "22023", 400},
        {"archiving an unknown event", [](const EventsService &s) { return s.archiveEvent(QUuid::createUuid()); },
         "PT404", 404},
    };
    for (const Case &c : cases) {
        const std::optional<PostgrestError> error = runExpecting<PostgrestError>(c.call(service()));
        // An assertion, not an expectation: the lines below dereference the error, which is empty
        // if the call succeeded or did not fail with this type.
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        // PostgREST turns a raised code of the form PTxyz into HTTP status xyz, which is how PT404
        // arrives as 404; the invalid values arrive as 400.
        EXPECT_EQ(error->status(), c.status) << c.what;
    }
    // The seeded event had no end, and the refused update must not have left one behind.
    EXPECT_EQ(run(service().fetchEvent(id)).endsAt, std::nullopt);
}

// Reading a single event treats an empty result as an error, and another workspace's event looks
// the same as a missing one.
TEST_F(EventProceduresTest, OneEventReadFailsForNoRowWithTheServersError)
{
    const std::optional<PostgrestError> error = runExpecting<PostgrestError>(service().fetchEvent(QUuid::createUuid()));
    ASSERT_TRUE(error.has_value());
    // PostgREST answers a request for a single object with this code and status 406 when the
    // filter does not match exactly one row.
    EXPECT_EQ(error->code(), QStringLiteral("PGRST116"));
    EXPECT_EQ(error->status(), 406);
    const QUuid ours = addEvent(QStringLiteral("Ours"), QStringLiteral("2026-05-01T20:00:00Z"));
    // QUuid stores a value and not its spelling, so the lower case is lost in parsing. What the
    // filter carries is decided when the service writes the id out again, which the next check
    // reads from the recorded request.
    run(service().fetchEvent(QUuid(uuidText(ours).toLower())));
    EXPECT_EQ(standIn.requestsTo(QStringLiteral("/rest/v1/orvo_events")).last().queryItem(QStringLiteral("id")),
              QStringLiteral("eq.") + uuidText(ours));
    const QUuid foreign = addEvent(QStringLiteral("Theirs"), QStringLiteral("2026-05-01T20:00:00Z"),
                                   QStringLiteral("party"), kForeignTenant);
    EXPECT_TRUE(runExpecting<PostgrestError>(service().fetchEvent(foreign)).has_value());
}

// An update of an unknown event is answered without a row and not with a database error, unlike
// archiving one, which gives PT404. The service therefore reports an error of its own type.
TEST_F(EventProceduresTest, UpdateWithoutASavedEventIsAFailure)
{
    const std::optional<EventsServiceError> error =
        runExpecting<EventsServiceError>(service().updateEvent(UpdateEventParams(QUuid::createUuid())));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description(), QStringLiteral("Update returned no event"));
    // Domain and code belong to the error class and not to one instance, hence the static calls.
    EXPECT_EQ(EventsServiceError::domain(), QStringLiteral("EventsService"));
    EXPECT_EQ(EventsServiceError::code(), 0);
}

// Runs a chain of status changes, most of them on one event, and checks the message of each
// refusal and whether the reason parameter was sent.
TEST_F(EventProceduresTest, StatusChangesAndTheirRefusals)
{
    const QUuid ours = addEvent(QStringLiteral("Gala"), QStringLiteral("2026-09-01T19:00:00Z"));
    const QUuid theirs = addEvent(QStringLiteral("Theirs"), QStringLiteral("2026-09-01T19:00:00Z"),
                                  QStringLiteral("party"), kForeignTenant);
    struct Case
    {
        const char *what;
        QUuid event;
        QString status;
        std::optional<QString> reason;
        std::optional<QString> failure; // none: success
    };
    // The order matters, as the first six cases share one event. It is completed, keeps that
    // status through three refusals, and is then cancelled; the revival is refused just because
    // the cancellation came before it. New cases on this event must fit into that sequence.
    const QList<Case> cases{
        {"completing", ours, "completed", std::nullopt, std::nullopt},
        {"a reason without a cancellation", ours, "active", QStringLiteral("Rain"),
         QStringLiteral("Cancel the event from Cancel Event, not by editing status.")},
        {"cancelling without a reason", ours, "cancelled", std::nullopt,
         QStringLiteral("A cancellation reason is required.")},
        {"a status the server does not know", ours, "paused", std::nullopt, QStringLiteral("Unknown status \"paused\".")},
        {"cancelling", ours, "cancelled", QStringLiteral("Venue flooded"), std::nullopt},
        {"reviving a cancelled event", ours, "active", std::nullopt,
         QStringLiteral("This event is cancelled and cannot be reactivated.")},
        {"another workspace's event", theirs, "active", std::nullopt, QStringLiteral("Not authorized.")},
        {"an unknown event", QUuid::createUuid(), "active", std::nullopt, QStringLiteral("Event not found.")},
    };
    for (const Case &c : cases) {
        // The call is under way from here on; both branches below await this one task and take it
        // over by move.
        QCoro::Task<void> change = service().setEventStatus(c.event, c.status, c.reason);
        if (!c.failure) {
            run(std::move(change));
        } else {
            const std::optional<EventStatusError> error = runExpecting<EventStatusError>(std::move(change));
            ASSERT_TRUE(error.has_value()) << c.what;
            EXPECT_EQ(error->message(), *c.failure) << c.what;
        }
        // The reason's key is present exactly when a reason was given, in refused calls too. An
        // unset reason is left out and not sent as null.
        EXPECT_EQ(lastCall(EventsService::kSetEventStatusProcedure).contains(QStringLiteral("p_cancellation_reason")),
                  c.reason.has_value())
            << c.what;
    }
    // The reason left at the end is the one from the accepted cancellation: neither the refused
    // "Rain" nor the refused revival changed the row.
    const EventRow cancelled = run(service().fetchEvent(ours));
    EXPECT_EQ(cancelled.status, QStringLiteral("cancelled"));
    EXPECT_EQ(cancelled.cancellationReason, QStringLiteral("Venue flooded"));
}

// Fixes how the rows of a status answer are read when they are more than one, none, or carry no
// message.
TEST_F(EventProceduresTest, StatusAnswerShapes)
{
    const QUuid id = addEvent(QStringLiteral("Gala"), QStringLiteral("2026-09-01T19:00:00Z"));
    const QString name = procedureName(EventsService::kSetEventStatusProcedure);
    // Two rows that contradict each other: the first says success and decides, so the failure with
    // message X in the second must not raise an error.
    standIn.answer(name, QJsonArray{QJsonObject{{"success", true}}, QJsonObject{{"success", false}, {"message", "X"}}});
    run(service().setEventStatus(id, QStringLiteral("active"), std::nullopt));
    // No row at all, and a failure without a message, both count as refusals. Neither has words to
    // show, so the error falls back to one fixed sentence.
    for (const QJsonValue &answer : {QJsonValue(QJsonArray()), QJsonValue(QJsonArray{QJsonObject{{"success", false}}})}) {
        standIn.answer(name, answer);
        const std::optional<EventStatusError> error =
            runExpecting<EventStatusError>(service().setEventStatus(id, QStringLiteral("active"), std::nullopt));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message(), QStringLiteral("Could not update event status."));
    }
}

// Takes one event through its switches to its deletion, then replaces the delete procedure's
// answer to check how a verdict is read from the body.
TEST_F(EventProceduresTest, WalletArchiveUnarchiveAndDelete)
{
    const QUuid id = addEvent(QStringLiteral("Gala"), QStringLiteral("2026-09-01T19:00:00Z"));
    // The wallet switch is read back with the event, as a lost answer's check reads it.
    run(service().setWalletEnabled(id, true));
    EXPECT_EQ(run(service().fetchEvent(id)).walletPassEnabled, true);
    run(service().setWalletEnabled(id, false));
    EXPECT_EQ(run(service().fetchEvent(id)).walletPassEnabled, false);
    // Archiving shows as a time on the row, and unarchiving clears it again. The event can still
    // be read by id in between.
    run(service().archiveEvent(id));
    EXPECT_TRUE(run(service().fetchEvent(id)).archivedAt.has_value());
    run(service().unarchiveEvent(id));
    EXPECT_FALSE(run(service().fetchEvent(id)).archivedAt.has_value());
    run(service().deleteEvent(id));
    // This was the workspace's one event, so after the deletion the single read must fail and the
    // list must be empty.
    EXPECT_TRUE(runExpecting<PostgrestError>(service().fetchEvent(id)).has_value());
    EXPECT_TRUE(run(service().fetchEvents()).isEmpty());

    // An answer without a verdict completes these; one that says no is a refusal.
    for (const QJsonValue &body : {QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject())}) {
        // The event is already gone here. The fixed body stands in for the procedure's own answer,
        // so the id no longer matters and just the reading of the body is tested.
        standIn.answer(procedureName(EventsService::kDeleteEventProcedure), body);
        run(service().deleteEvent(id));
    }
    // Three ways to say no: a bare false, a success field that is false, and an error object
    // without a success field.
    for (const QJsonValue &body :
         {QJsonValue(false), QJsonValue(QJsonObject{{QStringLiteral("success"), false}}),
          QJsonValue(QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("refused")}}}})}) {
        // QJsonDocument holds an object or an array but no bare value such as false, so the body
        // is wrapped in an array before it is printed.
        SCOPED_TRACE(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).toStdString());
        standIn.answer(procedureName(EventsService::kDeleteEventProcedure), body);
        EXPECT_TRUE(runExpecting<EventsChangeRefusedError>(service().deleteEvent(id)).has_value());
    }
    // A known code says why, beside the no or inside its error object; the
    // server's words are never the reason.
    for (const QJsonValue &body :
         {QJsonValue(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("code"), QStringLiteral("42501")}}),
          QJsonValue(QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("42501")},
                                                                       {QStringLiteral("message"), QStringLiteral("policy x")}}}})}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact).toStdString());
        standIn.answer(procedureName(EventsService::kDeleteEventProcedure), body);
        // 42501 is PostgreSQL's code for insufficient privilege. Both bodies must lead to the same
        // fixed access text, although the second brings the words "policy x" of its own.
        const std::optional<EventsChangeRefusedError> refused =
            runExpecting<EventsChangeRefusedError>(service().deleteEvent(id));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->description(), QString::fromUtf8(backend_failure_text::kAccessDenied));
    }
}

// Two guests, one of them accepted and checked in, are enough to tell a count of some guests from
// a count of the whole list.
TEST_F(EventProceduresTest, CountersAndSummaries)
{
    const QUuid id = addEvent(QStringLiteral("Gala"), QStringLiteral("2026-09-01T19:00:00Z"));
    const QUuid ana = addMember(QStringLiteral("Ana Sol"), QStringLiteral("ana@example.test"));
    const QUuid ben = addMember(QStringLiteral("Ben Ito"), QStringLiteral("ben@example.test"));
    // Two kinds of id are in play: the reply is set by event and member id, the check-in by the
    // guest id that addGuest returns. Mixing them up would address no row.
    const QUuid anaGuest = run(service().addGuest(id, ana));
    run(service().addGuest(id, ben));
    run(service().setMemberRsvp(id, ana, QStringLiteral("accepted")));
    run(service().setGuestCheckedIn(anaGuest, true));

    const OverviewRsvpCounts counts = run(service().fetchOverviewRsvpCounts(id));
    // Ana accepted and is checked in, Ben did neither, so the counters come out as 1 and 1 for two
    // guests.
    EXPECT_EQ(counts, (OverviewRsvpCounts{id, 1, 1}));
    const QUuid unknown = QUuid::createUuid();
    // An unknown event gives zeros under the id that was asked for and no error, whereas another
    // workspace's event is refused, as the next test shows.
    EXPECT_EQ(run(service().fetchOverviewRsvpCounts(unknown)), (OverviewRsvpCounts{unknown, 0, 0}));

    const QList<CheckinSummary> summaries = run(service().fetchCheckinSummaries());
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_EQ(summaries.first().eventId, id);
    // Ben counts towards the total of 2 without being checked in; the last check-in time comes
    // from Ana.
    EXPECT_EQ(summaries.first().totalGuests, 2);
    EXPECT_EQ(summaries.first().checkedInCount, 1);
    EXPECT_TRUE(summaries.first().lastCheckedInAt.has_value());
}

// Calls that name another workspace's event must be refused with the privilege code, reads and
// writes alike. The second half repeats the question without a session.
TEST_F(EventProceduresTest, CallersOutsideTheWorkspaceAreRefused)
{
    const QUuid theirs = addEvent(QStringLiteral("Theirs"), QStringLiteral("2026-09-01T19:00:00Z"),
                                  QStringLiteral("party"), kForeignTenant);
    struct Case
    {
        const char *what;
        std::function<QCoro::Task<void>(const EventsService &)> call;
    };
    // The update carries no field at all, yet it is refused and not answered with "no event" as
    // for an unknown id: ownership is judged even when nothing would change.
    const QList<Case> cases{
        {"counters", [theirs](const EventsService &s) { return discarded(s.fetchOverviewRsvpCounts(theirs)); }},
        {"update", [theirs](const EventsService &s) { return discarded(s.updateEvent(UpdateEventParams(theirs))); }},
        {"archive", [theirs](const EventsService &s) { return s.archiveEvent(theirs); }},
        {"wallet", [theirs](const EventsService &s) { return s.setWalletEnabled(theirs, true); }},
        {"delete", [theirs](const EventsService &s) { return s.deleteEvent(theirs); }},
        {"guests", [theirs](const EventsService &s) { return discarded(s.fetchEventGuests(theirs)); }},
        {"seating", [theirs](const EventsService &s) { return discarded(s.fetchSeatingLayout(theirs)); }},
        {"shares", [theirs](const EventsService &s) { return discarded(s.fetchGuestListShares(theirs)); }},
    };
    for (const Case &c : cases) {
        const std::optional<PostgrestError> error = runExpecting<PostgrestError>(c.call(service()));
        ASSERT_TRUE(error.has_value()) << c.what;
        EXPECT_EQ(error->code(), QStringLiteral("42501")) << c.what;
        // The caller is signed in but not entitled, which is 403; the same code without a session
        // comes back as 401 further down.
        EXPECT_EQ(error->status(), 403) << c.what;
    }
    EXPECT_EQ(events->events.first().value(QStringLiteral("archived_at")), QJsonValue(QJsonValue::Undefined));

    // Without a session the procedures refuse the anonymous role, and the
    // table answers nothing.
    http->setBearerProvider({});
    // The workspace gets an event of its own, so that the empty list at the end comes from the
    // missing session and not from an empty table.
    addEvent(QStringLiteral("Ours"), QStringLiteral("2026-09-01T19:00:00Z"));
    const std::optional<PostgrestError> anonymous = runExpecting<PostgrestError>(service().fetchCheckinSummaries());
    ASSERT_TRUE(anonymous.has_value());
    EXPECT_EQ(anonymous->code(), QStringLiteral("42501"));
    EXPECT_EQ(anonymous->status(), 401);
    EXPECT_TRUE(run(service().fetchEvents()).isEmpty());
}

// Checks that errors from below the service reach the caller in their own types: HTTP status, lost
// connection, cancellation and undecodable answer.
TEST_F(EventProceduresTest, ServerAndTransportFailuresPassUnchanged)
{
    const QUuid id = addEvent(QStringLiteral("Gala"), QStringLiteral("2026-09-01T19:00:00Z"));
    // The body is plain text and no PostgREST error object, so the failure is expected as a bare
    // HttpError that keeps the status 503.
    const quint64 fault = standIn.addFault(StandIn::rpcMatch(procedureName(EventsService::kArchiveEventProcedure)),
                                           localbackend::Fault::status(503, "upstream unavailable", "text/plain"));
    const std::optional<HttpError> unavailable = runExpecting<HttpError>(service().archiveEvent(id));
    ASSERT_TRUE(unavailable.has_value());
    EXPECT_EQ(unavailable->status(), 503);
    // Removed before the next fault is set on the same procedure; otherwise two faults would match
    // one call.
    standIn.removeFault(fault);

    standIn.addFault(StandIn::rpcMatch(procedureName(EventsService::kArchiveEventProcedure)),
                     localbackend::Fault::drop().persistent());
    // A dropped connection brings no HTTP status, hence the different error type.
    EXPECT_TRUE(runExpecting<TransportError>(service().archiveEvent(id)).has_value());
    standIn.clearFaults();

    // Cancelling the caller's token aborts the request in flight: reads,
    // writes and mails alike.
    const QList<std::pair<const char *, std::function<QCoro::Task<void>(const EventsService &, CancelToken)>>> calls{
        {EventsService::kEventsTable,
         [](const EventsService &s, CancelToken t) { return discarded(s.fetchEvents(std::move(t))); }},
        {EventsService::kArchiveEventProcedure,
         [id](const EventsService &s, CancelToken t) { return s.archiveEvent(id, std::move(t)); }},
        {EventsService::kGuestListShareMailFunction,
         [](const EventsService &s, CancelToken t) { return s.sendGuestListShare(QUuid::createUuid(), std::move(t)); }},
    };
    for (const auto &[name, call] : calls) {
        // Holds back whatever request comes next, so that one loop serves a table read, a
        // procedure and a mail function.
        standIn.backend().addFault(localbackend::RequestMatch::any(), localbackend::Fault::suspend());
        CancelToken token;
        // The call receives a copy of the token, and the cancel below is made on the original; it
        // reaches the request because copies share their state.
        QCoro::Task<void> pending = call(service(), token);
        ASSERT_TRUE(standIn.waitForSuspended()) << name;
        token.cancel();
        EXPECT_TRUE(runExpecting<CancelledError>(std::move(pending)).has_value()) << name;
        // The held request is let go and the fault cleared before the next round, which sets its
        // own fault and waits for its own request.
        standIn.releaseSuspended();
        standIn.clearFaults();
    }

    // A create answered with something that is no id is a decoding failure.
    standIn.answer(procedureName(EventsService::kCreateEventProcedure), QJsonValue(QJsonValue::Null));
    // Empty parameters will do, because the fixed null answer replaces the procedure's own checks;
    // what fails is reading an id from null.
    EXPECT_TRUE(runExpecting<JsonError>(service().createEvent(CreateEventParams())).has_value());
}

} // namespace
} // namespace orvo::test
