// The door in the seeded walk, pressed on screen in the console's shell:
// [ DOOR MODE ] on the guest list opens it, a guest's CHECK IN is pressed
// once or twice, the roster is searched, read again, left and opened again;
// while a colleague checks guests in and out at another door, every network
// fault and the session's moves. The event's zone is not this computer's:
// every time the door shows is the event's, and the count is what the
// stand-in holds.
#include "events/walk/EventsScreenWalk.h"
#include "support/NamedWalkTrace.h"

#include "events/service/EventsService.h"
#include "events/views/door/DoorRosterList.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/IsoDateTime.h"

#include <QLineEdit>
#include <QTimeZone>

namespace orvo::test {
namespace {

using namespace screen_walk;

// A zone this computer is not in: the door must not show its own.
QString doorEventZone()
{
    return QTimeZone::systemTimeZoneId() == "Asia/Tokyo" ? QStringLiteral("America/New_York") : QStringLiteral("Asia/Tokyo");
}

class DoorScreenWalkTest;

class DoorScreenWalkStore final : public WalkStore
{
public:
    explicit DoorScreenWalkStore(DoorScreenWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-door"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes the list, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A check-in whose answer is lost as it goes: a row never shows a
    // guest in (or out) that the stand-in does not hold so.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("check-in"), QStringLiteral("legacy-check-in")}};
    }
    // What its walk is without leaves those moves nothing to act on.
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput, WalkLacks::saysNo});
        out.push_back({QStringLiteral("lost:equal"),
                       QStringLiteral("a check-in is a mark on the guest's row, not a record of its own: another door's "
                                      "equal mark is the very state the operator's makes, nothing to tell apart")});
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("its writes send no typed input (a check-in or its undo is a tap on a guest's row; "
                                      "the search only reads): nothing to change before a retry")});
        return out;
    }
    void open() override;
    std::vector<WalkAction> operatorActions() override;
    std::vector<WalkAction> colleagueActions() override;
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("legacy-check-in"), rpc(S::kLegacyGuestCheckInProcedure), true},
            {QStringLiteral("member-check-in"), rpc(S::kGuestCheckInProcedure), true},
            {QStringLiteral("legacy-guests"), rpc(S::kLegacyGuestsProcedure), false},
        };
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    QWidget *door() const;
    DoorRosterList *list() const;
    // The stand-in's check-in of each guest of the door (by the door's row id).
    QHash<QString, std::optional<QDateTime>> heldCheckIns() const;
    QCoro::Task<void> openDoor();
    QCoro::Task<void> checkIn(WalkRandom &r, bool twice);
    QCoro::Task<void> search(WalkRandom &r);
    QCoro::Task<void> refresh();
    QCoro::Task<void> colleagueChecks(WalkRandom &r, bool another = false);
    QString pressedGuest() const;
    QCoro::Task<void> colleagueRemovesPressed();
    QCoro::Task<void> colleagueFillsRoster();
    bool m_rosterFilled = false;
    // Said after a press's judgement once the roster is past the cap.
    static constexpr char kPastCap[] = " on a roster past the service's cap";
    bool doorShowsWhatIsHeld() const;
    bool doorCountsWhatIsHeld() const;

    DoorScreenWalkTest &m_t;
    QUuid m_eventId;
    QList<QUuid> m_legacy;
    // A press and the row it pressed, judged once it ended.
    struct Press
    {
        int step = 0;
        QString row;
        bool wasIn = false;
        bool ended = false;
    };
    std::vector<Press> m_presses;
    int m_colleagueStep = -1;
};

class DoorScreenWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class DoorScreenWalkStore;

    // An evening reception in a zone of its own with six legacy guests, one
    // of them checked in before the doors opened here.
    QUuid scene(QList<QUuid> &legacy)
    {
        const QUuid eventId = addEvent(QStringLiteral("Night Opening"), QStringLiteral("reception"),
                                       QJsonObject{{QStringLiteral("timezone"), doorEventZone()},
                                                   {QStringLiteral("starts_at"), QStringLiteral("2031-05-01T10:00:00Z")}});
        for (const char *name : {"Ana Souza", "Bea Rossi", "Cai Dunn", "Dov Ray", "Eli Moss", "Fay Lind"})
            legacy.append(addLegacyGuest(eventId, QString::fromLatin1(name)));
        localbackend::EventsStandIn::LegacyGuestAt first = events->legacyGuest(uuidText(legacy.first()));
        first.row->insert(QStringLiteral("is_checked_in"), true);
        first.row->insert(QStringLiteral("checked_in_at"), QStringLiteral("2031-05-01T10:05:00Z"));
        return eventId;
    }
};

