#pragma once

#include "overview/focused/FocusedItem.h"
#include "overview/views/widgets/focused/FocusedSwipe.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace orvo {

// What the focused card shows; its owner hands it in whole on every change.
struct OverviewFocusedCardState
{
    QList<FocusedPage> entries;
    int page = 0;
    std::optional<QString> issue;
    bool offersRetry = false;
    bool canOpen = false;

    bool operator==(const OverviewFocusedCardState &) const = default;
};

class FocusedKoiFilm;

// The focused card: a header naming the card, counting the pages and
// offering previous and next, and one page at a time; with no pages the koi
// film (with play and pause), with an issue the issue and retry. Pages turn
// by the buttons, the arrow keys, a sideways swipe or drag; a click or Return
// opens. It owns no data: the owner answers pageChosen with a new state.
class OverviewFocusedCard final : public QWidget
{
    Q_OBJECT

public:
    // `still`: the film never runs and offers no play button (the backdrop).
    OverviewFocusedCard(int units, bool still, QWidget *parent = nullptr);

    static int heightFor(int units);

    void setState(OverviewFocusedCardState state);
    const OverviewFocusedCardState &state() const { return m_state; }
    // The page shown: the owner's index clamped into the entries.
    int shownPage() const;
    // Moves by the step within the entries (never wrapping) and asks the
    // owner for it, fading unless motion is reduced.
    void advance(int step);

    bool isPaused() const { return m_paused; }
    // Whether the empty card's film is asked to run now.
    bool koiPlaying() const;
    FocusedKoiFilm *koi() const { return m_koi; }

signals:
    void pageChosen(int index);
    void openRequested();
    void retryRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildHeader();
    void rebuildContent();
    QWidget *pageFace(const FocusedPage &page, QWidget *parent) const;
    void updateKoi();
    void takeFocusIfFree();
    void open();

    int m_units = 1;
    bool m_still = false;
    bool m_paused = false;
    OverviewFocusedCardState m_state;
    QWidget *m_header = nullptr;
    QWidget *m_pages = nullptr;
    QWidget *m_face = nullptr;
    QWidget *m_blank = nullptr;
    FocusedKoiFilm *m_koi = nullptr;
    QWidget *m_contentArea = nullptr;
    QStackedLayout *m_content = nullptr;
    FocusedWheelPaging m_wheel;
    std::optional<QPointF> m_dragOrigin;
    int m_facePage = -1;
};

} // namespace orvo
