#pragma once

#include <QMainWindow>
#include <QPointer>

namespace orvo {

class AppState;
class OrvoWindowConfirmation;
class RootView;

// The console's main window ("main" scene): the root view of the state.
// Closing it over a screen that holds unsaved typing (a widget of the
// screen that is a SheetInput holding input) asks "Discard this input?"
// first, the question a sheet asks for its own; sheets answer before it.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize minimumWindowSize{960, 600};
    static constexpr QSize defaultWindowSize{1280, 800};

    explicit MainWindow(AppState &state, QWidget *parent = nullptr);
    ~MainWindow() override;

    RootView *rootView() const noexcept { return m_root; }
    // Whether a screen on display holds typing not yet saved.
    bool screenHoldsInput() const;
    // The question the close asked; null unless it is up.
    OrvoWindowConfirmation *discardQuestion() const;

signals:
    // The window accepted its close (after any question was answered).
    void closeAccepted();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    RootView *m_root = nullptr;
    QPointer<OrvoWindowConfirmation> m_discard;
    bool m_discardAnswered = false;
};

} // namespace orvo
