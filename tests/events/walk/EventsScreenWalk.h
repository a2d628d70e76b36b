#pragma once

// The Events screens in the seeded walk: the session shown in the console's
// shell on the Events module over the test's own events area on the
// stand-in, and what the screen walks share: finding a control by what it
// does, pressing it as the operator does, and reading whether it says why
// it is off.

#include "events/state/EventsStateTestSupport.h"

#include "support/ReadOnlyTable.h"
#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "support/SeededWalkTyping.h"
#include "support/ShellSheetStage.h"
#include "design/sheet/SheetHost.h"
#include "events/views/EventsListView.h"
#include "events/views/door/DoorRosterList.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/module/EventsModuleView.h"
#include "platform/async/SleepFor.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace orvo::test {

namespace screen_walk {

// How long a step waits for what a press opens (a sheet, a detail) before it
// takes the press as one that opened nothing.
inline constexpr std::chrono::milliseconds kScreenAppears{3000};

// The first visible widget of that type and name under `root`.
template <typename T = QAbstractButton>
T *shown(const QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// What the console's own event loop does after a press: parts a screen
// let go of are gone (the walk waits inside nested loops, which leave them).
inline void runDeferredDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A press as the operator makes it, through the kit (walkPress): only on a
// control that is there, shown, on and not behind a sheet. Answers whether
// it was pressed.
inline bool press(QAbstractButton *button)
{
    if (!walkPress(button))
        return false;
    runDeferredDeletions();
    return true;
}

// A click on a widget that is no button (a painted row, a card), refused as
// a press is (walkClick).
inline bool click(QWidget *widget, std::optional<QPoint> at = std::nullopt)
{
    if (!walkClick(widget, at.value_or(QPoint())))
        return false;
    runDeferredDeletions();
    return true;
}

// A double click as the operator's mouse makes one: a click, then the second
// press Qt delivers as a double click, and its release. (QTest's
// mouseDClick sends the double click alone: the widget then took the next
// click's release for the end of it.)
inline bool doubleClick(QWidget *widget, QPoint at)
{
    QPointer<QWidget> target = widget;
    if (!click(widget, at))
        return false;
    if (target)
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
    if (target)
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at);
    runDeferredDeletions();
    return true;
}

inline QString labelText(const QObject *root, const QString &name)
{
    if (QLabel *label = shown<QLabel>(root, name))
        return label->text();
    return {};
}

// Waits, as a walk step may, until `done` or until an answer is held at the
// stand-in (the step then stays in flight while the walk goes on), or until
// `limit` passed.
inline QCoro::Task<void> untilOrHeld(StandIn &standIn, std::function<bool()> done,
                                     std::chrono::milliseconds limit = kStandInFinishes)
{
    const QDeadlineTimer deadline(limit);
    while (!done() && standIn.suspendedRequests().isEmpty() && !deadline.hasExpired()) {
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

// As untilOrHeld, for a press whose send waits on no answer held before it
// began (a stale read's, held while the operator presses): it waits past
// those, until `done`, an answer held since, or a quiet spell with only
// those still held.
inline QCoro::Task<void> untilOrNewlyHeld(StandIn &standIn, std::function<bool()> done,
                                          std::chrono::milliseconds limit = kStandInFinishes)
{
    const qsizetype heldBefore = standIn.suspendedRequests().size();
    const QDeadlineTimer deadline(limit);
    const QDeadlineTimer quiet(kWalkQuiet);
    while (!done() && !deadline.hasExpired()) {
        const qsizetype held = standIn.suspendedRequests().size();
        if (held > heldBefore || (held > 0 && quiet.hasExpired()))
            break;
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
}

// A write control on the screen, read from the widget itself: on when shown
// and enabled, its reason what hovering it shows. `find` answers it (null
// when it is not there); the walk presses it with a click.
inline WalkControl control(QString name, std::function<QWidget *()> find, bool readOnlyAllows = false)
{
    WalkControl made;
    made.name = std::move(name);
    made.enabled = [find] {
        QWidget *widget = find();
        return widget && widget->isVisible() && widget->isEnabled();
    };
    made.reason = [find] {
        QWidget *widget = find();
        // Gone since: nothing to say why about.
        if (!widget)
            return QStringLiteral("(gone)");
        // A press under way says so in the caption ("[ CREATING… ]").
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && !button->isEnabled() && (button->text().contains(u'…') || button->text().contains(QLatin1String("..."))))
            return button->text();
        return shownToolTip(*widget);
    };
    made.press = [find]() -> QCoro::Task<void> {
        QWidget *widget = find();
        screen_walk::click(widget);
        co_return;
    };
    made.readOnlyAllows = readOnlyAllows;
    return made;
}

// Moving about the shell and an event's detail is no write: the sidebar's
// rows, the way back to the list, the detail's header and tabs, the
// sign-in's own button (the session's way back). A store's
// notWriteControls() starts from these.
inline QStringList shellMovesAreNoWrites()
{
    return {QStringLiteral("row:overview"), QStringLiteral("row:directory"), QStringLiteral("row:discovery"),
            QStringLiteral("row:events"),   QStringLiteral("row:publishing"), QStringLiteral("row:samples"),
            QStringLiteral("row:settings"), QStringLiteral("backToEvents"),  QStringLiteral("frameHeader"),
            QStringLiteral("tab:Overview"), QStringLiteral("tab:Guestlist"), QStringLiteral("tab:Invitation"),
            QStringLiteral("tab:Seating"),  QStringLiteral("send")};
}

// Rule 6 at every step, for the controls shown now: one that is off says
// why on itself, and no control stays refused for a block that has ended.
inline void expectOffSaysWhy(const std::vector<WalkControl> &controls, const WalkView &view, WalkChecks &checks)
{
    for (const WalkControl &control : controls) {
        if (!control.enabled || control.enabled())
            continue;
        const QString reason = control.reason ? control.reason() : QString();
        if (reason == QLatin1String("(gone)"))
            continue;
        checks.expect(WalkRule::saysWhy, !reason.trimmed().isEmpty(), control.name + QStringLiteral(" is off without a reason"));
        if (view.writesBlocked)
            continue;
        checks.expect(WalkRule::saysWhy,
                      !saysWriteBlock(reason, WriteBlock::readOnlyWorkspace) && !saysWriteBlock(reason, WriteBlock::sessionPaused),
                      control.name + QStringLiteral(" is still refused for a block that has ended: ") + reason);
    }
}

// Escape pressed while a sheet sent: whether it stayed and said why.
struct EscapeMidSend
{
    int step = 0;
    bool stayed = false;
    bool said = false;
};

// Whether a sheet Escape met still stands: shown, or hidden by the session's
// gate or its module's hold with its request and dialog kept (a dropped
// answer can close the gate while Escape is handled). Escape that closes it
// ends the request.
inline bool sheetStillStands(const SheetHost &sheet)
{
    return sheet.isShown() || (sheet.isRequested() && sheet.dialog() != nullptr);
}

// What held() reads of it: the sheet stayed and said why. Read once.
inline void checkEscapeMidSend(std::optional<EscapeMidSend> &escaped, WalkChecks &checks)
{
    if (!escaped)
        return;
    checks.expect(WalkRule::inputKept, escaped->stayed,
                  QStringLiteral("Escape of step %1 closed a sheet while it sent").arg(escaped->step));
    checks.expect(WalkRule::saysWhy, !escaped->stayed || escaped->said,
                  QStringLiteral("Escape of step %1 met a sheet that sends, and nothing said why it stays").arg(escaped->step));
    escaped.reset();
}

} // namespace screen_walk

// The fixture: the events area of the test's own, its scene made by the
// store's open(), the shell shown over the session on Events.
class EventsScreenWalkTest : public EventsStateTest
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the screen walks run as walk.event-*";
        EventsStateTest::SetUp();
    }

