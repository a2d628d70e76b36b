// The seating editor in the seeded walk: the operator's presses on a table's
// tools (a click selects it, then its quarter turn or its end seats), and the
// colleague turning a table and changing its end seats.
#include "events/walk/SeatingScreenWalk.h"
#include "events/walk/SeatingCanvasRest.h"

#include <algorithm>
#include <cmath>

namespace orvo::test {

using namespace screen_walk;

std::optional<SeatingElement> SeatingScreenWalkStore::shownElement(const QString &elementId) const
{
    SeatingEditorView *view = editor();
    if (!view)
        return std::nullopt;
    for (const SeatingElement &element : view->model().elements()) {
        if (uuidText(element.id).toLower() == elementId)
            return element;
    }
    return std::nullopt;
}

QJsonObject SeatingScreenWalkStore::heldElement(const QString &elementId) const
{
    if (const QJsonObject *row = m_t.layoutRow(m_eventId)) {
        for (const QJsonValue &element : row->value(QStringLiteral("elements")).toArray()) {
            if (element.toObject().value(QStringLiteral("id")).toString().toLower() == elementId)
                return element.toObject();
        }
    }
    return {};
}

bool SeatingScreenWalkStore::tableSavesRun() const
{
    const SeatingLayoutSaves &saves = SeatingLayoutSaves::of(*m_t.store);
    return saves.hasPendingTransforms(m_eventId) || saves.isStructureEditRunning(m_eventId);
}

// A click on the top of a table, away from its seats, selects it.
QCoro::Task<void> SeatingScreenWalkStore::selectTable(WalkRandom &r)
{
    SeatingEditorView *view = editor();
    if (!view)
        co_return;
    clickSeatingTable(*view, r);
}

// The selected table's quarter turn or end seats, pressed; judged once its
// save (and the reload after it) ended, unless another table save ran.
QCoro::Task<void> SeatingScreenWalkStore::pressTableTool(bool turn)
{
    SeatingEditorView *view = editor();
    const std::optional<SeatingElement> selected = view ? view->model().selectedElement() : std::nullopt;
    if (!selected)
        co_return;
    TablePress press;
    press.turns = turn;
    press.what = turn ? QStringLiteral("quarter turn") : QStringLiteral("end seats");
    press.procedure = seatingRpcPath(turn ? EventsService::kUpdateElementTransformProcedure
                                          : EventsService::kUpdateElementEndSeatsProcedure);
    press.element = uuidText(selected->id).toLower();
    press.rotation = std::fmod(seating::elementRotation(*selected) + 90.0, 360.0);
    press.endSeats = (selected->endSeats() + 1) % 3;
    press.step = step();
    press.ledgerFrom = ledger().answered.size();
    // One line for every seating press: a seat press still out is not
    // judged by what this one says on it.
    const int generation = ++m_generation;
    const bool before = tableSavesRun();
    if (!screen_walk::press(shown(view, turn ? QStringLiteral("tool:turn") : QStringLiteral("tool:endSeats"))))
        co_return;
    if (before || !tableSavesRun())
        co_return; // nothing was sent (refused on screen, or another ran)
    QCoro::Task<void> waiting = untilOrHeld(m_t.standIn, [this] { return !tableSavesRun() && m_t.networkIdle(); });
    co_await std::move(waiting);
    if (generation != m_generation)
        co_return;
    // The step goes on while an answer is held: the press is read as its
    // save ends, whichever later step releases it.
    m_tableOut.emplace(std::move(press), generation);
    tableSaveEnded();
}

void SeatingScreenWalkStore::tableSaveEnded()
{
    if (!m_tableOut || tableSavesRun())
        return;
    auto [press, generation] = std::move(*m_tableOut);
    m_tableOut.reset();
    // A seat press or a read of the layout since writes the line too.
    if (generation != m_generation)
        return;
    press.ledgerTo = ledger().answered.size();
    press.shown = seatingLineShown(m_t.store->seatingError,
                                   m_t.store->rosterWrite(press.turns ? EventsState::RosterWrite::elementTransform
                                                                      : EventsState::RosterWrite::elementEndSeats)
                                       .outcome());
    m_tablePresses.push_back(press);
}

void SeatingScreenWalkStore::judgeTable(const TablePress &press, WalkChecks &checks) const
{
    const QString what = QStringLiteral("the %1 of step %2").arg(press.what).arg(press.step);
    bool applied = false;
    bool answerLost = false; // made, and its answer never reached the console as sent
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger().answered.at(i);
        const bool made = a.path == press.procedure && a.status >= 200 && a.status < 300;
        applied = applied || made;
        answerLost = answerLost || (made && std::ranges::find(ledger().faulted, a.id) != ledger().faulted.end());
    }
    const QJsonObject held = heldElement(press.element);
    const bool holdsAsked = press.turns
        ? std::abs(held.value(QStringLiteral("rotation")).toDouble() - press.rotation) < 0.5
        : held.value(QStringLiteral("metadata")).toObject().value(QStringLiteral("end_seats")).toInteger(0) == press.endSeats;
    const bool colleagueSince = m_colleagueTables.value(press.element, -1) >= press.step;
    // Made, its answer lost, and the colleague changed the table since: the
    // check reads the colleague's value, as it would had the save not been
    // made, and no read can tell the two apart.
    const bool undoneSince = answerLost && colleagueSince && !holdsAsked;
    if (press.shown.kind == ShownOutcome::Kind::failure)
        checks.expect(WalkRule::shownIsTrue, !applied || undoneSince,
                      what + QStringLiteral(" was made, and shown: ") + press.shown.text);
    if (press.shown.kind != ShownOutcome::Kind::success || colleagueSince)
        return;
    if (press.turns)
        checks.expect(WalkRule::shownIsTrue, holdsAsked,
                      what + QStringLiteral(" shown made, and the table stands at %1 degrees, not %2")
                                 .arg(held.value(QStringLiteral("rotation")).toDouble())
                                 .arg(press.rotation));
    else
        checks.expect(WalkRule::shownIsTrue, holdsAsked,
                      what + QStringLiteral(" shown made, and the table's end seats are not %1").arg(press.endSeats));
}

