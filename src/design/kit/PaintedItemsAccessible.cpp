#include "design/kit/PaintedItemsAccessible.h"

#include <QWidget>

#include <utility>

namespace orvo {

PaintedItemsAccessible::PaintedItemsAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
{
}

PaintedItemsAccessible::~PaintedItemsAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_children))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *PaintedItemsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    QAccessible::Id &id = m_children[index];
    if (!id)
        id = QAccessible::registerAccessibleInterface(makeChild(index));
    return QAccessible::accessibleInterface(id);
}

int PaintedItemsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    for (auto it = m_children.cbegin(); it != m_children.cend(); ++it)
        if (it.value() == id)
            return it.key() < childCount() ? it.key() : -1;
    return -1;
}

QAccessible::State PaintedItemsAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (state.focused) {
        if (QAccessibleInterface *item = focusChild(); item && item != this && item->isValid())
            state.focused = false;
    }
    return state;
}

QAccessible::State PaintedTargetAccessible::state() const
{
    QAccessible::State state;
    const bool valid = isValid();
    const bool enabled = valid && targetEnabled();
    state.disabled = !enabled;
    state.focusable = enabled;
    state.focused = valid && targetFocused();
    return state;
}

void *PaintedTargetAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
}

QStringList PaintedTargetAccessible::actionNames() const
{
    return state().disabled ? QStringList() : QStringList{pressAction(), setFocusAction()};
}

void PaintedTargetAccessible::doAction(const QString &action)
{
    if (!isValid())
        return;
    if (action == pressAction())
        pressTarget();
    else if (action == setFocusAction())
        focusTarget();
}

void announcePaintedItemFocus(QWidget *widget, int index)
{
    if (index < 0 || !QAccessible::isActive())
        return;
    if (QAccessibleInterface *items = QAccessible::queryAccessibleInterface(widget)) {
        if (QAccessibleInterface *child = items->child(index)) {
            QAccessibleEvent event(child, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

} // namespace orvo
