/*
 * Supplies the painted text, plate and row widgets, the scroll area helpers and the lazily built
 * list that the guest panels are made of. The painted widgets keep dynamic colours and resolve
 * them at paint time, so a theme change needs only a repaint. Clickable ones accept the press, act
 * on the release and run a copy of their callback, because the click may destroy them. The lazy
 * column is filled with add(), measured once by finish(), and from then on builds and drops rows
 * as its area scrolls, resizes or shows.
 */
#include "events/views/seating/guests/SeatingGuestKit.h"

#include "design/kit/AccessibleControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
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

// Passing an empty function takes the cursor and the Tab stop away again; the accessible name and
// the button role, once given, stay.
void SeatingGuestText::setOnClick(std::function<void()> onClick)
{
    m_onClick = std::move(onClick);
    setCursor(m_onClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // What a click does, the keyboard does too.
    setFocusPolicy(m_onClick ? Qt::TabFocus : Qt::NoFocus);
    // A name the caller has already set wins over the text.
    if (m_onClick && accessibleName().isEmpty())
        setAccessibleName(m_text);
    // Pressed as a whole, so read as a button rather than a panel.
    if (m_onClick && !m_readAsButton) {
        // Remembered so that replacing the handler later does not register the control a second
        // time.
        m_readAsButton = true;
        setAccessibleControl(this);
    }
}

QSize SeatingGuestText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up, plus one spare point, so rounding alone never makes paintEvent cut the text: an
    // advance of 57.3 asks for 59.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 1, int(std::ceil(metrics.height())));
}

QSize SeatingGuestText::minimumSizeHint() const
{
    // Lets a layout squeeze the text down to 24 points, or to its full width if that is less;
    // paintEvent then shortens what is shown.
    return QSize(std::min(sizeHint().width(), 24), sizeHint().height());
}

void SeatingGuestText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_ink.current());
    painter.setFont(font());
    // Cut for the present width on each paint. m_text stays whole, so text() and the accessible
    // name are not shortened.
    const QString shown = QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette::focusRing(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the 1.5-point pen, which keeps the whole ring inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 2, 2);
    }
}

void SeatingGuestText::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Enter on the number pad arrives with the keypad modifier, so that one is masked out. Any
    // other modifier, such as Ctrl with Return, sends the key on to the base class.
    if (m_onClick && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        // Called through a copy, since the handler may replace m_onClick or destroy this widget
        // while it is running.
        const std::function<void()> onClick = m_onClick;
        onClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SeatingGuestText::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The ring is drawn only while focused, so gaining focus needs a repaint, and losing it does
    // too.
    update();
}

void SeatingGuestText::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SeatingGuestText::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press is what brings the matching release here. Ignoring it passes the press
    // to the parent, so plain text inside a clickable row still lets the row answer.
    if (m_onClick)
        event->accept();
    else
        event->ignore();
}

void SeatingGuestText::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the text does not count, so a press can be called off by dragging away.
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
    // The outline's pen is centred on the edge, so the ground moves in by half a point to keep it
    // inside. Without an outline the fill reaches the widget's edge.
    const QRectF ground = m_outline ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    painter.drawRoundedRect(ground, m_radius, m_radius);
}

// The card is made without a parent, so it belongs to the caller until it is placed under another
// widget.
SeatingGuestPlate *seatingGuestCard(DynamicColor fill, qreal radius, qreal shadowOpacity)
{
    auto *card = new SeatingGuestPlate(std::move(fill), palette::entry(palette::Name::border), radius, nullptr);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 8);
    // The opacity is expected within 0 … 1 and becomes an alpha of 0 … 255; 0.5 gives 128.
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
    // The last statement on purpose: the row may no longer exist when the call returns.
    onClick();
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
    // The content takes the viewport's width and grows down to its own minimum height. The lazy
    // column relies on this: its minimum height is what makes the area scroll.
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.viewport()->setAutoFillBackground(false);
}

// The area is held by a plain pointer and read on each fill, so it must outlive the column.
SeatingLazyColumn::SeatingLazyColumn(QScrollArea *area)
    : m_area(area)
{
    setAutoFillBackground(false);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
}

// Only records how to build the entry. Until finish() has run again the tops no longer match the
// entries, and fill() does nothing.
void SeatingLazyColumn::add(int kind, Build build)
{
    m_entries.append(Entry{kind, std::move(build), nullptr});
}

// Builds the widget on first need and returns the same one until fill() drops it. The builder must
// return a widget, not null. The explicit show() is needed because a child added to a visible
// parent starts hidden.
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
        // With kinds of height 30 and 50 in the order first, second, second, the tops become 0, 30
        // and 80, and the closing total is 130.
        m_tops.append(top);
        top += *found;
    }
    // The extra last value gives the final entry a bottom, and it is also how fill() recognises a
    // finished layout.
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
    // With a view 300 high scrolled to 600, entries touching 300 … 1200 are kept: the view itself
    // and one height on either side.
    const int from = m_area->verticalScrollBar()->value() - viewHeight;
    const int to = m_area->verticalScrollBar()->value() + 2 * viewHeight;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        const int top = m_tops[i];
        const int bottom = m_tops[i + 1];
        if (bottom >= from && top <= to) {
            // Runs for rows that already exist too, so they follow a change of the column's width.
            buildEntry(entry)->setGeometry(0, top, width(), bottom - top);
        } else if (entry.widget) {
            // Hidden at once but deleted later, as the row's own click may be running. Clearing
            // the pointer makes a later fill build it anew, so nothing kept only in the row
            // survives. Rows that finish() built far down just to measure them are let go here as
            // well.
            entry.widget->hide();
            entry.widget->deleteLater();
            entry.widget = nullptr;
        }
    }
}

void seatingGuestReplaceList(QScrollArea *area, QWidget *list)
{
    // Read before the swap, since taking the old list out can change the bar's range.
    const int scrolled = area->verticalScrollBar()->value();
    // Taking the widget out first keeps it alive; setWidget() would delete the old one on the
    // spot.
    QWidget *old = area->takeWidget();
    area->setWidget(list);
    // The area gives its widget a filled ground; the list shows the card's.
    list->setAutoFillBackground(false);
    // The bar clamps the value, so a shorter list ends up at its own bottom.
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
    // A line edit paints from its palette, so the theme's colours have to be written into it again
    // on each change.
    const auto apply = [field] {
        QPalette p = field->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, palette::textPrimary());
        p.setColor(QPalette::PlaceholderText, palette::textMuted());
        field->setPalette(p);
    };
    apply();
    // The field is the connection's context, so the captured pointer is not used after the field
    // is deleted.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, field, apply);
    return field;
}

} // namespace orvo
