/*
 * Filters a dialog's events so that a close is swallowed while the busy callback returns true, and
 * an Escape key press runs the escape callback instead of going further.
 */
#include "relationships/views/brands/BrandSheetGuard.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace orvo {

BrandSheetGuard::BrandSheetGuard(QDialog &dialog, std::function<bool()> busy, std::function<void()> escape)
    : QObject(&dialog)
    , m_busy(std::move(busy))
    , m_escape(std::move(escape))
{
    dialog.installEventFilter(this);
}

void BrandSheetGuard::install(QDialog &dialog, std::function<bool()> busy, std::function<void()> escape)
{
    // The dialog becomes the guard's QObject parent and deletes it, so no pointer is kept here.
    new BrandSheetGuard(dialog, std::move(busy), std::move(escape));
}

bool BrandSheetGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close && m_busy && m_busy()) {
        event->ignore();
        return true;
    }
    if (m_escape && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_escape();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvo
