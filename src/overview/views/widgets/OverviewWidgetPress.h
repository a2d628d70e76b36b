#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace orvo {

// Makes a whole widget face a button: a left press released inside it, or
// Return or Space while it has the keyboard's focus, runs the action while
// `pressable` holds (not editing, something to open). It is a Tab stop read
// as a button by what it shows.
class OverviewWidgetPress : public QObject
{
public:
    OverviewWidgetPress(QWidget *target, std::function<bool()> pressable, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_target;
    std::function<bool()> m_pressable;
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace orvo
