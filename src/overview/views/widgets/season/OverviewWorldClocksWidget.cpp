/*
 * Builds one cell per configured zone in the constructor, then only refreshes those cells from a
 * timer. Cells and locations share their indices, which the refresh relies on, so neither list may
 * change without the other. The motion preference sets the pace of the timer, and resizing merely
 * shows or hides a cell that already exists.
 */
#include "overview/views/widgets/season/OverviewWorldClocksWidget.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "design/time/GregorianCalendar.h"
#include "overview/views/widgets/season/OverviewClockDial.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace kc = kit_colors;

namespace {

// One line that shrinks its font, down to 65% of its size, before it is cut.
class ShrinkingLine : public QLabel
{
public:
    using QLabel::QLabel;

    // A minimum width of zero lets the layout squeeze the line below its text's width. With
    // QLabel's own minimum a long name would hold its column wide and the shrinking would not come
    // into play.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont font = this->font();
        // pixelSize() is -1 for a font sized in points, so the size is read, and later set, in
        // whichever unit the font uses.
        const qreal full = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
        const qreal natural = QFontMetricsF(font).horizontalAdvance(text());
        if (natural > width() && natural > 0) {
            // Text 80 wide in a 60 wide label gives 0.75, so a 9 pixel font becomes int(6.75) = 6.
            // Text 120 wide would give 0.5, which is raised to 0.65 and leaves 5 pixels, and the
            // rest is elided below.
            const qreal scale = std::max(0.65, width() / natural);
            if (font.pixelSize() > 0)
                font.setPixelSize(std::max(1, int(full * scale)));
            else
                font.setPointSizeF(full * scale);
        }
        painter.setFont(font);
        painter.setPen(palette().color(foregroundRole()));
        // Measured with the reduced font; text that fits comes back unchanged.
        const QString shown = QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), int(alignment()), shown);
    }
};

} // namespace

