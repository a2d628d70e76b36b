#pragma once

#include "publishing/board/EditorialBoardEditor.h"
#include "publishing/board/views/EditorialBoardLayout.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace orvo {

class EditorialBoardState;
class EditorialDeskState;

// The board area of the By Issue page in one self-painting widget: the
// chapter columns with their slot cards, the column of slots without a
// chapter and the Unassigned grid, laid out by EditorialBoardLayout. Only
// what lies in the exposed region is painted; clicks, menus, drags and drops
// are found by hit-testing the layout. Drags carry the store's drag text.
// Keyboard focus moves from card to card (Tab, Shift-Tab; Return or Space
// activates); it goes back to a Story's card when its Story sheet closes and
// leaves every card when another Issue is selected. Assistive technology
// sees one child per card (EditorialBoardCanvasAccessible.cpp).
class EditorialBoardCanvas final : public QWidget
{
    Q_OBJECT

public:
    using Edit = std::function<void(EditorialBoardEditor)>;

    EditorialBoardCanvas(EditorialDeskState &desk, EditorialBoardState &board, Edit edit, QWidget *parent = nullptr);

    // Lays the board out again for the space the page gives it.
    void relayout(QSizeF available);
    const EditorialBoardLayout &layout() const noexcept { return m_layout; }

    // The drag text a press at the point starts (the card's, or on the
    // manage button the slot's first); empty where nothing may be dragged.
    QString dragTextAt(const QPointF &point) const;
    // The menus as they would open (owned by the caller).
    QMenu *cardMenu(int card, QWidget *parent) const;
    QMenu *chapterMenu(int column, QWidget *parent) const;

    // The drag-over state, for the look of targets.
    int targetCard() const noexcept { return m_targetCard; }
    bool unassignedTarget() const noexcept { return m_unassignedTarget; }
    const std::optional<QUuid> &chapterTarget() const noexcept { return m_chapterTarget; }

    void addSlot(const std::optional<QUuid> &chapter) const;
    void moveChapter(const EditorialBoardChapter &chapter, int step) const;

    // The text a tooltip at the point shows: a card's title, a column's.
    QString toolTipAt(const QPointF &point) const;

    // The board may be arranged now: cards drag and their manage buttons work.
    bool mayArrange() const;
    // The card holding keyboard focus (while the canvas has it), or -1.
    int focusedCard() const;
    // The card whose manage button holds the keyboard's focus (Tab stops at
    // each card, then at its manage button while the board may be arranged),
    // or -1.
    int focusedManage() const;
    void focusCard(int card, Qt::FocusReason reason = Qt::OtherFocusReason);
    void focusManage(int card, Qt::FocusReason reason = Qt::TabFocusReason);
    // What a click on the card's face does: opens its Story, or asks for a new one for the slot.
    void activateCard(int card);
    // Opens the card's manage menu under its button, while the board may be arranged.
    void openCardMenu(int card);

signals:
    // A card took keyboard focus: its rectangle, to be scrolled into view.
    void cardFocused(const QRectF &rect);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintColumn(QPainter &painter, const EditorialBoardLayout::Column &column) const;
    void paintCard(QPainter &painter, int index) const;
    void paintDashedPlate(QPainter &painter, const QRectF &rect, const QColor &fill, const QColor &border) const;
    void paintCardShadow(QPainter &painter, const QRectF &rect) const;
    // Answers the badge's width.
    qreal paintCoverBadge(QPainter &painter, const QRectF &line) const;
    void paintUnassigned(QPainter &painter) const;
    void click(const QPointF &point);
    void setDragTarget(int card, bool unassigned, std::optional<QUuid> chapter);
    void moveUnassigned(const EditorialStory &story, int step) const;
    void followDesk();
    void announceFocus() const;

    EditorialDeskState &m_desk;
    QPointer<EditorialBoardState> m_board;
    Edit m_edit;
    EditorialBoardLayout m_layout;
    std::optional<QPointF> m_pressed;
    int m_hoveredCard = -1;
    int m_hoveredEnd = -1;
    int m_targetCard = -1;
    bool m_unassignedTarget = false;
    std::optional<QUuid> m_chapterTarget;
    // The focused card by identity, so that it survives a re-layout.
    std::optional<QUuid> m_focusKey;
    int m_focusIndex = -1;
    bool m_focusOnManage = false;
    std::optional<QUuid> m_openedStory;
    std::optional<QUuid> m_shownIssue;
};

// Lets assistive technology see the canvas's cards (done once, by the first canvas).
void installBoardCanvasAccessibility();

} // namespace orvo
