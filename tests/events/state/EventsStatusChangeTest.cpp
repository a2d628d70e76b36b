// An event's status change: each press reads its own outcome while other
// events' changes share the list's line, a receipt that came after the workspace
// moved is what a press again finds made, and one pressed beside another
// change of the event is refused with why, as is an archive, restore or
// delete pressed so.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/Responder.h"
#include "localbackend/functions/FunctionsService.h"
#include "workspace/WriteOutcome.h"

#include <QTimeZone>

#include <functional>

namespace orvo::test {
namespace {

class EventsStatusChangeTest : public EventsStateTest
{
protected:
    // The change held at the stand-in lands: its outcome is the event's,
    // whatever was refused meanwhile, and the event takes a change again.
    void releaseTheFirstChange(RunningTask &first, quint64 held, const QUuid &eventId)
    {
        standIn.releaseSuspended();
        ASSERT_TRUE(first.finish());
        standIn.removeFault(held);
        ASSERT_TRUE(store->eventChangeWrite(eventId).outcome());
        EXPECT_TRUE(store->eventChangeWrite(eventId).outcome()->isApplied()) << "the refusal took no outcome of the first";
        EXPECT_EQ(store->eventChangeRefusal(eventId), std::nullopt);
    }
};

QString stamped(int seconds)
{
    return QDateTime(QDate(2030, 1, 1), QTime(9, 0), QTimeZone::utc()).addSecs(seconds).toString(Qt::ISODateWithMs);
}

// A status change whose answer is lost (made at the stand-in) while another
// event's change goes out and lands inside its wait: the first one's check
// cannot tell, so a press again checks against the first press's view and
// sends nothing, whatever the other change left on the list's line.
TEST_F(EventsStatusChangeTest, AnotherEventsChangeLandingInsideTheWaitIsNotThisOnesOutcome)
{
    struct Case
    {
        const char *name;
        // The other event's change is still out when the first one ends.
        bool otherStillOut;
    };
    const Case cases[] = {{"the other change landed first", false}, {"the other change still out", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject planning{{QStringLiteral("status"), QStringLiteral("planning")},
                                   {QStringLiteral("updated_at"), stamped(0)}};
        const QUuid first = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"), planning);
        const QUuid other = addEvent(QStringLiteral("Summer Preview"), QStringLiteral("party"), planning);
        await(store->loadEvents(true), kStandInFinishes);
        const QString procedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
        const qsizetype sentBefore = standIn.rpcRequests(procedure).size();

        // The first event's status request is held; its change is made.
        std::vector<localbackend::Responder> held;
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(procedure), [&](const localbackend::HttpRequest &, localbackend::Responder responder) {
                held.push_back(responder);
            });
        RunningTask firstPress(store->setEventStatus(first, QStringLiteral("active"), std::nullopt));
        ASSERT_TRUE(waitUntil([&] { return held.size() == 1; }));
        QJsonObject *firstRow = events->event(uuidText(first));
        firstRow->insert(QStringLiteral("status"), QStringLiteral("active"));
        firstRow->insert(QStringLiteral("updated_at"), stamped(60));
        events->publishEvents();

        std::optional<RunningTask> otherPress;
        if (c.otherStillOut) {
            otherPress.emplace(store->setEventStatus(other, QStringLiteral("active"), std::nullopt));
            ASSERT_TRUE(waitUntil([&] { return held.size() == 2; }));
        } else {
            standIn.backend().removeRoute(route);
            otherPress.emplace(store->setEventStatus(other, QStringLiteral("active"), std::nullopt));
            ASSERT_TRUE(otherPress->finish());
            ASSERT_TRUE(store->eventChangeWrite().outcome() && store->eventChangeWrite().outcome()->isApplied());
        }

        // The first one's answer is lost: its check reads a row changed since.
        held.front().respond(localbackend::HttpResponse::text(504, "{}", "application/json"));
        ASSERT_TRUE(firstPress.finish());
        if (c.otherStillOut) {
            QJsonObject *otherRow = events->event(uuidText(other));
            otherRow->insert(QStringLiteral("status"), QStringLiteral("active"));
            otherRow->insert(QStringLiteral("updated_at"), stamped(90));
            events->publishEvents();
            held.back().respond(
                localbackend::HttpResponse::text(200, R"([{"success":true,"message":null}])", "application/json"));
            ASSERT_TRUE(otherPress->finish());
            standIn.backend().removeRoute(route);
        }
        const qsizetype sentByBoth = standIn.rpcRequests(procedure).size();
        ASSERT_EQ(sentByBoth - sentBefore, 2);

        // The list now holds the first event as changed; a press again is
        // checked against the view of the first press and cannot tell.
        await(store->setEventStatus(first, QStringLiteral("active"), std::nullopt), kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(procedure).size(), sentByBoth) << "sent again over a change it may have made";
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_EQ(store->eventChangeWrite().outcome()->kind(), WriteOutcome::Kind::unclear);
    }
}

// A cancellation the service took whose answer came once the workspace had
// been resolved again: it showed nothing and ran nothing after it. The press
// again finds it made by this desk (its receipt came), sends no second
// cancellation, and its notices go then, once; none when the event was
// cancelled before this desk's press (its guests were told then).
TEST_F(EventsStatusChangeTest, ACancellationTakenWhileTheWorkspaceMovedMailsOnceOnThePressAgain)
{
    struct Case
    {
        const char *name;
        bool cancelledBefore;
        qsizetype mails;
    };
    const Case cases[] = {{"a first cancellation", false, 1}, {"cancelled before, a new reason", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject before{{QStringLiteral("status"), c.cancelledBefore ? QStringLiteral("cancelled")
                                                                             : QStringLiteral("planning")},
                                 {QStringLiteral("cancellation_reason"), QStringLiteral("Storm")},
                                 {QStringLiteral("updated_at"), stamped(0)}};
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"), before);
        addInvitedLegacy(eventId, 2, QStringLiteral("delivered"));
        await(store->loadEvents(true), kStandInFinishes);
        const QString procedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
        const QString mailFunction = QString::fromLatin1(EventsService::kSendCancellationFunction);
        const qsizetype mailsBefore = standIn.functions().calls(mailFunction).size();

        std::optional<localbackend::Responder> held;
        const quint64 route = standIn.backend().route(
            StandIn::rpcMatch(procedure),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
        RunningTask press(store->setEventStatus(eventId, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")));
        ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
        standIn.backend().removeRoute(route);
        QJsonObject *row = events->event(uuidText(eventId));
        row->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        row->insert(QStringLiteral("cancellation_reason"), QStringLiteral("Venue flooded"));
        row->insert(QStringLiteral("updated_at"), stamped(60));
        events->publishEvents();
        await(session->appState().resolveAccess(session->context(), false), kStandInFinishes);
        held->respond(localbackend::HttpResponse::text(200, R"([{"success":true,"message":null}])", "application/json"));
        ASSERT_TRUE(press.finish());
        const qsizetype sent = standIn.rpcRequests(procedure).size();
        EXPECT_EQ(standIn.functions().calls(mailFunction).size(), mailsBefore) << "nothing runs after an answer that did not land";

        await(store->setEventStatus(eventId, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")),
              kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(procedure).size(), sent) << "the cancellation is not sent twice";
        ASSERT_TRUE(store->eventChangeWrite().outcome());
        EXPECT_TRUE(store->eventChangeWrite().outcome()->isApplied());
        EXPECT_EQ(standIn.functions().calls(mailFunction).size() - mailsBefore, c.mails);
        EXPECT_EQ(store->cancellationSendFeedback.contains(eventId), c.mails > 0);

        // Cancelled again for a new reason: its guests were told.
        await(store->setEventStatus(eventId, QStringLiteral("cancelled"), QStringLiteral("Venue flooded, for good")),
              kStandInFinishes);
        EXPECT_EQ(standIn.rpcRequests(procedure).size(), sent + 1);
        EXPECT_EQ(standIn.functions().calls(mailFunction).size() - mailsBefore, c.mails) << "never mailed twice";
    }
}

// A status change pressed while another change of the same event is out
// (the same change again, the other status, or beside its archive) sends
// nothing and answers why; the first change's outcome stays the event's,
// and once it ended the press goes.
TEST_F(EventsStatusChangeTest, AStatusChangeBesideAnotherOfTheEventIsRefusedWithWhy)
{
    struct Case
    {
        const char *name;
        const char *firstProcedure;
        const char *second;
    };
    const Case cases[] = {{"the same change again", EventsService::kSetEventStatusProcedure, "active"},
                          {"the other status", EventsService::kSetEventStatusProcedure, "planning"},
                          {"beside the event's archive", EventsService::kArchiveEventProcedure, "active"}};
    const QString statusProcedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    const QString outText = QString::fromUtf8(EventsState::kEventChangeOutText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"),
                                       QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}});
        await(store->loadEvents(true), kStandInFinishes);
        EXPECT_EQ(store->eventChangeRefusal(eventId), std::nullopt);
        const bool archiving = QLatin1String(c.firstProcedure) == QLatin1String(EventsService::kArchiveEventProcedure);
        const quint64 held = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(c.firstProcedure)),
                                              localbackend::Fault::suspend());
        RunningTask first(archiving ? store->archiveEvent(eventId)
                                    : store->setEventStatus(eventId, QStringLiteral("active"), std::nullopt));
        ASSERT_TRUE(standIn.waitForSuspended());
        EXPECT_EQ(store->eventChangeRefusal(eventId), outText);
        const qsizetype sent = standIn.rpcRequests(statusProcedure).size();

        const std::optional<QString> refused =
            await(store->setEventStatus(eventId, QString::fromLatin1(c.second), std::nullopt), kStandInFinishes).refusal;
        EXPECT_EQ(refused, outText);
        EXPECT_EQ(standIn.rpcRequests(statusProcedure).size(), sent) << "a refused press sends nothing";

        releaseTheFirstChange(first, held, eventId);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(await(store->setEventStatus(eventId, QString::fromLatin1(c.second), std::nullopt), kStandInFinishes)
                      .refusal,
                  std::nullopt);
        EXPECT_EQ(standIn.rpcRequests(statusProcedure).size(), sent + 1);
    }
}

// An archive, restore or delete pressed while a change of the event is out
// (the same one again, or beside its status change) sends nothing and answers
// the reason its screens show; the first change's outcome stays the event's.
TEST_F(EventsStatusChangeTest, AWholeEventChangeBesideAnotherOfTheEventIsRefusedWithWhy)
{
    using Press = std::function<QCoro::Task<EventsState::EventChangeAnswer>(EventsState &, QUuid)>;
    const Press archive = [](EventsState &s, QUuid id) { return s.archiveEvent(id); };
    const Press restore = [](EventsState &s, QUuid id) { return s.unarchiveEvent(id); };
    const Press remove = [](EventsState &s, QUuid id) { return s.deleteEvent(id); };
    const Press publish = [](EventsState &s, QUuid id) {
        return s.setEventStatus(id, QStringLiteral("active"), std::nullopt);
    };
    struct Case
    {
        const char *name;
        bool archived;
        const char *firstProcedure;
        Press first;
        const char *secondProcedure;
        Press second;
    };
    using S = EventsService;
    const Case cases[] = {
        {"archive pressed again", false, S::kArchiveEventProcedure, archive, S::kArchiveEventProcedure, archive},
        {"restore pressed again", true, S::kUnarchiveEventProcedure, restore, S::kUnarchiveEventProcedure, restore},
        {"delete pressed again", false, S::kDeleteEventProcedure, remove, S::kDeleteEventProcedure, remove},
        {"archive beside the status change", false, S::kSetEventStatusProcedure, publish, S::kArchiveEventProcedure,
         archive},
        {"delete beside the archive", false, S::kArchiveEventProcedure, archive, S::kDeleteEventProcedure, remove},
        {"restore beside the delete", true, S::kDeleteEventProcedure, remove, S::kUnarchiveEventProcedure, restore},
    };
    const QString outText = QString::fromUtf8(EventsState::kEventChangeOutText);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject fields{{QStringLiteral("status"), QStringLiteral("planning")}};
        if (c.archived)
            fields.insert(QStringLiteral("archived_at"), QStringLiteral("2030-01-01T00:00:00Z"));
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"), fields);
        await(store->loadEvents(true), kStandInFinishes);
        const quint64 held = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(c.firstProcedure)),
                                              localbackend::Fault::suspend());
        RunningTask first(c.first(*store, eventId));
        ASSERT_TRUE(standIn.waitForSuspended());
        const QString secondProcedure = QString::fromLatin1(c.secondProcedure);
        const qsizetype sent = standIn.rpcRequests(secondProcedure).size();

