/*
 * Shows the door screen of one event: header with counts and clock, search and filters, a banner
 * and a stack of pages. The widgets are built once in the constructor and hold no guest state of
 * their own. Input goes to the DoorModeModel, whose signals lead back to sync or syncRows, which
 * read the model again and write it into the widgets. The builders therefore have to run before
 * the first sync. The roster is loaded at the first show, and the clock runs as a coroutine until
 * the destructor cancels its token.
 */
#include "events/views/door/EventDoorModeView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/door/DoorModeModel.h"
#include "events/views/door/DoorRosterList.h"
#include "events/views/EventsViewKit.h"
#include "events/views/door/DoorViewKit.h"
#include "platform/async/CancelledError.h"
#include "platform/async/SleepFor.h"
#include "workspace/WorkspaceWrites.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QtMath>
#include <QProgressBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace gc = guest_colors;

namespace door_view_detail {

// These are the indexes in the page stack. buildPages must insert the pages in this same order,
// because inserting an earlier page later would shift the ones behind it.
enum DoorPage { doorLoadingPage, doorUnavailablePage, doorListPage, doorEmptyPage };

// A rounded box painted behind its children: fill, one-point border.
class DoorBox final : public QWidget
{
public:
    // The border comes as a function and is asked at each paint, so a theme change needs only a
    // repaint.
    DoorBox(std::function<DynamicColor()> border, qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_border(std::move(border))
        , m_radius(radius)
    {
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a point in on each side keeps the one-point pen inside the widget: at a width of
        // 100 the path runs from 0.5 to 99.5 and the stroke covers 0 to 100.
        const QPainterPath shape = continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius);
        painter.fillPath(shape, gc::surface().current());
        painter.setPen(QPen(m_border().current(), 1));
        painter.drawPath(shape);
    }

private:
    std::function<DynamicColor()> m_border;
    qreal m_radius;
};

// The fill of a lit filter segment: its own rectangle kept inside the bar's
// border. A mask would cut the corners without smoothing and paint over the
// border, so the end segments draw the bar's rounding themselves.
QPainterPath litSegmentShape(const QWidget &segment, qreal barRadius)
{
    const QWidget *bar = segment.parentWidget();
    QPainterPath own;
    own.addRect(QRectF(segment.rect()));
    if (!bar)
        return own;
    // The bar's inside, moved into the segment's own coordinates. In a bar 300 wide, a segment at
    // x = 100 sees it run from -99 to 199, so the rounding lies outside and the segment stays a
    // plain rectangle. The first segment, at x = 0, is cut at 1 and takes the rounded corners. The
    // radius shrinks by the same one point as the rectangle, to follow the border.
    const QRectF inside = QRectF(bar->rect()).adjusted(1, 1, -1, -1).translated(-QPointF(segment.pos()));
    return own.intersected(continuousRoundedRect(inside, barRadius - 1));
}

// The time at the event's place; its zone said after it when this computer's
// clock reads otherwise, once for every time the door shows.
QString doorClockText(const QDateTime &now, const QTimeZone &zone)
{
    // Both the conversion and the zone note use the same instant, so they agree even around a
    // change of the zone's offset.
    const QString time = QLocale().toString(now.toTimeZone(zone).time(), QStringLiteral("h:mm AP"));
    const QString note = event_texts::zoneNoteWhereItDiffers(zone, now);
    return note.isEmpty() ? time : time + QLatin1Char(' ') + note;
}

// Redraws the clock at each second until the screen goes.
QCoro::Task<void> doorClockLoop(QPointer<QLabel> clock, QTimeZone zone, CancelToken token)
{
    try {
        // Checked again after each wait, as the label may have been destroyed in the meantime.
        while (clock) {
            clock->setText(doorClockText(QDateTime::currentDateTime(), zone));
            // Waits for the rest of the current second, so the delay does not add up: at 250 ms
            // past the second it is 750, and on the second exactly 1000. It is never zero, so the
            // loop cannot spin.
            const int msec = 1000 - QTime::currentTime().msec();
            // Cancelling the token makes this wait end with CancelledError, which is the loop's
            // normal way out and is swallowed below.
            QCoro::Task<void> wait = sleepFor(std::chrono::milliseconds(msec), token);
            co_await std::move(wait);
        }
    } catch (const CancelledError &) {
    }
}

QWidget *doorDivider(QWidget *parent)
{
    auto *line = themedPane(gc::border(), parent);
    line->setFixedHeight(1);
    return line;
}

} // namespace door_view_detail

