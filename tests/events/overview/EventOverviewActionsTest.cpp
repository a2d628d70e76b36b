#include "events/overview/EventOverviewTestSupport.h"

#include "events/views/overview/EventOverviewActions.h"
#include "localbackend/functions/FunctionsService.h"

namespace orvo::test {
namespace {

using Action = EventOverviewActions::Action;

class OverviewActionsTest : public EventsStateTest
{
protected:
    bool finishes(const EventOverviewActions &actions)
    {
        // The wait ends with success and failure alike, so callers look at error() afterwards to
        // tell them apart.
        return waitUntil([&] { return !actions.isRunning(); }, kStandInFinishes);
    }
    // Null once the event is deleted, so a test that reads a value asserts the pointer first.
    QJsonObject *row(const QUuid &id) { return events->event(uuidText(id)); }
    QList<QJsonObject> cancellationMails() const
    {
        // One entry for each call of the mail function, not for each guest mailed.
        QList<QJsonObject> bodies;
        for (const localbackend::FunctionCall &call :
             standIn.functions().calls(QString::fromLatin1(EventsService::kSendCancellationFunction)))
            bodies.append(call.request.jsonBody().toObject());
        return bodies;
    }
};

TEST_F(OverviewActionsTest, ArchivingRunsOnceAndReturnsToTheList)
{
    const QUuid eventId = addEvent(QStringLiteral("Autumn Salon"));
    openAndLoad(eventId);
    EventOverviewActions actions(*store);
    // Armed before the press, so the archive's own request is the one held and the action stays
    // running for the checks below.
    standIn.suspendNext(QStringLiteral("orvo_console_archive_event"));
    ASSERT_TRUE(actions.archive(eventId));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_EQ(actions.running(), Action::archive);
    // A second press of any action while one runs starts nothing.
    EXPECT_FALSE(actions.archive(eventId));
    EXPECT_FALSE(actions.remove(eventId));
    EXPECT_FALSE(actions.cancel(eventId, QStringLiteral("Rain")));
    standIn.releaseSuspended();
    ASSERT_TRUE(finishes(actions));
    EXPECT_FALSE(actions.error());
    // Counted after the action ended, so a request queued by one of the refused presses would show
    // up here too.
    EXPECT_EQ(callCount("orvo_console_archive_event"), 1);
    EXPECT_EQ(callCount("orvo_console_delete_event"), 0);
    ASSERT_TRUE(row(eventId));
    // Archiving keeps the row and stamps it. A null value would fail isString(), so mere presence
    // of the key is not enough.
    EXPECT_TRUE(row(eventId)->value(QStringLiteral("archived_at")).isString());
    EXPECT_FALSE(store->selectedEventId);
    EXPECT_FALSE(store->selectedEvent);
}

TEST_F(OverviewActionsTest, DeletingRemovesTheEventAndItsCachedRows)
{
    const QUuid eventId = addEvent(QStringLiteral("Press Breakfast"));
    openAndLoad(eventId);
    EventOverviewActions actions(*store);
    ASSERT_TRUE(actions.remove(eventId));
    EXPECT_EQ(actions.running(), Action::remove);
    ASSERT_TRUE(finishes(actions));
    EXPECT_FALSE(actions.error());
    EXPECT_FALSE(row(eventId));
    EXPECT_FALSE(store->selectedEvent);
    // The list the store already holds must lose the event too, not just the backend.
    for (const EventRow &event : store->events)
        EXPECT_NE(event.id, eventId);
}

TEST_F(OverviewActionsTest, CancellingSendsTheTrimmedReasonAndMailsTheInvitedGuests)
{
    const QUuid eventId = addEvent(QStringLiteral("Rooftop Launch"));
    // These two guests are the source of the 2 in the feedback text checked at the end.
    addInvitedLegacy(eventId, 2, QStringLiteral("sent"));
    openAndLoad(eventId);
    EventOverviewActions actions(*store);

    // A null string, spaces and line breaks all count as no reason: cancel() returns false and no
    // status call is made.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\n\n")})
        EXPECT_FALSE(actions.cancel(eventId, blank));
    EXPECT_EQ(callCount("orvo_console_set_event_status"), 0);

    // Only the ends are trimmed. The two leading spaces and the last line break go, while the
    // break between the sentences is kept.
    ASSERT_TRUE(actions.cancel(eventId, QStringLiteral("  Venue flooded.\nWe will write again.\n")));
    ASSERT_TRUE(finishes(actions));
    EXPECT_FALSE(actions.error());
    const QJsonObject call = standIn.callsOf(QStringLiteral("orvo_console_set_event_status")).last();
    EXPECT_EQ(call.value(QStringLiteral("p_status")).toString(), QStringLiteral("cancelled"));
    EXPECT_EQ(call.value(QStringLiteral("p_cancellation_reason")).toString(),
              QStringLiteral("Venue flooded.\nWe will write again."));
    ASSERT_TRUE(store->selectedEvent);
    EXPECT_EQ(store->selectedEvent->status, QStringLiteral("cancelled"));
    // The guests whose invitation went out are mailed, once.
    const QList<QJsonObject> mails = cancellationMails();
    // One call covers the whole event: a single request here, yet two emails in the feedback
    // below.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(QUuid(mails.first().value(QStringLiteral("event_id")).toString()), eventId);
    EXPECT_EQ(store->cancellationSendFeedback.value(eventId).text, QStringLiteral("2 cancellation emails sent"));
}

TEST_F(OverviewActionsTest, AFailureShowsInTheTabAndLeavesTheEvent)
{
    struct Case
    {
        const char *name;
        Action action;
        // Run once the event is open and before the action is pressed, to set up what makes it
        // fail.
        std::function<void(const QUuid &)> prepare;
        // Left empty where the test asks only that some error is shown, not which.
        std::optional<QString> text;
    };
    const QList<Case> cases{
        // First, before any fault on the status: its change pressed
        // elsewhere (the list's row) is still out, so the store sends no
        // cancellation beside it and says why.
        {"another change of the event out", Action::cancel,
         [this](const QUuid &eventId) {
             standIn.suspendNext(QStringLiteral("orvo_console_set_event_status"));
             // Starts the change without waiting for it. Its answer is ignored, as only its being
             // out matters.
             QCoro::connect(store->setEventStatus(eventId, QStringLiteral("active"), std::nullopt), store, [] {});
             ASSERT_TRUE(standIn.waitForSuspended());
         },
         QString::fromUtf8(EventsState::kEventChangeOutText)},
        {"archive refused", Action::archive,
         [this](const QUuid &) {
             standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_archive_event")),
                              localbackend::Fault::status(400, R"({"code":"P0001","message":"Event is locked",)"
                                                                R"("details":null,"hint":null})"));
         },
         std::nullopt},
        {"already cancelled elsewhere", Action::cancel,
         [this](const QUuid &) {
             // The request itself succeeds with status 200 and the refusal sits in the body, so
             // the result must be read from there. The code in it is shown as the sentence below.
             standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_set_event_status")),
                              localbackend::Fault::status(200, R"([{"success": false, "message": "EVENT_CANCELLED_TERMINAL"}])"));
         },
         QStringLiteral("This event is cancelled and cannot be reactivated.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new event for each case, so a change still out or refused for one does not touch the
        // next.
        const QUuid eventId = addEvent(QStringLiteral("Studio Visit"));
        openAndLoad(eventId);
        c.prepare(eventId);
        EventOverviewActions actions(*store);
        ASSERT_TRUE(c.action == Action::archive ? actions.archive(eventId)
                                                : actions.cancel(eventId, QStringLiteral("Storm")));
        ASSERT_TRUE(finishes(actions));
        ASSERT_TRUE(actions.error());
        if (c.text) {
            EXPECT_EQ(*actions.error(), *c.text);
        }
        // Shown once, in the tab; the detail's own line stays clear.
        EXPECT_FALSE(store->errorMessage);
        EXPECT_EQ(store->selectedEventId, eventId);
        // No guest may hear of a cancellation that was not saved.
        EXPECT_TRUE(cancellationMails().isEmpty());
        // In the first case this lets the held status change go. The wait after it keeps that
        // change from standing in the way of the archive below.
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return !store->eventChangeWrite(eventId).busy(); }, kStandInFinishes));
        // The next action starts afresh.
        ASSERT_TRUE(actions.archive(eventId));
        // Read right after the press: the old error goes when an action starts, not when it
        // succeeds. How this archive ends is not checked.
        EXPECT_FALSE(actions.error());
        ASSERT_TRUE(finishes(actions));
    }
}

