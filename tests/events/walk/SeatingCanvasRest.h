#pragma once

// The seating canvas at rest, for the seating walks: a first open puts its
// viewport in place (the remembered one, or a fit scrolled to, animated) a
// moment after the canvas came on screen, whatever is still out on the
// network; a step judged while that runs would take the move for its own.

#include "events/seating/editor/SeatingEditorModel.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace orvo::test {

// Until the canvas of `editor()` stands still (no animation, the same scroll
// for longer than the fit's pause before it scrolls), or is at `at`.
inline void untilSeatingCanvasAt(const std::function<SeatingEditorView *()> &editor, std::optional<QPoint> at)
{
    const auto scroll = [&]() -> std::optional<QPoint> {
        SeatingEditorView *view = editor();
        if (!view)
            return std::nullopt;
        return QPoint(view->canvas()->horizontalScrollBar()->value(), view->canvas()->verticalScrollBar()->value());
    };
    QElapsedTimer still;
    std::optional<QPoint> last;
    waitUntil(
        [&] {
            SeatingEditorView *view = editor();
            if (!view)
                return true;
            const QList<QVariantAnimation *> moving = view->canvas()->findChildren<QVariantAnimation *>();
            const bool animating = std::any_of(moving.cbegin(), moving.cend(), [](const QVariantAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
            if (animating || scroll() != last) {
                last = scroll();
                still.invalidate();
                return false;
            }
            if (at)
                return scroll() == at;
            if (!still.isValid())
                still.start();
            return still.elapsed() >= 120;
        },
        std::chrono::milliseconds(1500));
}

// Until the editor's first viewport is in place and its canvas at rest.
inline void untilSeatingFirstViewport(const std::function<SeatingEditorView *()> &editor)
{
    waitUntil(
        [&] {
            SeatingEditorView *view = editor();
            return !view || view->mainArea() != QLatin1String("canvas")
                || (view->model().hasRestoredCanvasState() && !view->model().isRestoringCanvas());
        },
        std::chrono::milliseconds(1500));
    untilSeatingCanvasAt(editor, std::nullopt);
}

} // namespace orvo::test
