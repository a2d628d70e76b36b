#pragma once

#include "overview/calendar/WorkCalendarAgenda.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class WorkCalendarAgendaList;

// The week's agenda on screen: in the window a header with the week and
// "Refresh calendar", the day sections, the messages and source notices
// under them, the selected line's footer and the notice; in the console card
// the same without header and footer, a click opening the line at once.
class WorkCalendarAgendaView : public QWidget
{
    Q_OBJECT

public:
    WorkCalendarAgendaView(AppState &app, WorkCalendarScope scope, bool inlined, bool filtered,
                           WorkCalendarAgenda::Options options, QWidget *parent = nullptr);
    ~WorkCalendarAgendaView() override;

    WorkCalendarAgenda &agenda() const noexcept { return *m_agenda; }
    WorkCalendarAgendaList *list() const noexcept { return m_list; }
    void setFiltered(bool filtered);

    // What the operator reads under the days, in order (tests and screenshots).
    QStringList messageTexts() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void rebuildNotices();
    void rebuildFooter();

    WorkCalendarAgenda *m_agenda = nullptr;
    bool m_inline = false;
    WorkCalendarAgendaList *m_list = nullptr;
    QWidget *m_emptyRow = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_loading = nullptr;
    QWidget *m_notices = nullptr;
    QVBoxLayout *m_noticeColumn = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_footerTitle = nullptr;
    QLabel *m_footerDetail = nullptr;
    QAbstractButton *m_openSheet = nullptr;
    QAbstractButton *m_openLine = nullptr;
    QWidget *m_footerDivider = nullptr;
    QLabel *m_notice = nullptr;
    QStringList m_shownNotices;
};

} // namespace orvo
