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
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setText(text);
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
