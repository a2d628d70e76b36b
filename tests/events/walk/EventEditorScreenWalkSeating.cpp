// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): the seating plan on screen: tables added from its toolkit and resized from its inspector, and the colleague seating.
#include "events/walk/EventEditorScreenWalk.h"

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

QMap<QUuid, QUuid> EventsEditorWalkStore::seatsShown() const
{
    QMap<QUuid, QUuid> seated;
    if (m_store.seatingLayout && m_store.seatingLayout->assignments) {
        for (const SeatingAssignment &a : *m_store.seatingLayout->assignments)
            seated.insert(a.seatId, a.guestId);
    }
    return seated;
}

SeatingEditorView *EventsEditorWalkStore::seatingEditor() const
{
    EventDetailView *detail = m_hooks.detail();
    SeatingEditorView *view = detail ? detail->findChild<SeatingEditorView *>() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

qsizetype EventsEditorWalkStore::tablesHeld() const
{
    const std::optional<QJsonObject> row = layout();
    return row ? row->value(QStringLiteral("elements")).toArray().size() : 0;
}

bool EventsEditorWalkStore::seatingReadable() const
{
    // While the session is not active no read goes out: a seating tab opened
    // then places its first viewport once the session is back, which is no
    // move of what the operator was in. The seating screen's own walk presses
    // its tools under every session move.
    return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active
        && (!m_store.appState() || m_store.appState()->sessionGate() == TovelSessionGate::open);
}

bool EventsEditorWalkStore::seatingShown() const
{
    // No read goes out while the session is not active: no layout comes then.
    // A read that failed leaves the editor without one until its retry is
    // pressed: none comes once the console is quiet.
    m_hooks.untilShownOrQuiet([this] {
        return (seatingEditor() && m_store.seatingLayout && !m_store.isLoadingSeating)
            || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active
            || (m_store.appState() && m_store.appState()->sessionGate() != TovelSessionGate::open);
    });
    return seatingEditor() && m_store.seatingLayout;
}

QCoro::Task<void> EventsEditorWalkStore::pressSeatingTool(const QString &tool)
{
    if (!seatingReadable() || !onDetail(EventDetailTab::seating))
        co_return;
    const bool shows = seatingShown();
    // Its first viewport put in place: a press meanwhile lands elsewhere.
    untilSeatingFirstViewport([this] { return seatingEditor(); });
    SeatingEditorView *view = shows ? seatingEditor() : nullptr;
    if (!view || !screen_walk::press(screen_walk::shown(view, tool))) {
        m_hooks.openOn(m_scene.eventId, EventDetailTab::overview);
        co_return;
    }
    QCoro::Task<void> waiting = screen_walk::untilOrHeld(m_standIn, [this] { return !busy() && !m_store.isCreatingSeatingElement; });
    co_await std::move(waiting);
    // The canvas brings what changed into view; once it rests the operator
    // goes back to the event's overview (the plan held across refreshes and
    // the session's moves is the seating screen's own walk's). A change the
    // editor says was not made is read where it says so first: the
    // operator stays on the plan.
    untilSeatingCanvasAt([this] { return seatingEditor(); }, std::nullopt);
    if (!m_store.seatingError)
        m_hooks.openOn(m_scene.eventId, EventDetailTab::overview);
}

// The toolkit's "ROUND TABLE": the editor names and places it.
QCoro::Task<void> EventsEditorWalkStore::addTable(WalkRandom &)
{
    ++m_tablesPressed;
    QCoro::Task<void> pressing = pressSeatingTool(QStringLiteral("tool:ROUND TABLE"));
    co_await std::move(pressing);
}

bool EventsEditorWalkStore::foundTableOffered(const QString &button) const
{
    SeatingEditorView *view = seatingEditor();
    return view && screen_walk::shown(view, button) != nullptr;
}

QCoro::Task<void> EventsEditorWalkStore::answerFoundTable(bool another)
{
    if (another)
        ++m_tablesPressed;
    QCoro::Task<void> pressing =
        pressSeatingTool(another ? QStringLiteral("seatingCreateMakeAnother") : QStringLiteral("seatingCreateKeepFound"));
    co_await std::move(pressing);
}

QCoro::Task<void> EventsEditorWalkStore::colleaguePlacesEqualTable()
{
    const localbackend::HttpRequest *inside = insideOf();
    const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
    if (!inside || !inside->path.endsWith(QLatin1String(EventsService::kCreateElementProcedure))
        || !m_events->layouts.contains(key))
        co_return;
    const QJsonObject sent = inside->jsonBody().toObject();
    const QJsonObject at = sent.value(QStringLiteral("p_position")).toObject();
    QJsonObject &row = m_events->layouts[key];
    QJsonArray elements = row.value(QStringLiteral("elements")).toArray();
    elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()},
                                {"element_type", sent.value(QStringLiteral("p_element_type"))},
                                {"label", sent.value(QStringLiteral("p_label"))},
                                {"capacity", sent.value(QStringLiteral("p_capacity"))},
                                {"position_x", at.value(QStringLiteral("x"))},
                                {"position_y", at.value(QStringLiteral("y"))},
                                {"rotation", 0.0},
                                {"seats", QJsonArray()}});
    row.insert(QStringLiteral("elements"), elements);
    row.insert(QStringLiteral("layout_version"), row.value(QStringLiteral("layout_version")).toInteger() + 1);
    ++m_colleagueTables;
}

// A table picked on the canvas, then the inspector's "CAP +" or "CAP −".
QCoro::Task<void> EventsEditorWalkStore::capacity(WalkRandom &random)
{
    if (!seatingReadable() || !onDetail(EventDetailTab::seating))
        co_return;
    if (!seatingShown())
        co_return;
    untilSeatingFirstViewport([this] { return seatingEditor(); });
    SeatingEditorView *view = seatingEditor();
    if (!view)
        co_return;
    const SeatingTableClick clicked = clickSeatingTable(*view, random);
    if (clicked == SeatingTableClick::noTable)
        co_return;
    if (clicked == SeatingTableClick::notReached) {
        m_hooks.openOn(m_scene.eventId, EventDetailTab::overview);
        co_return;
    }
    untilSeatingCanvasAt([this] { return seatingEditor(); }, std::nullopt);
    QCoro::Task<void> pressing =
        pressSeatingTool(random.chance(50) ? QStringLiteral("tool:capacityUp") : QStringLiteral("tool:capacityDown"));
    co_await std::move(pressing);
}

void EventsEditorWalkStore::checkSeatedOnce(WalkChecks &checks) const
{
    QMap<QUuid, int> seatsOf;
    const QMap<QUuid, QUuid> held = seatsHeld();
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        ++seatsOf[it.value()];
    for (auto it = seatsOf.cbegin(); it != seatsOf.cend(); ++it)
        checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest sits on %1 seats").arg(it.value()));
    // One table per press: the scene's table and those pressed for.
    checks.expect(WalkRule::once, tablesHeld() <= 1 + m_tablesPressed + m_colleagueTables,
                  QStringLiteral("%1 tables are held after %2 presses of the toolkit's table and %3 of another desk's")
                      .arg(tablesHeld())
                      .arg(m_tablesPressed)
                      .arg(m_colleagueTables));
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
        co_return;
    }
    row.insert(QStringLiteral("assignments"), assignments);
    row.insert(QStringLiteral("layout_version"), row.value(QStringLiteral("layout_version")).toInteger() + 1);
    m_colleagueSeatedAt = step();
    co_return;
}

} // namespace orvo::test
