#pragma once

#include "appstate/TovelCalendarRoute.h"
#include "overview/calendar/WorkCalendarRecords.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvo {

// The week's day sections, painted: a header per day with lines, then its
// lines, each followed by a divider. Only the rows in view are painted; a
// click on a line is handed to `clicked`.
class WorkCalendarAgendaList : public QWidget
{
    Q_OBJECT

public:
    // One painted row as the operator reads it.
    struct Row
    {
        std::optional<WorkCalendarEntry> line; // none for a day header
        QString header;
        QString rsvp; // "RSVP BY" above a deadline's time
        QString time;
        QString title;
        QString kind; // the label and the next action; empty for a deadline
        QString status;
        bool selected = false;
        int top = 0;
        int height = 0;
    };

    explicit WorkCalendarAgendaList(bool inlined, QWidget *parent = nullptr);

    // The lines in agenda order, grouped by day.
    void setLines(const QList<WorkCalendarEntry> &lines, const WorkCalendarWeek &week,
                  const std::optional<WorkCalendarEntry::ID> &selection);
    const QList<Row> &rows() const noexcept { return m_rows; }
    // The line at a point, if any.
    std::optional<WorkCalendarEntry> lineAt(const QPoint &point) const;

    std::function<void(const WorkCalendarEntry &)> clicked;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int lineHeight() const;
    int headerHeight() const;

    bool m_inline = false;
    QList<Row> m_rows;
    int m_height = 0;
};

// The line's title: its subject and title, those present, joined by " · ".
QString calendarLineTitle(const WorkCalendarRow &row);
// Every word of a status capitalised ("in_review" stays one word).
QString calendarStatusText(const QString &status);

} // namespace orvo
