// The Events store's changes of whole events in the seeded walk (see
// support/SeededWalk.h): an event's status and its wallet-pass switch, the
// event archived and brought back, spare events deleted, each pressed once or
// twice and the list read again, under a colleague changing the same events
// on the stand-in, every network fault on the writes and the list's read, the
// session's moves. The sends (a cancellation's and a new date's notices, the
// save-the-date's members and picture) are pressed on screen in walk.event-sends.
#include "events/state/EventsPressWalk.h"
#include "support/NamedWalkTrace.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <algorithm>
#include <memory>

namespace orvo::test {
namespace {

// Shared by the operator and the colleague, so the two can pick the same status, and a drawn
// status can equal the one already set.
const QStringList kWalkStatuses{QStringLiteral("planning"), QStringLiteral("active"), QStringLiteral("completed")};

class EventsChangesWalkStore final : public EventsPressWalkStore
{
public:
    // The walk changes eventId but deletes only spares, so the actions on the main event keep
    // their target for the whole walk.
    struct Scene
    {
        QUuid eventId;
        QList<QUuid> spares; // events the walk may delete
    };

    // Seeding and loading come in as callables because they are the fixture's to do. The scene
    // stays empty until open() has run.
    EventsChangesWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                           std::function<Scene()> make, std::function<void(QUuid)> load)
        : EventsPressWalkStore(standIn, store, std::move(events))
        , m_make(std::move(make))
        , m_load(std::move(load))
    {
    }

    QString name() const override { return QStringLiteral("event-changes"); }

    void open() override
    {
        // The scene is made before it is loaded, since the load needs the new event's id.
        m_scene = m_make();
        m_load(m_scene.eventId);
    }

    std::vector<WalkAction> operatorActions() override
    {
        // The wallet switch is pressed in the detail and needs the event open; status and archive
        // are pressed from the list and need only its row.
        const auto onEvent = [this] { return m_store.selectedEvent && m_store.selectedEvent->id == m_scene.eventId; };
        const auto listed = [this] { return shownRow(m_scene.eventId) != nullptr; };
        std::vector<WalkAction> actions{
            {QStringLiteral("status"), [this](WalkRandom &r) { return status(r, false); }, listed},
            {QStringLiteral("status-twice"), [this](WalkRandom &r) { return status(r, true); }, listed},
            {QStringLiteral("wallet"), [this](WalkRandom &) { return wallet(); }, onEvent},
            {QStringLiteral("archive"), [this](WalkRandom &) { return archive(true); },
             [this] { return shownRow(m_scene.eventId) && !shownRow(m_scene.eventId)->archivedAt; }},
            {QStringLiteral("unarchive"), [this](WalkRandom &) { return archive(false); },
             [this] { return shownRow(m_scene.eventId) && shownRow(m_scene.eventId)->archivedAt; }},
            {QStringLiteral("delete"), [this](WalkRandom &r) { return deleteSpare(r); },
             [this] { return !sparesShown().isEmpty(); }},
            {QStringLiteral("open-event"), [this](WalkRandom &) { return openEvent(); }, [onEvent] { return !onEvent(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.loadEvents(true)); }, {}},
        };
        return actions;
    }

