// What assistive technology sees of the painted history: one item per plate,
// named by its title, with its title link and icon buttons as children.
#include "relationships/views/page/RelationshipHistoryPlates.h"

#include "design/kit/PaintedItemsAccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWindow>

#include <array>

namespace orvo {

namespace {

using HistoryTarget = RelationshipHistoryPlates::Target;

// Maps only the top left corner to the screen and keeps the size: a 24 by 24 box at (15, 40) in a
// widget whose corner is at (100, 200) comes out at (115, 240), still 24 by 24.
QRect historyAccessGlobal(const RelationshipHistoryPlates &plates, const QRect &local)
{
    // An empty rectangle stays a null one, so a target that has no place on its plate is not
    // reported as a point at the widget's corner.
    return local.isEmpty() ? QRect() : QRect(plates.mapToGlobal(local.topLeft()), local.size());
}

// A title link ("Open …") or an icon button of one plate.
class HistoryTargetAccessible final : public PaintedTargetAccessible
{
public:
    // The item pointer is plain and not watched: the item's destructor deletes the targets it
    // registered, so a target is not meant to outlive the item it belongs to.
    HistoryTargetAccessible(RelationshipHistoryPlates *plates, int index, HistoryTarget target, QAccessibleInterface *item)
        : m_plates(plates), m_index(index), m_target(target), m_item(item)
    {
    }

    // The widget pointer clears itself when the widget is destroyed, and the index can run past
    // the end once the list gets shorter. Only the position is kept, so each answer describes
    // whichever plate stands at that index at the time of the call.
    bool isValid() const override { return m_plates && m_index < m_plates->count(); }
    QWindow *window() const override { return m_item->window(); }
    QAccessibleInterface *parent() const override { return m_item; }
    QString text(QAccessible::Text kind) const override
    {
        if (isValid() && kind == QAccessible::Description) {
            // Updates of one title are told apart by when and by whom.
            const RelationshipHistoryPlate &plate = m_plates->plate(m_index);
            QStringList said{plate.date, plate.actorName};
            // Empty parts go before the join, so a plate with a date and no actor name reads as
            // the date alone, without a trailing comma.
            said.removeAll(QString());
            return said.join(QStringLiteral(", "));
        }
        // Name and Help get the same words; the remaining kinds of text come back empty.
        if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Help))
            return {};
        switch (m_target) {
        case HistoryTarget::title:
            return m_plates->plate(m_index).title;
        // Every plate has both: each says which update it acts on.
        case HistoryTarget::edit:
            return QStringLiteral("Edit update: ") + m_plates->plate(m_index).title;
        case HistoryTarget::remove:
            return QStringLiteral("Delete update: ") + m_plates->plate(m_index).title;
        }
        return {};
    }
    QRect rect() const override
    {
        return isValid() ? historyAccessGlobal(*m_plates, m_plates->targetRect(m_index, m_target)) : QRect();
    }
    QAccessible::Role role() const override
    {
        return m_target == HistoryTarget::title ? QAccessible::Link : QAccessible::Button;
    }

protected:
    bool targetEnabled() const override { return m_plates->targetEnabled(m_index, m_target); }
    bool targetFocused() const override
    {
        // Both the index and the target have to match, so at most one target in the whole list
        // reports the focus.
        const std::optional<RelationshipHistoryPlates::Focus> focus = m_plates->focused();
        return focus && focus->index == m_index && focus->target == m_target;
    }
    void pressTarget() override { m_plates->activate(m_index, m_target); }
    void focusTarget() override { m_plates->focusTarget({m_index, m_target}); }

private:
    QPointer<RelationshipHistoryPlates> m_plates;
    int m_index;
    HistoryTarget m_target;
    QAccessibleInterface *m_item;
};

