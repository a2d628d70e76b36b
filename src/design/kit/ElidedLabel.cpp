#include "design/kit/ElidedLabel.h"

#include "design/kit/ThemedWidgets.h"

namespace orvo {

ElidedLabel::ElidedLabel(const QString &text, const QFont &font, DynamicColor color, Qt::TextElideMode mode,
                         QWidget *parent, const QString &objectName)
    : QLabel(parent)
    , m_full(text)
    , m_mode(mode)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    if (!objectName.isEmpty())
        setObjectName(objectName);
    setThemedLabelColor(this, std::move(color));
    setText(text);
}

QSize ElidedLabel::sizeHint() const
{
    // The whole text's, whatever part of it shows now.
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_full)
        return;
    m_full = text;
    updateGeometry();
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_full, m_mode, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace orvo
