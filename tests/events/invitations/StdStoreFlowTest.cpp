// The save-the-date through the events store against the stand-in: enabling
// and disabling, the e-mail date-hold, the in-app date-hold, a failed enable,
// the busy flags, and calls that end after the operator moved to another
// event.
#include "events/invitations/InvitationsTestSupport.h"

#include "backend/BackendFailureText.h"
#include "events/views/invitations/StdSectionTexts.h"
#include "localbackend/Fault.h"

namespace orvo::test {
namespace {

using localbackend::Fault;

class StdStoreFlowTest : public InvitationsTest
{
protected:
    std_section::Inputs inputs() const
    {
        std_section::Inputs in;
        in.state = store->stdState;
        in.memberGuestCount = store->guests.size();
        in.legacyGuestCount = store->legacyGuests.size();
        in.legacyGuestsWithEmail = store->legacyGuestsWithEmailCount();
        in.eventStatus = store->selectedEvent ? store->selectedEvent->status : std::nullopt;
        return in;
    }

    static QByteArray postgrestError(const QString &code, const QString &message)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("code"), code},
                                         {QStringLiteral("message"), message},
                                         {QStringLiteral("details"), QJsonValue()},
                                         {QStringLiteral("hint"), QJsonValue()}})
            .toJson(QJsonDocument::Compact);
    }
};

TEST_F(StdStoreFlowTest, EnablingThenDisablingFollowsTheServer)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    openAndLoad(eventId);
    EXPECT_FALSE(std_section::isEnabled(inputs()));

    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EXPECT_FALSE(store->isUpdatingStdEnabled);
    EXPECT_FALSE(store->stdError);
    ASSERT_TRUE(std_section::isEnabled(inputs()));
    EXPECT_EQ(std_section::legacyStatusText(inputs()),
              QStringLiteral("DATE-HOLD \u2014 Not sent (issue records the send and tokenises legacy guests)"));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetStdEnabledProcedure)).last(),
              (QJsonObject{{QStringLiteral("p_event_id"), uuidText(eventId)}, {QStringLiteral("p_enabled"), true}}));

    await(store->setStdEnabled(eventId, false), kStandInFinishes);
    EXPECT_FALSE(std_section::isEnabled(inputs()));
    EXPECT_FALSE(store->isUpdatingStdEnabled);
}

TEST_F(StdStoreFlowTest, FailedEnableKeepsTheCardAndSaysWhy)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    openAndLoad(eventId);
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetStdEnabledProcedure)),
                     Fault::status(400, postgrestError(QStringLiteral("P0001"),
                                                        QStringLiteral("The date-hold cannot be enabled yet."))));

    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EXPECT_FALSE(std_section::isEnabled(inputs()));
    ASSERT_TRUE(store->stdError);
    // The console's sentence, never the server's text.
    EXPECT_EQ(*store->stdError, QString::fromLatin1(backend_failure_text::kGeneral));
    EXPECT_FALSE(store->isUpdatingStdEnabled);

    // Pressed again, it works and the message goes.
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EXPECT_TRUE(std_section::isEnabled(inputs()));
    EXPECT_FALSE(store->stdError);
}

TEST_F(StdStoreFlowTest, SendingTheDateHoldThenToNewGuests)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    for (const QString &name : {QStringLiteral("Cleo Marsh"), QStringLiteral("Dev Anand"), QStringLiteral("Eli Stone")})
        addLegacyGuestWithEmail(eventId, name);
    openAndLoad(eventId);
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EXPECT_EQ(std_section::pendingRecipientCount(inputs()), 3);
    EXPECT_EQ(std_section::sendBody(inputs()), QStringLiteral("This will send the Save-the-Date email to 3 recipients."));

    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdSendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("3 save-the-dates sent"))
        << store->stdError.value_or(QString()).toStdString();
    EXPECT_FALSE(store->isSendingStd());
    ASSERT_TRUE(std_section::isLegacySent(inputs()));
    EXPECT_EQ(std_section::sendButtonText(inputs()), QStringLiteral("[ SEND TO NEW GUESTS ]"));
    EXPECT_TRUE(std_section::legacyStatusText(inputs()).startsWith(QStringLiteral("DATE-HOLD SENT \u2014 3 legacy guests")))
        << std_section::legacyStatusText(inputs()).toStdString();
    EXPECT_TRUE(std_section::sentTimeText(inputs()));

    // A second send reaches only guests added since: none.
    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdSendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("0 to send (all date-holds already emailed)"));
}

TEST_F(StdStoreFlowTest, SendBlockedBySenderDomainShowsTheRefusal)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    addInvitedLegacy(eventId, 2);
    openAndLoad(eventId);
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    mail->failMailCall(localbackend::EventMailStandIn::MailFailure::blockedSender);

    await(store->sendStd(eventId), kStandInFinishes);
    EXPECT_FALSE(store->isSendingStd());
    EXPECT_FALSE(store->stdSendFeedback);
    ASSERT_TRUE(store->stdError);
    EXPECT_FALSE(store->stdError->isEmpty());
}

