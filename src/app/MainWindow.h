#pragma once

#include <QMainWindow>

namespace orvo {

class AppState;
class RootView;

// The console's main window ("main" scene): the root view of the state.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize{960, 600};
    static constexpr QSize defaultWindowSize{1280, 800};

    explicit MainWindow(AppState &state, QWidget *parent = nullptr);
    ~MainWindow() override;

    RootView *rootView() const noexcept { return m_root; }

private:
    RootView *m_root = nullptr;
};

} // namespace orvo
