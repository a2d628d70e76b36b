// How a history plate is laid out and drawn: its text laid out once, when it
// is measured, its one-line captions shaped once and kept.
#include "relationships/views/page/RelationshipHistoryPlates.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Used on all four sides, and again in editorHeightAt() to find the width an editor gets; both
// places must subtract the same amount.
constexpr int kHistoryPlatePadding = 15;
constexpr int kHistoryPlateGap = 9;
// Also the height of the bottom row. The 20 pixel portrait is centred in it, which leaves 2 pixels
// above and below.
constexpr int kHistoryIconSide = 24;
constexpr int kHistoryPortraitSide = 20;

DynamicColor historyPlatesMuted()
{
    return kc::textSecondary();
}

QFont historyPlateTitleFont()
{
    return interFont(15, FontWeight::Bold);
}

QFont historyPlateDetailFont()
{
    return interFont(13);
}

// Plain text as a text layout reads it: its own line breaks become line
// separators (a layout would otherwise run the lines together).
QString historyPlatesLines(QString text)
{
    // The pair has to go first: replaced one character at a time, "a\r\nb" would get two
    // separators and an empty line between a and b.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

// Lays plain text out in lines of `width`, breaking between words and, for a
// word longer than a line, inside it; the height of the lines and the widest.
std::pair<int, qreal> historyPlatesLayOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less is raised to 1. Each line is then placed under the one before,
        // so the layout's own origin is the top left of the first line.
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // The height is rounded up so the last line is not cut: three lines of 18.4 make 55.2 and are
    // given 56. The widest line stays unrounded for the caller to round.
    return {int(std::ceil(y)), widest};
}

// A text laid out once, when its plate is measured, and drawn from that.
std::shared_ptr<QTextLayout> historyPlatesText(const QString &text, const QFont &font, qreal width,
                                               std::pair<int, qreal> &measured)
{
    // Shared, so copies of a plate's geometry refer to one layout. With the cache on, the shaped
    // glyphs stay between paints, and drawing needs only a position.
    auto layout = std::make_shared<QTextLayout>(historyPlatesLines(text), font);
    layout->setCacheEnabled(true);
    measured = historyPlatesLayOut(*layout, width);
    return layout;
}

// The one-line captions of a plate (tag, date, byline) repeat from plate to
// plate: each is shaped once per face and kept, drawn from the kept glyphs.
enum class HistoryCaption { tag, date, byline };

QFont historyCaptionFont(HistoryCaption kind)
{
    return monoFont(kind == HistoryCaption::tag ? 9 : 10);
}

// The reference points into the cache and holds only until the next insertion or clearing, so
// callers use it at once and do not store it.
const QStaticText &historyCaption(HistoryCaption kind, const QString &text)
{
    // One table per kind, because the key is the text alone and the same text in another font has
    // another size.
    static QHash<QString, QStaticText> kept[3];
    QHash<QString, QStaticText> &cache = kept[int(kind)];
    if (const auto found = cache.constFind(text); found != cache.constEnd())
        return *found;
    // Keeps the cache bounded without tracking use: a table grows to 513 entries, and the next new
    // text empties it and starts again with one.
    if (cache.size() > 512)
        cache.clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing with the caption's font makes size() right before anything is drawn. The painter
    // must have the same font when it draws, or the text is laid out again.
    shaped.prepare(QTransform(), historyCaptionFont(kind));
    return *cache.insert(text, shaped);
}

// A kept caption in `box`, centred on its height, at the box's left or right.
void historyPlatesDrawCaption(QPainter &painter, HistoryCaption kind, const QString &text, const QRectF &box,
                              Qt::Alignment side)
{
    const QStaticText &shaped = historyCaption(kind, text);
    const QSizeF size = shaped.size();
    // Only AlignRight is looked for; other values put the caption at the left edge.
    const qreal x = side == Qt::AlignRight ? box.right() - size.width() : box.left();
    painter.setFont(historyCaptionFont(kind));
    // A caption 14 high in a box 24 high starts 5 below the top of the box.
    painter.drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), shaped);
}