using namespace door_view_detail;

// The model is a child of this view and is created first, since the builders already read the
// event and connect to it.
EventDoorModeView::EventDoorModeView(EventsState &state, EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_model(new DoorModeModel(state, std::move(event), this))
{
    setObjectName(QStringLiteral("eventDoorMode"));
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(doorDivider(this));
    column->addWidget(buildControls());
    column->addWidget(doorDivider(this));
    column->addWidget(buildBanner());
    column->addWidget(buildPages(), 1);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works while the focus is anywhere inside this screen, the search field included, but not
    // from elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_model, &DoorModeModel::exit);

    // `changed` refreshes counts, banner and rows; `rowsChanged` refreshes only the controls and
    // the page, which is enough when the counts and banner stay as they are.
    connect(m_model, &DoorModeModel::changed, this, &EventDoorModeView::sync);
    connect(m_model, &DoorModeModel::rowsChanged, this, &EventDoorModeView::syncRows);
    // No one is checked in or out while writes are refused; the buttons say why.
    const auto refuse = [this, state = QPointer<EventsState>(&state)] {
        m_list->setRefusal(workspaceWriteRefusalText(state ? state->appState() : nullptr));
    };
    followWorkspaceWrites(state.appState(), this, refuse);
    // Run once by hand so the list has its refusal text from the start and not only after a
    // change.
    refuse();
    sync();
    // Started last, once the label exists. The zone is read here once and stays fixed for the life
    // of the screen.
    QCoro::connect(doorClockLoop(QPointer<QLabel>(m_clock), event_texts::timeZone(m_model->event()), m_clockToken), this,
                   [] {});
}

EventDoorModeView::~EventDoorModeView()
{
    // Ends the clock's pending wait, so the loop does not sleep on after the screen has gone.
    m_clockToken.cancel();
}

QUuid EventDoorModeView::eventId() const
{
    return m_model->event().id;
}

QString EventDoorModeView::clockText() const
{
    return m_clock->text();
}

void EventDoorModeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event comes each time the screen is shown again, but only the first loads the roster
    // and takes the focus. Later loads come from the banner's refresh button.
    if (m_loadedOnce)
        return;
    m_loadedOnce = true;
    QCoro::connect(m_model->reloadRoster(), this, [] {});
    // Lets the door staff type a name at once without clicking into the field.
    m_search->setFocus();
}

void EventDoorModeView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), gc::background().current());
}

// Creates m_count, m_total, m_caption and m_clock. The three count labels stay empty until sync
// fills them; the clock has a time from the beginning.
QWidget *EventDoorModeView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(32, 24, 32, 24);
    row->setSpacing(24);

    auto *titles = new QVBoxLayout();
    titles->setSpacing(4);
    titles->addWidget(themedLabel(QStringLiteral("DOOR MODE"), withTracking(monoFont(10, FontWeight::Bold), 2),
                                  gc::green(), header, QStringLiteral("doorCaption")));
    // The title gives way (cut with "…") to the counts and the exit.
    titles->addWidget(new ElidedLabel(m_model->event().title.toUpper(), withTracking(interFont(22, FontWeight::Black), -0.5),
                                      gc::ink(), Qt::ElideRight, header, QStringLiteral("doorEventTitle")));
    row->addLayout(titles, 1);

    auto *counts = new QHBoxLayout();
    counts->setSpacing(6);
    m_count = themedLabel(QString(), interFont(28, FontWeight::Black), gc::green(), header, QStringLiteral("doorCount"));
    m_total = themedLabel(QString(), interFont(20, FontWeight::Bold), gc::secondary(), header, QStringLiteral("doorTotal"));
    m_caption = themedLabel(QString(), withTracking(monoFont(9, FontWeight::Bold), 1), gc::muted(), header,
                            QStringLiteral("doorCountCaption"));
    m_caption->setContentsMargins(2, 0, 0, 0);
    // The three labels differ in size (28, 20 and 9), so they are lined up on their baseline and
    // read as one line.
    counts->addWidget(m_count, 0, Qt::AlignBaseline);
    counts->addWidget(m_total, 0, Qt::AlignBaseline);
    counts->addWidget(m_caption, 0, Qt::AlignBaseline);
    row->addLayout(counts);

    m_clock = themedLabel(doorClockText(QDateTime::currentDateTime(), event_texts::timeZone(m_model->event())),
                          monoFont(15, FontWeight::Medium),
                          gc::secondary(), header, QStringLiteral("doorClock"));
    row->addWidget(m_clock);

    auto *exit = new OrvoCompactButton(QStringLiteral("[ EXIT ]"), OrvoCompactButton::Kind::secondary, header);
    exit->setObjectName(QStringLiteral("doorExit"));
    // Goes to the same model call as the Escape key.
    connect(exit, &QAbstractButton::clicked, m_model, &DoorModeModel::exit);
    row->addWidget(exit);
    return header;
}

