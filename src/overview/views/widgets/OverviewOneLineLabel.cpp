/*
 * Keeps the full text apart from the shortened text that the QLabel displays, and cuts the line
 * again whenever the width, the font or the text changes. Both size hints are computed without the
 * shortened text, so cutting the line never alters what the label asks of its layout.
 */
#include "overview/views/widgets/OverviewOneLineLabel.h"

#include "design/kit/ThemedWidgets.h"

#include <QEvent>
#include <QFontMetrics>

#include <cmath>

namespace orvo {

OverviewOneLineLabel::OverviewOneLineLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_text(text)
{
    setTextFormat(Qt::PlainText);
    setAccessibleName(text);
    // Ignored lets the layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    elide();
}

void OverviewOneLineLabel::setFullText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The width hint depends on the full text, so the layout has to ask again.
    updateGeometry();
    elide();
}

QSize OverviewOneLineLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).height()};
}

QSize OverviewOneLineLabel::sizeHint() const
{
    // Rounded up: at its hint the whole text shows, never cut by a fraction.
    return {int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text))), QFontMetrics(font()).height()};
}

void OverviewOneLineLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void OverviewOneLineLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void OverviewOneLineLabel::elide()
{
    QString line = m_text;
    // Line breaks become spaces first, otherwise the text could still show on several lines.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setText(QFontMetrics(font()).elidedText(line, Qt::ElideRight, std::max(0, width())));
}

OverviewOneLineLabel *overviewLineLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                                        const QString &objectName)
{
    auto *label = new OverviewOneLineLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    setThemedLabelColor(label, color);
    return label;
}

} // namespace orvo
