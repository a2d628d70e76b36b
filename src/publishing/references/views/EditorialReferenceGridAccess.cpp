// What assistive technology sees of the painted reference tiles: one list
// item per tile, named by the reference's name, with its three buttons (open,
// organise, delete) as children.
#include "publishing/references/views/EditorialReferenceGrid.h"

#include "design/kit/PaintedItemsAccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWindow>

#include <array>

namespace orvo {

namespace {

using GridPart = EditorialReferenceGrid::Part;

constexpr auto kGridParts = std::to_array<GridPart>({GridPart::open, GridPart::menu, GridPart::remove});

QRect gridAccessGlobal(const EditorialReferenceGrid &grid, const QRect &local)
{
    return local.isEmpty() ? QRect() : QRect(grid.mapToGlobal(local.topLeft()), local.size());
}

QWindow *gridAccessWindow(const EditorialReferenceGrid *grid)
{
    return grid && grid->window() ? grid->window()->windowHandle() : nullptr;
}

// One of a tile's buttons.
class ReferencePartAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ReferencePartAccessible(EditorialReferenceGrid *grid, int index, GridPart part, QAccessibleInterface *tile)
        : m_grid(grid), m_index(index), m_part(part), m_tile(tile)
    {
    }

    bool isValid() const override { return m_grid && m_index < m_grid->tileCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return gridAccessWindow(m_grid); }
    QAccessibleInterface *parent() const override { return m_tile; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Help))
            return {};
        return m_grid->partName(m_index, m_part);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return isValid() ? gridAccessGlobal(*m_grid, m_grid->partRect(m_index, m_part)) : QRect();
    }
    QAccessible::Role role() const override
    {
        return m_part == GridPart::menu ? QAccessible::ButtonMenu : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.disabled = !isValid() || !m_grid->partEnabled(m_index, m_part);
        state.hasPopup = m_part == GridPart::menu;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        if (state().disabled)
            return {};
        return {m_part == GridPart::menu ? showMenuAction() : pressAction()};
    }
    void doAction(const QString &action) override
    {
        if (isValid() && actionNames().contains(action))
            m_grid->activate(m_index, m_part);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<EditorialReferenceGrid> m_grid;
    int m_index;
    GridPart m_part;
    QAccessibleInterface *m_tile;
};

// One tile: the reference's name, its buttons as children.
class ReferenceTileAccessible final : public QAccessibleInterface
{
public:
    ReferenceTileAccessible(EditorialReferenceGrid *grid, int index) : m_grid(grid), m_index(index) {}
    ~ReferenceTileAccessible() override
    {
        for (const QAccessible::Id id : m_parts)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return m_grid && m_index < m_grid->tileCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return gridAccessWindow(m_grid); }
    QAccessibleInterface *parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid.data()) : nullptr;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (!isValid() || index < 0 || index >= int(kGridParts.size()))
            return nullptr;
        QAccessible::Id &id = m_parts[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new ReferencePartAccessible(
                m_grid, m_index, kGridParts[size_t(index)], const_cast<ReferenceTileAccessible *>(this)));
        return QAccessible::accessibleInterface(id);
    }
    int childCount() const override { return isValid() ? int(kGridParts.size()) : 0; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        for (size_t n = 0; n < m_parts.size(); ++n)
            if (m_parts[n] && m_parts[n] == id)
                return int(n);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The plate's buttons lie over the picture: they are asked first.
        for (int n = childCount() - 1; n >= 0; --n)
            if (QAccessibleInterface *part = child(n); part && part->rect().contains(x, y))
                return part;
        return nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? m_grid->tileName(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override { return isValid() ? gridAccessGlobal(*m_grid, m_grid->tileRect(m_index)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<EditorialReferenceGrid> m_grid;
    int m_index;
    mutable std::array<QAccessible::Id, 3> m_parts{};
};

class ReferenceGridAccessible final : public PaintedItemsAccessible
{
public:
    explicit ReferenceGridAccessible(EditorialReferenceGrid *grid) : PaintedItemsAccessible(grid, QAccessible::List) {}

    EditorialReferenceGrid *grid() const { return static_cast<EditorialReferenceGrid *>(widget()); }
    int childCount() const override { return grid()->tileCount(); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const std::optional<int> tile = grid()->tileAt(grid()->mapFromGlobal(QPoint(x, y)));
        return tile ? child(*tile) : nullptr;
    }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new ReferenceTileAccessible(grid(), index); }
};

} // namespace

void installReferenceGridAccessibility()
{
    installPaintedItemsFactory<EditorialReferenceGrid, ReferenceGridAccessible>();
}

} // namespace orvo
