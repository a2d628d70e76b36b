/*
 * Shows one chosen call sheet as an overview card and opens it in Publishing on a click. The outer
 * widget maps the store's state to one kind of body in follow(), which runs at construction and at
 * each store change and rebuilds only when the kind or the sheet differs. At size m the body is a
 * day view that arranges summary, place and times by its width and reads its crew in a coroutine.
 * Each crew read carries a stamp, so a late answer can't replace a newer one. App and store are
 * held as QPointers and tested before use.
 */
#include "overview/views/widgets/OverviewCallSheetWidget.h"

#include "appstate/AppState.h"
#include "appstate/ConnectionMonitor.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "overview/feeds/OverviewCallSheetFeed.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewDocumentSummary.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewWidgetPress.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/CallSheetTeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

const QString kCallSheetsPage = QStringLiteral("Call Sheets");
// Side by side: the left column's least width, the gap, then the times column's.
constexpr int kLeftLeast = 200;
// 200 + 16 + 82 = 298. The 16 and the 82 are repeated in the day's constructor, as the
// arrangement's spacing and the least width of the times, so they have to change together.
constexpr int kWideWidth = kLeftLeast + 16 + 82;

QFont captionFace()
{
    return withTracking(monoFont(9, FontWeight::Bold), 0.4);
}

QWidget *timeRow(const QString &label, const QString &time, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    // Spoken with the label as it was given, while the caption drawn below is put in capitals.
    row->setAccessibleName(label + QLatin1Char(' ') + time);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    QLabel *caption = themedLabel(label.toUpper(), captionFace(), kc::textSecondary(), row);
    // One width for both captions, so the Call and Wrap times line up when the rows are stacked.
    caption->setFixedWidth(30);
    line->addWidget(caption, 0, Qt::AlignBaseline);
    line->addWidget(themedLabel(time, monoFont(13, FontWeight::Bold), kc::textPrimary(), row,
                                QStringLiteral("timeText")),
                    0, Qt::AlignBaseline);
    line->addStretch(1);
    return row;
}

} // namespace

// Keeps its own copy of the sheet and takes over `summary`, which the caller has already built.
// Without a monitor the day counts as online. The status is taken here so that the first signal is
// compared with the real starting state.
OverviewCallSheetDay::OverviewCallSheetDay(const CallSheetRead &sheet, QWidget *summary, AppState *app,
                                           CallSheetState *sheets, ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_app(app)
    , m_sheets(sheets)
    , m_offline(monitor && monitor->status() == ConnectionStatus::offline)
{
    setObjectName(QStringLiteral("callSheetDay"));
    const OverviewCallSheetDayText day = overviewCallSheetDay(sheet);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *left = m_left = new QWidget(this);
    left->setObjectName(QStringLiteral("dayLeft"));
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(4);
    // The summary comes in as a child of the caller's body; from here it moves and is deleted with
    // the left column.
    summary->setParent(left);
    leftColumn->addWidget(summary);
    if (day.location) {
        auto *place = new QWidget(left);
        auto *placeRow = new QHBoxLayout(place);
        placeRow->setContentsMargins(0, 0, 0, 0);
        placeRow->setSpacing(4);
        auto *pin = new QLabel(place);
        setTintedSymbol(pin, QStringLiteral("mappin.and.ellipse"), 11, kc::textSecondary());
        placeRow->addWidget(pin);
        QLabel *text = themedLabel(*day.location, interFont(12), kc::textSecondary(), place,
                                   QStringLiteral("dayLocation"));
        text->setToolTip(plainToolTip(*day.location));
        text->setMinimumWidth(0);
        placeRow->addWidget(text, 1);
        leftColumn->addWidget(place);
    }
    // Made without a parent, as addLayout() below takes it over. The direction given here holds
    // only until the first resizeEvent() sets it from the width.
    m_arrangement = new QBoxLayout(QBoxLayout::LeftToRight);
    m_arrangement->setSpacing(16);
    m_arrangement->addWidget(left, 1, Qt::AlignTop | Qt::AlignLeading);
    // With no times m_times stays null, which resizeEvent() tests for, and the left column has the
    // whole width.
    if (day.hasTimes) {
        auto *times = new QWidget(this);
        times->setObjectName(QStringLiteral("dayTimes"));
        m_times = new QBoxLayout(QBoxLayout::TopToBottom, times);
        m_times->setContentsMargins(0, 0, 0, 0);
        m_times->setSpacing(4);
        if (day.call)
            m_times->addWidget(timeRow(QStringLiteral("Call"), *day.call, QStringLiteral("callRow"), times));
        if (day.wrap)
            m_times->addWidget(timeRow(QStringLiteral("Wrap"), *day.wrap, QStringLiteral("wrapRow"), times));
        if (day.toConfirm)
            m_times->addWidget(themedLabel(QStringLiteral("Call time to confirm"), interFont(12), kc::textSecondary(),
                                           times, QStringLiteral("toConfirm")));
        times->setMinimumWidth(82);
        m_arrangement->addWidget(times, 1, Qt::AlignTop | Qt::AlignLeading);
    }
    column->addLayout(m_arrangement);
    // Takes up the spare height, which keeps the crew at the foot of the card.
    column->addStretch(1);
    // A lasting empty place for the crew. showTeam() replaces the single widget inside it, so the
    // rest of the column isn't touched when a read ends.
    m_crew = new QVBoxLayout;
    m_crew->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_crew);

    if (monitor) {
        // Going offline or coming back reads the crew again.
        connect(monitor, &ConnectionMonitor::statusChanged, this, [this, monitor] {
            const bool offline = monitor->status() == ConnectionStatus::offline;
            // std::exchange stores the new state and returns the old one. A change between two
            // statuses that are both not offline compares false with false and starts no read.
            if (offline == std::exchange(m_offline, offline))
                return;
            loadTeam();
        });
    }
    // Has to come after m_crew is made, since showTeam() adds the loading line to it at once.
    loadTeam();
}

