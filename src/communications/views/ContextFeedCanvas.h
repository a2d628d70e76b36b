#pragma once

#include "communications/views/ContextMessageFeed.h"
#include "design/images/OperatorPortrait.h"

#include <QDate>
#include <QRect>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace orvo {

// The painted content of the feed: the entries' measures and their paint.
class ContextFeedCanvas final : public QWidget
{
public:
    struct Geometry
    {
        int height = 0; // the row's card, heading excluded
        int headingHeight = 0;
        QString heading;
        QString day;
        int portrait = 28;
        QRect name, time, quote, body, mentions, editor;
        QList<QRect> chips;
        std::shared_ptr<QTextLayout> bodyText, quoteText;
        QList<QTextLayout::FormatRange> mentionRanges;
    };

    explicit ContextFeedCanvas(ContextMessageFeed *feed);

    ContextFeedContent content;
    std::vector<std::optional<Geometry>> geometry;
    std::vector<int> tops; // entry tops, heading included; one past the last: the note
    int noteHeight = 0;
    int total = 2 * ContextMessageFeed::kPadding;
    int width = -1;
    int layouts = 0;
    QList<int> painted;
    std::optional<int> hovered;
    std::optional<QUuid> noteShown;
    bool sendingShown = false;
    int entryCount() const { return int(content.rows.size()); }
    ContextMessageFeed *feed() const { return m_feed; }
    QRect rowRect(int index) const;

    // Takes new content: rows equal to those shown keep their measures.
    void setContent(ContextFeedContent next);
    void relayout();
    int columnLeft(bool compact) const { return content.cardPadding + (compact ? 20 : 28) + 9; }
    int bodyWidth(bool compact) const { return width - columnLeft(compact) - content.cardPadding; }
    Geometry measure(const ContextMessageRowValue &row, const QString &heading);

    // The entry whose rows hold `y`, if any.
    std::optional<int> rowAt(int y) const;
    int firstFrom(int y) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // The row the keyboard is on stays while the pointer leaves.
    void leaveEvent(QEvent *) override
    {
        if (!hasFocus())
            m_feed->hoverRow(std::nullopt);
    }
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool clickableAt(const QPoint &point) const;

    std::optional<QString> toolTipAt(const QPoint &point) const;
    void paintCard(QPainter &painter, const QRect &rect) const;
    void paintPortrait(QPainter &painter, const QRect &rect, const std::optional<QUuid> &id, const QString &name) const;
    void paintEntry(QPainter &painter, int index) const;
    void paintNote(QPainter &painter) const;

    ContextMessageFeed *m_feed;
    // Where the pointer last was: a move it did not make (the rows scrolled
    // under it) leaves the keyboard's row alone.
    QPoint m_lastPointer;
    QDate m_today;
    // Painting asks for photos; the follower repaints when they arrive.
    mutable OperatorPortraitFollower m_portraits{this};
};

// Lets assistive technology read the canvas's painted rows (once per process).
void installFeedAccessibility();

} // namespace orvo
