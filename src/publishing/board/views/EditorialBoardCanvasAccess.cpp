// The board area's keyboard focus and what assistive technology sees of it:
// the cards are painted, so the canvas answers for them with one accessible
// child per card, each with its manage button as a child of its own.
#include "publishing/board/views/EditorialBoardCanvas.h"

#include "design/kit/PaintedItemsAccessible.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

#include <utility>

namespace orvo {

namespace {

QRect boardCanvasGlobalRect(const EditorialBoardCanvas &canvas, const QRectF &rect)
{
    // The layout works in fractional canvas coordinates, while assistive technology expects whole
    // global ones. Rounding goes outwards so that no edge of an item is cut off: x 10.4 with width
    // 100.2 ends at 110.6 and becomes x 10 with width 101. Only the corner needs mapping, as the
    // size stays the same.
    const QRect local = rect.toAlignedRect();
    return QRect(canvas.mapToGlobal(local.topLeft()), local.size());
}

// A card's manage button: "Manage " and the card's title; off while the board may not be arranged.
class BoardManageAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Made by the card's child(), which passes itself. The card pointer is held raw because the
    // card's destructor deletes this interface, so the button must not outlive its card.
    BoardManageAccessible(EditorialBoardCanvas *canvas, int index, QAccessibleInterface *card)
        : m_canvas(canvas), m_index(index), m_card(card)
    {
    }

    // An interface can be held after the canvas is gone or after a re-layout has left fewer cards,
    // so each use of the layout checks this first. The index is a position, not an identity: it
    // stands for whichever card is at that place now.
    bool isValid() const override { return m_canvas && m_index < m_canvas->layout().cards.size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_card->window(); }
    QAccessibleInterface *parent() const override { return m_card; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        return QStringLiteral("Manage ") + m_canvas->layout().cards.at(m_index).title();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return isValid() ? boardCanvasGlobalRect(*m_canvas, m_canvas->layout().cards.at(m_index).manage()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ButtonMenu; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.hasPopup = true;
        // The order matters: isValid() must fail before the canvas is dereferenced, as it may
        // already be destroyed.
        state.disabled = !isValid() || !m_canvas->mayArrange();
        state.focusable = !state.disabled;
        state.focused = isValid() && m_canvas->focusedManage() == m_index;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the action base must stay explicit: with two base classes, the pointer to
        // that part differs from this, and the void result gives the caller no way to correct it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return state().disabled ? QStringList() : QStringList{showMenuAction()};
    }
    void doAction(const QString &action) override
    {
        // The state is asked again here, because the board may have stopped being writable since
        // the action names were read.
        if (action == showMenuAction() && !state().disabled)
            m_canvas->openCardMenu(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<EditorialBoardCanvas> m_canvas;
    int m_index;
    QAccessibleInterface *m_card;
};

// One card, named as it reads: title, subtitle, stage, cover and owner.
class BoardCardAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    BoardCardAccessible(EditorialBoardCanvas *canvas, int index) : m_canvas(canvas), m_index(index) {}
    ~BoardCardAccessible() override
    {
        // An id of 0 means nobody ever asked for the button. Otherwise deleting through
        // QAccessible also takes it out of the toolkit's registry, so the id can't lead to a dead
        // interface.
        if (m_manage)
            QAccessible::deleteAccessibleInterface(m_manage);
    }

    bool isValid() const override { return m_canvas && m_index < m_canvas->layout().cards.size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // The native window handle belongs to the top-level widget and is null until that window
        // has been created.
        return m_canvas && m_canvas->window() ? m_canvas->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_canvas ? QAccessible::queryAccessibleInterface(m_canvas.data()) : nullptr;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index != 0 || !isValid())
            return nullptr;
        // The button is built on first demand and registered by hand, since it has no QObject
        // through which the toolkit could find it. Only the id is kept, and later calls look the
        // interface up by it. The method is const, hence the mutable id and the const_cast.
        if (!m_manage) {
            auto *self = const_cast<BoardCardAccessible *>(this);
            m_manage = QAccessible::registerAccessibleInterface(new BoardManageAccessible(m_canvas, m_index, self));
        }
        return QAccessible::accessibleInterface(m_manage);
    }
    int childCount() const override { return isValid() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Children are compared by registered id. Before child(0) has been asked for there is no
        // id, and the answer is -1 for any interface.
        return m_manage && child && QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child)) == m_manage ? 0 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point is global, as is the button's rect(). Null means the point isn't on the
        // button, so the hit stays with the card.
        QAccessibleInterface *manage = child(0);
        return manage && manage->rect().contains(x, y) ? manage : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const EditorialBoardLayout::Card &card = m_canvas->layout().cards.at(m_index);
        if (kind == QAccessible::Name)
            return card.accessibleName();
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return isValid() ? boardCanvasGlobalRect(*m_canvas, m_canvas->layout().cards.at(m_index).rect) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // False while the manage button holds the focus, because focusedCard() is -1 then. Card
        // and button therefore never both report it.
        state.focused = isValid() && m_canvas->focusedCard() == m_index;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString &action) override
    {
        if (!isValid())
            return;
        if (action == pressAction())
            m_canvas->activateCard(m_index);
        else if (action == setFocusAction())
            m_canvas->focusCard(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<EditorialBoardCanvas> m_canvas;
    int m_index;
    // Registry id of the manage button, 0 until child(0) first creates it.
    mutable QAccessible::Id m_manage = 0;
};

// The board area: a pane whose children are its cards, in layout order.
class BoardCanvasAccessible final : public PaintedItemsAccessible
{
public:
    explicit BoardCanvasAccessible(EditorialBoardCanvas *canvas) : PaintedItemsAccessible(canvas, QAccessible::Pane) {}

    // The cast holds because the constructor takes nothing but an EditorialBoardCanvas.
    EditorialBoardCanvas *canvas() const { return static_cast<EditorialBoardCanvas *>(widget()); }
    int childCount() const override { return int(canvas()->layout().cards.size()); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The layout is hit-tested in canvas coordinates, so the global point is mapped back
        // first.
        return child(canvas()->layout().cardAt(QPointF(canvas()->mapFromGlobal(QPoint(x, y)))));
    }
    QAccessibleInterface *focusChild() const override
    {
        // A card's manage button is a child of the card.
        if (const int manage = canvas()->focusedManage(); manage >= 0) {
            // With the focus on the button of card 2, this goes through child 2 to that card's
            // child 0, creating either one if needed.
            QAccessibleInterface *card = child(manage);
            return card ? card->child(0) : nullptr;
        }
        return child(canvas()->focusedCard());
    }
    QString text(QAccessible::Text kind) const override
    {
        // The fixed name is only a fallback: a name set on the widget wins, through the base
        // class.
        if (kind == QAccessible::Name && canvas()->accessibleName().isEmpty())
            return QStringLiteral("Issue board");
        return QAccessibleWidget::text(kind);
    }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new BoardCardAccessible(canvas(), index); }
};

} // namespace

