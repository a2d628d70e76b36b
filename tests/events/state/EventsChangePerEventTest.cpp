// Whole-event changes of different events are judged each on its own: a
// change of another event pressed while one is out never hides the first
// one's refusal or unclear end, nor lowers its busy flag.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"
#include "workspace/WriteOutcome.h"

#include <QTimeZone>

namespace orvo::test {
namespace {

using EventsChangePerEventTest = EventsStateTest;

// Counts from a fixed UTC moment, so stamps do not depend on the clock or the machine's time zone:
// stampedAt(60) is 2030-01-01T09:01:00.000Z, one minute after stampedAt(0).
QString stampedAt(int seconds)
{
    return QDateTime(QDate(2030, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(seconds).toString(Qt::ISODateWithMs);
}

// The open event's cancellation is held at the stand-in while the operator
// changes another event from the list (or the same event again); then the
// cancellation is refused, or its answer is lost and its check cannot tell.
// The same event's archive pressed meanwhile is refused unsent with why.
TEST_F(EventsChangePerEventTest, AnotherEventsChangeNeverHidesThisOnesFailure)
{
    // How the held cancellation ends: refused is a definite 400 answer, unclear is a 504 after
    // which the row itself gives no answer either.
    enum class End { refused, unclear };
    // The first two act on the second event; sameEventArchive presses the open event again and
    // leaves the second one untouched.
    enum class Other { otherStatus, otherArchive, sameEventArchive };
    struct Case
    {
        const char *name;
        End end;
        Other other;
    };
    const Case cases[] = {
        {"refused, another event's status made", End::refused, Other::otherStatus},
        {"unclear, another event's status made", End::unclear, Other::otherStatus},
        {"refused, another event archived", End::refused, Other::otherArchive},
        {"unclear, another event archived", End::unclear, Other::otherArchive},
        {"refused, the same event's archive pressed meanwhile", End::refused, Other::sameEventArchive},
        {"unclear, the same event's archive pressed meanwhile", End::unclear, Other::sameEventArchive},
    };
    const QString statusProcedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    const QString archiveProcedure = QString::fromLatin1(EventsService::kArchiveEventProcedure);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The explicit stamp gives the unclear cases a known starting point that the later edit
        // can move away from.
        const QJsonObject planning{{QStringLiteral("status"), QStringLiteral("planning")},
                                   {QStringLiteral("updated_at"), stampedAt(0)}};
        const QUuid opened = addEvent(QStringLiteral("Spring Preview & Co"), QStringLiteral("party"), planning);
        const QUuid other = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"), planning);
        await(store->loadEvents(true), kStandInFinishes);
        // Opening the event ties the store's errorMessage to it, which the checks at the end rely
        // on.
        openAndLoad(opened);

        // The route below stores the responder here instead of answering, so the request stays out
        // until held->respond is called. It writes through a reference, so it has to be gone
        // before this variable is.
        std::optional<localbackend::Responder> held;
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(statusProcedure),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
        RunningTask cancelling(
            store->setEventStatus(opened, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")));
        ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
        // Has to come before the other change: a second status change would match this route too,
        // overwrite held and leave the cancellation without an answer.
        standIn.backend().removeRoute(route);

        // The operator's other change, answered at once.
        const qsizetype archivesSent = standIn.rpcRequests(archiveProcedure).size();
        if (c.other == Other::sameEventArchive) {
            EXPECT_EQ(await(store->archiveEvent(opened), kStandInFinishes).refusal,
                      QString::fromUtf8(EventsState::kEventChangeOutText));
            // Compared with a count taken just before the press, not with zero, because the third
            // and fourth cases have already sent archives of their own.
            EXPECT_EQ(standIn.rpcRequests(archiveProcedure).size(), archivesSent) << "a refused press sends nothing";
        } else {
            // Both branches act on the second event and run to their end here, while the
            // cancellation is still waiting for its answer.
            RunningTask otherPress(c.other == Other::otherStatus
                                       ? store->setEventStatus(other, QStringLiteral("active"), std::nullopt)
                                       : store->archiveEvent(other));
            ASSERT_TRUE(otherPress.finish());
        }
        // Another event's change, or a press refused, leaves this one's flag up.
        EXPECT_TRUE(store->eventChangeWrite().busy()) << "the cancellation is still out";
        // Without an id the store answers for the list's line, with one for that event alone. Both
        // have to stay busy, or the operator could take the cancellation for finished.
        EXPECT_TRUE(store->eventChangeWrite(opened).busy());
        // A refused press on the same event hands its reason back in the answer, so the open
        // event's line is still empty at this point.
        EXPECT_FALSE(store->errorMessage.has_value()) << store->errorMessage.value_or(QString()).toStdString();

        if (c.end == End::refused) {
            held->respond(localbackend::HttpResponse::text(
                400, R"({"code":"22023","message":"Refused for the test."})", "application/json"));
        } else {
            // A colleague's edit moved the row: the check cannot tell.
            events->event(uuidText(opened))->insert(QStringLiteral("updated_at"), stampedAt(60));
            // The edit is in place before the 504 goes out, because that answer is what sends the
            // store back to look at the row.
            events->publishEvents();
            held->respond(localbackend::HttpResponse::text(504, "{}", "application/json"));
        }
        ASSERT_TRUE(cancelling.finish());
        EXPECT_FALSE(store->eventChangeWrite().busy()) << "nothing is out any more";
        // The outcome is optional, so its presence is asserted before it is read; the same holds
        // for the checks by id below.
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_FALSE(store->eventChangeWrite().outcome()->isApplied()) << "the list's line lost a failure";

        // The expected kind follows the cancellation's end alone. With a refused cancellation and
        // a successful archive of the other event, the list's line still has to read refused.
        const WriteOutcome::Kind kind = c.end == End::refused ? WriteOutcome::Kind::refused : WriteOutcome::Kind::unclear;
        EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), kind);
        ASSERT_TRUE(store->eventChangeWrite(opened).outcome());
        EXPECT_EQ(store->eventChangeWrite(opened).outcome()->kind(), kind);
        // In the sameEventArchive cases nothing was sent for the second event, so it has no
        // outcome to check.
        if (c.other != Other::sameEventArchive) {
            ASSERT_TRUE(store->eventChangeWrite(other).outcome());
            EXPECT_TRUE(store->eventChangeWrite(other).outcome()->isApplied());
            EXPECT_FALSE(store->eventChangeWrite(other).busy());
        }
        ASSERT_TRUE(store->errorMessage) << "the open event's line says nothing of its failure";
        // The open event's line and the list's line have to tell the same failure in the same
        // words.
        EXPECT_EQ(*store->errorMessage, store->eventChangeWrite().outcome()->message());
        // Changing or archiving the other event must not move the selection away from the open
        // one.
        EXPECT_EQ(store->selectedEventId, opened);
    }
}

// From the list: one event's status change is held at the stand-in while
// another event's change is pressed and refused; the status change then
// ends. The list's line keeps the refusal of the change pressed last.
TEST_F(EventsChangePerEventTest, AnOlderChangeEndingLateLeavesALaterRefusalOnTheListsLine)
{
    struct Case
    {
        const char *name;
        bool olderRefused;
        const char *laterProcedure; // the later press's, refused
    };
    // In the second case both changes are refused, so a refusal on the line is not enough there;
    // it has to be the later one.
    const Case cases[] = {
        {"older saved, later delete refused", false, EventsService::kDeleteEventProcedure},
        {"older refused, later delete refused", true, EventsService::kDeleteEventProcedure},
        {"older saved, later wallet refused", false, EventsService::kSetWalletEnabledProcedure},
    };
    const QString statusProcedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject planning{{QStringLiteral("status"), QStringLiteral("planning")}};
        const QUuid older = addEvent(QStringLiteral("Spring Preview & Co"), QStringLiteral("party"), planning);
        const QUuid later = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"), planning);
        await(store->loadEvents(true), kStandInFinishes);
        // With no event open, the outcome has to be found on the list's line.
        ASSERT_FALSE(store->shownEventId());

        std::optional<localbackend::Responder> held;
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(statusProcedure),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
        RunningTask status(store->setEventStatus(older, QStringLiteral("active"), std::nullopt));
        ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
        // Lifted once the older change is caught, so that held keeps the one responder this case
        // will answer.
        standIn.backend().removeRoute(route);

        const QString refusal = QStringLiteral("Refused last & for the test.");
        // This wording is what the checks below recognise the refusal by: the outcome's code() is
        // expected to give back the message itself.
        standIn.fail(QString::fromLatin1(c.laterProcedure), QStringLiteral("P0001"), refusal);
        // Compares pointers, not letters. That works because the table holds these same constants;
        // an equal text from elsewhere would not be sure to match.
        if (c.laterProcedure == EventsService::kDeleteEventProcedure) {
            const EventsState::EventChangeAnswer answer = await(store->deleteEvent(later), kStandInFinishes);
            ASSERT_TRUE(answer.failure());
        } else {
            // The switch's own answer is not looked at; its refusal is checked through the
            // outcome, as for the delete.
            await(store->setWalletEnabled(later, true), kStandInFinishes);
        }
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        // Pins the starting point: the later refusal is on the line before the older change ends,
        // so a different text afterwards can come from that ending alone.
        ASSERT_EQ(store->eventChangeWrite().outcome()->code(), refusal);

        if (c.olderRefused) {
            held->respond(localbackend::HttpResponse::text(
                400, R"({"code":"22023","message":"Refused first."})", "application/json"));
        } else {
            events->event(uuidText(older))->insert(QStringLiteral("status"), QStringLiteral("active"));
            held->respond(localbackend::HttpResponse::text(200, R"([{"success":true,"message":null}])", "application/json"));
        }
        ASSERT_TRUE(status.finish());
        ASSERT_TRUE(store->eventChangeWrite(older).outcome());
        // The older change still gets its true result under its own id: applied in the first and
        // third cases, not applied in the second.
        EXPECT_EQ(store->eventChangeWrite(older).outcome()->isApplied(), !c.olderRefused);
        ASSERT_TRUE(store->eventChangeWrite().outcome()) << "the list's line lost the later refusal";
        EXPECT_FALSE(store->eventChangeWrite().outcome()->isApplied()) << "the later refusal is unsaid";
        // Tells the two refusals apart. In the second case "Refused first." arrives last and would
        // also count as not applied.
        EXPECT_EQ(store->eventChangeWrite().outcome()->code(), refusal);
    }
}

// The wallet switch of the event left behind: its refusal, ending once
// another event is open, never shows under the event open now.
TEST_F(EventsChangePerEventTest, AWalletRefusalOfTheEventLeftBehindStaysWithIt)
{
    const QUuid left = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"));
    const QUuid opened = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"));
    await(store->loadEvents(true), kStandInFinishes);
    // The event has to be open when its switch is pressed, so that its refusal would have had a
    // line to appear on.
    openAndLoad(left);
    std::optional<localbackend::Responder> held;
    const quint64 route = standIn.backend().route(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure)),
        [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
    RunningTask switching(store->setWalletEnabled(left, true));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
    standIn.backend().removeRoute(route);
    // Opens the second event while the first one's switch is still unanswered, which is the
    // overlap under test.
    openAndLoad(opened);
    // The line is empty before the answer goes out, so a message found afterwards could be traced
    // to the late refusal.
    ASSERT_FALSE(store->errorMessage);
    held->respond(localbackend::HttpResponse::text(400, R"({"code":"22023","message":"Refused for the test."})",
                                                   "application/json"));
    ASSERT_TRUE(switching.finish());
    EXPECT_FALSE(store->errorMessage) << "under another event: " << store->errorMessage.value_or(QString()).toStdString();
    ASSERT_TRUE(store->selectedEvent);
    // The late ending must not bring the event left behind back as the selected one either.
    EXPECT_EQ(store->selectedEvent->id, opened);
}

// Two events cancelled one after the other: the first one's notices are held
// at the stand-in while the second's go out and are answered; the first
// then fails or ends unclear, and the notices' line says so.
TEST_F(EventsChangePerEventTest, AnotherEventsNoticesNeverHideThisOnesFailure)
{
    struct Case
    {
        const char *name;
        bool unclear;
    };
    // Refused comes as a 200 whose body says success false, unclear as a 504 that leaves open
    // whether any mail went out.
    const Case cases[] = {{"refused", false}, {"unclear", true}};
    const QString mailPath = QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kSendCancellationFunction);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid first = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"));
        const QUuid second = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"));
        // Two delivered invitations per event give each cancellation somebody to mail, and give
        // the second its expected "2 cancellation emails sent".
        addInvitedLegacy(first, 2, QStringLiteral("delivered"));
        addInvitedLegacy(second, 2, QStringLiteral("delivered"));
        await(store->loadEvents(true), kStandInFinishes);