    void TearDown() override
    {
        stage.reset();
        EventsStateTest::TearDown();
    }

    // The event's save-the-date on and not sent yet: in draft, its members'
    // part off, none of its legacy guests or members mailed.
    void addUnsentStd(const QUuid &eventId, int legacyTotal, int memberTotal)
    {
        mail->stdStates.insert(uuidText(eventId).toUpper(),
                               QJsonObject{{QStringLiteral("std_enabled"), true},
                                           {QStringLiteral("std_status"), QStringLiteral("draft")},
                                           {QStringLiteral("std_member_status"), QStringLiteral("inactive")},
                                           {QStringLiteral("legacy_total"), legacyTotal},
                                           {QStringLiteral("legacy_sent"), 0},
                                           {QStringLiteral("legacy_saved"), 0},
                                           {QStringLiteral("legacy_dismissed"), 0},
                                           {QStringLiteral("member_total"), memberTotal},
                                           {QStringLiteral("member_sent"), 0},
                                           {QStringLiteral("member_saved"), 0},
                                           {QStringLiteral("member_dismissed"), 0}});
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    // The shell on Events, its list read.
    void showShell()
    {
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::events);
        ASSERT_NE(module(), nullptr);
        waitUntil([&] { return module()->area() == EventsModuleView::Area::list && !store->isLoading; },
                  screen_walk::kScreenAppears);
    }

