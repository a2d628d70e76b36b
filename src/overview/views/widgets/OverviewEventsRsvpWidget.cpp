/*
 * Shows the RSVP counts of one event, or why there are none, as one of five states on a stack of
 * four pages. A change in either store or in edit mode runs follow(), which reads the event and
 * its counts, picks the state and ends with loadCounts(). That method fetches counts when the
 * event differs from the last one asked for, but not before the widget was first shown. Outside
 * editing, a click or a key press opens the event's guest list through openGuestList().
 */
#include "overview/views/widgets/OverviewEventsRsvpWidget.h"

#include "appstate/AppState.h"
#include "design/kit/AccessibleControl.h"
#include "design/kit/KitColors.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "overview/OverviewState.h"
#include "overview/feeds/OverviewEventWidgetFeed.h"
#include "overview/views/widgets/OverviewCardKit.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewOneLineLabel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

OverviewEventsRsvpWidget::OverviewEventsRsvpWidget(OverviewWidgetInstance instance, bool isEditing, AppState *app,
                                                   OverviewState *overview, EventsState *events,
                                                   ConnectionMonitor *monitor, QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_app(app)
    , m_overview(overview)
    , m_events(events)
{
    setObjectName(QStringLiteral("eventsRsvp"));
    // Opening the guest list is the keyboard's too, while there is one.
    setAccessibleControl(this);
    attachFocusRing(this, {4, -2});
    const bool small = m_instance.size == WidgetSize::s;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    column->addWidget(overviewWidgetHeadingRow(QStringLiteral("RSVP"), monitor, this));
    // The event's title on one line, cut with "…" in a narrow widget.
    m_eventLine = overviewLineLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.2), kc::textSecondary(), this,
                                    QStringLiteral("eventLine"));
    column->addWidget(m_eventLine);

    auto *content = new QWidget(this);
    m_states = new QStackedLayout(content);
    m_message = themedLabel(QString(), interFont(13), kc::textMuted(), content, QStringLiteral("widgetMessage"));
    m_message->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_error = themedLabel(QString(), monoFont(10, FontWeight::Bold), kc::amber(), content, QStringLiteral("widgetError"));
    m_error->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto *counts = new QWidget(content);
    auto *countColumn = new QVBoxLayout(counts);
    countColumn->setContentsMargins(0, 0, 0, 0);
    countColumn->setSpacing(small ? 2 : 6);
    m_confirmed = themedLabel(QString(), withTracking(interFont(small ? 28 : 40, FontWeight::Black), -0.6), kc::green(),
                              counts, QStringLiteral("rsvpConfirmed"));
    m_unanswered = themedLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 0.25), kc::amber(), counts,
                               QStringLiteral("rsvpUnanswered"));
    // The number says what it counts.
    auto *confirmedRow = new QHBoxLayout;
    confirmedRow->setSpacing(8);
    confirmedRow->addWidget(m_confirmed, 0, Qt::AlignBottom);
    QLabel *caption = themedLabel(QStringLiteral("CONFIRMED"), withTracking(monoFont(10, FontWeight::Bold), 0.25),
                                  kc::textSecondary(), counts, QStringLiteral("rsvpConfirmedCaption"));
    caption->setAccessibleName(QString());
    confirmedRow->addWidget(caption, 0, Qt::AlignBottom);
    confirmedRow->addStretch(1);
    countColumn->addLayout(confirmedRow);
    countColumn->addWidget(m_unanswered);
    countColumn->addStretch(1);
    // Message, loading, error, counts: the message serves both texts without counts.
    m_states->addWidget(m_message);
    m_states->addWidget(overviewWidgetProgress(content));
    m_states->addWidget(m_error);
    m_states->addWidget(counts);
    column->addWidget(content, 1);

    if (m_events)
        connect(m_events, &WorkspaceStore::changed, this, &OverviewEventsRsvpWidget::follow);
    if (m_overview)
        connect(m_overview, &WorkspaceStore::changed, this, &OverviewEventsRsvpWidget::follow);
    follow();
}

std::optional<QUuid> OverviewEventsRsvpWidget::eventRead() const
{
    return overviewWidgetEvent(m_instance, m_overview ? m_overview->nightDeck().focus : std::nullopt);
}

void OverviewEventsRsvpWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing clears this flag again, so it means "has been on screen once", and later shows start
    // no further load from here.
    if (m_onScreen)
        return;
    m_onScreen = true;
    if (m_events && m_app) {
        m_events->restoreEventsFromCache();
        m_app->runDetached(m_events->loadEvents(false));
    }
    // The constructor's follow() has already been through loadCounts(), which turned back because
    // the widget was not yet on screen; this call makes up for it.
    loadCounts();
}