TEST_F(StdStoreFlowTest, InAppDateHoldGoesLiveAndOff)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    addMemberGuestEverywhere(eventId, QStringLiteral("Ada Quill"));
    addMemberGuestEverywhere(eventId, QStringLiteral("Ben Ortiz"));
    openAndLoad(eventId);
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    EXPECT_EQ(std_section::memberStatusText(inputs()), QStringLiteral("Not activated \u2014 2 members will see the date-hold card"));

    await(store->activateStdMembers(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdMemberFeedback, QStringLiteral("Save-the-Date activated for 2 members"))
        << store->stdError.value_or(QString()).toStdString();
    EXPECT_TRUE(std_section::isMemberDateHoldLive(inputs()));
    EXPECT_FALSE(store->isActivatingStdMembers());

    await(store->deactivateStdMembers(eventId), kStandInFinishes);
    EXPECT_EQ(store->stdMemberFeedback, QStringLiteral("Save-the-Date deactivated for Orvo members"));
    EXPECT_FALSE(std_section::isMemberDateHoldLive(inputs()));
}

TEST_F(StdStoreFlowTest, BusyFlagHoldsWhileTheCallRunsAndRefusesASecondStart)
{
    const QUuid eventId = addPlanningEvent(QStringLiteral("Autumn Supper"));
    openAndLoad(eventId);
    standIn.suspendNext(QString::fromLatin1(EventsService::kSetStdEnabledProcedure));
    RunningTask enabling(store->setStdEnabled(eventId, true));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isUpdatingStdEnabled);
    await(store->setStdEnabled(eventId, true), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(enabling.finish());
    EXPECT_FALSE(store->isUpdatingStdEnabled);
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetStdEnabledProcedure)).size(), 1);
}

// A call that ends after the operator moved on leaves the new event alone:
// no error, no feedback, no busy flag, no state of the old event.
TEST_F(StdStoreFlowTest, CallEndingAfterTheSelectionMovedChangesNothingShown)
{
    const QUuid first = addPlanningEvent(QStringLiteral("Autumn Supper"));
    const QUuid second = addPlanningEvent(QStringLiteral("Winter Salon"));
    addGuest(first, QStringLiteral("Ada Quill"));
    openAndLoad(first);
    await(store->setStdEnabled(first, true), kStandInFinishes);

    // A failing activation held at the stand-in.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kActivateStdMembersProcedure)),
                     Fault::suspend());
    RunningTask activating(store->activateStdMembers(first));
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_TRUE(store->isActivatingStdMembers());

    openAndLoad(second);
    // The new event's actions are free at once.
    EXPECT_FALSE(store->isActivatingStdMembers());
    EXPECT_FALSE(std_section::isEnabled(inputs()));
    standIn.fail(QString::fromLatin1(EventsService::kActivateStdMembersProcedure), QStringLiteral("P0001"),
                 QStringLiteral("late failure"));
    standIn.releaseSuspended();
    ASSERT_TRUE(activating.finish());

    EXPECT_EQ(store->selectedEvent->id, second);
    EXPECT_FALSE(store->stdError);
    EXPECT_FALSE(store->stdMemberFeedback);
    EXPECT_FALSE(store->isActivatingStdMembers());
    EXPECT_FALSE(std_section::isEnabled(inputs()));
}

TEST_F(StdStoreFlowTest, SuccessEndingAfterTheSelectionMovedLeavesTheNewEventsState)
{
    const QUuid first = addPlanningEvent(QStringLiteral("Autumn Supper"));
    const QUuid second = addPlanningEvent(QStringLiteral("Winter Salon"));
    openAndLoad(first);
    standIn.suspendNext(QString::fromLatin1(EventsService::kSetStdEnabledProcedure));
    RunningTask enabling(store->setStdEnabled(first, true));
    ASSERT_TRUE(standIn.waitForSuspended());

    openAndLoad(second);
    // The second event's own switch runs while the first one's is held.
    await(store->setStdEnabled(second, false), kStandInFinishes);
    EXPECT_FALSE(store->isUpdatingStdEnabled);
    standIn.releaseSuspended();
    ASSERT_TRUE(enabling.finish());

    EXPECT_EQ(store->selectedEvent->id, second);
    EXPECT_FALSE(std_section::isEnabled(inputs()));
    EXPECT_FALSE(store->isUpdatingStdEnabled);
    // The first event was enabled all the same.
    EXPECT_TRUE(mail->stdStates.value(uuidText(first)).value(QStringLiteral("std_enabled")).toBool());
}

} // namespace
} // namespace orvo::test
