/*
 * Computes the geometry of the whole board in one pass and answers which card or column end lies
 * under a point. make first sorts slots by chapter and finds their occupants, then places the
 * columns from left to right and the unassigned Stories in a three-column grid below the tallest
 * one. All cards go into one flat list, slots first, so an index from cardAt is valid for either
 * kind. Nothing here paints or changes the board.
 */
#include "publishing/board/views/EditorialBoardLayout.h"

#include "publishing/board/EditorialBoardState.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvo {

using Layout = EditorialBoardLayout;

QRectF EditorialBoardLayout::Card::manage() const
{
    // For a card whose right edge is at 300 the button spans 269 to 295, leaving a margin of 5.
    return QRectF(rect.right() - 5 - 26, rect.top() + 5, 26, 24);
}

QString EditorialBoardLayout::Card::title() const
{
    // A Story's title wins over that of the slot it stands in.
    return story ? story->title : slot ? slot->title : QStringLiteral("Open slot");
}

QStringList EditorialBoardLayout::titleLines(const QString &title, const QFont &font, qreal width)
{
    QStringList lines;
    if (title.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The second line is made from all the remaining text, not just the part the layout
        // fitted, so that the ellipsis appears when more follows.
        if (i == 1) {
            // The last line takes the rest, cut where it no longer fits.
            lines.append(QFontMetricsF(font).elidedText(title.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QString EditorialBoardLayout::Card::subtitle() const
{
    return story ? story->formatName.value_or(QStringLiteral("Format not selected")) : QStringLiteral("Open slot");
}

bool EditorialBoardLayout::Card::cover() const
{
    return story && story->isCover.value_or(false);
}

bool EditorialBoardLayout::Card::commissioned() const
{
    return story && !story->archived && story->stage != QLatin1String("paused") && story->commission
           && story->commission->state == QLatin1String("commissioned");
}

// The Story's id comes before the slot's, so a filled card is known by its Story; a card with
// neither gives a null id.
QUuid EditorialBoardLayout::Card::key() const
{
    return story ? story->id : slot ? slot->id : QUuid();
}

QString EditorialBoardLayout::Card::accessibleName() const
{
    const QStringList parts{title(),
                            subtitle(),
                            story ? story->stageLabel() : QStringLiteral("Empty slot"),
                            cover() ? QStringLiteral("Cover Story") : QString(),
                            story ? story->ownerName : QStringLiteral("Create Story")};
    QStringList shown;
    for (const QString &part : parts)
        if (!part.isEmpty())
            shown.append(part);
    return shown.join(QStringLiteral(", "));
}

qreal EditorialBoardLayout::columnWidthFor(qreal availableWidth)
{
    // Rounded down to whole units: a width of 1000 gives 313 rather than 313.33, unless the
    // minimum column is wider.
    return std::max(std::floor((availableWidth - 60) / 3), kMinimumColumn);
}

EditorialBoardLayout EditorialBoardLayout::make(const EditorialBoardState &board, QSizeF available)
{
    Layout layout;
    const qreal w = columnWidthFor(available.width());
    layout.columnWidth = w;
    layout.unassignedWidth = 3 * w + 2 * kColumnGap;

    const QList<EditorialBoardChapter> chapters = board.chapters();
    const QList<EditorialBoardSlot> slotList = board.visibleSlots();
    QSet<QUuid> shownChapters;
    for (const EditorialBoardChapter &chapter : chapters)
        shownChapters.insert(chapter.id);
    // A slot of an archived or missing chapter stands with the slots without chapter.
    QHash<QUuid, QList<EditorialBoardSlot>> byChapter;
    QList<EditorialBoardSlot> loose;
    for (const EditorialBoardSlot &slot : slotList) {
        if (slot.chapterId && shownChapters.contains(*slot.chapterId))
            byChapter[*slot.chapterId].append(slot);
        else
            loose.append(slot);
    }
    // Occupants in one pass: the first assignment naming a slot holds it.
    QHash<QUuid, EditorialStory> occupants;
    // Without a record no slot has an occupant. Assignments whose Story is not among the issue's
    // Stories are passed over and do not hold the slot.
    if (board.record()) {
        QHash<QUuid, EditorialStory> stories;
        for (const EditorialStory &story : board.issueStories())
            stories.insert(story.id, story);
        for (const EditorialBoardAssignment &entry : board.record()->assignments) {
            if (entry.slotId && !occupants.contains(*entry.slotId) && stories.contains(entry.id))
                occupants.insert(*entry.slotId, stories.value(entry.id));
        }
    }

    qreal x = kPadding;
    qreal rowBottom = kPadding;
    // Appends one column with its cards and moves `x` on to the next; `rowBottom` keeps the lowest
    // edge of all columns.
    const auto addColumn = [&](std::optional<EditorialBoardChapter> chapter, QString title,
                               const QList<EditorialBoardSlot> &cells) {
        Column column;
        column.chapter = std::move(chapter);
        column.title = std::move(title);
        column.slotCount = int(cells.size());
        // Read before the cards are added, so the column's cards run from here for slotCount
        // entries.
        column.firstCard = int(layout.cards.size());
        qreal y = kPadding;
        column.header = QRectF(x, y, w, kHeaderHeight);
        const qreal menuWidth = column.chapter ? 20 : 0;
        // With x = 0 and w = 300 the plus button starts at 252 and ends at 274, 6 before the menu
        // at 280. Without a chapter there is no menu and it starts at 278.
        column.plus = QRectF(x + w - menuWidth - (column.chapter ? 6 : 0) - 22, y + 3, 22, 24);
        if (column.chapter)
            column.menu = QRectF(x + w - 20, y + 3, 20, 24);
        y += kHeaderHeight + kItemGap;
        for (const EditorialBoardSlot &slot : cells) {
            Card card{QRectF(x, y, w, kCardHeight), slot, std::nullopt};
            if (const auto held = occupants.constFind(slot.id); held != occupants.constEnd())
                card.story = *held;
            layout.cards.append(card);
            y += kCardHeight + kItemGap;
        }
        column.placeholder = cells.isEmpty();
        column.end = QRectF(x, y, w, column.placeholder ? kCardHeight : kColumnEndHeight);
        y += column.end.height();
        column.rect = QRectF(x, kPadding, w, y - kPadding);
        rowBottom = std::max(rowBottom, y);
        layout.columns.append(column);
        x += w + kColumnGap;
    };
    for (const EditorialBoardChapter &chapter : chapters)
        addColumn(chapter, chapter.title, byChapter.value(chapter.id));
    // Even a board without chapters or slots gets this column, so there is always at least one to
    // click or drop on.
    if (chapters.isEmpty() || !loose.isEmpty())
        addColumn(std::nullopt, QStringLiteral("SLOTS"), loose);
    // Takes back the gap added after the last column.
    const qreal rowRight = x - kColumnGap;

    const qreal u = layout.unassignedWidth;
    qreal y = rowBottom + kSectionGap;
    layout.divider = QRectF(kPadding, y, u, 1);
    y += 1 + kSectionGap;
    layout.unassignedHeader = QRectF(kPadding, y, u, 20);
    y += 20 + kSectionGap;

    const QList<EditorialStory> unassigned = board.unassignedStories();
    // Cards from this index on are unassigned Stories; those before it stand in slots.
    layout.firstUnassigned = int(layout.cards.size());
    // Rounds up to full rows: 3 Stories give 1 row, 4 give 2, none give 0.
    const qsizetype rows = (unassigned.size() + 2) / 3;
    const qreal gridHeight = rows == 0 ? 0 : rows * kCardHeight + (rows - 1) * kItemGap;
    // The grid reaches 8 beyond its cards on each side, and without Stories it still keeps a
    // height of 16 to drop on.
    layout.grid = QRectF(kPadding, y, u + 16, gridHeight + 16);
    for (qsizetype i = 0; i < unassigned.size(); ++i) {
        // The Story at index 4 lands in column 1 of row 1, both counted from 0.
        const qreal cx = kPadding + 8 + (i % 3) * (w + kColumnGap);
        const qreal cy = y + 8 + (i / 3) * (kCardHeight + kItemGap);
        layout.cards.append(Card{QRectF(cx, cy, w, kCardHeight), std::nullopt, unassigned.at(i)});
    }
    y = layout.grid.bottom();
    if (unassigned.isEmpty()) {
        y += kSectionGap;
        layout.emptyLine = QRectF(kPadding, y, u, 18);
        y += 18;
    }
    // Never smaller than the available area, and larger when the columns or the grid need more
    // room.
    layout.size = QSizeF(std::max({available.width(), rowRight + kPadding, kPadding + u + kPadding}),
                         std::max(available.height(), y + kPadding));
    return layout;
}

int EditorialBoardLayout::cardAt(const QPointF &point) const
{
    for (int i = 0; i < cards.size(); ++i) {
        if (cards.at(i).rect.contains(point))
            return i;
    }
    return -1;
}

int EditorialBoardLayout::columnEndAt(const QPointF &point) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).end.contains(point))
            return i;
    }
    return -1;
}

} // namespace orvo
