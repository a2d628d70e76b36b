#include "design/confirm/OrvoConfirmationSheet.h"

#include "design/confirm/OrvoConfirmationCard.h"
#include "design/theme/Palette.h"

#include <QCloseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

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
    // Over the window it belongs to, centred on it: a window of its own is
    // otherwise put where the window system likes (a screen's corner).
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr) {
        adjustSize();
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(over->frameGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

void OrvoConfirmationSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

} // namespace orvo
