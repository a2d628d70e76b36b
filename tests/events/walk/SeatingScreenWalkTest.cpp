// The seating editor in the seeded walk, pressed on screen in the console's
// shell: an empty seat clicked opens the assign modal and a guest's row is
// picked, a taken seat opens the guest's panel and its [ UNASSIGN ] or
// [ MOVE TO ANOTHER SEAT ] is pressed (the move then clicks an empty seat),
// the live layout's question is answered, the layout is read again, the seat
// e-mails are sent again; while a colleague takes seats, unseats guests and
// swaps the guest of the seat the operator named, every network fault and
// the session's moves.
#include "events/walk/EventsScreenWalk.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/service/EventsService.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestOverlays.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

using namespace screen_walk;

QString seatingRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }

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
    QCoro::Task<void> runPress(SeatPress press, EventsState::RosterWrite kind, std::function<void()> act);
    QCoro::Task<void> reload();
    QCoro::Task<void> colleagueTakesSeat(WalkRandom &r);
    QCoro::Task<void> colleagueUnseats(WalkRandom &r);
    QCoro::Task<void> colleagueSwaps(WalkRandom &r);
    QStringList unseatedGuests() const;
    void colleagueSeat(const QString &seat, const QString &guestId);

    void judge(const SeatPress &press, WalkChecks &checks) const;

    SeatingScreenWalkTest &m_t;
    QUuid m_eventId;
    std::vector<SeatPress> m_presses;
    int m_generation = 0;
    // The colleague's seatings still standing: guest → seat, step.
    struct Seating
    {
        QString seat;
        int step = 0;
    };
    QHash<QString, Seating> m_colleagueSeated;
    // Guests an operator's press named since (their seat is the operator's to change).
    QHash<QString, int> m_operatorNamed;
    // The canvas's scroll before a read of the layout, and whether it stayed.
    std::optional<std::pair<int, bool>> m_scrollKept;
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
                                                {"elements", QJsonArray{table}},
                                                {"assignments", assignments}});
        return eventId;
    }

    QJsonObject *layoutRow(const QUuid &eventId)
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
        return events->layouts.contains(key) ? &events->layouts[key] : nullptr;
    }
};

void SeatingScreenWalkStore::open()
{
    m_eventId = m_t.scene();
    m_t.showShell();
    if (m_t.openEvent(m_eventId, EventDetailTab::seating))
        waitUntil([&] { return editor() && m_t.store->seatingLayout && !seatsShown().isEmpty(); }, kScreenAppears);
    // The fit's animated scroll.
    QTest::qWait(400);
}

SeatingEditorView *SeatingScreenWalkStore::editor() const
{
    EventsModuleView *module = m_t.module();
    SeatingEditorView *view = module && module->detailView() ? module->detailView()->findChild<SeatingEditorView *>() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

QMap<QString, QString> SeatingScreenWalkStore::seatsHeld() const
{
    QMap<QString, QString> seated;
    if (const QJsonObject *row = m_t.layoutRow(m_eventId)) {
        for (const QJsonValue &a : row->value(QStringLiteral("assignments")).toArray())
            seated.insert(a.toObject().value(QStringLiteral("seat_id")).toString().toLower(),
                          a.toObject().value(QStringLiteral("guest_id")).toString().toLower());
    }
    return seated;
}

// What the canvas draws: the editor model's layout.
QMap<QString, QString> SeatingScreenWalkStore::seatsShown() const
{
    QMap<QString, QString> seated;
    SeatingEditorView *view = editor();
    if (!view || !m_t.store->seatingLayout)
        return seated;
    for (const SeatingAssignment &a : m_t.store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()))
        seated.insert(uuidText(a.seatId).toLower(), uuidText(a.guestId).toLower());
    return seated;
}

QStringList SeatingScreenWalkStore::shownSeats() const
{
    QStringList ids;
    if (SeatingEditorView *view = editor()) {
        for (const SeatingElement &element : view->model().elements()) {
            for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>()))
                ids.append(uuidText(seat.id).toLower());
        }
    }
    return ids;
}

