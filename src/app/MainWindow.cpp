/*
 * Sets up the main window around a RootView made from the given AppState.
 */
#include "app/MainWindow.h"

#include "app/root/RootView.h"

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
    // Comes after resize, because size() has to be the final one for centring. Without a primary
    // screen the window is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

MainWindow::~MainWindow() = default;

} // namespace orvo
