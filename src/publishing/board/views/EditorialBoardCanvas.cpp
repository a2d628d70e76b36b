// The board area's painting; its input is in EditorialBoardCanvasInput.cpp.
#include "publishing/board/views/EditorialBoardCanvas.h"

#include "design/icons/OrvoSymbols.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>

#include <cmath>

namespace orvo {

namespace {

void drawBoardText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font and pen stay set on the painter, so callers set their own before drawing anything
    // else.
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

// A plate's fill and edge (the same for every card of a size and colours)
// drawn once into a pixmap at the plate's place within a device pixel, then
// copied at whole device pixels: antialiased strokes of rounded paths were
// most of a board's repaint after a drop. Drawn directly under a transform
// other than a scale and a move.
template <typename Draw>
void paintPlate(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &edge, bool dashed,
                const Draw &draw)
{
    // The device transform includes the screen's pixel ratio, so the scale below is in real
    // pixels.
    const QTransform device = painter.deviceTransform();
    // A rotation, shear, mirroring or unequal scale cannot be served by a copy made at one uniform
    // scale.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0) {
        draw(painter, rect);
        return;
    }
    const qreal scale = device.m11();
    const QPointF corner = device.map(rect.topLeft());
    const QPointF whole(std::floor(corner.x()), std::floor(corner.y()));
    // Eighths of a device pixel: nearer than the eye or the rasterizer tells.
    const QPoint eighths(qRound((corner.x() - whole.x()) * 8), qRound((corner.y() - whole.y()) * 8));
    // The key must name everything the drawing depends on. The corner radius and edge width are
    // missing from it because both callers use 11 and 1; a plate with other values would be given
    // the wrong cached picture unless they join the key.
    const QString key = QStringLiteral("orvo-board-plate/%1x%2/%3,%4/%5/%6/%7/%8/%9")
                            .arg(rect.width())
                            .arg(rect.height())
                            .arg(eighths.x())
                            .arg(eighths.y())
                            .arg(scale)
                            .arg(fill.rgba(), 0, 16)
                            .arg(edge.rgba(), 0, 16)
                            .arg(dashed ? 1 : 0)
                            .arg(painter.testRenderHint(QPainter::Antialiasing) ? 1 : 0);
    QPixmap plate;
    if (!QPixmapCache::find(key, &plate)) {
        // The two extra pixels hold the shift of at most one pixel and the soft edge. A plate
        // 100.5 wide at scale 2 takes 201 + 2 = 203 pixels.
        QImage image(int(std::ceil(rect.width() * scale)) + 2, int(std::ceil(rect.height() * scale)) + 2,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter into(&image);
        into.setRenderHints(painter.renderHints());
        // The shift comes before the scale, so it is measured in device pixels; the other way
        // round it would grow with the scale.
        into.translate(eighths.x() / 8.0, eighths.y() / 8.0);
        into.scale(scale, scale);
        draw(into, QRectF(QPointF(0, 0), rect.size()));
        // The painter has to leave the image before the image is handed over.
        into.end();
        plate = QPixmap::fromImage(std::move(image));
        // Without the ratio the copy would be scaled a second time by the painter. With it, 203
        // pixels at scale 2 cover 101.5 units, which are 203 device pixels again.
        plate.setDevicePixelRatio(scale);
        QPixmapCache::insert(key, plate);
    }
    // The whole device pixel in this painter's own coordinates.
    const QPointF at = device.inverted().map(whole);
    painter.drawPixmap(at, plate);
}

} // namespace

EditorialBoardCanvas::EditorialBoardCanvas(EditorialDeskState &desk, EditorialBoardState &board, Edit edit,
                                           QWidget *parent)
    : QWidget(parent), m_desk(desk), m_board(&board), m_edit(std::move(edit))
{
    installBoardCanvasAccessibility();
    setAcceptDrops(true);
    // Hover has to follow the pointer with no button held, which Qt reports only with tracking on.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_openedStory = desk.openedStory();
    m_shownIssue = desk.selectedIssue();
    connect(&desk, &EditorialDeskState::changed, this, [this] { followDesk(); });
    // Colours are read from the palette while painting, so a new appearance needs a repaint and no
    // new layout.
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
}

// Rebuilds the layout from the board as it is now. The hover and focus indices point into the old
// card list, so they are cleared, and the focus is found again through its key.
void EditorialBoardCanvas::relayout(QSizeF available)
{
    if (!m_board)
        return;
    m_layout = EditorialBoardLayout::make(*m_board, available);
    m_hoveredCard = -1;
    m_hoveredEnd = -1;
    m_focusIndex = -1;
    // Without a focus key the loop does not run. If the focused card is gone the index stays -1
    // while the key is kept, so the focus returns should the card come back in a later layout.
    for (int i = 0; m_focusKey && i < m_layout.cards.size(); ++i) {
        if (m_layout.cards.at(i).key() == *m_focusKey)
            m_focusIndex = i;
    }
    const QSize size = m_layout.size.toSize();
    // Set before resizing, because the old, larger minimum would otherwise stop the widget from
    // shrinking.
    setMinimumSize(size);
    resize(size);
    // A layout of the same size causes no resize, so the repaint is asked for here.
    update();
}

void EditorialBoardCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF exposed = event->rect();
    painter.fillRect(exposed, palette::boardBackdrop());
    // The board is a weak pointer. Past this test the paint methods below use it without checking
    // again.
    if (!m_board)
        return;
    for (const EditorialBoardLayout::Column &column : m_layout.columns) {
        // Columns and cards outside the exposed area are skipped, which keeps a hover repaint from
        // drawing the whole board.
        if (column.rect.intersects(exposed))
            paintColumn(painter, column);
    }
    for (int i = 0; i < m_layout.cards.size(); ++i) {
        if (m_layout.cards.at(i).rect.intersects(exposed))
            paintCard(painter, i);
    }
    paintUnassigned(painter);
}

