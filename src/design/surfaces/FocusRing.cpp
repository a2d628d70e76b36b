#include "design/surfaces/FocusRing.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/Palette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvo {

namespace {

constexpr qreal kStroke = 2;
constexpr char kShownByHost[] = "orvoFocusShownByHost";

class FocusRingWatch final : public QObject
{
public:
    FocusRingWatch(QWidget *target, FocusRingShape shape, QWidget *around)
        : QObject(target)
        , m_target(target)
        , m_shape(shape)
    {
        setObjectName(QStringLiteral("orvoFocusRing"));
        const int reach = int(std::ceil(std::max<qreal>(0, shape.offset) + kStroke)) + 1;
        m_reach = reach;
        m_overlay = new OrvoSurfaceOverlay(around ? around : target, QMargins(reach, reach, reach, reach),
                                           OrvoSurfaceOverlay::Placement::Focus,
                                           [this](QPainter &painter, const QRectF &box) { paint(painter, box); });
        target->installEventFilter(this);
    }
    // The ring's layer hangs outside the target (on its window or a viewport)
    // and paints through this watch: it goes with it, never left painting
    // through a watch that is gone.
    ~FocusRingWatch() override { delete m_overlay.data(); }

    bool isUp() const { return m_overlay && m_overlay->isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_target)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Back to the window, or from a menu, it keeps what it showed.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                             || reason == Qt::ShortcutFocusReason;
            sync();
            break;
        }
        case QEvent::FocusOut:
        case QEvent::EnabledChange:
            sync();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void sync()
    {
        if (!m_overlay || !m_target)
            return;
        const bool up = m_keyboard && m_target->hasFocus() && m_target->isEnabled();
        if (up && !m_overlay->isActive())
            revealFocusRing(m_overlay->target(), m_reach);
        m_overlay->setActive(up);
    }

    void paint(QPainter &painter, const QRectF &box) const
    {
        const qreal grow = m_shape.offset + kStroke / 2;
        painter.setPen(QPen(palette::focusRing(), kStroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(box.adjusted(-grow, -grow, grow, grow),
                                               std::max<qreal>(0, m_shape.radius + m_shape.offset)));
    }

    QPointer<QWidget> m_target;
    FocusRingShape m_shape;
    QPointer<OrvoSurfaceOverlay> m_overlay;
    int m_reach = 0;
    bool m_keyboard = false;
};

void bringIntoView(QScrollBar &bar, int from, int to, int seenFrom, int seenTo)
{
    if (to - from > seenTo - seenFrom)
        return;
    if (from < seenFrom)
        bar.setValue(bar.value() - (seenFrom - from));
    else if (to > seenTo)
        bar.setValue(bar.value() + (to - seenTo));
}

FocusRingWatch *watchOf(const QWidget *target)
{
    for (QObject *child : target->children()) {
        if (auto *watch = dynamic_cast<FocusRingWatch *>(child))
            return watch;
    }
    return nullptr;
}

} // namespace

void attachFocusRing(QWidget *target, FocusRingShape shape, QWidget *around)
{
    if (!target || watchOf(target))
        return;
    new FocusRingWatch(target, shape, around);
}

void revealFocusRing(QWidget *ringed, int reach)
{
    if (!ringed)
        return;
    for (QWidget *up = ringed->parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        QWidget *page = area ? area->widget() : nullptr;
        if (!page || !page->isAncestorOf(ringed))
            continue;
        const QRect box =
            QRect(ringed->mapTo(page, QPoint(0, 0)), ringed->size()).adjusted(-reach, -reach, reach, reach);
        const QRect seen(page->mapFrom(area->viewport(), QPoint(0, 0)), area->viewport()->size());
        bringIntoView(*area->verticalScrollBar(), box.top(), box.bottom(), seen.top(), seen.bottom());
        bringIntoView(*area->horizontalScrollBar(), box.left(), box.right(), seen.left(), seen.right());
    }
}

void markFocusShownByHost(QWidget *field)
{
    field->setProperty(kShownByHost, true);
}

bool focusShownByHost(const QWidget *field)
{
    return field->property(kShownByHost).toBool();
}

bool showsFocusRing(const QWidget *target)
{
    const FocusRingWatch *watch = target ? watchOf(target) : nullptr;
    return watch && watch->isUp();
}

} // namespace orvo
