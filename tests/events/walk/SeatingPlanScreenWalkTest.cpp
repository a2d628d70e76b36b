// The seating plan's own changes in the seeded walk, pressed on the seating
// editor in the console's shell: [ LOCK LAYOUT ] and [ UNLOCK LAYOUT ],
// [ SHARE SEATING ] and [ STOP SHARING ] with their confirmation, a table
// clicked and its DELETE confirmed, another dinner opened by its row and its
// [ CREATE LAYOUT ] confirmed, a confirmation left by [ BACK ], the layout
// read again by its refresh; each confirmation pressed once or twice, under a
// colleague locking, publishing and adding tables on the stand-in, every
// network fault on the writes and the layout's read, the session's moves.
#include "events/state/EventsPressWalk.h"
#include "events/walk/EventsScreenWalk.h"
#include "events/walk/SeatingCanvasRest.h"
#include "support/NamedWalkTrace.h"

#include "events/seating/SeatingGeometry.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/views/seating/SeatingCanvas.h"
#include "events/views/seating/SeatingEditorView.h"

#include <QJsonArray>
#include <QScrollBar>

#include <algorithm>

namespace orvo::test {
namespace {

using namespace screen_walk;
using RosterWrite = EventsState::RosterWrite;

class SeatingPlanScreenWalkStore;

class SeatingPlanScreenWalkFixture : public EventsScreenWalkTest
{
protected:
    friend class SeatingPlanScreenWalkStore;

    // Two dinners: one with three round tables, open and not shared; one
    // without a layout yet.
    std::pair<QUuid, QUuid> scene()
    {
        const QUuid eventId = addEvent(QStringLiteral("Supper & Speeches"), QStringLiteral("dinner"));
        const QUuid bareId = addEvent(QStringLiteral("Late Brunch"), QStringLiteral("dinner"));
        QJsonArray elements;
        for (int table = 1; table <= 3; ++table)
            elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"element_type", "round_table"},
                                        {"label", QStringLiteral("Table %1").arg(table)}, {"capacity", 4},
                                        {"position_x", 300.0 * table}, {"position_y", 400.0}, {"rotation", 0.0},
                                        {"table_number", table}, {"seats", QJsonArray()}});
        events->layouts.insert(localbackend::EventsStandIn::key(uuidText(eventId)),
                               QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                           {"layout_type", "dinner"},
                                           {"layout_version", 1},
                                           {"transform_version", 1},
                                           {"is_locked", false},
                                           {"published_at", QJsonValue()},
                                           {"elements", elements},
                                           {"assignments", QJsonArray()}});
        return {eventId, bareId};
    }
};

class SeatingPlanScreenWalkStore final : public EventsPressWalkStore
{
public:
    explicit SeatingPlanScreenWalkStore(SeatingPlanScreenWalkFixture &t)
        : EventsPressWalkStore(t.standIn, *t.store, t.events)
        , m_t(t)
    {
    }
    ~SeatingPlanScreenWalkStore() override { *m_alive = false; }