void EditorialBoardCanvas::paintDashedPlate(QPainter &painter, const QRectF &rect, const QColor &fill,
                                           const QColor &border) const
{
    // The dash pattern counts in pen widths: at width 1 it is four units on and four off. Qt's
    // default square cap would lengthen each dash by half a width at both ends, making it five on
    // and three off.
    QPen pen(border, 1);
    pen.setDashPattern({4, 4});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    paintPlate(painter, rect, fill, border, true, [&fill, &pen](QPainter &into, const QRectF &plate) {
        into.fillPath(continuousRoundedRect(plate, 11), fill);
        into.setPen(pen);
        into.setBrush(Qt::NoBrush);
        // Half a unit inwards, the one-unit stroke covers 0 to 1 inside the plate; on the edge
        // itself, half of it would fall outside.
        into.drawPath(continuousRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 11));
    });
    // A cached copy does not touch this painter's pen and brush, so they are set to what a direct
    // drawing leaves behind.
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

void EditorialBoardCanvas::paintCardShadow(QPainter &painter, const QRectF &rect) const
{
    paintTactilePlateShadow(painter, rect, 11);
}

void EditorialBoardCanvas::paintColumn(QPainter &painter, const EditorialBoardLayout::Column &column) const
{
    const bool arrange = m_board->canWrite();
    const QColor muted = palette::textMuted();
    const QRectF header = column.header;
    const QString count = QString::number(column.slotCount);
    const QFont countFont = monoFont(9);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
    // Laid out from the right: with the plus at 300 the count ends at 294, a count 6 wide starts
    // at 288, and the title is cut at 278.
    const qreal countRight = column.plus.left() - 6;
    drawBoardText(painter, QRectF(header.left(), header.top(), countRight - countWidth - 10 - header.left(), header.height()),
                  monoFont(10, FontWeight::Bold), palette::textPrimary(), column.title.toUpper());
    // One spare unit keeps the eliding from cutting a number that just fits.
    drawBoardText(painter, QRectF(countRight - countWidth, header.top(), countWidth + 1, header.height()), countFont,
                  muted, count);
    drawBoardText(painter, column.plus, interFont(16), arrange ? palette::textPrimary() : muted, QStringLiteral("+"),
                  Qt::AlignCenter);
    if (column.menu)
        drawBoardText(painter, *column.menu, interFont(14, FontWeight::Bold), arrange ? palette::textPrimary() : muted,
                      QStringLiteral("\u00b7\u00b7\u00b7"), Qt::AlignCenter);

    const bool target = column.chapter && m_chapterTarget == column.chapter->id;
    // The index comes from the address, so the caller must pass a reference into m_layout.columns;
    // a copy would give a meaningless number.
    const int index = int(&column - m_layout.columns.constData());
    if (column.placeholder) {
        // The empty cell lights up under the pointer; a drag over it wins.
        const bool hovered = arrange && m_hoveredEnd == index;
        QColor fill = palette::boardSlotFill();
        QColor border = palette::border();
        if (target) {
            fill = palette::selectionFill();
            border = palette::accent();
        } else if (hovered) {
            fill = atOpacity(palette::textPrimary(), 0.03);
            border = palette::textMuted();
        }
        paintDashedPlate(painter, column.end, fill, border);
        const QString text = column.chapter ? QStringLiteral("+  Add slot to ") + column.chapter->title
                                            : QStringLiteral("+  Add first slot");
        drawBoardText(painter, column.end.adjusted(14, 0, -14, 0), interFont(13), palette::textSecondary(), text,
                      Qt::AlignCenter);
    } else if (target) {
        // A column that is not a placeholder shows the drag in its end area alone, leaving its
        // cards as they are.
        painter.fillPath(continuousRoundedRect(column.end, 6), palette::selectionFill());
    }
}

