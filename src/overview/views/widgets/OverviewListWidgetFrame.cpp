/*
 * Builds the shared shell of list widgets: a heading with a connection badge over a stack that
 * shows progress, an error, pages of rows or an empty text. The owner gives the scroller a page
 * maker, reports list changes through noteItems and picks the visible state with showContent.
 * Pages are not edited in place: a changed list, a glow or a resize goes through rebuild, which
 * calls the maker again and replaces the whole column. The scroll bar's value is the one record of
 * the current page, so wheel, keys and focus moves all end in showCurrentPage. Rows with ageing
 * text are held weakly, since each rebuild destroys them.
 */
#include "overview/views/widgets/OverviewListWidgetFrame.h"

#include "appstate/ConnectionMonitor.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "overview/feeds/OverviewArrivalHighlight.h"
#include "overview/views/widgets/OverviewWidgetRow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

QString overviewConnectionBadgeText(const ConnectionMonitor *monitor)
{
    // Without a monitor the text is empty, the same as when connected, and the caller then hides
    // the badge.
    return monitor && monitor->status() == ConnectionStatus::offline ? QStringLiteral("OFFLINE") : QString();
}

QWidget *overviewWidgetHeading(QWidget *caption, int height, int spacing, ConnectionMonitor *monitor, QWidget *parent)
{
    auto *heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("widgetHeading"));
    heading->setFixedHeight(height);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    // The heading takes the caption over, so a caller may create it without a parent.
    caption->setParent(heading);
    row->addWidget(caption, 0, Qt::AlignVCenter);
    row->addStretch(1);
    QLabel *badge = themedLabel(QString(), withTracking(monoFont(9, FontWeight::Bold), 0.3), kc::textMuted(), heading,
                                QStringLiteral("connectionBadge"));
    row->addWidget(badge, 0, Qt::AlignVCenter);
    // The update holds the monitor weakly: once the monitor is gone the text falls back to empty.
    // The badge is the connection's context object, so destroying the heading also ends the
    // updates.
    QPointer<ConnectionMonitor> watched(monitor);
    const auto update = [badge, watched] {
        const QString text = overviewConnectionBadgeText(watched);
        badge->setText(text);
        badge->setVisible(!text.isEmpty());
    };
    if (monitor)
        QObject::connect(monitor, &ConnectionMonitor::statusChanged, badge, update);
    // The signal reports later changes, so the starting status has to be read once here.
    update();
    return heading;
}

QWidget *overviewWidgetHeadingRow(const QString &title, ConnectionMonitor *monitor, QWidget *parent)
{
    QLabel *caption = themedLabel(title, withTracking(monoFont(10, FontWeight::Bold), 0.4), kc::textMuted(), nullptr,
                                  QStringLiteral("widgetTitle"));
    return overviewWidgetHeading(caption, 14, 6, monitor, parent);
}

QWidget *overviewWidgetProgress(QWidget *parent)
{
    auto *progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("widgetLoading"));
    // Equal minimum and maximum make Qt draw a busy indicator with no percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(48);
    return centredStack(parent, {progress}, 0);
}

QWidget *overviewRowPage(const QString &id, const QList<QWidget *> &rows, int rowHeight, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("page-") + id);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QWidget *row : rows) {
        // Rows do not shrink to fit, so the maker has to hand over no more than the page holds: at
        // a page height of 200 and a row height of 44, four rows take 176 and the stretch below
        // takes the other 24.
        row->setFixedHeight(rowHeight);
        column->addWidget(row);
    }
    column->addStretch(1);
    return pane;
}

