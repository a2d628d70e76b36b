// The Events store's event writes in the seeded walk (EventsEditorWalk.h): the seating plan: guests seated, moved and unseated, tables added and resized, and the colleague seating.
#include "events/state/EventsEditorWalk.h"

namespace orvo::test {

std::optional<QJsonObject> EventsEditorWalkStore::layout() const
{
    const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
    if (!m_events->layouts.contains(key))
        return std::nullopt;
    return m_events->layouts.value(key);
}

QMap<QUuid, QUuid> EventsEditorWalkStore::seatsHeld() const
{
    QMap<QUuid, QUuid> seated;
    if (const std::optional<QJsonObject> row = layout()) {
        for (const QJsonValue &a : row->value(QStringLiteral("assignments")).toArray())
            seated.insert(QUuid(a.toObject().value(QStringLiteral("seat_id")).toString()),
                          QUuid(a.toObject().value(QStringLiteral("guest_id")).toString()));
    }
    return seated;
}

// The same map from the store's copy, which can lag behind seatsHeld after a colleague's change.
// Empty while no layout or no assignments are loaded.
QMap<QUuid, QUuid> EventsEditorWalkStore::seatsShown() const
{
    QMap<QUuid, QUuid> seated;
    if (m_store.seatingLayout && m_store.seatingLayout->assignments) {
        for (const SeatingAssignment &a : *m_store.seatingLayout->assignments)
            seated.insert(a.seatId, a.guestId);
    }
    return seated;
}

QList<QUuid> EventsEditorWalkStore::shownSeats() const
{
    QList<QUuid> seats;
    if (!m_store.seatingLayout || !m_store.seatingLayout->elements)
        return seats;
    for (const SeatingElement &element : *m_store.seatingLayout->elements) {
        for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>()))
            seats.append(seat.id);
    }
    return seats;
}

// Free as far as the store knows. A seat a colleague has just taken is still offered here, so the
// walk also makes presses that the backend may turn down.
QList<QUuid> EventsEditorWalkStore::freeShownSeats() const
{
    const QMap<QUuid, QUuid> seated = seatsShown();
    QList<QUuid> free;
    for (const QUuid &seat : shownSeats()) {
        if (!seated.contains(seat))
            free.append(seat);
    }
    return free;
}

// Runs one seating write and records what the user was shown for it, with the stretch of ledger
// answers that belongs to it. Only a press that ran to its end, alone, is recorded; judgeSeat
// later compares the record with the plan held.
QCoro::Task<void> EventsEditorWalkStore::seatWrite(EditorSeatPress press, EventsState::RosterWrite kind, QCoro::Task<bool> task)
{
    // ledgerFrom and ledgerTo bound a half-open range: with 12 answers now and 14 at the end,
    // entries 12 and 13 are looked at for this press.
    press.ledgerFrom = ledger().answered.size();
    press.step = step();
    // A press while the same kind of change runs does nothing of its own.
    const bool busyBefore = m_store.rosterWrite(kind).busy();
    // Each press raises the number. If another starts while this one waits, say 5 after 4, this
    // one finds 5 on waking and drops its record, since the shared seatingError could belong to
    // either.
    const int generation = ++m_seatGeneration;
    // Shared, because a held write can outlive this coroutine and still store its result later.
    // Empty means not finished, which is not the same as finished with false.
    auto result = std::make_shared<std::optional<bool>>();
    // The lambda captures nothing and takes both as parameters: parameters are kept in the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension.
    QCoro::Task<void> running = [](QCoro::Task<bool> inner, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        const bool done = co_await std::move(inner);
        *out = done;
    }(std::move(task), result);
    QCoro::Task<void> waiting = untilDoneOrHeld(std::move(running));
    co_await std::move(waiting);
    if (!*result || generation != m_seatGeneration || busyBefore)
        co_return; // held, or another seating press ran beside it (one error line)
    press.ledgerTo = ledger().answered.size();
    // Success needs both a true result and no error line; otherwise the outcome is read from the
    // text shown.
    press.shown = **result && !m_store.seatingError ? ShownOutcome::success() : shownFromErrorText(m_store.seatingError);
    // A false result is never recorded as success, even if the error text, or the lack of one,
    // reads that way; it falls back to the default outcome.
    if (!**result && press.shown.kind == ShownOutcome::Kind::success)
        press.shown = ShownOutcome();
    m_seatPresses.push_back(press);
}

// Turns a write that returns nothing into one that says whether it was applied, so seatWrite can
// take it. The answer comes from the write's slot once the task ends; a slot without an outcome
// counts as not applied. The store must outlive the task.
QCoro::Task<bool> EventsEditorWalkStore::slotApplied(QCoro::Task<void> task, EventsState *store, EventsState::RosterWrite kind)
{
    co_await std::move(task);
    const bool applied = store->rosterWrite(kind).outcome() && store->rosterWrite(kind).outcome()->isApplied();
    co_return applied;
}