void EditorialBoardCanvas::paintCard(QPainter &painter, int index) const
{
    const EditorialBoardLayout::Card &card = m_layout.cards.at(index);
    const QRectF rect = card.rect;
    const bool hovered = m_hoveredCard == index;
    // Hover and drag share the fill, but the edge tells them apart: a held card's outline follows
    // hover, an open slot's follows the drag.
    const bool lit = hovered || m_targetCard == index;
    if (card.story) {
        // The tactile plate under the card's own fill; a commissioned Story tints its outline.
        paintCardShadow(painter, rect);
        const QColor fill = lit ? palette::selectionFill() : palette::surfaceRaised();
        const std::optional<QColor> tint = card.commissioned() ? std::optional<QColor>(palette::accent()) : std::nullopt;
        const QPen edge(tactilePlateOutline(tint, hovered ? 1.0 : 0.0, 0.0), 1);
        // The edge colour is part of the plate's key, so hovered and resting cards have separate
        // cached pictures.
        paintPlate(painter, rect, fill, edge.color(), false, [&fill, &edge](QPainter &into, const QRectF &plate) {
            into.fillPath(continuousRoundedRect(plate, 11), fill);
            into.setPen(edge);
            into.setBrush(Qt::NoBrush);
            into.drawPath(continuousRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 11));
        });
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
    } else {
        // An open slot keeps the empty plate's dashed edge; only a drag over it turns it green.
        paintDashedPlate(painter, rect, lit ? palette::selectionFill() : palette::boardSlotFill(),
                         m_targetCard == index ? palette::accent() : palette::border());
    }
    const QColor muted = palette::textMuted();
    const QRectF face = rect.adjusted(14, 8, -14, -8);
    drawBoardText(painter, QRectF(face.left(), face.top(), face.width() - 28, 14), monoFont(10), muted,
                  card.subtitle().toUpper());
    const QFont titleFont = interFont(16, FontWeight::Bold);
    const QFontMetricsF metrics(titleFont);
    qreal titleLeft = face.left();
    const qreal titleTop = face.top() + 17;
    if (!card.story) {
        // An open slot's title follows the "plus" symbol, centred on its first line.
        constexpr qreal plus = 12;
        // Centred on the line: a text height of 20 puts the 12-unit mark 4 below the title's top.
        const QRectF mark(titleLeft, titleTop + (metrics.height() - plus) / 2, plus, plus);
        tintedSymbolIcon(QStringLiteral("plus"), palette::entry(palette::Name::textPrimary))
            .paint(&painter, mark.toAlignedRect());
        // The shift of 18 applies to every line, so wrapped lines align with the first, and the
        // width taken below is already the narrower one.
        titleLeft += plus + 6;
    }
    const qreal titleWidth = face.right() - titleLeft;
    const QStringList lines = EditorialBoardLayout::titleLines(card.title(), titleFont, titleWidth);
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line(titleLeft, titleTop + i * metrics.lineSpacing(), titleWidth, metrics.height());
        drawBoardText(painter, line, titleFont, palette::textPrimary(), lines.at(i));
        if (index == focusedCard()) {
            const qreal baseline = line.top() + metrics.ascent();
            // A line that is elided is shorter than its full text, so the underline stops at the
            // line's width.
            const qreal width = std::min(metrics.horizontalAdvance(lines.at(i)), line.width());
            painter.setPen(QPen(palette::focusRing(), 1));
            // At least one unit below the baseline, plus half the stroke: a baseline at 40 and an
            // underline position of 0.6 give 41.5, so the line covers 41 to 42.
            const qreal y = baseline + std::max<qreal>(metrics.underlinePos(), 1) + 0.5;
            painter.drawLine(QPointF(line.left(), y), QPointF(line.left() + width, y));
        }
    }
    const QRectF line3(face.left(), face.bottom() - 16, face.width(), 16);
    qreal x = line3.left();
    if (card.cover()) {
        // The badge reports its width, and what follows starts five units after it; without a
        // cover the line starts at the left edge.
        x += paintCoverBadge(painter, line3) + 5;
    }
    if (!card.story) {
        drawBoardText(painter, QRectF(x, line3.top(), line3.right() - x, line3.height()), monoFont(9), muted,
                      QStringLiteral("Add a Story"));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(card.commissioned() ? palette::accent() : muted);
        painter.drawEllipse(QRectF(x, line3.center().y() - 2.5, 5, 5));
        // Five units for the dot and five of space.
        x += 10;
        const QFont lineFont = monoFont(9);
        // The owner gets at most half of what is left. With 200 units, a name needing 131 is held
        // to 100 and the stage gets 98; a name needing 61 keeps 61 and leaves the stage 137.
        const qreal ownerWidth = std::min(QFontMetricsF(lineFont).horizontalAdvance(card.story->ownerName) + 1,
                                          (line3.right() - x) / 2);
        drawBoardText(painter, QRectF(x, line3.top(), line3.right() - x - ownerWidth - 2, line3.height()), lineFont,
                      muted, card.story->stageLabel());
        drawBoardText(painter, QRectF(line3.right() - ownerWidth, line3.top(), ownerWidth, line3.height()), lineFont,
                      muted, card.story->ownerName, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The manage button's "ellipsis" symbol, 12 points, centred in its frame.
    constexpr qreal ellipsis = 12;
    const QRectF manage = card.manage();
    const QRectF mark(manage.center().x() - ellipsis / 2, manage.center().y() - ellipsis / 2, ellipsis, ellipsis);
    // The symbol is drawn without write access too, in the muted colour.
    tintedSymbolIcon(QStringLiteral("ellipsis"),
                     palette::entry(m_board->canWrite() ? palette::Name::textPrimary : palette::Name::textMuted))
        .paint(&painter, mark.toAlignedRect());
    if (index == focusedCard()) {
        // The keyboard is on the card: two points of the ring just outside
        // its edge, in the gap the board keeps round every card (inside, the
        // card's own edge and plates would hide part of it).
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(-2, -2, 2, 2), 7, 7);
    }
    if (index == focusedManage()) {
        // The keyboard is on the card's manage button: two points round it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette::focusRing(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(manage.adjusted(-1, -1, 1, 1), 4, 4);
    }
}

