#include "design/controls/OrvoSegmentedControl.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoTransition.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr qreal segmentRadius = 4;
constexpr qreal trackRadius = 6;
constexpr int segmentSymbolSize = 14;
constexpr int segmentPadX = 12;
constexpr int segmentPadY = 5;

} // namespace

OrvoSegmentButton::OrvoSegmentButton(const QString &title, const QIcon &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_hover(new OrvoTransition(0.0, this))
    , m_selected(new OrvoTransition(0.0, this))
{
    setText(title);
    setIcon(symbol);
    setCheckable(true);
    setToolTip(title);
    setAccessibleName(title);
    setAccessibleControl(this, QAccessible::RadioButton);
    // Only the selected segment is a Tab stop (the control says which).
    setFocusPolicy(Qt::NoFocus);
    setFont(withTracking(monoFont(11, FontWeight::Regular), 0.3));
    setFillsWidth(false);
    connect(m_hover, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_selected, &OrvoTransition::valueChanged, this, qOverload<>(&QWidget::update));
    repaintOnThemeChange(this);
}

OrvoSegmentButton::~OrvoSegmentButton() = default;

void OrvoSegmentButton::setSelected(bool selected)
{
    setChecked(selected);
    // Not yet shown, the screen opens with its selection drawn: moving it in
    // would show a first frame with nothing selected.
    if (!isVisible())
        m_selected->jumpTo(selected ? 1.0 : 0.0);
    else
        m_selected->animateTo(selected ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

void OrvoSegmentButton::setFillsWidth(bool fills)
{
    m_fillsWidth = fills;
    // A hugging segment never gets narrower than its title.
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
}

QSize OrvoSegmentButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal contentWidth = hasSymbol() ? segmentSymbolSize : metrics.horizontalAdvance(text());
    const qreal contentHeight = std::max<qreal>(std::ceil(metrics.height()), hasSymbol() ? segmentSymbolSize : 0);
    return QSize(int(std::ceil(contentWidth)) + 2 * segmentPadX, int(contentHeight) + 2 * segmentPadY);
}

QSize OrvoSegmentButton::minimumSizeHint() const
{
    return sizeHint();
}

void OrvoSegmentButton::nextCheckState()
{
    // The control decides the selection; a click only reports itself.
}

void OrvoSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintWithOpacity(painter, size(), isEnabled() ? 1.0 : 0.45, [this](QPainter &p) { paintSegment(p); });
}

void OrvoSegmentButton::paintSegment(QPainter &painter) const
{
    const qreal selected = m_selected->value();
    const qreal hovered = m_hover->value();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = continuousRoundedRect(r, segmentRadius);
    painter.setPen(Qt::NoPen);
    if (hovered * (1 - selected) > 0) {
        painter.setBrush(atOpacity(palette::hoverWash(), hovered * (1 - selected)));
        painter.drawPath(shape);
    }
    if (selected > 0) {
        painter.setBrush(atOpacity(palette::selectionFill(), selected));
        painter.drawPath(shape);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(atOpacity(palette::borderStrong(), 0.4 * selected), 1));
        painter.drawPath(shape);
    }

    const QColor ink = mixColor(secondaryLabelColor(), palette::textPrimary(), std::max(selected, hovered));
    if (hasSymbol()) {
        const QPixmap glyph = tintedPixmap(icon(), QSize(segmentSymbolSize, segmentSymbolSize), ink, devicePixelRatioF());
        const QPointF at(r.center().x() - segmentSymbolSize / 2.0, r.center().y() - segmentSymbolSize / 2.0);
        painter.drawPixmap(at, glyph);
    } else {
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

void OrvoSegmentButton::keyPressEvent(QKeyEvent *event)
{
    auto *control = qobject_cast<OrvoSegmentedControl *>(parentWidget());
    if (!control || event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        control->step(this, -1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        control->step(this, 1);
        break;
    case Qt::Key_Home:
        control->stepToEnd(false);
        break;
    case Qt::Key_End:
        control->stepToEnd(true);
        break;
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool OrvoSegmentButton::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        setHovered(true);
    else if (event->type() == QEvent::Leave)
        setHovered(false);
    return QAbstractButton::event(event);
}

void OrvoSegmentButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0, motion::hoverMs, orvoEaseInOut());
}

OrvoSegmentedControl::OrvoSegmentedControl(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(3, 3, 3, 3);
    m_layout->setSpacing(2);
    setFillsWidth(false);
    setAccessibleGroup(this, [this] {
        for (int i = 0; i < m_segments.size(); ++i) {
            if (m_segments[i]->isSelected())
                return m_items[i].title;
        }
        return QString();
    });
    repaintOnThemeChange(this);
}

OrvoSegmentedControl::~OrvoSegmentedControl() = default;

void OrvoSegmentedControl::setItems(const QList<OrvoSegmentItem> &items)
{
    // The same items again keep their segments: a screen that sets them on
    // every refresh keeps the focused segment.
    const auto same = [](const OrvoSegmentItem &a, const OrvoSegmentItem &b) {
        return a.value == b.value && a.title == b.title && a.symbol.cacheKey() == b.symbol.cacheKey();
    };
    if (std::equal(items.cbegin(), items.cend(), m_items.cbegin(), m_items.cend(), same))
        return;
    qDeleteAll(m_segments);
    m_segments.clear();
    m_items = items;
    for (const OrvoSegmentItem &item : items) {
        auto *segment = new OrvoSegmentButton(item.title, item.symbol, this);
        segment->setFillsWidth(m_fillsWidth);
        const QVariant value = item.value;
        connect(segment, &QAbstractButton::clicked, this, [this, value] { setSelection(value); });
        attachFocusRing(segment, {trackRadius, 2}, this);
        m_layout->addWidget(segment, m_fillsWidth ? 1 : 0, Qt::AlignVCenter);
        // Shown with the control (a child added to a visible widget stays hidden).
        segment->show();
        m_segments.append(segment);
    }
    syncSelection();
}

void OrvoSegmentedControl::setSelection(const QVariant &selection)
{
    if (selection == m_selection && m_selection.isValid() == selection.isValid())
        return;
    m_selection = selection;
    syncSelection();
    emit selectionChanged(m_selection);
}

void OrvoSegmentedControl::setFillsWidth(bool fills)
{
    m_fillsWidth = fills;
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < m_segments.size(); ++i) {
        m_segments[i]->setFillsWidth(fills);
        m_layout->setStretch(i, fills ? 1 : 0);
    }
    updateGeometry();
}

OrvoSegmentButton *OrvoSegmentedControl::segment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments[index] : nullptr;
}

