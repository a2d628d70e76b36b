#pragma once

// The seating editor in the seeded walk: the store that presses it on
// screen and its fixture.

#include "events/walk/EventsScreenWalk.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "events/service/EventsService.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"

#include <QJsonArray>

#include <cmath>

namespace orvo::test {

inline QString seatingRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

// What the seating line says of a press as it ends. An empty line is a
// change made only once the press's own outcome landed as applied: one the
// session cut off (the sign-in asked meanwhile) landed nowhere and showed
// nothing.
inline ShownOutcome seatingLineShown(const std::optional<QString> &line, const std::optional<WriteOutcome> &landed)
{
    if (!line)
        return landed && landed->isApplied() ? ShownOutcome::success() : ShownOutcome();
    return shownFromErrorText(line);
}

// One seating press of the operator, judged once it ended.
struct SeatPress
{
    QString what;
    QString procedure;
    QString seat;      // the seat it named (lower case)
    QString guest;     // the guest it seats there, or the one shown there (unassign)
    bool seats = true; // it seats `guest` on `seat` (else it empties the seat of `guest`)
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    std::size_t readsTo = 0; // the reads the stand-in had received as it ended
    int step = 0;
    ShownOutcome shown;
};

// One press on a table's tools (a quarter turn, the end seats), judged once
// its save ended.
struct TablePress
{
    QString what;
    QString procedure;
    QString element; // lower case
    double rotation = 0; // the turn asked for
    qint64 endSeats = 0; // the end seats asked for
    bool turns = true;
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
};

class SeatingScreenWalkTest;

class SeatingScreenWalkStore final : public WalkStore
{
public:
    explicit SeatingScreenWalkStore(SeatingScreenWalkTest &t)
        : m_t(t)
    {
    }

    QString name() const override { return QStringLiteral("event-seating"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A layout read held while a colleague seats or turns, a newer read
    // answered before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A guest unseated or moved, its answer lost as it goes: the plan never
    // shows a seat change the stand-in does not hold.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("unassign"), QStringLiteral("unassign-seat")}, {QStringLiteral("move"), QStringLiteral("move-seat")}};
    }
    // What its walk is without leaves those moves nothing to act on.
    // Only the seat mail answers a "no" inside a success, one of its six
    // writes: its seeds aim at that "no".
    QStringList aimsAlso() const override { return {QStringLiteral("net:SaysNo")}; }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::screen, WalkLacks::keptInput});
        out.push_back({QStringLiteral("lost:equal"),
                       QStringLiteral("a seat holds one guest: a colleague seating the same guest there makes the very "
                                      "state the operator's seating makes, no second record to tell apart")});
        out.push_back({QStringLiteral("pastCap"), QStringLiteral("its checks read the one layout whole: no list with a cap")});
        out.push_back({QStringLiteral("changed"),
                       QStringLiteral("its writes send no typed input (a guest picked for a seat, unseated or moved, a "
                                      "table turned, its end seats): nothing to change before a retry")});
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
            {QStringLiteral("assign-seat"), rpc(S::kAssignSeatProcedure), true},
            {QStringLiteral("move-seat"), rpc(S::kMoveSeatProcedure), true},
            {QStringLiteral("unassign-seat"), rpc(S::kUnassignSeatProcedure), true},
            {QStringLiteral("seat-mail"), localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-seat-assignment")),
             true, QByteArray(R"({"success":false,"error":"Refused for the walk."})")},
            {QStringLiteral("seating"), rpc(S::kSeatingLayoutProcedure), false},
            {QStringLiteral("transform"), rpc(S::kUpdateElementTransformProcedure), true},
            {QStringLiteral("end-seats"), rpc(S::kUpdateElementEndSeatsProcedure), true},
        };
    }
    std::vector<WalkControl> controls() override;
    void held(const WalkView &view, WalkChecks &checks) override;
    QCoro::Task<void> settle() override;
    bool busy() const override;
    void settled(const WalkView &view, WalkChecks &checks) override;

