/*
 * Shows a word in one of two forms fixed at construction: a sweeping IridescentWordmark as a
 * child, or the word painted here in one colour. In the live form this widget paints nothing
 * itself and only keeps the child centred.
 */
#include "design/brand/OrvoNetworkWordmark.h"

#include "design/brand/IridescentWordmark.h"
#include "design/brand/WordmarkTextSize.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orvo {

OrvoNetworkWordmark::OrvoNetworkWordmark(const QString &text, qreal fontSize, bool isLive, QWidget *parent)
    : QWidget(parent), m_text(text), m_fontSize(fontSize), m_live(isLive)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (isLive) {
        m_liveMark = new IridescentWordmark(text, fontSize, true, this);
        // Without the padding the child would hint 36 less than this widget and clip its word to
        // that narrower frame.
        m_liveMark->setUsesToolbarPadding(true);
    }
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, qOverload<>(&QWidget::update));
}

OrvoNetworkWordmark::~OrvoNetworkWordmark() = default;

void OrvoNetworkWordmark::setOnDarkSurface(bool onDark)
{
    if (onDark == m_onDarkSurface)
        return;
    m_onDarkSurface = onDark;
    update();
}

QColor OrvoNetworkWordmark::dormantColor() const
{
    return m_onDarkSurface ? QColor(Qt::white) : palette::textPrimary();
}

QSize OrvoNetworkWordmark::sizeHint() const
{
    const QSizeF size = wordmarkTextSize(m_text, m_fontSize);
    // The 20 must equal the toolbar padding in IridescentWordmark::sizeHint, or the two forms
    // would differ in width.
    return QSize(qRound(size.width() + 20), qRound(size.height()));
}

void OrvoNetworkWordmark::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_liveMark) {
        const QSize size = m_liveMark->sizeHint();
        // No layout places the child. At the hinted size both offsets are 0; a child 120 wide in a
        // width of 140 starts at 10, and in a narrower frame it is cut on both sides.
        m_liveMark->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    }
}

void OrvoNetworkWordmark::paintEvent(QPaintEvent *)
{
    // The live child has a translucent background, so a word painted here would show behind it.
    if (m_live || m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = wordmarkDrawFont(m_fontSize);
    const QFontMetricsF metrics(font);
    const QRectF frame(rect());
    painter.setFont(font);
    painter.setPen(dormantColor());
    // The same baseline sum as in paintSpectrumText, so the glyphs stand alike in both forms.
    painter.drawText(QPointF(frame.center().x() - metrics.horizontalAdvance(m_text) / 2,
                             frame.center().y() - metrics.height() / 2 + metrics.ascent()),
                     m_text);
}

} // namespace orvo