void installBoardCanvasAccessibility()
{
    installPaintedItemsFactory<EditorialBoardCanvas, BoardCanvasAccessible>();
}

bool EditorialBoardCanvas::mayArrange() const
{
    // False once the board state has been destroyed, as m_board is a guarded pointer.
    return m_board && m_board->canWrite();
}

int EditorialBoardCanvas::focusedCard() const
{
    // At most one of focusedCard() and focusedManage() is a card. With index 3 and the flag set,
    // this is -1 and focusedManage() is 3; without keyboard focus both are -1, though the index is
    // kept.
    return hasFocus() && !m_focusOnManage ? m_focusIndex : -1;
}

int EditorialBoardCanvas::focusedManage() const
{
    return hasFocus() && m_focusOnManage ? m_focusIndex : -1;
}

void EditorialBoardCanvas::focusManage(int card, Qt::FocusReason reason)
{
    // A board that may not be arranged has no stop at the button, so the card's face takes the
    // focus instead. An index out of range ends in focusCard(), which ignores it.
    if (card < 0 || card >= m_layout.cards.size() || !mayArrange())
        return focusCard(card, reason);
    // focusCard() clears m_focusOnManage, so the flag can only be set after it. The second
    // announcement then moves a screen reader from the card to its button.
    focusCard(card, reason);
    m_focusOnManage = true;
    update();
    announceFocus();
}

void EditorialBoardCanvas::focusCard(int card, Qt::FocusReason reason)
{
    if (card < 0 || card >= m_layout.cards.size())
        return;
    // All three fields are set before setFocus(), because that can run focusInEvent() before it
    // returns. That handler keeps this card for other reasons, but picks the first or last card
    // itself for Tab and Backtab.
    m_focusOnManage = false;
    m_focusIndex = card;
    m_focusKey = m_layout.cards.at(card).key();
    if (!hasFocus())
        setFocus(reason);
    update();
    // setFocus() doesn't give the focus at once in an inactive window. The card stays remembered,
    // and focusInEvent() announces it when the focus arrives.
    if (!hasFocus())
        return;
    // A card the pointer chose is already in view.
    if (reason != Qt::MouseFocusReason)
        emit cardFocused(m_layout.cards.at(card).rect);
    announceFocus();
}

