#pragma once

#include "overview/calendar/WorkCalendarAgenda.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedLayout;
class QToolButton;

namespace orvo {

class WorkCalendarAgendaView;

// One week of the workspace's dated work: the week's navigation, the
// sources, and the agenda below. In its own window ("inline" off) a title row
// and a sources row; in the console card one compact row with the week and a
// sources menu. Shown only for the signed-in workspace's own route in a
// workspace that may open the Overview; otherwise "Calendar unavailable".
// The week and the sources live as long as the view.
class WorkCalendarView : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        // The zone weeks are cut in; the machine's by default.
        std::optional<QTimeZone> zone;
        // The moment "Today" goes to; the clock by default.
        std::function<QDateTime()> now;
        WorkCalendarAgenda::Options agenda;
    };

    WorkCalendarView(std::optional<TovelCalendarRoute> route, bool inlined, AppState &app, Options options = {},
                     QWidget *parent = nullptr);
    ~WorkCalendarView() override;

    bool gateOpen() const;
    const WorkCalendarWeek &week() const noexcept { return m_week; }
    const QSet<WorkCalendarSource> &enabled() const noexcept { return m_enabled; }
    // The agenda on screen, none while the calendar is unavailable.
    WorkCalendarAgendaView *agendaView() const noexcept { return m_agendaView; }
    // The sources offered, in order.
    const QList<WorkCalendarSource> &offered() const noexcept { return m_offered; }
    bool filtered() const noexcept { return m_filtered; }
    // How many agendas were made (a new scope makes a new one).
    int agendasMade() const noexcept { return m_agendasMade; }

    void previousWeek();
    void nextWeek();
    void today();
    void showDate(const QDateTime &date);
    void setSourceEnabled(WorkCalendarSource source, bool on);
    // Whether the window shows the sources as a menu (too narrow for the boxes).
    bool sourcesAsMenu() const;

    // Re-reads the application state: the gate, the sources and the scope.
    void refreshState();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildUnavailable();
    QWidget *buildCalendar();
    void rebuildToggles();
    void placeSourcesControl();
    QList<QAbstractButton *> navigationButtons(QWidget *parent);

    AppState &m_app;
    std::optional<TovelCalendarRoute> m_route;
    bool m_inline = false;
    Options m_options;
    QTimeZone m_zone;
    QDateTime m_date;
    QSet<WorkCalendarSource> m_enabled;
    WorkCalendarWeek m_week;
    QList<WorkCalendarSource> m_offered;
    bool m_filtered = false;

    QStackedLayout *m_pages = nullptr;
    QWidget *m_unavailable = nullptr;
    QWidget *m_calendar = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_boxes = nullptr;
    QHBoxLayout *m_boxRow = nullptr;
    QToolButton *m_sourcesMenu = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_zoneLabel = nullptr;
    QWidget *m_agendaSlot = nullptr;
    WorkCalendarAgendaView *m_agendaView = nullptr;
    int m_agendasMade = 0;
    // Shown while the session recovers: the agenda's reads start again once it is back.
    bool m_paused = false;
};

} // namespace orvo