    QString name() const override { return QStringLiteral("event-seating-plan"); }
    // A write's answer lost before it is made, a colleague's change landing
    // meanwhile: its check must not take that change for the operator's.
    bool drawsUnappliedLoss() const override { return true; }
    // A list read held while a colleague changes it, a newer read answered
    // before it lands: the held answer must not take it back.
    bool drawsNewerReads() const override { return true; }
    // The plan locked or shared, its answer lost as it goes: never shown
    // done unless the stand-in holds it.
    std::vector<std::pair<QString, QString>> unclearSends() const override
    {
        return {{QStringLiteral("lock"), QStringLiteral("lock")}, {QStringLiteral("publish"), QStringLiteral("publish")}};
    }
    // What its walk is without leaves those moves nothing to act on.
    // The plan's changes take no typed input (lock, share, a table's
    // delete, a layout made): nothing to change before a retry, nor a field
    // for a draft.
    // Its one read of the layout is few among its writes: the colleague
    // inside it is aimed at.
    QStringList aimsAlso() const override { return {QStringLiteral("inside:read")}; }
    std::vector<WalkMoveLeftOut> movesLeftOut() const override
    {
        std::vector<WalkMoveLeftOut> out = walkMovesLeftOutFor({WalkLacks::keptInput, WalkLacks::saysNo});
        const std::vector<WalkMoveLeftOut> untyped = walkMovesLeftOut(
            {QStringLiteral("changed"), QStringLiteral("signOut:draft"), QStringLiteral("ended:draft")},
            QStringLiteral("its writes send no typed input (lock, share, a table's delete, a layout made): nothing "
                           "to change before a retry, no field to type a first draft into"));
        out.insert(out.end(), untyped.cbegin(), untyped.cend());
        const std::vector<WalkMoveLeftOut> oneLayout = walkMovesLeftOut(
            {QStringLiteral("lost:equal")},
            QStringLiteral("an event holds one layout and its marks are states of it: a colleague's equal layout or "
                           "mark is the very state the operator's write makes, no second record to tell apart"));
        out.insert(out.end(), oneLayout.cbegin(), oneLayout.cend());
        const std::vector<WalkMoveLeftOut> whole = walkMovesLeftOut(
            {QStringLiteral("pastCap")}, QStringLiteral("its checks read the one layout whole: no list with a cap"));
        out.insert(out.end(), whole.cbegin(), whole.cend());
        const std::vector<WalkMoveLeftOut> noSheetReads = walkMovesLeftOut(
            {QStringLiteral("closing")},
            QStringLiteral("its sheets are confirmations that read nothing: no sheet to close while its read is out"));
        out.insert(out.end(), noSheetReads.cbegin(), noSheetReads.cend());
        return out;
    }
    void open() override;
    QWidget *screen() override
    {
        if (QWidget *content = sheetContent())
            return content;
        return editor();
    }

