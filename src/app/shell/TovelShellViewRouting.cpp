// The shell's routing: the guarded module switch, pending destinations,
// notifications, conversations, the Settings shortcuts, resets of left
// modules, the Samples activation, the work-calendar opener and the shoot-day
// sheet's content.
#include "app/shell/TovelShellView.h"

#include "communications/ContextSignalBus.h"
#include "app/launch/ScreenLabel.h"
#include "editorial/EditorialService.h"
#include "publishing/shoots/views/CalendarShootDetail.h"
#include "app/session/WorkspaceSession.h"
#include "app/shell/SessionSheet.h"
#include "publishing/callsheets/CallSheetState.h"
#include "events/EventsState.h"
#include "publishing/letters/PublishingState.h"
#include "samples/SamplesState.h"
#include "communications/TenantNotification.h"
#include "communications/NotificationsState.h"
#include "directory/DirectoryState.h"
#include "discovery/DiscoveryState.h"
#include "outcomes/OutcomesState.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/SettingsState.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/async/CancelToken.h"
#include "platform/async/LifetimeGuard.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace orvo {

// Passes on the selected module as well as the destination, so the answer can depend on what would
// be left as well as on what would be opened.
bool TovelShellView::allowsRoute(const TovelDestination &destination, std::optional<TovelModule> current) const
{
    return m_session->modules().allowsRoute(destination, current);
}

// Every jump to another module in this file goes through here. Access (canOpen) and the modules'
// own consent (allowsRoute) must both hold before anything is selected, so a refusal leaves the
// current module as it was. Callers touch the target module's state only after a true result.
bool TovelShellView::switchToModule(TovelModule module)
{
    const TovelDestination destination = TovelDestination::moduleOnly(module);
    if (!m_state.canOpen(destination) || !allowsRoute(destination, m_state.selectedModule()))
        return false;
    m_state.selectModule(destination);
    // Read back instead of assumed: if the state did not take the selection, the caller is told
    // false and stops.
    return m_state.selectedModule() == module;
}

// Applies the subpage part only and selects no module itself; a destination without a subpage does
// nothing here.
void TovelShellView::applyDestination(const TovelDestination &destination)
{
    if (!m_state.canOpen(destination) || !destination.subpage)
        return;
    m_session->modules().applySubpage(destination, m_state.selectedModule());
}

void TovelShellView::openNotification(const TenantNotification &notification)
{
    // A sample request id decides before the notification type is looked at, so such a
    // notification never reaches the type branches below.
    if (const std::optional<QUuid> request = notification.sampleRequestId()) {
        const TovelDestination requests = TovelDestination::subpageOf(TovelModule::samples, QStringLiteral("requests"));
        // The requests page is checked on its own because switchToModule asks about the bare
        // module only. Without this, the shell could move to Samples and then find the page
        // refused.
        if (!m_state.canOpen(requests) || !m_samples->allowsRoute(requests, m_state.selectedModule())
            || !switchToModule(TovelModule::samples))
            return;
        m_samples->setArea(SamplesArea::requests);
        m_samples->revealRequest(*request, payloadUuid(notification, QStringLiteral("sample_message_id")));
        return;
    }
    const QString &type = notification.notificationType;
    if (type == QLatin1String("rsvp_confirmed") || type == QLatin1String("rsvp_declined")
        || type == QLatin1String("event_checkin")) {
        // The event comes from sourceId and the guest from two payload ids, handed over together.
        // If the switch is refused, no reveal is left waiting in the events state.
        if (switchToModule(TovelModule::events))
            m_events->revealGuest({notification.sourceId, payloadUuid(notification, QStringLiteral("member_id")),
                                   payloadUuid(notification, QStringLiteral("legacy_guest_id"))});
    } else if (type == QLatin1String("std_saved") || type == QLatin1String("std_dismissed")) {
        if (switchToModule(TovelModule::events)) {
            m_events->selectEvent(notification.sourceId);
        }
    } else if (type == QLatin1String("connection_accepted") || type == QLatin1String("relationship_upgraded")
               || type == QLatin1String("member_invite_claimed") || type == QLatin1String("member_approved")) {
        if (!switchToModule(TovelModule::directory))
            return;
        // The directory stays open even when the payload names no member or an empty one; only the
        // contact is skipped.
        const std::optional<QString> member = notification.payloadString(QStringLiteral("member_id"));
        if (member && !member->isEmpty())
            m_directory->openContact(*member);
    }
}

