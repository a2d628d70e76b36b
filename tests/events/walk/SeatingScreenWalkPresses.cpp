// The seating editor in the seeded walk: the operator's presses and the
// colleague's seat changes.
#include "events/walk/SeatingScreenWalk.h"

#include "events/walk/SeatingCanvasRest.h"

namespace orvo::test {

using namespace screen_walk;

void SeatingScreenWalkStore::open()
{
    m_eventId = m_t.scene();
    QObject::connect(&SeatingLayoutSaves::of(*m_t.store), &SeatingLayoutSaves::changed, &m_savesListener,
                     [this] { tableSaveEnded(); });
    // A turn later: a refusal's read of the layout begins as its write's
    // own change is told.
    QObject::connect(m_t.store, &EventsState::changed, &m_savesListener, [this] { seatPressEnded(); },
                     Qt::QueuedConnection);
    m_t.showShell();
    // The scene seats Dan in the first seat, so an empty seatsShown() here means the layout has
    // not arrived yet, not that the table is free. If the event does not open, this wait is
    // skipped.
    if (m_t.openEvent(m_eventId, EventDetailTab::seating))
        waitUntil([&] { return editor() && m_t.store->seatingLayout && !seatsShown().isEmpty(); }, kScreenAppears);
    untilSeatingFirstViewport([this] { return editor(); });
}

// Looked up anew at each call and null when the module, its detail view or the editor is missing
// or hidden. Callers ask again after a wait rather than keep the pointer across it.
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
    // With no editor on screen nothing counts as shown, even if the store still has a layout. An
    // empty result can therefore mean a hidden screen as well as a layout with no one seated.
    if (!view || !m_t.store->seatingLayout)
        return seated;
    for (const SeatingAssignment &a : m_t.store->seatingLayout->assignments.value_or(QList<SeatingAssignment>()))
        seated.insert(uuidText(a.seatId).toLower(), uuidText(a.guestId).toLower());
    return seated;
}

// Seats come in the order of the model's elements and of the seats in them, so a drawn index
// stands for a place at a table. A table with no seats set out, such as the scene's head table,
// adds nothing.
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

