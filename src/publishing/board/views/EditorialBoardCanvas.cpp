// The board area's painting; its input is in EditorialBoardCanvasInput.cpp.
#include "publishing/board/views/EditorialBoardCanvas.h"

#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "platform/json/UuidText.h"
#include "publishing/board/EditorialBoardState.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace orvo {

namespace {

// The plate under a Story that is commissioned takes the accent.
bool boardCardCommissioned(const EditorialStory &story)
{
    return !story.archived && story.stage != QLatin1String("paused") && story.commission
           && story.commission->state == QLatin1String("commissioned");
}

void drawBoardText(QPainter &painter, const QRectF &rect, const QFont &font, const QColor &color, const QString &text,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
}

} // namespace

EditorialBoardCanvas::EditorialBoardCanvas(EditorialDeskState &desk, EditorialBoardState &board, Edit edit,
                                           QWidget *parent)
    : QWidget(parent), m_desk(desk), m_board(&board), m_edit(std::move(edit))
{
    setAcceptDrops(true);
    setMouseTracking(true);
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { update(); });
}

void EditorialBoardCanvas::relayout(QSizeF available)
{
    if (!m_board)
        return;
    m_layout = EditorialBoardLayout::make(*m_board, available);
    m_hoveredCard = -1;
    m_hoveredEnd = -1;
    const QSize size = m_layout.size.toSize();
    setMinimumSize(size);
    resize(size);
    update();
}

void EditorialBoardCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF exposed = event->rect();
    painter.fillRect(exposed, palette::boardBackdrop());
    if (!m_board)
        return;
    for (const EditorialBoardLayout::Column &column : m_layout.columns) {
        if (column.rect.intersects(exposed))
            paintColumn(painter, column);
    }
    for (int i = 0; i < m_layout.cards.size(); ++i) {
        if (m_layout.cards.at(i).rect.intersects(exposed))
            paintCard(painter, i);
    }
    paintUnassigned(painter);
}

void EditorialBoardCanvas::paintPlate(QPainter &painter, const QRectF &rect, bool target, bool hovered) const
{
    const QPainterPath shape = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 11);
    QColor fill = palette::boardSlotFill();
    QColor border = palette::border();
    if (target) {
        fill = palette::selectionFill();
        border = palette::accent();
    } else if (hovered) {
        fill = palette::textPrimary();
        fill.setAlphaF(0.03);
        border = palette::textMuted();
    }
    painter.fillPath(shape, fill);
    QPen pen(border, 1);
    pen.setDashPattern({4, 4});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void EditorialBoardCanvas::paintColumn(QPainter &painter, const EditorialBoardLayout::Column &column) const
{
    const bool arrange = m_board->canWrite();
    const QColor muted = palette::textMuted();
    const QRectF header = column.header;
    const QString count = QString::number(column.slotCount);
    const QFont countFont = monoFont(9);
    const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
    const qreal countRight = column.plus.left() - 6;
    drawBoardText(painter, QRectF(header.left(), header.top(), countRight - countWidth - 10 - header.left(), header.height()),
                  monoFont(10, FontWeight::Bold), palette::textPrimary(), column.title.toUpper());
    drawBoardText(painter, QRectF(countRight - countWidth, header.top(), countWidth + 1, header.height()), countFont,
                  muted, count);
    drawBoardText(painter, column.plus, interFont(16), arrange ? palette::textPrimary() : muted, QStringLiteral("+"),
                  Qt::AlignCenter);
    if (column.menu)
        drawBoardText(painter, *column.menu, interFont(14, FontWeight::Bold), arrange ? palette::textPrimary() : muted,
                      QStringLiteral("\u00b7\u00b7\u00b7"), Qt::AlignCenter);

    const bool target = column.chapter && m_chapterTarget == column.chapter->id;
    const int index = int(&column - m_layout.columns.constData());
    if (column.placeholder) {
        paintPlate(painter, column.end, target, arrange && m_hoveredEnd == index);
        const QString text = column.chapter ? QStringLiteral("+  Add slot to ") + column.chapter->title
                                            : QStringLiteral("+  Add first slot");
        drawBoardText(painter, column.end.adjusted(14, 0, -14, 0), interFont(13), palette::textSecondary(), text,
                      Qt::AlignCenter);
    } else if (target) {
        painter.fillPath(continuousRoundedRect(column.end, 6), palette::selectionFill());
    }
}

