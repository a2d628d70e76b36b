#include "design/controls/WrappingTextButton.h"

#include "design/kit/ActionText.h"
#include "design/theme/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QSizePolicy>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// Line breaks typed into the label stay line breaks in the layout.
QString wrappingLayoutText(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Wide enough for a few characters: the button never asks for more width
// than its column has.
constexpr int kWrappingNaturalWidth = 480;

} // namespace

WrappingTextButton::WrappingTextButton(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setLabel(label);
}

void WrappingTextButton::setLabel(const QString &label)
{
    m_label = label;
    // The button's own text is what assistive technology and the as-typed
    // checks read: escaped, so no "&" makes a shortcut.
    setText(plainActionText(label));
    updateGeometry();
    update();
}

void WrappingTextButton::setMaximumLines(int lines)
{
    m_maximumLines = std::max(0, lines);
    updateGeometry();
    update();
}

int WrappingTextButton::layOut(QTextLayout &layout, int width) const
{
    QTextOption option(Qt::AlignLeading);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setText(wrappingLayoutText(m_label));
    layout.setFont(font());
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    qreal y = 0;
    const qreal leading = QFontMetricsF(font()).leading();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
        ++count;
    }
    layout.endLayout();
    return std::max(count, 1);
}

int WrappingTextButton::shownLines(int width) const
{
    QTextLayout layout;
    const int needed = layOut(layout, width);
    return m_maximumLines > 0 ? std::min(needed, m_maximumLines) : needed;
}

int WrappingTextButton::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font());
    const int lines = shownLines(width - contentsMargins().left() - contentsMargins().right());
    return int(std::ceil(lines * metrics.lineSpacing())) + contentsMargins().top() + contentsMargins().bottom();
}

QSize WrappingTextButton::sizeHint() const
{
    const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_label.section(QLatin1Char('\n'), 0, 0))));
    const int width = std::clamp(natural + 2, minimumSizeHint().width(), kWrappingNaturalWidth);
    return {width, heightForWidth(width)};
}

QSize WrappingTextButton::minimumSizeHint() const
{
    const QFontMetricsF metrics(font());
    return {int(std::ceil(metrics.averageCharWidth() * 4)), int(std::ceil(metrics.lineSpacing()))};
}

void WrappingTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect box = contentsRect();
    QTextLayout layout;
    const int needed = layOut(layout, box.width());
    const int shown = m_maximumLines > 0 ? std::min(needed, m_maximumLines) : needed;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.setFont(font());
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const QPointF at = box.topLeft() + line.position();
        if (i == shown - 1 && shown < needed) {
            // The clamp's last line: the rest of the label, cut with "…".
            QString rest = m_label.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString cut = QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, box.width());
            painter.drawText(QPointF(at.x(), at.y() + line.ascent()), cut);
        } else {
            line.draw(&painter, box.topLeft());
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette::focusRing(), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace orvo
