#include "design/sheet/FocusMark.h"

#include <QAccessible>
#include <QWidget>

namespace orvo {

void FocusMark::note(QWidget *widget)
{
    if (!widget) {
        clear();
        return;
    }
    m_widget = widget;
    m_class = QByteArray(widget->metaObject()->className());
    m_objectName = widget->objectName();
    m_name = accessibleNameOf(*widget);
}

void FocusMark::clear()
{
    m_widget = nullptr;
    m_class.clear();
    m_objectName.clear();
    m_name.clear();
}

QWidget *FocusMark::find(const QWidget &root, const std::function<bool(const QWidget &)> &accept) const
{
    // While the noted widget lives it is the control: one still on its way
    // out (hidden, or off) is waited for, not passed over for a look-alike a
    // page may build again.
    if (m_widget)
        return canTakeFocus(*m_widget) ? m_widget.data() : nullptr;
    return findBuiltAnew(root, accept);
}

QWidget *FocusMark::findBuiltAnew(const QWidget &root, const std::function<bool(const QWidget &)> &accept) const
{
    // Nothing names a control built anew: no guess among look-alikes.
    if (m_class.isEmpty() || (m_objectName.isEmpty() && m_name.isEmpty()))
        return nullptr;
    const QList<QWidget *> all = root.findChildren<QWidget *>(m_objectName);
    for (QWidget *widget : all) {
        if (m_class == widget->metaObject()->className() && canTakeFocus(*widget)
            && accessibleNameOf(*widget) == m_name && (!accept || accept(*widget)))
            return widget;
    }
    return nullptr;
}

bool FocusMark::canTakeFocus(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

QString FocusMark::accessibleNameOf(const QWidget &widget)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(&widget));
    return element ? element->text(QAccessible::Name) : widget.accessibleName();
}

} // namespace orvo