// The icons are made on the first call and kept. The argument is a key of this function rather
// than always a symbol's name: "check" stands for the filled circle, and a key that is not known
// gives the person.
const QIcon &historyPlateIcon(const QString &symbol)
{
    static const QIcon pencil = tintedSymbolIcon(QStringLiteral("pencil"), historyPlatesMuted());
    static const QIcon trash = tintedSymbolIcon(QStringLiteral("trash"), historyPlatesMuted());
    static const QIcon check = tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"), kc::green());
    static const QIcon person = tintedSymbolIcon(QStringLiteral("person"), kc::textSecondary());
    if (symbol == QLatin1String("pencil"))
        return pencil;
    if (symbol == QLatin1String("trash"))
        return trash;
    if (symbol == QLatin1String("check"))
        return check;
    return person;
}

} // namespace

// Works in the plate's own coordinates, with its top left at zero; paintEvent() moves the painter
// there. Parts the plate lacks keep their default values, and paintPlate() takes a null titleText
// or detailText to mean there is nothing to draw.
RelationshipHistoryPlates::Geometry RelationshipHistoryPlates::layoutPlate(const RelationshipHistoryPlate &plate,
                                                                           int width, int editorHeight) const
{
    Geometry g;
    const int pad = kHistoryPlatePadding;
    // A plate 300 wide has 270 inside. The floor of 80 keeps the sums positive: at a width of 100
    // the contents are laid out for 80 rather than 70 and reach past the right padding.
    const qreal inner = std::max(width - 2 * pad, 80);
    const QFontMetrics tagMetrics(historyCaptionFont(HistoryCaption::tag));
    const QFontMetrics dateMetrics(historyCaptionFont(HistoryCaption::date));
    const QFontMetrics titleMetrics(historyPlateTitleFont());
    // Measured in capitals because it is painted so. The extra 12 is the 6 on each side that
    // paintPlate() takes off again before drawing the text.
    const QSizeF tagSize(historyCaption(HistoryCaption::tag, plate.tag.toUpper()).size().width() + 12,
                         tagMetrics.height() + 6);
    const qreal dateWidth = std::ceil(historyCaption(HistoryCaption::date, plate.date).size().width());
    // Tag, check and date are centred on this height, not on the whole title, so they stay beside
    // its first line when it wraps. With a title line of 20 and a tag of 18, the tag sits 1 lower.
    const qreal firstLine = std::max<qreal>(titleMetrics.height(), tagSize.height());

    qreal x = pad;
    g.tag = QRectF(QPointF(x, pad + (firstLine - tagSize.height()) / 2), tagSize);
    x = g.tag.right() + 8;
    if (plate.completed) {
        g.check = QRectF(x, pad + (firstLine - 14) / 2, 14, 14);
        x = g.check.right() + 8;
    }
    g.date = QRectF(pad + inner - dateWidth, pad + (firstLine - dateMetrics.height()) / 2, dateWidth,
                    dateMetrics.height());
    qreal header = firstLine;
    if (plate.titleShown && !plate.title.isEmpty()) {
        // The title gets what is left between the tag or check and the date. With x at 90 and the
        // date starting at 220 that is 118; in a tight plate it still gets 40.
        const qreal room = std::max<qreal>(g.date.left() - 12 - x, 40);
        std::pair<int, qreal> measured;
        g.titleText = historyPlatesText(plate.title, historyPlateTitleFont(), room, measured);
        // Only as wide as its widest line, so the focus ring fits the words and not the empty room
        // after them.
        g.title = QRectF(x, pad, std::min(room, std::ceil(measured.second)), measured.first);
        header = std::max<qreal>(header, measured.first);
    }
    qreal y = pad + header;
    // An open editor takes the place of the detail. The detail is then not laid out at all, so
    // paintPlate() draws no text beneath the editor.
    if (editorHeight > 0) {
        y += kHistoryPlateGap;
        g.body = QRectF(pad, y, inner, editorHeight);
        y += editorHeight;
    } else if (!plate.detail.isEmpty()) {
        std::pair<int, qreal> measured;
        g.detailText = historyPlatesText(plate.detail, historyPlateDetailFont(), inner, measured);
        const int height = measured.first;
        y += kHistoryPlateGap;
        g.body = QRectF(pad, y, inner, height);
        y += height;
    }
    y += kHistoryPlateGap;
    g.portrait = QRectF(pad, y + (kHistoryIconSide - kHistoryPortraitSide) / 2.0, kHistoryPortraitSide,
                        kHistoryPortraitSide);
    qreal bylineEnd = pad + inner;
    if (plate.buttons) {
        // Placed from the right. In a plate 300 wide, remove starts at 261 and edit at 235, and
        // the byline ends at 229; it starts at 41, after the portrait, which leaves it 188.
        g.remove = QRectF(pad + inner - kHistoryIconSide, y, kHistoryIconSide, kHistoryIconSide);
        g.edit = QRectF(g.remove.left() - 2 - kHistoryIconSide, y, kHistoryIconSide, kHistoryIconSide);
        bylineEnd = g.edit.left() - 6;
    }
    g.byline = QRectF(g.portrait.right() + 6, y, std::max<qreal>(bylineEnd - g.portrait.right() - 6, 0), kHistoryIconSide);
    // With a header of 20 and a detail of 40, the bottom row starts at 15 + 20 + 9 + 40 + 9 = 93,
    // and the plate is 93 + 24 + 15 = 132 high.
    g.height = int(std::ceil(y + kHistoryIconSide + pad));
    return g;
}