void DoorScreenWalkStore::open()
{
    m_eventId = m_t.scene(m_legacy);
    m_t.showShell();
    QCoro::Task<void> opening = openDoor();
    await(std::move(opening), kStandInFinishes);
}

QWidget *DoorScreenWalkStore::door() const { return m_t.doorMode(); }

DoorRosterList *DoorScreenWalkStore::list() const { return m_t.doorRoster(); }

QHash<QString, std::optional<QDateTime>> DoorScreenWalkStore::heldCheckIns() const
{
    QHash<QString, std::optional<QDateTime>> out;
    for (const QJsonObject &row : m_t.events->legacyGuests.value(localbackend::EventsStandIn::key(uuidText(m_eventId))))
        out.insert(QStringLiteral("l-") + row.value(QStringLiteral("id")).toString().toUpper(),
                   parseIsoDateTime(row.value(QStringLiteral("checked_in_at")).toString()));
    return out;
}

QCoro::Task<void> DoorScreenWalkStore::openDoor()
{
    if (!m_t.openEvent(m_eventId, EventDetailTab::guests))
        co_return;
    m_t.openDoorMode(m_eventId);
    // The event's live channel joins, so another door's check-ins reach this one.
    waitUntil([&] { return m_t.store->isRealtimeConnected; }, kScreenAppears);
    co_return;
}

std::vector<WalkAction> DoorScreenWalkStore::operatorActions()
{
    const auto open = [this] { return list() != nullptr; };
    return {
        {QStringLiteral("check-in"), [this](WalkRandom &r) { return checkIn(r, false); }, open},
        {QStringLiteral("check-in-twice"), [this](WalkRandom &r) { return checkIn(r, true); }, open},
        {QStringLiteral("search"), [this](WalkRandom &r) { return search(r); }, open},
        {QStringLiteral("refresh"), [this](WalkRandom &) { return refresh(); }, open},
        {QStringLiteral("leave-and-back"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             m_t.leaveDoorMode();
             QCoro::Task<void> opening = openDoor();
             co_await std::move(opening);
         },
         open},
    };
}

QCoro::Task<void> DoorScreenWalkStore::checkIn(WalkRandom &r, bool twice)
{
    DoorRosterList *roster = list();
    if (!roster || roster->rows().isEmpty())
        co_return;
    const int index = r.below(int(roster->rows().size()));
    const std::optional<QRect> button = roster->buttonRect(index);
    if (!button || !roster->refusal().isEmpty())
        co_return;
    Press press{step(), roster->rows().at(index).id, roster->rows().at(index).checkedInAt.has_value()};
    const qsizetype before = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kLegacyGuestCheckInProcedure)).size()
        + m_t.standIn.callsOf(QString::fromLatin1(EventsService::kGuestCheckInProcedure)).size();
    if (!(twice ? doubleClick(roster->viewport(), button->center()) : click(roster->viewport(), button->center())))
        co_return;
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(waiting);
    // Only a press that sent its check-in is judged by it.
    const qsizetype after = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kLegacyGuestCheckInProcedure)).size()
        + m_t.standIn.callsOf(QString::fromLatin1(EventsService::kGuestCheckInProcedure)).size();
    // Said unclear or refused, or the roster said out of date, on the door's
    // banner: the row may show it as it was.
    QWidget *banner = shown<QWidget>(door(), QStringLiteral("doorBanner"));
    // The fault's brief hold of the check-in can leave this press in flight
    // past its step: ended behind a session gone meanwhile, the door reads
    // nothing that would show it (the settle judges it once back).
    const AppState *app = m_t.store->appState();
    const bool gateOpen = !app || app->sessionGate() == TovelSessionGate::open;
    press.ended = gateOpen && !busy() && after > before && !banner;
    m_presses.push_back(press);
}

QCoro::Task<void> DoorScreenWalkStore::search(WalkRandom &r)
{
    QLineEdit *field = shown<QLineEdit>(door(), QStringLiteral("doorSearch"));
    if (!field)
        co_return;
    static const QStringList queries{QStringLiteral("a"), QStringLiteral("ROSSI"), QStringLiteral("dov r"), QString(),
                                     QStringLiteral("zz")};
    walkTypeInto(field, queries.at(r.below(int(queries.size()))));
    co_return;
}

