#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orvo {

class ContextDiscussionState;
class ContextDiscussionView;

// A discussion over the window: a frameless tool window (not a popup, as it
// holds a composer whose input methods and sheets need a normal window)
// under the control that opened it, kept on the anchor's screen. A click
// outside it or Escape closes it; closing hides the thread, which closes its
// store and keeps the typed input protected.
class ContextDiscussionPopover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{380, 520};

    // The header names the record the page is of.
    ContextDiscussionPopover(ContextDiscussionView *thread, QWidget *anchor);
    ~ContextDiscussionPopover() override;

    ContextDiscussionView *thread() const noexcept { return m_thread; }
    // Below the anchor, moved inside the anchor's screen where it would leave it.
    void placeNear(const QWidget &anchor);
    // The top-left corner for a popover of `size` under `anchor` (global
    // coordinates) inside `screen`.
    static QPoint placement(const QRect &anchor, QSize size, const QRect &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ContextDiscussionView *m_thread = nullptr;
};

} // namespace orvo