void OrvoSegmentedControl::syncSelection()
{
    int stop = -1;
    for (int i = 0; i < m_segments.size(); ++i) {
        const bool selected = m_selection.isValid() && m_items[i].value == m_selection;
        m_segments[i]->setSelected(selected);
        if (selected)
            stop = i;
    }
    // One Tab stop: the selected segment, else the first.
    if (stop < 0 && !m_segments.isEmpty())
        stop = 0;
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
}

void OrvoSegmentedControl::step(OrvoSegmentButton *from, int delta)
{
    const int at = int(m_segments.indexOf(from));
    if (at < 0 || delta == 0)
        return;
    for (int i = at + delta; i >= 0 && i < m_segments.size(); i += delta) {
        if (m_segments[i]->isEnabled()) {
            selectAndFocus(i);
            return;
        }
    }
}

void OrvoSegmentedControl::stepToEnd(bool last)
{
    for (int n = 0; n < m_segments.size(); ++n) {
        const int i = last ? int(m_segments.size()) - 1 - n : n;
        if (m_segments[i]->isEnabled()) {
            selectAndFocus(i);
            return;
        }
    }
}

void OrvoSegmentedControl::selectAndFocus(int index)
{
    QPointer<OrvoSegmentButton> segment = m_segments[index];
    // The screen may answer the new selection by building itself again.
    QPointer<OrvoSegmentedControl> self(this);
    setSelection(m_items[index].value);
    if (self && segment)
        segment->setFocus(Qt::TabFocusReason);
}

void OrvoSegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::surfaceInset());
    painter.drawPath(continuousRoundedRect(QRectF(rect()), trackRadius));
}

} // namespace orvo