QCoro::Task<void> DoorScreenWalkStore::refresh()
{
    const QString read = QString::fromLatin1(EventsService::kLegacyGuestsProcedure);
    const qsizetype before = m_t.standIn.callsOf(read).size();
    if (!press(shown(door(), QStringLiteral("doorRefresh"))))
        co_return;
    QCoro::Task<void> waiting = m_t.untilAnswered(read, before);
    co_await std::move(waiting);
}

std::vector<WalkAction> DoorScreenWalkStore::colleagueActions()
{
    return {{QStringLiteral("check-in"), [this](WalkRandom &r) { return colleagueChecks(r); }, {}},
            // Inside a check-in whose answer is lost: another guest checked
            // in or out at another door changes the roster its check reads.
            {QStringLiteral("check-in-another"), [this](WalkRandom &r) { return colleagueChecks(r, true); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("check-in"), QStringLiteral("legacy-check-in")},
            // ... or the guest pressed taken off the event.
            // The roster past the service's cap on one answer: a check
            // reading one page of it misses guests.
            {QStringLiteral("fill-roster"), [this](WalkRandom &) { return colleagueFillsRoster(); },
             [this] { return !m_rosterFilled; }, false, WalkColleagueRole::fillsPastCap},
            {QStringLiteral("remove-pressed-guest"), [this](WalkRandom &) { return colleagueRemovesPressed(); },
             [this] { return heldCheckIns().size() > 3; }, false,
             WalkColleagueRole::deletes, QStringLiteral("check-in"), QStringLiteral("legacy-check-in")}};
}

// The legacy guest the operator's latest check-in names.
QString DoorScreenWalkStore::pressedGuest() const
{
    const QList<QJsonObject> calls = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kLegacyGuestCheckInProcedure));
    return calls.isEmpty() ? QString() : calls.last().value(QStringLiteral("p_legacy_guest_id")).toString();
}

// Another desk adds guests until the roster is one past the service's cap.
QCoro::Task<void> DoorScreenWalkStore::colleagueFillsRoster()
{
    m_rosterFilled = true;
    const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
    for (qsizetype n = m_t.events->legacyGuests.value(key).size(); n <= localbackend::kRpcAnswerRowCap; ++n)
        m_legacy.append(m_t.addLegacyGuest(m_eventId, QStringLiteral("Late Arrival %1").arg(n)));
    m_colleagueStep = step();
    m_t.events->pushRosterChange(m_t.standIn.backend(), QStringLiteral("orvo_legacy_event_guests"), uuidText(m_eventId));
    co_return;
}

// Another desk takes the pressed guest off the event.
QCoro::Task<void> DoorScreenWalkStore::colleagueRemovesPressed()
{
    const QString pressed = pressedGuest();
    QList<QJsonObject> &rows = m_t.events->legacyGuests[localbackend::EventsStandIn::key(uuidText(m_eventId))];
    const qsizetype before = rows.size();
    rows.removeIf([&](const QJsonObject &row) {
        return !pressed.isEmpty() && row.value(QStringLiteral("id")).toString().compare(pressed, Qt::CaseInsensitive) == 0;
    });
    if (rows.size() == before)
        co_return;
    m_colleagueStep = step();
    m_t.events->pushRosterChange(m_t.standIn.backend(), QStringLiteral("orvo_legacy_event_guests"), uuidText(m_eventId));
}