// Expects the id in lower case, as shownSeats() gives it. Answers nothing for an unknown seat and
// for one scrolled out of view.
std::optional<QPoint> SeatingScreenWalkStore::seatOnScreen(const QString &seatId) const
{
    SeatingEditorView *view = editor();
    if (!view)
        return std::nullopt;
    for (const SeatingElement &element : view->model().elements()) {
        const QList<SeatingSeat> seats = element.seats.value_or(QList<SeatingSeat>());
        const QList<QPointF> centres = seating::seatCentres(element, false);
        // A seat and its centre are matched by index alone, so the loop stops at the shorter list.
        for (qsizetype i = 0; i < seats.size() && i < centres.size(); ++i) {
            if (uuidText(seats.at(i).id).toLower() != seatId)
                continue;
            // The centres are relative to the table, so the seat is first rotated and then moved,
            // although the calls read the other way round. With a table centred at (1200, 900) and
            // turned by 90 degrees, a seat at (50, 0) maps to (0, 50) and then to (1200, 950).
            // Swapping the two calls would swing the table's own position around the scene's
            // origin.
            const QPointF scene = QTransform()
                                      .translate(seating::elementCentre(element).x(), seating::elementCentre(element).y())
                                      .rotate(seating::elementRotation(element))
                                      .map(centres.at(i));
            const QPoint at = view->canvas()->mapFromScene(scene);
            // The walk does not scroll to reach a seat. One outside the viewport makes clickSeat()
            // fail, and the step that wanted it sends nothing.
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
    if (!click(editor()->canvas()->viewport(), *at))
        return false;
    // Lets the click take effect before returning, because openSeat() looks for the modal right
    // after this. True says that the click was delivered, not that something opened.
    QCoreApplication::processEvents();
    return true;
}

void SeatingScreenWalkStore::proceedIfAsked()
{
    // The question may come up a turn after the press, so pending events run before it is looked
    // for. With no question asked, this does nothing.
    QCoreApplication::processEvents();
    if (SeatingEditorView *view = editor()) {
        if (SeatingLiveGuardDialog *question = view->guestOverlays().liveGuardDialog())
            press(question->proceedButton());
    }
}

std::vector<WalkAction> SeatingScreenWalkStore::operatorActions()
{
    // This lambda hides the screen_walk helper of the same name inside the method, which is why
    // the entries below write screen_walk::shown in full.
    const auto shown = [this] { return editor() != nullptr; };
    const auto modalOpen = [this] { return editor() && editor()->guestOverlays().assignModal(); };
    const auto panelOpen = [this] { return editor() && editor()->guestOverlays().detailPanel(); };
    // Seats and tables are clicked with neither the modal nor the panel open. "open-seat" and
    // "open-taken" can leave one of them open on purpose: a later step then picks, unassigns,
    // moves or escapes from there.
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
             // This press does not go through runPress(): it leaves no SeatPress to judge and does
             // not move m_generation, so a seating press still out keeps its verdict. A held
             // answer ends the wait too.
             press(screen_walk::shown(editor(), QStringLiteral("seatingMailRetry")));
             QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !m_t.store->rosterWrite(EventsState::RosterWrite::seatMail).busy(); });
             co_await std::move(waiting);
         },
         [this] { return screen_walk::shown(editor(), QStringLiteral("seatingMailRetry")) != nullptr; }},
        {QStringLiteral("select-table"), [this](WalkRandom &r) { return selectTable(r); }, nothingOpen},
        {QStringLiteral("turn"), [this](WalkRandom &) { return pressTableTool(true); },
         [this] { return screen_walk::shown(editor(), QStringLiteral("tool:turn")) != nullptr; }},
        {QStringLiteral("end-seats"), [this](WalkRandom &) { return pressTableTool(false); },
         [this] { return screen_walk::shown(editor(), QStringLiteral("tool:endSeats")) != nullptr; }},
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
    // In the opening scene Dan has one of six seats, so the draw is among five. With no free seat,
    // no number is drawn from the random source.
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
    // The row clicked and the guest recorded are paired by index alone. If the counts differ, the
    // press could name a guest other than the one clicked, so the step ends without pressing.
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
    // The row is a bare pointer, which holds because runPress() calls act before its first wait.
    // Moving that call behind a wait could leave the row deleted by the time it is clicked.
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::assignSeat, [this, row] {
        if (!click(row, QPoint(row->width() / 2, row->height() / 2)))
            return false;
        proceedIfAsked();
        return true;
    });
    co_await std::move(running);
}