void EditorialBoardCanvas::announceFocus() const
{
    auto *self = const_cast<EditorialBoardCanvas *>(this);
    // The button's interface is fetched only while assistive technology is active, so that moving
    // the focus doesn't build interfaces nobody reads.
    if (const int manage = focusedManage(); manage >= 0 && QAccessible::isActive()) {
        QAccessibleInterface *board = QAccessible::queryAccessibleInterface(self);
        QAccessibleInterface *card = board ? board->child(manage) : nullptr;
        if (QAccessibleInterface *button = card ? card->child(0) : nullptr) {
            // The event takes the interface itself, since the painted button has no QObject to
            // name as its source.
            QAccessibleEvent event(button, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
        return;
    }
    announcePaintedItemFocus(self, focusedCard());
}

void EditorialBoardCanvas::followDesk()
{
    const std::optional<QUuid> issue = m_desk.selectedIssue();
    if (issue != m_shownIssue) {
        // Another Issue: no card keeps the focus.
        m_shownIssue = issue;
        m_focusKey.reset();
        // An index of -1 makes focusedCard() and focusedManage() both answer -1, whatever
        // m_focusOnManage still holds.
        m_focusIndex = -1;
        if (hasFocus())
            clearFocus();
        update();
    }
    const std::optional<QUuid> opened = m_desk.openedStory();
    // The remembered Story is replaced before any return, so each closing is seen once. From Story
    // A to none, closed is A and its card is looked for. From A straight to B, opened is set and
    // the focus stays where it is.
    const std::optional<QUuid> closed = std::exchange(m_openedStory, opened);
    if (!closed || opened || !isVisible())
        return;
    // Its Story sheet closed: the focus goes back to the Story's card.
    for (int i = 0; i < m_layout.cards.size(); ++i) {
        const EditorialBoardLayout::Card &card = m_layout.cards.at(i);
        // Slots without a Story are passed over, and if no card shows the closed Story the focus
        // is left alone. The default focus reason matters: with a Tab reason, focusInEvent() would
        // choose the first card instead.
        if (card.story && card.story->id == *closed)
            return focusCard(i);
    }
}

void EditorialBoardCanvas::keyPressEvent(QKeyEvent *event)
{
    // At most one of card and manage is 0 or more, so only one of the two blocks below can act.
    // Keys they don't take go on to QWidget, which passes them up to the parent.
    const int card = focusedCard();
    if (const int manage = focusedManage(); manage >= 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Menu:
            return openCardMenu(manage);
        default:
            break;
        }
    }
    if (card >= 0 && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return activateCard(card);
        case Qt::Key_Menu:
            // The Menu key opens the same menu from the face as from the button, so the menu is
            // one key away at either stop.
            return openCardMenu(card);
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void EditorialBoardCanvas::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const int count = int(m_layout.cards.size());
    if (count == 0)
        return;
    // Tabbing in starts at the first card (the last one's manage button
    // going back); otherwise the card that had the focus has it again, and a
    // press picks its own. The card is announced after the canvas itself
    // (the toolkit announces the widget once its focus-in has run), so a
    // screen reader says the card, not the board.
    const bool tabbedIn = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // With five cards, Tab lands on card 0 and Shift-Tab on the button of card 4, or on its face
    // if the board may not be arranged. The canvas already has the focus here, so focusCard()
    // doesn't call setFocus() again.
    if (event->reason() == Qt::TabFocusReason)
        focusCard(0, event->reason());
    else if (event->reason() == Qt::BacktabFocusReason)
        focusManage(count - 1, event->reason());
    else
        update();
    // Tabbed in, the scroll area shows the whole canvas after this: the card
    // is brought into view again once it has.
    QMetaObject::invokeMethod(
        this,
        [this, tabbedIn] {
            // This runs from the event loop, when the focus may have moved on or the layout
            // shrunk, so both are checked anew. With the canvas as context object, the call is
            // dropped if the canvas is destroyed first.
            if (tabbedIn && hasFocus() && m_focusIndex >= 0 && m_focusIndex < m_layout.cards.size())
                emit cardFocused(m_layout.cards.at(m_focusIndex).rect);
            announceFocus();
        },
        Qt::QueuedConnection);
}

void EditorialBoardCanvas::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Only the look changes. The focused index is kept, so returning to the window finds the same
    // card.
    update();
}

bool EditorialBoardCanvas::focusNextPrevChild(bool next)
{
    // Tab walks the cards first, each then its manage button while the
    // board may be arranged; past either end it leaves the board.
    const int count = int(m_layout.cards.size());
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // True tells the toolkit that the key was used up here; the base class moves to another
    // widget. With two cards that may be arranged, Tab goes face 0, button 0, face 1, button 1 and
    // then out, and Shift-Tab the reverse.
    if (!hasFocus() || count == 0)
        return QWidget::focusNextPrevChild(next);
    const int card = focusedCard();
    const int manage = focusedManage();
    // The canvas can hold the focus with no card chosen. It then starts at the end that Tab or
    // Shift-Tab would enter by.
    if (card < 0 && manage < 0) {
        if (next)
            focusCard(0, reason);
        else
            focusManage(count - 1, reason);
        return true;
    }
    // The mayArrange() test is needed here: without it focusManage() would fall back to the same
    // face, and Tab would never get past this card.
    if (next && card >= 0 && mayArrange()) {
        focusManage(card, reason);
        return true;
    }
    if (!next && manage >= 0) {
        focusCard(manage, reason);
        return true;
    }
    // What is left is a step to a neighbouring card. Going back lands on that card's button, its
    // last stop, and focusManage() turns this into the face when the board may not be arranged.
    const int at = card >= 0 ? card : manage;
    const int step = at + (next ? 1 : -1);
    if (step >= 0 && step < count) {
        if (next)
            focusCard(step, reason);
        else
            focusManage(step, reason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace orvo
