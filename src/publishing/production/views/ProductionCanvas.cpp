/*
 * Paints a list of Stories as cards or table rows in one widget and lays reused child widgets over
 * them as progress strips. The geometry methods are arithmetic on the row index, page width and
 * mode; painting, hit testing, tooltips and strip placement share them, so a cell is clickable
 * where it is drawn. New rows, a mode switch or a new page size end in relayout(), while scrolling
 * goes through setVisibleArea() and moves strips only. Stage and projection are computed on first
 * use and stay cached until setRows() replaces the rows. Clicks, keys and strips all report
 * through the m_open callback.
 */
#include "publishing/production/views/ProductionCanvas.h"

#include "design/plate/Initials.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/production/views/EditorialConnectedProgress.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace orvo {

namespace {

constexpr int kCanvasPadding = 16;
// Clear of the filter bar's divider.
constexpr int kCanvasTop = 16;
constexpr int kCanvasGap = 13;
constexpr int kCardInsetX = 20;
constexpr int kCardInsetY = 14;
// Used for both the card strip and the table strip, so stripRect() must leave this height free in
// either mode.
constexpr int kCardStripHeight = 56;
constexpr int kTableInsetX = 14;
constexpr int kTableCellGap = 10;

// Text drawn in a box, wrapped and cut to `lines`.
void canvasText(QPainter &painter, const QRect &box, const QString &text, const QFont &font, const QColor &ink,
                int lines, int flags = Qt::AlignLeft | Qt::AlignTop)
{
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetrics metrics(font);
    // The box shrinks to whole lines, so the clip falls between lines: a 40-pixel box with
    // 19-pixel spacing and two lines becomes 38 high.
    QRect limited(box.topLeft(), QSize(box.width(), std::min(box.height(), metrics.lineSpacing() * lines)));
    // Shrinking kept the top edge, so vertically centred text needs its smaller box moved back to
    // the middle. Qt::AlignCenter contains this flag too, which is how the card's badge gets here.
    if (flags & Qt::AlignVCenter)
        limited.moveTop(box.top() + (box.height() - limited.height()) / 2);
    // A single line ends in an ellipsis when it is too wide; wrapped text has no ellipsis and is
    // simply clipped at the last line.
    if (lines == 1) {
        painter.drawText(limited, flags | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, box.width()));
        return;
    }
    painter.drawText(limited, flags | Qt::TextWordWrap, text);
}

// The owner's portrait: their photo, else initials on a raised disc.
void canvasPortrait(QPainter &painter, const QRect &box, const EditorialStory &story, OperatorPortraitSource *photos)
{
    const QString &name = story.ownerName;
    // A blank name draws nothing at all, not even a photo, since this test comes before the photo
    // lookup.
    if (name.trimmed().isEmpty())
        return;
    if (paintOperatorPhoto(painter, QRectF(box), photos, story.ownerId))
        return;
    painter.setPen(QPen(palette::border(), 1));
    painter.setBrush(palette::mutedSurface());
    painter.drawEllipse(box);
    const QString initials = leadingInitials(name, 2);
    painter.setFont(interFont(8, FontWeight::Bold));
    painter.setPen(palette::textSecondary());
    painter.drawText(box, Qt::AlignCenter, initials);
}

} // namespace

