#pragma once

#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/records/OverviewWidgetCatalog.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace orvo {

class AppState;
class ConnectionMonitor;
class EventsState;
class OverviewOneLineLabel;
class OverviewState;

// "RSVP": the confirmed and unanswered guests of one night (the pinned event
// or the console's focused night), counted by the backend and kept per event
// by the Events store. Not while editing, the whole widget opens the night's
// guest list.
class OverviewEventsRsvpWidget : public QWidget, public OverviewEditableBody
{
    Q_OBJECT

public:
    enum class Shown { noEvent, loading, error, noCounts, counts };

    OverviewEventsRsvpWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app, OverviewState *overview,
                             EventsState *events, ConnectionMonitor *monitor, QWidget *parent);

    std::optional<QUuid> eventRead() const;
    Shown shown() const noexcept { return m_shown; }
    // Opens the night's guest list in Events; nothing changes when Events may
    // not be opened.
    bool openGuestList();
    void setEditing(bool editing) override;

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void follow();
    void loadCounts();

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<OverviewState> m_overview;
    QPointer<EventsState> m_events;
    OverviewOneLineLabel *m_eventLine;
    QStackedLayout *m_states;
    QLabel *m_message;
    QLabel *m_error;
    QLabel *m_confirmed;
    QLabel *m_unanswered;
    Shown m_shown = Shown::noEvent;
    std::optional<QUuid> m_loadedFor;
    bool m_onScreen = false;
    bool m_pressed = false;
};

} // namespace orvo