std::optional<QPoint> SeatingScreenWalkStore::seatOnScreen(const QString &seatId) const
{
    SeatingEditorView *view = editor();
    if (!view)
        return std::nullopt;
    for (const SeatingElement &element : view->model().elements()) {
        const QList<SeatingSeat> seats = element.seats.value_or(QList<SeatingSeat>());
        const QList<QPointF> centres = seating::seatCentres(element, false);
        for (qsizetype i = 0; i < seats.size() && i < centres.size(); ++i) {
            if (uuidText(seats.at(i).id).toLower() != seatId)
                continue;
            const QPointF scene = QTransform()
                                      .translate(seating::elementCentre(element).x(), seating::elementCentre(element).y())
                                      .rotate(seating::elementRotation(element))
                                      .map(centres.at(i));
            const QPoint at = view->canvas()->mapFromScene(scene);
            if (!view->canvas()->viewport()->rect().contains(at))
                return std::nullopt;
            return at;
        }
    }
    return std::nullopt;
}

bool SeatingScreenWalkStore::clickSeat(const QString &seatId)
{
    const std::optional<QPoint> at = seatOnScreen(seatId);
    if (!at)
        return false;
    QTest::mouseClick(editor()->canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, *at);
    QCoreApplication::processEvents();
    return true;
}

void SeatingScreenWalkStore::proceedIfAsked()
{
    QCoreApplication::processEvents();
    if (SeatingEditorView *view = editor()) {
        if (SeatingLiveGuardDialog *question = view->guestOverlays().liveGuardDialog())
            press(question->proceedButton());
    }
}

std::vector<WalkAction> SeatingScreenWalkStore::operatorActions()
{
    const auto shown = [this] { return editor() != nullptr; };
    const auto modalOpen = [this] { return editor() && editor()->guestOverlays().assignModal(); };
    const auto panelOpen = [this] { return editor() && editor()->guestOverlays().detailPanel(); };
    const auto nothingOpen = [shown, modalOpen, panelOpen] { return shown() && !modalOpen() && !panelOpen(); };
    return {
        {QStringLiteral("assign"), [this](WalkRandom &r) { return openSeat(r, true); }, nothingOpen},
        {QStringLiteral("open-seat"), [this](WalkRandom &r) { return openSeat(r, false); }, nothingOpen},
        {QStringLiteral("pick-guest"), [this](WalkRandom &r) { return pickGuest(r); }, modalOpen},
        {QStringLiteral("open-taken"), [this](WalkRandom &r) { return openTaken(r); }, nothingOpen},
        {QStringLiteral("unassign"), [this](WalkRandom &) { return unassign(); }, panelOpen},
        {QStringLiteral("move"), [this](WalkRandom &r) { return move(r); }, panelOpen},
        {QStringLiteral("escape"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             if (SeatingEditorView *view = editor())
                 QTest::keyClick(view, Qt::Key_Escape);
             co_return;
         },
         shown},
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, shown},
        {QStringLiteral("send-again"),
         [this](WalkRandom &) -> QCoro::Task<void> {
             press(screen_walk::shown(editor(), QStringLiteral("seatingMailRetry")));
             QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !m_t.store->rosterWrite(EventsState::RosterWrite::seatMail).busy(); });
             co_await std::move(waiting);
         },
         [this] { return screen_walk::shown(editor(), QStringLiteral("seatingMailRetry")) != nullptr; }},
    };
}

QCoro::Task<void> SeatingScreenWalkStore::openSeat(WalkRandom &r, bool pick)
{
    const QMap<QString, QString> seated = seatsShown();
    QStringList free;
    for (const QString &seat : shownSeats()) {
        if (!seated.contains(seat))
            free.append(seat);
    }
    if (free.isEmpty() || !clickSeat(free.at(r.below(int(free.size())))))
        co_return;
    if (!pick)
        co_return;
    QCoro::Task<void> picking = pickGuest(r);
    co_await std::move(picking);
}

