#include "events/views/overview/EventOverviewActions.h"

#include "events/EventsState.h"

#include <QCoro/QCoroTask>

namespace orvo {

namespace {

// Answers why the store refused the action without sending it; none once it ran.
QCoro::Task<std::optional<QString>> overviewRunAction(QPointer<EventsState> state, EventOverviewActions::Action action,
                                                      QUuid eventId, std::optional<QString> reason)
{
    if (!state)
        co_return std::nullopt;
    switch (action) {
    case EventOverviewActions::Action::archive: {
        QCoro::Task<std::optional<QString>> call = state->archiveEvent(eventId);
        std::optional<QString> refused = co_await std::move(call);
        co_return refused;
    }
    case EventOverviewActions::Action::remove: {
        QCoro::Task<std::optional<QString>> call = state->deleteEvent(eventId);
        std::optional<QString> refused = co_await std::move(call);
        co_return refused;
    }
    case EventOverviewActions::Action::cancel: {
        QCoro::Task<std::optional<QString>> call =
            state->setEventStatus(eventId, QStringLiteral("cancelled"), std::move(reason));
        std::optional<QString> refused = co_await std::move(call);
        co_return refused;
    }
    case EventOverviewActions::Action::none:
        break;
    }
    co_return std::nullopt;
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
                   [self](std::optional<QString> refused) {
                       if (self)
                           self->finish(std::move(refused));
                   });
    return true;
}

void EventOverviewActions::finish(std::optional<QString> refused)
{
    if (refused) {
        // Nothing was sent: the refusal is this action's outcome.
        m_error = std::move(refused);
        m_running = Action::none;
        emit changed();
        return;
    }
    if (m_state && m_state->errorMessage) {
        // Shown once, beside the buttons that started it.
        m_error = m_state->errorMessage;
        m_state->errorMessage.reset();
        m_running = Action::none;
        emit changed();
        m_state->publish();
        return;
    }
    m_running = Action::none;
    emit changed();
}

} // namespace orvo