QCoro::Task<void> SeatingScreenWalkStore::openTaken(WalkRandom &r)
{
    // A seat out of view makes the click fail, and the step passes without effect.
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
    // Seat and guest are read from the panel before the press, while it still shows them. With
    // seats set to false, the record asks for this guest's seat to be empty, not filled.
    press.seat = uuidText(*panel->data().seatId).toLower();
    press.guest = uuidText(panel->data().guestId).toLower();
    press.seats = false;
    QAbstractButton *button = shown(panel, QStringLiteral("seatingPanelUnassign"));
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::unassignSeat, [this, button] {
        // Named in full because the local SeatPress called press hides the helper.
        if (!screen_walk::press(button))
            return false;
        proceedIfAsked();
        return true;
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
    // The target seat is chosen before anything is pressed, so the record and the second click
    // name the same one. The guest's present seat is not recorded; the press is known by the guest
    // and the seat she goes to.
    SeatPress press;
    press.what = QStringLiteral("move");
    press.procedure = seatingRpcPath(EventsService::kMoveSeatProcedure);
    press.seat = free.at(r.below(int(free.size())));
    press.guest = uuidText(panel->data().guestId).toLower();
    QAbstractButton *button = shown(panel, QStringLiteral("seatingPanelMove"));
    QCoro::Task<void> running = runPress(press, EventsState::RosterWrite::moveSeat, [this, button, seat = press.seat] {
        // A move takes two presses, the panel's button and then the target seat. If the seat is
        // out of view, act answers false although the button was pressed, and runPress() records
        // nothing.
        if (!screen_walk::press(button) || !clickSeat(seat))
            return false;
        proceedIfAsked();
        return true;
    });
    co_await std::move(running);
}

// A press whose write runs until it ends or its answer is held; judged as it
// ends (in a later step when its answer was held), unless another seating
// press ran beside it (one error line).
// `act` answers whether the screen took its presses: one it refused made
// nothing, has no outcome and leaves a press still out the one judged.
QCoro::Task<void> SeatingScreenWalkStore::runPress(SeatPress press, EventsState::RosterWrite kind, std::function<bool()> act)
{
    EventsState *store = m_t.store;
    // Taken before act, because a write of this kind that was already running would look like one
    // this press started.
    const bool busyBefore = store->rosterWrite(kind).busy();
    press.step = step();
    // Also taken before act, so that an answer arriving while the press is made falls inside its
    // range.
    press.ledgerFrom = ledger().answered.size();
    if (!act())
        co_return;
    // The count moves before it is known whether anything was sent. Even a press that sends
    // nothing thus takes the verdict from an earlier one still out.
    const int generation = ++m_generation;
    m_operatorNamed.insert(press.guest, step());
    if (!store->rosterWrite(kind).busy() || busyBefore)
        co_return; // nothing was sent (refused on screen, or another ran)
    // Judged at rest: the write and the reads it starts (a conflict's reload) ended.
    const auto ended = [this, store, kind] {
        // The write's own end is not enough: a refusal starts a read of the layout, and the line
        // and the canvas are settled once that has ended too.
        return !store->rosterWrite(kind).busy() && !store->isSeatingChangeEnding() && m_t.networkIdle();
    };
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, ended);
    co_await std::move(waiting);
    // Another press or a reload began during the wait, so the line can no longer be put down to
    // this press.
    if (generation != m_generation)
        co_return;
    // The step goes on while an answer is held: the press is read as its
    // write ends, whichever later step releases it.
    m_seatOut = SeatOut{std::move(press), kind, generation};
    // Changes told during the wait came before m_seatOut was set and could not judge this press,
    // so one that has already ended is judged here. If its answer is held, the call returns at
    // once and the store's later change brings it back.
    seatPressEnded();
}

// Runs after each change of the store and once from runPress(), so it must bear being called at
// any moment. It leaves the press in place until the write and the seating change that follows it
// have ended.
void SeatingScreenWalkStore::seatPressEnded()
{
    EventsState *store = m_t.store;
    if (!m_seatOut || store->rosterWrite(m_seatOut->kind).busy() || store->isSeatingChangeEnding())
        return;
    // The press is taken out before it is judged, so the next change cannot record it twice. It
    // goes even when it gets no verdict: if press 3 is held and a reload moves the count to 4,
    // press 3 is dropped here.
    SeatOut out = std::move(*m_seatOut);
    m_seatOut.reset();
    // Another seating press or a read of the layout since writes the line too.
    if (out.generation != m_generation)
        return;
    // The end is exclusive: from 7 to 9 covers the answers 7 and 8. When the press was held over
    // several steps, answers to other requests can lie in that range, so readers must also compare
    // the path.
    out.press.ledgerTo = ledger().answered.size();
    out.press.readsTo = ledger().reads.size();
    out.press.shown = seatingLineShown(store->seatingError, store->rosterWrite(out.kind).outcome());
    m_presses.push_back(out.press);
}