// Builds the search field, the filter segments and the VIP button. What they show as chosen is
// read from the model while painting, so they need a repaint when the model changes, which
// syncRows gives them.
QWidget *EventDoorModeView::buildControls()
{
    auto *controls = new QWidget(this);
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(32, 16, 32, 16);
    row->setSpacing(16);

    auto *field = new DoorBox([] { return gc::border(); }, 8, controls);
    field->setMaximumWidth(420);
    field->setMinimumWidth(260);
    auto *fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(16, 10, 16, 10);
    fieldRow->setSpacing(8);
    auto *glass = new QLabel(field);
    setTintedSymbol(glass, QStringLiteral("magnifyingglass"), 14, gc::tertiary());
    fieldRow->addWidget(glass);
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("doorSearch"));
    m_search->setFrame(false);
    m_search->setFont(monoFont(14));
    m_search->setPlaceholderText(QStringLiteral("SEARCH ATTENDEES ..."));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A palette stores plain colours, not roles, so it has to be filled again after each change of
    // appearance. The transparent base lets the fill of the surrounding box show through.
    auto themeField = [this] {
        QPalette p = m_search->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        p.setColor(QPalette::Text, gc::ink().current());
        p.setColor(QPalette::PlaceholderText, gc::tertiary().current());
        m_search->setPalette(p);
    };
    themeField();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, m_search, themeField);
    fieldRow->addWidget(m_search, 1);
    // The mark is tinted at each paint, with the theme and pixel ratio of that moment. At 14 in a
    // button of 16, the offset of 1 centres it.
    m_clear = new PaintedButton(QSize(16, 16), [](QPainter &painter, const PaintedButton &button) {
        const QPixmap mark = tintedPixmap(symbolIcon(QStringLiteral("xmark.circle.fill")), QSize(14, 14),
                                          gc::tertiary().current(), button.devicePixelRatioF());
        painter.drawPixmap(QPointF(1, 1), mark);
    }, field);
    m_clear->setObjectName(QStringLiteral("doorSearchClear"));
    m_clear->setToolTip(QString());
    // Clearing emits textChanged, so the model learns of it by the same path as typing, and
    // nothing else has to be reset here.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_search->clear(); });
    fieldRow->addWidget(m_clear);
    connect(m_search, &QLineEdit::textChanged, m_model, &DoorModeModel::setSearch);
    row->addWidget(field, 1);
    // Takes the width that is left once the field has reached its maximum of 420, which keeps the
    // filters and the VIP button at the right edge.
    row->addStretch(0);

    auto *bar = new DoorBox([] { return gc::border(); }, 8, controls);
    bar->setObjectName(QStringLiteral("doorFilterBar"));
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *segments = new QHBoxLayout(bar);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const QFont segmentFont = withTracking(monoFont(10, FontWeight::Bold), 0.5);
    for (DoorFilter filter : allDoorFilters()) {
        const QString label = doorFilterLabel(filter);
        // Leaves 16 at each side of the label and 9 above and below: a label 40.2 wide gives 41 +
        // 32 = 73.
        const QSize size(qCeil(QFontMetricsF(segmentFont).horizontalAdvance(label)) + 32,
                         qCeil(QFontMetricsF(segmentFont).height()) + 18);
        // The filter is captured by value, one per segment, and compared with the model's at each
        // paint. The label is drawn from the capture as well.
        auto *segment = new PaintedButton(size, [this, filter, label, segmentFont](QPainter &painter, const PaintedButton &button) {
            const bool selected = m_model->filter() == filter;
            if (selected)
                painter.fillPath(litSegmentShape(button, 8), gc::ink().current());
            painter.setFont(segmentFont);
            painter.setPen((selected ? gc::background() : gc::secondary()).current());
            painter.drawText(button.rect(), Qt::AlignCenter, label);
        }, bar, false);
        segment->setObjectName(QStringLiteral("doorFilter-") + label);
        // Not used by the painting above, but joinAsChoice reads it to name the group's selected
        // item.
        segment->setText(label);
        // Must be connected before joinAsChoice adds its own click handler. Handlers run in the
        // order of connection, so the filter is already set when that one asks for the selection;
        // the other way round it would read the old filter.
        connect(segment, &QAbstractButton::clicked, m_model, [this, filter] { m_model->setFilter(filter); });
        segments->addWidget(segment);
        m_segments.append(segment);
    }
    // The same order as the loop above, so an index into this list is also an index into
    // m_segments.
    const QList<DoorFilter> filters = allDoorFilters();
    // Called after the loop, since the list of segments is copied and later additions would not
    // take part.
    joinAsChoice(
        bar, m_segments, [this, filters] { return int(filters.indexOf(m_model->filter())); },
        [this, filters](int index) { m_model->setFilter(filters[index]); });
    row->addWidget(bar);

    const QFont vipFont = withTracking(monoFont(10, FontWeight::Bold), 0.5);
    m_vip = new PaintedButton(QSize(qCeil(QFontMetricsF(vipFont).horizontalAdvance(QStringLiteral("☆ VIP"))) + 40,
                                    qCeil(QFontMetricsF(vipFont).height()) + 18),
                              [this, vipFont](QPainter &painter, const PaintedButton &button) {
        // The button is not checkable; the model's flag alone decides between the filled and
        // hollow star, the amber and the plain border.
        const bool on = m_model->vipOnly();
        const QPainterPath shape = continuousRoundedRect(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8);
        painter.fillPath(shape, gc::surface().current());
        painter.setPen(QPen(on ? atOpacity(gc::amber().current(), 0.5) : gc::border().current(), 1));
        painter.drawPath(shape);
        painter.setPen((on ? gc::amber() : gc::secondary()).current());
        painter.setFont(vipFont);
        painter.drawText(button.rect(), Qt::AlignCenter, (on ? QStringLiteral("★") : QStringLiteral("☆")) + QStringLiteral(" VIP"));
    }, controls);
    m_vip->setObjectName(QStringLiteral("doorVipOnly"));
    m_vip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_vip->setToolTip(QStringLiteral("Show VIPs only"));
    // Flips the flag as the model has it now, so the button keeps no second copy that could drift.
    connect(m_vip, &QAbstractButton::clicked, m_model, [this] { m_model->setVipOnly(!m_model->vipOnly()); });
    row->addWidget(m_vip);
    return controls;
}

