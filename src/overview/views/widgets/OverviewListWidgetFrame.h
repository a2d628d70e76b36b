#pragma once

#include <QPointer>
#include <QDateTime>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace orvo {

class ConnectionMonitor;
class OverviewArrivalHighlight;
class OverviewWidgetRow;

// The text at the end of a widget heading for a connection status: only an
// offline connection says so.
QString overviewConnectionBadgeText(const ConnectionMonitor *monitor);

// A widget's heading row at a fixed height: the caption, a spacer, then the
// connection badge (object name "connectionBadge"), which follows the monitor.
QWidget *overviewWidgetHeading(QWidget *caption, int height, int spacing, ConnectionMonitor *monitor, QWidget *parent);
// The heading of a titled widget: the title in the monospaced caption face, 14 high.
QWidget *overviewWidgetHeadingRow(const QString &title, ConnectionMonitor *monitor, QWidget *parent);

// The small progress indicator of a widget still loading with nothing to
// show, centred in a pane.
QWidget *overviewWidgetProgress(QWidget *parent);

// One page of list rows, one under the other from the top, each `rowHeight`
// high; named "page-<id>".
QWidget *overviewRowPage(const QString &id, const QList<QWidget *> &rows, int rowHeight, QWidget *parent);

// A vertical pager of equal pages the size of its viewport: no scroll bars,
// and a wheel step or a scroll comes to rest on a page boundary.
class OverviewPageScroller : public QScrollArea
{
    Q_OBJECT

public:
    explicit OverviewPageScroller(QWidget *parent = nullptr);

    // Makes the pages again for the viewport's size, keeping the page shown
    // where it still exists.
    void setPageMaker(std::function<QList<QWidget *>(QSize pageSize, QWidget *parent)> maker);
    void rebuild();
    int pageCount() const noexcept { return m_pages; }
    int currentPage() const;
    void scrollToFirst();
    // Page Down and Page Up from a row: the next or the previous page, the
    // focus on its first row. Whether there was one.
    bool turnPage(int step);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void showCurrentPage();

private:
    std::function<QList<QWidget *>(QSize, QWidget *)> m_maker;
    int m_pages = 0;
    int m_wheelDelta = 0;
};

// The frame of a list widget: a heading row (caption, a spacer, the
// "OFFLINE" badge) over the content in one of its states, first match wins:
// loading with nothing to show, an error with nothing to show, the pages,
// then the empty text. A list on screen stays while it reloads or after a
// failed reload.
class OverviewListWidgetFrame : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        bool loading = false;
        std::optional<QString> error;
        bool hasItems = false;
    };
    enum class Shown { loading, error, pages, empty };

    OverviewListWidgetFrame(QWidget *caption, int headingHeight, int headingSpacing, const QString &emptyText,
                            ConnectionMonitor *monitor, QWidget *parent);

    OverviewPageScroller *scroller() const noexcept { return m_scroller; }
    // Which rows glow: a glow remakes the pages and brings the first into view.
    const OverviewArrivalHighlight &highlight() const noexcept { return *m_highlight; }
    bool isGlowing(const QString &id) const;
    // Takes in the ids of the list shown (in order) and what its rows show:
    // the pages are made again when either changed (the page shown kept),
    // and ids new since the first list glow.
    void noteItems(const QStringList &ids, const QStringList &shown = {});
    // A line between the heading and the content (an event widget's night).
    void setSubheading(QWidget *line);
    // The text of the empty state, also what a widget says with nothing to read.
    void setEmptyText(const QString &text);
    void showContent(const Content &content);
    Shown shown() const noexcept { return m_shown; }
    // A row whose second line ages with the clock ("5M AGO"): `line` is
    // asked again every kLineRefreshMs while the frame is shown, and at once
    // when it shows again; the row's text changes in place (no page is made
    // again). A row gone with its page drops out.
    static constexpr int kLineRefreshMs = 30'000;
    void keepLineCurrent(OverviewWidgetRow *row, std::function<QString(const QDateTime &now)> line);
    void refreshLines(const QDateTime &now);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_column;
    QStackedLayout *m_states;
    QLabel *m_error;
    OverviewPageScroller *m_scroller;
    QLabel *m_empty;
    OverviewArrivalHighlight *m_highlight;
    QStringList m_ids;
    QStringList m_shownRows;
    Shown m_shown = Shown::empty;
    struct TimedLine
    {
        QPointer<OverviewWidgetRow> row;
        std::function<QString(const QDateTime &)> line;
    };
    QList<TimedLine> m_timedLines;
    QTimer *m_lineTimer;
};

} // namespace orvo
