/*
 * Measures and paints a plain-text label through its own text layout rather than QLabel's. Height
 * queries, the tooltip check and painting each build a fresh QTextLayout and run it through
 * layOut, so the height a parent layout is told and the lines drawn follow one wrapping rule. No
 * layout is kept between calls: text, font, alignment, margins and the line limit are read anew
 * each time.
 */
#include "design/kit/WrappingLabel.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// The text as a layout reads it: a line break given as "\n" starts a new
// line (a layout would run the lines together).
QString laidOutText(QString text)
{
    // One character replaces one character, so offsets in the laid-out text are also offsets in
    // text(). paintEvent relies on that when it takes the rest of the text from a line's start.
    return text.replace(u'\n', QChar::LineSeparator);
}

} // namespace

WrappingLabel::WrappingLabel(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                             const QString &objectName)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFont(font);
    if (!objectName.isEmpty())
        setObjectName(objectName);
    setThemedLabelColor(this, std::move(color));
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A fresh policy starts without this flag; it is set so that the policy agrees with
    // hasHeightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappingLabel::setMaximumLines(int lines)
{
    if (m_maximumLines == lines)
        return;
    m_maximumLines = lines;
    // The limit changes what heightForWidth answers, so the parent layout must ask again; a
    // repaint alone would draw the new lines in the old height.
    updateGeometry();
    update();
}

QFont WrappingLabel::drawnFont() const
{
    QFont drawn = font();
    // Only a non-zero absolute spacing needs a decision; any other font is drawn as it is. The
    // spacing is cleared first and passed to withTracking with the current text, so a text set
    // later is judged afresh.
    if (drawn.letterSpacingType() != QFont::AbsoluteSpacing || drawn.letterSpacing() == 0)
        return drawn;
    const qreal tracking = drawn.letterSpacing();
    drawn.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return withTracking(drawn, tracking, text());
}

qreal WrappingLabel::layOut(QTextLayout &layout, qreal width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // "Left" is the label's left whatever the text's direction.
    option.setAlignment((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.setFont(drawnFont());
    layout.beginLayout();
    qreal height = 0;
    // Runs until the text is used up, limit or not, so lineCount() tells callers whether something
    // is cut. With a limit of 2 and five lines of height 15, the answer is 30 while lineCount() is
    // 5, and the last three lines all sit at 30.
    for (int count = 0;; ++count) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Margins wider than the widget make the width zero or negative; it is raised to 1.
        line.setLineWidth(std::max<qreal>(1, width));
        line.setPosition(QPointF(0, height));
        // Lines past the most are laid out (the last shown one knows its
        // text goes on) but take no room.
        if (m_maximumLines <= 0 || count < m_maximumLines)
            height += line.height();
    }
    layout.endLayout();
    return height;
}

int WrappingLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    QTextLayout layout(laidOutText(text()));
    const qreal lines = layOut(layout, width - m.left() - m.right() - 2 * margin());
    // Rounded up so that a fraction of a line is not clipped, and never less than one line of the
    // drawn font plus the margins.
    return int(std::ceil(std::max(lines, QFontMetricsF(drawnFont()).height()))) + m.top() + m.bottom() + 2 * margin();
}

QSize WrappingLabel::sizeHint() const
{
    // The whole text on one line, up to a reading column; narrower, it wraps.
    const QMargins m = contentsMargins();
    const QFontMetricsF metrics(drawnFont());
    qreal widest = 0;
    for (const QString &line : text().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The extra 1 is slack, so that a text that fits its hint is not wrapped by a rounding
    // difference. A widest line of 80.2 gives 82; with an average character width of 7 the column
    // is 420, so a line of 900 is hinted at 420 and heightForWidth supplies the height of its
    // wrapped lines.
    const int whole = int(std::ceil(widest)) + 1;
    const int column = int(std::ceil(60 * metrics.averageCharWidth()));
    const int width = std::min(whole, column) + m.left() + m.right() + 2 * margin();
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // One unit of width beyond the margins lets a parent squeeze the label into a narrow column,
    // which works because wrapping may break inside a word.
    return {m.left() + m.right() + 2 * margin() + 1, int(std::ceil(QFontMetricsF(font()).height())) + m.top() + m.bottom()};
}

namespace {

// A whole text as a tooltip, as typed: in lines of a reading width, since a
// plain tooltip does not wrap; escaped when it would read as markup.
QString wholeTextTip(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(420);
        // Trimming drops the space left at a wrap, so lines do not start or end with stray blanks.
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    const QString plain = lines.join(u'\n');
    if (!Qt::mightBeRichText(plain))
        return plain;
    // Each line is escaped before the joining, since escaping afterwards would also turn the line
    // breaks into visible text. The preformatted style keeps runs of spaces and stops a second
    // wrapping.
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(lines.join(QStringLiteral("<br>")));
}

} // namespace

bool WrappingLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && m_maximumLines > 0) {
        QTextLayout layout(laidOutText(text()));
        // Laid out at the width paintEvent uses, so the tip appears just when the text runs past
        // the limit at the present size.
        layOut(layout, contentsRect().width() - 2 * margin());
        if (layout.lineCount() > m_maximumLines) {
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), wholeTextTip(text(), QToolTip::font()),
                               this);
            return true;
        }
    }
    return QLabel::event(event);
}

void WrappingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    QTextLayout layout(laidOutText(text()));
    const qreal height = layOut(layout, room.width());
    qreal top = room.top();
    // The height covers only the lines shown, so a cut text is centred by what is visible. In a
    // room of 100, a height of 40 starts 30 down; a height of 120 starts at the top instead of
    // above it.
    if (alignment() & Qt::AlignVCenter)
        top += std::max<qreal>(0, (room.height() - height) / 2);
    else if (alignment() & Qt::AlignBottom)
        top += std::max<qreal>(0, room.height() - height);
    if (m_maximumLines <= 0 || layout.lineCount() <= m_maximumLines) {
        layout.draw(&painter, QPointF(room.left(), top));
        return;
    }
    for (int i = 0; i + 1 < m_maximumLines; ++i)
        layout.lineAt(i).draw(&painter, QPointF(room.left(), top));
    // The last line shown holds the rest of the text, cut with "…".
    const QTextLine last = layout.lineAt(m_maximumLines - 1);
    // simplified() turns line breaks into spaces, so the following lines join this one before it
    // is shortened to the width.
    const QString rest = text().mid(last.textStart()).simplified();
    painter.setFont(drawnFont());
    const QString cut = QFontMetricsF(drawnFont()).elidedText(rest, Qt::ElideRight, room.width());
    // The same absolute alignment as in layOut keeps this line flush with those above it.
    const Qt::Alignment horizontal = (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute;
    painter.drawText(QRectF(room.left(), top + last.y(), room.width(), last.height()), int(horizontal | Qt::AlignTop)
                         | Qt::TextSingleLine, cut);
}

} // namespace orvo
