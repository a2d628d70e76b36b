// The Events store's seating-plan changes in the seeded walk (see
// support/SeededWalk.h): a dinner's layout locked and unlocked, published and
// taken back, a table deleted, and another event's first layout made, each
// pressed once or twice and the layout read again, under a colleague locking,
// publishing and reworking the same layout on the stand-in, every network
// fault on the writes and the layout's read, the session's moves.
#include "events/state/EventsPressWalk.h"
#include "support/NamedWalkTrace.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

using RosterWrite = EventsState::RosterWrite;

// A store operation as a press runs it (a frame of its own, nothing captured).
QCoro::Task<void> ended(QCoro::Task<bool> task)
{
    // The bool is dropped here: a press is judged by the outcome the store shows, which shownNow
    // reads, and not by what the task returns.
    co_await std::move(task);
}

class EventsSeatingPlanWalkStore final : public EventsPressWalkStore
{
public:
    // Two events are needed because the lock, publish and delete presses need a layout to act on,
    // while a first layout can be made just where none exists yet.
    struct Scene
    {
        QUuid eventId; // the dinner with a layout
        QUuid bareId;  // a dinner without one yet
    };

    // Making and loading the scene come in as callbacks because that work belongs to the fixture.
    // Those built in walkStore() capture the fixture, which must outlive this object.
    EventsSeatingPlanWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                               std::function<Scene()> make, std::function<void(QUuid)> load)
        : EventsPressWalkStore(standIn, store, std::move(events))
        , m_make(std::move(make))
        , m_load(std::move(load))
    {
    }

    QString name() const override { return QStringLiteral("event-seating-plan"); }

    void open() override
    {
        m_scene = m_make();
        m_load(m_scene.eventId);
    }

    // Each entry pairs a press with a condition for offering it. Publish asks for a layout without
    // publishedAt and unpublish for one with it, so the two are never on offer together.
    // chance(30) draws whether publish or create-layout is pressed twice; lock, unpublish and
    // delete-table pass false and are pressed once.
    std::vector<WalkAction> operatorActions() override
    {
        const auto onLayout = [this] { return shownLayout() != nullptr; };
        return {
            {QStringLiteral("lock"), [this](WalkRandom &) { return lock(); }, onLayout},
            {QStringLiteral("publish"), [this](WalkRandom &r) { return publish(true, r.chance(30)); },
             [this] { return shownLayout() && !shownLayout()->publishedAt; }},
            {QStringLiteral("unpublish"), [this](WalkRandom &) { return publish(false, false); },
             [this] { return shownLayout() && shownLayout()->publishedAt; }},
            {QStringLiteral("delete-table"), [this](WalkRandom &r) { return deleteTable(r); },
             [this] { return shownLayout() && shownLayout()->elements && !shownLayout()->elements->isEmpty(); }},
            {QStringLiteral("create-layout"), [this](WalkRandom &r) { return createLayout(r.chance(30)); },
             [this] { return !m_layoutMade; }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.loadSeatingLayout(m_scene.eventId)); },
             onLayout},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("lock"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("is_locked")); }, {}},
            {QStringLiteral("publish"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("published_at")); }, {}},
            {QStringLiteral("add-table"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("elements")); }, {}},
        };
    }

    // The flag is true for the five writes and false for the layout's read.
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("lock"), rpc(S::kLockLayoutProcedure), true},
            {QStringLiteral("publish"), rpc(S::kPublishSeatingProcedure), true},
            {QStringLiteral("unpublish"), rpc(S::kUnpublishSeatingProcedure), true},
            {QStringLiteral("delete-element"), rpc(S::kDeleteElementProcedure), true},
            {QStringLiteral("create-layout"), rpc(S::kCreateSeatingLayoutProcedure), true},
            {QStringLiteral("seating"), rpc(S::kSeatingLayoutProcedure), false},
        };
    }

    std::vector<WalkControl> controls() override
    {
        // No control is offered while a press runs, a write of the store is in flight or no layout
        // is shown, which keeps this publish apart from the walk's own presses.
        if (running() > 0 || busy() || !shownLayout())
            return {};
        const auto on = [this] { return !workspaceWritesRefused(m_store.appState()); };
        const auto why = [this] { return workspaceWriteRefusalText(m_store.appState()); };
        // This lambda is itself a coroutine and reaches the store through its captured this, so
        // the WalkControl that owns it must stay alive until the returned task has ended.
        return {{QStringLiteral("publish"), on, why, [this]() -> QCoro::Task<void> {
                     pressedOutside();
                     QCoro::Task<bool> publishing = m_store.publishSeating(m_scene.eventId);
                     co_await std::move(publishing);
                 }}};
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        judgeEnded(checks);
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> ended = firstPressesEnded();
        co_await std::move(ended);
        // With another event open shownLayout() stays null and settled() would fail, so the dinner
        // is opened again before its layout is read.
        if (m_store.shownEventId() != m_scene.eventId)
            m_load(m_scene.eventId);
        QCoro::Task<void> loading = m_store.loadSeatingLayout(m_scene.eventId);
        co_await std::move(loading);
    }

    bool busy() const override
    {
        // These are the five kinds the presses below write under. A press with a further
        // RosterWrite kind has to be added here, or controls() would offer its publish while that
        // write is still in flight.
        for (RosterWrite kind : {RosterWrite::seatingLock, RosterWrite::publishSeating, RosterWrite::unpublishSeating,
                                 RosterWrite::deleteElement, RosterWrite::createLayout}) {
            if (m_store.rosterWrite(kind).busy())
                return true;
        }
        return false;
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        const QJsonObject layout = heldLayout(m_scene.eventId);
        const SeatingLayout *shown = shownLayout();
        if (!shown) {
            checks.fail(WalkRule::settles, QStringLiteral("the dinner's layout is not shown after the settle"));
            return;
        }
        // A missing flag counts as unlocked on both sides: value_or(false) for the store, toBool()
        // on an absent key for the row.
        checks.expect(WalkRule::settles, shown->isLocked.value_or(false) == layout.value("is_locked").toBool(),
                      QStringLiteral("the layout shown locked is not the stand-in's"));
        // Published means that a time is present, so a JSON null in the row counts as unpublished.
        // The times themselves are not compared.
        checks.expect(WalkRule::settles, shown->publishedAt.has_value() == layout.value("published_at").isString(),
                      QStringLiteral("the layout shown published is not the stand-in's"));
        // The number of tables is compared, not which ones they are: from three tables, one
        // deleted by the operator and one added by the colleague must give three on both sides.
        checks.expect(WalkRule::settles,
                      shown->elements.value_or(QList<SeatingElement>()).size() == layout.value("elements").toArray().size(),
                      QStringLiteral("the tables shown are not the stand-in's"));
    }

