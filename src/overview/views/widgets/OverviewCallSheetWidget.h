#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "publishing/records/CallSheetRead.h"

#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class CallSheetState;
class ConnectionMonitor;

// The day of a followed sheet at size m: the summary and location beside the
// call and wrap times, then up to two crew credits, read when it is made and
// again whenever the connection goes offline or comes back.
class OverviewCallSheetDay : public QWidget
{
    Q_OBJECT

public:
    enum class Team { loading, loaded, unavailable };

    OverviewCallSheetDay(const CallSheetRead &sheet, QWidget *summary, AppState *app, CallSheetState *sheets,
                         ConnectionMonitor *monitor, QWidget *parent);

    Team team() const noexcept { return m_team; }
    void loadTeam();
    // The arrangement follows the width it is given, so its side-by-side
    // least width never holds the view wide.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> readTeam(quint64 stamp);
    void showTeam(const QList<CallSheetCrewCredit> &credits);

    CallSheetRead m_sheet;
    QPointer<AppState> m_app;
    QPointer<CallSheetState> m_sheets;
    QBoxLayout *m_arrangement;
    QWidget *m_left;
    QBoxLayout *m_times = nullptr;
    QVBoxLayout *m_crew;
    QWidget *m_crewContent = nullptr;
    Team m_team = Team::loading;
    quint64 m_stamp = 0;
    bool m_offline = false;
};

// "CALL SHEET": the sheet named in the widget's configuration, from the
// call-sheet store; not while editing, a click opens it in Publishing. Asks
// the store for its first load when shown and never writes sheet data.
class OverviewCallSheetWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { noSheet, loading, notListed, summary, day };

    OverviewCallSheetWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app, CallSheetState *sheets,
                            ConnectionMonitor *monitor, QWidget *parent);

    std::optional<CallSheetRead> selectedSheet() const;
    Shown shown() const noexcept { return m_shown; }
    OverviewCallSheetDay *day() const noexcept { return m_day; }
    // Opens the sheet in Publishing's call sheets; the store's segment and
    // selection change only once the page may be opened.
    bool openSheet(const CallSheetRead &sheet);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<CallSheetState> m_sheets;
    QPointer<ConnectionMonitor> m_monitor;
    QVBoxLayout *m_column;
    QWidget *m_body = nullptr;
    OverviewCallSheetDay *m_day = nullptr;
    Shown m_shown = Shown::noSheet;
    std::optional<CallSheetRead> m_bodyFor;
    bool m_bodyBuilt = false;
};

} // namespace orvo