    // Moving about the shell and the detail, and looking about the canvas,
    // are no writes: the canvas's zoom, fit and full screen, the guests'
    // panel's fold, the layout's refresh and a failed read's retry.
    QStringList notWriteControls() const override
    {
        return shellMovesAreNoWrites()
            + QStringList{QStringLiteral("tool:zoomIn"),          QStringLiteral("tool:zoomOut"),
                          QStringLiteral("tool:zoomPercent"),     QStringLiteral("tool:FIT"),
                          QStringLiteral("tool:fullscreen"),      QStringLiteral("seatingPanelCollapse"),
                          QStringLiteral("seatingRefresh"),       QStringLiteral("seatingRetry"),
                          QStringLiteral("seatingErrorRetry")};
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto onDinner = [this] { return shownLayout() != nullptr && !sheetContent(); };
        return {
            {QStringLiteral("lock"), [this](WalkRandom &) { return lock(); }, onDinner},
            {QStringLiteral("publish"), [this](WalkRandom &r) { return share(true, r.chance(30)); },
             [this, onDinner] { return onDinner() && !shownLayout()->publishedAt; }},
            {QStringLiteral("unpublish"), [this](WalkRandom &) { return share(false, false); },
             [this, onDinner] { return onDinner() && shownLayout()->publishedAt; }},
            {QStringLiteral("delete-table"), [this](WalkRandom &r) { return deleteTable(r); },
             [this, onDinner] { return onDinner() && shownLayout()->elements && !shownLayout()->elements->isEmpty(); }},
            {QStringLiteral("create-layout"), [this](WalkRandom &r) { return createLayout(r.chance(30)); },
             [this] { return !m_layoutMade && !sheetContent(); }},
            {QStringLiteral("open-dinner"), [this](WalkRandom &) -> QCoro::Task<void> {
                 if (openDinnerNow())
                     untilFirstViewport();
                 co_return;
             },
             [this] { return !onDinnersSeating() && !sheetContent(); }},
            {QStringLiteral("retry"), [this](WalkRandom &) -> QCoro::Task<void> {
                 retryRead();
                 co_return;
             },
             [this] { return shown(editor(), QStringLiteral("seatingRetry")) != nullptr && !sheetContent(); }},
            {QStringLiteral("back"), [this](WalkRandom &) -> QCoro::Task<void> {
                 press(shown(sheetContent(), QStringLiteral("confirmBack")));
                 co_return;
             },
             [this] { return sheetContent() != nullptr; }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, onDinner},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("lock"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("is_locked")); }, {}},
            {QStringLiteral("publish"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("published_at")); }, {}},
            {QStringLiteral("add-table"), [this](WalkRandom &) { return colleagueSets(QStringLiteral("elements")); }, {}},
            // Inside a lock whose answer is lost: a table arriving changes
            // the layout the lock's check reads, not its lock.
            {QStringLiteral("add-table-meanwhile"),
             [this](WalkRandom &) { return colleagueSets(QStringLiteral("elements")); }, {}, false,
             WalkColleagueRole::changesChecked, QStringLiteral("lock"), QStringLiteral("lock")},
            // Inside a table's delete whose answer is lost: the colleague
            // deletes the same table first.
            {QStringLiteral("delete-same-table"), [this](WalkRandom &) { return colleagueDeletesPressedTable(); }, {},
             false, WalkColleagueRole::deletes, QStringLiteral("delete-table"), QStringLiteral("delete-element")},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("lock"), rpc(S::kLockLayoutProcedure), true},
            {QStringLiteral("publish"), rpc(S::kPublishSeatingProcedure), true},
            {QStringLiteral("unpublish"), rpc(S::kUnpublishSeatingProcedure), true},
            {QStringLiteral("delete-element"), rpc(S::kDeleteElementProcedure), true},
            {QStringLiteral("create-layout"), rpc(S::kCreateSeatingLayoutProcedure), true},
            {QStringLiteral("seating"), rpc(S::kSeatingLayoutProcedure), false},
        };
    }

    // The header's and the table's changes as the editor shows them.
    std::vector<WalkControl> controls() override
    {
        std::vector<WalkControl> out;
        SeatingEditorView *view = editor();
        if (!view)
            return out;
        QPointer<SeatingEditorView> editorView = view;
        for (const auto &[name, objectName] : {std::pair{"the layout's lock", "seatingLock"},
                                               std::pair{"the layout's sharing", "seatingShare"},
                                               std::pair{"the table's DELETE", "tool:DELETE"},
                                               std::pair{"[ CREATE LAYOUT ]", "seatingCreateLayout"}}) {
            const QString found = QString::fromLatin1(objectName);
            const auto find = [editorView, found]() -> QWidget * { return shown(editorView.data(), found); };
            if (QWidget *widget = find(); widget && widget->isVisible())
                out.push_back(control(QString::fromLatin1(name), find));
        }
        return out;
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        judgeEnded(checks);
        expectOffSaysWhy(controls(), view, checks);
        // The header says what the store shows of the layout.
        const SeatingLayout *layout = shownLayout();
        SeatingEditorView *shownEditor = editor();
        if (!layout || !shownEditor || busy())
            return;
        const QAbstractButton *lockButton = shown(shownEditor, QStringLiteral("seatingLock"));
        const bool locked = layout->isLocked.value_or(false);
        checks.expect(WalkRule::shownIsTrue,
                      lockButton && lockButton->text() == (locked ? QStringLiteral("[ UNLOCK LAYOUT ]") : QStringLiteral("[ LOCK LAYOUT ]")),
                      QStringLiteral("the header's lock reads \"%1\" for a layout %2")
                          .arg(lockButton ? lockButton->text() : QStringLiteral("(none)"),
                               locked ? QStringLiteral("locked") : QStringLiteral("open")));
        const QString badge = labelText(shownEditor, QStringLiteral("seatingShareBadge"));
        checks.expect(WalkRule::shownIsTrue, badge == (layout->publishedAt ? QStringLiteral("SHARED") : QStringLiteral("NOT SHARED")),
                      QStringLiteral("the header's badge reads \"%1\" for a layout %2")
                          .arg(badge, layout->publishedAt ? QStringLiteral("shared") : QStringLiteral("not shared")));
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> ended = firstPressesEnded();
        co_await std::move(ended);
        // The operator's way back: a confirmation left, the dinner opened,
        // its layout read again.
        press(shown(sheetContent(), QStringLiteral("confirmBack")));
        if (!shownLayout() && !openDinnerNow() && !retryRead())
            co_return;
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
    }

    bool busy() const override
    {
        for (RosterWrite kind : {RosterWrite::seatingLock, RosterWrite::publishSeating, RosterWrite::unpublishSeating,
                                 RosterWrite::deleteElement, RosterWrite::createLayout}) {
            if (m_store.rosterWrite(kind).busy())
                return true;
        }
        return false;
    }

    void settled(const WalkView &, WalkChecks &checks) override
    {
        const QJsonObject layout = heldLayout(m_scene.eventId);
        SeatingEditorView *shownEditor = editor();
        if (!shownLayout() || !shownEditor) {
            checks.fail(WalkRule::settles, QStringLiteral("the dinner's layout is not shown after the settle"));
            return;
        }
        const QAbstractButton *lockButton = shown(shownEditor, QStringLiteral("seatingLock"));
        checks.expect(WalkRule::settles,
                      lockButton
                          && lockButton->text()
                                 == (layout.value("is_locked").toBool() ? QStringLiteral("[ UNLOCK LAYOUT ]")
                                                                        : QStringLiteral("[ LOCK LAYOUT ]")),
                      QStringLiteral("the layout shown locked is not the stand-in's"));
        checks.expect(WalkRule::settles,
                      labelText(shownEditor, QStringLiteral("seatingShareBadge"))
                          == (layout.value("published_at").isString() ? QStringLiteral("SHARED") : QStringLiteral("NOT SHARED")),
                      QStringLiteral("the layout shown shared is not the stand-in's"));
        checks.expect(WalkRule::settles, shownEditor->model().elements().size() == layout.value("elements").toArray().size(),
                      QStringLiteral("the tables drawn are not the stand-in's"));
    }

