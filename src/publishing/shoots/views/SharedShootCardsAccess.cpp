// What assistive technology sees of the painted shoot cards: the card
// buttons, each a button named as the control it stands for, pressable.
#include "publishing/shoots/views/SharedShootCards.h"

#include "design/kit/PaintedItemsAccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWindow>

namespace orvo {

namespace {

// Stands for one painted target by its index alone and looks that target up again at each
// question, so the name, tool tip, enabled state and rectangle come from the cards' current list.
// The index is a place in the list and not an identity: after a rebuild the same index can mean
// another button.
class ShootTargetAccessible final : public PaintedTargetAccessible
{
public:
    ShootTargetAccessible(SharedShootCards *cards, int index) : m_cards(cards), m_index(index) {}

    // The guarded pointer turns null once the cards are destroyed, and the bound catches an index
    // left over from a longer list. With five targets rebuilt to three, index 4 becomes invalid.
    bool isValid() const override { return m_cards && m_index < int(m_cards->targets().size()); }
    QWindow *window() const override
    {
        return m_cards && m_cards->window() ? m_cards->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_cards ? QAccessible::queryAccessibleInterface(m_cards.data()) : nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        const SharedShootCards::Target &target = m_cards->targets().at(m_index);
        if (kind == QAccessible::Name)
            return target.accessibleName;
        if (kind == QAccessible::Description)
            return target.toolTip;
        return {};
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // targetRect answers in the cards' own coordinates, while QAccessible expects screen
        // coordinates. Only the corner is mapped; the size carries over unchanged.
        const QRect local = m_cards->targetRect(m_index);
        return QRect(m_cards->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }

protected:
    // Reads the list with no check of its own, so the cards must be alive and the index in range
    // when this is called.
    bool targetEnabled() const override { return m_cards->targets().at(m_index).enabled; }
    // The cards remember their focused target after the keyboard has left them, so hasFocus is
    // asked as well.
    bool targetFocused() const override { return m_cards->hasFocus() && m_cards->focusedTarget() == m_index; }
    // Takes the same path as a mouse release or a key press, so a disabled target does nothing
    // here either.
    void pressTarget() override { m_cards->activate(m_index); }
    void focusTarget() override { m_cards->focusTarget(m_index); }

private:
    QPointer<SharedShootCards> m_cards;
    int m_index;
};

class ShootCardsAccessible final : public PaintedItemsAccessible
{
public:
    explicit ShootCardsAccessible(SharedShootCards *cards) : PaintedItemsAccessible(cards, QAccessible::Grouping) {}

    SharedShootCards *cards() const { return static_cast<SharedShootCards *>(widget()); }
    int childCount() const override { return int(cards()->targets().size()); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and is brought into the widget's before the
        // rectangles are tested. The first target that contains it wins; a point on plain card
        // text finds no child.
        const QPoint local = cards()->mapFromGlobal(QPoint(x, y));
        for (int n = 0; n < childCount(); ++n)
            if (cards()->targetRect(n).contains(local))
                return child(n);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const std::optional<int> focused = cards()->hasFocus() ? cards()->focusedTarget() : std::nullopt;
        return focused ? child(*focused) : nullptr;
    }

protected:
    // The child index is the target's index in the cards' list, the numbering childCount, childAt
    // and focusChild share.
    QAccessibleInterface *makeChild(int index) const override { return new ShootTargetAccessible(cards(), index); }
};

} // namespace

void installShootCardsAccessibility()
{
    installPaintedItemsFactory<SharedShootCards, ShootCardsAccessible>();
}

} // namespace orvo
