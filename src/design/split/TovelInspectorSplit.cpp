#include "design/split/TovelInspectorSplit.h"

#include "design/split/TovelInspectorWidth.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvo {

TovelInspectorDivider::TovelInspectorDivider(TovelInspectorWidth &width, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
{
    setObjectName(QStringLiteral("inspector-divider"));
    setAccessibleName(QStringLiteral("Inspector width"));
    setCursor(Qt::SplitHCursor);
    setFixedWidth(grabWidth());
    repaintOnThemeChange(this);
}

int TovelInspectorDivider::grabWidth()
{
    return int(TovelInspectorWidth::kDividerWidth + 2 * TovelInspectorWidth::kDividerGrab);
}

QSize TovelInspectorDivider::sizeHint() const
{
    return {grabWidth(), 0};
}

void TovelInspectorDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRectF(std::floor(width() / 2.0), 0, 1, height()), palette::border());
}

void TovelInspectorDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_origin = m_width.width(m_total);
    m_startX = event->globalPosition().x();
    event->accept();
}

void TovelInspectorDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_startX)
        return QWidget::mouseMoveEvent(event);
    drag(event->globalPosition().x(), false);
    event->accept();
}

void TovelInspectorDivider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_startX || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    drag(event->globalPosition().x(), true);
    m_origin.reset();
    m_startX.reset();
    event->accept();
}

void TovelInspectorDivider::drag(qreal globalX, bool ended)
{
    if (!m_origin || !m_startX)
        return;
    const qreal delta = globalX - *m_startX;
    if (std::abs(delta) < 2) {
        if (ended)
            m_width.setLive(std::nullopt);
        return;
    }
    const qreal clamped = TovelInspectorWidth::clamp(*m_origin - delta, m_total);
    if (ended)
        m_width.commit(clamped);
    else
        m_width.setLive(clamped);
}

TovelInspectorSplit::TovelInspectorSplit(QWidget *list, QWidget *inspector, QWidget *parent,
                                         TovelInspectorWidth *width)
    : QWidget(parent)
    , m_width(width ? *width : TovelInspectorWidth::shared())
    , m_list(list)
    , m_inspector(inspector)
{
    setObjectName(QStringLiteral("inspectorSplit"));
    if (m_list)
        m_list->setParent(this);
    if (m_inspector)
        m_inspector->setParent(this);
    m_divider = new TovelInspectorDivider(m_width, this);
    connect(&m_width, &TovelInspectorWidth::changed, this, &TovelInspectorSplit::relayout);
    setShowsInspector(false);
}

TovelInspectorSplit::TovelInspectorSplit(bool showsInspector, QWidget *list, QWidget *inspector, QWidget *parent)
    : TovelInspectorSplit(list, inspector, parent)
{
    setShowsInspector(showsInspector);
}

void TovelInspectorSplit::setShowsInspector(bool shows)
{
    m_shows = shows;
    m_divider->setVisible(shows);
    if (m_inspector)
        m_inspector->setVisible(shows);
    relayout();
}

qreal TovelInspectorSplit::columnWidth() const
{
    return m_shows ? m_width.width(width()) : 0;
}

void TovelInspectorSplit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TovelInspectorSplit::relayout()
{
    const int total = width();
    m_divider->setTotal(total);
    if (!m_shows) {
        if (m_list)
            m_list->setGeometry(0, 0, total, height());
        return;
    }
    const int column = int(std::round(m_width.width(total)));
    const int divider = int(TovelInspectorWidth::kDividerWidth);
    // The list keeps its minimum; a container too narrow for all three scrolls nothing and clips the column.
    const int listWidth = std::max(int(TovelInspectorWidth::kListMinimum), total - divider - column);
    if (m_list)
        m_list->setGeometry(0, 0, listWidth, height());
    if (m_inspector)
        m_inspector->setGeometry(listWidth + divider, 0, column, height());
    // Its grab area lies over both neighbours' edges, above them.
    const int grab = int(TovelInspectorWidth::kDividerGrab);
    m_divider->setGeometry(listWidth - grab, 0, divider + 2 * grab, height());
    m_divider->raise();
}

} // namespace orvo
