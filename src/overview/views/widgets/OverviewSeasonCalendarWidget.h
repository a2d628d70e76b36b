#pragma once

#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/season/TovelSeasonEvent.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QVBoxLayout;

namespace orvo {

class AppState;
class OverviewPageScroller;
class OverviewSeasonCalendarState;

// "utility.seasonCalendar": the season calendar's running and coming events
// filtered by the widget's city and category, running ones first, in pages
// of one row (small) or three. A row with an official page opens it in the
// browser while not editing. Without a store the area stays empty and asks
// nothing; with one it asks the store to refresh when shown and when the
// application becomes active (the store's gate decides), and works out
// today again every minute.
class OverviewSeasonCalendarWidget : public QWidget, public OverviewEditableBody
{
    Q_OBJECT

public:
    enum class Shown { nothing, retry, loading, offlineEmpty, empty, pages };
    using LinkOpener = std::function<void(const QUrl &)>;

    OverviewSeasonCalendarWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                 OverviewSeasonCalendarState *store, QWidget *parent);

    Shown shown() const noexcept { return m_shown; }
    const QList<TovelSeasonEvent> &visible() const noexcept { return m_visible; }
    OverviewPageScroller *scroller() const noexcept { return m_scroller; }
    // The instant "today" is taken from; the clock's by default.
    void setClock(std::function<QDateTime()> clock);
    // How a row opens its link; the desktop's browser by default.
    void setLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }
    void retry();
    void setEditing(bool editing) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void followTrailing();
    void askRefresh(bool force);
    QList<QWidget *> makePages(QSize pageSize, QWidget *parent);
    QWidget *makeRow(const TovelSeasonEvent &event, int height, bool lastOfPage, QWidget *parent);

    OverviewWidgetInstance m_instance;
    bool m_editing;
    QPointer<AppState> m_app;
    QPointer<OverviewSeasonCalendarState> m_store;
    std::function<QDateTime()> m_clock;
    LinkOpener m_opener;
    QTimer *m_tick = nullptr;
    QLabel *m_trailing = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    OverviewPageScroller *m_scroller = nullptr;
    Shown m_shown = Shown::nothing;
    QList<TovelSeasonEvent> m_visible;
    QString m_today;
    bool m_built = false;
};

} // namespace orvo
