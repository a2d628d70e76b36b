/*
 * Paints the pane's fill and optional bottom line, then lets QFrame draw any frame on top.
 */
#include "app/shell/ThemedPane.h"

#include "design/theme/ThemeManager.h"

#include <QPainter>

namespace orvo {

ThemedPane::ThemedPane(DynamicColor fill, QWidget *parent, std::optional<DynamicColor> bottomRule)
    : QFrame(parent)
    , m_fill(std::move(fill))
    , m_bottomRule(std::move(bottomRule))
{
    repaintOnThemeChange(this);
}

ThemedPane::~ThemedPane() = default;

void ThemedPane::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before QFrame starts its own: a widget takes one active
        // painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), m_fill.current());
        if (m_bottomRule)
            painter.fillRect(QRect(0, height() - 1, width(), 1), m_bottomRule->current());
    }
    QFrame::paintEvent(event);
}

} // namespace orvo