private:
    struct Scene
    {
        QUuid eventId; // the dinner with a layout
        QUuid bareId;  // a dinner without one yet
    };

    SeatingEditorView *editor() const;
    QWidget *sheetContent() const;
    bool openDinnerNow();
    // A failed read's [ RETRY ] pressed, its read waited for: answers
    // whether the dinner's layout shows then.
    bool retryRead();
    bool onDinnersSeating() const
    {
        return editor() && m_store.shownEventId() == m_scene.eventId && m_store.detailTab == EventDetailTab::seating;
    }

    // The dinner's layout while its editor is on screen.
    const SeatingLayout *shownLayout() const
    {
        return editor() && m_store.shownEventId() == m_scene.eventId && m_store.seatingLayout ? &*m_store.seatingLayout
                                                                                               : nullptr;
    }
    QJsonObject heldLayout(const QUuid &eventId) const
    {
        return m_events->layouts.value(localbackend::EventsStandIn::key(uuidText(eventId)));
    }

    std::optional<QPoint> canvasScroll() const
    {
        SeatingEditorView *view = editor();
        if (!view)
            return std::nullopt;
        return QPoint(view->canvas()->horizontalScrollBar()->value(), view->canvas()->verticalScrollBar()->value());
    }
    // The editor puts the canvas in place when it first opens (a fit, a
    // moment later, animated): waited for while nothing is out, so the step
    // ends with the canvas at rest (where it was, or, with none given,
    // still a while).
    void untilCanvasBack(std::optional<QPoint> before) const
    {
        if (!m_t.networkIdle() || !m_t.standIn.suspendedRequests().isEmpty())
            return;
        untilSeatingCanvasAt([this] { return editor(); }, before);
    }
    void untilFirstViewport() const { untilSeatingFirstViewport([this] { return editor(); }); }

    // What the editor's line says of the press as it ends; nothing there,
    // what the store took from its answer.
    ShownOutcome shownNow(RosterWrite kind) const
    {
        const QString line = editor() ? labelText(editor(), QStringLiteral("seatingErrorText")) : QString();
        if (line.isEmpty())
            return shownFromOutcome(m_store.rosterWrite(kind).outcome());
        if (line == QLatin1String(WriteOutcome::kUnclearText) || line == QString::fromUtf8(WriteOutcome::kCheckingText))
            return ShownOutcome::unclear(line);
        return ShownOutcome::failure(line);
    }

    EventPress pressOf(QString what, const char *procedure, QString bodyField, QString recordId, QString column,
                       QJsonValue value, RosterWrite kind) const
    {
        EventPress p;
        p.what = std::move(what);
        p.procedure = eventsRpcPath(procedure);
        p.bodyField = std::move(bodyField);
        p.recordId = std::move(recordId);
        p.column = std::move(column);
        p.value = std::move(value);
        p.shownNow = [this, kind] { return shownNow(kind); };
        return p;
    }

    // Presses `button` (and then the confirmation's [ CONFIRM ] when
    // `confirms`, twice when `twice`): made when the screen took it and the
    // write runs. Runs until the write ended.
    QCoro::Task<bool> pressing(QAbstractButton *button, bool confirms, bool twice, RosterWrite kind)
    {
        const bool busyBefore = m_store.rosterWrite(kind).busy();
        if (!press(button))
            co_return false;
        if (confirms) {
            QAbstractButton *confirm = nullptr;
            if (!m_t.untilShownOrQuiet([&] { return (confirm = shown(sheetContent(), QStringLiteral("confirmAction"))) != nullptr; })
                || !press(confirm))
                co_return false;
            // The sheet goes with the first press: a second meets nothing.
            if (twice)
                press(shown(sheetContent(), QStringLiteral("confirmAction")));
        }
        // Nothing started: refused. A press while the same change runs is
        // taken too (the store sends it once that one ended).
        if (!busyBefore && !m_store.rosterWrite(kind).busy())
            co_return false;
        if (!busyBefore)
            m_runSince[kind] = step();
        const std::shared_ptr<bool> alive = m_alive;
        while (*alive && m_store.rosterWrite(kind).busy()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        co_return *alive;
    }

    // --- the operator ---
    QCoro::Task<void> lock()
    {
        const SeatingLayout *layout = shownLayout();
        if (!layout)
            co_return;
        const bool locked = !layout->isLocked.value_or(false);
        const std::optional<QPoint> before = canvasScroll();
        QAbstractButton *button = shown(editor(), QStringLiteral("seatingLock"));
        QCoro::Task<void> pressed = this->pressed(
            pressOf(locked ? QStringLiteral("lock") : QStringLiteral("unlock"), EventsService::kLockLayoutProcedure,
                    QStringLiteral("p_event_id"), uuidText(m_scene.eventId), QStringLiteral("is_locked"), locked,
                    RosterWrite::seatingLock),
            std::function<QCoro::Task<bool>()>([this, button] { return pressing(button, false, false, RosterWrite::seatingLock); }),
            false);
        co_await std::move(pressed);
        untilCanvasBack(before);
    }

    QCoro::Task<void> share(bool published, bool twice)
    {
        const RosterWrite kind = published ? RosterWrite::publishSeating : RosterWrite::unpublishSeating;
        const std::optional<QPoint> before = canvasScroll();
        QAbstractButton *button = shown(editor(), QStringLiteral("seatingShare"));
        EventPress made = pressOf(published ? QStringLiteral("publish") : QStringLiteral("unpublish"),
                                  published ? EventsService::kPublishSeatingProcedure : EventsService::kUnpublishSeatingProcedure,
                                  QStringLiteral("p_event_id"), uuidText(m_scene.eventId), QStringLiteral("published_at"), published, kind);
        if (m_store.rosterWrite(kind).busy() && m_runSince.contains(kind))
            made.joinedFrom = m_runSince.value(kind);
        QCoro::Task<void> pressed = this->pressed(
            std::move(made),
            std::function<QCoro::Task<bool>()>([this, button, twice, kind] { return pressing(button, true, twice, kind); }),
            false);
        co_await std::move(pressed);
        untilCanvasBack(before);
    }

    // A table clicked on its top, then its DELETE and the confirmation.
    QCoro::Task<void> deleteTable(WalkRandom &random)
    {
        SeatingEditorView *view = editor();
        const SeatingLayout *layout = shownLayout();
        if (!view || !layout || view->model().elements().isEmpty())
            co_return;
        const QList<SeatingElement> elements = view->model().elements();
        const std::optional<QPoint> before = canvasScroll();
        const SeatingElement element = elements.at(random.below(int(elements.size())));
        const QPoint at = view->canvas()->mapFromScene(seating::elementCentre(element));
        if (!view->canvas()->viewport()->visibleRegion().contains(at) || !click(view->canvas()->viewport(), at))
            co_return;
        QCoreApplication::processEvents();
        const std::optional<SeatingElement> selected = view->model().selectedElement();
        if (!selected)
            co_return;
        QAbstractButton *button = shown(view, QStringLiteral("tool:DELETE"));
        QCoro::Task<void> pressed = this->pressed(
            pressOf(QStringLiteral("delete table"), EventsService::kDeleteElementProcedure, QStringLiteral("p_element_id"),
                    uuidText(selected->id), {}, {}, RosterWrite::deleteElement),
            std::function<QCoro::Task<bool>()>([this, button] { return pressing(button, true, false, RosterWrite::deleteElement); }),
            false);
        co_await std::move(pressed);
        untilCanvasBack(before);
    }

    // The other dinner opened by its row, its [ CREATE LAYOUT ] confirmed.
    QCoro::Task<void> createLayout(bool twice)
    {
        const TovelSessionGate gate = m_store.appState() ? m_store.appState()->sessionGate() : TovelSessionGate::open;
        if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable || m_t.shownSheet()
            || !m_t.openEvent(m_scene.bareId, EventDetailTab::seating))
            co_return;
        QAbstractButton *button = nullptr;
        if (!m_t.untilShownOrQuiet([&] { return (button = shown(editor(), QStringLiteral("seatingCreateLayout"))) != nullptr; }))
            co_return;
        const EventPress made = pressOf(QStringLiteral("first layout"), EventsService::kCreateSeatingLayoutProcedure,
                                        QStringLiteral("p_event_id"), uuidText(m_scene.bareId), {}, {}, RosterWrite::createLayout);
        QCoro::Task<void> pressed = this->pressed(
            made, std::function<QCoro::Task<bool>()>([this, button, twice] { return creating(button, twice); }), false);
        co_await std::move(pressed);
    }
    QCoro::Task<bool> creating(QAbstractButton *button, bool twice)
    {
        QCoro::Task<bool> made = pressing(button, true, twice, RosterWrite::createLayout);
        const bool sent = co_await std::move(made);
        m_layoutMade = m_layoutMade || (sent && !heldLayout(m_scene.bareId).isEmpty());
        co_return sent;
    }

    // The refresh pressed, its read waited for (or held).
    QCoro::Task<void> reload()
    {
        const QString read = QString::fromLatin1(EventsService::kSeatingLayoutProcedure);
        const qsizetype reads = m_t.standIn.callsOf(read).size();
        const std::optional<QPoint> before = canvasScroll();
        const bool besidePress = running() > 0;
        if (!press(shown(editor(), QStringLiteral("seatingRefresh"))))
            co_return;
        // The refresh's failure takes the editor's line: a press still out
        // beside it cannot be judged by that line once it ends.
        if (besidePress)
            pressedOutside();
        QCoro::Task<void> waiting = m_t.untilAnswered(read, reads);
        co_await std::move(waiting);
        untilCanvasBack(before);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueSets(QString column)
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
        if (!m_events->layouts.contains(key))
            co_return;
        QJsonObject &layout = m_events->layouts[key];
        if (column == QLatin1String("is_locked")) {
            layout.insert(column, !layout.value(column).toBool());
        } else if (column == QLatin1String("published_at")) {
            layout.insert(column, layout.value(column).isString() ? QJsonValue() : QJsonValue(QStringLiteral("2031-04-01T12:00:00Z")));
        } else {
            QJsonArray elements = layout.value(column).toArray();
            elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()}, {"element_type", "round_table"},
                                        {"label", "Colleague's table"}, {"capacity", 2}, {"position_x", 200.0},
                                        {"position_y", 200.0}, {"rotation", 0.0}, {"seats", QJsonArray()}});
            layout.insert(column, elements);
        }
        layout.insert(QStringLiteral("layout_version"), layout.value(QStringLiteral("layout_version")).toInteger() + 1);
        colleagueChanges(column);
    }

    // The table the operator's latest delete names, gone from the stand-in.
    QCoro::Task<void> colleagueDeletesPressedTable()
    {
        const QList<QJsonObject> deletes = m_t.standIn.callsOf(QString::fromLatin1(EventsService::kDeleteElementProcedure));
        const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
        if (deletes.isEmpty() || !m_events->layouts.contains(key))
            co_return;
        const QString named = deletes.last().value(QStringLiteral("p_element_id")).toString();
        QJsonObject &layout = m_events->layouts[key];
        QJsonArray kept;
        bool gone = false;
        for (const QJsonValue &element : layout.value(QStringLiteral("elements")).toArray()) {
            const bool pressed = element.toObject().value(QStringLiteral("id")).toString().compare(named, Qt::CaseInsensitive) == 0;
            gone = gone || pressed;
            if (!pressed)
                kept.append(element);
        }
        if (!gone)
            co_return;
        layout.insert(QStringLiteral("elements"), kept);
        layout.insert(QStringLiteral("layout_version"), layout.value(QStringLiteral("layout_version")).toInteger() + 1);
        colleagueChanges(QStringLiteral("elements"));
    }

    bool holds(const EventPress &press) const override
    {
        if (press.procedure == eventsRpcPath(EventsService::kCreateSeatingLayoutProcedure))
            return !heldLayout(m_scene.bareId).isEmpty();
        const QJsonObject layout = heldLayout(m_scene.eventId);
        if (press.column.isEmpty()) {
            for (const QJsonValue &element : layout.value(QStringLiteral("elements")).toArray()) {
                if (element.toObject().value(QStringLiteral("id")).toString().compare(press.recordId, Qt::CaseInsensitive) == 0)
                    return false;
            }
            return true;
        }
        if (press.column == QLatin1String("published_at"))
            return layout.value(press.column).isString() == press.value.toBool();
        return layout.value(press.column).toBool() == press.value.toBool();
    }

    SeatingPlanScreenWalkFixture &m_t;
    Scene m_scene;
    bool m_layoutMade = false;
    // The step each kind's change now out was pressed at.
    QHash<RosterWrite, int> m_runSince;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

