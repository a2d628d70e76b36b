/*
 * Keeps the keyboard focus steady while a control is switched off and on, or while one part of a
 * page replaces another. For a replacement, `in` records the focused widget's name, class and
 * ring, `handTo` moves the focus to its match in the new part, and `handBack` later completes a
 * move whose match was disabled. For a single control, turnKeepingFocus leaves a mark on the
 * control itself and reads it when the control comes back. Both ways set the focus through
 * focusInPlace, which puts the scroll positions back.
 */
#include "design/access/HeldFocus.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/surfaces/FocusRing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

#include <utility>
#include <vector>

namespace orvo {

namespace {

// Where a control that let the keys go keeps how it had them.
constexpr char kFocusLetGo[] = "orvoFocusLetGo";

bool ringedByKeyboard(const QWidget *focus)
{
    const auto *chrome = qobject_cast<const DeskButtonChrome *>(focus);
    return showsFocusRing(focus) || (chrome && chrome->showsFocusRings());
}

// A ring rising on the keyboard's focus scrolls to show it, measured where a
// new part's layout may not have put it yet: the scroll areas round `part`
// (the control or the part holding it) stay.
void focusInPlace(QWidget *control, const QWidget *part, bool byKeyboard)
{
    // Guarded pointers, since handlers run by setFocus may delete a scroll bar before its value is
    // put back. The walk starts above `part`, so a scroll area that is `part` itself, or lies
    // inside it, may still move to show the control.
    std::vector<std::pair<QPointer<QScrollBar>, int>> places;
    for (QWidget *up = part->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
            for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
                places.emplace_back(bar, bar->value());
        }
    }
    control->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
    for (const auto &[bar, value] : places) {
        if (bar)
            bar->setValue(value);
    }
}

} // namespace

void turnKeepingFocus(QWidget &control, bool on, const std::function<void()> &turn)
{
    if (!on) {
        if (control.isEnabled() && control.window()->focusWidget() == &control) {
            // 2 stands for a ringed focus and 1 for a plain one; an unset property reads as 0,
            // nothing let go. The ring is asked for before clearFocus, while the control still has
            // the focus.
            control.setProperty(kFocusLetGo, ringedByKeyboard(&control) ? 2 : 1);
            control.clearFocus();
        }
        turn();
        return;
    }
    turn();
    const int letGo = control.property(kFocusLetGo).toInt();
    if (!letGo)
        return;
    // The mark is used up before the test below: if another widget holds the focus by now, a later
    // switching on will not take it back.
    control.setProperty(kFocusLetGo, QVariant());
    if (!control.window()->focusWidget() && control.isVisible() && control.isEnabled())
        focusInPlace(&control, &control, letGo == 2);
}

void turnKeepingFocus(QWidget &control, bool on)
{
    turnKeepingFocus(control, on, [&control, on] { control.setEnabled(on); });
}

HeldFocus HeldFocus::in(const QWidget *part)
{
    HeldFocus held;
    QWidget *focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so a focus on `part` gives an empty result, as
    // does a holder without an object name, which counterpartIn could not look up.
    if (!part || !focus || !part->isAncestorOf(focus) || focus->objectName().isEmpty())
        return held;
    held.m_holder = focus;
    held.m_window = focus->window();
    held.m_name = focus->objectName();
    held.m_kind = focus->metaObject();
    held.m_byKeyboard = ringedByKeyboard(focus);
    return held;
}

QWidget *HeldFocus::counterpartIn(QWidget *fresh, bool enabled) const
{
    if (!fresh || m_name.isEmpty())
        return nullptr;
    for (QWidget *candidate : fresh->findChildren<QWidget *>(m_name)) {
        // Names may repeat, so the first candidate passing every test wins. Comparing meta objects
        // asks for the very same class, not a subclass, and isVisible needs `fresh` to be on
        // screen already.
        if (candidate->metaObject() == m_kind && candidate->isVisible() && candidate->isEnabled() == enabled
            && candidate->focusPolicy() != Qt::NoFocus)
            return candidate;
    }
    return nullptr;
}

bool HeldFocus::give(QWidget *fresh, QWidget *again) const
{
    focusInPlace(again, fresh, m_byKeyboard);
    // Asked afresh, since setFocus in an inactive window does not move the application's focus at
    // once.
    return QApplication::focusWidget() == again;
}

bool HeldFocus::handTo(QWidget *fresh) const
{
    if (!m_holder || !fresh || QApplication::focusWidget() != m_holder)
        return false;
    if (QWidget *again = counterpartIn(fresh, true))
        return give(fresh, again);
    // Clearing leaves the window without a focus widget, the state waitingToComeBack looks for.
    // With no counterpart at all, the holder keeps the focus.
    if (counterpartIn(fresh, false))
        m_holder->clearFocus();
    return false;
}

bool HeldFocus::waitingToComeBack() const
{
    return !m_name.isEmpty() && m_window && !m_window->focusWidget();
}

bool HeldFocus::handBack(QWidget *fresh) const
{
    if (!waitingToComeBack())
        return false;
    QWidget *again = counterpartIn(fresh, true);
    return again && again->window() == m_window && give(fresh, again);
}

} // namespace orvo