void EditorialBoardCanvas::paintCard(QPainter &painter, int index) const
{
    const EditorialBoardLayout::Card &card = m_layout.cards.at(index);
    const QRectF rect = card.rect;
    const bool highlighted = m_hoveredCard == index || m_targetCard == index;
    const QPainterPath shape = continuousRoundedRect(rect, 11);
    if (!card.story && !highlighted) {
        paintPlate(painter, rect, false, false);
    } else {
        painter.fillPath(shape, highlighted ? palette::selectionFill() : palette::surfaceInset());
        QPen edge(card.story && boardCardCommissioned(*card.story) ? palette::accent() : palette::border(), 1);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 11));
    }
    const QColor muted = palette::textMuted();
    const QString subtitle = card.story ? card.story->formatName.value_or(QStringLiteral("Format not selected"))
                                        : QStringLiteral("Open slot");
    const QString title = card.story ? card.story->title : card.slot ? card.slot->title : QStringLiteral("Open slot");
    const QRectF face = rect.adjusted(14, 8, -14, -8);
    drawBoardText(painter, QRectF(face.left(), face.top(), face.width() - 28, 14), monoFont(10), muted, subtitle.toUpper());
    drawBoardText(painter, QRectF(face.left(), face.top() + 17, face.width(), 24), interFont(16, FontWeight::Bold),
                  palette::textPrimary(), card.story ? title : QStringLiteral("+ ") + title);
    const QRectF line3(face.left(), face.bottom() - 16, face.width(), 16);
    qreal x = line3.left();
    if (card.story && card.story->isCover.value_or(false)) {
        const QFont badgeFont = monoFont(10, FontWeight::Bold);
        const QString badge = QStringLiteral("COVER");
        const qreal width = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 14;
        const QRectF plate(x, line3.top(), width, line3.height());
        painter.fillPath(continuousRoundedRect(plate, 4), palette::textPrimary());
        drawBoardText(painter, plate, badgeFont, palette::canvas(), badge, Qt::AlignCenter);
        x += width + 5;
    }
    if (!card.story) {
        drawBoardText(painter, QRectF(x, line3.top(), line3.right() - x, line3.height()), monoFont(9), muted,
                      QStringLiteral("Add a Story"));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(boardCardCommissioned(*card.story) ? palette::accent() : muted);
        painter.drawEllipse(QRectF(x, line3.center().y() - 2.5, 5, 5));
        x += 10;
        const QFont lineFont = monoFont(9);
        const qreal ownerWidth = std::min(QFontMetricsF(lineFont).horizontalAdvance(card.story->ownerName) + 1,
                                          (line3.right() - x) / 2);
        drawBoardText(painter, QRectF(x, line3.top(), line3.right() - x - ownerWidth - 2, line3.height()), lineFont,
                      muted, card.story->stageLabel());
        drawBoardText(painter, QRectF(line3.right() - ownerWidth, line3.top(), ownerWidth, line3.height()), lineFont,
                      muted, card.story->ownerName, Qt::AlignRight | Qt::AlignVCenter);
    }
    drawBoardText(painter, card.manage(), interFont(14, FontWeight::Bold),
                  m_board->canWrite() ? palette::textPrimary() : muted, QStringLiteral("\u00b7\u00b7\u00b7"),
                  Qt::AlignCenter);
}

void EditorialBoardCanvas::paintUnassigned(QPainter &painter) const
{
    painter.fillRect(m_layout.divider, palette::border());
    const QRectF header = m_layout.unassignedHeader;
    const int count = int(m_layout.cards.size()) - m_layout.firstUnassigned;
    drawBoardText(painter, header, monoFont(10, FontWeight::Bold), palette::textPrimary(),
                  QStringLiteral("UNASSIGNED \u00b7 ") + QString::number(count));
    drawBoardText(painter, header, interFont(11), palette::textMuted(), QStringLiteral("Stories in this issue without a slot"),
                  Qt::AlignRight | Qt::AlignVCenter);
    if (m_unassignedTarget)
        painter.fillPath(continuousRoundedRect(m_layout.grid, 11), palette::selectionFill());
    if (m_layout.emptyLine)
        drawBoardText(painter, *m_layout.emptyLine, interFont(12), palette::textMuted(), QStringLiteral("No unassigned Stories."));
    if (m_layout.noticeLine && m_board->notice())
        drawBoardText(painter, *m_layout.noticeLine, interFont(12), palette::textMuted(), *m_board->notice());
}

} // namespace orvo
