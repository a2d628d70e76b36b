#include "events/views/seating/guests/SeatingGuestKit.h"

#include "design/kit/AccessibleControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace orvo {

SeatingGuestText::SeatingGuestText(const QString &text, const QFont &font, DynamicColor ink, QWidget *parent,
                                   const QString &objectName)
    : QWidget(parent)
    , m_text(text)
    , m_ink(std::move(ink))
{
    setFont(font);
    setObjectName(objectName);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

void SeatingGuestText::setOnClick(std::function<void()> onClick)
{
    m_onClick = std::move(onClick);
    setCursor(m_onClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // What a click does, the keyboard does too.
    setFocusPolicy(m_onClick ? Qt::TabFocus : Qt::NoFocus);
    if (m_onClick && accessibleName().isEmpty())
        setAccessibleName(m_text);
    // Pressed as a whole, so read as a button rather than a panel.
    if (m_onClick && !m_readAsButton) {
        m_readAsButton = true;
        setAccessibleControl(this);
    }
}

QSize SeatingGuestText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

QSize SeatingGuestText::minimumSizeHint() const
{
    return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void SeatingGuestText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_ink.current());
    painter.setFont(font());
    const QString shown = QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette::focusRing(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 2, 2);
    }
}

void SeatingGuestText::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_onClick && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        const std::function<void()> onClick = m_onClick;
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SeatingGuestText::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void SeatingGuestText::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SeatingGuestText::mousePressEvent(QMouseEvent *event)
{
    if (m_onClick)
        event->accept();
    else
        event->ignore();
}

void SeatingGuestText::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // The click may rebuild the row that holds this text.
        const std::function<void()> onClick = m_onClick;
        onClick();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

SeatingGuestPlate::SeatingGuestPlate(DynamicColor fill, std::optional<DynamicColor> outline, qreal radius,
                                     QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_outline(std::move(outline))
    , m_radius(radius)
{
    repaintOnThemeChange(this);
}

void SeatingGuestPlate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_outline ? QPen(m_outline->current(), 1) : QPen(Qt::NoPen));
    painter.setBrush(m_fill.current());
    const QRectF ground = m_outline ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.drawRoundedRect(ground, m_radius, m_radius);
}

SeatingGuestPlate *seatingGuestCard(DynamicColor fill, qreal radius, qreal shadowOpacity)
{
    auto *card = new SeatingGuestPlate(std::move(fill), palette::entry(palette::Name::border), radius, nullptr);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, int(std::lround(255 * shadowOpacity))));
    card->setGraphicsEffect(shadow);
    return card;
}

SeatingGuestRow::SeatingGuestRow(QWidget *parent, std::function<void()> onClick)
    : QWidget(parent)
    , m_onClick(std::move(onClick))
{
    if (m_onClick)
        setCursor(Qt::PointingHandCursor);
}

void SeatingGuestRow::mousePressEvent(QMouseEvent *event)
{
    if (m_onClick)
        event->accept();
    else
        event->ignore();
}

void SeatingGuestRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_onClick || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The click may rebuild the list that holds this row.
    const std::function<void()> onClick = m_onClick;
    onClick();
}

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
    // Each widget it lies in clips it, up to the window: a page scrolled
    // past it, a viewport, the window's foot and its menu bar.
    QRect shown = rect();
    for (const QWidget *at = parentWidget(); at; at = at->isWindow() ? nullptr : at->parentWidget())
        shown &= QRect(mapFrom(at, QPoint(0, 0)), at->size());
    return shown.isEmpty() ? rect() : shown;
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
    const int width = std::max(0, std::min(wanted, shown.width() - 2 * kCardMargin));
    m_card->setFixedWidth(width);
    if (m_card->layout())
        m_card->layout()->activate();
    const int height = std::max(0, std::min(wantedCardHeight(width), shown.height() - 2 * kCardMargin));
    m_card->setFixedHeight(height);
    m_card->move(shown.x() + (shown.width() - width) / 2, shown.y() + (shown.height() - height) / 2);
}