// Zero means no editor on this plate, which layoutPlate() reads as a request to show the detail.
// The editor is matched by entry id, so it stays with its entry when positions change.
int RelationshipHistoryPlates::editorHeightAt(int index, int width) const
{
    if (!m_editor || m_editorId != m_entries.at(index).id)
        return 0;
    // The same width, with the same floor, that layoutPlate() gives the body; a difference would
    // make the editor wrap to a height that does not fit its box.
    const int inner = std::max(width - 2 * kHistoryPlatePadding, 80);
    return m_editor->hasHeightForWidth() ? m_editor->heightForWidth(inner) : m_editor->sizeHint().height();
}

void RelationshipHistoryPlates::paintEvent(QPaintEvent *event)
{
    // Comes before measuring, so the measures used below are for the present width. Measuring then
    // goes only as far as the exposed area's bottom, and plates further down wait until they are
    // needed.
    resetMeasures(width());
    const QRect exposed = event->rect();
    measureDownTo(exposed.bottom());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int n = 0; n < m_measured; ++n) {
        const int top = m_tops[n];
        // The plates run downwards, so the first one that starts below the exposed area ends the
        // loop, while those wholly above it are merely skipped.
        if (top > exposed.bottom())
            break;
        if (top + m_geometry[n].height < exposed.top())
            continue;
        painter.save();
        painter.translate(0, top);
        paintPlate(painter, n);
        painter.restore();
    }
    // What was measured may differ from the estimate it replaced.
    const int height = totalHeight();
    // Comparing with the last height stops the cycle: updateGeometry() can bring on another layout
    // and paint, and a height that no longer changes asks for none.
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
}