// "COVER" after a closed book, light on dark (dark on light), in a small rounded plate.
qreal EditorialBoardCanvas::paintCoverBadge(QPainter &painter, const QRectF &line) const
{
    const QFont font = monoFont(10, FontWeight::Bold);
    const QString text = QStringLiteral("COVER");
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
    constexpr qreal glyph = 10;
    // The plate grows with its text: a word 30 wide gives 7 + 10 + 4 + 30 + 7 = 58.
    const QRectF plate(line.left(), line.top(), 7 + glyph + 4 + textWidth + 7, line.height());
    painter.fillPath(continuousRoundedRect(plate, 4), palette::textPrimary());
    const QRectF mark(plate.left() + 7, plate.center().y() - glyph / 2, glyph, glyph);
    tintedSymbolIcon(QStringLiteral("book.closed.fill"), palette::entry(palette::Name::canvas))
        .paint(&painter, mark.toAlignedRect());
    drawBoardText(painter, QRectF(mark.right() + 4, plate.top(), textWidth + 1, plate.height()), font, palette::canvas(),
                  text);
    return plate.width();
}

void EditorialBoardCanvas::paintUnassigned(QPainter &painter) const
{
    painter.fillRect(m_layout.divider, palette::border());
    const QRectF header = m_layout.unassignedHeader;
    // Unassigned cards stand at the end of the card list, so the count is what follows the first
    // one: 12 cards with the first unassigned at index 9 give 3.
    const int count = int(m_layout.cards.size()) - m_layout.firstUnassigned;
    drawBoardText(painter, header, monoFont(10, FontWeight::Bold), palette::textPrimary(),
                  QStringLiteral("UNASSIGNED \u00b7 ") + QString::number(count));
    drawBoardText(painter, header, interFont(11), palette::textMuted(), QStringLiteral("Stories in this issue without a slot"),
                  Qt::AlignRight | Qt::AlignVCenter);
    // Comes after the cards in paintEvent(), so the wash is laid over whatever they drew in this
    // area.
    if (m_unassignedTarget)
        painter.fillPath(continuousRoundedRect(m_layout.grid, 11), palette::selectionFill());
    if (m_layout.emptyLine)
        drawBoardText(painter, *m_layout.emptyLine, interFont(12), palette::textMuted(), QStringLiteral("No unassigned Stories."));
}

} // namespace orvo