// An action's outcome is its own press's answer, whatever the detail's line
// holds by then: the wallet switch pressed while a cancellation is out owns
// that line, so a cancellation refused meanwhile is still told in the tab,
// and the switch's failure is never taken for the cancellation's.
TEST_F(OverviewActionsTest, TheTabTellsItsOwnActionsAnswerBesideTheWalletSwitch)
{
    const QString statusProcedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    const QString walletProcedure = QString::fromLatin1(EventsService::kSetWalletEnabledProcedure);
    struct Case
    {
        const char *name;
        bool walletFailsFirst; // or stays out while the cancellation is refused
    };
    // The refused cancellation last: its procedure fails from then on.
    const Case cases[] = {{"the switch failed, the cancellation saved", true},
                          {"the cancellation refused, the switch still out", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Studio Visit"));
        openAndLoad(eventId);
        EventOverviewActions actions(*store);
        standIn.suspendNext(statusProcedure);
        ASSERT_TRUE(actions.cancel(eventId, QStringLiteral("Storm")));
        ASSERT_TRUE(standIn.waitForSuspended());
        // The id is kept so that the cancellation alone can be released later, while the wallet
        // switch may still be held.
        const quint64 cancelling = standIn.suspendedRequests().constFirst().id;
        // Both branches give back the id of a fault, so the same removal at the end serves either
        // case.
        const quint64 walletFault =
            c.walletFailsFirst
                ? standIn.addFault(StandIn::rpcMatch(walletProcedure),
                                   localbackend::Fault::status(400, R"({"code":"P0001","message":"No passes."})"))
                : standIn.suspendNext(walletProcedure);
        RunningTask wallet(store->setWalletEnabled(eventId, false));
        std::optional<QString> walletFailure;
        if (c.walletFailsFirst) {
            ASSERT_TRUE(wallet.finish());
            ASSERT_TRUE(store->errorMessage);
            // Kept for comparing after the cancellation's reload, which must not wipe it.
            walletFailure = store->errorMessage;
        } else {
            // Two requests are now held: the cancellation and the switch.
            ASSERT_TRUE(standIn.waitForSuspended(2));
            // Set while the cancellation is already held, so the refusal is what it meets on
            // release.
            standIn.fail(statusProcedure, QStringLiteral("P0001"), QStringLiteral("Event is locked"));
        }
        standIn.releaseSuspended(cancelling);
        ASSERT_TRUE(finishes(actions));
        const std::optional<WriteOutcome> cancelled = store->eventChangeWrite(eventId).outcome();
        ASSERT_TRUE(cancelled);
        // The cancellation is saved in the case where the switch failed, and refused in the other.
        EXPECT_EQ(cancelled->isApplied(), c.walletFailsFirst);
        if (cancelled->isApplied()) {
            EXPECT_FALSE(actions.error()) << actions.error()->toStdString();
            // The switch's failure stays where it was told, also once the
            // cancellation's reload is in: the operator has not acted on it.
            ASSERT_TRUE(waitUntil([&] { return !store->eventChangeWrite(eventId).busy() && !store->isLoading; },
                                  kStandInFinishes));
            EXPECT_EQ(store->errorMessage, walletFailure);
        } else {
            EXPECT_EQ(actions.error(), cancelled->message());
        }
        // Frees the switch where it is still held. The fault is then removed, so the next case
        // starts without it.
        standIn.releaseSuspended();
        standIn.removeFault(walletFault);
        ASSERT_TRUE(wallet.finish());
        // The reload that follows is waited for as well, so no work of this case runs into the
        // next one.
        ASSERT_TRUE(waitUntil([&] { return !store->eventChangeWrite(eventId).busy() && !store->isLoading; },
                              kStandInFinishes));
    }
}

} // namespace
} // namespace orvo::test
