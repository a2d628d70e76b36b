#pragma once

#include "design/sheet/SheetHost.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace orvo::test {

// The sheet at the console's smallest window (960 by 600, the window's menu
// bar included): it stands inside the window under that bar, and every
// button not in its scrolling body is inside it, not cut at its foot. The
// window goes back to its size after.
inline void expectSheetFitsTheSmallestWindow(SheetHost &sheet)
{
    QDialog *dialog = sheet.dialog();
    ASSERT_NE(dialog, nullptr);
    QWidget *window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    ASSERT_NE(window, nullptr);
    const QSize before = window->size();
    window->resize(960, 600);
    QCoreApplication::processEvents();
    QRect area = window->geometry();
    if (const auto *main = qobject_cast<const QMainWindow *>(window); main && main->menuWidget()
                                                                     && main->menuWidget()->isVisible())
        area.setTop(area.top() + main->menuWidget()->height());
    EXPECT_TRUE(area.contains(dialog->frameGeometry()))
        << "at 960x600 the sheet stands past its window or over its menu bar: " << dialog->width() << " by "
        << dialog->height();
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(dialog))
            continue;
        bool scrolls = false;
        for (const QWidget *at = button->parentWidget(); at && at != dialog && !scrolls; at = at->parentWidget())
            scrolls = qobject_cast<const QAbstractScrollArea *>(at) != nullptr;
        if (scrolls)
            continue;
        const QRect at(button->mapTo(dialog, QPoint()), button->size());
        EXPECT_TRUE(dialog->rect().contains(at))
            << "at 960x600 the sheet's button \"" << button->text().toStdString() << "\" is cut";
    }
    window->resize(before);
    QCoreApplication::processEvents();
}

} // namespace orvo::test
