#include "design/panel/EditorialPanel.h"

#include "design/theme/ThemeManager.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvo {

EditorialPanel::EditorialPanel(QWidget *parent)
    : EditorialPanel(palette::entry(palette::Name::surfaceRaised), parent)
{
}

EditorialPanel::EditorialPanel(DynamicColor fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_layout->setSpacing(0);
    // The content stands at the top: a stretch below it, not the layout's
    // own alignment, which would hold content that wraps to the height of its
    // hint and squeeze its lines.
    m_layout->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    repaintOnThemeChange(this);
}

void EditorialPanel::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        // Content that grows sideways takes the width offered; any other keeps
        // its own width at the leading edge.
        const bool grows = m_content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
        m_layout->insertWidget(0, m_content, 0, grows ? Qt::Alignment() : Qt::AlignLeading | Qt::AlignTop);
    }
    updateGeometry();
    update();
}

void EditorialPanel::setFill(DynamicColor fill)
{
    m_fill = std::move(fill);
    update();
}

void EditorialPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, m_fill.current());
    // Inset by half the line so the stroke lies inside the panel.
    QPen pen(palette::border(), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}

} // namespace orvo
