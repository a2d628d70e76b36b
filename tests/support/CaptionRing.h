#pragma once

// What the keyboard's focus draws on a control whose caption fills it edge to
// edge: a ring drawn inside the control crosses the first and last letters.

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {

struct CaptionRing
{
    int captionPixelsChanged = 0; // in the control's own box
    int ringAbove = 0;            // rows changed in the 8 points above its middle
};

// Tabs from `before` to `control`, both shown in `window`, and compares the
// pictures without the focus and with it.
inline CaptionRing captionRing(QWidget &window, QWidget &before, QWidget &control)
{
    const QRect caption(control.mapTo(&window, QPoint()), control.size());
    const QRect above(caption.left(), caption.top() - 8, caption.width(), 8);
    const QImage rest = window.grab(caption).toImage();
    const QImage restAbove = window.grab(above).toImage();
    before.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&before, Qt::Key_Tab);
    CaptionRing ring;
    if (!control.hasFocus()) {
        ADD_FAILURE() << "Tab does not reach the control";
        return ring;
    }
    QApplication::processEvents();
    const QImage focused = window.grab(caption).toImage();
    for (int y = 0; y < rest.height(); ++y)
        for (int x = 0; x < rest.width(); ++x)
            ring.captionPixelsChanged += rest.pixel(x, y) != focused.pixel(x, y);
    const QImage focusedAbove = window.grab(above).toImage();
    for (int y = 0; y < restAbove.height(); ++y)
        ring.ringAbove += restAbove.pixel(restAbove.width() / 2, y) != focusedAbove.pixel(restAbove.width() / 2, y);
    return ring;
}

// Shows the control `make` builds after a text field, in a row of a window
// wearing `palette`, and measures what Tab's focus draws on it.
inline CaptionRing captionRingInRow(const QPalette &palette, const std::function<QWidget *(QWidget &window)> &make)
{
    QWidget window;
    window.setPalette(palette);
    auto *row = new QHBoxLayout(&window);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(28);
    auto *before = new QLineEdit(&window);
    QWidget *control = make(window);
    row->addWidget(before);
    row->addWidget(control);
    row->addStretch(1);
    window.resize(420, 60);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        ADD_FAILURE() << "the window is not shown";
        return {};
    }
    return captionRing(window, *before, *control);
}

} // namespace orvo::test
