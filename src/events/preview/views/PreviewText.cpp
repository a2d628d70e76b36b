#include "events/preview/views/PreviewText.h"

#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace orvo {

PreviewText::PreviewText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    repaintOnThemeChange(this);
}

void PreviewText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void PreviewText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PreviewText::setMaxLines(int lines)
{
    m_maxLines = lines;
    updateGeometry();
}

void PreviewText::setLineSpacing(qreal extra)
{
    m_lineSpacing = extra;
    updateGeometry();
}

void PreviewText::setWrap(bool wrap)
{
    m_wrap = wrap;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

void PreviewText::setColor(DynamicColor color)
{
    m_color = std::move(color);
    update();
}

PreviewText::Laid PreviewText::layoutFor(qreal width) const
{
    Laid laid;
    const QFontMetricsF metrics(m_font);
    const QString ellipsis = QString(QChar(0x2026));
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    bool cut = false;
    for (const QString &paragraph : paragraphs) {
        if (!m_wrap) {
            laid.lines.append(metrics.elidedText(paragraph, Qt::ElideRight, width));
        } else {
            QTextLayout layout(paragraph, m_font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                laid.lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
                if (m_maxLines > 0 && laid.lines.size() > m_maxLines)
                    break;
            }
            layout.endLayout();
            if (paragraph.isEmpty() && laid.lines.isEmpty())
                laid.lines.append(QString());
        }
        if (m_maxLines > 0 && laid.lines.size() > m_maxLines) {
            cut = true;
            break;
        }
        if (!m_wrap)
            break;
    }
    if (m_maxLines > 0 && (cut || laid.lines.size() > m_maxLines)) {
        laid.lines = laid.lines.mid(0, m_maxLines);
        laid.lines.last() = metrics.elidedText(laid.lines.last() + ellipsis, Qt::ElideRight, width);
    }
    const int count = qMax<qsizetype>(1, laid.lines.size());
    laid.height = count * metrics.height() + (count - 1) * m_lineSpacing;
    return laid;
}

QStringList PreviewText::shownLines() const
{
    return layoutFor(width()).lines;
}

int PreviewText::heightForWidth(int width) const
{
    return int(std::ceil(layoutFor(width).height));
}

QSize PreviewText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    qreal widest = 0;
    for (const QString &line : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const int w = int(std::ceil(widest)) + 1;
    return {w, m_wrap ? heightForWidth(w) : int(std::ceil(metrics.height()))};
}

QSize PreviewText::minimumSizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return {m_wrap ? 10 : 0, int(std::ceil(metrics.height()))};
}

void PreviewText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_color.current());
    const QFontMetricsF metrics(m_font);
    const Laid laid = layoutFor(width());
    qreal y = 0;
    for (const QString &line : laid.lines) {
        const QRectF box(0, y, width(), metrics.height());
        painter.drawText(box, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        y += metrics.height() + m_lineSpacing;
    }
}

} // namespace orvo