// Seats a random unassigned guest on a random seat shown free. Does nothing when the layout has no
// id yet, no seat is free or nobody is waiting.
QCoro::Task<void> EventsEditorWalkStore::assign(WalkRandom &random)
{
    const QList<QUuid> free = freeShownSeats();
    if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || free.isEmpty() || m_store.unassignedGuests.isEmpty())
        co_return;
    // Copied, not referenced: the store may replace its list while the write is awaited.
    const UnassignedGuest guest = m_store.unassignedGuests.at(random.below(int(m_store.unassignedGuests.size())));
    const QUuid seat = free.at(random.below(int(free.size())));
    EditorSeatPress press = editorSeatPress(QStringLiteral("assign"), editorRpcPath(EventsService::kAssignSeatProcedure), seat, guest.guestId);
    QCoro::Task<void> writing = seatWrite(
        press, EventsState::RosterWrite::assignSeat, m_store.assignSeat(AssignSeatParam::forUnassigned(*m_store.seatingLayout->layoutId, seat, guest), m_scene.eventId));
    co_await std::move(writing);
}

// Takes a seated guest to a free seat. The record names the target seat only, so judgeSeat checks
// the arrival; a guest left on the old seat as well is caught by checkSeatedOnce.
QCoro::Task<void> EventsEditorWalkStore::move(WalkRandom &random)
{
    const QMap<QUuid, QUuid> seated = seatsShown();
    const QList<QUuid> free = freeShownSeats();
    if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || seated.isEmpty() || free.isEmpty())
        co_return;
    const QList<QUuid> taken = seated.keys();
    const QUuid from = taken.at(random.below(int(taken.size())));
    const QUuid to = free.at(random.below(int(free.size())));
    EditorSeatPress press = editorSeatPress(QStringLiteral("move"), editorRpcPath(EventsService::kMoveSeatProcedure), to, seated.value(from));
    QCoro::Task<void> writing =
        seatWrite(press, EventsState::RosterWrite::moveSeat, m_store.moveSeat(*m_store.seatingLayout->layoutId, seated.value(from), to, m_scene.eventId));
    co_await std::move(writing);
}

QCoro::Task<void> EventsEditorWalkStore::unassign(WalkRandom &random)
{
    const QMap<QUuid, QUuid> seated = seatsShown();
    if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || seated.isEmpty())
        co_return;
    const QList<QUuid> taken = seated.keys();
    const QUuid seat = taken.at(random.below(int(taken.size())));
    // The null guest tells judgeSeat that the seat should be empty afterwards, rather than hold
    // someone.
    EditorSeatPress press = editorSeatPress(QStringLiteral("unassign"), editorRpcPath(EventsService::kUnassignSeatProcedure), seat, QUuid());
    QCoro::Task<void> writing =
        seatWrite(press, EventsState::RosterWrite::unassignSeat,
                  slotApplied(m_store.unassignSeat(*m_store.seatingLayout->layoutId, seat, m_scene.eventId), &m_store,
                              EventsState::RosterWrite::unassignSeat));
    co_await std::move(writing);
}

// Adds one round table. No press is recorded for it; the check is checkSeatedOnce, which compares
// the tables stored under a label with the presses noted here.
QCoro::Task<void> EventsEditorWalkStore::addTable(WalkRandom &random)
{
    if (!m_store.seatingLayout)
        co_return;
    CreateElementParam params;
    params.pEventId = m_scene.eventId;
    params.pLayoutVersion = m_store.seatingLayout->layoutVersion.value_or(0);
    params.pElementType = QStringLiteral("round_table");
    params.pLabel = walk_values::name(random, 40);
    params.pCapacity = 2 + random.below(6);
    params.pPosition = QMap<QString, double>{{QStringLiteral("x"), 200.0 + random.below(600)},
                                             {QStringLiteral("y"), 200.0 + random.below(400)}};
    const QString label = params.pLabel;
    // Noted before the write starts, because a table can be made even when its answer is lost. The
    // list therefore counts presses, not tables known to exist.
    m_tableLabels.append(label);
    QCoro::Task<bool> creating = m_store.createSeatingElement(params, 0);
    QCoro::Task<void> waiting = untilDoneOrHeld(asVoid(std::move(creating)));
    co_await std::move(waiting);
}

// Makes a random element one seat larger or smaller. capacityEdit gives nothing when it has no
// change to offer, and then nothing is saved.
QCoro::Task<void> EventsEditorWalkStore::capacity(WalkRandom &random)
{
    if (!m_store.seatingLayout || !m_store.seatingLayout->elements || m_store.seatingLayout->elements->isEmpty())
        co_return;
    const QList<SeatingElement> &elements = *m_store.seatingLayout->elements;
    const SeatingElement element = elements.at(random.below(int(elements.size())));
    const std::optional<seating::StructureEdit> change =
        seating::capacityEdit(element, m_store.seatingLayout, random.chance(50) ? 1 : -1);
    if (!change)
        co_return;
    QCoro::Task<void> saving = untilDoneOrHeld(SeatingLayoutSaves::of(m_store).saveCapacity(m_scene.eventId, *change));
    co_await std::move(saving);
}

