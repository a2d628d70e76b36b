/*
 * Hosts the root view and stands between a close request and unsaved typing. A close over such
 * typing is ignored and a question shown; confirming it sets a flag and closes again, and that
 * second pass skips the check.
 */
#include "app/root/MainWindow.h"

#include "app/root/RootView.h"
#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/sheet/SheetHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace orvo {

MainWindow::MainWindow(AppState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_root(new RootView(state, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Orvo Tovel"));
    setMinimumSize(minimumWindowSize);
    resize(defaultWindowSize);
    setCentralWidget(m_root);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        // On an available area of 1920 by 1040 at the origin, the default 1280 by 800 window lands
        // at 320, 120.
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() = default;

bool MainWindow::screenHoldsInput() const
{
    // The screens in this window only: a sheet's dialog asks for itself.
    for (const QWidget *widget : m_root->findChildren<QWidget *>()) {
        if (widget->window() != this || !widget->isVisible())
            continue;
        const auto *input = dynamic_cast<const SheetInput *>(widget);
        if (input && input->holdsInput())
            return true;
    }
    return false;
}

OrvoWindowConfirmation *MainWindow::discardQuestion() const
{
    return m_discard && m_discard->isPresented() ? m_discard.data() : nullptr;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_discardAnswered && screenHoldsInput()) {
        event->ignore();
        // One prompt serves repeated closes, so the signal is connected once per prompt; if it has
        // been destroyed, the guarded pointer is null and a new one is made.
        if (!m_discard) {
            // The same question a sheet asks before its typing goes.
            m_discard = discardPrompt(m_root);
            connect(m_discard, &OrvoWindowConfirmation::confirmed, this, [this] {
                m_discardAnswered = true;
                // Queued so that the window closes after the prompt has finished emitting its
                // signal, not from within it.
                QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
            });
        }
        m_discard->setPresented(true);
        return;
    }
    // The answer is good for one close: if the window is closed again later, typing is checked
    // afresh.
    m_discardAnswered = false;
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closeAccepted();
}

} // namespace orvo