// Another door checks a guest in (or out again); with `another`, never the
// one the operator's latest check-in names.
QCoro::Task<void> DoorScreenWalkStore::colleagueChecks(WalkRandom &r, bool another)
{
    QList<QUuid> from = m_legacy;
    if (another)
        from.removeIf([pressed = pressedGuest()](const QUuid &id) { return QUuid(pressed) == id; });
    if (from.isEmpty())
        co_return;
    const QUuid id = from.at(r.below(int(from.size())));
    localbackend::EventsStandIn::LegacyGuestAt at = m_t.events->legacyGuest(uuidText(id));
    if (!at.row)
        co_return;
    const bool in = !at.row->value(QStringLiteral("checked_in_at")).toString().isEmpty();
    at.row->insert(QStringLiteral("is_checked_in"), !in);
    at.row->insert(QStringLiteral("checked_in_at"),
                   in ? QJsonValue() : QJsonValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
    m_colleagueStep = step();
    // As the hosted database's change feed tells every door of the event.
    m_t.events->pushRosterChange(m_t.standIn.backend(), QStringLiteral("orvo_legacy_event_guests"), uuidText(m_eventId));
    co_return;
}

std::vector<WalkControl> DoorScreenWalkStore::controls()
{
    DoorRosterList *roster = list();
    if (!roster || roster->rows().isEmpty() || !roster->buttonRect(0))
        return {};
    QPointer<DoorRosterList> kept = roster;
    WalkControl check;
    check.name = QStringLiteral("the door's CHECK IN");
    check.enabled = [kept] { return kept && kept->isVisible() && kept->refusal().isEmpty(); };
    check.reason = [kept] { return kept ? kept->buttonToolTip(0) : QStringLiteral("(gone)"); };
    check.press = [kept]() -> QCoro::Task<void> {
        if (kept && kept->buttonRect(0))
            click(kept->viewport(), kept->buttonRect(0)->center());
        co_return;
    };
    return {check};
}

void DoorScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    const QHash<QString, std::optional<QDateTime>> held = heldCheckIns();
    // A check-in that ended shows what the stand-in holds of it.
    for (const Press &press : m_presses) {
        DoorRosterList *roster = list();
        if (!press.ended || !roster || m_colleagueStep >= press.step)
            continue;
        for (const DoorAttendee &row : roster->rows()) {
            if (row.id == press.row)
                checks.expect(WalkRule::shownIsTrue, row.checkedInAt.has_value() == held.value(row.id).has_value(),
                              QStringLiteral("the check-in of step %1 shows %2 while the stand-in holds it %3%4")
                                  .arg(press.step)
                                  .arg(row.checkedInAt ? QStringLiteral("in") : QStringLiteral("not in"),
                                       held.value(row.id) ? QStringLiteral("in") : QStringLiteral("not in"),
                                       m_rosterFilled ? QString::fromLatin1(kPastCap) : QString()));
        }
    }
    m_presses.clear();
    // Every time shown is the event's.
    if (DoorRosterList *roster = list()) {
        const QTimeZone zone(doorEventZone().toUtf8());
        for (int i = 0; i < roster->rows().size(); ++i) {
            const DoorAttendee &row = roster->rows().at(i);
            if (!row.checkedInAt)
                continue;
            const QString expected =
                QStringLiteral("IN AT ") + QLocale().toString(row.checkedInAt->toTimeZone(zone).time(), QStringLiteral("h:mm AP"));
            checks.expect(WalkRule::shownIsTrue, roster->checkInText(i) == expected,
                          QStringLiteral("the door shows %1's check-in as \"%2\", in the event's zone \"%3\"")
                              .arg(row.displayName, roster->checkInText(i), expected));
        }
    }
    expectOffSaysWhy(controls(), view, checks);
}

bool DoorScreenWalkStore::busy() const
{
    return m_t.store->rosterWrite(EventsState::RosterWrite::checkIn).busy() || !m_t.networkIdle();
}

QCoro::Task<void> DoorScreenWalkStore::settle()
{
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(idle);
    if (!list()) {
        QCoro::Task<void> opening = openDoor();
        co_await std::move(opening);
    }
    if (QLineEdit *field = shown<QLineEdit>(door(), QStringLiteral("doorSearch")))
        walkTypeInto(field, QString());
    // A roster the door could not read offers REFRESH on its banner.
    if (shown(door(), QStringLiteral("doorRefresh"))) {
        QCoro::Task<void> reading = refresh();
        co_await std::move(reading);
    }
    // Another door's check-ins arrive through the live channel: the door
    // shows them once its read after the change answered, and its count once
    // no read of the roster is out (a read the channel starts after the rows
    // already match shows "— / —" while it runs).
    waitUntil([&] { return !busy() && doorShowsWhatIsHeld() && doorCountsWhatIsHeld(); }, kStandInFinishes);
    co_return;
}

bool DoorScreenWalkStore::doorShowsWhatIsHeld() const
{
    DoorRosterList *roster = list();
    if (!roster)
        return false;
    const QHash<QString, std::optional<QDateTime>> held = heldCheckIns();
    for (const DoorAttendee &row : roster->rows()) {
        if (row.checkedInAt.has_value() != held.value(row.id).has_value())
            return false;
    }
    return true;
}

