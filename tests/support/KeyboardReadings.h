#pragma once

// What the keyboard table (KeyboardTable.h) reads of a screen beyond its
// stops: whether a sheet is a named dialog, the names several controls
// share without saying whose, and Tab to a named stop for the actions a
// row does from the keyboard.

#include "support/KeyboardChecks.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <vector>

namespace orvo::test {

namespace keyboard_detail {

// A window a sheet or question shows is a dialog, read by its name: a
// screen reader says "dialog" and nothing more otherwise. Empty when it is.
inline QString dialogFault(QWidget &window, const QString &expected)
{
    if (window.inherits("QMainWindow") || !window.inherits("QDialog"))
        return {};
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&window);
    if (!iface)
        return QStringLiteral("the sheet's window has no accessible element");
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (iface->role() != QAccessible::Dialog)
        return QStringLiteral("the sheet's window reads as a %1, not a dialog").arg(roleName(iface->role()));
    if (name.isEmpty())
        return QStringLiteral("the sheet's dialog has no name");
    if (!expected.isEmpty() && name != expected)
        return QStringLiteral("the sheet's dialog is named \"%1\", not \"%2\"").arg(name, expected);
    return {};
}

// The names that more than one shown control carries (its description, read
// after it, may tell them apart): a screen reader hearing "Remove" three
// times cannot tell whose each is. Each with how many carry it and one of
// the widgets, to say where.
struct RepeatedName
{
    QString name;
    int count = 0;
    QWidget *first = nullptr;
};
inline QList<RepeatedName> repeatedControlNames(const std::vector<QAccessibleInterface *> &tree)
{
    QHash<QString, RepeatedName> seen;
    QStringList order;
    for (QAccessibleInterface *element : tree) {
        if (!element->isValid() || !isActingRole(element->role()) || element->state().invisible)
            continue;
        // Items of one list are told apart by their place in it.
        if (element->role() == QAccessible::ListItem || element->role() == QAccessible::Cell
            || element->role() == QAccessible::TreeItem)
            continue;
        auto *widget = qobject_cast<QWidget *>(element->object());
        if (widget && !widget->isVisible())
            continue;
        const QString name = element->text(QAccessible::Name).trimmed();
        if (name.isEmpty())
            continue;
        const QString key = name + u'\n' + element->text(QAccessible::Description).trimmed();
        RepeatedName &entry = seen[key];
        if (entry.count++ == 0) {
            order.append(key);
            entry.name = name;
            entry.first = widget;
        }
    }
    QList<RepeatedName> repeated;
    for (const QString &key : std::as_const(order)) {
        if (seen.value(key).count > 1)
            repeated.append(seen.value(key));
    }
    return repeated;
}

// How a control's name reads when it is spelt as drawn rather than said as
// words: brackets ("[ DONE ]"), a triangle or arrow at either end
// ("\u25B6  More options"). Empty when it reads as words.
inline QString drawnNameFault(const QString &name)
{
    if (name.contains(u'[') || name.contains(u']'))
        return QStringLiteral("brackets");
    const auto glyph = [](QChar c) {
        return c.category() == QChar::Symbol_Other || (c >= u'\u2190' && c <= u'\u21FF') || c == u'\u203A'
               || c == u'\u2039' || c == u'\u00BB' || c == u'\u00AB';
    };
    if (!name.isEmpty() && (glyph(name.front()) || glyph(name.back())))
        return QStringLiteral("a drawn glyph");
    return {};
}

// A stop matched by its object name or its accessible name.
inline bool isStopNamed(QWidget &widget, const QString &name)
{
    return widget.objectName() == name || accessibleName(widget) == name;
}

// Presses Tab from where the focus is until the stop named `name` has it,
// at most `limit` times; answers it, or null when Tab never came there.
inline QWidget *tabTo(QWidget &window, const QString &name, int limit)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != &window) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        QCoreApplication::processEvents();
        focus = QApplication::focusWidget();
    }
    for (int press = 0; press < limit; ++press) {
        if (focus && focus->window() == &window && isStopNamed(*focus, name))
            return focus;
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        QCoreApplication::processEvents();
        focus = QApplication::focusWidget();
    }
    return nullptr;
}

} // namespace keyboard_detail

} // namespace orvo::test
