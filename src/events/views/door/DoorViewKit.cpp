/*
 * Supplies the door's buttons, painted by a given function or as a plain caption, and ties a row
 * of them into one keyboard choice. The choice itself is held by the caller: a click or key
 * changes it there, `selected` is asked again, and syncChoice writes the answer into the checked
 * flags and the Tab stop. So the segments mirror the caller's state and never decide it.
 */
#include "events/views/door/DoorViewKit.h"

#include "design/kit/AccessibleControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>

namespace orvo {

// `paint` must hold a callable, as paintEvent calls it without a check.
PaintedButton::PaintedButton(QSize size, Painter paint, QWidget *parent, bool ringsItself)
    : QAbstractButton(parent)
    , m_size(size)
    , m_paint(std::move(paint))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // It paints no focus of its own.
    if (ringsItself)
        attachFocusRing(this, {4, 2});
    repaintOnThemeChange(this);
}

namespace {

// The arrows of a segment: a neighbour, or the first or last.
class ChoiceKeys final : public QObject
{
public:
    ChoiceKeys(QList<PaintedButton *> segments, std::function<int()> selected, std::function<void(int)> select,
               QObject *parent)
        : QObject(parent)
        , m_segments(std::move(segments))
        , m_selected(std::move(selected))
        , m_select(std::move(select))
    {
    }

protected:
    // Returning true keeps the key from the button, whose own arrow handling would move the focus
    // without changing the selection.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys can carry the keypad modifier, so it alone is let through; Shift+Left, for
        // one, goes on to the button.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const int count = int(m_segments.size());
        const int at = int(m_segments.indexOf(static_cast<PaintedButton *>(watched)));
        int to = -1;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            to = at - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            to = at + 1;
            break;
        case Qt::Key_Home:
            to = 0;
            break;
        case Qt::Key_End:
            to = count - 1;
            break;
        default:
            return false;
        }
        // No wrapping and no skipping: Left on segment 0 gives -1, and a disabled neighbour stops
        // the move. The key is still consumed.
        if (at < 0 || to < 0 || to >= count || !m_segments[to]->isEnabled())
            return true;
        // Select first, since the sync asks for the selection afresh; the focus then lands on the
        // segment that has just become the Tab stop.
        m_select(to);
        syncChoice(m_segments, m_selected());
        m_segments[to]->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QList<PaintedButton *> m_segments;
    std::function<int()> m_selected;
    std::function<void(int)> m_select;
};

} // namespace

void joinAsChoice(QWidget *group, const QList<PaintedButton *> &segments, std::function<int()> selected,
                  std::function<void(int)> select)
{
    // Holds its own copy of the list, so segments must be complete before joining; an index out of
    // range reads as no selection.
    auto current = [segments, selected] {
        const int at = selected();
        return at >= 0 && at < segments.size() ? segments[at]->text() : QString();
    };
    setAccessibleGroup(group, current);
    // One filter serves all segments and is owned by the group, which must not outlive them while
    // it can still be asked.
    auto *keys = new ChoiceKeys(segments, selected, std::move(select), group);
    for (PaintedButton *segment : segments) {
        segment->setCheckable(true);
        setAccessibleControl(segment, QAccessible::RadioButton);
        attachFocusRing(segment, {8, 2}, group);
        segment->installEventFilter(keys);
        // A click toggles a checkable button; the selection decides.
        QObject::connect(segment, &QAbstractButton::clicked, group,
                         [segments, selected] { syncChoice(segments, selected()); });
    }
    syncChoice(segments, selected());
}

// With three segments and `selected` 2, the third is checked and takes Tab; with -1 none is
// checked and the first takes Tab. setChecked does not emit clicked, so this cannot call itself
// through the click handler.
void syncChoice(const QList<PaintedButton *> &segments, int selected)
{
    // One Tab stop: the selected segment, else the first.
    const int stop = selected >= 0 && selected < segments.size() ? selected : 0;
    for (int i = 0; i < segments.size(); ++i) {
        segments[i]->setChecked(i == selected);
        segments[i]->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
    }
}

void PaintedButton::setPreferredSize(QSize size)
{
    // The layout caches the size hint, so it has to be told of the new one.
    m_size = size;
    updateGeometry();
}

void PaintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the paint function runs, so whatever that draws is dimmed with it.
    if (!isEnabled())
        painter.setOpacity(0.45);
    m_paint(painter, *this);
}

void PaintedButton::enterEvent(QEnterEvent *)
{
    // The paint function reads this through isHovered, so a change needs a repaint to show.
    m_hovered = true;
    update();
}

void PaintedButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

CaptionButton::CaptionButton(const QString &text, qreal size, DynamicColor color, QWidget *parent, qreal tracking)
    : QAbstractButton(parent)
    , m_color(std::move(color))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // It paints no focus of its own.
    attachFocusRing(this, {4, 2});
    // Kept as the widget's font because both sizeHint and paintEvent read it from there.
    setFont(withTracking(monoFont(size, FontWeight::Bold), tracking));
    repaintOnThemeChange(this);
}

void CaptionButton::setColor(DynamicColor color)
{
    m_color = std::move(color);
    update();
}

QSize CaptionButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so the caption is not cut: an advance of 60.3 gives 61 + 2 = 63.
    return QSize(qCeil(metrics.horizontalAdvance(text())) + 2, qCeil(metrics.height()));
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.current());
    if (!isEnabled())
        painter.setOpacity(0.45);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void CaptionButton::changeEvent(QEvent *event)
{
    // The opacity in paintEvent depends on the enabled state; the base class still gets the event
    // for its own handling.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

} // namespace orvo
