/*
 * Lets helper objects paint under and over a widget without subclassing it. Constructing a
 * modifier registers it with the widget's host, a child object that filters the widget's events
 * and turns them into calls to the modifier hooks. For a paint event the host runs the backings,
 * the widget's own painting and the overlays in that order. Focus arrives by another route, the
 * application's focusChanged signal.
 */
#include "design/surfaces/OrvoSurfaceModifier.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace orvo {

// One per decorated widget: the single event filter that lets every attached
// modifier paint before and after the widget's own paint event. (Two filters
// that each re-dispatched the paint event would hide each other.)
class OrvoSurfaceHost : public QObject
{
public:
    // Searches the widget's children for a host before making one, which keeps it to one per
    // widget. The class has no Q_OBJECT, so the cast is dynamic_cast rather than qobject_cast.
    static OrvoSurfaceHost *forWidget(QWidget *widget)
    {
        for (QObject *child : widget->children()) {
            if (auto *host = dynamic_cast<OrvoSurfaceHost *>(child))
                return host;
        }
        return new OrvoSurfaceHost(widget);
    }

    void add(OrvoSurfaceModifier *modifier) { m_modifiers.append(modifier); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_widget)
            return false;
        // A copy of the list: a modifier attached from inside a hook joins at the next event and
        // does not disturb these loops.
        const auto modifiers = live();
        switch (event->type()) {
        case QEvent::Paint: {
            if (modifiers.isEmpty())
                return false;
            const QRectF rect = m_widget->rect();
            {
                // The inner scope ends this painter before the widget opens its own, as a paint
                // device takes one active painter at a time.
                QPainter painter(m_widget);
                painter.setRenderHint(QPainter::Antialiasing);
                for (OrvoSurfaceModifier *m : modifiers)
                    m->paintBehind(painter, rect);
            }
            // The widget paints itself as usual, on top of the backing.
            static_cast<QObject *>(m_widget)->event(event);
            {
                QPainter painter(m_widget);
                painter.setRenderHint(QPainter::Antialiasing);
                for (OrvoSurfaceModifier *m : modifiers)
                    m->paintOver(painter, rect);
            }
            // Stops the normal delivery; otherwise the widget would paint a second time, over what
            // paintOver drew.
            return true;
        }
        case QEvent::Enter:
            for (OrvoSurfaceModifier *m : modifiers)
                m->pointerEntered(true);
            break;
        case QEvent::Leave:
            for (OrvoSurfaceModifier *m : modifiers)
                m->pointerEntered(false);
            break;
        case QEvent::Show:
            for (OrvoSurfaceModifier *m : modifiers)
                m->targetShown();
            break;
        case QEvent::Hide:
            for (OrvoSurfaceModifier *m : modifiers)
                m->targetHidden();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit OrvoSurfaceHost(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
        // Focus moving between the widget's descendants sends no focus event to the widget itself,
        // hence the application-wide signal. Modifiers are told of each focus move, even when
        // their own answer stays the same.
        connect(qApp, &QApplication::focusChanged, this, [this] {
            for (OrvoSurfaceModifier *m : live())
                m->focusChanged(m->targetHasFocus());
        });
    }

    // A destroyed modifier leaves a null entry in m_modifiers, which is skipped here.
    QList<OrvoSurfaceModifier *> live() const
    {
        QList<OrvoSurfaceModifier *> result;
        for (const auto &m : m_modifiers) {
            if (m)
                result.append(m);
        }
        return result;
    }

    QWidget *m_widget;
    QList<QPointer<OrvoSurfaceModifier>> m_modifiers;
};

OrvoSurfaceModifier::OrvoSurfaceModifier(QWidget *target)
    : QObject(target)
    , m_target(target)
{
    OrvoSurfaceHost::forWidget(target)->add(this);
}

OrvoSurfaceModifier::~OrvoSurfaceModifier() = default;

void OrvoSurfaceModifier::paintBehind(QPainter &, const QRectF &) {}
void OrvoSurfaceModifier::paintOver(QPainter &, const QRectF &) {}
void OrvoSurfaceModifier::hoverChanged(bool) {}
void OrvoSurfaceModifier::focusChanged(bool) {}
void OrvoSurfaceModifier::targetShown() {}
void OrvoSurfaceModifier::targetHidden() {}

bool OrvoSurfaceModifier::targetHasFocus() const
{
    QWidget *focus = QApplication::focusWidget();
    return m_target && focus && (focus == m_target || m_target->isAncestorOf(focus));
}

void OrvoSurfaceModifier::repaint()
{
    if (m_target)
        m_target->update();
}

void OrvoSurfaceModifier::pointerEntered(bool inside)
{
    // A repeated enter or leave is dropped, so hoverChanged sees real changes, with isHovered
    // already updated.
    if (!acceptsHover() || inside == m_hovered)
        return;
    m_hovered = inside;
    hoverChanged(inside);
    repaint();
}

} // namespace orvo
