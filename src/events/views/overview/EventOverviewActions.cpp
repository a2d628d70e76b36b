#include "events/views/overview/EventOverviewActions.h"

#include "events/EventsState.h"

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

QCoro::Task<EventsState::EventChangeAnswer> overviewRunAction(QPointer<EventsState> state,
                                                              EventOverviewActions::Action action, QUuid eventId,
                                                              std::optional<QString> reason)
{
    if (!state)
        co_return {};
    switch (action) {
    case EventOverviewActions::Action::archive: {
        QCoro::Task<EventsState::EventChangeAnswer> call = state->archiveEvent(eventId);
        EventsState::EventChangeAnswer answer = co_await std::move(call);
        co_return answer;
    }
    case EventOverviewActions::Action::remove: {
        QCoro::Task<EventsState::EventChangeAnswer> call = state->deleteEvent(eventId);
        EventsState::EventChangeAnswer answer = co_await std::move(call);
        co_return answer;
    }
    case EventOverviewActions::Action::cancel: {
        QCoro::Task<EventsState::EventChangeAnswer> call =
            state->setEventStatus(eventId, QStringLiteral("cancelled"), std::move(reason));
        EventsState::EventChangeAnswer answer = co_await std::move(call);
        co_return answer;
    }
    case EventOverviewActions::Action::none:
        break;
    }
    co_return {};
}

} // namespace

EventOverviewActions::EventOverviewActions(EventsState &state, QObject *parent)
    : QObject(parent)
    , m_state(&state)
{
}

bool EventOverviewActions::archive(QUuid eventId)
{
    return start(Action::archive, eventId, std::nullopt);
}

bool EventOverviewActions::remove(QUuid eventId)
{
    return start(Action::remove, eventId, std::nullopt);
}

bool EventOverviewActions::cancel(QUuid eventId, const QString &reason)
{
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        return false;
    return start(Action::cancel, eventId, trimmed);
}

QString EventOverviewActions::progressText(Action action)
{
    switch (action) {
    case Action::archive:
        return QStringLiteral("[ ARCHIVING… ]");
    case Action::remove:
        return QStringLiteral("[ DELETING… ]");
    case Action::cancel:
        return QStringLiteral("[ CANCELLING… ]");
    case Action::none:
        break;
    }
    return QString();
}

bool EventOverviewActions::start(Action action, QUuid eventId, std::optional<QString> reason)
{
    if (isRunning() || !m_state)
        return false;
    m_running = action;
    m_error.reset();
    // The store's error field then holds only what this action reports.
    m_state->errorMessage.reset();
    m_state->publish();
    emit changed();
    QPointer<EventOverviewActions> self(this);
    // The store carries the run: an archive or deletion that succeeds takes
    // this tab away before it ends.
    QCoro::connect(overviewRunAction(m_state, action, eventId, std::move(reason)), m_state.data(),
                   [self](const EventsState::EventChangeAnswer &answer) {
                       if (self)
                           self->finish(answer.failure());
                   });
    return true;
}

void EventOverviewActions::finish(std::optional<QString> failure)
{
    // This action's own answer: the store's error line may hold by now
    // another press's (the wallet switch beside it), or none when another
    // press took the line.
    if (failure && m_state && m_state->errorMessage == failure) {
        // Shown once, beside the buttons that started it.
        m_state->errorMessage.reset();
        m_state->publish();
    }
    m_error = std::move(failure);
    m_running = Action::none;
    emit changed();
}

} // namespace orvo