    // The module's view on screen now (the shell builds it again when the
    // operator comes back from another module); null while it is not shown.
    EventsModuleView *module()
    {
        if (!m_module && stage) {
            QWidget *column = stage->shell().workspaceColumn();
            m_module = column ? column->findChild<EventsModuleView *>() : nullptr;
        }
        return m_module;
    }

    // The list's row of the event, when it is listed.
    EventRowButton *rowOf(const QUuid &eventId)
    {
        if (!module() || !module()->listView() || !module()->listView()->isVisible())
            return nullptr;
        for (EventRowButton *row : module()->listView()->rows()) {
            if (row->event().id == eventId && row->isVisible())
                return row;
        }
        return nullptr;
    }

    bool detailShows(const QUuid &eventId)
    {
        EventsModuleView *view = module();
        return view && view->area() == EventsModuleView::Area::detail && view->detailView()
            && view->detailView()->shownEvent() && view->detailView()->shownEvent()->id == eventId;
    }

    // Opens the event as the operator does: its row pressed in the list (the
    // list read again when it is not there), then the tab's button.
    bool openEvent(const QUuid &eventId, EventDetailTab tab)
    {
        if (!module())
            return false;
        // An event still loading shows its progress without a way back: the
        // operator waits for it (one the console opened in place of a create).
        if (!detailShows(eventId) && module()->area() == EventsModuleView::Area::detailLoading)
            untilShownOrQuiet([&] { return !module() || module()->area() != EventsModuleView::Area::detailLoading; });
        if (!module())
            return false;
        if (!detailShows(eventId)) {
            // A way back the operator cannot press (under a sheet) leads nowhere.
            if (module()->area() == EventsModuleView::Area::detail && !screen_walk::press(module()->backButton()))
                return false;
            waitUntil([&] { return module() && module()->area() == EventsModuleView::Area::list; },
                      screen_walk::kScreenAppears);
            if (!rowOf(eventId))
                return false;
            EventRowButton *row = rowOf(eventId);
            if (!row)
                return false;
            // The date cell: no word of an action there. Not under a sheet.
            if (!screen_walk::click(row, QPoint(40, row->height() / 2)))
                return false;
            if (!untilShownOrQuiet([&] { return detailShows(eventId) && !store->isLoadingDetail; }))
                return false;
        }
        // The detail may go while its tab bar is waited for (the event gone
        // from the list takes the screen back to it).
        QPointer<EventDetailView> detail = module()->detailView();
        // The tab bar shows once the detail is laid out.
        QAbstractButton *button = nullptr;
        untilShownOrClosed([&] { return (button = screen_walk::shown(detail.data(), QStringLiteral("tab:") + eventDetailTabTitle(tab))) != nullptr; });
        if (store->detailTab != tab && !screen_walk::press(button))
            return false;
        return waitUntil([&] { return store->detailTab == tab; }, screen_walk::kScreenAppears);
    }

    // No answer the console waits for is still on its way.
    bool networkIdle()
    {
        const QList<QNetworkReply *> replies = runs.manager().client().network()->findChildren<QNetworkReply *>();
        return std::none_of(replies.cbegin(), replies.cend(), [](const QNetworkReply *reply) { return reply->isRunning(); });
    }

    // Waits until what a press shows is there, or until the console has been
    // quiet a while without it (no answer out, none held): what such a press
    // shows comes at once or with an answer. Not for what a timer brings
    // (a search's pause).
    bool untilShownOrQuiet(const std::function<bool()> &shownNow)
    {
        return untilShownOrQuietWhile(shownNow, [] { return true; });
    }

    // No data call goes out: the session gate is closed or the backend
    // session is not active (the guard refuses them).
    bool sessionClosed()
    {
        return appState().sessionGate() != TovelSessionGate::open
            || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active;
    }

