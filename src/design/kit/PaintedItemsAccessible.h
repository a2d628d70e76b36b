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
    // Focused only while none of its items is: a screen reader hears the
    // item the keys are on, not the whole area along with it.
    QAccessible::State state() const override;

protected:
    virtual QAccessibleInterface *makeChild(int index) const = 0;

private:
    mutable QHash<int, QAccessible::Id> m_children;
};

// One press target a widget paints (a button, a link): a leaf that is
// enabled, focusable and focused as its widget says, and offers press and
// set-focus while enabled. Subclasses say which target it is and where.
class PaintedTargetAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // Asked only while the target is valid.
    virtual bool targetEnabled() const = 0;
    virtual bool targetFocused() const = 0;
    virtual void pressTarget() = 0;
    virtual void focusTarget() = 0;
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