QCoro::Task<void> SeatingScreenWalkStore::pickGuest(WalkRandom &r)
{
    SeatingEditorView *view = editor();
    SeatingAssignGuestModal *modal = view ? view->guestOverlays().assignModal() : nullptr;
    if (!modal)
        co_return;
    const QList<QWidget *> rows = modal->findChildren<QWidget *>(QStringLiteral("seatingAssignRow"));
    const std::optional<QUuid> seatId = view->guests().assignModalSeatId();
    if (rows.isEmpty() || !seatId || rows.size() != modal->filteredGuests().size())
        co_return;
    const int index = r.below(int(rows.size()));
    const UnassignedGuest guest = modal->filteredGuests().at(index);
    SeatPress press;
    press.what = QStringLiteral("assign");
    press.procedure = seatingRpcPath(EventsService::kAssignSeatProcedure);
    press.seat = uuidText(*seatId).toLower();
    press.guest = uuidText(guest.guestId).toLower();
    QWidget *row = rows.at(index);
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::assignSeat, [this, row] {
        click(row, QPoint(row->width() / 2, row->height() / 2));
        proceedIfAsked();
    });
    co_await std::move(running);
}

QCoro::Task<void> SeatingScreenWalkStore::openTaken(WalkRandom &r)
{
    const QStringList taken = seatsShown().keys();
    if (!taken.isEmpty())
        clickSeat(taken.at(r.below(int(taken.size()))));
    co_return;
}

QCoro::Task<void> SeatingScreenWalkStore::unassign()
{
    SeatingEditorView *view = editor();
    SeatingGuestDetailPanel *panel = view ? view->guestOverlays().detailPanel() : nullptr;
    if (!panel || !panel->data().seatId)
        co_return;
    SeatPress press;
    press.what = QStringLiteral("unassign");
    press.procedure = seatingRpcPath(EventsService::kUnassignSeatProcedure);
    press.seat = uuidText(*panel->data().seatId).toLower();
    press.guest = uuidText(panel->data().guestId).toLower();
    press.seats = false;
    QAbstractButton *button = shown(panel, QStringLiteral("seatingPanelUnassign"));
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::unassignSeat, [this, button] {
        screen_walk::press(button);
        proceedIfAsked();
    });
    co_await std::move(running);
}

QCoro::Task<void> SeatingScreenWalkStore::move(WalkRandom &r)
{
    SeatingEditorView *view = editor();
    SeatingGuestDetailPanel *panel = view ? view->guestOverlays().detailPanel() : nullptr;
    if (!panel || !panel->data().seatId)
        co_return;
    const QMap<QString, QString> seated = seatsShown();
    QStringList free;
    for (const QString &seat : shownSeats()) {
        if (!seated.contains(seat))
            free.append(seat);
    }
    if (free.isEmpty())
        co_return;
    SeatPress press;
    press.what = QStringLiteral("move");
    press.procedure = seatingRpcPath(EventsService::kMoveSeatProcedure);
    press.seat = free.at(r.below(int(free.size())));
    press.guest = uuidText(panel->data().guestId).toLower();
    QAbstractButton *button = shown(panel, QStringLiteral("seatingPanelMove"));
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::moveSeat, [this, button, seat = press.seat] {
        if (!screen_walk::press(button))
            return;
        clickSeat(seat);
        proceedIfAsked();
    });
    co_await std::move(running);
}

// A press whose write runs until it ends or its answer is held; judged when
// it ended, unless another seating press ran beside it (one error line).
QCoro::Task<void> SeatingScreenWalkStore::runPress(SeatPress press, EventsState::RosterWrite kind, std::function<void()> act)
{
    EventsState *store = m_t.store;
    const bool busyBefore = store->rosterWrite(kind).busy();
    press.step = step();
    press.ledgerFrom = ledger().answered.size();
    const int generation = ++m_generation;
    m_operatorNamed.insert(press.guest, step());
    act();
    if (!store->rosterWrite(kind).busy() || busyBefore)
        co_return; // nothing was sent (refused on screen, or another ran)
    // Judged at rest: the write and the reads it starts (a conflict's reload) ended.
    QCoro::Task<void> waiting =
        untilOrHeld(m_t.standIn, [this, store, kind] { return !store->rosterWrite(kind).busy() && m_t.networkIdle(); });
    co_await std::move(waiting);
    if (store->rosterWrite(kind).busy() || !m_t.networkIdle() || generation != m_generation)
        co_return;
    press.ledgerTo = ledger().answered.size();
    const std::optional<QString> &error = store->seatingError;
    press.shown = !error ? ShownOutcome::success()
        : *error == QLatin1String(WriteOutcome::kUnclearText) || *error == QString::fromUtf8(WriteOutcome::kCheckingText)
        ? ShownOutcome::unclear(*error)
        : ShownOutcome::failure(*error);
    m_presses.push_back(press);
}