void OverviewCallSheetDay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side when both columns fit, else the times under the summary in a row.
    const bool wide = width() >= kWideWidth;
    // A width of 298 gives two columns, 297 stacks them.
    m_arrangement->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The least width must go when stacked, or 200 would still be demanded of a narrower card.
    // Zero hands the decision back to the column's own size hint.
    m_left->setMinimumWidth(wide ? kLeftLeast : 0);
    if (m_times)
        m_times->setDirection(wide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

QSize OverviewCallSheetDay::minimumSizeHint() const
{
    // Side by side, the layout asks for at least 298, the very width at which it stays side by
    // side, so a parent that kept to this could never shrink it into the stacked form. The height
    // is still the layout's own.
    return {0, QWidget::minimumSizeHint().height()};
}

void OverviewCallSheetDay::loadTeam()
{
    // Marks earlier reads as out of date. If read 1 is still waiting when the connection drops,
    // the stamp becomes 2, and read 1 later finds 2 instead of 1 and shows nothing.
    const quint64 stamp = ++m_stamp;
    // Set and shown before the read starts, so a read that finishes without waiting still has the
    // last word.
    m_team = Team::loading;
    showTeam({});
    if (m_app)
        m_app->runDetached(readTeam(stamp));
}

QCoro::Task<void> OverviewCallSheetDay::readTeam(quint64 stamp)
{
    // The view can be deleted while the read waits, so everything needed across the co_await is a
    // local of the coroutine and not reached through `this`.
    QPointer<OverviewCallSheetDay> self(this);
    const CallSheetRead sheet = m_sheet;
    QPointer<CallSheetState> sheets(m_sheets);
    // Empty means the read failed or there was no store, and shows as unavailable. A list with
    // nobody in it is a successful read and shows nothing.
    std::optional<QList<CallSheetCrewCredit>> credits;
    // The store reads nothing for another workspace's sheet, an inactive
    // session or a sheet with nobody on it.
    if (sheets) {
        try {
            QCoro::Task<QList<CallSheetCrewCredit>> read = sheets->headlineCredits(sheet);
            credits = co_await std::move(read);
        } catch (...) {
            // The task runs detached with nobody waiting for its result, so a failure ends here
            // and becomes a state on the card.
            credits.reset();
        }
    }
    // The pointer is tested first because the stamp lives in the view itself.
    if (!self || self->m_stamp != stamp)
        co_return;
    self->m_team = credits ? Team::loaded : Team::unavailable;
    self->showTeam(credits.value_or(QList<CallSheetCrewCredit>{}));
}

// Draws what m_team says, so callers set that first; `credits` counts only in the loaded state.
void OverviewCallSheetDay::showTeam(const QList<CallSheetCrewCredit> &credits)
{
    // Deleting the widget also takes it out of m_crew. The pointer is cleared because the return
    // below may leave no new content, and the next call would then delete the old one twice.
    delete m_crewContent;
    m_crewContent = nullptr;
    if (m_team == Team::loaded && credits.isEmpty())
        return;
    m_crewContent = new QWidget(this);
    m_crewContent->setObjectName(QStringLiteral("dayCrew"));
    m_crew->addWidget(m_crewContent);
    auto *column = new QVBoxLayout(m_crewContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_team != Team::loaded) {
        const QString text = m_team == Team::loading ? QStringLiteral("Loading team…") : QStringLiteral("Team unavailable");
        column->addWidget(themedLabel(text.toUpper(), captionFace(), kc::textSecondary(), m_crewContent,
                                      QStringLiteral("teamState")));
        return;
    }
    QWidget *rule = themedPane(palette::entry(palette::Name::rule), m_crewContent);
    rule->setFixedHeight(1);
    column->addWidget(rule);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(16);
    for (const CallSheetCrewCredit &credit : credits) {
        auto *cell = new QWidget(m_crewContent);
        cell->setObjectName(QStringLiteral("credit-") + credit.role);
        cell->setAccessibleName(callSheetRoleLabel(credit.role, 1, std::nullopt) + QLatin1Char(' ') + credit.name);
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(4);
        cellColumn->addWidget(themedLabel(callSheetRoleLabel(credit.role, 1, std::nullopt).toUpper(), captionFace(),
                                          kc::textSecondary(), cell, QStringLiteral("creditRole")));
        QLabel *name = themedLabel(credit.name, interFont(13, FontWeight::Semibold), kc::textPrimary(), cell,
                                   QStringLiteral("creditName"));
        name->setToolTip(plainToolTip(credit.name));
        name->setMinimumWidth(0);
        cellColumn->addWidget(name);
        // Equal stretch shares the row: two credits in 298 get (298 - 16) / 2 = 141 each, as long
        // as neither needs more.
        row->addWidget(cell, 1, Qt::AlignTop | Qt::AlignLeading);
    }
    column->addLayout(row);
}

OverviewCallSheetWidget::OverviewCallSheetWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                                 CallSheetState *sheets, ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_app(app)
    , m_sheets(sheets)
    , m_monitor(monitor)
{
    setObjectName(QStringLiteral("callSheetWidget"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(4);
    QLabel *caption = themedLabel(QStringLiteral("CALL SHEET"), withTracking(monoFont(10, FontWeight::Bold), 0.4),
                                  kc::textSecondary(), nullptr, QStringLiteral("widgetTitle"));
    m_column->addWidget(overviewWidgetHeading(caption, 18, 6, monitor, this));
    if (m_sheets)
        connect(m_sheets, &WorkspaceStore::changed, this, &OverviewCallSheetWidget::follow);
    // Runs after the heading is in m_column, as it appends the body beneath it. It also gives a
    // widget without a store its message.
    follow();
    // Both functions look the sheet up when they are called, so a press acts on the store's
    // present list and not on the sheet known at construction.
    new OverviewWidgetPress(
        this, [this] { return !m_editing && selectedSheet().has_value(); },
        [this] {
            if (const std::optional<CallSheetRead> shown = selectedSheet())
                openSheet(*shown);
        });
}

std::optional<CallSheetRead> OverviewCallSheetWidget::selectedSheet() const
{
    // A missing store and a sheet that can't be found give the same empty result; follow() tells
    // the cases apart by the configured ID.
    return m_sheets ? overviewSelectedCallSheet(m_instance, m_sheets->sheets) : std::nullopt;
}

void OverviewCallSheetWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_app || !m_sheets)
        return;
    const TenantContext *context = m_app->phase().readyContext();
    // Nothing is marked as asked, so a card shown before the app is ready tries again the next
    // time it is shown.
    if (!context)
        return;
    // The tenant is set before hasLoaded() is asked, so that the question isn't answered from the
    // state before the switch.
    m_sheets->setTenant(context->tenantId);
    if (!m_sheets->hasLoaded())
        m_app->runDetached(m_sheets->reload(context->tenantId));
}

void OverviewCallSheetWidget::follow()
{
    const std::optional<CallSheetRead> sheet = selectedSheet();
    // A sheet that is found wins over a running load, so a reload doesn't blank the card. Loading
    // and notListed arise only when an ID is configured but has no match; without a store that is
    // notListed.
    Shown shown = Shown::noSheet;
    if (sheet)
        shown = m_instance.size == WidgetSize::m ? Shown::day : Shown::summary;
    else if (m_instance.callSheetID())
        shown = m_sheets && m_sheets->loading ? Shown::loading : Shown::notListed;
    // The same sheet in the same state keeps its body (and a day its crew).
    if (m_bodyBuilt && shown == m_shown && sheet == m_bodyFor)
        return;
    // Needed for the first call: a widget with no sheet chosen already equals the initial m_shown
    // and m_bodyFor, and without this flag would never get its message.
    m_bodyBuilt = true;
    m_shown = shown;
    m_bodyFor = sheet;
    delete m_body;
    // The day is a child of the body just deleted, so day() would otherwise hand out a dangling
    // pointer.
    m_day = nullptr;
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("callSheetBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (sheet) {
        auto *summary = new OverviewDocumentSummary(m_instance.size, overviewCallSheetSummary(m_instance, *sheet),
                                                    m_body);
        if (shown == Shown::day) {
            m_day = new OverviewCallSheetDay(*sheet, summary, m_app, m_sheets, m_monitor, m_body);
            column->addWidget(m_day, 1);
        } else {
            column->addWidget(summary, 1);
        }
    } else {
        column->addWidget(themedLabel(overviewCallSheetTitle(m_instance, sheet),
                                      withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(), m_body,
                                      QStringLiteral("sheetTitle")));
        if (shown == Shown::loading) {
            column->addWidget(overviewWidgetProgress(m_body), 1);
        } else {
            const QString text = shown == Shown::noSheet ? QStringLiteral("Select a call sheet.")
                                                         : QStringLiteral("This call sheet is no longer in the list.");
            QLabel *message = themedLabel(text, interFont(13), kc::textMuted(), m_body, QStringLiteral("widgetMessage"));
            message->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            message->setWordWrap(true);
            column->addWidget(message, 1);
        }
    }
    m_column->addWidget(m_body, 1);
    // The early return above may skip these lines, because they depend only on m_editing, which is
    // fixed at construction, and on whether there is a sheet, which that return compares.
    const bool button = !m_editing && sheet.has_value();
    setToolTip(button ? QStringLiteral("Open call sheet") : QString());
    setCursor(button ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool OverviewCallSheetWidget::openSheet(const CallSheetRead &sheet)
{
    if (!m_app || !m_sheets)
        return false;
    // The function below holds a guarded pointer and its own copy of the sheet, so it doesn't rely
    // on this widget or on the caller's reference.
    QPointer<CallSheetState> sheets(m_sheets);
    return openFromOverview(*m_app, TovelDestination::subpageOf(TovelModule::publishing, kCallSheetsPage),
                            [sheets, sheet] {
                                if (!sheets)
                                    return;
                                // A cancelled sheet is looked up among the current ones.
                                sheets->segment = sheet.isPast() ? CallSheetsSegment::past : CallSheetsSegment::current;
                                // Comes after the segment is set, so the selection is made with
                                // the sheet's own segment in place.
                                sheets->select(sheet.id);
                            });
}

} // namespace orvo
