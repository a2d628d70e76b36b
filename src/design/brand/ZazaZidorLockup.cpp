/*
 * Lays out and paints a two-part lockup: a child widget shows the mark, and this widget paints the
 * product word to the right of it. The constructor and both setters end in rebuild, which creates
 * the child and measures the word; sizeHint, productWordRect and paintEvent then work from those
 * results. The mark is centred by this widget's height, so place runs again on every resize.
 */
#include "design/brand/ZazaZidorLockup.h"

#include "design/brand/IridescentWordmark.h"
#include "design/brand/OrvoNetworkWordmark.h"
#include "design/brand/WordmarkTextSize.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace orvo {

ZazaZidorLockup::ZazaZidorLockup(qreal fontSize, Mark mark, QWidget *parent)
    : QWidget(parent), m_fontSize(fontSize), m_mark(mark)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, qOverload<>(&QWidget::update));
    // The other methods use m_markWidget without a null check, so it has to exist before the
    // constructor returns.
    rebuild();
}

ZazaZidorLockup::~ZazaZidorLockup() = default;

QString ZazaZidorLockup::productWord()
{
    return tr("Tovel");
}

void ZazaZidorLockup::setFontSize(qreal fontSize)
{
    if (fontSize == m_fontSize)
        return;
    m_fontSize = fontSize;
    rebuild();
}

void ZazaZidorLockup::setMark(Mark mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    rebuild();
}

void ZazaZidorLockup::rebuild()
{
    // Null on the first run, which delete ignores. Later the old mark goes at once, so a pointer
    // taken from markWidget() does not outlive a change of size or mark.
    delete m_markWidget;
    const QString network = QStringLiteral("Orvo");
    if (m_mark == Mark::live) {
        auto *live = new IridescentWordmark(network, m_fontSize, true, this);
        live->setUsesToolbarPadding(true);
        m_markWidget = live;
    } else {
        m_markWidget = new OrvoNetworkWordmark(network, m_fontSize, false, this);
    }
    setAccessibleName(network + u' ' + productWord());
    // Asked for by every layout pass and every frame of the sweep beside it.
    const QFontMetricsF metrics(wordmarkDrawFont(m_fontSize));
    m_productWordSize = QSizeF(metrics.horizontalAdvance(productWord()), metrics.height());
    // A child created after its parent was shown stays hidden until it is shown itself.
    m_markWidget->show();
    updateGeometry();
    place();
    update();
}

QSize ZazaZidorLockup::sizeHint() const
{
    const QSize markSize = m_markWidget->sizeHint();
    const QSizeF word = m_productWordSize;
    // At fontSize 40 the gap is 0.27 × 40 − 18 = −7.2, so a mark 100 wide and a word 60 wide give
    // 152.8, rounded up to 153.
    const qreal width = markSize.width() + spacing(m_fontSize) + word.width();
    const qreal height = std::max<qreal>(markSize.height(), word.height());
    return QSize(qCeil(width), qCeil(height));
}

QRectF ZazaZidorLockup::productWordRect() const
{
    const QSizeF word = m_productWordSize;
    const qreal x = m_markWidget->x() + m_markWidget->width() + spacing(m_fontSize);
    return QRectF(QPointF(x, (height() - word.height()) / 2), word);
}

void ZazaZidorLockup::place()
{
    const QSize markSize = m_markWidget->sizeHint();
    m_markWidget->setGeometry(QRect(QPoint(0, (height() - markSize.height()) / 2), markSize));
}

void ZazaZidorLockup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ZazaZidorLockup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = wordmarkDrawFont(m_fontSize);
    const QFontMetricsF metrics(font);
    const QRectF word = productWordRect();
    painter.setFont(font);
    painter.setPen(palette::textPrimary());
    // This drawText takes the baseline, not the top, hence the ascent.
    painter.drawText(QPointF(word.left(), word.top() + metrics.ascent()), productWord());
}

} // namespace orvo