ProductionCanvas::ProductionCanvas(QWidget *parent)
    : QWidget(parent), m_owners(std::make_unique<OperatorPortraitFollower>(this))
{
    // First: naming the canvas makes its accessible reading when assistive
    // technology listens, and one made before the factory stays the generic one.
    installProductionCanvasAccessibility();
    setObjectName(QStringLiteral("productionCanvas"));
    setAccessibleName(QStringLiteral("Production Stories"));
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here because the header only forward-declares OperatorPortraitFollower, and unique_ptr
// needs the complete type to delete it.
ProductionCanvas::~ProductionCanvas() = default;

// Replaces the rows and with them the cached stages and projections. The workspace has to be
// stored before relayout(), because placing strips already projects the visible rows over it.
// Keyboard focus is kept by position, not by Story: with five new rows, index 4 stays focused and
// index 5 is dropped.
void ProductionCanvas::setRows(QList<EditorialStory> rows, std::optional<EditorialStoryWorkspace> workspace)
{
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (EditorialStory &story : rows)
        m_rows.append(Row{std::move(story), std::nullopt, std::nullopt});
    m_workspace = std::move(workspace);
    if (m_focused && *m_focused >= m_rows.size())
        m_focused.reset();
    // Every strip shows another Story now.
    for (auto &[index, strip] : m_strips) {
        // placeStrips() only moves a strip that is still in range and does not refill it, so a
        // strip left in use here would keep the groups and callback of the old Story at its index.
        strip->hide();
        m_spareStrips.append(strip);
    }
    m_strips.clear();
    relayout();
}

void ProductionCanvas::setTable(bool table)
{
    if (m_table == table)
        return;
    m_table = table;
    relayout();
}

// Changes just the arrow in the table header. The rows are drawn in the order setRows() received
// them, so a new order has to arrive through that call.
void ProductionCanvas::setSort(ProductionSort sort, bool ascending)
{
    m_sort = sort;
    m_ascending = ascending;
    update();
}

void ProductionCanvas::setPage(int width, int height)
{
    m_pageWidth = width;
    m_pageHeight = height;
    relayout();
}

// Repositions strips without resizing the canvas. The same area also bounds painting and hit
// testing through visibleRange(), so it has to follow each scroll.
void ProductionCanvas::setVisibleArea(const QRect &area)
{
    m_visible = area;
    placeStrips();
}

int ProductionCanvas::columns() const
{
    return m_pageWidth >= kTwoColumnWidth ? 2 : 1;
}

// A table does not shrink below its minimum: a 600-pixel page gives a 720-pixel canvas, wider than
// the page. Cards take the page width as it is.
int ProductionCanvas::contentWidth() const
{
    return m_table ? std::max(m_pageWidth, kTableMinimumWidth) : m_pageWidth;
}

// The row is const here but its cache is mutable, so painting and geometry code can fill it on
// demand.
EditorialProductionStage ProductionCanvas::stageOf(qsizetype index) const
{
    const Row &row = m_rows.at(index);
    if (!row.stage)
        row.stage = editorialProductionStage(row.story);
    return *row.stage;
}

// The returned reference points into m_rows and holds only until the rows are replaced.
const EditorialProductionProjection &ProductionCanvas::projection(qsizetype index) const
{
    const Row &row = m_rows.at(index);
    if (!row.projection)
        row.projection = makeProductionProjection(row.story, m_workspace ? &*m_workspace : nullptr);
    return *row.projection;
}

QRect ProductionCanvas::itemRect(qsizetype index) const
{
    // Rows are 72 high with one spare pixel between them for the divider, so row 2 starts at 36 +
    // 2 * 73 = 182.
    if (m_table)
        return QRect(0, headerHeight() + int(index) * (tableRowHeight() + 1), contentWidth(), tableRowHeight());
    const int cols = columns();
    const int width = std::max(10, (m_pageWidth - 2 * kCanvasPadding - (cols - 1) * kCanvasGap) / cols);
    const int col = int(index % cols);
    const int line = int(index / cols);
    return QRect(kCanvasPadding + col * (width + kCanvasGap), kCanvasTop + line * (kCardHeight + kCanvasGap), width,
                 kCardHeight);
}

QRect ProductionCanvas::storyCellRect(qsizetype index) const
{
    const QRect row = itemRect(index);
    return QRect(row.left() + kTableInsetX, row.top(), int(0.2 * contentWidth()), row.height());
}

// Measured from the right edge, with the owner column outside it. At a content width of 1000 the
// cell starts at 999 - 14 - 100 - 10 - 200 = 675 and is 200 wide.
QRect ProductionCanvas::actionCellRect(qsizetype index) const
{
    const QRect row = itemRect(index);
    const int w = contentWidth();
    const int owner = int(0.1 * w);
    const int action = int(0.2 * w);
    return QRect(row.right() - kTableInsetX - owner - kTableCellGap - action, row.top(), action, row.height());
}

// A card's strip sits near its bottom edge. In a table it fills what the Story and action cells
// leave over: at width 1000 it runs from x 223 for 442 pixels, ending one gap before the action
// cell.
QRect ProductionCanvas::stripRect(qsizetype index) const
{
    const QRect item = itemRect(index);
    if (!m_table)
        return QRect(item.left() + kCardInsetX, item.bottom() - 12 - kCardStripHeight, item.width() - 2 * kCardInsetX,
                     kCardStripHeight);
    const QRect story = storyCellRect(index);
    const QRect action = actionCellRect(index);
    const int left = story.right() + kTableCellGap;
    return QRect(left, item.top() + (item.height() - kCardStripHeight) / 2, action.left() - kTableCellGap - left,
                 kCardStripHeight);
}

QRect ProductionCanvas::headerRect(ProductionSort sort) const
{
    const int w = contentWidth();
    const QRect story(kTableInsetX, 0, int(0.2 * w), headerHeight());
    switch (sort) {
    case ProductionSort::story:
        return story;
    case ProductionSort::stage:
        // Starts at the same x as the strip column, since the stage has no column of its own; the
        // row writes it under the title.
        return QRect(story.right() + kTableCellGap, 0, 120, headerHeight());
    case ProductionSort::owner:
        return QRect(w - kTableInsetX - int(0.1 * w), 0, int(0.1 * w), headerHeight());
    }
    return {};
}

QSize ProductionCanvas::sizeHint() const
{
    if (m_rows.isEmpty())
        return QSize(contentWidth(), 0);
    const QRect last = itemRect(m_rows.size() - 1);
    // QRect::bottom() is the last pixel inside, hence the extra 1. Three cards in two columns end
    // at 520, which makes the canvas 520 + 1 + 16 = 537 high. A table adds its divider instead of
    // padding and is at least as tall as the page.
    const int bottom = last.bottom() + 1 + (m_table ? 1 : kCanvasPadding);
    return QSize(contentWidth(), std::max(bottom, m_table ? m_pageHeight : 0));
}

void ProductionCanvas::relayout()
{
    // The explicit update() below is still needed, because resizing to an unchanged size repaints
    // nothing.
    resize(sizeHint());
    placeStrips();
    update();
}

// Gives a half-open range of row indices, rounded out to whole lines of cards. With two columns
// and an area from y 600 to 1199, the first line is (600 - 16) / 259 = 2 and the end line (1199 -
// 16) / 259 + 1 = 5, so the range is 4 to 10. Both ends are capped at the row count.
QPair<qsizetype, qsizetype> ProductionCanvas::visibleRange() const
{
    if (m_rows.isEmpty())
        return {0, 0};
    // Until the page says what is on screen: its first screen.
    const QRect area = m_visible.isValid() ? m_visible : QRect(0, 0, contentWidth(), m_pageHeight);
    // Before setPage() the page height is 0, so the fallback area is empty and nothing is
    // projected or placed.
    if (area.isEmpty())
        return {0, 0};
    const int step = m_table ? tableRowHeight() + 1 : kCardHeight + kCanvasGap;
    const int top = std::max(0, area.top() - headerHeight() - (m_table ? 0 : kCanvasTop));
    const int per = m_table ? 1 : columns();
    const qsizetype first = qsizetype(top / step) * per;
    const qsizetype last = qsizetype((std::max(0, area.bottom() - headerHeight() - (m_table ? 0 : kCanvasTop)) / step) + 1) * per;
    return {std::min(first, m_rows.size()), std::min(last, m_rows.size())};
}

// Runs in two passes: strips outside the range are released first, so that the second pass can
// reuse them before creating new ones. The number of strips therefore follows the most rows in
// range at once, not the length of the list.
void ProductionCanvas::placeStrips()
{
    const auto [first, last] = visibleRange();
    // Strips that scrolled away go back to the spares.
    for (auto it = m_strips.begin(); it != m_strips.end();) {
        if (it->first < first || it->first >= last) {
            it->second->hide();
            m_spareStrips.append(it->second);
            it = m_strips.erase(it);
        } else {
            it->second->setGeometry(stripRect(it->first));
            ++it;
        }
    }
    for (qsizetype i = first; i < last; ++i) {
        if (stripFor(i))
            continue;
        EditorialConnectedProgress *strip = m_spareStrips.isEmpty() ? new EditorialConnectedProgress(this)
                                                                    : m_spareStrips.takeLast();
        // A spare strip still carries its previous Story, so its content, selection and callback
        // are all set again here.
        const EditorialProductionProjection &shown = projection(i);
        strip->setCompact(true);
        strip->setDormant(false, QStringLiteral("Commission this Story first."));
        strip->setGroups(shown.groups);
        strip->setSelected(productionStageGroup(stageOf(i)));
        // The callback keeps the Story's id rather than its row index. It reads m_open when it
        // runs, so a handler set after the strip was placed still works.
        const QUuid id = m_rows.at(i).story.id;
        strip->setActivate([this, id](const EditorialProductionGroup &group) {
            if (m_open)
                m_open(id, group.id, std::nullopt);
        });
        strip->setGeometry(stripRect(i));
        // Spares were hidden when released, and a child created after its parent is shown stays
        // hidden until told otherwise.
        strip->show();
        m_strips.emplace_back(i, strip);
    }
}

EditorialConnectedProgress *ProductionCanvas::stripFor(qsizetype index) const
{
    for (const auto &[at, strip] : m_strips) {
        if (at == index)
            return strip;
    }
    return nullptr;
}

QString ProductionCanvas::cardAccessibleName(qsizetype index) const
{
    return QStringLiteral("Open Production Story: %1, %2, %3")
        .arg(story(index).title, editorialProductionStageLabel(stageOf(index)), projection(index).nextAction);
}

void ProductionCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    if (m_table && dirty.top() < headerHeight())
        paintHeader(painter);
    const auto [first, last] = visibleRange();
    for (qsizetype i = first; i < last; ++i) {
        // The extra pixel covers the table divider, which lies just below the row's rectangle;
        // without it, a repaint touching only that line would skip it.
        if (!itemRect(i).adjusted(0, 0, 0, 1).intersects(dirty))
            continue;
        if (m_table)
            paintTableRow(painter, i);
        else
            paintCard(painter, i);
    }
}

