#include "events/views/seating/guests/SeatingGuestKit.h"

#include "design/kit/ShownPart.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

// The least room left round a card inside the shown part of its scrim.
constexpr int kCardMargin = 8;

bool takesTab(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy();
}

} // namespace

SeatingGuestScrim::SeatingGuestScrim(qreal opacity, QWidget *parent)
    : QWidget(parent)
    , m_opacity(opacity)
{
    setAttribute(Qt::WA_NoSystemBackground);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void SeatingGuestScrim::setCard(QWidget *card)
{
    if (m_card == card)
        return;
    // Noted before the new card's field asks for the keys.
    if (card && !isVisible())
        rememberFocus();
    // A card built again while the keys are in it keeps them on the same
    // control of the new one.
    QWidget *focused = QApplication::focusWidget();
    const bool hadKeys = m_card && focused && m_card->isAncestorOf(focused);
    const QString focusedName = hadKeys ? focused->objectName() : QString();
    if (m_card) {
        m_card->hide();
        m_card->setParent(nullptr);
        m_card->deleteLater();
    }
    m_card = card;
    if (m_card) {
        m_card->setParent(this);
        m_card->show();
    }
    placeCard();
    if (hadKeys && m_card && isVisible()) {
        QWidget *same = focusedName.isEmpty() ? nullptr : m_card->findChild<QWidget *>(focusedName);
        if (!same || !takesTab(*same))
            same = cardStop(true);
        if (same)
            same->setFocus(Qt::TabFocusReason);
    }
}

QRect SeatingGuestScrim::shownArea() const
{
    return shownPartOf(*this);
}

int SeatingGuestScrim::wantedCardHeight(int width) const
{
    if (!m_card)
        return 0;
    const int forWidth = m_card->heightForWidth(width);
    return forWidth > 0 ? forWidth : m_card->sizeHint().height();
}

void SeatingGuestScrim::placeCard()
{
    if (!m_card)
        return;
    const QRect shown = shownArea();
    if (onArea) {
        onArea(shown.size() - QSize(2 * kCardMargin, 2 * kCardMargin));
        // Measured now: the layouts inside would answer with the body's
        // height before onArea until their queued relayout.
        for (QLayout *inner : m_card->findChildren<QLayout *>()) {
            inner->invalidate();
            if (QWidget *holder = inner->parentWidget())
                holder->updateGeometry();
        }
    }
    const int wanted = cardWidth ? cardWidth(shown.size()) : m_card->sizeHint().width();
    const int width = cardOnShownPart(QSize(wanted, 0), shown, kCardMargin).width();
    m_card->setFixedWidth(width);
    if (m_card->layout())
        m_card->layout()->activate();
    const QRect placed = cardOnShownPart(QSize(width, wantedCardHeight(width)), shown, kCardMargin);
    m_card->setFixedHeight(placed.height());
    m_card->move(placed.topLeft());
}

void SeatingGuestScrim::bringIntoView()
{
    if (m_card)
        bringIntoPageView(*this, wantedCardHeight(m_card->width()) + 2 * kCardMargin);
}

void SeatingGuestScrim::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, int(std::lround(255 * m_opacity))));
}

bool SeatingGuestScrim::outsideCard(QPoint at) const
{
    return !m_card || !m_card->geometry().contains(at);
}

void SeatingGuestScrim::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool outside = m_pressOutside && outsideCard(event->position().toPoint());
    m_pressOutside = false;
    if (event->button() == Qt::LeftButton && outside && onDismiss)
        onDismiss();
}

void SeatingGuestScrim::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

bool SeatingGuestScrim::event(QEvent *event)
{
    // A click on the scrim is used here, never passed to the canvas below.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        m_pressOutside = outsideCard(static_cast<QMouseEvent *>(event)->position().toPoint());
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

bool SeatingGuestScrim::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // What shows of the scrim changes as the page scrolls or the window is
    // resized: the card follows, and the page keeps room for it (a card
    // that holds the keys never leaves the view).
    const bool moves = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (moves && isVisible() && movesShownPartOf(watched, *this)) {
        bringIntoView();
        placeCard();
    }
    // Tab from outside the covered area lands in the card, never under it.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && covers(static_cast<QWidget *>(watched))) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            if (QWidget *stop = cardStop(reason == Qt::TabFocusReason))
                stop->setFocus(reason);
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool SeatingGuestScrim::covers(const QWidget *widget) const
{
    const QWidget *area = parentWidget();
    if (!widget || !area || !isVisible() || !area->isAncestorOf(widget))
        return false;
    const QWidget *level = widget;
    while (level->parentWidget() != area)
        level = level->parentWidget();
    if (level == this)
        return false;
    if (dynamic_cast<const SeatingGuestScrim *>(level) && level->isVisible()) {
        // A scrim stacked above this one holds the keys itself.
        const QObjectList &stack = area->children();
        if (stack.indexOf(const_cast<QWidget *>(level)) > stack.indexOf(const_cast<SeatingGuestScrim *>(this)))
            return false;
    }
    return true;
}

QWidget *SeatingGuestScrim::cardStop(bool first) const
{
    if (!m_card)
        return nullptr;
    QWidget *found = nullptr;
    QWidget *at = m_card;
    // The focus chain runs through the whole window; the card's own part of it.
    for (int step = 0; step < 100000; ++step) {
        at = at->nextInFocusChain();
        if (!at || at == m_card)
            break;
        if (m_card->isAncestorOf(at) && takesTab(*at)) {
            found = at;
            if (first)
                break;
        }
    }
    return found;
}

bool SeatingGuestScrim::focusNextPrevChild(bool next)
{
    // Being hidden with the keys inside: they go back where they were.
    if (!isVisible()) {
        giveFocusBack();
        if (QWidget *focused = QApplication::focusWidget(); focused && !isAncestorOf(focused))
            return true;
        return QWidget::focusNextPrevChild(next);
    }
    QWidget *start = QApplication::focusWidget();
    if (!m_card || !start || !m_card->isAncestorOf(start)) {
        if (QWidget *stop = cardStop(next)) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        return false;
    }
    QWidget *at = start;
    for (int step = 0; step < 100000; ++step) {
        at = next ? at->nextInFocusChain() : at->previousInFocusChain();
        if (!at || at == start)
            break;
        if (m_card->isAncestorOf(at) && takesTab(*at)) {
            at->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void SeatingGuestScrim::rememberFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        m_returnTo = focused;
}

void SeatingGuestScrim::giveFocusBack()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        return;
    if (m_returnTo && m_returnTo->isVisible() && m_returnTo->isEnabled() && !isAncestorOf(m_returnTo))
        m_returnTo->setFocus(Qt::OtherFocusReason);
}

void SeatingGuestScrim::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_returnTo)
        rememberFocus();
    qApp->installEventFilter(this);
    bringIntoView();
    placeCard();
    QWidget *focused = QApplication::focusWidget();
    if (m_card && (!focused || !m_card->isAncestorOf(focused))) {
        // The field the card asked for the keys for, else its first stop.
        QWidget *asked = m_card->focusWidget();
        if (!asked || !takesTab(*asked))
            asked = cardStop(true);
        if (asked)
            asked->setFocus(Qt::OtherFocusReason);
    }
}

void SeatingGuestScrim::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    if (!event->spontaneous())
        giveFocusBack();
    m_returnTo.clear();
    QWidget::hideEvent(event);
}

} // namespace orvo