bool DoorScreenWalkStore::doorCountsWhatIsHeld() const
{
    const QHash<QString, std::optional<QDateTime>> held = heldCheckIns();
    const auto in = std::count_if(held.cbegin(), held.cend(), [](const std::optional<QDateTime> &at) { return at.has_value(); });
    return labelText(door(), QStringLiteral("doorCount")) == QString::number(in)
        && labelText(door(), QStringLiteral("doorTotal")) == QStringLiteral("/ %1").arg(held.size());
}

void DoorScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    DoorRosterList *roster = list();
    if (!roster) {
        checks.fail(WalkRule::settles, QStringLiteral("the door is not shown after the settle"));
        return;
    }
    const QHash<QString, std::optional<QDateTime>> held = heldCheckIns();
    int in = 0;
    for (const std::optional<QDateTime> &at : held)
        in += at ? 1 : 0;
    const QString count = labelText(door(), QStringLiteral("doorCount"));
    const QString total = labelText(door(), QStringLiteral("doorTotal"));
    // The live channel's reload of a colleague's check-in may start after
    // the settle found the counts right: while it reads, the door says so
    // and counts nothing.
    const EventsState &store = *m_t.store;
    const bool reading = store.isLoadingGuests || store.isLoadingLegacyGuests || store.isLoadingInvitations;
    if (reading) {
        checks.expect(WalkRule::settles,
                      count == QStringLiteral("—") && total == QStringLiteral("/ —")
                          && labelText(door(), QStringLiteral("doorCountCaption")) == QStringLiteral("ROSTER UPDATING"),
                      QStringLiteral("the door counts %1 %2 while its roster is read again").arg(count, total));
    } else {
        checks.expect(WalkRule::settles, count == QString::number(in) && total == QStringLiteral("/ %1").arg(held.size()),
                      QStringLiteral("the door counts %1 %2 where the stand-in holds %3 of %4 in")
                          .arg(count, total)
                          .arg(in)
                          .arg(held.size()));
    }
    for (const DoorAttendee &row : roster->rows())
        checks.expect(WalkRule::settles, row.checkedInAt.has_value() == held.value(row.id).has_value(),
                      QStringLiteral("the door shows %1 %2 where the stand-in holds otherwise")
                          .arg(row.displayName, row.checkedInAt ? QStringLiteral("in") : QStringLiteral("not in")));
}

TEST_P(DoorScreenWalkTest, HoldsTheSevenRules)
{
    DoorScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(DoorScreen, DoorScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
const NamedWalkTrace kDoorScreenTraces[] = {
    // A check-in made at the event's place read in this computer's time.
    {"CheckInTimesAreTheEventsZone", "seed 2: op:refresh"},
    // The channel's reload of a colleague's check-in began after the settle
    // found the counts right: the door read "— / —, ROSTER UPDATING", truly.
    {"ACountReadAgainAfterTheSettleSaysSo",
     "seed 62: op:search; op:check-in-twice; op:leave-and-back; session:readOnly; keychain:failsAfterReceipt/write; "
     "op:refresh; stale:refresh@check-in; colleague:check-in; op:search; op:leave-and-back; op:check-in-twice; "
     "net:AppliedThen504@member-check-in; op:search; op:refresh; op:leave-and-back; colleague:check-in; op:search; "
     "net:AppliedThen504@legacy-check-in; op:leave-and-back; op:refresh; op:search; session:back; colleague:check-in; "
     "stale:refresh@check-in"},
    // A check-in answered while the roster's reads failed, then the sign-in
    // lost and found again: the door kept "not in" until it read its roster
    // again on the session's return.
    {"ACheckInAnsweredBeforeASignInShowsOnceBack",
     "seed 157: net:AppliedThenReadFails@legacy-check-in; op:check-in; session:signInRequired"},
};

class DoorScreenWalkTraceTest : public DoorScreenWalkTest
{
};

TEST_P(DoorScreenWalkTraceTest, Holds)
{
    DoorScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kDoorScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(DoorScreen, DoorScreenWalkTraceTest,
                         namedWalkTraceIndices(kDoorScreenTraces), namedWalkTraceIndexName(kDoorScreenTraces));

} // namespace
} // namespace orvo::test