void OverviewEventsRsvpWidget::loadCounts()
{
    const std::optional<QUuid> event = eventRead();
    // follow() comes here on each store change, and without the comparison each of them would
    // start another load. Repeated changes on event A ask once, while A, then B, then A again asks
    // three times. A failed load is not repeated for the same event.
    if (!m_onScreen || event == m_loadedFor)
        return;
    // Noted before the load starts, so a change signalled while it starts comes back here and
    // stops. No event is noted too, which lets a return to the former event ask again.
    m_loadedFor = event;
    if (event && m_events && m_app)
        m_app->runDetached(m_events->loadOverviewRsvp(*event));
}

void OverviewEventsRsvpWidget::follow()
{
    const std::optional<OverviewEvent> focus = m_overview ? m_overview->nightDeck().focus : std::nullopt;
    m_eventLine->setFullText(overviewEventLine(m_instance, focus, m_events ? m_events->events : QList<EventRow>{}));
    const std::optional<QUuid> event = eventRead();
    // Without an event, or while editing, a key press would open nothing, so the widget also stays
    // out of the tab order.
    setFocusPolicy(!m_editing && event ? Qt::StrongFocus : Qt::NoFocus);
    // This will point into the store's own container, so it is used up before loadCounts() at the
    // end can start something that changes the container.
    const OverviewRsvpCounts *counts = nullptr;
    if (event && m_events) {
        const auto found = m_events->overviewRsvpByEvent.constFind(*event);
        if (found != m_events->overviewRsvpByEvent.cend())
            counts = &*found;
    }
    if (!event) {
        m_shown = Shown::noEvent;
        m_message->setText(overviewNoEventText(m_instance));
    } else if (counts) {
        // Counts are tested before loading and error, so numbers already held stay on view during
        // another load or after one that failed.
        m_shown = Shown::counts;
        m_confirmed->setText(QString::number(counts->confirmed));
        m_confirmed->setAccessibleName(QString::number(counts->confirmed) + QStringLiteral(" confirmed"));
        m_unanswered->setText(overviewUnansweredText(counts->unanswered));
        // Amber marks guests still to answer; at zero the line goes back to the quiet colour.
        setThemedLabelColor(m_unanswered, counts->unanswered > 0 ? kc::amber() : kc::textSecondary());
    } else if (m_events && m_events->overviewRsvpLoadingIDs.contains(*event)) {
        m_shown = Shown::loading;
    } else if (m_events && m_events->overviewRsvpErrors.contains(*event)) {
        m_shown = Shown::error;
        m_error->setText(m_events->overviewRsvpErrors.value(*event));
    } else {
        // Reached when the event has no counts, no load under way and no error, which includes the
        // moment before its first load.
        m_shown = Shown::noCounts;
        m_message->setText(QStringLiteral("No night."));
    }
    // Indexed by Shown in its declared order. Error has the value 2 and gets page 2; noCounts has
    // 3 and shares page 0 with noEvent; counts has 4 and gets page 3. A change to the order of
    // Shown or of the pages must be made here too.
    const int page[] = {0, 1, 2, 0, 3};
    m_states->setCurrentIndex(page[int(m_shown)]);
    const bool button = !m_editing && event.has_value();
    setToolTip(button ? QStringLiteral("Open Guestlist") : QString());
    setCursor(button ? Qt::PointingHandCursor : Qt::ArrowCursor);
    loadCounts();
}

void OverviewEventsRsvpWidget::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    // A press begun before the mode changed must not open the guest list when the button is let
    // go.
    m_pressed = false;
    follow();
}

bool OverviewEventsRsvpWidget::openGuestList()
{
    const std::optional<QUuid> event = eventRead();
    if (!event || !m_app || !m_events)
        return false;
    QPointer<EventsState> events(m_events);
    // The id is copied and the store held weakly, so the callback depends neither on this widget
    // nor on the store still being there.
    return openFromOverview(*m_app, TovelDestination::moduleOnly(TovelModule::events), [events, id = *event] {
        if (events)
            events->openEventGuestList(id);
    });
}

void OverviewEventsRsvpWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_editing || event->button() != Qt::LeftButton || !eventRead()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void OverviewEventsRsvpWidget::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // openGuestList() stands last in the condition, so it runs only for a matching key. If it
    // opens nothing, the key goes on to the base class as if it had not been handled.
    if (!m_editing && event->modifiers() == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && openGuestList()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OverviewEventsRsvpWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Reads and clears the press in one step, so one press opens the list once at most. A release
    // without a press taken here belongs to the base class.
    if (!std::exchange(m_pressed, false)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Letting go outside the widget cancels the click, as with a button.
    if (rect().contains(event->position().toPoint()))
        openGuestList();
}

} // namespace orvo
