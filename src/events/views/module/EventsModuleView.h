#pragma once

#include "appstate/TenantContext.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace orvo {

class EventDetailView;
class EventFormSheets;
class EventsListView;
class EventsState;
class OrvoPrimaryButton;
class OrvoSegmentedControl;

// The Events module: the header bar (title, Active/Archived switch, new
// event) over the event list, or one event's detail with its back bar. Which
// area shows follows the store alone; on each appearance it brings the list
// in and honours requests other modules left in the store.
class EventsModuleView final : public QWidget
{
    Q_OBJECT

public:
    enum class Area { listLoading, listError, list, detailLoading, detail };

    EventsModuleView(EventsState &state, TenantContext context, QWidget *parent = nullptr);
    ~EventsModuleView() override;

    Area area() const noexcept { return m_area; }
    QLabel *title() const { return m_title; }
    OrvoSegmentedControl *segmentSwitch() const { return m_switch; }
    OrvoPrimaryButton *newEventButton() const { return m_newEvent; }
    QWidget *headerBar() const { return m_header; }
    QLabel *errorText() const { return m_errorText; }
    OrvoPrimaryButton *retryButton() const { return m_retry; }
    QAbstractButton *backButton() const { return m_back; }
    EventsListView *listView() const { return m_list; }
    EventDetailView *detailView() const { return m_detail; }
    // The create-event and edit-event sheets it presents.
    EventFormSheets *formSheets() const { return m_formSheets; }
    // Leaves the detail for the list.
    void backToEvents();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void syncPages();
    void layoutHeader();

    QPointer<EventsState> m_state;
    bool m_syncing = false;
    bool m_syncAgain = false;
    TenantContext m_context;
    Area m_area = Area::list;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    OrvoSegmentedControl *m_switch = nullptr;
    OrvoPrimaryButton *m_newEvent = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_listArea = nullptr;
    QStackedWidget *m_listPages = nullptr;
    QWidget *m_listProgress = nullptr;
    QWidget *m_errorState = nullptr;
    QLabel *m_errorText = nullptr;
    QLabel *m_goneNotice = nullptr;
    QLabel *m_sendNotice = nullptr;
    QLabel *m_detailSendNotice = nullptr;
    OrvoPrimaryButton *m_retry = nullptr;
    EventsListView *m_list = nullptr;
    QWidget *m_detailProgress = nullptr;
    QWidget *m_detailArea = nullptr;
    QAbstractButton *m_back = nullptr;
    EventDetailView *m_detail = nullptr;
    EventFormSheets *m_formSheets = nullptr;
};

} // namespace orvo
