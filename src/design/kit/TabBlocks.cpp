#include "design/kit/TabBlocks.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <utility>

namespace orvo {

namespace {

bool takesTab(const QWidget &widget)
{
    // A widget that hands its focus on is reached through the one it names.
    return (widget.focusPolicy() & Qt::TabFocus) && !widget.focusProxy();
}

class TabBlockKeeper final : public QObject
{
public:
    TabBlockKeeper(QWidget &owner, std::function<QList<QWidget *>()> blocks)
        : QObject(&owner)
        , m_owner(&owner)
        , m_blocks(std::move(blocks))
    {
        m_again.setSingleShot(true);
        m_again.setInterval(0);
        connect(&m_again, &QTimer::timeout, this, &TabBlockKeeper::order);
        watch(owner);
        m_again.start();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved || type == QEvent::ParentChange
            || type == QEvent::Move)
            m_again.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QWidget &widget)
    {
        if (m_watched.contains(&widget))
            return;
        m_watched.insert(&widget);
        widget.installEventFilter(this);
        connect(&widget, &QObject::destroyed, this, [this, w = &widget] { m_watched.remove(w); });
    }

    void order()
    {
        if (!m_owner)
            return;
        watch(*m_owner);
        for (QWidget *w : m_owner->findChildren<QWidget *>())
            watch(*w);
        const QList<QWidget *> blocks = m_blocks();
        // Each block's stops in the chain's order now, so what a block set
        // for itself stays.
        QList<QList<QWidget *>> stops(blocks.size());
        QWidget *window = m_owner->window();
        QWidget *at = window;
        do {
            for (qsizetype i = 0; i < blocks.size(); ++i) {
                QWidget *block = blocks.at(i);
                if (block && (at == block || block->isAncestorOf(at)) && takesTab(*at)) {
                    stops[i].append(at);
                    break;
                }
            }
            at = at->nextInFocusChain();
        } while (at && at != window);
        QWidget *previous = nullptr;
        for (const QList<QWidget *> &block : std::as_const(stops)) {
            for (QWidget *stop : block) {
                if (previous)
                    QWidget::setTabOrder(previous, stop);
                previous = stop;
            }
        }
    }

    QPointer<QWidget> m_owner;
    std::function<QList<QWidget *>()> m_blocks;
    QSet<QObject *> m_watched;
    QTimer m_again;
};

} // namespace

void keepTabBlocks(QWidget &owner, std::function<QList<QWidget *>()> blocks)
{
    new TabBlockKeeper(owner, std::move(blocks));
}

} // namespace orvo
