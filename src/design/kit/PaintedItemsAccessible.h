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

// Tells assistive technology that item `index` of `widget` has the focus;
// nothing while no assistive technology listens.
void announcePaintedItemFocus(QWidget *widget, int index);

} // namespace orvo
