// What assistive technology sees of the production page: the cards and rows
// are painted, so the canvas answers for them with one accessible child per
// Story, named as the card reads and opened by its press action.
#include "publishing/production/views/ProductionCanvas.h"

#include "design/kit/PaintedItemsAccessible.h"

#include <QPointer>
#include <QWindow>

namespace orvo {

namespace {

// One card or row: "Open Production Story: " with the title, stage and next action.
class ProductionItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ProductionItemAccessible(ProductionCanvas *canvas, qsizetype index) : m_canvas(canvas), m_index(index) {}

    // The canvas pointer turns null when the canvas is destroyed, and the index is checked against
    // the current count, so a child that outlives its Story reports itself invalid. With index 4
    // and a list that has shrunk to 4 Stories, the last index is 3 and this is false.
    bool isValid() const override { return m_canvas && m_index < m_canvas->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // The native handle comes from the top-level widget; a canvas not yet in a window, or a
        // window not yet created, gives null.
        return m_canvas && m_canvas->window() ? m_canvas->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_canvas ? QAccessible::queryAccessibleInterface(m_canvas.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && isValid() ? m_canvas->cardAccessibleName(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        // A stale child answers with an empty rectangle, because its index must not reach itemRect
        // once the list is shorter.
        if (!isValid())
            return {};
        // itemRect works in the canvas's own coordinates, while accessibility clients expect
        // screen coordinates, so the corner is mapped and the size kept.
        const QRect local = m_canvas->itemRect(m_index);
        return QRect(m_canvas->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // The item counts as focused just while the canvas itself holds keyboard focus. An empty
        // focusedIndex equals no index, so then no item claims it.
        state.focused = isValid() && m_canvas->hasFocus() && m_canvas->focusedIndex() == m_index;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt asks here for the optional interfaces; without this answer the press action could not
        // be found.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Validity is checked again at the moment of the press, since the list can change after a
        // client obtained this child.
        if (action == pressAction() && isValid())
            m_canvas->activate(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<ProductionCanvas> m_canvas;
    qsizetype m_index;
};

// The page's list: a pane whose children are its Stories, in order.
class ProductionCanvasAccessible final : public PaintedItemsAccessible
{
public:
    explicit ProductionCanvasAccessible(ProductionCanvas *canvas) : PaintedItemsAccessible(canvas, QAccessible::Pane) {}

    // The cast holds because the constructor accepts nothing but a ProductionCanvas.
    ProductionCanvas *canvas() const { return static_cast<ProductionCanvas *>(widget()); }
    int childCount() const override { return int(canvas()->count()); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped back, the reverse of the item's
        // rect.
        const QPoint at = canvas()->mapFromGlobal(QPoint(x, y));
        // Items are tried in index order, so the first one containing the point wins; a point in a
        // gap gives null.
        for (int i = 0; i < childCount(); ++i)
            if (canvas()->itemRect(i).contains(at))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const std::optional<qsizetype> focused = canvas()->focusedIndex();
        return focused && canvas()->hasFocus() ? child(int(*focused)) : nullptr;
    }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new ProductionItemAccessible(canvas(), index); }
};

} // namespace

void installProductionCanvasAccessibility()
{
    installPaintedItemsFactory<ProductionCanvas, ProductionCanvasAccessible>();
}

void ProductionCanvas::announceFocus()
{
    // The focused index can be set while the keyboard is elsewhere; announcing it then would pull
    // a screen reader away from the real focus.
    if (m_focused && hasFocus())
        announcePaintedItemFocus(this, int(*m_focused));
}

} // namespace orvo