void ProductionCanvas::paintHeader(QPainter &painter) const
{
    const QFont font = monoFont(10, FontWeight::Bold);
    const QColor ink = palette::textSecondary();
    for (const ProductionSort sort : {ProductionSort::story, ProductionSort::stage, ProductionSort::owner}) {
        QString caption = productionSortText(sort).toUpper();
        if (sort == m_sort)
            caption += m_ascending ? QStringLiteral(" \u25B4") : QStringLiteral(" \u25BE");
        canvasText(painter, headerRect(sort), caption, font, ink, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Row 0 stands in for the column here: itemRect() is pure arithmetic, and only the x position
    // and width are used.
    const QRect action = actionCellRect(0);
    canvasText(painter, QRect(action.left(), 0, action.width(), headerHeight()), QStringLiteral("NEXT ACTION"), font,
               ink, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void ProductionCanvas::paintTableRow(QPainter &painter, qsizetype index) const
{
    const Row &row = m_rows.at(index);
    const QRect item = itemRect(index);
    const QRect story = storyCellRect(index).adjusted(0, 7, 0, -7);
    const QFont titleFont = interFont(16, FontWeight::Bold);
    const QFontMetrics titleMetrics(titleFont);
    // The title is measured wrapped, in a box tall enough not to limit it, then capped at two
    // lines. Title, a 4-pixel gap and the 13-pixel stage line are centred as one block: in the 58
    // pixels available, a 19-pixel title starts 11 down and a 38-pixel one 1 down.
    const int titleHeight = std::min(2 * titleMetrics.lineSpacing(),
                                     titleMetrics.boundingRect(QRect(0, 0, story.width(), 1000), Qt::TextWordWrap,
                                                               row.story.title).height());
    const int top = story.top() + (story.height() - titleHeight - 4 - 13) / 2;
    canvasText(painter, QRect(story.left(), top, story.width(), titleHeight), row.story.title, titleFont,
               palette::textPrimary(), 2);
    canvasText(painter, QRect(story.left(), top + titleHeight + 4, story.width(), 13),
               editorialProductionStageLabel(stageOf(index)).toUpper(), monoFont(10), palette::textSecondary(), 1);
    const EditorialProductionProjection &shown = projection(index);
    const QRect action = actionCellRect(index).adjusted(0, 7, 0, -7);
    canvasText(painter, action, shown.nextAction, interFont(12),
               shown.attention ? palette::warning() : palette::textPrimary(), 2, Qt::AlignLeft | Qt::AlignVCenter);
    const int ownerLeft = action.right() + kTableCellGap;
    const QRect portrait(ownerLeft, item.center().y() - 9, 18, 18);
    canvasPortrait(painter, portrait, row.story, m_owners->source());
    canvasText(painter, QRect(portrait.right() + 5, item.top() + 7, item.right() - kTableInsetX - portrait.right() - 5,
                              item.height() - 14),
               row.story.ownerName, interFont(11), palette::textPrimary(), 2, Qt::AlignLeft | Qt::AlignVCenter);
    painter.fillRect(QRect(item.left(), item.bottom() + 1, item.width(), 1), palette::border());
    if (hasFocus() && m_focused && *m_focused == index) {
        // Drawing initials leaves the disc's fill in the painter, and drawRect() would then cover
        // the finished row with it.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette::focusRing(), 1));
        painter.drawRect(QRectF(item).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void ProductionCanvas::paintCard(QPainter &painter, qsizetype index) const
{
    const Row &row = m_rows.at(index);
    // Half a pixel inward puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two.
    const QRectF plate = QRectF(itemRect(index)).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(plate, 10);
    painter.fillPath(shape, palette::surface());
    // The previous card's portrait may have left a brush set, which drawPath() would use to fill
    // over this plate.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette::border(), 1));
    painter.drawPath(shape);
    if (hasFocus() && m_focused && *m_focused == index) {
        painter.setPen(QPen(palette::focusRing(), 1));
        painter.drawPath(continuousRoundedRect(plate.adjusted(1, 1, -1, -1), 10));
    }

    const QRect item = itemRect(index);
    const int left = item.left() + kCardInsetX;
    const int width = item.width() - 2 * kCardInsetX;
    int y = item.top() + kCardInsetY;
    const QFont ownerFont = interFont(11);
    // A long owner name gets at most a third of the width and is elided. With 310 pixels and a
    // 60-pixel name, the title takes 208, the portrait starts at 220 and the name at 250, leaving
    // 12 pixels on both sides of the portrait.
    const int ownerWidth = std::min(QFontMetrics(ownerFont).horizontalAdvance(row.story.ownerName), width / 3);
    const int titleWidth = width - ownerWidth - 18 - 24;
    canvasText(painter, QRect(left, y, titleWidth, 40), row.story.title, interFont(16, FontWeight::Bold),
               palette::textPrimary(), 2);
    canvasPortrait(painter, QRect(left + titleWidth + 12, y + 2, 18, 18), row.story, m_owners->source());
    canvasText(painter, QRect(left + width - ownerWidth, y + 3, ownerWidth, 16), row.story.ownerName, ownerFont,
               palette::textSecondary(), 1);
    // From here the offsets are fixed whatever the title's length: badge at 58 from the card's
    // top, caption at 86, next action from 100 to 134. The rule sits at 165 and the strip at 177,
    // so changing a height here or kCardHeight means checking this sum again.
    y += 36 + 8;

    const QFont badgeFont = monoFont(11, FontWeight::Bold);
    const QString badge = editorialProductionStageLabel(stageOf(index)).toUpper();
    const QRectF badgeRect(left, y, QFontMetrics(badgeFont).horizontalAdvance(badge) + 14, 20);
    painter.fillPath(continuousRoundedRect(badgeRect, 6), palette::mutedSurface());
    canvasText(painter, badgeRect.toRect(), badge, badgeFont, palette::textPrimary(), 1, Qt::AlignCenter);
    y += 20 + 8;

    canvasText(painter, QRect(left, y, width, 13), QStringLiteral("NEXT ACTION"), monoFont(9, FontWeight::Bold),
               palette::textSecondary(), 1);
    y += 14;
    const EditorialProductionProjection &shown = projection(index);
    canvasText(painter, QRect(left, y, width, 34), shown.nextAction, interFont(12),
               shown.attention ? palette::warning() : palette::textSecondary(), 2);
    // The rule is placed from the strip, not from y, so it stays 12 pixels above the strip.
    const QRect strip = stripRect(index);
    painter.fillRect(QRect(left, strip.top() - 12, width, 1), palette::border());
}

// Searches just the rows on screen and gives -1 for the header, the gaps between cards and a
// table's divider line.
qsizetype ProductionCanvas::indexAt(const QPoint &point) const
{
    const auto [first, last] = visibleRange();
    for (qsizetype i = first; i < last; ++i) {
        if (itemRect(i).contains(point))
            return i;
    }
    return -1;
}

void ProductionCanvas::openCard(qsizetype index)
{
    if (!m_open)
        return;
    const EditorialStory &shown = story(index);
    m_open(shown.id, productionCardGroup(stageOf(index), projection(index)), std::nullopt);
}

void ProductionCanvas::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here too.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void ProductionCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // The header is handled first and ends the click there, even between two captions. In card
    // mode its height is 0, so this branch is for tables alone.
    if (m_table && at.y() < headerHeight()) {
        for (const ProductionSort sort : {ProductionSort::story, ProductionSort::stage, ProductionSort::owner}) {
            if (headerRect(sort).contains(at) && m_chooseSort)
                m_chooseSort(sort);
        }
        return;
    }
    const qsizetype index = indexAt(at);
    if (index < 0)
        return;
    if (!m_table) {
        m_focused = index;
        openCard(index);
    } else if (storyCellRect(index).contains(at)) {
        if (m_open)
            m_open(story(index).id, std::nullopt, std::nullopt);
    } else if (actionCellRect(index).contains(at)) {
        if (m_open)
            m_open(story(index).id, std::nullopt, projection(index).actionTarget);
    }
}

void ProductionCanvas::keyPressEvent(QKeyEvent *event)
{
    // Also protects the clamp below, whose upper bound would be -1 for an empty list.
    if (m_rows.isEmpty())
        return QWidget::keyPressEvent(event);
    const qsizetype step = m_table ? 1 : columns();
    // With no focus yet, -1 makes the first arrow key, whichever it is, land on row 0.
    const qsizetype at = m_focused.value_or(-1);
    qsizetype next = at;
    switch (event->key()) {
    case Qt::Key_Up: next = at < 0 ? 0 : at - step; break;
    case Qt::Key_Down: next = at < 0 ? 0 : at + step; break;
    case Qt::Key_Left: next = at < 0 ? 0 : at - 1; break;
    case Qt::Key_Right: next = at < 0 ? 0 : at + 1; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (at < 0)
            return QWidget::keyPressEvent(event);
        activate(at);
        return;
    default: return QWidget::keyPressEvent(event);
    }
    // Steps past an end stop at the first or last row instead of wrapping: in two columns, Up from
    // index 1 gives -1 and lands on 0, and Down from 4 of six rows gives 6 and lands on 5.
    m_focused = std::clamp(next, qsizetype(0), m_rows.size() - 1);
    update();
    // Sent before the announcement, so listeners connected directly can bring the row into view
    // first.
    emit focusMoved(itemRect(*m_focused));
    announceFocus();
}

void ProductionCanvas::activate(qsizetype index)
{
    // Callable from outside with any index, so the range is checked before story() reads the row.
    if (index < 0 || index >= m_rows.size())
        return;
    if (!m_table)
        openCard(index);
    else if (m_open)
        m_open(story(index).id, std::nullopt, std::nullopt);
}

bool ProductionCanvas::event(QEvent *event)
{
    // The table cell clips the next action to two lines, so its tooltip gives the whole text.
    // Returning true keeps QWidget from handling the event as well; in card mode it goes to
    // QWidget as usual.
    if (event->type() == QEvent::ToolTip && m_table) {
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype index = indexAt(help->pos());
        if (index >= 0 && actionCellRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), plainToolTip(projection(index).nextAction), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace orvo
