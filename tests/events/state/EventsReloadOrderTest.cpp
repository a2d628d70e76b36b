// A change's own reload answering while a newer read of the same part (the
// live channel's, or a refresh) is still out: the change shows at once, and
// the newer read's rows land over it when it answers.
#include "EventsStateTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace orvo::test {
namespace {

class EventsReloadOrderTest : public EventsStateTest
{
};

TEST_F(EventsReloadOrderTest, AChangeShowsOnceItsReloadAnswersWhileANewerReadIsOut)
{
    struct Row
    {
        const char *name;
        const char *readProcedure;                          // the part's read, held
        std::function<QCoro::Task<void>(QUuid)> change;     // a write followed by its own reload
        std::function<QCoro::Task<void>(QUuid)> newerRead;  // a reload begun after it
        std::function<bool()> changeShows;
    };
    CreateGuestListShareParam share;
    share.pCollaboratorName = QStringLiteral("Ada & Co");
    const std::vector<Row> rows = {
        {"save-the-date", EventsService::kStdStateProcedure,
         [this](QUuid id) { return store->setStdEnabled(id, true); },
         [this](QUuid id) { return store->loadSaveTheDate(id); },
         [this] { return store->stdState && store->stdState->stdEnabled; }},
        {"seating", EventsService::kSeatingLayoutProcedure,
         [this](QUuid id) { return withoutAnswer(store->createSeatingLayout(id, QStringLiteral("dinner"))); },
         [this](QUuid id) { return store->loadSeatingLayout(id); },
         [this] { return store->seatingLayout && store->seatingLayout->layoutId; }},
        {"shares", EventsService::kListGuestListSharesProcedure,
         [this, &share](QUuid id) {
             CreateGuestListShareParam params = share;
             params.pEventId = id;
             return withoutAnswer(store->createGuestListShare(params, id));
         },
         [this](QUuid id) { return store->loadGuestListShares(id); },
         [this] {
             return std::any_of(store->guestListShares.cbegin(), store->guestListShares.cend(), [](const GuestListShare &s) {
                 return s.collaboratorName == QStringLiteral("Ada & Co");
             });
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QUuid eventId = addEvent(QStringLiteral("Supper %1").arg(QString::fromLatin1(row.name)),
                                       QStringLiteral("dinner"));
        await(store->loadEvents(true), kStandInFinishes);
        openAndLoad(eventId);
        ASSERT_FALSE(row.changeShows());

        const quint64 hold = standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(row.readProcedure)),
                                              localbackend::Fault::suspend().persistent());
        RunningTask change(row.change(eventId));
        ASSERT_TRUE(standIn.waitForSuspended(1)) << "the change's own reload";
        RunningTask newer(row.newerRead(eventId));
        ASSERT_TRUE(standIn.waitForSuspended(2)) << "the newer read";
        standIn.removeFault(hold);
        const QList<localbackend::HttpRequest> held = standIn.suspendedRequests();
        ASSERT_EQ(held.size(), 2);
        standIn.releaseSuspended(held.first().id);
        EXPECT_TRUE(waitUntil([&] { return row.changeShows(); }, kStandInFinishes))
            << "the recorded change shows while the newer read is out";
        EXPECT_FALSE(newer.done());

        standIn.releaseSuspended(held.last().id);
        ASSERT_TRUE(newer.finish());
        ASSERT_TRUE(change.finish());
        EXPECT_TRUE(row.changeShows());
    }
}

// Two refreshes of the shown event: the newer answers first with a colleague's
// new title, then the older with what it read before. The older row never
// goes back over the newer one.
TEST_F(EventsReloadOrderTest, AnOlderEventReadAnsweringLastNeverUndoesTheNewerOne)
{
    const QUuid eventId = addEvent(QStringLiteral("Supper"), QStringLiteral("dinner"));
    await(store->loadEvents(true), kStandInFinishes);
    openAndLoad(eventId);
    ASSERT_TRUE(store->selectedEvent);

    const localbackend::RequestMatch read = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET"));
    const quint64 hold = standIn.addFault(read, localbackend::Fault::holdAnswer());
    RunningTask older(store->refreshEvent(eventId, true));
    ASSERT_TRUE(standIn.waitForSuspended(1)) << "the older read, answered before the change";
    standIn.removeFault(hold);
    for (QJsonObject &row : events->events) {
        if (row.value(QStringLiteral("id")).toString() == uuidText(eventId).toLower())
            row.insert(QStringLiteral("title"), QStringLiteral("Supper & Dance"));
    }
    events->publishEvents();
    await(store->refreshEvent(eventId, true), kStandInFinishes);
    ASSERT_EQ(store->selectedEvent->title, QStringLiteral("Supper & Dance"));

    standIn.releaseSuspended();
    ASSERT_TRUE(older.finish());
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Supper & Dance")) << "the older row went back on screen";
    // Nor into the kept copy an unforced refresh shows first.
    await(store->refreshEvent(eventId, false), kStandInFinishes);
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Supper & Dance")) << "the older row came back from the copy";
}

// A save lands while the list's reload after it fails: the saved row is the
// kept copy, so an unforced refresh (or the event opened again) within the
// copy's freshness never shows the row from before the save.
TEST_F(EventsReloadOrderTest, ASavedEventIsTheCopyAnUnforcedRefreshShows)
{
    const QUuid eventId = addEvent(QStringLiteral("Supper"), QStringLiteral("dinner"));
    await(store->loadEvents(true), kStandInFinishes);
    openAndLoad(eventId);
    ASSERT_TRUE(store->selectedEvent);

    const localbackend::RequestMatch read = localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events"), QStringLiteral("GET"));
    standIn.addFault(read, localbackend::Fault::status(503).persistent());
    UpdateEventParams params(eventId);
    params.pTitle = QStringLiteral("Supper & Dance");
    ASSERT_TRUE(await(store->updateEvent(params), kStandInFinishes)) << store->errorMessage.value_or(QString()).toStdString();
    ASSERT_EQ(store->selectedEvent->title, QStringLiteral("Supper & Dance"));

    // Every read fails now: what shows is the copy.
    await(store->refreshEvent(eventId, false), kStandInFinishes);
    EXPECT_EQ(store->selectedEvent->title, QStringLiteral("Supper & Dance")) << "the row from before the save came back from the copy";
    standIn.clearFaults();
}

} // namespace
} // namespace orvo::test