// A refused switch posts nothing. The delayed call holds its own copy of the destination, since
// the caller's reference may be gone by then, and it is tied to the bus, so it does not need the
// shell to be alive.
void TovelShellView::openContextSource(const ContextDestination &destination)
{
    if (!switchToModule(TovelModule::publishing))
        return;
    // After the switch has been published, so the desk is there to receive it.
    QTimer::singleShot(200, &ContextSignalBus::shared(),
                       [destination] { ContextSignalBus::shared().postSource(destination); });
}

void TovelShellView::openWorkspaceSettings()
{
    if (!switchToModule(TovelModule::settings))
        return;
    // Owner and admin land on the organisation page, any other role on its own account page.
    const bool manages = context().operatorRole == QLatin1String("owner") || context().operatorRole == QLatin1String("admin");
    m_settings->setSubarea(manages ? SettingsSubarea::organisation : SettingsSubarea::account);
}

void TovelShellView::openAboutSettings()
{
    if (switchToModule(TovelModule::settings))
        m_settings->setSubarea(SettingsSubarea::about);
}

// Tells whether leaving the current place could interrupt unfinished input. Four things count: a
// visible dialog, a focused writable text field, work on the editorial desk, and an open composer
// or call sheet. A null window counts as nothing open.
bool TovelShellView::hasOpenEditor(QWidget *window) const
{
    if (!window)
        return false;
    // findChildren also returns dialogs embedded as plain child widgets; isWindow leaves those
    // out, so only separate dialog windows count.
    for (const QDialog *dialog : window->findChildren<QDialog *>()) {
        if (dialog->isVisible() && dialog->isWindow())
            return true;
    }
    // The window's own focus widget is asked, not the application's, so a field still counts while
    // another window, such as the calendar, is active. With no focus the casts give null and the
    // checks fall through.
    const QWidget *focus = window->focusWidget();
    if (const auto *line = qobject_cast<const QLineEdit *>(focus); line && !line->isReadOnly())
        return true;
    if (const auto *text = qobject_cast<const QTextEdit *>(focus); text && !text->isReadOnly())
        return true;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(focus); plain && !plain->isReadOnly())
        return true;
    // The remaining checks concern publishing alone, so its state is ignored while another module
    // is selected.
    if (m_state.selectedModule() != TovelModule::publishing)
        return false;
    EditorialDeskState &desk = m_publishing->editorialDesk();
    // Desk work counts only while the desk is the shown subarea; the composer and call sheet below
    // count in any subarea.
    if (m_publishing->subarea() == PublishingSubarea::editorialDesk
        && (desk.openedStory() || desk.pending() || desk.writing() || desk.relationshipsBusy()))
        return true;
    return m_publishing->hasShownComposer() || m_callSheets->sheetMode.has_value();
}

void TovelShellView::bringMainWindowForward() const
{
    if (QWidget *window = m_installedWindow) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

// The stored day is valid only under the route and access generation it was opened with. A day
// opened at generation 4 fails once the generation is 5, even if the route is unchanged. The
// presence test comes first because the later terms read through m_calendarShoot.
bool TovelShellView::shootDayGuardHolds() const
{
    return m_calendarShoot && m_state.calendarRoute() == m_calendarShoot->route
           && m_calendarShoot->generation == m_state.accessGeneration() && shootDayModulesOpen();
}

bool TovelShellView::shootDayModulesOpen() const
{
    return m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing))
           && m_state.canOpen(TovelDestination::moduleOnly(TovelModule::overview));
}