    std::vector<WalkAction> colleagueActions() override
    {
        std::vector<WalkAction> actions{
            {QStringLiteral("status"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("status")); }, {}},
            {QStringLiteral("wallet"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("wallet_pass_enabled")); }, {}},
            {QStringLiteral("archive"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("archived_at")); }, {}},
        };
        return actions;
    }

    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        // The flag is true for the five procedures that write and false for the list's read. Only
        // set-status has a body that refuses inside an ordinary answer, and press() sets saysNo
        // for the status column alone; the two must be kept in step. These names are used in the
        // recorded traces too, as in held:status@set-status.
        std::vector<WalkRequest> requests{
            {QStringLiteral("set-status"), rpc(S::kSetEventStatusProcedure), true,
             QByteArray(R"([{"success":false,"message":"NOT_AUTHORIZED"}])")},
            {QStringLiteral("wallet"), rpc(S::kSetWalletEnabledProcedure), true},
            {QStringLiteral("archive"), rpc(S::kArchiveEventProcedure), true},
            {QStringLiteral("unarchive"), rpc(S::kUnarchiveEventProcedure), true},
            {QStringLiteral("delete"), rpc(S::kDeleteEventProcedure), true},
            {QStringLiteral("events"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")), false},
        };
        return requests;
    }

    bool drawsUnappliedLoss() const override { return true; }

    std::vector<WalkControl> controls() override
    {
        // A press while another change is out would wait behind it: pressed
        // only when idle.
        if (running() > 0 || busy())
            return {};
        // Both are asked again on each call, because the session can move between listing a
        // control and pressing it. They read the same app state, so the reason given matches the
        // refusal.
        const auto on = [this] { return !workspaceWritesRefused(m_store.appState()); };
        const auto why = [this] { return workspaceWriteRefusalText(m_store.appState()); };
        // The press functions are coroutines that reach the store through their captured this. The
        // capture lives in the function object and not in the coroutine, so the object must stay
        // alive until its task has ended.
        return {
            {QStringLiteral("set status"), on, why,
             [this]() -> QCoro::Task<void> {
                 // These presses call the store directly and not through pressed(), so no
                 // EventPress describes them; the base is told before the change starts.
                 pressedOutside();
                 QCoro::Task<void> setting = m_store.setEventStatus(m_scene.eventId, QStringLiteral("active"), std::nullopt);
                 co_await std::move(setting);
             }},
            {QStringLiteral("archive"), on, why,
             [this]() -> QCoro::Task<void> {
                 pressedOutside();
                 QCoro::Task<void> archiving = m_store.archiveEvent(m_scene.eventId);
                 co_await std::move(archiving);
             }},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        // Only ended presses are judged at this point. Comparing whole rows has to wait for
        // settled(), since a write may still be out.
        judgeEnded(checks);
    }

    QCoro::Task<void> settle() override
    {
        // The presses have to end before the list is read. In the other order the read could miss
        // the last write, and settled() would report a difference that another read would remove.
        QCoro::Task<void> ended = firstPressesEnded();
        co_await std::move(ended);
        QCoro::Task<void> loading = m_store.loadEvents(true);
        co_await std::move(loading);
    }

    bool busy() const override
    {
        // The wallet switch has a busy flag of its own, apart from the one for the list's changes,
        // so both are needed. With one left out, controls() would offer a press while a change is
        // still out.
        return m_store.eventChangeWrite().busy() || m_store.isUpdatingWalletEnabled();
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        QList<QUuid> ids = m_scene.spares;
        ids.prepend(m_scene.eventId);
        for (const QUuid &id : ids) {
            const QJsonObject *row = m_events->event(uuidText(id));
            const EventRow *shown = shownRow(id);
            if (!row) {
                checks.expect(WalkRule::settles, !shown, QStringLiteral("a deleted event is still listed after the settle"));
                continue;
            }
            if (!shown) {
                checks.fail(WalkRule::settles, QStringLiteral("an event of the stand-in is not listed after the settle"));
                continue;
            }
            checks.expect(WalkRule::settles, shown->status.value_or(QString()) == row->value("status").toString(),
                          QStringLiteral("the event's status shown is \"%1\", the stand-in's \"%2\"")
                              .arg(shown->status.value_or(QString()), row->value("status").toString()));
            checks.expect(WalkRule::settles, shown->archivedAt.has_value() == row->value("archived_at").isString(),
                          QStringLiteral("the event shown archived is not the stand-in's"));
            // A missing value counts as off on both sides. The spares are seeded without the
            // field, so for them this compares false with false.
            checks.expect(WalkRule::settles,
                          shown->walletPassEnabled.value_or(false) == row->value("wallet_pass_enabled").toBool(),
                          QStringLiteral("the event's wallet switch shown is not the stand-in's"));
        }
    }

private:
    // The result points into the store's own list, or is null when the event is not listed. A
    // reload can replace that list, so the pointer must not be kept across a co_await.
    const EventRow *shownRow(const QUuid &id) const
    {
        const auto it = std::find_if(m_store.events.cbegin(), m_store.events.cend(),
                                     [&](const EventRow &event) { return event.id == id; });
        return it == m_store.events.cend() ? nullptr : &*it;
    }
    QList<QUuid> sparesShown() const
    {
        // Built from the scene's ids and not from the whole list, which keeps the main event out
        // of reach of a delete.
        QList<QUuid> shown;
        for (const QUuid &id : m_scene.spares) {
            if (shownRow(id))
                shown.append(id);
        }
        return shown;
    }

    EventPress press(QString what, const char *procedure, const QUuid &event, QString column, QJsonValue value,
                     bool wallet = false) const
    {
        // Describes one press so that its result can be judged later: the procedure and record id
        // identify the request, and the column and value say what the row should then hold. An
        // empty column stands for a delete, which holds() reads as "the row is gone".
        EventPress p;
        p.what = std::move(what);
        p.procedure = eventsRpcPath(procedure);
        p.bodyField = QStringLiteral("p_event_id");
        p.recordId = uuidText(event);
        p.column = std::move(column);
        p.value = std::move(value);
        // Matches the success:false body that requests() gives to set-status alone.
        p.saysNo = p.column == QLatin1String("status");
        // The wallet switch says its failure on the event; the other changes on the list's line.
        p.shownNow = [this, wallet] {
            return wallet ? shownFromErrorText(m_store.errorMessage) : shownFromOutcome(m_store.eventChangeWrite().outcome());
        };
        return p;
    }

    // --- the operator ---
    QCoro::Task<void> status(WalkRandom &random, bool twice)
    {
        // Drawn once, outside the function that calls the store, so both presses of a double press
        // ask for the same status. The draws come from the walk's random source, so adding or
        // reordering one changes what a given seed does.
        const QString status = kWalkStatuses.at(random.below(kWalkStatuses.size()));
        const QUuid event = m_scene.eventId;
        QCoro::Task<void> pressing = pressed(
            press(QStringLiteral("status ") + status, EventsService::kSetEventStatusProcedure, event, QStringLiteral("status"), status),
            [this, event, status] { return m_store.setEventStatus(event, status, std::nullopt); }, twice);
        co_await std::move(pressing);
    }
    QCoro::Task<void> wallet()
    {
        // Checked again although the action has the same condition, because selectedEvent is read
        // on the next line and has to hold a value there.
        if (!m_store.selectedEvent || m_store.selectedEvent->id != m_scene.eventId)
            co_return;
        // Asks for the opposite of what the detail shows, with no value counting as off. The scene
        // starts with the switch off, so a first press with nothing changed before it asks for on.
        const bool enabled = !m_store.selectedEvent->walletPassEnabled.value_or(false);
        const QUuid event = m_scene.eventId;
        QCoro::Task<void> pressing = pressed(
            press(enabled ? QStringLiteral("wallet on") : QStringLiteral("wallet off"), EventsService::kSetWalletEnabledProcedure,
                  event, QStringLiteral("wallet_pass_enabled"), enabled, true),
            [this, event, enabled] { return m_store.setWalletEnabled(event, enabled); }, false);
        co_await std::move(pressing);
    }
    QCoro::Task<void> archive(bool archived)
    {
        // One method serves both directions. The value given for archived_at is a bool and not a
        // time, because holds() checks only whether a time is present.
        const QUuid event = m_scene.eventId;
        QCoro::Task<void> pressing = pressed(
            press(archived ? QStringLiteral("archive") : QStringLiteral("unarchive"),
                  archived ? EventsService::kArchiveEventProcedure : EventsService::kUnarchiveEventProcedure, event,
                  QStringLiteral("archived_at"), archived),
            [this, event, archived] { return archived ? m_store.archiveEvent(event) : m_store.unarchiveEvent(event); }, false);
        co_await std::move(pressing);
    }
    QCoro::Task<void> deleteSpare(WalkRandom &random)
    {
        // Taken afresh here, so the draw is made among the spares listed at this moment; an empty
        // list has no valid index to draw.
        const QList<QUuid> shown = sparesShown();
        if (shown.isEmpty())
            co_return;
        const QUuid event = shown.at(random.below(int(shown.size())));
        // Empty column and value mark this as a delete. The last argument is a second draw, which
        // decides whether the delete is pressed twice.
        QCoro::Task<void> pressing = pressed(press(QStringLiteral("delete"), EventsService::kDeleteEventProcedure, event, {}, {}),
                                            [this, event] { return m_store.deleteEvent(event); }, random.chance(30));
        co_await std::move(pressing);
    }
    QCoro::Task<void> openEvent()
    {
        // The event is selected first and then refreshed.
        m_store.openEvent(m_scene.eventId, EventDetailTab::overview);
        QCoro::Task<void> refreshing = untilDoneOrHeld(m_store.refreshEvent(m_scene.eventId, false));
        co_await std::move(refreshing);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(WalkRandom &random, QString column)
    {
        QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
        if (!row)
            co_return;
        // The status is drawn and may stay the same, the wallet switch is flipped, and archived_at
        // changes between null and a fixed time. Any column other than the first two is treated as
        // archived_at, so a new one needs its own branch.
        if (column == QLatin1String("status"))
            row->insert(column, kWalkStatuses.at(random.below(kWalkStatuses.size())));
        else if (column == QLatin1String("wallet_pass_enabled"))
            row->insert(column, !row->value(column).toBool());
        else
            row->insert(column, row->value(column).isString() ? QJsonValue() : QJsonValue(QStringLiteral("2031-04-01T09:00:00Z")));
        // As the service records any change of the row.
        row->insert(QStringLiteral("updated_at"),
                    QStringLiteral("2031-04-0%1T10:00:00.%2Z").arg(1 + step() % 9).arg(step() % 1000, 3, 10, QLatin1Char('0')));
        // Published after both inserts, so the changed column and updated_at go out together. The
        // time is derived from the step: step 12 gives day 1 + 12 % 9 = 4 and milliseconds 012, so
        // 2031-04-04T10:00:00.012Z. Two steps share a value only if they lie a multiple of 9000
        // apart.
        m_events->publishEvents();
        colleagueChanges(column, uuidText(m_scene.eventId));
    }

    bool holds(const EventPress &press) const override
    {
        const QJsonObject *row = m_events->event(press.recordId);
        if (press.column.isEmpty())
            return !row;
        if (!row)
            return false;
        // The press holds a bool and the row a time or null, so presence is compared. For an
        // unarchive the value is false and a null archived_at is not a string, so false equals
        // false and the press holds.
        if (press.column == QLatin1String("archived_at"))
            return row->value(press.column).isString() == press.value.toBool();
        // Compared as bools so that a missing field counts as off; the plain comparison below
        // would tell it apart from false.
        if (press.column == QLatin1String("wallet_pass_enabled"))
            return row->value(press.column).toBool() == press.value.toBool();
        return row->value(press.column) == press.value;
    }

    std::function<Scene()> m_make;
    std::function<void(QUuid)> m_load;
    Scene m_scene;
};

// Shared by the seeded walk and the replayed traces, so both start from the same scene and the
// same skip rule.
class EventsChangesWalkFixture : public EventsStateTest
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP() returns from SetUp() before the base class has set anything up, and
        // GoogleTest then leaves out the test body. TearDown() is still called in that case.
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.event-changes";
        EventsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    // The store is dereferenced here and both functions capture the fixture, so this has to be
    // called after SetUp() and its result must not outlive the test.
    EventsChangesWalkStore walkStore()
    {
        return EventsChangesWalkStore(
            standIn, *store, events,
            [this] {
                EventsChangesWalkStore::Scene scene;
                // Starts active, not archived and with the wallet switch off. Its updated_at lies
                // in March 2031, before the April times that colleagueSets() writes, so a
                // colleague's change carries a later time than the seed.
                scene.eventId = addEvent(QStringLiteral("Launch & Party"), QStringLiteral("party"),
                                         QJsonObject{{QStringLiteral("status"), QStringLiteral("active")},
                                                     {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                                     {QStringLiteral("wallet_pass_enabled"), false},
                                                     {QStringLiteral("updated_at"), QStringLiteral("2031-03-01T09:00:00.000Z")}});
                // Three spares leave room for several deletes in one walk. None is added later,
                // and once none is listed the delete action is no longer offered.
                for (const char *title : {"Spare Breakfast", "Spare Screening", "Spare Dinner"})
                    scene.spares.append(addEvent(QString::fromUtf8(title), QStringLiteral("dinner"),
                                                 QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}}));
                return scene;
            },
            [this](QUuid eventId) {
                // The list is read first, so shownRow() has rows to find, and the event is opened
                // after it, so the wallet action can be on offer from the start.
                await(store->loadEvents(true), kStandInFinishes);
                openAndLoad(eventId);
            });
    }
};

