#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QWidget;

namespace orvo {

// The second click of a double click whose first click closed a sheet lands
// on the window the sheet stood over, on whatever lies under the pointer
// there (another row, another button). It is swallowed there, once: a press
// on that window within the double-click interval and distance of the last
// press in the sheet, with its double click and release. Any other click, or
// the interval's end, ends the watch. Application-wide only while a sheet
// shows or a click is watched for.
class DoubleClickGuard final : public QObject
{
public:
    explicit DoubleClickGuard(QObject *parent = nullptr);
    ~DoubleClickGuard() override;

    // Watches the presses in the sheet's dialog while it shows.
    void watch(QWidget *dialog);
    // The sheet went from over `window`.
    void sheetClosed(QWidget *window);
    // A click on the window is still to be swallowed.
    bool armed() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFiltering(bool on);
    void disarm();

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_window;
    QElapsedTimer m_pressAt;
    QPointF m_pressPosition;
    bool m_swallowing = false;
    bool m_filtering = false;
};

} // namespace orvo