QCoro::Task<void> SeatingScreenWalkStore::reload()
{
    SeatingEditorView *view = editor();
    if (!view)
        co_return;
    const int before = view->canvas()->horizontalScrollBar()->value();
    const QString read = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
    const qsizetype reads = m_t.standIn.callsOf(read).size();
    if (!press(shown(view, QStringLiteral("seatingRefresh"))))
        co_return;
    QCoro::Task<void> waiting = m_t.untilAnswered(read, reads);
    co_await std::move(waiting);
    // The canvas goes back where it was a moment after the read.
    if (SeatingEditorView *after = editor(); after && m_t.networkIdle()) {
        const bool kept = waitUntil([&] { return editor() && editor()->canvas()->horizontalScrollBar()->value() == before; },
                                    std::chrono::milliseconds(1500));
        m_scrollKept = {step(), kept};
    }
}

void SeatingScreenWalkStore::colleagueSeat(const QString &seat, const QString &guestId)
{
    QJsonObject *row = m_t.layoutRow(m_eventId);
    const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
    QJsonObject entry{{"id", uuidText(QUuid::createUuid())}, {"seat_id", seat}, {"guest_id", guestId}};
    for (const QJsonObject &g : m_t.events->guests.value(key)) {
        if (g.value(QStringLiteral("out_id")).toString().toLower() == guestId) {
            entry.insert("guest_name", g.value(QStringLiteral("out_display_name")));
            entry.insert("guest_kind", "member");
            entry.insert("member_id", g.value(QStringLiteral("out_member_id")));
        }
    }
    for (const QJsonObject &g : m_t.events->legacyGuests.value(key)) {
        if (g.value(QStringLiteral("id")).toString().toLower() == guestId) {
            entry.insert("guest_name", g.value(QStringLiteral("display_name")));
            entry.insert("guest_kind", "legacy");
            entry.insert("legacy_guest_id", g.value(QStringLiteral("id")));
        }
    }
    QJsonArray assignments = row->value(QStringLiteral("assignments")).toArray();
    assignments.append(entry);
    row->insert(QStringLiteral("assignments"), assignments);
    m_colleagueSeated.insert(guestId, {seat, step()});
}

std::vector<WalkAction> SeatingScreenWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("take-seat"), [this](WalkRandom &r) { return colleagueTakesSeat(r); }, {}},
        {QStringLiteral("unseat"), [this](WalkRandom &r) { return colleagueUnseats(r); }, {}},
        {QStringLiteral("swap"), [this](WalkRandom &r) { return colleagueSwaps(r); }, {}},
    };
}

QStringList SeatingScreenWalkStore::unseatedGuests() const
{
    const QStringList seated = seatsHeld().values();
    const QString key = localbackend::EventsStandIn::key(uuidText(m_eventId));
    QStringList unseated;
    for (const QJsonObject &g : m_t.events->guests.value(key)) {
        const QString id = g.value(QStringLiteral("out_id")).toString().toLower();
        if (!seated.contains(id))
            unseated.append(id);
    }
    for (const QJsonObject &g : m_t.events->legacyGuests.value(key)) {
        const QString id = g.value(QStringLiteral("id")).toString().toLower();
        if (!seated.contains(id))
            unseated.append(id);
    }
    return unseated;
}

// Seats an unseated guest: on the seat the operator's request names when it
// acts inside one, else on a free seat.
QCoro::Task<void> SeatingScreenWalkStore::colleagueTakesSeat(WalkRandom &r)
{
    const QMap<QString, QString> seated = seatsHeld();
    QString seat;
    if (const localbackend::HttpRequest *inside = insideOf()) {
        const QJsonObject body = inside->jsonBody().toObject();
        seat = body.value(body.contains(QStringLiteral("p_new_seat_id")) ? QStringLiteral("p_new_seat_id")
                                                                          : QStringLiteral("p_seat_id"))
                   .toString()
                   .toLower();
    }
    if (seat.isEmpty() || seated.contains(seat)) {
        QStringList free;
        for (const QString &s : shownSeats()) {
            if (!seated.contains(s))
                free.append(s);
        }
        seat = free.isEmpty() ? QString() : free.at(r.below(int(free.size())));
    }
    const QStringList unseated = unseatedGuests();
    if (seat.isEmpty() || unseated.isEmpty())
        co_return;
    colleagueSeat(seat, unseated.at(r.below(int(unseated.size()))));
    co_return;
}

