#include "communications/views/ContextDiscussionPopover.h"

#include "communications/views/ContextDiscussionView.h"
#include "communications/views/PanelWindow.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/kit/KitColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

ContextDiscussionPopover::ContextDiscussionPopover(ContextDiscussionView *thread, QWidget *anchor)
    : QWidget(anchor ? anchor->window() : nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_thread(thread)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("discussion-popover"));
    resize(kSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 0);
    column->setSpacing(0);
    // The thread's header names the record and holds the close button.
    connect(thread, &ContextDiscussionView::closeRequested, this, &QWidget::close);
    thread->setParent(this);
    column->addWidget(thread, 1);
    qApp->installEventFilter(this);
    if (anchor)
        placeNear(*anchor);
}

ContextDiscussionPopover::~ContextDiscussionPopover()
{
    qApp->removeEventFilter(this);
}

QPoint ContextDiscussionPopover::placement(const QRect &anchor, QSize size, const QRect &screen)
{
    QPoint at(anchor.right() - size.width() + 1, anchor.bottom() + 1 + 6);
    // Not room below: above the anchor.
    if (at.y() + size.height() > screen.bottom() + 1)
        at.setY(anchor.top() - 6 - size.height());
    at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return at;
}

void ContextDiscussionPopover::placeNear(const QWidget &anchor)
{
    const QRect global(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    move(placement(global, size(), panel_window::screenAreaOf(anchor, size())));
}

bool ContextDiscussionPopover::eventFilter(QObject *watched, QEvent *event)
{
    // A press in another window of the application closes the popover; its
    // own windows (a menu it opened) do not, nor anything while one of its
    // questions is up (the popover waits behind it for the answer).
    if (event->type() == QEvent::MouseButtonPress && isVisible() && !m_thread->asksOperator()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isWindow() && widget != this && !isAncestorOf(widget)
            && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip) {
            close();
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ContextDiscussionPopover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ContextDiscussionPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kc::surfaceRaised().current());
    painter.setPen(kc::strokeStrong().current());
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace orvo