void SeatingPlanScreenWalkStore::open()
{
    std::tie(m_scene.eventId, m_scene.bareId) = m_t.scene();
    m_t.showShell();
    if (openDinnerNow())
        untilFirstViewport();
}

SeatingEditorView *SeatingPlanScreenWalkStore::editor() const
{
    EventsModuleView *module = m_t.module();
    SeatingEditorView *view = module && module->detailView() ? module->detailView()->findChild<SeatingEditorView *>() : nullptr;
    return view && view->isVisible() ? view : nullptr;
}

QWidget *SeatingPlanScreenWalkStore::sheetContent() const
{
    SheetHost *sheet = m_t.shownSheet();
    QWidget *content = sheet ? sheet->content() : nullptr;
    return content && content->isVisible() ? content : nullptr;
}

// The dinner opened by its row and its seating tab, its layout drawn.
bool SeatingPlanScreenWalkStore::openDinnerNow()
{
    // Behind the sign-in nothing opens.
    const TovelSessionGate gate = m_store.appState() ? m_store.appState()->sessionGate() : TovelSessionGate::open;
    if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable || m_t.shownSheet())
        return false;
    return m_t.openEvent(m_scene.eventId, EventDetailTab::seating)
        && m_t.untilShownOrQuiet([this] { return shownLayout() != nullptr && !m_store.isLoadingSeating; });
}

