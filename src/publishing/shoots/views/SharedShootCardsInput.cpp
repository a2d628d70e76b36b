// The shoot cards' pointer and keys: hovering and pressing a painted target,
// what a target does, and focus moving from target to target.
#include "publishing/shoots/views/SharedShootCards.h"

#include "design/kit/PaintedItemsAccessible.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace orvo {

// Target rectangles exist only after arranging, which is put off until needed, so it is made sure
// of here before any is read. The const_cast is there because that step fills in the layout of an
// otherwise const object.
std::optional<int> SharedShootCards::targetAt(const QPoint &point) const
{
    const_cast<SharedShootCards *>(this)->ensureArranged();
    for (int n = 0; n < m_targets.size(); ++n)
        if (m_targets.at(n).rect.contains(point))
            return n;
    return std::nullopt;
}

void SharedShootCards::setHovered(std::optional<int> target)
{
    if (target == m_hovered)
        return;
    // Both the target left and the target entered have to be repainted, or the old one would keep
    // its hovered look. The eight added on each side repaints a margin around the button too.
    const std::optional<int> old = std::exchange(m_hovered, target);
    for (const std::optional<int> &each : {old, target})
        if (each)
            update(m_targets.at(*each).rect.adjusted(-8, -8, 8, 8));
}

void SharedShootCards::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // A label is made only where none exists yet, so moving on over the same note does not create
    // a second one.
    for (int n = 0; n < m_lines.size(); ++n)
        if (m_lines.at(n).selectable && !m_labels.at(n) && m_lines.at(n).rect.contains(at))
            labelFor(n);
    setHovered(targetAt(at));
    QWidget::mouseMoveEvent(event);
}

void SharedShootCards::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void SharedShootCards::mousePressEvent(QMouseEvent *event)
{
    const std::optional<int> target = targetAt(event->position().toPoint());
    // A press that is not a left press on an enabled target goes to QWidget, whose default ignores
    // it and lets the parent have it.
    if (event->button() != Qt::LeftButton || !target || !m_targets.at(*target).enabled) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = target;
    update(m_targets.at(*target).rect.adjusted(-8, -8, 8, 8));
}

void SharedShootCards::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends the press, and m_pressed is emptied before anything is activated, because
    // activating can rebuild the targets that it points into.
    const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    update(m_targets.at(*pressed).rect.adjusted(-8, -8, 8, 8));
    // The release must fall on the same target as the press, so dragging off a button before
    // letting go cancels it.
    if (event->button() == Qt::LeftButton && targetAt(event->position().toPoint()) == pressed)
        activate(*pressed);
}

void SharedShootCards::activate(int index)
{
    // The mouse, the keys and assistive technology all come through here, so the range and the
    // enabled state are checked once for all three.
    if (index < 0 || index >= m_targets.size() || !m_targets.at(index).enabled)
        return;
    const Target &target = m_targets.at(index);
    switch (target.kind) {
    case Kind::edit:
        // QRect's bottom is its last row of pixels: a button at 100 with a height of 20 has its
        // bottom at 119, and the added 1 gives 120, directly beneath it.
        emit editRequested(target.shoot, mapToGlobal(targetRect(index).bottomLeft() + QPoint(0, 1)));
        return;
    case Kind::addPerson:
        emit addPersonRequested(target.shoot, target.day);
        return;
    case Kind::removePerson:
        emit removePersonRequested(target.shoot, target.day, target.person);
        return;
    case Kind::reconcile:
        emit reconcileRequested(target.shoot, target.day);
        return;
    case Kind::history: {
        // Opened and closed in place; the keyboard stays on it.
        const QUuid shoot = m_workspace.shoots.at(target.shoot).id;
        // remove says whether the id was there. If it was, the history is now closed; if not, it
        // is opened by inserting it.
        if (!m_historyOpen.remove(shoot))
            m_historyOpen.insert(shoot);
        rebuild();
        return;
    }
    }
}

// m_focus can be -1 or point past a list that has become shorter; both are answered as no focus.
std::optional<int> SharedShootCards::focusedTarget() const
{
    if (m_focus < 0 || m_focus >= m_targets.size())
        return std::nullopt;
    return m_focus;
}

void SharedShootCards::focusTarget(int target, Qt::FocusReason reason)
{
    if (target < 0 || target >= m_targets.size() || !m_targets.at(target).enabled)
        return;
    // Focused first: taking the focus by Tab starts on the first button.
    if (!hasFocus())
        setFocus(reason);
    // This has to follow setFocus, which can run focusInEvent at once and let it choose a button
    // of its own. Set earlier, the wanted target could be overwritten.
    const int old = std::exchange(m_focus, target);
    if (old >= 0 && old < m_targets.size())
        update(m_targets.at(old).rect.adjusted(-8, -8, 8, 8));
    update(m_targets.at(target).rect.adjusted(-8, -8, 8, 8));
}

std::optional<int> SharedShootCards::stepFocus(std::optional<int> from, bool next) const
{
    const int count = int(m_targets.size());
    // Without a start the search begins just outside the list, at -1 going forward or at count
    // going back, so the first step lands on an end. With four targets and number 1 disabled,
    // going forward from 0 gives 2, and going back from nowhere gives 3.
    int at = from ? *from : (next ? -1 : count);
    for (at += next ? 1 : -1; at >= 0 && at < count; at += next ? 1 : -1)
        if (m_targets.at(at).enabled)
            return at;
    return std::nullopt;
}

void SharedShootCards::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason || m_focus < 0
        || m_focus >= m_targets.size() || !m_targets.at(m_focus).enabled) {
        // Shift+Tab enters from behind and so starts at the last enabled button; the other reasons
        // start at the first. A click or a returning window keeps the former target while it is
        // still usable. With nothing enabled, m_focus becomes -1.
        const std::optional<int> first = stepFocus(std::nullopt, event->reason() != Qt::BacktabFocusReason);
        m_focus = first.value_or(-1);
    }
    update();
    QWidget::focusInEvent(event);
}

void SharedShootCards::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool SharedShootCards::focusNextPrevChild(bool next)
{
    // Tab moves through the buttons first, then on past the cards.
    if (m_focus >= 0 && m_focus < m_targets.size()) {
        // stepFocus finds nothing past the last or before the first enabled button; the call then
        // falls through to QWidget, which moves the focus out of the cards.
        if (const std::optional<int> step = stepFocus(m_focus, next)) {
            // The widget already has the focus, so no focusInEvent will come to set this.
            m_keyboardFocus = true;
            focusTarget(*step, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            announcePaintedItemFocus(this, *step);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void SharedShootCards::keyPressEvent(QKeyEvent *event)
{
    const std::optional<int> focused = focusedTarget();
    if (focused && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        activate(*focused);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SharedShootCards::event(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        // Margins and line heights come from the style: measured again.
        m_heights.clear();
        // The measured sizes are dropped, and a width of -1 matches no real one, so the next
        // request arranges again. The event still goes on to QWidget below.
        m_lineHeights.clear();
        m_selectableExtra.clear();
        m_arrangedWidth = -1;
        m_labelsWidth = -1;
        updateGeometry();
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<int> target = targetAt(help->pos());
        // Disabled targets are included, since that is where a refusal is explained. Passing the
        // target's rectangle lets Qt hide the tip once the pointer leaves it.
        if (target && !m_targets.at(*target).toolTip.isEmpty())
            QToolTip::showText(help->globalPos(), m_targets.at(*target).toolTip, this, targetRect(*target));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace orvo