QCoro::Task<void> SeatingScreenWalkStore::reload()
{
    SeatingEditorView *view = editor();
    if (!view)
        co_return;
    const int before = view->canvas()->horizontalScrollBar()->value();
    const QString read = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
    // Counted before the press, so that the wait looks for a new answer and is not met by an
    // earlier read.
    const qsizetype reads = m_t.standIn.callsOf(read).size();
    // The read writes the line too (it clears it, and says its failure).
    ++m_generation;
    if (!press(shown(view, QStringLiteral("seatingRefresh"))))
        co_return;
    QCoro::Task<void> waiting = m_t.untilAnswered(read, reads);
    co_await std::move(waiting);
    // The canvas goes back where it was a moment after the read.
    if (SeatingEditorView *after = editor(); after && m_t.networkIdle()) {
        // The editor is asked for at each try and compared with the position from before the
        // press. The result is kept with its step and is not judged here. While the network is not
        // idle, nothing is measured.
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
    // Noted as a seating still standing. The methods that take a guest off remove this entry
    // again, and a swap overwrites it with the new seat.
    m_colleagueSeated.insert(guestId, {seat, step()});
    colleagueChangedSeats();
}

// Call this after each change of the assignments. It marks the change with the newest request id
// among the last read and the last answer, or 0 if there is none yet. With a last read of 41 and a
// last answer of 38, the mark is 41.
void SeatingScreenWalkStore::colleagueChangedSeats()
{
    quint64 latest = 0;
    if (!ledger().reads.empty())
        latest = ledger().reads.back().id;
    if (!ledger().answered.empty())
        latest = std::max(latest, ledger().answered.back().id);
    m_colleagueSeatChanges.push_back(latest);
}

bool SeatingScreenWalkStore::seatsChangedAfterRead(const SeatPress &press) const
{
    // The last answer to this press's procedure in its range. If none is found it stays 0, and any
    // layout read up to the press's end then counts as later.
    quint64 refused = 0;
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        if (ledger().answered.at(i).path == press.procedure)
            refused = ledger().answered.at(i).id;
    }
    const QString layoutRead = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
    std::optional<quint64> read;
    // Later matches overwrite earlier ones, so the newest layout read before the press ended
    // remains. Reads received after that are left out, since the press was judged without them.
    for (std::size_t i = 0; i < press.readsTo && i < ledger().reads.size(); ++i) {
        const WalkLedger::Read &r = ledger().reads.at(i);
        if (r.id > refused && r.path.endsWith(layoutRead))
            read = r.id;
    }
    // No read after the refusal: the canvas had to read the layout again.
    if (!read)
        return false;
    // With a refusal at 40 and its read at 42, a change marked 42 was made after that read
    // arrived, so the canvas may lack it. One marked 41 was already in place when the read arrived
    // and must be shown.
    return std::any_of(m_colleagueSeatChanges.cbegin(), m_colleagueSeatChanges.cend(),
                       [&](quint64 latest) { return latest >= *read; });
}

