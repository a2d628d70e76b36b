#pragma once

#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/board/EditorialBoardRecords.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialBoardState;

// Where everything of the By Issue board area stands, computed from the
// store for one available size: the chapter columns (then the column of
// slots without a visible chapter), their cards and column ends, the
// Unassigned header and grid. Pure: the canvas paints and hit-tests it.
struct EditorialBoardLayout
{
    static constexpr qreal kPadding = 16;
    static constexpr qreal kColumnGap = 14;
    static constexpr qreal kCardHeight = 90;
    static constexpr qreal kHeaderHeight = 30;
    static constexpr qreal kItemGap = 10;
    static constexpr qreal kSectionGap = 22;
    static constexpr qreal kColumnEndHeight = 30;
    static constexpr qreal kMinimumColumn = 244;

    struct Card
    {
        QRectF rect;
        std::optional<EditorialBoardSlot> slot;
        std::optional<EditorialStory> story;
        // The manage button's rectangle at the card's top trailing corner.
        QRectF manage() const;
        // What the card shows: the Story's title, else the slot's; the
        // Story's format (or that it has none), else "Open slot".
        QString title() const;
        QString subtitle() const;
        bool cover() const;
        bool commissioned() const;
        // The Story's id where there is one, else the slot's: the card's identity across re-layouts.
        QUuid key() const;
        // Its spoken name: title, subtitle, stage, cover and owner.
        QString accessibleName() const;
    };
    struct Column
    {
        std::optional<EditorialBoardChapter> chapter;
        QString title;
        int slotCount = 0;
        QRectF rect;
        QRectF header;
        QRectF plus;
        std::optional<QRectF> menu; // a chapter's menu button
        QRectF end;                 // the column end: a drop strip, or the add-slot placeholder
        bool placeholder = false;
        int firstCard = 0; // index of its first card in `cards`
    };

    qreal columnWidth = kMinimumColumn;
    qreal unassignedWidth = 3 * kMinimumColumn + 2 * kColumnGap;
    QList<Column> columns;
    QList<Card> cards; // the columns' cards in column order, then the Unassigned grid's
    int firstUnassigned = 0;
    QRectF divider;
    QRectF unassignedHeader;
    QRectF grid;
    std::optional<QRectF> emptyLine;
    QSizeF size;

    static qreal columnWidthFor(qreal availableWidth);
    static EditorialBoardLayout make(const EditorialBoardState &board, QSizeF available);

    // A card's title as it is drawn in `width`: wrapped at words into at
    // most two lines, the second cut with an ellipsis when the rest is longer.
    static QStringList titleLines(const QString &title, const QFont &font, qreal width);

    // What a point falls on.
    int cardAt(const QPointF &point) const;
    int columnEndAt(const QPointF &point) const;
    bool inGrid(const QPointF &point) const { return grid.contains(point); }
};

} // namespace orvo