        EXPECT_EQ(await(c.second(*store, eventId), kStandInFinishes).refusal, outText);
        EXPECT_EQ(standIn.rpcRequests(secondProcedure).size(), sent) << "a refused press sends nothing";

        releaseTheFirstChange(first, held, eventId);
        if (HasFatalFailure())
            return;
    }
}

// A change of the event pressed once an earlier one is saved but what
// follows its receipt still runs (the event read again, a cancellation's
// emails): it sends nothing, and says the earlier one is saved and what it
// waits for, not that it is still being saved.
TEST_F(EventsStatusChangeTest, AChangeBesideASavedOnesFollowUpSaysItIsSaved)
{
    using Press = std::function<QCoro::Task<EventsState::EventChangeAnswer>(EventsState &, QUuid)>;
    const localbackend::RequestMatch eventsRead = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"));
    const localbackend::RequestMatch mails = localbackend::RequestMatch::prefix(
        QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kSendCancellationFunction));
    struct Case
    {
        const char *name;
        Press first;
        localbackend::RequestMatch held;
        const char *text;
    };
    const Case cases[] = {
        {"a status change, the event read again",
         [](EventsState &s, QUuid id) { return s.setEventStatus(id, QStringLiteral("active"), std::nullopt); }, eventsRead,
         EventsState::kEventChangeRefreshingText},
        {"an archive, the list read again", [](EventsState &s, QUuid id) { return s.archiveEvent(id); }, eventsRead,
         EventsState::kEventChangeRefreshingText},
        {"a cancellation, its emails",
         [](EventsState &s, QUuid id) { return s.setEventStatus(id, QStringLiteral("cancelled"), QStringLiteral("Storm")); },
         mails, EventsState::kEventChangeNoticesText},
    };
    const QString statusProcedure = QString::fromLatin1(EventsService::kSetEventStatusProcedure);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("party"),
                                       QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}});
        addInvitedLegacy(eventId, 2, QStringLiteral("delivered"));
        await(store->loadEvents(true), kStandInFinishes);
        const quint64 held = standIn.addFault(c.held, localbackend::Fault::suspend());
        RunningTask first(c.first(*store, eventId));
        ASSERT_TRUE(standIn.waitForSuspended());
        ASSERT_TRUE(store->eventChangeWrite(eventId).outcome());
        ASSERT_TRUE(store->eventChangeWrite(eventId).outcome()->isApplied()) << "the receipt came";
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(store->eventChangeRefusal(eventId), text) << "the screens' word before any press";
        const qsizetype sent = standIn.rpcRequests(statusProcedure).size();

        EXPECT_EQ(await(store->setEventStatus(eventId, QStringLiteral("planning"), std::nullopt), kStandInFinishes).refusal,
                  text);
        EXPECT_EQ(standIn.rpcRequests(statusProcedure).size(), sent) << "a refused press sends nothing";

        releaseTheFirstChange(first, held, eventId);
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace orvo::test