// The first five can come between steps or inside a request, which insideOf() tells them. The last
// two are tied to the "assign" action and its "assign-seat" request, because they need to know the
// seat that request names.
std::vector<WalkAction> SeatingScreenWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("take-seat"), [this](WalkRandom &r) { return colleagueTakesSeat(r); }, {}},
        {QStringLiteral("unseat"), [this](WalkRandom &r) { return colleagueUnseats(r); }, {}},
        {QStringLiteral("swap"), [this](WalkRandom &r) { return colleagueSwaps(r); }, {}},
        {QStringLiteral("turn-table"), [this](WalkRandom &r) { return colleagueTurnsATable(r); }, {}},
        {QStringLiteral("end-seats"), [this](WalkRandom &) { return colleagueSetsEndSeats(); }, {}},
        // Inside a seating whose answer is lost: another guest seated
        // elsewhere changes the layout its check reads...
        {QStringLiteral("seat-elsewhere"), [this](WalkRandom &r) { return colleagueSeatsElsewhere(r); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("assign"), QStringLiteral("assign-seat")},
        // ... or the seat it names emptied again.
        {QStringLiteral("unseat-pressed"), [this](WalkRandom &) { return colleagueUnseatsPressed(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("assign"), QStringLiteral("assign-seat")},
    };
}

// An unseated guest on a free seat other than the one the operator's
// request names.
QCoro::Task<void> SeatingScreenWalkStore::colleagueSeatsElsewhere(WalkRandom &r)
{
    const QMap<QString, QString> seated = seatsHeld();
    QString named;
    if (const localbackend::HttpRequest *inside = insideOf())
        named = inside->jsonBody().toObject().value(QStringLiteral("p_seat_id")).toString().toLower();
    QStringList free;
    for (const QString &s : shownSeats()) {
        if (!seated.contains(s) && s != named)
            free.append(s);
    }
    const QStringList unseated = unseatedGuests();
    if (free.isEmpty() || unseated.isEmpty())
        co_return;
    colleagueSeat(free.at(r.below(int(free.size()))), unseated.at(r.below(int(unseated.size()))));
}

// The assignment of the seat the operator's request names, taken off.
QCoro::Task<void> SeatingScreenWalkStore::colleagueUnseatsPressed()
{
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside)
        co_return;
    const QString seat = inside->jsonBody().toObject().value(QStringLiteral("p_seat_id")).toString();
    QJsonObject *row = m_t.layoutRow(m_eventId);
    QJsonArray assignments = row->value(QStringLiteral("assignments")).toArray();
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        const QJsonObject a = assignments.at(i).toObject();
        // Compared without regard to case, as neither the id in the request nor the one in the row
        // is lowered here. If the seat has no assignment, the loop ends with nothing changed and
        // no change marked.
        if (a.value(QStringLiteral("seat_id")).toString().compare(seat, Qt::CaseInsensitive) != 0)
            continue;
        m_colleagueSeated.remove(a.value(QStringLiteral("guest_id")).toString().toLower());
        assignments.removeAt(i);
        row->insert(QStringLiteral("assignments"), assignments);
        colleagueChangedSeats();
        co_return;
    }
}

// Members are known by "out_id" and legacy guests by "id", and both are compared in lower case
// with the ids from seatsHeld(). In the opening scene Dan is seated, which leaves Ada, Ben, Cleo
// and Elio.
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
        // When the request carries a new seat, that one is contested. A request that names no seat
        // leaves the text empty, and a free seat is drawn below.
        seat = body.value(body.contains(QStringLiteral("p_new_seat_id")) ? QStringLiteral("p_new_seat_id")
                                                                          : QStringLiteral("p_seat_id"))
                   .toString()
                   .toLower();
    }
    // A seat that is already held is not given a second guest. For an unassign of Dan's seat, for
    // example, the colleague takes some other free seat instead.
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
    // The entry is forgotten before the assignment goes, while its guest can still be read at this
    // index.
    m_colleagueSeated.remove(assignments.at(index).toObject().value(QStringLiteral("guest_id")).toString().toLower());
    assignments.removeAt(index);
    row->insert(QStringLiteral("assignments"), assignments);
    colleagueChangedSeats();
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
    // Covers both no seat named and a named seat that is empty: a swap needs a guest to move, so a
    // taken seat is drawn instead.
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
    // The assignment is changed in place and keeps its id and its guest; only the seat differs.
    // For example, Dan goes from seat 1 to seat 4, and Ada may then take seat 1.
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        QJsonObject a = assignments.at(i).toObject();
        if (a.value(QStringLiteral("seat_id")).toString().toLower() == seat) {
            a.insert(QStringLiteral("seat_id"), to);
            assignments[i] = a;
        }
    }
    row->insert(QStringLiteral("assignments"), assignments);
    m_colleagueSeated.insert(moved, {to, step()});
    colleagueChangedSeats();
    // Another takes the seat.
    const QStringList unseated = unseatedGuests();
    // The unseated are listed after the move was written, so the moved guest, still seated, cannot
    // be drawn back. With no one unseated the swap stays a plain move. Otherwise two changes are
    // marked, one for the move and one by colleagueSeat().
    if (!unseated.isEmpty())
        colleagueSeat(seat, unseated.at(r.below(int(unseated.size()))));
    co_return;
}

} // namespace orvo::test
