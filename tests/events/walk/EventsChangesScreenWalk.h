// The Events store's changes of whole events in the seeded walk, pressed in
// the console's shell: an event's status by its row's menu (Publish, Revert
// to Planning) or the detail's status panel ([ ACTIVATE EVENT ], [ REVERT TO
// PLANNING ] and their confirmation), its wallet pass by the panel's switch,
// the event archived by its row's action word, its menu's Archive or the
// overview's [ ARCHIVE EVENT ] confirmed, brought back by the archived list's
// action word or Restore, spare events deleted by their row's Delete
// confirmed; each pressed once or twice, under a colleague changing the same
// events on the stand-in, every network fault on the writes and the list's
// read, the session's moves. The sends (a cancellation's and a new date's
// notices, the save-the-date's) are pressed in walk.event-sends.
#pragma once

#include "events/state/EventsPressWalk.h"
#include "events/walk/EventsScreenWalk.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "events/views/CollapsibleEventFrame.h"
#include "workspace/WorkspaceWrites.h"

#include <QMenu>

#include <algorithm>

namespace orvo::test::events_changes_walk {


using namespace screen_walk;

inline const QStringList kWalkStatuses{QStringLiteral("planning"), QStringLiteral("active"), QStringLiteral("completed")};

class EventsChangesScreenWalkStore;

class EventsChangesScreenWalkFixture : public EventsScreenWalkTest
{
protected:
    friend class EventsChangesScreenWalkStore;

    struct Scene
    {
        QUuid eventId;
        QList<QUuid> spares; // events the walk may delete
    };

    Scene scene()
    {
        Scene made;
        made.eventId = addEvent(QStringLiteral("Launch & Party"), QStringLiteral("party"),
                                QJsonObject{{QStringLiteral("status"), QStringLiteral("active")},
                                            {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                            {QStringLiteral("wallet_pass_enabled"), false},
                                            {QStringLiteral("updated_at"), QStringLiteral("2031-03-01T09:00:00.000Z")}});
        for (const char *title : {"Spare Breakfast", "Spare Screening", "Spare Dinner"})
            made.spares.append(addEvent(QString::fromUtf8(title), QStringLiteral("dinner"),
                                        QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}}));
        return made;
    }
};

class EventsChangesScreenWalkStore final : public EventsPressWalkStore
{
public:
    explicit EventsChangesScreenWalkStore(EventsChangesScreenWalkFixture &t)
        : EventsPressWalkStore(t.standIn, *t.store, t.events)
        , m_t(t)
    {
    }
    ~EventsChangesScreenWalkStore() override { *m_alive = false; }

