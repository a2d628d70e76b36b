#include "design/surfaces/FocusRing.h"

#include "design/surfaces/OrvoSurfaceOverlay.h"
#include "design/theme/Drawing.h"
#include "design/theme/Palette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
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
        m_overlay = new OrvoSurfaceOverlay(around ? around : target, QMargins(reach, reach, reach, reach),
                                           OrvoSurfaceOverlay::Placement::Above,
                                           [this](QPainter &painter, const QRectF &box) { paint(painter, box); });
        target->installEventFilter(this);
    }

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
        if (m_overlay && m_target)
            m_overlay->setActive(m_keyboard && m_target->hasFocus() && m_target->isEnabled());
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
    bool m_keyboard = false;
};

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