// Another desk turns a table a quarter.
QCoro::Task<void> SeatingScreenWalkStore::colleagueTurnsATable(WalkRandom &r)
{
    QJsonObject *row = m_t.layoutRow(m_eventId);
    QJsonArray elements = row->value(QStringLiteral("elements")).toArray();
    if (elements.isEmpty())
        co_return;
    const int index = r.below(int(elements.size()));
    QJsonObject element = elements.at(index).toObject();
    element.insert(QStringLiteral("rotation"), std::fmod(element.value(QStringLiteral("rotation")).toDouble() + 90.0, 360.0));
    elements[index] = element;
    row->insert(QStringLiteral("elements"), elements);
    row->insert(QStringLiteral("transform_version"), row->value(QStringLiteral("transform_version")).toInteger() + 1);
    m_colleagueTables.insert(element.value(QStringLiteral("id")).toString().toLower(), step());
    co_return;
}

// Another desk gives the head table one end seat more (or none again).
QCoro::Task<void> SeatingScreenWalkStore::colleagueSetsEndSeats()
{
    QJsonObject *row = m_t.layoutRow(m_eventId);
    QJsonArray elements = row->value(QStringLiteral("elements")).toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QJsonObject element = elements.at(i).toObject();
        if (element.value(QStringLiteral("element_type")).toString() != QLatin1String("rect_table"))
            continue;
        QJsonObject metadata = element.value(QStringLiteral("metadata")).toObject();
        metadata.insert(QStringLiteral("end_seats"), (metadata.value(QStringLiteral("end_seats")).toInteger(0) + 1) % 3);
        element.insert(QStringLiteral("metadata"), metadata);
        elements[i] = element;
        m_colleagueTables.insert(element.value(QStringLiteral("id")).toString().toLower(), step());
    }
    row->insert(QStringLiteral("elements"), elements);
    row->insert(QStringLiteral("layout_version"), row->value(QStringLiteral("layout_version")).toInteger() + 1);
    co_return;
}

} // namespace orvo::test