    QString name() const override { return QStringLiteral("event-changes"); }
    // What its walk is without leaves those moves nothing to act on.
    // Its changes take no typed input (a status, a switch, archive, restore,
    // delete): nothing to change before a retry, nor a field for a draft.
    // A blip is one session move of seven, drawn only while writes are
    // not blocked: its seeds aim at it.
    QStringList aimsAlso() const override { return {QStringLiteral("session:blip")}; }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::keptInput});
        const std::vector<WalkMoveLeftOut> untyped = walkMovesLeftOut(
            {QStringLiteral("changed"), QStringLiteral("signOut:draft"), QStringLiteral("ended:draft")},
            QStringLiteral("its writes send no typed input (a status, the wallet switch, archive, restore, delete): "
                           "nothing to change before a retry, no field to type a first draft into"));
        out.insert(out.end(), untyped.cbegin(), untyped.cend());
        const std::vector<WalkMoveLeftOut> states = walkMovesLeftOut(
            {QStringLiteral("lost:equal")},
            QStringLiteral("its writes set states of one event's row (a status, the wallet, archived) or delete it: "
                           "a colleague's equal change is the very state the operator's makes, no record of its own"));
        out.insert(out.end(), states.cbegin(), states.cend());
        const std::vector<WalkMoveLeftOut> oneRow = walkMovesLeftOut(
            {QStringLiteral("pastCap")}, QStringLiteral("its checks read the one event's row back: no list with a cap"));
        out.insert(out.end(), oneRow.cbegin(), oneRow.cend());
        return out;
    }

    void open() override
    {
        m_scene = m_t.scene();
        m_t.showShell();
        openEventNow();
    }

    QWidget *screen() override
    {
        if (QWidget *content = sheetContent())
            return content;
        return m_t.module();
    }

    // Moving about the shell and the detail is no write, nor is the list's
    // switch between active and archived events.
    QStringList notWriteControls() const override
    {
        return shellMovesAreNoWrites() + QStringList{QStringLiteral("Active"), QStringLiteral("Archived")};
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto noSheet = [this] { return m_t.noSheetShown(); };
        const auto onEvent = [this, noSheet] { return noSheet() && m_t.detailShows(m_scene.eventId); };
        const auto reached = [this, noSheet] {
            return noSheet() && (m_t.rowOf(m_scene.eventId) || m_t.detailShows(m_scene.eventId));
        };
        return {
            {QStringLiteral("status"), [this](WalkRandom &r) { return status(r, false); }, reached},
            {QStringLiteral("status-twice"), [this](WalkRandom &r) { return status(r, true); }, reached},
            {QStringLiteral("wallet"), [this](WalkRandom &) { return wallet(); }, onEvent},
            {QStringLiteral("archive"), [this](WalkRandom &r) { return archive(r); },
             [this, reached] { return reached() && shownRow(m_scene.eventId) && !shownRow(m_scene.eventId)->archivedAt; }},
            {QStringLiteral("unarchive"), [this](WalkRandom &r) { return unarchive(r); },
             [this, noSheet] { return noSheet() && m_t.rowOf(m_scene.eventId) && m_t.rowOf(m_scene.eventId)->event().archivedAt; }},
            {QStringLiteral("delete"), [this](WalkRandom &r) { return deleteSpare(r); },
             [this, noSheet] { return noSheet() && !sparesListed().isEmpty(); }},
            {QStringLiteral("open-event"), [this](WalkRandom &) -> QCoro::Task<void> {
                 openEventNow();
                 co_return;
             },
             [this, noSheet] { return noSheet() && !m_t.detailShows(m_scene.eventId); }},
            {QStringLiteral("segment"), [this](WalkRandom &) -> QCoro::Task<void> {
                 switchSegment();
                 co_return;
             },
             noSheet},
            {QStringLiteral("back"), [this](WalkRandom &) -> QCoro::Task<void> {
                 leaveSheet();
                 co_return;
             },
             [this] { return m_t.shownSheet() != nullptr; }},
            // On the store: the events list has no refresh of its own.
            // EventsModuleView's [ RETRY ] shows only while no event is listed
            // after a failed read (never here: the walk's events stay listed),
            // and coming back to Events reads a list only two minutes old.
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.loadEvents(true)); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("status"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("status")); }, {}},
            {QStringLiteral("wallet"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("wallet_pass_enabled")); }, {}},
            {QStringLiteral("archive"), [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("archived_at")); }, {}},
            // Inside a status change whose answer is lost: another field of
            // the row its check reads back changes.
            {QStringLiteral("wallet-meanwhile"),
             [this](WalkRandom &r) { return colleagueSets(r, QStringLiteral("wallet_pass_enabled")); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("status"), QStringLiteral("set-status")},
            // Inside a spare's delete whose answer is lost: another desk
            // deletes the same spare first.
            {QStringLiteral("delete-same-spare"), [this](WalkRandom &) { return colleagueDeletesPressedSpare(); }, {},
             false, WalkColleagueRole::deletes, QStringLiteral("delete"), QStringLiteral("delete")},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("set-status"), rpc(S::kSetEventStatusProcedure), true,
             QByteArray(R"([{"success":false,"message":"NOT_AUTHORIZED"}])")},
            {QStringLiteral("wallet"), rpc(S::kSetWalletEnabledProcedure), true},
            {QStringLiteral("archive"), rpc(S::kArchiveEventProcedure), true},
            {QStringLiteral("unarchive"), rpc(S::kUnarchiveEventProcedure), true},
            {QStringLiteral("delete"), rpc(S::kDeleteEventProcedure), true},
            {QStringLiteral("events"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")), false},
        };
    }

    bool drawsUnappliedLoss() const override { return true; }
    // An event opened from its row, its read held, then left for the list
    // or signed out of.
    std::vector<WalkMidRead> closesMidRead() override
    {
        return {{QStringLiteral("open-event"), QStringLiteral("events"), QStringLiteral("back")},
                {QStringLiteral("open-event"), QStringLiteral("events"), QStringLiteral("session:signOut")}};
    }
    // A list read held while a colleague changes it, a newer read answered
    // before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // A status change, archive or restore whose answer is lost as it goes:
    // never shown done unless the stand-in holds it.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("status"), QStringLiteral("set-status")},
                {QStringLiteral("archive"), QStringLiteral("archive")},
                {QStringLiteral("unarchive"), QStringLiteral("unarchive")}};
    }

    // The detail's write controls as shown now.
    std::vector<WalkControl> controls() override
    {
        // A press while another change is out would wait behind it: pressed
        // only when idle.
        std::vector<WalkControl> out;
        if (running() > 0 || busy())
            return out;
        QPointer<EventDetailView> detail = m_t.module() ? m_t.module()->detailView() : nullptr;
        for (const auto &[name, objectName] :
             {std::pair{"the wallet pass's switch", "walletToggle"}, std::pair{"[ ACTIVATE EVENT ]", "activateEvent"},
              std::pair{"[ REVERT TO PLANNING ]", "revertToPlanning"}, std::pair{"[ ARCHIVE EVENT ]", "archiveEvent"},
              std::pair{"[ DELETE EVENT ]", "deleteEvent"}}) {
            const QString found = QString::fromLatin1(objectName);
            const auto find = [detail, found]() -> QWidget * { return shown(detail.data(), found); };
            if (find())
                out.push_back(control(QString::fromLatin1(name), find));
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        judgeEnded(checks);
        expectOffSaysWhy(controls(), view, checks);
        // While the store refuses another change of the event, its row's
        // word says why before any press.
        const std::optional<QString> changeOut = m_store.eventChangeRefusal(m_scene.eventId);
        EventRowButton *row = m_t.rowOf(m_scene.eventId);
        if (changeOut && row && row->isVisible() && !workspaceWritesRefused(m_store.appState()))
            checks.expect(WalkRule::shownIsTrue, row->actionCell()->toolTip() == *changeOut,
                          QStringLiteral("the row's word reads \"%1\" while another change of the event is out")
                              .arg(row->actionCell()->toolTip()));
        // The switch says what the store holds of the event.
        if (busy() || !m_t.detailShows(m_scene.eventId) || !m_store.selectedEvent)
            return;
        const QString switchReads = labelText(m_t.module()->detailView(), QStringLiteral("walletValue"));
        const bool on = m_store.selectedEvent->walletPassEnabled.value_or(true);
        checks.expect(WalkRule::shownIsTrue, switchReads.isEmpty() || switchReads == (on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED")),
                      QStringLiteral("the wallet switch reads \"%1\" for a pass %2").arg(switchReads, on ? QStringLiteral("on") : QStringLiteral("off")));
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> ended = firstPressesEnded();
        co_await std::move(ended);
        for (int left = 0; left < 3 && m_t.shownSheet(); ++left)
            leaveSheet();
        // On the store: the list has no refresh control of its own.
        QCoro::Task<void> loading = m_store.loadEvents(true);
        co_await std::move(loading);
        // The event opened anew by its row, so its detail is read again.
        if (m_t.detailShows(m_scene.eventId))
            switchSegment();
        openEventNow();
    }

    bool busy() const override
    {
        return m_store.eventChangeWrite().busy() || m_store.isUpdatingWalletEnabled();
    }

    void settled(const WalkView &, WalkChecks &checks) override
    {
        QList<QUuid> ids = m_scene.spares;
        ids.prepend(m_scene.eventId);
        for (const QUuid &id : ids) {
            const QJsonObject *row = m_events->event(uuidText(id));
            const EventRow *shown = shownRow(id);
            if (!row) {
                checks.expect(WalkRule::settles, !shown, QStringLiteral("a deleted event is still listed after the settle"));
                continue;
            }
            if (!shown) {
                checks.fail(WalkRule::settles, QStringLiteral("an event of the stand-in is not listed after the settle"));
                continue;
            }
            checks.expect(WalkRule::settles, shown->status.value_or(QString()) == row->value("status").toString(),
                          QStringLiteral("the event's status shown is \"%1\", the stand-in's \"%2\"")
                              .arg(shown->status.value_or(QString()), row->value("status").toString()));
            checks.expect(WalkRule::settles, shown->archivedAt.has_value() == row->value("archived_at").isString(),
                          QStringLiteral("the event shown archived is not the stand-in's"));
            checks.expect(WalkRule::settles,
                          shown->walletPassEnabled.value_or(false) == row->value("wallet_pass_enabled").toBool(),
                          QStringLiteral("the event's wallet switch shown is not the stand-in's"));
        }
        // The detail's switch reads what the stand-in holds.
        const QJsonObject *held = m_events->event(uuidText(m_scene.eventId));
        if (held && m_t.detailShows(m_scene.eventId)) {
            const QString switchReads = labelText(m_t.module()->detailView(), QStringLiteral("walletValue"));
            checks.expect(WalkRule::settles,
                          switchReads.isEmpty()
                              || switchReads == (held->value("wallet_pass_enabled").toBool() ? QStringLiteral("ENABLED")
                                                                                             : QStringLiteral("DISABLED")),
                          QStringLiteral("the wallet switch reads \"%1\" after the settle").arg(switchReads));
        }
    }

private:
    const EventRow *shownRow(const QUuid &id) const
    {
        const auto it = std::find_if(m_store.events.cbegin(), m_store.events.cend(),
                                     [&](const EventRow &event) { return event.id == id; });
        return it == m_store.events.cend() ? nullptr : &*it;
    }
    QList<QUuid> sparesListed() const
    {
        QList<QUuid> listed;
        for (const QUuid &id : m_scene.spares) {
            if (m_t.rowOf(id))
                listed.append(id);
        }
        return listed;
    }
    QWidget *sheetContent() const
    {
        SheetHost *sheet = m_t.shownSheet();
        QWidget *content = sheet ? sheet->content() : nullptr;
        return content && content->isVisible() ? content : nullptr;
    }
    // A status confirmation the session's gate hides, its request and
    // dialog kept: its content.
    QWidget *hiddenConfirmation() const
    {
        if (!m_t.stage)
            return nullptr;
        for (SheetHost *sheet : m_t.stage->shell().findChildren<SheetHost *>()) {
            QWidget *content = sheet->content();
            if (!sheet->isShown() && sheet->isRequested() && sheet->dialog() && content
                && content->findChild<QLabel *>(QStringLiteral("confirmError")))
                return content;
        }
        return nullptr;
    }
    bool sessionLetsIn() const
    {
        const TovelSessionGate gate = m_store.appState() ? m_store.appState()->sessionGate() : TovelSessionGate::open;
        return gate != TovelSessionGate::signInRequired && gate != TovelSessionGate::storageUnavailable;
    }

    // The event opened by its row on its overview, its detail read.
    bool openEventNow()
    {
        if (!sessionLetsIn() || m_t.shownSheet())
            return false;
        if (m_t.module() && m_t.module()->area() == EventsModuleView::Area::list && !m_t.rowOf(m_scene.eventId))
            switchSegment();
        return m_t.openEvent(m_scene.eventId, EventDetailTab::overview);
    }

    // The event's detail with its status panel unfolded by its header, as
    // the operator opens it to reach the switch and the status buttons (it
    // comes folded for an event past planning); null when not shown.
    EventDetailView *unfoldedDetail()
    {
        if (!m_t.detailShows(m_scene.eventId))
            return nullptr;
        CollapsibleEventFrame *panel = m_t.module()->detailView()->statusPanel();
        if (panel && !panel->isExpanded())
            press(shown(panel, QStringLiteral("frameHeader")));
        return m_t.detailShows(m_scene.eventId) ? m_t.module()->detailView() : nullptr;
    }

    // The list shown, then its other half (active or archived events).
    void switchSegment()
    {
        EventsModuleView *module = m_t.module();
        if (!module)
            return;
        if (module->area() == EventsModuleView::Area::detail) {
            if (!press(module->backButton()))
                return;
            waitUntil([&] { return m_t.module() && m_t.module()->area() == EventsModuleView::Area::list; }, kScreenAppears);
            return;
        }
        const QString other = eventsSegmentRawValue(m_store.segment == EventsSegment::active ? EventsSegment::archived
                                                                                            : EventsSegment::active);
        for (QAbstractButton *button : module->segmentSwitch()->findChildren<QAbstractButton *>()) {
            if (button->text() == other && press(button))
                break;
        }
    }

    // A confirmation left by its [ BACK ], any other sheet by Escape.
    void leaveSheet()
    {
        if (press(shown(sheetContent(), QStringLiteral("confirmBack"))))
            return;
        if (SheetHost *sheet = m_t.shownSheet())
            walkEscape(*sheet);
        runDeferredDeletions();
    }

    EventPress pressOf(QString what, const char *procedure, const QUuid &event, QString column, QJsonValue value,
                       bool wallet = false, bool overview = false) const
    {
        EventPress p;
        p.what = std::move(what);
        p.procedure = eventsRpcPath(procedure);
        p.bodyField = QStringLiteral("p_event_id");
        p.recordId = uuidText(event);
        p.column = std::move(column);
        p.value = std::move(value);
        p.saysNo = p.column == QLatin1String("status");
        // The wallet switch says its failure on the event, on the list's line
        // once the detail has closed; the overview's changes in its danger
        // zone; the others on the list's line.
        p.shownNow = [this, wallet, overview, event] {
            if (wallet && m_t.detailShows(event))
                return shownFromErrorText(m_store.errorMessage);
            const QString danger = overview && m_t.module() ? labelText(m_t.module()->detailView(), QStringLiteral("dangerError")) : QString();
            if (!danger.isEmpty())
                return shownFromErrorText(danger);
            return shownFromOutcome(m_store.eventChangeWrite().outcome());
        };
        return p;
    }

    // Until the change the press started ended: none started (and none was
    // running to queue behind) is a refused press.
    QCoro::Task<bool> untilEnded(bool busyBefore, std::function<bool()> busyNow)
    {
        if (!busyBefore && !busyNow())
            co_return false;
        const std::shared_ptr<bool> alive = m_alive;
        while (*alive && busyNow()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        co_return *alive;
    }
    std::function<bool()> changeBusy() const
    {
        return [this] { return m_store.eventChangeWrite().busy(); };
    }
    // The event's own change: a row's press started one only if it runs now
    // (another event's change out before it is none of this press's).
    std::function<bool()> changeBusy(const QUuid &event) const
    {
        return [this, event] { return m_store.eventChangeWrite(event).busy(); };
    }

    // The row's menu opened and its entry picked (the menu is the list's own).
    bool pick(const QUuid &event, const QString &entry)
    {
        EventRowButton *row = m_t.rowOf(event);
        EventsListView *list = m_t.module() ? m_t.module()->listView() : nullptr;
        if (!row || !list)
            return false;
        QPointer<QMenu> menu = list->rowMenu(row->event(), row);
        const QList<QAction *> actions = menu->actions();
        const auto it = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction *a) { return a->text() == entry; });
        const bool picked = walkPick(it == actions.cend() ? nullptr : *it, *row);
        delete menu.data();
        runDeferredDeletions();
        return picked;
    }
    QCoro::Task<bool> picked(QUuid event, QString entry)
    {
        const bool before = m_store.eventChangeWrite(event).busy();
        // Beside another change of the event the store sends nothing (its
        // entries are off): a refused press, whatever ends meanwhile.
        if (!pick(event, entry) || before)
            co_return false;
        QCoro::Task<bool> ended = untilEnded(before, changeBusy(event));
        const bool done = co_await std::move(ended);
        co_return done;
    }

    // The row's action word clicked where it says RESTORE (`restore`) or
    // ARCHIVE: a row of the other (a change that landed turned it) is
    // no press of this one, nor one beside another change of the event
    // (the word says why and sends nothing).
    QCoro::Task<bool> actionWord(QUuid event, bool restore)
    {
        const bool before = m_store.eventChangeWrite(event).busy();
        EventRowButton *row = m_t.rowOf(event);
        if (!row || row->event().archivedAt.has_value() != restore || !click(row, row->actionCell()->geometry().center())
            || before)
            co_return false;
        QCoro::Task<bool> ended = untilEnded(before, changeBusy(event));
        const bool done = co_await std::move(ended);
        co_return done;
    }

    // `button` pressed (the detail's, the menu's entry already picked when
    // null), then its sheet's [ CONFIRM ], twice when `twice`. Confirmed
    // while another change of `event` is out, the store sends nothing: a
    // refused press, whatever ends meanwhile.
    QCoro::Task<bool> confirmed(QUuid event, QAbstractButton *button, bool twice)
    {
        const bool before = m_store.eventChangeWrite().busy();
        if (button && !press(button))
            co_return false;
        QAbstractButton *confirm = nullptr;
        if (!m_t.untilShownOrQuiet([&] { return (confirm = shown(sheetContent(), QStringLiteral("confirmAction"))) != nullptr; }))
            co_return false;
        const bool beside = m_store.eventChangeWrite(event).busy();
        if (!press(confirm) || beside)
            co_return false;
        // While the first press's change is out the confirmation waits,
        // its button off: a second press meets nothing.
        if (twice)
            press(shown(sheetContent(), QStringLiteral("confirmAction")));
        QCoro::Task<bool> ended = untilEnded(before, changeBusy());
        const bool done = co_await std::move(ended);
        co_return done;
    }

    QCoro::Task<bool> switched(QPointer<QAbstractButton> button)
    {
        const bool before = m_store.isUpdatingWalletEnabled();
        if (!press(button.data()))
            co_return false;
        QCoro::Task<bool> ended = untilEnded(before, [this] { return m_store.isUpdatingWalletEnabled(); });
        const bool done = co_await std::move(ended);
        co_return done;
    }
    QCoro::Task<bool> deleted(QUuid event, bool twice)
    {
        if (!pick(event, QStringLiteral("Delete")))
            co_return false;
        QCoro::Task<bool> confirming = confirmed(event, nullptr, twice);
        const bool done = co_await std::move(confirming);
        co_return done;
    }

    // --- the operator (EventsChangesScreenWalkPresses.cpp) ---
    QCoro::Task<void> status(WalkRandom &random, bool twice);
    QCoro::Task<void> wallet();
    // By the row's action word or its menu's Archive, or on the detail by
    // the overview's [ ARCHIVE EVENT ] confirmed.
    QCoro::Task<void> archive(WalkRandom &random);
    // The archived list's row: its action word or its menu's Restore.
    QCoro::Task<void> unarchive(WalkRandom &random);
    // A spare's row menu's Delete, confirmed (twice at times).
    QCoro::Task<void> deleteSpare(WalkRandom &random);
    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(WalkRandom &random, QString column);
    QCoro::Task<void> colleagueDeletesPressedSpare();

    bool holds(const EventPress &press) const override;

    EventsChangesScreenWalkFixture &m_t;
    EventsChangesScreenWalkFixture::Scene m_scene;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test::events_changes_walk
