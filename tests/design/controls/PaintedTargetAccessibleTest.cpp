// A painted press target as assistive technology sees it: its state and its
// actions follow what its widget says, and nothing is pressed once the
// target is gone.
#include "design/kit/PaintedItemsAccessible.h"

#include "support/Await.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// A target whose widget's answers the test sets, counting what it is asked to do.
class FakeTarget final : public PaintedTargetAccessible
{
public:
    bool valid = true;
    bool enabled = true;
    bool focused = false;
    int presses = 0;
    int focuses = 0;

    bool isValid() const override { return valid; }
    QWindow *window() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Button; }

protected:
    bool targetEnabled() const override { return enabled; }
    bool targetFocused() const override { return focused; }
    void pressTarget() override { ++presses; }
    void focusTarget() override { ++focuses; }
};

TEST(PaintedTargetAccessibleTest, StateAndActionsFollowTheWidget)
{
    const QStringList both{QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
    struct Case
    {
        const char *name;
        bool valid, enabled, focused;
        bool disabled, focusable, shownFocused;
        QStringList actions;
        int pressesDone, focusesDone;
    };
    const Case cases[] = {
        {"enabled", true, true, false, false, true, false, both, 1, 1},
        {"enabled and focused", true, true, true, false, true, true, both, 1, 1},
        // A disabled target offers nothing, though a press asked for anyway
        // still reaches the widget, which refuses it itself.
        {"disabled", true, false, true, true, false, true, {}, 1, 1},
        {"gone", false, true, true, true, false, false, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTarget target;
        target.valid = c.valid;
        target.enabled = c.enabled;
        target.focused = c.focused;
        const QAccessible::State state = target.state();
        EXPECT_EQ(bool(state.disabled), c.disabled);
        EXPECT_EQ(bool(state.focusable), c.focusable);
        EXPECT_EQ(bool(state.focused), c.shownFocused);
        ASSERT_EQ(target.interface_cast(QAccessible::ActionInterface),
                  static_cast<QAccessibleActionInterface *>(&target));
        EXPECT_EQ(target.interface_cast(QAccessible::ValueInterface), nullptr);
        EXPECT_EQ(target.actionNames(), c.actions);
        target.doAction(QAccessibleActionInterface::pressAction());
        target.doAction(QAccessibleActionInterface::setFocusAction());
        target.doAction(QAccessibleActionInterface::showMenuAction());
        EXPECT_EQ(target.presses, c.pressesDone);
        EXPECT_EQ(target.focuses, c.focusesDone);
    }
}

// A widget painting two items, one of them holding its focus while the
// widget has the keys.
class PaintedPair final : public QWidget
{
public:
    int focusedItem = -1;
};

class PairItem final : public PaintedTargetAccessible
{
public:
    PairItem(PaintedPair *pair, int index, QAccessibleInterface *parent) : m_pair(pair), m_index(index), m_parent(parent) {}
    bool isValid() const override { return true; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QString text(QAccessible::Text) const override { return QStringLiteral("Item %1").arg(m_index); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

protected:
    bool targetEnabled() const override { return true; }
    bool targetFocused() const override { return m_pair->hasFocus() && m_pair->focusedItem == m_index; }
    void pressTarget() override {}
    void focusTarget() override {}

private:
    PaintedPair *m_pair;
    int m_index;
    QAccessibleInterface *m_parent;
};

class PairAccessible final : public PaintedItemsAccessible
{
public:
    explicit PairAccessible(PaintedPair *pair) : PaintedItemsAccessible(pair, QAccessible::Pane) {}
    int childCount() const override { return 2; }
    QAccessibleInterface *focusChild() const override
    {
        return child(static_cast<PaintedPair *>(widget())->hasFocus() ? static_cast<PaintedPair *>(widget())->focusedItem : -1);
    }

protected:
    QAccessibleInterface *makeChild(int index) const override
    {
        return new PairItem(static_cast<PaintedPair *>(widget()), index, const_cast<PairAccessible *>(this));
    }
};

// The area says it is focused only while none of its items does: a screen
// reader that hears both says the area again after each item.
TEST(PaintedItemsAccessibleTest, TheAreaIsFocusedOnlyWhileNoneOfItsItemsIs)
{
    PaintedPair pair;
    pair.setFocusPolicy(Qt::StrongFocus);
    PairAccessible reading(&pair);
    pair.show();
    pair.activateWindow();
    QApplication::setActiveWindow(&pair);
    pair.setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return pair.hasFocus(); }));

    EXPECT_TRUE(reading.state().focused) << "no item has the focus: the area has it";
    pair.focusedItem = 1;
    EXPECT_FALSE(reading.state().focused) << "an item has it: the area does not say so too";
    EXPECT_TRUE(reading.state().focusable);
    EXPECT_TRUE(reading.child(1)->state().focused);
    EXPECT_FALSE(reading.child(0)->state().focused);
}

} // namespace
} // namespace orvo
