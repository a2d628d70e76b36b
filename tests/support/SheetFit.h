#pragma once

#include "design/sheet/SheetHost.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QRect>
#include <QStringList>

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

// What of a card shown over part of a window (a picker, a panel, a question
// on a scrim) does not show whole: the card past what its window shows of
// it (each widget it lies in clips it: a scrolled page, a viewport, the
// window's foot, the menu bar above the window's content), and each part of
// the card outside it, its scrolling bodies' rows aside.
inline QStringList coveringCardFaults(const QWidget &card, const QMainWindow &window)
{
    QStringList faults;
    const auto global = [](const QWidget &widget) { return QRect(widget.mapToGlobal(QPoint()), widget.size()); };
    QRect shown = window.centralWidget() ? global(*window.centralWidget()) : global(window);
    for (const QWidget *at = card.parentWidget(); at && at != &window; at = at->parentWidget())
        shown &= global(*at);
    const QRect cardRect = global(card);
    const auto describe = [](const QWidget &widget) {
        const QString name = !widget.accessibleName().isEmpty() ? widget.accessibleName() : widget.objectName();
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget.metaObject()->className()), name);
    };
    const auto at = [](const QRect &r) {
        return QStringLiteral("%1 by %2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    };
    if (!shown.contains(cardRect))
        faults.append(QStringLiteral("the card %1 (%2) runs past what the window shows of it (%3)")
                          .arg(describe(card), at(cardRect), at(shown)));
    for (const QWidget *part : card.findChildren<QWidget *>()) {
        if (!part->isVisibleTo(&card) || part->width() <= 0 || part->height() <= 0)
            continue;
        bool scrolls = false;
        for (const QWidget *up = part->parentWidget(); up && up != &card && !scrolls; up = up->parentWidget())
            scrolls = qobject_cast<const QAbstractScrollArea *>(up) != nullptr;
        if (scrolls)
            continue;
        const QRect partRect = global(*part);
        if (!cardRect.contains(partRect) || !shown.contains(partRect))
            faults.append(QStringLiteral("its %1 (%2) is cut: the card is %3, the window shows %4")
                              .arg(describe(*part), at(partRect), at(cardRect), at(shown)));
    }
    return faults;
}

// The card at the console's smallest window (960 by 600) and at 1280 by 800,
// the window's menu bar included, once its layout has settled: it shows
// whole (coveringCardFaults). The window goes back to its size after.
inline void expectCoveringCardFitsTheWindow(const QWidget &holder, QMainWindow &window)
{
    const QSize before = window.size();
    for (const QSize size : {QSize(960, 600), QSize(1280, 800)}) {
        window.resize(size);
        const auto faults = [&] {
            QStringList all;
            if (window.size() != size)
                all.append(QStringLiteral("the window stays %1 by %2").arg(window.width()).arg(window.height()));
            for (const QWidget *card : holder.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (card->isVisible())
                    all += coveringCardFaults(*card, window);
            }
            return all;
        };
        waitUntil([&] { return faults().isEmpty(); }, std::chrono::seconds(3));
        for (const QString &fault : faults())
            ADD_FAILURE() << "at " << size.width() << "x" << size.height() << ": " << fault.toStdString();
    }
    window.resize(before);
    QCoreApplication::processEvents();
}

} // namespace orvo::test
