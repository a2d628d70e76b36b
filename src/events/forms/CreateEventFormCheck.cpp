// The check of a create whose answer never came: the event list read again,
// and the operator's word on an equal event nothing proves is theirs.
#include "events/forms/CreateEventForm.h"

#include "events/EventsState.h"
#include "events/records/EventParams.h"
#include "events/service/EventsService.h"
#include "workspace/WriteOutcome.h"

#include <QCoro/QCoroTask>

namespace orvo {

QList<QUuid> CreateEventForm::matchingNewEvents(const UnclearCreate &unclear, const QList<EventRow> &rows) const
{
    // Only an event holding every value the create sent, as it sent them,
    // may be the one made.
    QList<QUuid> found;
    for (const EventRow &event : rows) {
        if (unclear.knownIds.contains(event.id))
            continue;
        const QJsonObject row = event.toJson();
        bool holds = true;
        for (auto it = unclear.sent.begin(); it != unclear.sent.end() && holds; ++it)
            holds = UpdateEventParams::rowHolds(row, it.key(), it.value());
        if (holds)
            found.append(event.id);
    }
    return found;
}

QCoro::Task<void> CreateEventForm::checkOutcome()
{
    auto self = QPointer<CreateEventForm>(this);
    if (!m_unclear || !m_state)
        co_return;
    isSaving = true;
    errorMessage = QString::fromLatin1(kCheckingText);
    publish();
    // A read of its own: the list's load may be superseded by another one,
    // and only a clean answer may allow a second create.
    QCoro::Task<QList<EventRow>> reading = m_state->service().fetchEvents();
    std::optional<QList<EventRow>> rows;
    try {
        rows = co_await std::move(reading);
    } catch (...) {
    }
    if (!self || !m_state || !m_unclear)
        co_return;
    QCoro::connect(m_state->loadEvents(true), m_state.data(), [] {});
    isSaving = false;
    if (!rows) {
        errorMessage = QString::fromLatin1(kCheckFailedText);
        publish();
        co_return;
    }
    // The create carries no key of its own and the event no author: an
    // equal event new since the press may be a colleague's. It is no
    // receipt; the operator says whether it is theirs.
    m_unclear->found = matchingNewEvents(*m_unclear, *rows);
    if (!m_unclear->found.isEmpty()) {
        errorMessage = EventsState::equalFoundText(m_unclear->found.size());
        publish();
        co_return;
    }
    m_unclear.reset();
    errorMessage = QString::fromLatin1(kNotCreatedText);
    publish();
}

bool CreateEventForm::offersFoundChoice() const
{
    return m_unclear && !m_unclear->found.isEmpty() && !isSaving && !m_created;
}

bool CreateEventForm::offersKeepFound() const
{
    // Of several equal events any may be the operator's: keeping one would
    // leave the other beside it unseen.
    return offersFoundChoice() && m_unclear->found.size() == 1;
}

QCoro::Task<void> CreateEventForm::keepFound()
{
    if (!offersKeepFound())
        co_return;
    if (m_state)
        m_selectionAtPress = m_state->selectedEventId;
    const UnclearCreate unclear = *m_unclear;
    isSaving = true;
    publish();
    QCoro::Task<void> rest = afterCreate(unclear.found.first(), unclear.dateHoldPath, unclear.heroIsVideo);
    co_await std::move(rest);
}

QCoro::Task<void> CreateEventForm::makeAnother()
{
    if (!offersFoundChoice())
        co_return;
    if (m_state)
        m_selectionAtPress = m_state->selectedEventId;
    for (const QUuid &id : std::as_const(m_unclear->found))
        m_declined.insert(id);
    m_unclear.reset();
    errorMessage.reset();
    QCoro::Task<void> run = runCreate();
    co_await std::move(run);
}

} // namespace orvo