private:
    const SeatingLayout *shownLayout() const
    {
        // The pointer leads into the store's own optional and is good only until that layout is
        // replaced, so callers copy what they need before they await anything.
        return m_store.shownEventId() == m_scene.eventId && m_store.seatingLayout ? &*m_store.seatingLayout : nullptr;
    }
    QJsonObject heldLayout(const QUuid &eventId) const
    {
        return m_events->layouts.value(localbackend::EventsStandIn::key(uuidText(eventId)));
    }

    // bodyField and recordId tell which record a request is about; column and value tell what the
    // row must hold once the write is made. An empty column means the press is judged by whether
    // the record is there, as holds() does for a delete and a first layout.
    EventPress press(QString what, const char *procedure, QString bodyField, QString recordId, QString column,
                     QJsonValue value, RosterWrite kind) const
    {
        EventPress p;
        p.what = std::move(what);
        p.procedure = eventsRpcPath(procedure);
        p.bodyField = std::move(bodyField);
        p.recordId = std::move(recordId);
        p.column = std::move(column);
        p.value = std::move(value);
        p.shownNow = [this, kind] { return shownFromOutcome(m_store.rosterWrite(kind).outcome()); };
        return p;
    }
    EventPress eventPress(QString what, const char *procedure, QString column, QJsonValue value, RosterWrite kind) const
    {
        return press(std::move(what), procedure, QStringLiteral("p_event_id"), uuidText(m_scene.eventId), std::move(column),
                     std::move(value), kind);
    }

    // --- the operator ---
    QCoro::Task<void> lock()
    {
        const SeatingLayout *layout = shownLayout();
        if (!layout)
            co_return;
        // toggleSeatingLock takes no target, so the value this press aims at is worked out
        // beforehand: shown unlocked or without a flag gives true and the name "lock", shown
        // locked gives false and "unlock".
        const bool locked = !layout->isLocked.value_or(false);
        // The closing false keeps the lock from being pressed twice: a second toggle could aim at
        // the opposite of the value recorded here.
        QCoro::Task<void> pressing = pressed(
            eventPress(locked ? QStringLiteral("lock") : QStringLiteral("unlock"), EventsService::kLockLayoutProcedure,
                       QStringLiteral("is_locked"), locked, RosterWrite::seatingLock),
            [this] { return m_store.toggleSeatingLock(m_scene.eventId); }, false);
        co_await std::move(pressing);
    }
    QCoro::Task<void> publish(bool published, bool twice)
    {
        const QUuid event = m_scene.eventId;
        // The value is a bool although the column holds a time, because holds() compares it with
        // whether published_at is a string: true matches a time, false matches null.
        QCoro::Task<void> pressing = pressed(
            eventPress(published ? QStringLiteral("publish") : QStringLiteral("unpublish"),
                       published ? EventsService::kPublishSeatingProcedure : EventsService::kUnpublishSeatingProcedure,
                       QStringLiteral("published_at"), published,
                       published ? RosterWrite::publishSeating : RosterWrite::unpublishSeating),
            [this, event, published] { return ended(published ? m_store.publishSeating(event) : m_store.unpublishSeating(event)); },
            twice);
        co_await std::move(pressing);
    }
    QCoro::Task<void> deleteTable(WalkRandom &random)
    {
        const SeatingLayout *layout = shownLayout();
        if (!layout || !layout->elements || layout->elements->isEmpty())
            co_return;
        // A copy, since the press goes on after this look at the layout and a reload may replace
        // the list.
        const SeatingElement element = layout->elements->at(random.below(int(layout->elements->size())));
        const qint64 version = layout->layoutVersion.value_or(0);
        const QUuid event = m_scene.eventId;
        QCoro::Task<void> pressing = pressed(
            press(QStringLiteral("delete table"), EventsService::kDeleteElementProcedure, QStringLiteral("p_element_id"),
                  uuidText(element.id), {}, {}, RosterWrite::deleteElement),
            [this, id = element.id, version, event] { return m_store.deleteSeatingElement(id, version, event); }, false);
        co_await std::move(pressing);
    }
    QCoro::Task<void> createLayout(bool twice)
    {
        const QUuid event = m_scene.bareId;
        EventPress made = press(QStringLiteral("first layout"), EventsService::kCreateSeatingLayoutProcedure,
                                QStringLiteral("p_event_id"), uuidText(event), {}, {}, RosterWrite::createLayout);
        QCoro::Task<void> pressing = pressed(
            made,
            [this, event] { return creating(event); }, twice);
        co_await std::move(pressing);
    }
    QCoro::Task<void> creating(QUuid event)
    {
        QCoro::Task<bool> making = m_store.createSeatingLayout(event, QStringLiteral("dinner"));
        const bool created = co_await std::move(making);
        // Once true the flag stays true, so a second press that ends in false cannot bring
        // create-layout back on offer. As long as no create has returned true, the action remains
        // available.
        m_layoutMade = m_layoutMade || created;
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(QString column)
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
        // operator[] below would add an empty row for an unknown event, so a missing one is left
        // alone.
        if (!m_events->layouts.contains(key))
            co_return;
        QJsonObject &layout = m_events->layouts[key];
        if (column == QLatin1String("is_locked")) {
            layout.insert(column, !layout.value(column).toBool());
        } else if (column == QLatin1String("published_at")) {
            layout.insert(column, layout.value(column).isString() ? QJsonValue() : QJsonValue(QStringLiteral("2031-04-01T12:00:00Z")));
        } else {
            QJsonArray elements = layout.value(column).toArray();
            elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"element_type", "round_table"},
                                        {"label", "Colleague's table"}, {"capacity", 2}, {"position_x", 200.0},
                                        {"position_y", 200.0}, {"rotation", 0.0}, {"seats", QJsonArray()}});
            layout.insert(column, elements);
        }
        // Whichever column changed, the version goes up by one, so a version read earlier no
        // longer matches the row.
        layout.insert(QStringLiteral("layout_version"), layout.value(QStringLiteral("layout_version")).toInteger() + 1);
        colleagueChanges(column);
    }

    bool holds(const EventPress &press) const override
    {
        // The colleague's actions touch the dinner alone, so a layout found on the bare event came
        // from the operator's press.
        if (press.procedure == eventsRpcPath(EventsService::kCreateSeatingLayoutProcedure))
            return !heldLayout(m_scene.bareId).isEmpty();
        const QJsonObject layout = heldLayout(m_scene.eventId);
        if (press.column.isEmpty()) {
            for (const QJsonValue &element : layout.value(QStringLiteral("elements")).toArray()) {
                // A delete holds once its id is gone from the list. Case is ignored because the
                // ids were lowercased when the tables were made, while recordId is plain uuidText.
                if (element.toObject().value(QStringLiteral("id")).toString().compare(press.recordId, Qt::CaseInsensitive) == 0)
                    return false;
            }
            return true;
        }
        if (press.column == QLatin1String("published_at"))
            return layout.value(press.column).isString() == press.value.toBool();
        return layout.value(press.column).toBool() == press.value.toBool();
    }

    std::function<Scene()> m_make;
    std::function<void(QUuid)> m_load;
    Scene m_scene;
    bool m_layoutMade = false;
};