QCoro::Task<void> SeatingScreenWalkStore::colleagueUnseats(WalkRandom &r)
{
    QJsonObject *row = m_t.layoutRow(m_eventId);
    QJsonArray assignments = row->value(QStringLiteral("assignments")).toArray();
    if (assignments.isEmpty())
        co_return;
    const int index = r.below(int(assignments.size()));
    m_colleagueSeated.remove(assignments.at(index).toObject().value(QStringLiteral("guest_id")).toString().toLower());
    assignments.removeAt(index);
    row->insert(QStringLiteral("assignments"), assignments);
    co_return;
}

// The guest of the seat the operator's request names (or of any seat) moves
// to a free seat, and another guest takes that seat.
QCoro::Task<void> SeatingScreenWalkStore::colleagueSwaps(WalkRandom &r)
{
    QMap<QString, QString> seated = seatsHeld();
    QString seat;
    if (const localbackend::HttpRequest *inside = insideOf())
        seat = inside->jsonBody().toObject().value(QStringLiteral("p_seat_id")).toString().toLower();
    // Between steps: the seat whose guest the operator has open.
    else if (SeatingGuestDetailPanel *panel = editor() ? editor()->guestOverlays().detailPanel() : nullptr;
             panel && panel->data().seatId)
        seat = uuidText(*panel->data().seatId).toLower();
    if (!seated.contains(seat)) {
        if (seated.isEmpty())
            co_return;
        seat = seated.keys().at(r.below(int(seated.size())));
    }
    QStringList free;
    for (const QString &s : shownSeats()) {
        if (!seated.contains(s))
            free.append(s);
    }
    if (free.isEmpty())
        co_return;
    // Its guest moves to the free seat.
    QJsonObject *row = m_t.layoutRow(m_eventId);
    QJsonArray assignments = row->value(QStringLiteral("assignments")).toArray();
    const QString moved = seated.value(seat);
    const QString to = free.at(r.below(int(free.size())));
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        if (a.value(QStringLiteral("seat_id")).toString().toLower() == seat) {
            a.insert(QStringLiteral("seat_id"), to);
            assignments[i] = a;
        }
    }
    row->insert(QStringLiteral("assignments"), assignments);
    m_colleagueSeated.insert(moved, {to, step()});
    // Another takes the seat.
    const QStringList unseated = unseatedGuests();
    if (!unseated.isEmpty())
        colleagueSeat(seat, unseated.at(r.below(int(unseated.size()))));
    co_return;
}

std::vector<WalkControl> SeatingScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    SeatingEditorView *view = editor();
    if (!view)
        return out;
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    QPointer<SeatingEditorView> editorView = view;
    add(QStringLiteral("[ UNASSIGN ]"), [editorView]() -> QWidget * {
        return editorView ? shown(editorView->guestOverlays().detailPanel(), QStringLiteral("seatingPanelUnassign")) : nullptr;
    });
    add(QStringLiteral("[ MOVE TO ANOTHER SEAT ]"), [editorView]() -> QWidget * {
        return editorView ? shown(editorView->guestOverlays().detailPanel(), QStringLiteral("seatingPanelMove")) : nullptr;
    });
    add(QStringLiteral("the assign modal's guest row"), [editorView]() -> QWidget * {
        return editorView ? shown<QWidget>(editorView->guestOverlays().assignModal(), QStringLiteral("seatingAssignRow"))
                          : nullptr;
    });
    add(QStringLiteral("[ SEND AGAIN ]"), [editorView]() -> QWidget * { return shown(editorView.data(), QStringLiteral("seatingMailRetry")); });
    return out;
}