// The locations are read from m_instance, which is declared first and so already filled; the
// parameter has been moved from by then. The body creates the column, globe, cells and timer
// before the two follow calls at its end, which use them.
OverviewWorldClocksWidget::OverviewWorldClocksWidget(OverviewWidgetInstance instance, bool isEditing,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_locations(worldClockLocations(m_instance.config))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_viewer(currentTimeZone())
{
    setObjectName(QStringLiteral("worldClocks"));
    auto *column = new QVBoxLayout(this);
    m_column = column;
    column->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->addWidget(themedLabel(QStringLiteral("WORLD CLOCKS"), withTracking(monoFont(10, FontWeight::Bold), 0.4),
                                   kc::textSecondary(), this, QStringLiteral("clocksHeading")));
    heading->addStretch(1);
    m_globe = new QLabel(this);
    m_globe->setObjectName(QStringLiteral("clocksGlobe"));
    m_globe->setPixmap(tintedSymbolIcon(QStringLiteral("globe"), kc::textSecondary()).pixmap(11, 11));
    heading->addWidget(m_globe);
    column->addLayout(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const QDateTime now = m_clock();
    for (qsizetype i = 0; i < m_locations.size(); ++i) {
        const OverviewClockLocation &location = m_locations[i];
        Cell cell;
        cell.cell = new QWidget(this);
        cell.cell->setObjectName(QStringLiteral("clock-") + QString::number(i));
        auto *stack = new QVBoxLayout(cell.cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        cell.dial = new OverviewClockDial(location, now, true, cell.cell);
        stack->addWidget(cell.dial, 0, Qt::AlignHCenter);
        auto *city = new ShrinkingLine(clockCityName(location.zone).toUpper(), cell.cell);
        city->setObjectName(QStringLiteral("clockCity"));
        city->setTextFormat(Qt::PlainText);
        city->setFont(withTracking(monoFont(9, FontWeight::Bold), 0.25));
        setThemedInk(city, kc::textPrimary());
        city->setAlignment(Qt::AlignHCenter);
        stack->addWidget(city);
        auto *times = new QHBoxLayout;
        times->setSpacing(3);
        // The stretches on both sides centre the time and offset as a pair, or the time alone
        // while the offset is hidden.
        times->addStretch(1);
        cell.time = themedLabel(QString(), monoFont(9), kc::textSecondary(), cell.cell, QStringLiteral("clockTime"));
        cell.offset = themedLabel(QString(), monoFont(9), kc::textSecondary(), cell.cell, QStringLiteral("clockOffset"));
        times->addWidget(cell.time);
        times->addWidget(cell.offset);
        times->addStretch(1);
        stack->addLayout(times);
        stack->addStretch(1);
        // Equal stretch gives the cells equal shares of the row, and when the fourth is hidden the
        // others take over its space.
        row->addWidget(cell.cell, 1, Qt::AlignTop);
        m_cells.append(cell);
    }
    column->addLayout(row, 1);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &OverviewWorldClocksWidget::tick);
    connect(&MotionPreference::shared(), &MotionPreference::changed, this, &OverviewWorldClocksWidget::followMotion);
    // Starts the timer and fills the time and offset labels, which were created empty.
    followMotion();
    followEditing();
}

void OverviewWorldClocksWidget::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    followEditing();
}

void OverviewWorldClocksWidget::followEditing()
{
    // Editing, the edit toolbar takes the heading's end: the globe goes and the margins narrow.
    const int padding = m_editing ? 8 : 12;
    m_column->setContentsMargins(padding, padding, padding, padding);
    m_globe->setVisible(!m_editing);
}

// The new clock shows at once, without waiting for the timer. The function must be callable, since
// every tick calls it.
void OverviewWorldClocksWidget::setClock(std::function<QDateTime()> clock, QTimeZone viewer)
{
    m_clock = std::move(clock);
    m_viewer = std::move(viewer);
    tick();
}

int OverviewWorldClocksWidget::tickInterval() const
{
    return m_timer->interval();
}

void OverviewWorldClocksWidget::followMotion()
{
    // Starting a running timer restarts it with the new interval. The tick that follows applies
    // the change at once; otherwise it could take up to 30 seconds to show.
    m_timer->start(MotionPreference::shared().reduceMotion() ? 30 * 1000 : 1000);
    tick();
}

int OverviewWorldClocksWidget::shownClocks() const
{
    int shown = 0;
    // isVisibleTo() disregards whether this widget itself is on screen, so the count is right even
    // before it is first shown.
    for (const Cell &cell : m_cells)
        shown += cell.cell->isVisibleTo(this) ? 1 : 0;
    return shown;
}

void OverviewWorldClocksWidget::tick()
{
    // Read once for the whole pass, so that the clocks can't disagree when a minute turns between
    // two cells.
    const QDateTime now = m_clock();
    const bool seconds = !MotionPreference::shared().reduceMotion();
    // A hidden fourth cell is updated too, and so is current when a resize brings it back.
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const QString &zone = m_locations[i].zone;
        const QString time = clockTimeText(now, zone);
        Cell &cell = m_cells[i];
        cell.dial->setDate(now, seconds);
        cell.time->setText(time);
        const QString offset = clockDayOffsetText(clockDayOffset(now, zone, m_viewer));
        cell.offset->setText(offset);
        // An empty label left visible would still take the row's spacing and push the time off
        // centre.
        cell.offset->setVisible(!offset.isEmpty());
        cell.cell->setAccessibleName(clockCityName(zone) + QStringLiteral(", ") + time);
        cell.cell->setToolTip(plainToolTip(zone + QStringLiteral(" · ") + time));
    }
}

// The width compared is the whole widget's, margins included: at 330 the fourth clock shows, at
// 329 it is hidden. With any other number of cells nothing is hidden.
void OverviewWorldClocksWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fourth clock only where there is room for it.
    if (m_cells.size() == 4)
        m_cells[3].cell->setVisible(event->size().width() >= kFourClocksWidth);
}

} // namespace orvo
