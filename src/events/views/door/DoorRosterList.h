#pragma once

#include "events/records/GuestRows.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace orvo {

// The door's attendee list: one card per row, painted, only the rows in view
// drawn, so a roster of thousands narrows per keystroke without building a
// widget per guest. A click on a row's check button calls back with the row.
class DoorRosterList final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 74;
    static constexpr int kRowSpacing = 8;
    static constexpr int kSideInset = 32;
    static constexpr int kTopInset = 24;
    static constexpr QSize kButtonSize{156, 42};

    explicit DoorRosterList(QWidget *parent = nullptr);
    ~DoorRosterList() override;

    void setRows(QList<DoorAttendee> rows, QSet<QString> busy);
    // The zone the check-in times are written in (the event's).
    void setTimeZone(QTimeZone zone);
    const QList<DoorAttendee> &rows() const { return m_rows; }
    void setOnToggle(std::function<void(const DoorAttendee &)> onToggle) { m_onToggle = std::move(onToggle); }
    // Why no one may be checked in or out now (empty: they may); the buttons
    // then show dimmed, say it in their tooltip and do nothing.
    void setRefusal(QString refusal);
    const QString &refusal() const { return m_refusal; }

    // In viewport coordinates (scroll applied).
    QRect rowRect(int index) const;
    // None for a row that offers no check button (it lacks the ids to write).
    std::optional<QRect> buttonRect(int index) const;
    // The row under a viewport point, if any.
    std::optional<int> rowAt(QPoint point) const;
    // The button's tooltip of a row.
    QString buttonToolTip(int index) const;
    // The check-in line a row shows ("IN AT 7:05 PM"), empty for one not in.
    QString checkInText(int index) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateScrollRange();
    void paintRow(QPainter &painter, int index, const QRect &card) const;
    void paintButton(QPainter &painter, const DoorAttendee &row, const QRect &button) const;

    QList<DoorAttendee> m_rows;
    QSet<QString> m_busy;
    std::function<void(const DoorAttendee &)> m_onToggle;
    QString m_refusal;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    // The release that ends a double click: its first click already toggled.
    bool m_swallowRelease = false;
    // Turns the busy rows' spinners.
    QVariantAnimation *m_spin = nullptr;
    qreal m_spinAngle = 0;
};

} // namespace orvo