// Checks one recorded press against the truth: a failure shown must not hide a write that was
// made, and a success shown must be visible in the plan. It reads the plan as held now, so it has
// to run before a later press changes the same seat.
void EventsEditorWalkStore::judgeSeat(const EditorSeatPress &press, WalkChecks &checks) const
{
    const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
    const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
    if (press.shown.kind == ShownOutcome::Kind::failure) {
        bool applied = false;
        // Other calls can be answered in the same stretch, so only a 2xx answer on this press's
        // own procedure counts as made. A 200 for a roster read does not.
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            applied = applied || (a.path == press.procedure && a.status >= 200 && a.status < 300);
        }
        checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" was made, and shown ") + shown);
    }
    // A colleague's change in the same step or later may have moved the seat rightly. For a press
    // of step 7, a colleague at step 7 ends the check, one at step 6 does not.
    if (press.shown.kind != ShownOutcome::Kind::success || m_colleagueSeatedAt >= press.step)
        return;
    const QMap<QUuid, QUuid> held = seatsHeld();
    if (press.guest.isNull())
        checks.expect(WalkRule::shownIsTrue, !held.contains(press.seat), what + QStringLiteral(" shown made, and the seat is taken"));
    else
        checks.expect(WalkRule::shownIsTrue, held.value(press.seat) == press.guest,
                      what + QStringLiteral(" shown made, and the guest is not on the seat"));
}

// Turns the seat map round to count seats per guest: seats 1 and 2 both holding the same guest
// give 2, which breaks the rule. Then does the same kind of count for tables.
void EventsEditorWalkStore::checkSeatedOnce(WalkChecks &checks) const
{
    QMap<QUuid, int> seatsOf;
    const QMap<QUuid, QUuid> held = seatsHeld();
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        ++seatsOf[it.value()];
    for (auto it = seatsOf.cbegin(); it != seatsOf.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest sits on %1 seats").arg(it.value()));
    // One table per press.
    if (const std::optional<QJsonObject> row = layout()) {
        for (const QString &label : m_tableLabels) {
            int count = 0;
            for (const QJsonValue &e : row->value(QStringLiteral("elements")).toArray())
            {
                const QString stored = e.toObject().value(QStringLiteral("label")).toString();
                // The stored label may have lost its outer blanks, so both forms match, and an
                // element matching both still counts once.
                count += stored == label || stored == label.trimmed() ? 1 : 0;
            }
            // An upper limit, not an equality: a press that failed leaves no table. Two presses
            // that drew the same label allow two tables.
            checks.expect(WalkRule::once, count <= m_tableLabels.count(label),
                          QStringLiteral("the table \"%1\" was made %2 times").arg(label).arg(count));
        }
    }
}

QCoro::Task<void> EventsEditorWalkStore::colleagueSeats(WalkRandom &random)
{
    const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
    if (!m_events->layouts.contains(key))
        co_return;
    QJsonObject &row = m_events->layouts[key];
    QJsonArray assignments = row.value(QStringLiteral("assignments")).toArray();
    const QMap<QUuid, QUuid> held = seatsHeld();
    // The seats the layout has now (a smaller table has fewer).
    QList<QUuid> free;
    for (const QJsonValue &element : row.value(QStringLiteral("elements")).toArray()) {
        for (const QJsonValue &seat : element.toObject().value(QStringLiteral("seats")).toArray()) {
            const QUuid id(seat.toObject().value(QStringLiteral("id")).toString());
            if (!held.contains(id))
                free.append(id);
        }
    }
    QList<QJsonObject> waiting;
    for (const QJsonObject &guest : m_events->guests.value(key)) {
        const QUuid id(guest.value(QStringLiteral("out_id")).toString());
        if (!held.values().contains(id))
            waiting.append(guest);
    }
    // Seating needs the draw, a free seat and a waiting guest. If one is lacking, someone is
    // unseated instead, so a full plan still changes.
    if (random.chance(50) && !free.isEmpty() && !waiting.isEmpty()) {
        const QJsonObject guest = waiting.at(random.below(int(waiting.size())));
        assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                       {"seat_id", uuidText(free.at(random.below(int(free.size()))))},
                                       {"guest_id", guest.value("out_id")},
                                       {"guest_name", guest.value("out_display_name")},
                                       {"guest_kind", "member"},
                                       {"member_id", guest.value("out_member_id")}});
    } else if (!assignments.isEmpty()) {
        assignments.removeAt(random.below(int(assignments.size())));
    } else {
        // Nothing to seat or unseat: leaves before the version and the colleague's step are
        // touched, so presses of this step are still judged.
        co_return;
    }
    // The array was a copy and has to be put back. The version goes up with it, as 4 to 5, so that
    // a layout loaded earlier can be told from this one; a missing version counts as 0.
    row.insert(QStringLiteral("assignments"), assignments);
    row.insert(QStringLiteral("layout_version"), row.value(QStringLiteral("layout_version")).toInteger() + 1);
    // Remembered for judgeSeat, which then leaves alone the successes of this step and earlier
    // ones.
    m_colleagueSeatedAt = step();
    co_return;
}

} // namespace orvo::test
