#include "design/confirm/OrvoConfirmationSheet.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/theme/Palette.h"

#include <QCloseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

OrvoConfirmationSheet::OrvoConfirmationSheet(OrvoConfirmationCard *card, QWidget *window)
    : QWidget(window, Qt::Sheet | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_card(card)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(card->texts().title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    card->setParent(this);
    layout->addWidget(card);
    if (window)
        window->installEventFilter(this);
}

OrvoConfirmationSheet::~OrvoConfirmationSheet() = default;

void OrvoConfirmationSheet::closeSheet()
{
    if (m_closing)
        return;
    m_closing = true;
    close();
    deleteLater();
}

void OrvoConfirmationSheet::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

void OrvoConfirmationSheet::showEvent(QShowEvent *event)
{
    // Over the window it belongs to: a window of its own is otherwise put
    // where the window system likes (a screen's corner).
    placeOverWindow();
    QWidget::showEvent(event);
}

bool OrvoConfirmationSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The window under it moved or changed size (a sheet placed again over
    // a resized main window): the question stays over it, not where it was.
    if (watched == parentWidget() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        && isVisible())
        placeOverWindow();
    return QWidget::eventFilter(watched, event);
}

void OrvoConfirmationSheet::placeOverWindow()
{
    QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    if (!over)
        return;
    adjustSize();
    const QRect bounds = over->geometry();
    QRect frame(QPoint(), size());
    frame.moveCenter(bounds.center());
    // Inside the window's edges wherever it fits, so no part hangs over them.
    if (frame.width() <= bounds.width())
        frame.moveLeft(std::clamp(frame.left(), bounds.left(), bounds.right() - frame.width() + 1));
    if (frame.height() <= bounds.height())
        frame.moveTop(std::clamp(frame.top(), bounds.top(), bounds.bottom() - frame.height() + 1));
    move(frame.topLeft());
}

void OrvoConfirmationSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

} // namespace orvo
