/*
 * Ties the scroll position to a row id held outside, through m_read and m_write. m_pending decides
 * the direction: while it holds an id, tryRestore looks for that row and scrolled() writes
 * nothing; once it is empty, scrolling writes the id of the anchored row. m_written keeps the last
 * id restored or written, so that news of the area's own write is not taken for an outside change.
 */
#include "design/layout/RetainedScrollArea.h"

#include "design/kit/ThemedWidgets.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QVariant>

#include <utility>

namespace orvo {

namespace {

constexpr char kRetainedRowIdProperty[] = "orvoRetainedRowId";

} // namespace

RetainedScrollArea::RetainedScrollArea(Qt::Orientations axes, Anchor anchor, std::optional<DynamicColor> canvas,
                                       Read read, Write write, QWidget *parent)
    : QScrollArea(parent)
    , m_anchor(anchor)
    , m_read(std::move(read))
    , m_write(std::move(write))
{
    setObjectName(QStringLiteral("retainedScroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(axes & Qt::Horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(axes & Qt::Vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (canvas)
        setThemedBackground(viewport(), *canvas);
    // The stored id becomes a waiting restore, carried out once there is content and the area is
    // visible. m_read is called at once, so it must hold a callable.
    m_pending = m_read();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &RetainedScrollArea::scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &RetainedScrollArea::scrolled);
    // A new range means laid-out rows: a waiting restore can find its row.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &RetainedScrollArea::tryRestore);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &RetainedScrollArea::tryRestore);
}

void RetainedScrollArea::setContent(QWidget *content)
{
    // The old content is taken out first because setWidget would delete it on the spot;
    // deleteLater lets a handler still running in it finish.
    if (QWidget *old = takeWidget())
        old->deleteLater();
    // setWidget turns the content's background filling on, so the switch-off below has to come
    // after it.
    setWidget(content);
    if (content) {
        // With a canvas the content lets it show through.
        content->setAutoFillBackground(false);
        content->installEventFilter(this);
    }
    tryRestore();
}

void RetainedScrollArea::setRowId(QWidget *row, const QString &id)
{
    row->setProperty(kRetainedRowIdProperty, id);
}

std::optional<QString> RetainedScrollArea::rowId(const QWidget *row)
{
    const QVariant id = row->property(kRetainedRowIdProperty);
    // An unmarked widget gives no id, which differs from a row marked with an empty one.
    if (!id.isValid())
        return std::nullopt;
    return id.toString();
}

void RetainedScrollArea::positionChanged()
{
    const std::optional<QString> value = m_read();
    // A value equal to the last one written is the area's own echo. While a restore is waiting the
    // value is taken regardless, so a newer id replaces the awaited one and an empty value cancels
    // it.
    if (value == m_written && !m_pending)
        return;
    m_pending = value;
    tryRestore();
}

std::optional<QString> RetainedScrollArea::anchoredRowId() const
{
    const QWidget *content = widget();
    if (!content)
        return std::nullopt;
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    // The row whose extent holds the anchor, else the first one after it.
    const QWidget *best = nullptr;
    QRect bestRect;
    for (const QWidget *row : content->findChildren<QWidget *>()) {
        if (!rowId(row) || row->isHidden())
            continue;
        // Content coordinates are the ones the scroll bar values use, however deeply the row is
        // nested.
        const QRect rect(row->mapTo(content, QPoint(0, 0)), row->size());
        // Drops rows that end before the anchor. With rows at 0 to 39, 40 to 79 and 80 to 119 and
        // a scroll value of 50, the first is dropped and the second, the topmost left, is chosen.
        if (rect.bottom() < top || (m_anchor == Anchor::topLeading && rect.right() < left))
            continue;
        const auto before = [&](const QRect &a, const QRect &b) {
            return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
        };
        if (!best || before(rect, bestRect)) {
            best = row;
            bestRect = rect;
        }
    }
    return best ? rowId(best) : std::nullopt;
}

bool RetainedScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && m_pending
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
        tryRestore();
    return QScrollArea::eventFilter(watched, event);
}

void RetainedScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    tryRestore();
}

QWidget *RetainedScrollArea::rowWithId(const QString &id) const
{
    if (!widget())
        return nullptr;
    for (QWidget *row : widget()->findChildren<QWidget *>()) {
        if (rowId(row) == id)
            return row;
    }
    return nullptr;
}

void RetainedScrollArea::tryRestore()
{
    if (!m_pending || !isVisible() || !widget())
        return;
    // Settles a postponed layout now, since the row's position is read just below.
    if (widget()->layout())
        widget()->layout()->activate();
    QWidget *row = rowWithId(*m_pending);
    // The id stays pending, so a row that arrives later is still found by a later attempt.
    if (!row)
        return;
    const QPoint at = row->mapTo(widget(), QPoint(0, 0));
    QScrollBar *vertical = verticalScrollBar();
    QScrollBar *horizontal = horizontalScrollBar();
    // setValue clamps to the current range and may call scrolled(), which returns early because
    // m_pending is still set.
    vertical->setValue(at.y());
    if (m_anchor == Anchor::topLeading)
        horizontal->setValue(at.x());
    // A value held back by a range that does not yet cover the laid-out
    // content is tried again when the range grows; one held back at the end
    // of the content is where the row goes.
    const bool verticalDone = vertical->value() == at.y()
                              || vertical->maximum() >= widget()->height() - viewport()->height();
    const bool horizontalDone = m_anchor != Anchor::topLeading || horizontal->value() == at.x()
                                || horizontal->maximum() >= widget()->width() - viewport()->width();
    // For a row at 900 in content 1000 high with a viewport of 300, a maximum of 700 is the true
    // end, so stopping at 700 counts as done. A maximum still at 400 leaves the restore pending.
    if (!verticalDone || !horizontalDone)
        return;
    // Cleared only after both bars have moved; from here on scrolling writes again.
    m_written = *std::exchange(m_pending, std::nullopt);
}

void RetainedScrollArea::scrolled()
{
    if (m_pending)
        return;
    const std::optional<QString> id = anchoredRowId();
    if (!id || id == m_read())
        return;
    // Recorded before the write, because the store may call positionChanged() from inside it and
    // the echo must already match.
    m_written = id;
    m_write(id);
}

} // namespace orvo
