#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EventsState;

// Runs the overview's archive, permanent deletion and cancellation through
// the events store, one at a time: while one runs a second is refused, and
// the tab shows which one runs. A failure the store reports for it is taken
// into error() for the tab to show beside the buttons, as is the store's
// refusal of one it did not send.
class EventOverviewActions final : public QObject
{
    Q_OBJECT

public:
    enum class Action { none, archive, remove, cancel };

    explicit EventOverviewActions(EventsState &state, QObject *parent = nullptr);

    Action running() const noexcept { return m_running; }
    bool isRunning() const noexcept { return m_running != Action::none; }
    // The last action's failure, cleared when the next one starts.
    const std::optional<QString> &error() const noexcept { return m_error; }

    // Each answers whether it started: not while another runs, and a
    // cancellation not without a reason (blanks and line breaks trimmed).
    bool archive(QUuid eventId);
    bool remove(QUuid eventId);
    bool cancel(QUuid eventId, const QString &reason);

    // "[ ARCHIVING… ]", "[ DELETING… ]", "[ CANCELLING… ]".
    static QString progressText(Action action);

signals:
    void changed();

private:
    bool start(Action action, QUuid eventId, std::optional<QString> reason);
    // `failure`: why the store sent nothing, or what became of a change
    // that did not apply; none once it is saved.
    void finish(std::optional<QString> failure);

    QPointer<EventsState> m_state;
    Action m_running = Action::none;
    std::optional<QString> m_error;
};

} // namespace orvo
