#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>

class QDialog;
class QWidget;

namespace orvo {

class DoubleClickGuard;
class OrvoWindowConfirmation;

// A sheet's content that keeps what the operator gave it in a model, where
// its fields do not show it as typed (a field built again from the model, a
// picked picture): it answers whether it holds input.
class SheetInput
{
public:
    virtual ~SheetInput() = default;
    virtual bool holdsInput() const = 0;
};

// A sheet's content that may not be left for a while (a change it sent is
// still out, or its outcome still needs the operator): while it refuses,
// Escape, the dialog's own close button and the window's close leave it open,
// without the discard question.
class SheetLock
{
public:
    static constexpr char kStillWorkingText[] =
        "A change this sheet sent is still out. The sheet can be closed once it has ended.";

    virtual ~SheetLock() = default;
    virtual bool refusesClose() const = 0;
    // Why it stays, as the operator who tried to close it is told.
    virtual QString closeRefusal() const { return QString::fromUtf8(kStillWorkingText); }
};

// What may hold a window's sheets back: an object that answers its session
// gate (`sessionGate()`, open or not) and announces `sessionGateChanged` (the
// application state).
template <typename T>
concept SheetGateSource = std::derived_from<T, QObject> && requires(const T &source) {
    source.sessionGate() == std::remove_cvref_t<decltype(source.sessionGate())>::open;
    &T::sessionGateChanged;
};

// An in-window sheet: a window-modal dialog over its host's window, shown
// while it is requested and the session gate is open. When the gate closes the
// dialog is hidden and the request stands, so the same dialog, with whatever
// was typed in it, returns when the gate opens again; only the operator
// closing it or the request being withdrawn ends it. A sheet held back (its
// view is off screen, say its module was left with it open) hides the same
// way. Closing the window first asks the sheet: one holding typed input keeps
// the window open behind "Discard this input?" (discarding ends the sheet and
// closes the window); any other is closed, and the window stays if it refuses.
// Escape or the dialog's own close button asks the same before typed input goes.
// The application's Quit reaches the window through the sheet and asks the
// same. The second click of a double click that closed the sheet does not
// act on the window behind it.
// A content that is a SheetLock and refuses stays open whoever asks, the window
// included, and the operator who asked (Escape, its close button, the
// window's close or Quit) is told why: "Not closed yet" with its reason.
// Without a gate (a store on its own, say) the gate counts as open.
class SheetHost final : public QObject
{
    Q_OBJECT

public:
    using Content = std::function<QWidget *(QDialog &dialog)>;

    template <SheetGateSource Gate>
    SheetHost(QWidget *host, Gate *gate, Content content, std::function<void()> dismissed)
        : SheetHost(host, std::move(content), std::move(dismissed))
    {
        if (!gate)
            return;
        m_gate = gate;
        m_gateOpen = [gate] {
            return gate->sessionGate() == std::remove_cvref_t<decltype(gate->sessionGate())>::open;
        };
        connect(gate, &Gate::sessionGateChanged, this, &SheetHost::sync);
    }
    SheetHost(QWidget *host, std::nullptr_t, Content content, std::function<void()> dismissed)
        : SheetHost(host, std::move(content), std::move(dismissed))
    {
    }
    ~SheetHost() override;

    void setRequested(bool requested);
    bool isRequested() const noexcept { return m_requested; }
    bool isShown() const;
    // Hidden while held back, the request standing; `bringForward` puts the
    // sheet's view back on screen when the window's close must ask it.
    void setHeldBack(bool held, std::function<void()> bringForward = {});
    bool isHeldBack() const noexcept { return m_heldBack; }
    // Something was typed into the sheet (a field the operator edited that
    // is not empty), or its content, a SheetInput, says it holds input.
    bool holdsInput() const;
    // The content, a SheetLock, refuses to be closed now.
    bool refusesClose() const;
    // The one refusal every way out of a locked sheet meets (Escape, the
    // dialog's close button, the window's close, and the content's own
    // cancel or close symbol, which reach it through `of`): while the
    // content refuses, the sheet stays and the operator is told why
    // ("Not closed yet"). Whether it refused.
    bool refuseCloseIfLocked();
    // The sheet whose dialog this is now; null once the dialog is no
    // longer a sheet's (closed, withdrawn) or for one no host made.
    static SheetHost *of(const QDialog &dialog);
    // The "Discard this input?" question the window's close asked; null
    // unless it is up.
    OrvoWindowConfirmation *discardQuestion() const;
    // The notice of a refused close; null unless it is up.
    OrvoWindowConfirmation *closeRefusedNotice() const;
    QDialog *dialog() const;
    // The content made for the dialog shown now.
    QWidget *content() const { return m_content; }
    // The sheet just went, a click in it just before (the operator pressed
    // its save or close): a click on its window within the double-click
    // interval and distance is that click's second, and is swallowed
    // (DoubleClickGuard).
    bool swallowsNextClick() const;

signals:
    // The operator answered "Discard" to the discard question; the sheet's
    // dismissal follows at once.
    void inputDiscarded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetHost(QWidget *host, Content content, std::function<void()> dismissed);

    void sync();
    bool gateOpen() const;
    // Asks "Discard this input?"; discarding ends the sheet, and the window's
    // close goes on when that close asked.
    void askToDiscard(bool thenCloseWindow);
    // Says why a locked sheet stays.
    void sayCloseRefused();
    // Once the operator answered a question the window's close asked, the
    // sheet follows its gate and hold again.
    void hideAgainOnceAnswered(OrvoWindowConfirmation *asked);
    // The application's Quit, heard by the dialog too: a sheet would keep
    // its window's shortcuts from firing.
    void lendQuit(QDialog *dialog);

    QPointer<QWidget> m_host;
    // The gate's answer is asked only while its source lives.
    QPointer<QObject> m_gate;
    std::function<bool()> m_gateOpen;
    Content m_make;
    std::function<void()> m_dismissed;
    bool m_requested = false;
    bool m_heldBack = false;
    std::function<void()> m_bringForward;
    bool m_takingDown = false;
    QPointer<QDialog> m_dialog;
    QPointer<QWidget> m_content;
    // The window the dialog is over, whose close asks the sheet first.
    QPointer<QWidget> m_window;
    QPointer<OrvoWindowConfirmation> m_discard;
    QPointer<OrvoWindowConfirmation> m_refused;
    bool m_discardClosesWindow = false;
    DoubleClickGuard *m_doubleClicks = nullptr;
};

} // namespace orvo
