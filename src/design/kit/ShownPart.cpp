#include "design/kit/ShownPart.h"

#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace orvo {

namespace {

// What shows of the widget, empty when nothing does.
QRect clippedPart(const QWidget &widget)
{
    QRect shown = widget.rect();
    for (const QWidget *at = widget.parentWidget(); at; at = at->isWindow() ? nullptr : at->parentWidget())
        shown &= QRect(widget.mapFrom(at, QPoint(0, 0)), at->size());
    return shown;
}

} // namespace

QRect shownPartOf(const QWidget &widget)
{
    const QRect shown = clippedPart(widget);
    return shown.isEmpty() ? widget.rect() : shown;
}

QRect cardOnShownPart(QSize wanted, const QRect &shown, int margin)
{
    const int width = std::max(0, std::min(wanted.width(), shown.width() - 2 * margin));
    const int height = std::max(0, std::min(wanted.height(), shown.height() - 2 * margin));
    return {shown.x() + (shown.width() - width) / 2, shown.y() + (shown.height() - height) / 2, width, height};
}

void bringIntoPageView(QWidget &widget, int height)
{
    const int needs = std::min(height, widget.height());
    for (QWidget *at = widget.parentWidget(); at && !at->isWindow(); at = at->parentWidget()) {
        if (clippedPart(widget).height() >= needs)
            return;
        auto *page = qobject_cast<QScrollArea *>(at);
        if (page && page->widget() && page->widget()->isAncestorOf(&widget))
            page->ensureWidgetVisible(&widget, 0, 0);
    }
}

bool movesShownPartOf(const QObject *watched, const QWidget &widget)
{
    if (!watched || !watched->isWidgetType())
        return false;
    return static_cast<const QWidget *>(watched)->isAncestorOf(&widget);
}

} // namespace orvo