    // Waits until what a press shows is there, or until it cannot come now:
    // the session closed and the console quiet a while (no answer out, none
    // held). A detail hidden or unread then stays so until the session is
    // back, which is a later step's.
    bool untilShownOrClosed(const std::function<bool()> &shownNow)
    {
        return untilShownOrQuietWhile(shownNow, [this] { return sessionClosed(); });
    }

    // What both waits share: the quiet counts only while `mayEnd` holds.
    bool untilShownOrQuietWhile(const std::function<bool()> &shownNow, const std::function<bool()> &mayEnd)
    {
        QElapsedTimer quiet;
        waitUntil(
            [&] {
                if (shownNow())
                    return true;
                if (!mayEnd() || !networkIdle() || !standIn.suspendedRequests().isEmpty()) {
                    quiet.invalidate();
                    return false;
                }
                if (!quiet.isValid())
                    quiet.start();
                return quiet.elapsed() >= kQuietEnough.count();
            },
            screen_walk::kScreenAppears);
        return shownNow();
    }

    // Waits, as a step may, until a request to the procedure was sent after
    // `before` of them and every answer landed (or one is held back). While
    // the backend session is not active no data call goes out (the guard
    // refuses them), so none is waited for; a request the console never
    // sends otherwise is waited for only a moment.
    QCoro::Task<void> untilAnswered(QString procedure, qsizetype before)
    {
        QCoro::Task<void> sent = screen_walk::untilOrHeld(
            standIn,
            [this, procedure, before] {
                return standIn.callsOf(procedure).size() > before
                    || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active;
            },
            screen_walk::kScreenAppears);
        co_await std::move(sent);
        QCoro::Task<void> waiting = screen_walk::untilOrHeld(standIn, [this] { return networkIdle(); });
        co_await std::move(waiting);
        QCoreApplication::processEvents();
    }

    // Door mode over the shell, when it is shown.
    QWidget *doorMode() const
    {
        QWidget *overlay = stage ? stage->shell().doorModeOverlay() : nullptr;
        return overlay && overlay->isVisible() ? overlay : nullptr;
    }

    DoorRosterList *doorRoster() const { return screen_walk::shown<DoorRosterList>(doorMode(), QStringLiteral("doorRoster")); }

    // Door mode opened as the operator opens it: the event's guest list, its
    // [ DOOR MODE ]. Answers whether the roster shows its rows.
    bool openDoorMode(const QUuid &eventId)
    {
        if (!openEvent(eventId, EventDetailTab::guests))
            return false;
        QAbstractButton *button = nullptr;
        waitUntil([&] { return (button = screen_walk::shown(module()->detailView(), QStringLiteral("doorMode"))) != nullptr; },
                  screen_walk::kScreenAppears);
        return screen_walk::press(button) && untilShownOrQuiet([&] { return doorRoster() && !doorRoster()->rows().isEmpty(); });
    }

    // Door mode left by its exit; answers whether it is gone.
    bool leaveDoorMode()
    {
        if (!doorMode())
            return true;
        screen_walk::press(screen_walk::shown(doorMode(), QStringLiteral("doorExit")));
        return untilShownOrQuiet([&] { return !doorMode(); });
    }

    // The sheet shown over the shell now, if any.
    SheetHost *shownSheet() const { return stage ? shownSheetUnder(stage->shell()) : nullptr; }

    // No sheet at all is on screen (`shownSheet` is null with two up as well).
    bool noSheetShown() const
    {
        if (!stage)
            return true;
        const auto sheets = stage->shell().findChildren<SheetHost *>();
        return std::none_of(sheets.begin(), sheets.end(), [](SheetHost *sheet) { return sheet->isShown(); });
    }

    // A sheet asked for now cannot be the one shown: it waits behind the
    // closed session gate (it shows on the way back), or it opened over
    // another sheet the walk left open, and no answer is out to close that
    // one. A step need not wait for it to appear.
    bool sheetCannotShowNow()
    {
        if (appState().sessionGate() != TovelSessionGate::open)
            return true;
        if (!stage || !networkIdle())
            return false;
        const QList<SheetHost *> sheets = stage->shell().findChildren<SheetHost *>();
        return std::count_if(sheets.cbegin(), sheets.cend(), [](const SheetHost *sheet) { return sheet->isShown(); }) > 1;
    }

    std::unique_ptr<ShellSheetStage> stage;

private:
    static constexpr std::chrono::milliseconds kQuietEnough{150};
    QPointer<EventsModuleView> m_module;
};

} // namespace orvo::test