        std::optional<localbackend::Responder> held;
        // Holds the mail call and not the status change, so the first event is past its
        // cancellation and waiting on its notices when this route fires.
        const quint64 route = standIn.backend().route(
            localbackend::RequestMatch::prefix(mailPath),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
        RunningTask firstCancel(store->setEventStatus(first, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")));
        ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
        // The second event's notices use the same path and would be caught as well if the route
        // stayed.
        standIn.backend().removeRoute(route);
        await(store->setEventStatus(second, QStringLiteral("cancelled"), QStringLiteral("Storm")), kStandInFinishes);
        EXPECT_EQ(store->cancellationSendFeedback.value(second).text, QStringLiteral("2 cancellation emails sent"));
        // Feedback is kept by event id. The first must have no entry at all yet, which contains
        // tells and value would not, since it gives a default for a missing key.
        EXPECT_FALSE(store->cancellationSendFeedback.contains(first));
        EXPECT_TRUE(store->isSendingCancellationOf(first)) << "the first event's notices are still out";
        EXPECT_FALSE(store->isSendingCancellationOf(second));

        // The two answers need different readings: the HTTP status decides the first, while the
        // second is a failure although its status is 200.
        if (c.unclear)
            held->respond(localbackend::HttpResponse::text(504, "{}", "application/json"));
        else
            held->respond(localbackend::HttpResponse::text(200, R"({"success":false,"error":"Refused for the test."})",
                                                           "application/json"));
        ASSERT_TRUE(firstCancel.finish());
        // A copy of the line as it stands after the first cancellation has ended, read under that
        // event's own id.
        const EventSendFeedback firstLine = store->cancellationSendFeedback.value(first);
        if (c.unclear) {
            EXPECT_EQ(firstLine.text, QString::fromUtf8(EventsState::kCancellationUnclearText));
            EXPECT_EQ(firstLine.kind, EventSendFeedback::Kind::unclear);
        } else {
            // Only the fixed opening is compared, so the wording of the reason that follows may
            // change without breaking the test.
            EXPECT_TRUE(firstLine.text.startsWith(QStringLiteral("Cancellation emails failed: ")))
                << firstLine.text.toStdString();
            EXPECT_EQ(firstLine.kind, EventSendFeedback::Kind::refused);
        }
        EXPECT_EQ(store->cancellationSendFeedback.value(second).text, QStringLiteral("2 cancellation emails sent"))
            << "the second's stays with it";
        // A failed or unclear end has to lower the sending flag too, or the event would look as if
        // it were mailing for good.
        EXPECT_FALSE(store->isSendingCancellationOf(first));
    }
}

// An event whose invitations are still being read while another event's
// notices go out and end, and which then mails nobody: no notice is left
// "sending".
TEST_F(EventsChangePerEventTest, AnEventThatMailsNobodyLeavesNoNoticeSending)
{
    // Gets no invited guests, unlike the second event; that is what makes its cancellation end
    // without any mail.
    const QUuid quiet = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"));
    const QUuid mailed = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"));
    addInvitedLegacy(mailed, 2, QStringLiteral("delivered"));
    await(store->loadEvents(true), kStandInFinishes);

    std::optional<localbackend::Responder> held;
    // Holds the read of the invitations, a step before any notice could be sent, so the quiet
    // event is caught while it is not yet known whom to mail.
    const quint64 route = standIn.backend().route(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyInvitationStatusProcedure)),
        [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
    RunningTask quietCancel(store->setEventStatus(quiet, QStringLiteral("cancelled"), QStringLiteral("Storm")));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
    standIn.backend().removeRoute(route);
    await(store->setEventStatus(mailed, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")), kStandInFinishes);
    EXPECT_EQ(store->cancellationSendFeedback.value(mailed).text, QStringLiteral("2 cancellation emails sent"));

    // An empty array means nobody was invited, so this cancellation has nothing to send and ends
    // here.
    held->respond(localbackend::HttpResponse::text(200, "[]", "application/json"));
    ASSERT_TRUE(quietCancel.finish());
    EXPECT_FALSE(store->isSendingCancellationOf(quiet));
    EXPECT_FALSE(store->isSendingCancellationOf(mailed));
    // Having mailed nobody, the event must have no feedback entry, not even an empty one.
    EXPECT_FALSE(store->cancellationSendFeedback.contains(quiet));
}

// Two shares of the open event: the first one's revoke is held at the
// stand-in while the second is revoked; the first is then refused, and the
// sharing sheet's line says so (the share is still listed).
TEST_F(EventsChangePerEventTest, AnotherSharesRevokeNeverHidesThisOnesRefusal)
{
    const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"));
    await(store->loadEvents(true), kStandInFinishes);
    openAndLoad(eventId);
    // Filled in the order of creation, so at(0) is the share for "Ada & Co" and at(1) the one for
    // "Bea Planning".
    QList<QUuid> shares;
    for (const QString &name : {QStringLiteral("Ada & Co"), QStringLiteral("Bea Planning")}) {
        CreateGuestListShareParam params;
        params.pEventId = eventId;
        params.pCollaboratorName = name;
        const std::optional<GuestListShare> made = await(store->createGuestListShare(params, eventId), kStandInFinishes);
        // Each share has to exist before its id is kept; a missing one would leave the positions
        // used below pointing at the wrong share or at none.
        ASSERT_TRUE(made);
        shares.append(made->id);
    }
    std::optional<localbackend::Responder> held;
    const quint64 route = standIn.backend().route(
        StandIn::rpcMatch(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)),
        [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
    RunningTask first(store->revokeGuestListShare(shares.at(0), eventId));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
    // Lifted before the second revoke, which calls the same procedure and has to succeed at once.
    standIn.backend().removeRoute(route);
    await(store->revokeGuestListShare(shares.at(1), eventId), kStandInFinishes);
    // The second revoke leaves no error behind, so the one expected further down belongs to the
    // first.
    EXPECT_FALSE(store->shareError);
    held->respond(localbackend::HttpResponse::text(400, R"({"code":"22023","message":"Refused for the test."})",
                                                   "application/json"));
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(store->shareError) << "the first revoke's refusal is said nowhere";
    // A refused revoke must leave the share in the list, where the operator can still see it and
    // try again.
    const auto listed = std::any_of(store->guestListShares.cbegin(), store->guestListShares.cend(),
                                    [&](const GuestListShare &share) { return share.id == shares.at(0); });
    EXPECT_TRUE(listed);
}

// The first share's revoke is held at the stand-in while the second one's
// e-mail is refused; the revoke then goes through. Its success (and the read
// of the links after it) leaves the e-mail's refusal on the line.
TEST_F(EventsChangePerEventTest, AnotherSharesSuccessNeverHidesThisOnesRefusal)
{
    const QUuid eventId = addEvent(QStringLiteral("Autumn Preview"), QStringLiteral("party"));
    await(store->loadEvents(true), kStandInFinishes);
    openAndLoad(eventId);
    QList<QUuid> shares;
    for (const QString &name : {QStringLiteral("Ada & Co"), QStringLiteral("Bea Planning")}) {
        CreateGuestListShareParam params;
        params.pEventId = eventId;
        params.pCollaboratorName = name;
        // An address is given because the second share's link is e-mailed later in the test.
        params.pCollaboratorEmail = QStringLiteral("desk@studio.example");
        const std::optional<GuestListShare> made = await(store->createGuestListShare(params, eventId), kStandInFinishes);
        ASSERT_TRUE(made);
        shares.append(made->id);
    }
    standIn.suspendNext(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure));
    RunningTask first(store->revokeGuestListShare(shares.at(0), eventId));
    // Makes sure the revoke is out before the e-mail is tried; otherwise the two would not
    // overlap.
    ASSERT_TRUE(waitUntil([&] { return !standIn.suspendedRequests().isEmpty(); }));
    // Answers at once and keeps nothing, so every mail call is refused until the route is removed.
    const quint64 route = standIn.backend().route(
        localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/")
                                           + QString::fromLatin1(EventsService::kGuestListShareMailFunction)),
        [](const localbackend::HttpRequest &, localbackend::Responder responder) {
            responder.respond(localbackend::HttpResponse::text(
                200, R"({"success":false,"error":"Refused for the test."})", "application/json"));
        });
    // The call has to report failure although the HTTP status is 200, because the body says
    // success false.
    EXPECT_FALSE(await(store->sendGuestListShareEmail(shares.at(1)), kStandInFinishes));
    standIn.backend().removeRoute(route);
    ASSERT_TRUE(store->shareError);
    // Kept as text because the check at the end has to see this very message, not merely that some
    // error is shown.
    const QString refusal = *store->shareError;
    // Lets the older revoke run to its end after the e-mail's refusal is on the line, the order in
    // which a success could wipe it.
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(store->shareError.value_or(QString()), refusal) << "the e-mail's refusal was taken off by the older revoke";
}

} // namespace
} // namespace orvo::test
