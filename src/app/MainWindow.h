#pragma once

#include <QMainWindow>

namespace orvo {

// The console's main window ("main" scene).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize{960, 600};
    static constexpr QSize defaultWindowSize{1280, 800};

    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace orvo
