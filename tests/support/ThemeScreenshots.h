#pragma once

#include "design/theme/MotionPreference.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "support/FitChecks.h"
#include "support/ScreenshotGuard.h"
#include "support/ShownAsTyped.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace orvo::test {

// Every other window the screen opened (a popup, a sheet's dialog).
inline QList<QWidget *> otherShownWindows(const QWidget &window)
{
    QList<QWidget *> found;
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() && !window.isAncestorOf(other) && other->parentWidget()
            && other->parentWidget()->window() == &window)
            found.append(other);
    }
    return found;
}

// Shows what `make` builds for each theme in a window of its own, in the
// console's style, at rest (no motion, no focus ring), and saves it as
// <dir>/<name>-dark.png and <name>-light.png. The window takes `size` (its
// size hint when empty); `grab` picks what is saved (the window when unset;
// a popup it opened, say; it may also act on the shown window first). Every
// action and button shown is checked to show its text as typed. Nothing is
// saved once a wait of the test ran out (the test fails instead). The frame
// the grab step leaves (what it pressed or waited for, on that turn) must be
// the settled one in every window it shows. Leaves the theme dark.
inline void saveThemeScreenshots(const QString &dir, const QString &name,
                                 const std::function<QWidget *(QWidget &window)> &make, QSize size = {},
                                 const std::function<QWidget *(QWidget &window)> &grab = {})
{
    QDir().mkpath(dir);
    MotionPreference::shared().setReduceMotionOverride(true);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        QWidget window;
        OrvoProxyStyle style;
        window.setPalette(orvoQPalette(a));
        window.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(make(window));
        layout->addStretch(1);
        for (QWidget *w : window.findChildren<QWidget *>())
            w->setStyle(&style);
        if (size.isValid())
            window.resize(size);
        else
            window.adjustSize();
        window.show();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QWidget *saved = grab ? grab(window) : &window;
        const QString file = QStringLiteral("%1-%2.png").arg(name, a == Appearance::Dark ? "dark" : "light");
        // Before anything else runs, so what is still queued counts as late.
        EXPECT_EQ(placedLate(window), QStringList()) << file.toStdString();
        for (QWidget *other : otherShownWindows(window))
            EXPECT_EQ(placedLate(*other), QStringList()) << file.toStdString() << " " << other->metaObject()->className();
        // What the grab step added is styled too.
        for (QWidget *w : window.findChildren<QWidget *>())
            if (w->style() != &style)
                w->setStyle(&style);
        QApplication::processEvents();
        if (screenshotMayBeSaved(file)) {
            EXPECT_TRUE(writeScreenshot(saved->grab(), QDir(dir).filePath(file))) << file.toStdString();
        }
        expectShownAsTyped(window);
        for (QWidget *other : otherShownWindows(window))
            expectShownAsTyped(*other);
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    MotionPreference::shared().setReduceMotionOverride(std::nullopt);
}

} // namespace orvo::test