private:
    SeatingEditorView *editor() const;
    // Seat id (lower case) → guest id (lower case), on the stand-in and as shown.
    QMap<QString, QString> seatsHeld() const;
    QMap<QString, QString> seatsShown() const;
    QStringList shownSeats() const;
    std::optional<QPoint> seatOnScreen(const QString &seatId) const;
    bool clickSeat(const QString &seatId);
    // Answers the live layout's question with [ PROCEED ] when it is asked.
    void proceedIfAsked();

    QCoro::Task<void> openSeat(WalkRandom &r, bool pick);
    QCoro::Task<void> pickGuest(WalkRandom &r);
    QCoro::Task<void> openTaken(WalkRandom &r);
    QCoro::Task<void> unassign();
    QCoro::Task<void> move(WalkRandom &r);
    QCoro::Task<void> runPress(SeatPress press, EventsState::RosterWrite kind, std::function<bool()> act);
    // Reads the outcome of the seat press whose answer was held, once its
    // write and the read of the layout after a refusal ended.
    void seatPressEnded();
    // The tables: one selected by a click on its top, its tools pressed.
    std::optional<SeatingElement> shownElement(const QString &elementId) const;
    QJsonObject heldElement(const QString &elementId) const;
    QCoro::Task<void> selectTable(WalkRandom &r);
    QCoro::Task<void> pressTableTool(bool turn);
    bool tableSavesRun() const;
    // Reads the outcome of the table press whose answer was held, once its
    // save has ended (the saves' own change, not a wait of the step).
    void tableSaveEnded();
    void judgeTable(const TablePress &press, WalkChecks &checks) const;
    QCoro::Task<void> colleagueTurnsATable(WalkRandom &r);
    QCoro::Task<void> colleagueSetsEndSeats();
    QCoro::Task<void> reload();
    QCoro::Task<void> colleagueTakesSeat(WalkRandom &r);
    QCoro::Task<void> colleagueUnseats(WalkRandom &r);
    QCoro::Task<void> colleagueSwaps(WalkRandom &r);
    QCoro::Task<void> colleagueSeatsElsewhere(WalkRandom &r);
    QCoro::Task<void> colleagueUnseatsPressed();
    QStringList unseatedGuests() const;
    void colleagueSeat(const QString &seat, const QString &guestId);
    void colleagueChangedSeats();
    // The colleague changed seats after the layout read that followed the
    // press's refusal arrived: the canvas shows that read, not the change.
    bool seatsChangedAfterRead(const SeatPress &press) const;

    void judge(const SeatPress &press, WalkChecks &checks) const;

    SeatingScreenWalkTest &m_t;
    QUuid m_eventId;
    std::vector<SeatPress> m_presses;
    // The seat press whose step went on while its write ran, with its kind
    // and the seating press generation it began.
    struct SeatOut
    {
        SeatPress press;
        EventsState::RosterWrite kind;
        int generation = 0;
    };
    std::optional<SeatOut> m_seatOut;
    std::vector<TablePress> m_tablePresses;
    // The table press whose step went on while its save ran (its answer, or
    // one it waits on, held), with the seating press generation it began.
    std::optional<std::pair<TablePress, int>> m_tableOut;
    // The step of the colleague's last change to each table (lower case id).
    QHash<QString, int> m_colleagueTables;
    // Moves with each seating press, seats and tables alike (they share the line).
    int m_generation = 0;
    // The colleague's seatings still standing: guest → seat, step.
    struct Seating
    {
        QString seat;
        int step = 0;
    };
    QHash<QString, Seating> m_colleagueSeated;
    // The stand-in's latest request id as each of the colleague's seat
    // changes was made: a read that arrived before it could not show it.
    std::vector<quint64> m_colleagueSeatChanges;
    // Guests an operator's press named since (their seat is the operator's to change).
    QHash<QString, int> m_operatorNamed;
    // The canvas's scroll before a read of the layout, and whether it stayed.
    std::optional<std::pair<int, bool>> m_scrollKept;
    // Hears the saves and the store as a held press ends (declared last: it
    // goes first).
    QObject m_savesListener;
};

class SeatingScreenWalkTest : public EventsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    friend class SeatingScreenWalkStore;

    // A dinner with one round table of six seats, its layout shared (so a
    // change asks first and a legacy guest is e-mailed her seat): members Ada,
    // Ben and Dan (Dan in seat 1) and legacy guests Cleo and Elio, whose
    // addresses the workspace's contacts hold.
    QUuid scene()
    {
        const QUuid eventId = addEvent(QStringLiteral("Collectors' Supper"), QStringLiteral("dinner"),
                                       QJsonObject{{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
        const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
        QJsonArray seats;
        for (int i = 0; i < 6; ++i)
            seats.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()},
                                     {"seat_label", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"seat_identifier", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"position_index", i}});
        const QJsonObject table{{"id", uuidText(QUuid::createUuid())},
                                {"element_type", "round_table"},
                                {"label", "Table 1"},
                                {"capacity", 6},
                                {"position_x", 1200.0},
                                {"position_y", 900.0},
                                {"rotation", 0.0},
                                {"table_number", 1},
                                {"seats", seats}};
        // A head table whose seats are not set out yet (its end seats are).
        const QJsonObject head{{"id", uuidText(QUuid::createUuid())},
                               {"element_type", "rect_table"},
                               {"label", "Head"},
                               {"capacity", 0},
                               {"position_x", 1700.0},
                               {"position_y", 900.0},
                               {"rotation", 0.0},
                               {"table_number", 2},
                               {"seats", QJsonArray()}};
        addGuest(eventId, QStringLiteral("Ada Lovelace"));
        addGuest(eventId, QStringLiteral("Ben Okri"));
        const QJsonObject dan = addGuest(eventId, QStringLiteral("Dan Brown"));
        addLegacyGuest(eventId, QStringLiteral("Cleo Laine"));
        addLegacyGuest(eventId, QStringLiteral("Elio Petri"));
        const QJsonArray assignments{QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                 {"seat_id", seats.first().toObject().value("id")},
                                                 {"guest_id", dan.value("out_id")},
                                                 {"guest_name", "Dan Brown"},
                                                 {"guest_kind", "member"},
                                                 {"member_id", dan.value("out_member_id")}}};
        events->layouts.insert(key, QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                                {"layout_type", "dinner"},
                                                {"layout_version", 1},
                                                {"transform_version", 1},
                                                {"is_locked", false},
                                                {"published_at", "2031-04-01T12:00:00Z"},
                                                {"elements", QJsonArray{table, head}},
                                                {"assignments", assignments}});
        return eventId;
    }

    QJsonObject *layoutRow(const QUuid &eventId)
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
        return events->layouts.contains(key) ? &events->layouts[key] : nullptr;
    }
};

} // namespace orvo::test
