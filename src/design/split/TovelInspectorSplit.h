#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

namespace orvo {

class TovelInspectorWidth;

// The divider between a list and its inspector column: 8 points wide with a
// one-point rule in its middle. Dragging it to the left widens the column;
// the dragged width is live on every split while the drag runs and committed
// on release (a click or a move under 2 points changes nothing).
class TovelInspectorDivider final : public QWidget
{
    Q_OBJECT

public:
    TovelInspectorDivider(TovelInspectorWidth &width, QWidget *parent = nullptr);

    // The width of the split that holds the divider.
    void setTotal(qreal total) { m_total = total; }
    qreal total() const noexcept { return m_total; }

    QSize sizeHint() const override;
    // Its 8 points and the grab on either side.
    static int grabWidth();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drag(qreal globalX, bool ended);

    TovelInspectorWidth &m_width;
    qreal m_total = 0;
    std::optional<qreal> m_origin;
    std::optional<qreal> m_startX;
};

// A list beside a resizable inspector column: the list takes the rest of the
// width (at least 360 points while the inspector shows); the divider and the
// column, as wide as the shared TovelInspectorWidth allows, follow on the
// right only while the inspector shows.
class TovelInspectorSplit final : public QWidget
{
    Q_OBJECT

public:
    TovelInspectorSplit(QWidget *list, QWidget *inspector, QWidget *parent = nullptr,
                        TovelInspectorWidth *width = nullptr);
    // A split over the process-wide width, so that a width the operator sets
    // in one split holds for all of them.
    TovelInspectorSplit(bool showsInspector, QWidget *list, QWidget *inspector, QWidget *parent = nullptr);

    bool showsInspector() const noexcept { return m_shows; }
    void setShowsInspector(bool shows);
    QWidget *list() const { return m_list; }
    QWidget *inspector() const { return m_inspector; }
    TovelInspectorWidth &column() const noexcept { return m_width; }
    TovelInspectorDivider *divider() const { return m_divider; }
    // The column width laid out now.
    qreal columnWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    TovelInspectorWidth &m_width;
    QPointer<QWidget> m_list;
    QPointer<QWidget> m_inspector;
    TovelInspectorDivider *m_divider = nullptr;
    bool m_shows = false;
};

} // namespace orvo
