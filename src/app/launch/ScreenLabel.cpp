/*
 * A plain text label that keeps its colour in step with the appearance and can be given a wrap
 * width, which then decides its size hint.
 */
#include "app/launch/ScreenLabel.h"

#include "design/theme/ThemeManager.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>

#include <algorithm>

namespace orvo {

ScreenLabel::ScreenLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QLabel(parent)
    , m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    applyColor();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyColor(); });
}

ScreenLabel::~ScreenLabel() = default;

void ScreenLabel::setColor(DynamicColor color)
{
    m_color = std::move(color);
    applyColor();
}

DynamicColor ScreenLabel::secondaryStyle()
{
    return {secondaryLabelColor(Appearance::Dark), secondaryLabelColor(Appearance::Light)};
}

void ScreenLabel::setWrapWidth(int width)
{
    m_wrapWidth = width;
    setWordWrap(true);
    setMaximumWidth(width);
    // The size hint depends on m_wrapWidth, so the layout must ask for it again.
    updateGeometry();
}

QSize ScreenLabel::sizeHint() const
{
    // Zero means that no wrap width was set.
    if (m_wrapWidth <= 0)
        return QLabel::sizeHint();
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 2 * margin() + 1;
    // Short text keeps its natural width and long text wraps at the limit: with a limit of 300, a
    // natural width of 180 gives 180, and 500 gives 300 with the height of the wrapped lines.
    const int width = std::min(m_wrapWidth, natural);
    return QSize(width, heightForWidth(width));
}

void ScreenLabel::applyColor()
{
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, m_color.current());
    setPalette(colors);
}

} // namespace orvo
