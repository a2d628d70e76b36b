#pragma once

#include "app/shell/TovelShellView.h"
#include "appstate/AppState.h"
#include "backend/TovelSessionGate.h"
#include "support/Await.h"
#include "support/ShellSheetStage.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>

namespace orvo::test {

namespace keyboard_sign_in_detail {

// Whether the widget sits on a page of a stack inside the module's column:
// the page a stack swaps for its loading or failure panel while the data is
// read again.
inline bool onAStackedPage(const QWidget &widget, const QWidget &column)
{
    for (const QWidget *up = widget.parentWidget(); up && up != &column; up = up->parentWidget()) {
        if (qobject_cast<const QStackedWidget *>(up) && column.isAncestorOf(up))
            return true;
    }
    return false;
}

// The first control Tab reaches on a stacked page of the module, else the
// focus as the row left it.
inline QWidget *focusToHold(QWidget &window, QWidget *column)
{
    QWidget *focused = QApplication::focusWidget();
    if (!column || (focused && focused->window() != &window))
        return focused;
    QWidget *next = &window;
    for (int guard = 0; guard < 2000; ++guard) {
        next = next->nextInFocusChain();
        if (!next || next == &window)
            break;
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)
            && next->window() == &window && onAStackedPage(*next, *column))
            return next;
    }
    return focused;
}

inline QString nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = widget->accessibleName();
    if (name.isEmpty())
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget)))
            name = iface->text(QAccessible::Name);
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), name, widget->objectName());
}

} // namespace keyboard_sign_in_detail

// The way back from a lost sign-in, for a row shown in the console's shell:
// the focus on the row's screen (on a stacked page of it when it has one)
// stays while the sign-in screen covers the window and is where it was once
// the operator has signed in again and the screen read its data anew. A
// widget built anew in its place counts as the same stop when it has the
// same class and names.
inline void expectFocusBackFromTheSignIn(ShellSheetStage &stage)
{
    using namespace keyboard_sign_in_detail;
    TovelShellView &shell = stage.shell();
    AppState &app = stage.app();
    if (app.sessionGate() != TovelSessionGate::open)
        return;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        window = shell.window();
    QPointer<QWidget> held = focusToHold(*window, shell.workspaceColumn());
    if (!held)
        return;
    held->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return held && QApplication::focusWidget() == held; }, std::chrono::seconds(5)))
        << "the focus goes to " << nameOf(held).toStdString();
    const QString heldName = nameOf(held);

    await(app.handleTerminalLoss());
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::signInRequired);
    QCoreApplication::processEvents();
    await(app.completeSignIn());
    ASSERT_EQ(app.sessionGate(), TovelSessionGate::open);
    const auto back = [&] {
        QWidget *now = QApplication::focusWidget();
        return now && (now == held || (!held && nameOf(now) == heldName));
    };
    const bool returned = waitUntil(back, std::chrono::seconds(20));
    std::cout << "[ KEYS     ] the way back from the sign-in: the focus " << (returned ? "is back on " : "is lost from ")
              << heldName.toStdString() << std::endl;
    EXPECT_TRUE(returned) << "after the sign-in cover the focus is on " << nameOf(QApplication::focusWidget()).toStdString()
                          << ", not back on " << heldName.toStdString();
}

} // namespace orvo::test