void SeatingGuestScrim::bringIntoView()
{
    if (!m_card)
        return;
    const int needs = std::min(wantedCardHeight(m_card->width()) + 2 * kCardMargin, height());
    if (shownArea().height() >= needs)
        return;
    for (QWidget *at = parentWidget(); at && !at->isWindow(); at = at->parentWidget()) {
        auto *page = qobject_cast<QScrollArea *>(at);
        if (page && page->widget() && page->widget()->isAncestorOf(this)) {
            page->ensureWidgetVisible(this, 0, 0);
            return;
        }
    }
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

QScrollArea *seatingGuestScrollArea(QWidget *parent, const QString &objectName)
{
    auto *area = new QScrollArea(parent);
    shapeSeatingGuestScrollArea(*area, objectName);
    return area;
}

void shapeSeatingGuestScrollArea(QScrollArea &area, const QString &objectName)
{
    area.setObjectName(objectName);
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.viewport()->setAutoFillBackground(false);
}

SeatingLazyColumn::SeatingLazyColumn(QScrollArea *area)
    : m_area(area)
{
    setAutoFillBackground(false);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
}

void SeatingLazyColumn::add(int kind, Build build)
{
    m_entries.append(Entry{kind, std::move(build), nullptr});
}

QWidget *SeatingLazyColumn::buildEntry(Entry &entry)
{
    if (!entry.widget) {
        entry.widget = entry.build(this);
        entry.widget->show();
    }
    return entry.widget;
}

void SeatingLazyColumn::finish()
{
    // Heights by kind, each measured on the first entry of its kind (kept: the
    // first rows are the ones in view at the top).
    QHash<int, int> heights;
    m_tops.clear();
    int top = 0;
    for (Entry &entry : m_entries) {
        auto found = heights.find(entry.kind);
        if (found == heights.end())
        {
            // A row's own fixed height wins over what its layout asks for:
            // spaced by the smaller one, rows would overlap and a click on
            // one would land on the next.
            const QWidget *built = buildEntry(entry);
            const int height = std::clamp(built->sizeHint().height(), built->minimumHeight(), built->maximumHeight());
            found = heights.insert(entry.kind, std::max(0, height));
        }
        m_tops.append(top);
        top += *found;
    }
    m_tops.append(top);
    setMinimumHeight(top);
    fill();
}

int SeatingLazyColumn::builtCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return e.widget != nullptr; }));
}

void SeatingLazyColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fill();
}

void SeatingLazyColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fill();
}

void SeatingLazyColumn::fill()
{
    if (m_tops.size() != m_entries.size() + 1)
        return;
    // What is in view, with a screen's worth above and below so a scroll step
    // finds its rows built; rows further away are let go.
    const int viewHeight = std::max(m_area->viewport()->height(), 1);
    const int from = m_area->verticalScrollBar()->value() - viewHeight;
    const int to = m_area->verticalScrollBar()->value() + 2 * viewHeight;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        const int top = m_tops[i];
        const int bottom = m_tops[i + 1];
        if (bottom >= from && top <= to) {
            buildEntry(entry)->setGeometry(0, top, width(), bottom - top);
        } else if (entry.widget) {
            entry.widget->hide();
            entry.widget->deleteLater();
            entry.widget = nullptr;
        }
    }
}

void seatingGuestReplaceList(QScrollArea *area, QWidget *list)
{
    const int scrolled = area->verticalScrollBar()->value();
    QWidget *old = area->takeWidget();
    area->setWidget(list);
    // The area gives its widget a filled ground; the list shows the card's.
    list->setAutoFillBackground(false);
    area->verticalScrollBar()->setValue(scrolled);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

QLineEdit *seatingGuestSearchField(QWidget *parent, const QString &objectName)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(QStringLiteral("Search guests..."));
    field->setFrame(false);
    field->setFont(monoFont(11));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    const auto apply = [field] {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, palette::textPrimary());
        p.setColor(QPalette::PlaceholderText, palette::textMuted());
        field->setPalette(p);
    };
    apply();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, field, apply);
    return field;
}

bool SeatingGuestScrim::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // What shows of the scrim changes as the page scrolls or the window is
    // resized: the card follows, and the page keeps room for it (a card
    // that holds the keys never leaves the view).
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()
        && isVisible() && static_cast<QWidget *>(watched)->isAncestorOf(this)) {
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
