#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>

class QWidget;

namespace orvo {

// What assistive technology sees of a widget that paints its items (cards,
// rows): one accessible child per item, made on first use and kept until
// the widget's interface goes. Subclasses give the count and make a child.
class PaintedItemsAccessible : public QAccessibleWidget
{
public:
    PaintedItemsAccessible(QWidget *widget, QAccessible::Role role);
    ~PaintedItemsAccessible() override;

    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

protected:
    virtual QAccessibleInterface *makeChild(int index) const = 0;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

// Gives every `Widget` the interface `Accessible` (made from the widget),
// installing the factory once however often it is called.
template <typename Widget, typename Accessible>
void installPaintedItemsFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &key, QObject *object) -> QAccessibleInterface * {
            if (key != QLatin1String(Widget::staticMetaObject.className()))
                return nullptr;
            auto *widget = qobject_cast<Widget *>(object);
            return widget ? new Accessible(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

// Tells assistive technology that item `index` of `widget` has the focus;
// nothing while no assistive technology listens.
void announcePaintedItemFocus(QWidget *widget, int index);

} // namespace orvo