// Built with no text; sync shows or hides the whole strip. The divider below it belongs to the
// banner and goes with it, so no double line remains under the controls.
QWidget *EventDoorModeView::buildBanner()
{
    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("doorBanner"));
    auto *column = new QVBoxLayout(m_banner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *strip = themedPane(gc::surface(), m_banner);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    auto *warning = new QLabel(strip);
    setTintedSymbol(warning, QStringLiteral("exclamationmark.triangle"), 16, gc::amber());
    row->addWidget(warning);
    m_bannerText = themedLabel(QString(), interFont(12), gc::ink(), strip, QStringLiteral("doorBannerText"));
    // A long message wraps in the width left between the symbol and the refresh button.
    m_bannerText->setWordWrap(true);
    row->addWidget(m_bannerText, 1);
    auto *refresh = new OrvoCompactButton(QStringLiteral("[ REFRESH ]"), OrvoCompactButton::Kind::secondary, strip);
    refresh->setObjectName(QStringLiteral("doorRefresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] {
        // Not tied to the screen: a refresh runs to its end.
        QCoro::connect(m_model->reloadRoster(), m_model->state(), [] {});
    });
    row->addWidget(refresh);
    column->addWidget(strip);
    column->addWidget(themedDivider(m_banner));
    return m_banner;
}

