/*
 * Keeps the full text apart from the text on show and cuts it afresh from the full one on each
 * resize, so a label that widens again gets its words back.
 */
#include "overview/views/widgets/OverviewElidedLabel.h"

#include "design/kit/ThemedWidgets.h"

namespace orvo {

OverviewElidedLabel::OverviewElidedLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                                         const QString &objectName)
    : QLabel(parent)
    , m_full(text)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setObjectName(objectName);
    setThemedLabelColor(this, std::move(color));
    setText(text);
}

QSize OverviewElidedLabel::sizeHint() const
{
    // The whole text's, whatever part of it shows now.
    const QMargins margins = contentsMargins();
    // Measured from m_full, since the label's own hint would follow the cut text and keep it
    // narrow.
    return {fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize OverviewElidedLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text.
    return {0, QLabel::minimumSizeHint().height()};
}

void OverviewElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void OverviewElidedLabel::elide()
{
    setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
}

} // namespace orvo