bool SeatingPlanScreenWalkStore::retryRead()
{
    if (!press(shown(editor(), QStringLiteral("seatingRetry"))))
        return false;
    return m_t.untilShownOrQuiet([this] { return shownLayout() != nullptr && !m_store.isLoadingSeating; });
}

class SeatingPlanScreenWalkTest : public SeatingPlanScreenWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(SeatingPlanScreenWalkTest, HoldsTheSevenRules)
{
    SeatingPlanScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(SeatingPlanScreen, SeatingPlanScreenWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class SeatingPlanScreenWalkTraceTest : public SeatingPlanScreenWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(SeatingPlanScreenWalkTraceTest, Holds)
{
    SeatingPlanScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kSeatingPlanFoundTraces[] = {
    // An unpublish made, a colleague publishing again before its answer,
    // which was lost: the check read "published" and said "not saved".
    {"AMarkTakenBackAfterALostAnswerIsNoRefusal",
     "seed 20: held:publish@unpublish; net:AppliedThenTimedOut@unpublish; op:unpublish"},
    // Not a fault of the editor: a lock pressed again while the first still
    // ran (its layout's read held) is taken and sent once that one ended;
    // the walk took it for refused and judged the first by the second's end.
    {"APressWhileTheSameChangeRunsIsTaken", "seed 119: stale:reload@lock; op:lock"},
    // Not a fault of the editor: the refresh pressed while a change was
    // still out (its reload after the receipt unanswered) failed under the
    // session's move and said so on the line, which the walk took for the
    // change's outcome.
    {"ARefreshBesideAChangeTakesTheLine",
     "seed 220: net:AppliedThenReadFails@delete-element; op:delete-table; session:recovering; op:reload"},
    {"AHeldRefreshBesideAMarkTakesTheLine",
     "seed 314: op:publish; stale:reload@unpublish; session:paused; stale:reload@delete-table"},
    // Not a fault of the editor: [ STOP SHARING ] pressed again while the
    // first stop still ran (its layout's read held), after a colleague had
    // shared the layout again, sends nothing and shows the first's outcome;
    // the walk judged it by the colleague's change as if pressed alone.
    {"AStopPressedWhileTheFirstRunsIsThatRun",
     "seed 509: session:back; op:publish; stale:reload@unpublish; colleague:publish; op:unpublish"},
    // A lock pressed again after an unlock, while the first lock's answer was
    // still out, sent nothing: the first lock's end was shown as its own.
    {"ALockAfterAnUnlockIsSentWhileTheFirstIsOut",
     "seed 755: net:Late@seating; op:publish; op:lock; op:lock; net:release; op:lock"},
    // A first layout refused with the service's code: the dinner without a
    // layout showed no line at all, the reason given lost.
    {"ARefusedFirstLayoutSaysTheServicesReason",
     "seed 4784414818: net:RefusedWithCode@create-layout; op:create-layout"},
};

INSTANTIATE_TEST_SUITE_P(SeatingPlanScreen, SeatingPlanScreenWalkTraceTest, ::testing::ValuesIn(kSeatingPlanFoundTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
