#pragma once

#include "events/records/EventRow.h"
#include "platform/async/CancelToken.h"

#include <QUuid>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace orvo {

class DoorModeModel;
class DoorRosterList;
class EventsState;
class PaintedButton;

// The full-window door check-in screen of one event: the header with the
// live counts, a clock and the way out, the search, filter and VIP switch,
// the warning banner, and the roster with a check button per attendee. It
// loads the roster when it is first shown and follows the store from then on.
class EventDoorModeView final : public QWidget
{
    Q_OBJECT

public:
    EventDoorModeView(EventsState &state, EventRow event, QWidget *parent = nullptr);
    ~EventDoorModeView() override;

    QUuid eventId() const;
    DoorModeModel &model() const { return *m_model; }
    DoorRosterList *list() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // The clock's text now (redrawn every second).
    QString clockText() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildControls();
    QWidget *buildBanner();
    QWidget *buildPages();
    void sync();
    void syncRows();
    void tickClock();

    DoorModeModel *m_model = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_caption = nullptr;
    QLabel *m_clock = nullptr;
    QLineEdit *m_search = nullptr;
    PaintedButton *m_clear = nullptr;
    QList<PaintedButton *> m_segments;
    PaintedButton *m_vip = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QStackedWidget *m_pages = nullptr;
    DoorRosterList *m_list = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QLabel *m_emptyText = nullptr;
    bool m_loadedOnce = false;
    // Stops the clock's coroutine with the screen.
    CancelToken m_clockToken;
};

} // namespace orvo