OverviewPageScroller::OverviewPageScroller(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("widgetPages"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column must keep the height rebuild gives it; a resizable widget would be fitted by the
    // scroll area instead.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    // Only the page in view is shown, so a screen reader and Tab meet its
    // rows alone; the keyboard turns pages from inside one.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &OverviewPageScroller::showCurrentPage);
}

void OverviewPageScroller::showCurrentPage()
{
    // There is no column until the first rebuild has set one.
    QWidget *column = widget();
    if (!column)
        return;
    // Whole pages only: a scroll that shows a focused row (Tab) stops on
    // that row's page.
    const int height = viewport()->height();
    // With pages 100 high, a scroll to 130 rounds to page 1, but a focused row at y 210 wins and
    // gives page 2. Setting the value calls this method again through valueChanged, now on a
    // boundary, and that inner call switches the pages; hence the return.
    if (const int value = verticalScrollBar()->value(); height > 0 && value % height != 0) {
        int page = qRound(double(value) / height);
        if (QWidget *focus = QApplication::focusWidget(); focus && column->isAncestorOf(focus))
            page = focus->mapTo(column, QPoint(0, 0)).y() / height;
        verticalScrollBar()->setValue(std::clamp(page, 0, std::max(0, m_pages - 1)) * height);
        return;
    }
    const int current = currentPage();
    int index = 0;
    // Counts direct children, so the maker must give the column one child widget per page, in page
    // order. An extra direct child would shift every page after it.
    for (QWidget *page : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        page->setVisible(index == current);
        ++index;
    }
}

bool OverviewPageScroller::turnPage(int step)
{
    // At either end the clamp gives back the current page: with three pages, page 2 plus 1 is 3,
    // clamped to 2. The false answer lets the key press travel on.
    const int page = std::clamp(currentPage() + step, 0, std::max(0, m_pages - 1));
    if (page == currentPage())
        return false;
    // The scroll comes before the focus, because it makes the target page visible and a hidden row
    // cannot take the focus.
    verticalScrollBar()->setValue(page * viewport()->height());
    // The focus goes with the page: to its first stop.
    if (QWidget *column = widget()) {
        const QList<QWidget *> pages = column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        if (page < pages.size()) {
            for (QWidget *stop : pages.at(page)->findChildren<QWidget *>()) {
                if (stop->focusPolicy() & Qt::TabFocus) {
                    stop->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    }
    return true;
}

bool OverviewPageScroller::eventFilter(QObject *watched, QEvent *event)
{
    // Sees the keys of the tab stops that rebuild registered. A key that turned a page stops here;
    // one that did not goes on to the row.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_PageDown && turnPage(1))
            return true;
        if (key->key() == Qt::Key_PageUp && turnPage(-1))
            return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void OverviewPageScroller::setPageMaker(std::function<QList<QWidget *>(QSize, QWidget *)> maker)
{
    m_maker = std::move(maker);
    rebuild();
}

int OverviewPageScroller::currentPage() const
{
    const int height = viewport()->height();
    return height > 0 ? verticalScrollBar()->value() / height : 0;
}

void OverviewPageScroller::rebuild()
{
    // Read before setWidget, which deletes the old column and so loses the scroll position.
    const int keep = currentPage();
    const QSize page = viewport()->size();
    auto *column = new QWidget;
    // With no maker yet, or a viewport without area, the column stays empty and the page count is
    // 0.
    const QList<QWidget *> pages = m_maker && !page.isEmpty() ? m_maker(page, column) : QList<QWidget *>{};
    for (qsizetype i = 0; i < pages.size(); ++i)
        pages.at(i)->setGeometry(0, int(i) * page.height(), page.width(), page.height());
    // The height is an exact multiple of the page, so the furthest scroll position is the last
    // page's top: three pages of 200 give a column of 600 and a maximum of 400.
    column->resize(page.width(), int(pages.size()) * page.height());
    m_pages = int(pages.size());
    for (QWidget *shown : pages) {
        // The rows are new after each rebuild, so the key filter has to be installed again.
        for (QWidget *stop : shown->findChildren<QWidget *>()) {
            if (stop->focusPolicy() & Qt::TabFocus)
                stop->installEventFilter(this);
        }
    }
    // The scroll area owns the column and deletes the previous one with its rows. Pointers to rows
    // kept elsewhere must therefore be weak.
    setWidget(column);
    // The pages stand on the widget's plate (setWidget turns the fill on).
    column->setAutoFillBackground(false);
    // If the list shrank, the last page is shown: page 4 of a list that now has three pages
    // becomes page 2.
    verticalScrollBar()->setValue(std::min(keep, std::max(0, m_pages - 1)) * page.height());
    // Needed even after setValue, which emits nothing when the value stays the same, for example
    // on the first page; the other pages would then stay visible.
    showCurrentPage();
}

void OverviewPageScroller::scrollToFirst()
{
    verticalScrollBar()->setValue(0);
}

void OverviewPageScroller::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Pages have a fixed geometry, and the maker may fit a different number of rows into the new
    // size.
    rebuild();
}

void OverviewPageScroller::wheelEvent(QWheelEvent *event)
{
    // Whole pages only: one notch (or a trackpad's worth of it) is one page.
    m_wheelDelta += event->angleDelta().y();
    // Qt reports 120 for one wheel notch. Smaller deltas add up: three of 50 make 150, which is
    // one step with 30 carried over. Scrolling down is negative, so subtracting the steps moves to
    // a later page.
    const int steps = m_wheelDelta / 120;
    if (steps != 0) {
        m_wheelDelta -= steps * 120;
        const int page = std::clamp(currentPage() - steps, 0, std::max(0, m_pages - 1));
        verticalScrollBar()->setValue(page * viewport()->height());
    }
    // Accepted at the first and last page too, so a surrounding scroll area does not start moving
    // there.
    event->accept();
}

OverviewListWidgetFrame::OverviewListWidgetFrame(QWidget *caption, int headingHeight, int headingSpacing,
                                                 const QString &emptyText, ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_highlight(new OverviewArrivalHighlight(this))
    , m_lineTimer(new QTimer(this))
{
    m_lineTimer->setObjectName(QStringLiteral("lineRefresh"));
    // The timer is set up here but started in showEvent, so a hidden frame does no work.
    m_lineTimer->setInterval(kLineRefreshMs);
    connect(m_lineTimer, &QTimer::timeout, this, [this] { refreshLines(QDateTime::currentDateTimeUtc()); });
    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    column->addWidget(overviewWidgetHeading(caption, headingHeight, headingSpacing, monitor, this));

    auto *content = new QWidget(this);
    m_states = new QStackedLayout(content);
    QWidget *progressPane = overviewWidgetProgress(content);
    m_error = themedLabel(QString(), monoFont(10, FontWeight::Bold), kc::amber(), content, QStringLiteral("widgetError"));
    m_error->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_error->setWordWrap(true);
    m_scroller = new OverviewPageScroller(content);
    m_empty = themedLabel(emptyText, interFont(13), kc::textMuted(), content, QStringLiteral("widgetEmpty"));
    m_empty->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // The order must match the Shown enum, because showContent uses its value as the stack index.
    for (QWidget *state : {progressPane, static_cast<QWidget *>(m_error), static_cast<QWidget *>(m_scroller),
                           static_cast<QWidget *>(m_empty)})
        m_states->addWidget(state);
    column->addWidget(content, 1);
    // Also runs when a glow ends. The rows are then remade without it, but the reader stays on the
    // current page, as nothing glows any more.
    connect(m_highlight, &OverviewArrivalHighlight::changed, this, [this] {
        m_scroller->rebuild();
        if (!m_highlight->glowing().isEmpty())
            m_scroller->scrollToFirst();
    });

    showContent({});
}

void OverviewListWidgetFrame::keepLineCurrent(OverviewWidgetRow *row, std::function<QString(const QDateTime &now)> line)
{
    // Each rebuild registers new rows, so dead entries are cleared here as well; the timer cannot
    // do it while the frame is hidden.
    m_timedLines.removeIf([](const TimedLine &timed) { return !timed.row; });
    m_timedLines.append({row, std::move(line)});
}

void OverviewListWidgetFrame::refreshLines(const QDateTime &now)
{
    m_timedLines.removeIf([](const TimedLine &timed) { return !timed.row; });
    // The line callbacks must not call keepLineCurrent, which would change the list during this
    // loop.
    for (const TimedLine &timed : std::as_const(m_timedLines))
        timed.row->setLine(timed.line(now));
}

void OverviewListWidgetFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The lines aged while hidden.
    refreshLines(QDateTime::currentDateTimeUtc());
    m_lineTimer->start();
}

void OverviewListWidgetFrame::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_lineTimer->stop();
}

bool OverviewListWidgetFrame::isGlowing(const QString &id) const
{
    return m_highlight->isGlowing(id);
}

void OverviewListWidgetFrame::noteItems(const QStringList &ids, const QStringList &shown)
{
    // An empty first list equals the initial empty m_ids. Without the hasSeeded test it would
    // count as unchanged and not reach note.
    const bool sameIds = ids == m_ids && m_highlight->hasSeeded();
    if (sameIds && shown == m_shownRows)
        return;
    m_ids = ids;
    m_shownRows = shown;
    // The same records with another text (a renamed member): made again, no glow.
    if (sameIds) {
        m_scroller->rebuild();
        return;
    }
    // A glow remakes the pages itself.
    if (!m_highlight->note(ids, MotionPreference::shared().reduceMotion()))
        m_scroller->rebuild();
}

void OverviewListWidgetFrame::setSubheading(QWidget *line)
{
    line->setParent(this);
    // Position 0 is the heading. A second call does not replace the first line but puts another
    // above it.
    m_column->insertWidget(1, line);
}

void OverviewListWidgetFrame::setEmptyText(const QString &text)
{
    m_empty->setText(text);
}

void OverviewListWidgetFrame::showContent(const Content &content)
{
    // Items win over both loading and an error: a failed reload with items on screen still gives
    // pages, and the error text is not shown.
    if (content.loading && !content.hasItems)
        m_shown = Shown::loading;
    else if (content.error && !content.hasItems)
        m_shown = Shown::error;
    else if (content.hasItems)
        m_shown = Shown::pages;
    else
        m_shown = Shown::empty;
    if (m_shown == Shown::error)
        m_error->setText(*content.error);
    m_states->setCurrentIndex(int(m_shown));
}

} // namespace orvo