// The day is dropped before the sheet is dismissed, so a syncShootDay that runs meanwhile finds
// the guard already failing.
void TovelShellView::closeShootSheet()
{
    m_calendarShoot.reset();
    if (m_shootSheet)
        m_shootSheet->setRequested(false);
}

// Fills the sheet's holder with either the day or the unavailable notice, and swaps them when the
// guard's answer changes.
void TovelShellView::syncShootDay()
{
    QWidget *holder = m_shootHolder;
    if (!holder)
        return;
    const bool holds = shootDayGuardHolds();
    // A non-null m_shootDetail means the day is what is shown. Guard true with a detail, or false
    // without one, is already right and is kept, so repeated calls do not rebuild the content; an
    // empty holder is always filled.
    if (holder->layout()->count() > 0 && holds == (m_shootDetail != nullptr))
        return;
    // takeAt hands over the layout item but does not delete its widget, so both are disposed of
    // here. The widget goes through deleteLater because this may run while one of its own handlers
    // is still on the stack.
    while (QLayoutItem *item = holder->layout()->takeAt(0)) {
        if (QWidget *shown = item->widget()) {
            shown->hide();
            shown->deleteLater();
        }
        delete item;
    }
    // Cleared before rebuilding, so the notice branch leaves it null and the test above can tell
    // the two contents apart.
    m_shootDetail = nullptr;
    const auto close = [this] {
        if (QDialog *shown = m_shootSheet->dialog())
            shown->reject();
    };
    if (holds) {
        // A true guard implies that m_calendarShoot holds a value, so it is read without another
        // test.
        const CalendarShootTarget &day = *m_calendarShoot;
        auto *detail = new CalendarShootDetail(CalendarShootRequest{day.id, day.date, day.route.tenant, day.route.actor},
                                               std::make_shared<EditorialService>(m_state.tenant().supabase()), close,
                                               holder);
        m_shootDetail = detail;
        holder->layout()->addWidget(detail);
        return;
    }
    // Without its guard the sheet shows no day (and reads none), and still closes.
    auto *unavailable = new QWidget(holder);
    unavailable->setObjectName(QStringLiteral("shootDayUnavailable"));
    auto *column = new QVBoxLayout(unavailable);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto *text = new ScreenLabel(QStringLiteral("This Shoot day is unavailable."), interFont(13),
                                 palette::entry(palette::Name::textPrimary), unavailable);
    text->setObjectName(QStringLiteral("shootDayMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *button = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), unavailable);
    button->setObjectName(QStringLiteral("closeShootDay"));
    connect(button, &QAbstractButton::clicked, unavailable, close);
    column->addWidget(button, 0, Qt::AlignRight);
    holder->layout()->addWidget(unavailable);
}

// Returns false when no opener is installed or when the route is no longer the current one, so a
// stale request opens nothing.
bool TovelShellView::openWorkCalendar(const TovelCalendarRoute &route)
{
    if (!openWorkCalendarWindow || m_state.calendarRoute() != route)
        return false;
    openWorkCalendarWindow(route);
    return true;
}

// Gives back nullopt when there is nothing to report, otherwise the text to show. Route and entry
// are taken by value because the coroutine can outlive the caller's arguments across its wait.
QCoro::Task<std::optional<QString>> TovelShellView::openCalendarRecord(TovelCalendarRoute route,
                                                                      WorkCalendarEntry entry)
{
    const QString unavailable = QStringLiteral("This workspace is unavailable.");
    const QString editorOpen = QStringLiteral("Finish or close the open editor in Tovel, then try again.");
    if (m_state.calendarRoute() != route)
        co_return unavailable;
    const QPointer<QWidget> window = m_installedWindow;
    if (!window)
        co_return unavailable;
    // Asked before any branch switches module, so an open editor is not left behind by a click in
    // the calendar.
    if (hasOpenEditor(window))
        co_return editorOpen;
    using Role = WorkCalendarEntry::Role;
    const Role role = entry.role;
    const QUuid rowId = entry.row.id;
    if (role == Role::brand || role == Role::talent) {
        if (!m_state.canOpen(TovelDestination::subpageOf(TovelModule::publishing, QStringLiteral("Editorial Desk")))
            || !switchToModule(TovelModule::publishing))
            co_return QStringLiteral("Tovel cannot open this lead from the current workspace.");
        m_publishing->openLead(rowId, role == Role::brand ? QStringLiteral("brand") : QStringLiteral("talent"), route);
        bringMainWindowForward();
        co_return std::nullopt;
    }
    if (role == Role::shoot) {
        if (!shootDayModulesOpen() || !entry.row.productionDay)
            co_return QStringLiteral("This Shoot day is unavailable.");
        // Stored before the sheet is requested, with the present access generation, which is what
        // shootDayGuardHolds compares against later.
        m_calendarShoot = CalendarShootTarget{rowId, *entry.row.productionDay, route, m_state.accessGeneration()};
        // A sheet already up takes the day: the same day keeps its content,
        // another starts over.
        if (m_shootDetail && m_shootSheet->isRequested())
            m_shootDetail->setTarget(CalendarShootRequest{rowId, *entry.row.productionDay, route.tenant, route.actor});
        m_shootSheet->setRequested(true);
        bringMainWindowForward();
        co_return std::nullopt;
    }
    if (role == Role::event || role == Role::deadline) {
        if (!switchToModule(TovelModule::events))
            co_return QStringLiteral("Tovel cannot open this Event from the current workspace.");
        // Set first, so the changed() sent by openEvent already finds the active segment.
        m_events->segment = EventsSegment::active;
        m_events->openEvent(rowId, EventDetailTab::overview);
        bringMainWindowForward();
        co_return std::nullopt;
    }
    // Only production entries go further; any other role ends here with no message and no
    // navigation.
    if (role != Role::production)
        co_return std::nullopt;

    // A production day opens its call sheet, read first.
    if (!m_state.canOpen(TovelDestination::moduleOnly(TovelModule::publishing)))
        co_return QStringLiteral("Publishing is unavailable.");
    // Everything needed after the wait is captured now. The shell may be destroyed during the
    // read, so the state is reached through a local pointer with its own guard, not through
    // m_state.
    auto guard = LifetimeGuard(this);
    const qint64 generation = m_state.accessGeneration();
    AppState *state = &m_state;
    QPointer<AppState> stateGuard(state);
    CallSheetRead sheet;
    try {
        QCoro::Task<CallSheetRead> read = fetchCallSheet(rowId, route);
        sheet = co_await std::move(read);
    } catch (...) {
        co_return QStringLiteral("This Call Sheet could not be opened.");
    }
    const QString gone = QStringLiteral("This Call Sheet is unavailable.");
    // The two lifetime guards must come first, since the later terms read through state. The rest
    // drops an answer whose world has moved on: a read begun at generation 7 is refused at 8, as
    // is a sheet of another tenant or a cancelled one.
    if (!guard || !stateGuard || state->calendarRoute() != route || state->accessGeneration() != generation
        || !window || state->calendarMainWindow() != window || sheet.tenantId != route.tenant || sheet.isCancelled())
        co_return gone;
    // Asked again because the operator may have started editing while the sheet was being read.
    if (hasOpenEditor(window))
        co_return editorOpen;
    if (!switchToModule(TovelModule::publishing))
        co_return QStringLiteral("Tovel cannot leave the current workspace.");
    m_callSheets->openSheet(sheet);
    m_publishing->openDestination(QStringLiteral("Call Sheets"));
    bringMainWindowForward();
    co_return std::nullopt;
}

} // namespace orvo