void SeatingScreenWalkStore::judge(const SeatPress &press, WalkChecks &checks) const
{
    const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
    bool applied = false;
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        applied = applied || (a.path == press.procedure && a.status >= 200 && a.status < 300);
    }
    bool refusedByTheService = false;
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        refusedByTheService = refusedByTheService || (a.path == press.procedure && a.status >= 400 && a.status < 500);
    }
    const QMap<QString, QString> held = seatsHeld();
    if (press.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" was made, and shown: ") + press.shown.text);
        // Refused for what the layout holds now: the canvas shows the seat as
        // it is, unless the line says the layout could not be read.
        if (refusedByTheService && press.shown.text != QString::fromUtf8(EventsState::kSeatingConflictUnreadText))
            checks.expect(WalkRule::shownIsTrue, seatsShown().value(press.seat) == held.value(press.seat),
                      what + QStringLiteral(" refused (\"%1\"), and its seat is shown %2 while the stand-in holds it %3")
                                 .arg(press.shown.text,
                                      seatsShown().contains(press.seat) ? QStringLiteral("taken") : QStringLiteral("empty"),
                                      held.contains(press.seat) ? QStringLiteral("taken") : QStringLiteral("empty")));
    }
    if (press.shown.kind != ShownOutcome::Kind::success)
        return;
    const bool colleagueSince = std::any_of(ledger().colleague.cbegin(), ledger().colleague.cend(),
                                            [&](const WalkLedger::Colleague &c) { return c.step >= press.step; });
    if (colleagueSince)
        return;
    if (press.seats)
        checks.expect(WalkRule::shownIsTrue, held.value(press.seat) == press.guest,
                      what + QStringLiteral(" shown made, and the guest is not on the seat"));
    else
        checks.expect(WalkRule::shownIsTrue, held.value(press.seat) != press.guest,
                      what + QStringLiteral(" shown made, and the guest still sits there"));
}

void SeatingScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    for (const SeatPress &press : m_presses)
        judge(press, checks);
    m_presses.clear();
    // Once: one seat each, one guest a seat (the stand-in keeps the second).
    QHash<QString, int> seatsOf;
    for (const QString &guest : seatsHeld().values())
        ++seatsOf[guest];
    for (auto it = seatsOf.cbegin(); it != seatsOf.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest sits on %1 seats").arg(it.value()));
    // Nothing lost: the colleague's seating stands unless the operator named that guest since.
    const QMap<QString, QString> held = seatsHeld();
    for (auto it = m_colleagueSeated.cbegin(); it != m_colleagueSeated.cend(); ++it) {
        if (m_operatorNamed.value(it.key(), -1) >= it.value().step)
            continue;
        checks.expect(WalkRule::nothingLost, held.value(it.value().seat) == it.key(),
                      QStringLiteral("the colleague's guest seated at step %1 lost the seat to a change that did not name them")
                          .arg(it.value().step));
    }
    if (m_scrollKept) {
        checks.expect(WalkRule::steady, m_scrollKept->second,
                      QStringLiteral("the layout read again at step %1 moved the canvas").arg(m_scrollKept->first));
        m_scrollKept.reset();
    }
    expectOffSaysWhy(controls(), view, checks);
}

bool SeatingScreenWalkStore::busy() const
{
    using W = EventsState::RosterWrite;
    for (W kind : {W::assignSeat, W::moveSeat, W::unassignSeat}) {
        if (m_t.store->rosterWrite(kind).busy())
            return true;
    }
    return m_t.store->isLoadingSeating || m_t.store->rosterWrite(EventsState::RosterWrite::seatMail).busy();
}

QCoro::Task<void> SeatingScreenWalkStore::settle()
{
    // The operator's way back: the layout read again, the seat e-mails that
    // failed sent again.
    QCoro::Task<void> idle = untilOrHeld(m_t.standIn, [this] { return !busy(); });
    co_await std::move(idle);
    if (!editor())
        m_t.openEvent(m_eventId, EventDetailTab::seating);
    QCoro::Task<void> reading = reload();
    co_await std::move(reading);
    for (int round = 0; round < 2; ++round) {
        if (!press(shown(editor(), QStringLiteral("seatingMailRetry"))))
            break;
        QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !busy(); });
        co_await std::move(waiting);
    }
}

void SeatingScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    SeatingEditorView *view = editor();
    if (!view) {
        checks.fail(WalkRule::settles, QStringLiteral("the seating editor is not shown after the settle"));
        return;
    }
    checks.expect(WalkRule::settles, seatsShown() == seatsHeld(), QStringLiteral("the seating shown is not the stand-in's after the settle"));
    const QString mails = labelText(view, QStringLiteral("seatingMailFeedback"));
    // Every legacy guest of the dinner has an address: her seat e-mail goes
    // once it is sent again (an unclear or refused send says so instead).
    checks.expect(WalkRule::settles, !mails.contains(QLatin1String(" failed")) || mails.contains(QLatin1String(" 0 failed")),
                  QStringLiteral("the seat e-mails still read \"%1\" after the settle").arg(mails));
}

TEST_P(SeatingScreenWalkTest, HoldsTheSevenRules)
{
    SeatingScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SeatingScreen, SeatingScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// What the walk found, each as the trace that showed it.
struct SeatingScreenTrace
{
    const char *name;
    const char *trace;
};

const SeatingScreenTrace kSeatingScreenTraces[] = {
    // A guest's panel open as the session paused: MOVE and UNASSIGN stayed on.
    {"ThePanelFollowsThePausedSession", "seed 192: op:open-taken; session:paused"},
    // The same while the workspace turned read-only.
    {"ThePanelFollowsTheWorkspaceTurningReadOnly", "seed 33: op:open-taken; colleague:take-seat; keychain:ok; keychain:ok; session:readOnly"},
    // The assign modal's rows stayed on under a paused session.
    {"TheAssignModalFollowsThePausedSession", "seed 71: op:open-seat; session:paused"},
    // The seat e-mails' SEND AGAIN stayed on under a paused session.
    {"SendAgainFollowsThePausedSession", "seed 197: op:assign; session:paused"},
    // Under a lost sign-in the panel's changes were off with nothing saying why.
    {"ThePanelSaysWhyUnderALostSignIn", "seed 93: op:open-taken; session:signInRequired"},
    // A colleague took the seat meanwhile: the stand-in refused with 23505,
    // read as "That record already exists." over a layout not read again.
    {"ASeatTakenMeanwhileIsAConflict", "seed 77: op:assign; colleague:swap; net:release; op:assign; op:open-seat; op:pick-guest"},
    // The conflict's read of the layout failed: the line said the latest
    // layout was shown over the stale one.
    {"AConflictWhoseReadFailsSaysSo",
     "seed 28: op:assign; session:recovering; inside:take-seat@assign-seat; op:escape; net:ErrorWithoutSuccess@seat-mail; "
     "colleague:swap; op:open-seat; session:back; net:AppliedThenReadFails@seat-mail; colleague:swap; op:reload; op:reload; "
     "net:ReadFails@seating; colleague:swap; colleague:unseat; colleague:take-seat; inside:take-seat@unassign-seat; "
     "op:pick-guest"},
    // The panel showed a guest a colleague had since moved; UNASSIGN by seat
    // unseated the guest the colleague had put there instead.
    {"UnassignNamesTheGuestShown", "seed 183: inside:swap@seat-mail; op:assign; colleague:swap; keychain:refusing; op:open-taken; op:unassign"},
    // A legacy guest seated on the shared layout: her seat e-mail failed on
    // every send, the stand-in's mailer knowing only its own guests.
    {"ASeatMailReachesAGuestWithAnAddress", "seed 5: op:assign; op:assign; op:assign"},
};

class SeatingScreenWalkTraceTest : public SeatingScreenWalkTest
{
};

TEST_P(SeatingScreenWalkTraceTest, Holds)
{
    SeatingScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(kSeatingScreenTraces[GetParam()].trace));
}

INSTANTIATE_TEST_SUITE_P(SeatingScreen, SeatingScreenWalkTraceTest,
                         ::testing::Range(std::uint64_t(0), std::uint64_t(std::size(kSeatingScreenTraces))),
                         [](const ::testing::TestParamInfo<std::uint64_t> &info) {
                             return std::string(kSeatingScreenTraces[info.param].name);
                         });

} // namespace
} // namespace orvo::test