class EventsSeatingPlanWalkFixture : public EventsStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.event-seating-plan";
        EventsStateTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    // The store's actions capture its address, so it must not move once they are handed out.
    // Returning an unnamed object builds it straight in the caller's variable.
    EventsSeatingPlanWalkStore walkStore()
    {
        return EventsSeatingPlanWalkStore(
            standIn, *store, events,
            [this] {
                EventsSeatingPlanWalkStore::Scene scene;
                scene.eventId = addEvent(QStringLiteral("Supper & Speeches"), QStringLiteral("dinner"));
                scene.bareId = addEvent(QStringLiteral("Late Brunch"), QStringLiteral("dinner"));
                QJsonArray elements;
                for (int table = 1; table <= 3; ++table)
                    elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"element_type", "round_table"},
                                                {"label", QStringLiteral("Table %1").arg(table)}, {"capacity", 4},
                                                {"position_x", 300.0 * table}, {"position_y", 400.0}, {"rotation", 0.0},
                                                {"table_number", table}, {"seats", QJsonArray()}});
                events->layouts.insert(localbackend::EventsStandIn::key(uuidText(scene.eventId)),
                                       QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                                   {"layout_type", "dinner"},
                                                   {"layout_version", 1},
                                                   {"transform_version", 1},
                                                   {"is_locked", false},
                                                   {"published_at", QJsonValue()},
                                                   {"elements", elements},
                                                   {"assignments", QJsonArray()}});
                return scene;
            },
            [this](QUuid eventId) {
                openAndLoad(eventId);
                await(store->loadSeatingLayout(eventId), kStandInFinishes);
            });
    }
};

class EventsSeatingPlanWalkTest : public EventsSeatingPlanWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsSeatingPlanWalkTest, HoldsTheSixRules)
{
    // Each seed gets a store of its own, so m_layoutMade starts at false along with a new bare
    // event.
    EventsSeatingPlanWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsSeatingPlan, EventsSeatingPlanWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsSeatingPlanWalkTraceTest : public EventsSeatingPlanWalkFixture,
                                       public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventsSeatingPlanWalkTraceTest, Holds)
{
    EventsSeatingPlanWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

// In a trace, op: names an operator action, held: a colleague's, and the name after @ a request,
// all spelled as in the lists above. A name changed there must be changed here too.
const NamedWalkTrace kSeatingPlanFoundTraces[] = {
    // An unpublish made, a colleague publishing again before its answer,
    // which was lost: the check read "published" and said "not saved".
    {"AMarkTakenBackAfterALostAnswerIsNoRefusal",
     "seed 20: held:publish@unpublish; net:AppliedThenTimedOut@unpublish; op:unpublish"},
};

INSTANTIATE_TEST_SUITE_P(EventsSeatingPlan, EventsSeatingPlanWalkTraceTest, ::testing::ValuesIn(kSeatingPlanFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