// One plate: its title as its name, its present targets as children.
class HistoryPlateAccessible final : public QAccessibleInterface
{
public:
    HistoryPlateAccessible(RelationshipHistoryPlates *plates, int index) : m_plates(plates), m_index(index) {}
    ~HistoryPlateAccessible() override
    {
        // The interfaces were registered with QAccessible, which keeps them until they are deleted
        // by id. A zero id marks a target that was never asked for and has nothing to delete.
        for (const QAccessible::Id id : m_targets)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return m_plates && m_index < m_plates->count(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        // The handle belongs to the top-level window and is null until that window has a native
        // one, so callers have to expect null even for a live widget.
        return m_plates && m_plates->window() ? m_plates->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_plates ? QAccessible::queryAccessibleInterface(m_plates.data()) : nullptr;
    }
    // The order here is the order of the children: title, edit, remove. It is worked out afresh on
    // each call, so childCount(), child() and indexOfChild() agree with the plate as it is now.
    // Without a shown title, edit becomes child 0 and remove child 1.
    QList<HistoryTarget> present() const
    {
        QList<HistoryTarget> targets;
        if (!isValid())
            return targets;
        const RelationshipHistoryPlate &plate = m_plates->plate(m_index);
        if (plate.titleShown && !plate.title.isEmpty())
            targets.append(HistoryTarget::title);
        if (plate.buttons)
            targets << HistoryTarget::edit << HistoryTarget::remove;
        return targets;
    }
    QAccessibleInterface *child(int index) const override
    {
        const QList<HistoryTarget> targets = present();
        if (index < 0 || index >= targets.size())
            return nullptr;
        // Slots go by the target's enum value and not by the child index, so a target keeps its id
        // when the title appears or goes and the indexes shift. The array has three slots, so the
        // enum values must stay within 0 to 2.
        QAccessible::Id &id = m_targets[size_t(targets.at(index))];
        // Made on the first request and registered once; later calls find the same object by its
        // id, so assistive technology keeps meeting one identity per target.
        if (!id)
            id = QAccessible::registerAccessibleInterface(new HistoryTargetAccessible(
                m_plates, m_index, targets.at(index), const_cast<HistoryPlateAccessible *>(this)));
        return QAccessible::accessibleInterface(id);
    }
    int childCount() const override { return int(present().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
        const QList<HistoryTarget> targets = present();
        // Looks only through the targets present now. One that was registered earlier but is no
        // longer shown gives -1, in step with child(), which would not return it either.
        for (qsizetype n = 0; n < targets.size(); ++n)
            if (m_targets[size_t(targets.at(n))] == id)
                return int(n);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point is in screen coordinates, as are the targets' rectangles, so no mapping is
        // needed. Null means the point is on none of the targets, though it may still lie on the
        // plate.
        for (int n = 0; n < childCount(); ++n)
            if (QAccessibleInterface *target = child(n); target && target->rect().contains(x, y))
                return target;
        return nullptr;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const RelationshipHistoryPlate &plate = m_plates->plate(m_index);
        // Reads as "Call, Budget agreed, 3 May", with the completed step added at the end when
        // there is one. The tag keeps its own case here, while the painted tag is in capitals.
        QString name = plate.tag + QStringLiteral(", ") + plate.title + QStringLiteral(", ") + plate.date;
        if (plate.completed)
            name += QStringLiteral(", Completed next step");
        return name;
    }
    // The plate's text is painted and cannot be edited through accessibility, so a request to set
    // it is ignored.
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        return isValid() ? historyAccessGlobal(*m_plates, m_plates->plateRect(m_index)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        // The plate the keyboard is on, when none of its targets is: what a
        // screen reader meets there says it has the focus.
        QAccessible::State state;
        if (!isValid())
            return state;
        const std::optional<RelationshipHistoryPlates::Focus> focus = m_plates->focused();
        // Only the index is compared, whichever target the focus names. The hasFocus() check keeps
        // a remembered position from being announced while the keyboard is elsewhere.
        state.focused = focus && focus->index == m_index && m_plates->hasFocus();
        return state;
    }

private:
    QPointer<RelationshipHistoryPlates> m_plates;
    int m_index;
    mutable std::array<QAccessible::Id, 3> m_targets{};
};

// The list itself, with plates as children by index. The base class supplies child() and gets new
// items from makeChild().
class HistoryPlatesAccessible final : public PaintedItemsAccessible
{
public:
    explicit HistoryPlatesAccessible(RelationshipHistoryPlates *plates) : PaintedItemsAccessible(plates, QAccessible::List)
    {
    }

    // The cast holds because the constructor takes nothing but a RelationshipHistoryPlates and
    // passes it on as the widget.
    RelationshipHistoryPlates *plates() const { return static_cast<RelationshipHistoryPlates *>(widget()); }
    int childCount() const override { return plates()->count(); }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = plates()->mapFromGlobal(QPoint(x, y));
        // The point is mapped into the widget once and compared with local rectangles. Only plates
        // already measured are tried, whereas childCount() counts them all, so a plate further
        // down exists as a child before a point can hit it.
        for (int n = 0; n < plates()->measuredCount(); ++n)
            if (plates()->plateRect(n).contains(local))
                return child(n);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const std::optional<RelationshipHistoryPlates::Focus> focus = plates()->focused();
        if (!focus)
            return nullptr;
        QAccessibleInterface *item = child(focus->index);
        if (!item)
            return nullptr;
        // The innermost focused thing wins: a target that says it is focused, or else the plate.
        // The plate is also the answer when the focus names a target the plate does not show.
        for (int n = 0; n < item->childCount(); ++n)
            if (QAccessibleInterface *target = item->child(n); target && target->state().focused)
                return target;
        return item;
    }

protected:
    QAccessibleInterface *makeChild(int index) const override { return new HistoryPlateAccessible(plates(), index); }
};

} // namespace

// Has to run before assistive technology asks for the widget's interface, since
// HistoryPlateAccessible::parent() looks the list up through QAccessible.
void installHistoryPlatesAccessibility()
{
    installPaintedItemsFactory<RelationshipHistoryPlates, HistoryPlatesAccessible>();
}

} // namespace orvo