// The parameter is the seed, so each seed is a test of its own and can be run again alone.
class EventsChangesWalkTest : public EventsChangesWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsChangesWalkTest, HoldsTheSixRules)
{
    EventsChangesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsChanges, EventsChangesWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsChangesWalkTraceTest : public EventsChangesWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

// Plays a written list of steps where the seeded test takes a bare seed; scene and store are made
// in the same way.
TEST_P(EventsChangesWalkTraceTest, Holds)
{
    EventsChangesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

// Each entry is a test name and its trace. GoogleTest accepts only letters, digits and underscores
// in the name, and it must be unique in the suite. The steps refer to actions and requests by the
// names given in operatorActions() and requests(), so those have to stay in step with the text
// here.
const NamedWalkTrace kChangesFoundTraces[] = {
    // The wallet switch turned on, a colleague turning it off before the
    // answer, which was lost: the check read "off" and said "not saved"
    // though the switch had been turned on.
    {"AColleaguesSwitchAfterALostAnswerIsNoRefusal", "seed 115: held:wallet@wallet; net:AppliedThen504@wallet; op:wallet"},
    // An archive still out when the wallet switch was pressed (seen under
    // load): its refusal, ending after the switch was made, was shown on the
    // event over the switch.
    {"AnOlderRefusalSaysNothingOverTheWalletSwitch",
     "seed 12: op:status; op:delete; session:paused; net:release; op:wallet; net:RefusedWithCode@archive; "
     "session:back; op:delete; net:ServerErrorNotApplied@delete; inside:archive@delete; op:wallet; "
     "op:status; held:status@set-status; op:delete; op:delete; op:reload; held:wallet@delete; "
     "op:unarchive; session:readOnly; op:archive; stale:reload@status-twice; session:back; "
     "stale:reload@archive; op:wallet"},
};

INSTANTIATE_TEST_SUITE_P(EventsChanges, EventsChangesWalkTraceTest, ::testing::ValuesIn(kChangesFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