void RelationshipHistoryPlates::paintPlate(QPainter &painter, int index) const
{
    const RelationshipHistoryPlate &p = plate(index);
    const Geometry &g = m_geometry[index];
    painter.setPen(QPen(kc::strokeStrong().current(), 1));
    painter.setBrush(kc::surfaceRaised().current());
    // The half pixel inset centres the one pixel outline on whole pixels, which keeps the straight
    // edges sharp and inside the plate.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, g.height - 1), 10, 10);

    // The tag, as a lead's tag reads.
    QColor wash = p.tone.current();
    wash.setAlphaF(0.09);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(g.tag, 4, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(p.tone.current());
    historyPlatesDrawCaption(painter, HistoryCaption::tag, p.tag.toUpper(), g.tag.adjusted(6, 0, -6, 0), Qt::AlignLeft);

    if (p.completed)
        historyPlateIcon(QStringLiteral("check")).paint(&painter, g.check.toAlignedRect());

    const std::optional<Focus> focus = focused();
    const bool enabled = isEnabled();
    if (g.titleText) {
        painter.setPen(enabled ? kc::textPrimary().current() : atOpacity(kc::textPrimary().current(), 0.5));
        QList<QTextLayout::FormatRange> hover;
        // The underline is passed as an extra format while drawing, so hovering needs no new
        // layout and cannot move the words.
        if (m_hovered == Focus{index, Target::title}) {
            QTextCharFormat underline;
            underline.setFontUnderline(true);
            hover.append({0, int(g.titleText->text().size()), underline});
        }
        g.titleText->draw(&painter, g.title.topLeft(), hover);
    }
    painter.setPen(historyPlatesMuted().current());
    historyPlatesDrawCaption(painter, HistoryCaption::date, p.date, g.date, Qt::AlignRight);

    if (g.detailText) {
        painter.setPen(kc::textPrimary().current());
        g.detailText->draw(&painter, g.body.topLeft());
    }

    if (!p.actorName.isEmpty())
        paintInitialsAvatar(painter, g.portrait, p.actorName);
    else
        historyPlateIcon(QStringLiteral("person")).paint(&painter, g.portrait.adjusted(2, 2, -2, -2).toAlignedRect());
    painter.setPen(historyPlatesMuted().current());
    const QString byline = (QStringLiteral("Logged by ") + p.actorName).toUpper();
    const QStaticText &shaped = historyCaption(HistoryCaption::byline, byline);
    // A byline that fits is drawn from the kept glyphs. One that does not is shortened at each
    // paint, since the cut depends on the width and would fill the cache with variants.
    if (shaped.size().width() <= g.byline.width()) {
        historyPlatesDrawCaption(painter, HistoryCaption::byline, byline, g.byline, Qt::AlignLeft);
    } else {
        painter.setFont(historyCaptionFont(HistoryCaption::byline));
        painter.drawText(g.byline, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QFontMetrics(painter.font()).elidedText(byline, Qt::ElideRight, int(g.byline.width())));
    }

    if (p.buttons) {
        for (const Target target : {Target::edit, Target::remove}) {
            const QRectF box = target == Target::edit ? g.edit : g.remove;
            const bool on = targetEnabled(index, target);
            // A disabled button shows no wash. A pressed one keeps it even when the pointer has
            // moved off, because either state is enough.
            if (on && (m_hovered == Focus{index, target} || m_pressed == Focus{index, target})) {
                QPainterPath buttonWash;
                buttonWash.addRoundedRect(box, 5, 5);
                painter.fillPath(buttonWash, kc::textPrimaryWash().current());
            }
            const QIcon &icon = historyPlateIcon(target == Target::edit ? QStringLiteral("pencil") : QStringLiteral("trash"));
            // The 12 pixel glyph is centred in the 24 pixel button: with the button's left edge at
            // 261 its centre is 273, and the glyph starts at 267.
            const QRect glyph(int(box.center().x()) - 6, int(box.center().y()) - 6, 12, 12);
            icon.paint(&painter, glyph, Qt::AlignCenter, on ? QIcon::Normal : QIcon::Disabled);
        }
    }

    // Drawn last, so the rings lie over the tag, the text and the button washes.
    if (focus && focus->index == index) {
        // The list's focused item is ringed whole; the part of it Space
        // presses has a ring of its own.
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(1, 1, width() - 2, g.height - 2), 9, 9);
        // A target that cannot be used gets no ring of its own; the plate's ring still shows where
        // the keyboard is.
        if (targetEnabled(index, focus->target)) {
            const QRectF part =
                focus->target == Target::title ? g.title : focus->target == Target::edit ? g.edit : g.remove;
            QPainterPath ring;
            ring.addRoundedRect(part.adjusted(-3, -2, 3, 2), 4, 4);
            painter.drawPath(ring);
        }
    }
}

} // namespace orvo