// Builds the four pages in the order of DoorPage. syncRows picks which one shows.
QWidget *EventDoorModeView::buildPages()
{
    m_pages = new QStackedWidget(this);

    QProgressBar *spinner = busyBar(m_pages);
    spinner->setFixedWidth(160);
    m_pages->insertWidget(doorLoadingPage,
                          busyPage(spinner,
                                   themedLabel(QStringLiteral("Loading guest list…"), interFont(12), gc::secondary(),
                                               m_pages, QStringLiteral("doorLoading")),
                                   m_pages));

    auto *unavailable = new QWidget(m_pages);
    auto *unavailableColumn = new QVBoxLayout(unavailable);
    unavailableColumn->addWidget(themedLabel(QStringLiteral("The guest list could not be loaded."), interFont(14),
                                             gc::secondary(), unavailable, QStringLiteral("doorUnavailable")),
                                 0, Qt::AlignCenter);
    m_pages->insertWidget(doorUnavailablePage, unavailable);

    m_list = new DoorRosterList(m_pages);
    m_list->setObjectName(QStringLiteral("doorRoster"));
    // The same zone as the clock in the header, so the check-in times and the clock can be
    // compared directly.
    m_list->setTimeZone(event_texts::timeZone(m_model->event()));
    // The list only reports the row. The model does the toggling, and the rows and busy ids come
    // back through syncRows.
    m_list->setOnToggle([this](const DoorAttendee &row) { m_model->toggle(row); });
    m_pages->insertWidget(doorListPage, m_list);

    auto *empty = new QWidget(m_pages);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(16);
    // Equal stretches above and below keep the symbol and text in the middle; both are filled in
    // by syncRows, as they depend on why the page is empty.
    emptyColumn->addStretch(1);
    m_emptySymbol = new QLabel(empty);
    m_emptySymbol->setObjectName(QStringLiteral("doorEmptySymbol"));
    emptyColumn->addWidget(m_emptySymbol, 0, Qt::AlignHCenter);
    m_emptyText = themedLabel(QString(), withTracking(monoFont(11, FontWeight::Bold), 1), gc::secondary(), empty,
                              QStringLiteral("doorEmptyText"));
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_pages->insertWidget(doorEmptyPage, empty);
    return m_pages;
}

// The full refresh, run once at the end of construction and then for each `changed`. It ends in
// syncRows, so callers need not call both.
void EventDoorModeView::sync()
{
    const DoorCountLine counts = m_model->countLine();
    m_count->setText(counts.count);
    m_total->setText(counts.total);
    m_caption->setText(counts.caption);
    const std::optional<QString> banner = m_model->bannerMessage();
    // Without a message the strip is hidden and its text emptied, so an old warning does not
    // linger in the label.
    m_banner->setVisible(banner.has_value());
    m_bannerText->setText(banner.value_or(QString()));
    syncRows();
}

// Safe to repeat, as it only copies the model's present state into the widgets.
void EventDoorModeView::syncRows()
{
    m_clear->setVisible(!m_model->search().isEmpty());
    // The filter may have changed by another way than a click on a segment, so the checked state
    // and Tab stop are taken from the model again.
    syncChoice(m_segments, int(allDoorFilters().indexOf(m_model->filter())));
    for (PaintedButton *segment : std::as_const(m_segments))
        segment->update();
    // The star and colours are read while painting, so a changed flag shows only after this.
    m_vip->update();
    switch (m_model->content()) {
    case DoorModeModel::Content::loading:
        m_pages->setCurrentIndex(doorLoadingPage);
        break;
    case DoorModeModel::Content::unavailable:
        m_pages->setCurrentIndex(doorUnavailablePage);
        break;
    case DoorModeModel::Content::list:
        // Rows and busy ids go in together and before the page is switched, so the list does not
        // come up with the previous rows. On the other pages it keeps its last rows, unseen.
        m_list->setRows(m_model->visibleAttendees(), m_model->togglingIds());
        m_pages->setCurrentIndex(doorListPage);
        break;
    case DoorModeModel::Content::empty: {
        // Tells an event without guests from a search or filter that leaves none: with 300 guests
        // on the roster and no name that fits, the text is "NO MATCHES".
        const bool none = m_model->roster().isEmpty();
        m_emptyText->setText(none ? QStringLiteral("NO GUESTS ON THIS EVENT") : QStringLiteral("NO MATCHES"));
        setTintedSymbol(m_emptySymbol, none ? QStringLiteral("person.2.slash") : QStringLiteral("magnifyingglass"), 34,
                        gc::tertiary());
        m_pages->setCurrentIndex(doorEmptyPage);
        break;
    }
    }
}

} // namespace orvo
