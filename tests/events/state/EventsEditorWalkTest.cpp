// The Events store's event writes in the seeded walk (see support/SeededWalk.h):
// events made through the create form and changed through the edit form
// (titles, days across a year end and a zone's change, venue, texts with
// "&", markup, emoji and the limits), the seating plan (guests seated, moved
// and unseated, tables added and resized) and the sends (invitations,
// save-the-dates, reminders), each pressed once, twice and again after an
// unclear end, under a colleague changing the same event, seating and guest
// list on the stand-in, every network fault, the session's moves.
#include "events/state/EventsStateTestSupport.h"

#include "support/SeededWalk.h"
#include "events/EventsStateSendKit.h"
#include "events/forms/CreateEventForm.h"
#include "events/forms/EditEventForm.h"
#include "events/forms/EventFormRules.h"
#include "events/seating/transform/SeatingElementEdits.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "events/service/EventsService.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/json/IsoDateTime.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QMap>
#include <QPointer>

#include <memory>

namespace orvo::test {
namespace {

const QString kEditorColleagueVenue = QStringLiteral("Colleague's Hall");

// The full path, compared for equality with an answered request's path in saveEdit() and
// judgeSeat(); a trailing slash here would make both comparisons miss.
QString editorRpcPath(const char *procedure) { return QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(procedure); }
// Used as a prefix in requests(), so whatever follows the function's name in the path still
// matches.
QString editorFunctionPath(const char *function) { return QStringLiteral("/functions/v1/") + QString::fromLatin1(function); }

// A wall-clock reading in a zone, as typed; none in the zone's gap, where
// the reading does not exist.
struct EditorReading
{
    QDate day;
    QTime time;
    // The zone belongs to the reading: 09:00 in Paris and 09:00 in UTC are different instants, so
    // day and time mean nothing without it.
    QString zone;
    // Whether a stored instant reads so in the zone (either of the two
    // instants of an hour the clock repeats).
    bool readsAt(const QString &stored) const
    {
        const std::optional<QDateTime> instant = parseIsoDateTime(stored);
        // Text that gives no instant counts as a mismatch, not as unknown, so the check that asked
        // fails.
        if (!instant)
            return false;
        // The instant is turned into the zone's wall clock, not the reading into an instant: on
        // the night Paris sets its clocks back, 00:30Z and 01:30Z both read 02:30 there, and
        // either is accepted.
        const QDateTime there = instant->toTimeZone(QTimeZone(zone.toUtf8()));
        return there.date() == day && there.time() == time;
    }
    QString text() const { return day.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("HH:mm")) + u' ' + zone; }
};

std::optional<EditorReading> editorReadingIn(QDate day, QTime time, const QString &zone)
{
    // For a reading inside a gap Qt gives an invalid value or a shifted one: 02:30 on the night
    // Paris sets its clocks forward may come back as 03:30. Comparing date and time as well
    // catches the shift, and an unknown zone ends here too, through the invalid value.
    const QDateTime reading(day, time, QTimeZone(zone.toUtf8()));
    if (!reading.isValid() || reading.time() != time || reading.date() != day)
        return std::nullopt;
    return EditorReading{day, time, zone};
}

// One seating change of the operator, judged once it ended.
struct EditorSeatPress
{
    QString what;
    QString procedure;
    // The seat whose state is checked afterwards; for a move it is the target, and the seat left
    // behind is not recorded.
    QUuid seat;
    QUuid guest;      // seated on `seat` after it (null: the seat is empty)
    // With ledgerTo it marks the answers that arrived during the press as a half-open range: 10 to
    // 12 means the answers 10 and 11. judgeSeat() looks for an accepted write only there.
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    // Compared with the step of the colleague's last seating change, which may have undone this
    // press.
    int step = 0;
    ShownOutcome shown;
};

// Sets only what is known before the write; seatWrite() fills in the range, the step and the
// outcome on its own copy.
EditorSeatPress editorSeatPress(QString what, QString procedure, QUuid seat, QUuid guest)
{
    EditorSeatPress press;
    press.what = std::move(what);
    press.procedure = std::move(procedure);
    press.seat = seat;
    press.guest = guest;
    return press;
}

// One send of the operator: the mails of its function counted before it.
struct EditorSendPress
{
    QString what;
    QString function;
    // Both counts are taken over the same scope, or their difference would include the mails of
    // another kind of send.
    qsizetype mailsBefore = 0;
    qsizetype mailsAfter = 0;
    int step = 0;
    ShownOutcome shown;
    // Those the send is due to mail as it starts (by the mails' recipient
    // ids); empty: not judged by them.
    QStringList due;
    // The recipients its mails are counted over (the invitations' send and
    // the reminders share a function); empty: every recipient.
    QStringList scope;
};

// Leaves due and scope empty, the widest setting; a caller that wants less must fill them before
// sendRun() takes its copy of the press.
EditorSendPress editorSendPress(QString what, const char *function)
{
    EditorSendPress press;
    press.what = std::move(what);
    press.function = QString::fromLatin1(function);
    return press;
}

// Keeps the record of each press across the steps of one walk. Its lambdas and coroutines hold a
// pointer to this object, so a copy would leave them pointing at the old one.
class EventsEditorWalkStore final : public WalkStore
{
public:
    // Ids of what the fixture put in place. The two invitation lists hold invitation ids, not
    // guest ids, and must not overlap: an id in both would have its invitation and its reminder
    // counted together against a limit of one mail.
    struct Scene
    {
        QUuid eventId;
        QUuid layoutId;
        QUuid tableId;
        QList<QUuid> seats;
        // Invitations waiting to be e-mailed (their guests answered already,
        // so no reminder is due them) and invitations e-mailed, due a reminder.
        QList<QUuid> toInvite;
        QList<QUuid> toRemind;
    };
    // Lets the walk use the fixture's builders without knowing the fixture. The functions capture
    // it, so the fixture has to outlive this store.
    struct Hooks
    {
        std::function<Scene()> make;
        std::function<void(QUuid)> load;
        // A new guest with an invitation waiting to be e-mailed; answers it.
        std::function<QUuid(QUuid)> addInvitee;
    };

    EventsEditorWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                          std::shared_ptr<localbackend::EventMailStandIn> mail, Hooks hooks)
        : m_standIn(standIn)
        , m_store(store)
        , m_events(std::move(events))
        , m_mail(std::move(mail))
        , m_hooks(std::move(hooks))
    {
    }

    // A reload may still be suspended when the walk ends. It holds its own share of the flag, and
    // this write tells it not to touch the members any more.
    ~EventsEditorWalkStore() override { *m_alive = false; }
    EventsEditorWalkStore(const EventsEditorWalkStore &) = delete;
    EventsEditorWalkStore &operator=(const EventsEditorWalkStore &) = delete;

    QString name() const override { return QStringLiteral("event-editor"); }
    bool drawsUnappliedLoss() const override { return true; }

    void open() override
    {
        // The scene has to be stored before the load, which needs its event id; the later actions
        // and checks read the rest of it.
        m_scene = m_hooks.make();
        m_hooks.load(m_scene.eventId);
    }

    // Each entry joins a name, what the press does and when it may be used; an empty condition
    // sets no limit. The names are the words after "op:" in the traces, so a renamed action no
    // longer fits the recorded runs that use it.
    std::vector<WalkAction> operatorActions() override
    {
        // The event's own screens act only while it is the one shown.
        const auto onEvent = [this] { return m_store.shownEventId() == m_scene.eventId; };
        // The edit sheet stays up while its save runs: one edit at a time.
        const auto editable = [this, onEvent] {
            // The shown id is not enough: the form is built from selectedEvent, which must be
            // loaded and be the walk's own event, or the edit would be booked against the wrong
            // row.
            return onEvent() && m_store.selectedEvent && m_store.selectedEvent->id == m_scene.eventId && !editSaving();
        };
        // Single and doubled sends are entries of their own because sendRun() queues no outcome
        // for a doubled press; both still fall under the limit of one mail.
        return {
            {QStringLiteral("create"), [this](WalkRandom &r) { return create(r); }, {}},
            {QStringLiteral("create-again"), [this](WalkRandom &) { return createAgain(); },
             [this] { return pendingCreate() != nullptr && !pendingCreate()->form->isSaving; }},
            {QStringLiteral("open-event"), [this](WalkRandom &) { return untilDoneOrHeld(reloadAll()); },
             [onEvent] { return !onEvent(); }},
            {QStringLiteral("edit"), [this](WalkRandom &r) { return edit(r); }, editable},
            {QStringLiteral("edit-again"), [this](WalkRandom &) { return editAgain(); },
             [this, onEvent] { return onEvent() && m_edit && !m_edit->saved && !m_edit->form->isSaving; }},
            {QStringLiteral("assign"), [this](WalkRandom &r) { return assign(r); }, onEvent},
            {QStringLiteral("move"), [this](WalkRandom &r) { return move(r); }, onEvent},
            {QStringLiteral("unassign"), [this](WalkRandom &r) { return unassign(r); }, onEvent},
            {QStringLiteral("add-table"), [this](WalkRandom &r) { return addTable(r); }, onEvent},
            {QStringLiteral("capacity"), [this](WalkRandom &r) { return capacity(r); }, onEvent},
            {QStringLiteral("send-invitations"), [this](WalkRandom &) { return sendInvitations(false); }, onEvent},
            {QStringLiteral("send-invitations-twice"), [this](WalkRandom &) { return sendInvitations(true); }, onEvent},
            {QStringLiteral("send-std"), [this](WalkRandom &) { return sendStd(false); }, onEvent},
            {QStringLiteral("send-std-twice"), [this](WalkRandom &) { return sendStd(true); }, onEvent},
            {QStringLiteral("send-reminders"), [this](WalkRandom &) { return sendReminders(false); }, onEvent},
            {QStringLiteral("send-reminders-twice"), [this](WalkRandom &) { return sendReminders(true); }, onEvent},
            {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(reloadAll()); }, onEvent},
            {QStringLiteral("retry-reminders"), [this](WalkRandom &) { return retryReminders(); },
             [this, onEvent] { return onEvent() && m_store.reminderRetryCount(m_scene.eventId) > 0; }},
        };
    }

    // No entry carries a condition, so an action that may find nothing to change has to return by
    // itself. The names stand after "colleague:" in the traces, and after "inside:" where they are
    // paired with a request.
    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("edit-title"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("title")); }, {}},
            {QStringLiteral("edit-venue"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("venue_name")); }, {}},
            {QStringLiteral("edit-description"),
             [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("description_short")); }, {}},
            {QStringLiteral("create-alike"), [this](WalkRandom &r) { return colleagueCreatesAlike(r); }, {}},
            {QStringLiteral("seat"), [this](WalkRandom &r) { return colleagueSeats(r); }, {}},
            {QStringLiteral("invitee"), [this](WalkRandom &) { return colleagueAddsInvitee(); }, {}},
            {QStringLiteral("remind"), [this](WalkRandom &r) { return colleagueReminds(r); }, {}},
        };
    }

    // Names the requests a fault can be put on, as in "net:AppliedThen504@create-event". The flag
    // after the matcher is true for the writes and the mail calls and false for the reads at the
    // end of the list.
    std::vector<WalkRequest> requests() override
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        const auto function = [](const char *name) {
            return localbackend::RequestMatch::prefix(editorFunctionPath(name));
        };
        // A refusal carried in the answer's body; only the two mail functions are given one, the
        // procedures are not.
        const QByteArray mailNo = R"({"success":false,"error":"Refused for the walk."})";
        return {
            {QStringLiteral("create-event"), rpc(S::kCreateEventProcedure), true},
            {QStringLiteral("update-event"), rpc(S::kUpdateEventProcedure), true},
            {QStringLiteral("assign-seat"), rpc(S::kAssignSeatProcedure), true},
            {QStringLiteral("move-seat"), rpc(S::kMoveSeatProcedure), true},
            {QStringLiteral("unassign-seat"), rpc(S::kUnassignSeatProcedure), true},
            {QStringLiteral("create-element"), rpc(S::kCreateElementProcedure), true},
            {QStringLiteral("element-capacity"), rpc(S::kUpdateElementCapacityProcedure), true},
            {QStringLiteral("create-legacy-invitations"), rpc(S::kCreateLegacyInvitationsProcedure), true},
            {QStringLiteral("invite-mail"), function(S::kSendEventInviteFunction), true, mailNo},
            {QStringLiteral("issue-std"), rpc(S::kIssueStdProcedure), true},
            {QStringLiteral("std-mail"), function(S::kSendEventStdFunction), true, mailNo},
            {QStringLiteral("member-reminders"), rpc(S::kSendMemberRemindersProcedure), true},
            {QStringLiteral("events"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")), false},
            {QStringLiteral("seating"), rpc(S::kSeatingLayoutProcedure), false},
            {QStringLiteral("legacy-invitations"), rpc(S::kLegacyInvitationStatusProcedure), false},
        };
    }

    // An empty list means that nothing is to be pressed now. m_sendsUnjudged closes a gap that
    // busy() leaves: a send that has ended, so that the store is idle, but that sendRun() has not
    // yet picked up.
    std::vector<WalkControl> controls() override
    {
        // While an earlier press is still out, a write it sends late could
        // not be told from one the blocked press sent: pressed only when idle.
        if (busy() || editSaving() || m_sendsUnjudged > 0
            || std::any_of(m_creates.cbegin(), m_creates.cend(), [](const std::shared_ptr<CreatePress> &p) { return p->form->isSaving; }))
            return {};
        // This and the next are functions, not values, so they answer for the app state at the
        // time they are called and not for the one in which the list was made.
        const auto on = [this] { return !workspaceWritesRefused(m_store.appState()); };
        const auto why = [this] { return workspaceWriteRefusalText(m_store.appState()); };
        // These presses go to the store directly, past sendRun(): they are not queued for judging
        // and do not outdate the generation of an earlier send.
        return {
            {QStringLiteral("send invitations"), on, why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> sending = m_store.createAndSendLegacyInvitations(m_scene.eventId);
                 co_await std::move(sending);
             }},
            {QStringLiteral("send save-the-date"), on, why,
             [this]() -> QCoro::Task<void> {
                 QCoro::Task<void> sending = m_store.sendStd(m_scene.eventId);
                 co_await std::move(sending);
             }},
        };
    }

    // The order matters: ended saves are landed first, because landing is what fills m_editDates,
    // and each queue is cleared after judging so that a press is judged once. The checks of
    // creates, mails and seats have no queue; they go over everything made so far, each time.
    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checkCreates(checks);
        // A save still out may yet apply what was typed: the book waits for it.
        if (!landEndedEdits())
            m_book.check(ledger(), [this](const QString &, const QString &id) { return m_events->event(id); }, checks);
        for (const EditDates &dates : m_editDates)
            checkDates(dates, checks);
        m_editDates.clear();
        for (const EditorSeatPress &press : m_seatPresses)
            judgeSeat(press, checks);
        m_seatPresses.clear();
        for (const EditorSendPress &press : m_sendPresses)
            judgeSend(press, checks);
        m_sendPresses.clear();
        checkMailsOnce(checks);
        checkSeatedOnce(checks);
    }

    // Waiting comes first, so that writes still out can end before the session is reset and open
    // creates are pressed again; the reads at the end then see what those have left behind.
    QCoro::Task<void> settle() override
    {
        // The operator's way back: a create whose outcome is not known is
        // checked again, then everything is read anew.
        QCoro::Task<void> waiting = untilIdle();
        co_await std::move(waiting);
        QCoro::Task<void> back = sessionBack();
        co_await std::move(back);
        // Loops over a copy: other code runs during each await, and a create added meanwhile could
        // move the vector's storage under the loop. The copied shared pointers also keep the
        // presses alive.
        for (const std::shared_ptr<CreatePress> &press : std::vector(m_creates)) {
            // Only a create of unknown outcome is pressed again. One that failed for certain stays
            // as it is, since pressing it would be a new attempt and not a check.
            if (press->form->createdEventId() || press->form->isSaving || !press->form->awaitsOutcomeCheck())
                continue;
            QCoro::Task<void> again = press->form->create();
            co_await std::move(again);
        }
        // A late answer of what ran until now may pause the session again
        // while the event is read: then it is brought back and read once more.
        for (int round = 0; round < 3; ++round) {
            // Waits once more, because the creates pressed above or a late answer may have started
            // new work.
            QCoro::Task<void> idle = untilIdle();
            co_await std::move(idle);
            QCoro::Task<void> again = sessionBack();
            co_await std::move(again);
            QCoro::Task<void> reload = reloadAll();
            co_await std::move(reload);
            AppState *app = m_store.appState();
            // Both sides have to agree, the app's gate open and the backend session active, for
            // the reads just made to count. Otherwise another round follows, three at most, and
            // settled() reports what still differs.
            if (!app || (app->sessionGate() == TovelSessionGate::open
                         && ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active))
                break;
        }
    }

    // Covers the seating writes and the sends only. Creates and edits keep their running state in
    // their forms, so controls() and untilIdle() ask for those besides.
    bool busy() const override
    {
        using W = EventsState::RosterWrite;
        for (W kind : {W::createElement, W::assignSeat, W::moveSeat, W::unassignSeat, W::elementCapacity}) {
            if (m_store.rosterWrite(kind).busy())
                return true;
        }
        // The structure edit is asked about separately, for this event, because SeatingLayoutSaves
        // tracks its run.
        return m_store.isSendingLegacyInvitations() || m_store.isSendingStd() || m_store.isSendingReminders()
            || SeatingLayoutSaves::of(m_store).isStructureEditRunning(m_scene.eventId);
    }

    // Stricter than held(): a create that still awaits its check or a send still running is
    // tolerated there, but fails here.
    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (const std::shared_ptr<CreatePress> &press : m_creates) {
            checks.expect(WalkRule::settles, !press->form->awaitsOutcomeCheck(),
                          QStringLiteral("the create of step %1 still awaits its check after the settle").arg(press->step));
            checks.expect(WalkRule::settles, !press->form->isSaving,
                          QStringLiteral("the create of step %1 is still saving after the settle").arg(press->step));
        }
        const QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
        // Without a row or a shown event there is nothing to compare; the failure is noted and the
        // method leaves before the dereferences below.
        if (!row || !m_store.selectedEvent) {
            checks.fail(WalkRule::settles, QStringLiteral("the walk's event is not shown after the settle"));
            return;
        }
        // The title is wrapped in an optional by hand so that all the pairs have one type, which a
        // braced list needs in order to be looped over.
        for (const auto &[column, shown] :
             {std::pair{"title", std::optional<QString>(m_store.selectedEvent->title)},
              std::pair{"venue_name", m_store.selectedEvent->venueName},
              std::pair{"description_short", m_store.selectedEvent->descriptionShort}}) {
            // A value shown as absent and a stored null both become an empty string here and so
            // count as equal.
            checks.expect(WalkRule::settles, shown.value_or(QString()) == row->value(QLatin1String(column)).toString(),
                          QStringLiteral("the event's %1 shown is \"%2\", the stand-in's \"%3\"")
                              .arg(QLatin1String(column), shown.value_or(QString()),
                                   row->value(QLatin1String(column)).toString()));
        }
        // Whole maps are compared, so a seat missing on either side fails as much as a wrong guest
        // does.
        checks.expect(WalkRule::settles, seatsShown() == seatsHeld(),
                      QStringLiteral("the seating shown is not the stand-in's after the settle"));
        checks.expect(WalkRule::settles, !m_store.isSendingLegacyInvitations() && !m_store.isSendingStd()
                          && !m_store.isSendingReminders(),
                      QStringLiteral("a send is still running after the settle"));
    }

private:
    // --- creates ---
    struct CreatePress
    {
        // The form lives as long as its press: a create of unknown outcome must be pressed again
        // on the same form, since that form holds the state that makes it check first.
        std::unique_ptr<CreateEventForm> form;
        int step = 0;
        QString title;      // as sent (trimmed)
        WalkFields fields;  // the columns typed and their values
        // Empty when the typed reading falls into the zone's gap; the start is then not judged.
        std::optional<EditorReading> start;
        // Kept for the colleague's look-alike event, which takes this zone in half of the draws.
        QString zone;
    };

    // Gives the oldest press that has no event and either awaits its check or shows an error, and
    // null when there is none. The pointer belongs to m_creates, from which nothing is removed
    // during a walk.
    CreatePress *pendingCreate() const
    {
        for (const std::shared_ptr<CreatePress> &press : m_creates) {
            if (!press->form->createdEventId() && (press->form->awaitsOutcomeCheck() || press->form->errorMessage))
                return press.get();
        }
        return nullptr;
    }

    QCoro::Task<void> create(WalkRandom &random)
    {
        auto press = std::make_shared<CreatePress>();
        press->step = step();
        // The form is given a fixed instant instead of the machine's clock, so a seed plays the
        // same on any day.
        press->form = std::make_unique<CreateEventForm>(&m_store, std::nullopt, QDateTime(QDate(2031, 1, 10), QTime(9, 0), QTimeZone::utc()));
        CreateEventForm &form = *press->form;
        // A title of its own per press, so what each press made can be counted.
        form.title = walk_values::name(random) + QStringLiteral(" #%1").arg(step());
        static const QStringList types{QStringLiteral("dinner"), QStringLiteral("reception"), QStringLiteral("party"),
                                       QStringLiteral("screening")};
        form.eventType = types.at(random.below(types.size()));
        form.setStartsAtDate(walk_values::date(random));
        form.startsAtTime = walk_values::time(random);
        form.timezone = walk_values::zone(random);
        form.venueName = walk_values::text(random);
        form.city = walk_values::text(random);
        form.descriptionShort = walk_values::text(random);
        form.aboutThisEvent = walk_values::text(random, 4000);
        // The switch follows the text, so an empty draw leaves the section off.
        form.aboutThisEventEnabled = !form.aboutThisEvent.isEmpty();
        // madeBy() looks for this title by equality among the stored rows, so blanks left around
        // it would hide the event.
        press->title = form.title.trimmed();
        press->zone = form.timezone;
        // Read back from the form, once date, time and zone are all in place; taken earlier, it
        // could belong to another zone.
        press->start = editorReadingIn(form.startsAtDate, form.startsAtTime, form.timezone);
        press->fields = {{QStringLiteral("title"), form.title},
                         {QStringLiteral("venue_name"), form.venueName},
                         {QStringLiteral("city"), form.city},
                         {QStringLiteral("description_short"), form.descriptionShort},
                         {QStringLiteral("about_this_event"), form.aboutThisEvent},
                         {QStringLiteral("timezone"), form.timezone}};
        // Listed before the create starts, because its answer may be held back: held() can then
        // already count the events made, and a later create-again finds the press.
        m_creates.push_back(press);
        QCoro::Task<void> creating = untilDoneOrHeld(form.create());
        co_await std::move(creating);
    }

    QCoro::Task<void> createAgain()
    {
        // Looked up afresh, since the action's condition was a separate call whose result is not
        // passed on.
        CreatePress *press = pendingCreate();
        if (!press)
            co_return;
        QCoro::Task<void> creating = untilDoneOrHeld(press->form->create());
        co_await std::move(creating);
    }

    // The order decides: a made event wins over any text, and a form that is saving or awaits its
    // check may carry a message that is not final, so it is unclear and not a failure. With none
    // of these the outcome is empty, and checkCreates() draws nothing from it.
    static ShownOutcome createShown(const CreateEventForm &form)
    {
        if (form.createdEventId())
            return ShownOutcome::success();
        if (form.isSaving || form.awaitsOutcomeCheck())
            return ShownOutcome::unclear(form.errorMessage.value_or(QString()));
        if (form.errorMessage)
            return ShownOutcome::failure(*form.errorMessage);
        return {};
    }

    // The operator's events of a press on the stand-in: those of its title
    // the colleague did not make.
    QStringList madeBy(const CreatePress &press) const
    {
        QStringList ids;
        for (const QJsonObject &row : m_events->events) {
            // Lowered before the lookup because m_colleagueEvents holds its ids in lower case; in
            // another case the colleague's event would be counted as the operator's.
            const QString id = row.value(QStringLiteral("id")).toString().toLower();
            // The title cannot tell the two apart, as the colleague's look-alike copies it
            // exactly; only the noted id can.
            if (row.value(QStringLiteral("title")).toString() == press.title && !m_colleagueEvents.contains(id))
                ids.append(id);
        }
        return ids;
    }

    // Goes over every create of the walk each time, not just the new ones, so a second event that
    // turns up late is still found. Repeating the field comparison holds because the edits here
    // are aimed at the scene's event and leave created ones alone.
    void checkCreates(WalkChecks &checks) const
    {
        for (const std::shared_ptr<CreatePress> &press : m_creates) {
            const QString what = QStringLiteral("the create of step %1").arg(press->step);
            const QStringList made = madeBy(*press);
            // Once: one press, one event.
            checks.expect(WalkRule::once, made.size() <= 1,
                          what + QStringLiteral(" made %1 events").arg(made.size()));
            const ShownOutcome shown = createShown(*press->form);
            // A failure line claims that nothing was made. An unclear one claims nothing, so an
            // event found under it passes.
            if (shown.kind == ShownOutcome::Kind::failure)
                checks.expect(WalkRule::shownIsTrue, made.isEmpty(),
                              what + QStringLiteral(" made the event, and shows: ") + shown.text);
            if (shown.kind != ShownOutcome::Kind::success)
                continue;
            const QString id = uuidText(*press->form->createdEventId()).toLower();
            // Asked before the fields are compared: the look-alike has the same title and start,
            // so the mix-up would otherwise be reported as a mere difference in venue.
            if (m_colleagueEvents.contains(id)) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" took the colleague's event for its own"));
                continue;
            }
            const QJsonObject *row = m_events->event(id);
            if (!row) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown made, and the stand-in holds no such event"));
                continue;
            }
            for (const auto &[column, typed] : press->fields) {
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), typed),
                              QStringLiteral("%1 shown made, and its %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, row->value(column).toVariant().toString(), typed));
            }
            if (press->start) {
                checks.expect(WalkRule::shownIsTrue, press->start->readsAt(row->value(QStringLiteral("starts_at")).toString()),
                              what + QStringLiteral(" shown made, and its start is ")
                                  + row->value(QStringLiteral("starts_at")).toString() + QStringLiteral(", not ")
                                  + press->start->text());
            }
        }
    }

    // --- edits ---
    struct EditPress
    {
        std::unique_ptr<EditEventForm> form;
        // Set by the form's finished signal, not by save() returning: a save that returns without
        // the signal is described by its error text, or by an empty outcome if there is none.
        bool saved = false;
        // The step at which the values were typed. A retry keeps it, so the book is given this and
        // the step of the save as two separate facts.
        int typedAt = 0;
        WalkFields fields;
        std::optional<EditorReading> start;
        // Tells a start typed into a gap, which leaves no reading, from a start that was not
        // touched.
        bool startTyped = false;
    };
    // A save that may still be out: the book's record travels with the press it depends on until
    // landEndedEdits() takes it off the list.
    struct EditOut
    {
        WalkRecordBook::Press noted;
        std::shared_ptr<EditPress> press;
        // The step of this save, which is later than typedAt when an older edit is saved again.
        int from = 0;
    };
    // Queued only for saves shown as made; held() compares the start with the row once and drops
    // it.
    struct EditDates
    {
        int step = 0;
        std::optional<EditorReading> start;
    };

    // Asks the saves in m_editsOut rather than m_edit, so each one still out is covered. A save
    // that has ended but not landed does not count as running.
    bool editSaving() const
    {
        return std::any_of(m_editsOut.cbegin(), m_editsOut.cend(), [](const EditOut &e) { return e.press->form->isSaving; });
    }

    QCoro::Task<void> edit(WalkRandom &random)
    {
        // The sheet of a save still running stays up: no second one opens.
        if (!m_store.selectedEvent || editSaving())
            co_return;
        auto press = std::make_shared<EditPress>();
        press->typedAt = step();
        // The form starts from the event as the console holds it, which may lag behind a
        // colleague's change; nothing here refreshes it first.
        press->form = std::make_unique<EditEventForm>(&m_store, *m_store.selectedEvent, std::nullopt, false,
                                                      QDateTime(QDate(2031, 1, 10), QTime(9, 0), QTimeZone::utc()));
        EditEventForm &form = *press->form;
        // The form is its own context object, so the connection ends with it, and the press owns
        // the form, so the raw pointer is valid whenever the signal can fire. Capturing the shared
        // pointer instead would make press and form keep each other alive.
        QObject::connect(&form, &EditEventForm::finished, &form, [raw = press.get()] { raw->saved = true; });
        // Some of the fields, each with a value drawn for it; often one
        // field alone (the title most of all), so a check must read each.
        const int only = random.chance(45) ? (random.chance(40) ? 0 : random.below(7)) : -1;
        // With one field drawn, the others are off and the percentage plays no part; with -1 each
        // field gets a draw of its own. The title is the single field in about 22 of 100 edits:
        // 0.45 times the sum of 0.40 and 0.60 / 7.
        const auto types = [&](int field, int percent) { return only >= 0 ? only == field : random.chance(percent); };
        if (types(0, 50)) {
            typeInto(*press, form.title, walk_values::name(random), QStringLiteral("title"));
        }
        if (types(1, 50)) {
            typeInto(*press, form.venueName, walk_values::text(random), QStringLiteral("venue_name"));
        }
        if (types(2, 40)) {
            typeInto(*press, form.city, walk_values::text(random), QStringLiteral("city"));
        }
        if (types(3, 50)) {
            typeInto(*press, form.descriptionShort, walk_values::text(random), QStringLiteral("description_short"));
        }
        if (types(4, 30)) {
            typeInto(*press, form.aboutThisEvent, walk_values::text(random, 4000), QStringLiteral("about_this_event"));
        }
        // The zone is typed before the start, because the start's reading is taken in whatever
        // zone the form holds by then.
        if (types(5, 40)) {
            typeInto(*press, form.timezone, walk_values::zone(random), QStringLiteral("timezone"));
        }
        // The start is also the fallback: when no field was drawn, or the drawn value was already
        // there, it is typed so that the press has something to save.
        if (types(6, 50) || press->fields.isEmpty()) {
            const QDate day = walk_values::date(random);
            const QTime time = walk_values::time(random);
            form.setStartsAt(day, time);
            // An end kept from before could come ahead of the newly drawn start, so it is switched
            // off.
            if (form.hasEndDate)
                form.setHasEndDate(false);
            press->startTyped = true;
            press->start = editorReadingIn(day, time, form.timezone);
        }
        // From now on this is the edit that edit-again saves; the one before lives on only if
        // m_editsOut still holds it.
        m_edit = press;
        QCoro::Task<void> saving = saveEdit(press);
        co_await std::move(saving);
    }

    // Types a value into a field; one the field already shows is no change
    // of the operator's.
    static void typeInto(EditPress &press, QString &field, const QString &value, const QString &column)
    {
        // The comparison is exact, blanks included. Recording an equal value would book a change
        // that the operator did not make.
        if (field == value)
            return;
        field = value;
        press.fields.append({column, value});
    }

    QCoro::Task<void> editAgain()
    {
        if (!m_edit || m_edit->saved)
            co_return;
        // Saves the same form with the values typed earlier, so a colleague may have changed the
        // row in between.
        QCoro::Task<void> saving = saveEdit(m_edit);
        co_await std::move(saving);
    }

    // Takes the shared pointer by value, so the press outlives a wait during which m_edit is
    // replaced.
    QCoro::Task<void> saveEdit(std::shared_ptr<EditPress> press)
    {
        // The book sees the ledger before the save starts; begun later, an answer that came at
        // once would already be in it.
        WalkRecordBook::Press noted =
            m_book.begin(QStringLiteral("event"), uuidText(m_scene.eventId), QStringLiteral("edit"), step(), press->typedAt,
                         press->fields, ledger());
        const QString eventId = uuidText(m_scene.eventId).toLower();
        // Tells the press's own write among the answers: the update procedure, called for this
        // event. The id in the body is lowered to match the lowered one, which is captured by
        // value because the predicate stays with the record after this coroutine has ended.
        noted.isItsWrite = [eventId](const WalkLedger::Answered &a) {
            return a.path == editorRpcPath(EventsService::kUpdateEventProcedure)
                && a.body.value(QStringLiteral("p_event_id")).toString().toLower() == eventId;
        };
        // Out until it ends: held() lands it then (the walk may look while
        // an answer is held back).
        m_editsOut.push_back({std::move(noted), press, step()});
        // May come back with the save still out. Landing is tried right after, and a save that is
        // still running then waits for held() or for the next one to land it.
        QCoro::Task<void> saving = untilDoneOrHeld(press->form->save(false));
        co_await std::move(saving);
        landEndedEdits();
    }

    void landEdit(WalkRecordBook::Press noted, const EditPress &press, int from)
    {
        // Saved wins over an error text left from an earlier try; with neither, the outcome stays
        // empty.
        noted.shown = press.saved ? ShownOutcome::success()
            : press.form->errorMessage ? editFailureShown(*press.form->errorMessage)
                                       : ShownOutcome();
        // Tells the book whether the typed values can still be saved again. After a success
        // nothing is left to save, so the form is not asked.
        noted.stillTyped = press.saved || formStillHolds(press);
        m_book.land(std::move(noted), ledger());
        // Passes on the step of the save, not that of the typing, since only what happened to the
        // row from then on can explain a different start.
        if (press.saved && press.startTyped)
            m_editDates.push_back({from, press.start});
    }

    // Lands the saves that ended since; answers whether one is still out.
    bool landEndedEdits()
    {
        // Splits the list in one pass: ended saves are landed, running ones are kept in their
        // order. A landed record leaves the list, so it reaches the book once, whether saveEdit()
        // or held() gets here first.
        std::vector<EditOut> still;
        for (EditOut &out : m_editsOut) {
            if (out.press->form->isSaving)
                still.push_back(std::move(out));
            else
                landEdit(std::move(out.noted), *out.press, out.from);
        }
        m_editsOut = std::move(still);
        return !m_editsOut.empty();
    }

    // Two texts leave the outcome open; any other is taken as the claim that nothing was saved,
    // and is judged as such.
    static ShownOutcome editFailureShown(const QString &text)
    {
        if (text == QLatin1String(WriteOutcome::kUnclearText) || text == QString::fromUtf8(WriteOutcome::kCheckingText))
            return ShownOutcome::unclear(text);
        return ShownOutcome::failure(text);
    }

    static bool formStillHolds(const EditPress &press)
    {
        const EditEventForm &form = *press.form;
        for (const auto &[column, typed] : press.fields) {
            // The last branch takes any other column for the time zone. A column added to edit()
            // needs a branch of its own here, or its value would be compared with the zone.
            const QString now = column == QLatin1String("title")           ? form.title
                : column == QLatin1String("venue_name")                      ? form.venueName
                : column == QLatin1String("city")                            ? form.city
                : column == QLatin1String("description_short")               ? form.descriptionShort
                : column == QLatin1String("about_this_event")                ? form.aboutThisEvent
                                                                             : form.timezone;
            if (now != typed)
                return false;
        }
        return true;
    }

    void checkDates(const EditDates &dates, WalkChecks &checks) const
    {
        if (!dates.start)
            return;
        const QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
        // Without the row, or when a colleague set the start at or after the save's step, the
        // stored value says nothing about this save.
        if (!row || colleagueChangedEventSince(QStringLiteral("starts_at"), dates.step))
            return;
        checks.expect(WalkRule::shownIsTrue, dates.start->readsAt(row->value(QStringLiteral("starts_at")).toString()),
                      QStringLiteral("the edit of step %1 shown saved, and the start is %2, not %3")
                          .arg(dates.step)
                          .arg(row->value(QStringLiteral("starts_at")).toString(), dates.start->text()));
    }

    // --- seating ---
    std::optional<QJsonObject> layout() const
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
        if (!m_events->layouts.contains(key))
            return std::nullopt;
        return m_events->layouts.value(key);
    }
    // Seat → guest, on the stand-in and as shown.
    QMap<QUuid, QUuid> seatsHeld() const
    {
        QMap<QUuid, QUuid> seated;
        if (const std::optional<QJsonObject> row = layout()) {
            // The ids go through QUuid, so their letter case does not matter when the maps are
            // compared. For a seat listed twice the last guest stays, as insert replaces the
            // entry.
            for (const QJsonValue &a : row->value(QStringLiteral("assignments")).toArray())
                seated.insert(QUuid(a.toObject().value(QStringLiteral("seat_id")).toString()),
                              QUuid(a.toObject().value(QStringLiteral("guest_id")).toString()));
        }
        return seated;
    }
    QMap<QUuid, QUuid> seatsShown() const
    {
        QMap<QUuid, QUuid> seated;
        // A layout that is not loaded gives an empty map, the same as one where nobody sits.
        if (m_store.seatingLayout && m_store.seatingLayout->assignments) {
            for (const SeatingAssignment &a : *m_store.seatingLayout->assignments)
                seated.insert(a.seatId, a.guestId);
        }
        return seated;
    }
    QList<QUuid> shownSeats() const
    {
        QList<QUuid> seats;
        if (!m_store.seatingLayout || !m_store.seatingLayout->elements)
            return seats;
        for (const SeatingElement &element : *m_store.seatingLayout->elements) {
            // An element without a seat list adds nothing, rather than ending the loop.
            for (const SeatingSeat &seat : element.seats.value_or(QList<SeatingSeat>()))
                seats.append(seat.id);
        }
        return seats;
    }
    QList<QUuid> freeShownSeats() const
    {
        const QMap<QUuid, QUuid> seated = seatsShown();
        QList<QUuid> free;
        for (const QUuid &seat : shownSeats()) {
            if (!seated.contains(seat))
                free.append(seat);
        }
        return free;
    }

    QCoro::Task<void> seatWrite(EditorSeatPress press, EventsState::RosterWrite kind, QCoro::Task<bool> task)
    {
        // Taken before the wait, so the answers to earlier requests stay outside the range.
        press.ledgerFrom = ledger().answered.size();
        press.step = step();
        // A press while the same kind of change runs does nothing of its own.
        const bool busyBefore = m_store.rosterWrite(kind).busy();
        // One counter serves every kind of press that comes through here, because they share the
        // store's seatingError: once a newer press has started, the line may be the newer one's.
        const int generation = ++m_seatGeneration;
        // Shared with the wrapper below, which may write it after this coroutine has left a held
        // request behind. Empty means not ended yet, false means ended without success.
        auto result = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes what it needs as parameters, which live in the
        // coroutine's frame; captures would be gone with the temporary lambda while the task is
        // still suspended.
        QCoro::Task<void> running = [](QCoro::Task<bool> inner, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            const bool done = co_await std::move(inner);
            *out = done;
        }(std::move(task), result);
        QCoro::Task<void> waiting = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting);
        if (!*result || generation != m_seatGeneration || busyBefore)
            co_return; // held, or another seating press ran beside it (one error line)
        press.ledgerTo = ledger().answered.size();
        // A true answer is a success only with no error line beside it; otherwise the text
        // decides.
        press.shown = **result && !m_store.seatingError ? ShownOutcome::success() : shownFromErrorText(m_store.seatingError);
        // A false answer with no text to explain it must not pass as a success, so the outcome is
        // emptied and the press makes no claim.
        if (!**result && press.shown.kind == ShownOutcome::Kind::success)
            press.shown = ShownOutcome();
        m_seatPresses.push_back(press);
    }
    // A change that answers nothing: its slot's outcome tells.
    static QCoro::Task<bool> slotApplied(QCoro::Task<void> task, EventsState *store, EventsState::RosterWrite kind)
    {
        co_await std::move(task);
        // Read right after the task has ended, before another change can use the slot. No outcome
        // at all counts as not applied.
        const bool applied = store->rosterWrite(kind).outcome() && store->rosterWrite(kind).outcome()->isApplied();
        co_return applied;
    }

    QCoro::Task<void> assign(WalkRandom &random)
    {
        const QList<QUuid> free = freeShownSeats();
        // Without a loaded layout, a free seat and a waiting guest there is nothing to press, and
        // no record is made.
        if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || free.isEmpty() || m_store.unassignedGuests.isEmpty())
            co_return;
        const UnassignedGuest guest = m_store.unassignedGuests.at(random.below(int(m_store.unassignedGuests.size())));
        const QUuid seat = free.at(random.below(int(free.size())));
        EditorSeatPress press = editorSeatPress(QStringLiteral("assign"), editorRpcPath(EventsService::kAssignSeatProcedure), seat, guest.guestId);
        QCoro::Task<void> writing = seatWrite(
            press, EventsState::RosterWrite::assignSeat, m_store.assignSeat(AssignSeatParam::forUnassigned(*m_store.seatingLayout->layoutId, seat, guest), m_scene.eventId));
        co_await std::move(writing);
    }

    QCoro::Task<void> move(WalkRandom &random)
    {
        const QMap<QUuid, QUuid> seated = seatsShown();
        const QList<QUuid> free = freeShownSeats();
        if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || seated.isEmpty() || free.isEmpty())
            co_return;
        const QList<QUuid> taken = seated.keys();
        const QUuid from = taken.at(random.below(int(taken.size())));
        const QUuid to = free.at(random.below(int(free.size())));
        EditorSeatPress press = editorSeatPress(QStringLiteral("move"), editorRpcPath(EventsService::kMoveSeatProcedure), to, seated.value(from));
        QCoro::Task<void> writing =
            seatWrite(press, EventsState::RosterWrite::moveSeat, m_store.moveSeat(*m_store.seatingLayout->layoutId, seated.value(from), to, m_scene.eventId));
        co_await std::move(writing);
    }

    QCoro::Task<void> unassign(WalkRandom &random)
    {
        const QMap<QUuid, QUuid> seated = seatsShown();
        if (!m_store.seatingLayout || !m_store.seatingLayout->layoutId || seated.isEmpty())
            co_return;
        const QList<QUuid> taken = seated.keys();
        const QUuid seat = taken.at(random.below(int(taken.size())));
        // The null guest is the expectation that the seat is empty afterwards.
        EditorSeatPress press = editorSeatPress(QStringLiteral("unassign"), editorRpcPath(EventsService::kUnassignSeatProcedure), seat, QUuid());
        QCoro::Task<void> writing =
            seatWrite(press, EventsState::RosterWrite::unassignSeat,
                      slotApplied(m_store.unassignSeat(*m_store.seatingLayout->layoutId, seat, m_scene.eventId), &m_store,
                                  EventsState::RosterWrite::unassignSeat));
        co_await std::move(writing);
    }

    QCoro::Task<void> addTable(WalkRandom &random)
    {
        if (!m_store.seatingLayout)
            co_return;
        CreateElementParam params;
        params.pEventId = m_scene.eventId;
        // A layout shown without a version is sent as 0.
        params.pLayoutVersion = m_store.seatingLayout->layoutVersion.value_or(0);
        params.pElementType = QStringLiteral("round_table");
        params.pLabel = walk_values::name(random, 40);
        // As below(n) stays under n, the capacity runs from 2 to 7 and the position from 200 to
        // 799 across and from 200 to 599 down.
        params.pCapacity = 2 + random.below(6);
        params.pPosition = QMap<QString, double>{{QStringLiteral("x"), 200.0 + random.below(600)},
                                                 {QStringLiteral("y"), 200.0 + random.below(400)}};
        const QString label = params.pLabel;
        // Noted before the press and kept even if it fails: checkSeatedOnce() allows as many
        // tables of a label as there were presses with it, so each press must be in the list.
        m_tableLabels.append(label);
        QCoro::Task<bool> creating = m_store.createSeatingElement(params, 0);
        // The answer is dropped, so what the console shows for this press is not judged, only how
        // many tables came of it.
        QCoro::Task<void> waiting = untilDoneOrHeld(asVoid(std::move(creating)));
        co_await std::move(waiting);
    }
    static QCoro::Task<void> asVoid(QCoro::Task<bool> task) { co_await std::move(task); }

    QCoro::Task<void> capacity(WalkRandom &random)
    {
        if (!m_store.seatingLayout || !m_store.seatingLayout->elements || m_store.seatingLayout->elements->isEmpty())
            co_return;
        const QList<SeatingElement> &elements = *m_store.seatingLayout->elements;
        const SeatingElement element = elements.at(random.below(int(elements.size())));
        // Grows or shrinks the table by one, with even odds. An empty result means there is no
        // such edit to send, and the press ends there.
        const std::optional<seating::StructureEdit> change =
            seating::capacityEdit(element, m_store.seatingLayout, random.chance(50) ? 1 : -1);
        if (!change)
            co_return;
        QCoro::Task<void> saving = untilDoneOrHeld(SeatingLayoutSaves::of(m_store).saveCapacity(m_scene.eventId, *change));
        co_await std::move(saving);
    }

    // Two claims are tested in different ways: a failure against the answers that came during the
    // press, a success against the seats held now.
    void judgeSeat(const EditorSeatPress &press, WalkChecks &checks) const
    {
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
        if (press.shown.kind == ShownOutcome::Kind::failure) {
            bool applied = false;
            // An answer in the 200 range to the press's own procedure proves that the change was
            // made. The bound on the ledger's size keeps the index valid.
            for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger().answered.size(); ++i) {
                const WalkLedger::Answered &a = ledger().answered.at(i);
                applied = applied || (a.path == press.procedure && a.status >= 200 && a.status < 300);
            }
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" was made, and shown ") + shown);
        }
        // A colleague's change at the same step or later may have moved or unseated the guest, so
        // the seats prove nothing any more: for a press at step 8, a change at step 9 excuses it,
        // one at step 7 does not.
        if (press.shown.kind != ShownOutcome::Kind::success || m_colleagueSeatedAt >= press.step)
            return;
        const QMap<QUuid, QUuid> held = seatsHeld();
        if (press.guest.isNull())
            checks.expect(WalkRule::shownIsTrue, !held.contains(press.seat), what + QStringLiteral(" shown made, and the seat is taken"));
        else
            checks.expect(WalkRule::shownIsTrue, held.value(press.seat) == press.guest,
                          what + QStringLiteral(" shown made, and the guest is not on the seat"));
    }

    void checkSeatedOnce(WalkChecks &checks) const
    {
        // Turns seat to guest into guest to number of seats. The map by seat cannot hold a seat
        // twice, but it can hold one guest under two seats, which gives a count of 2 here.
        QMap<QUuid, int> seatsOf;
        const QMap<QUuid, QUuid> held = seatsHeld();
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            ++seatsOf[it.value()];
        for (auto it = seatsOf.cbegin(); it != seatsOf.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest sits on %1 seats").arg(it.value()));
        // One table per press.
        if (const std::optional<QJsonObject> row = layout()) {
            // A label drawn by two presses is listed twice and allows two tables; it is then
            // checked twice, with the same result.
            for (const QString &label : m_tableLabels) {
                int count = 0;
                for (const QJsonValue &e : row->value(QStringLiteral("elements")).toArray())
                {
                    const QString stored = e.toObject().value(QStringLiteral("label")).toString();
                    // The stored label may be the drawn one or its trimmed form; a table that fits
                    // both still counts once.
                    count += stored == label || stored == label.trimmed() ? 1 : 0;
                }
                checks.expect(WalkRule::once, count <= m_tableLabels.count(label),
                              QStringLiteral("the table \"%1\" was made %2 times").arg(label).arg(count));
            }
        }
    }

    // --- sends ---
    qsizetype mailsOf(const QString &function, const QStringList &scope) const
    {
        qsizetype count = 0;
        // Recipients are matched as exact text, so a scope must hold its ids in the same upper
        // case as the mails; recipientsOf() sees to that.
        for (const localbackend::EventMailStandIn::Mail &m : m_mail->mails)
            count += m.function == function && (scope.isEmpty() || scope.contains(m.recipient)) ? 1 : 0;
        return count;
    }
    static QStringList recipientsOf(const QList<QUuid> &ids)
    {
        QStringList out;
        for (const QUuid &id : ids)
            out.append(uuidText(id).toUpper());
        return out;
    }

    // A send's button is off while its run (its reads after the receipt
    // included) goes on: a press then finds only the last run's line.
    bool sendBlockOff() const { return m_store.isSendingLegacyInvitations() || m_store.isSendingReminders(); }

    // Starts a send, waits until it ends or is held back, and queues it for judgeSend() if the
    // line read is surely its own. The second press comes as a function and not as a task, so it
    // is made only once the first is under way.
    QCoro::Task<void> sendRun(EditorSendPress press, QCoro::Task<void> task, bool twice, std::function<QCoro::Task<void>()> second,
                              std::function<ShownOutcome()> shown)
    {
        press.step = step();
        // The baseline for the press: mails from earlier presses are already in it and so are not
        // laid at this one's door.
        press.mailsBefore = mailsOf(press.function, press.scope);
        // The map starts a missing entry at 0, so the first press of a function gets 1.
        const int generation = ++m_sendGeneration[press.function];
        // What the press shows is read the moment it ends: a later press
        // (the controls' check while writes are blocked) may run before this
        // loop looks again, and its outcome is no part of this one.
        auto ended = std::make_shared<std::optional<SendEnd>>();
        auto state = std::make_shared<detail::AwaitState<void>>();
        // Until it is judged, the send owns the line it is judged by: the
        // blocked controls' presses would write theirs there.
        ++m_sendsUnjudged;
        // Driven apart from this coroutine rather than awaited, so the loop below can leave while
        // an answer is held back and the send goes on by itself.
        detail::drive<void>(endedShowing(std::move(task), ended, shown,
                                         [this, function = press.function, scope = press.scope] {
                                             return mailsOf(function, scope);
                                         }),
                            state);
        if (twice) {
            // The same button pressed again while the first runs.
            QCoro::Task<void> again = untilDoneOrHeld(second());
            co_await std::move(again);
        }
        while (!state->done && m_standIn.suspendedRequests().isEmpty()) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        // Lowered before any return below; left raised, it would make controls() return nothing
        // for the rest of the walk.
        --m_sendsUnjudged;
        // A send dropped here has no line to answer for, but its mails are still in the record and
        // fall under checkMailsOnce().
        if (!state->done || !*ended || twice || generation != m_sendGeneration[press.function])
            co_return;
        press.mailsAfter = (*ended)->mails;
        press.shown = (*ended)->shown;
        m_sendPresses.push_back(press);
    }

    // Line and count belong together, as both describe the moment the send ended.
    struct SendEnd
    {
        ShownOutcome shown;
        qsizetype mails = 0;
    };

    // Both functions are taken by value into the coroutine's frame, since the caller may be gone
    // when a held send ends at last. Nothing suspends between the end of the task and the two
    // reads.
    static QCoro::Task<void> endedShowing(QCoro::Task<void> task, std::shared_ptr<std::optional<SendEnd>> ended,
                                          std::function<ShownOutcome()> shown, std::function<qsizetype()> mails)
    {
        co_await std::move(task);
        *ended = SendEnd{shown(), mails()};
    }

    ShownOutcome legacySendShown() const
    {
        if (m_store.legacyInvitationsError) {
            // Each constant keeps its own reading: a text with characters outside ASCII, read as
            // Latin-1, would never equal the shown one, and an unclear send would be judged as a
            // failed one.
            if (m_store.legacyInvitationsError->contains(QLatin1String(" unconfirmed"))
                || *m_store.legacyInvitationsError == QLatin1String(WriteOutcome::kUnclearText)
                || *m_store.legacyInvitationsError == QString::fromUtf8(WriteOutcome::kCheckingText))
                return ShownOutcome::unclear(*m_store.legacyInvitationsError);
            return ShownOutcome::failure(*m_store.legacyInvitationsError);
        }
        return m_store.legacySendFeedback ? ShownOutcome::success() : ShownOutcome();
    }
    ShownOutcome stdShown() const
    {
        if (m_store.stdError) {
            const QString &text = *m_store.stdError;
            // The send's own unclear wording is tested besides the two general ones; missed, it
            // would fall through to the failure below.
            if (text == QString::fromUtf8(send_kit::kSendUnclearText) || text == QLatin1String(WriteOutcome::kUnclearText)
                || text == QString::fromUtf8(WriteOutcome::kCheckingText))
                return ShownOutcome::unclear(text);
            return ShownOutcome::failure(text);
        }
        return m_store.stdSendFeedback ? ShownOutcome::success() : ShownOutcome();
    }
    ShownOutcome reminderShown() const
    {
        // No line claims nothing, so the press is queued with an empty outcome.
        if (!m_store.reminderMessage)
            return {};
        // The e-mails' count leads the line whenever they went, whatever
        // became of the pushes after them.
        if (!m_store.reminderFailed || m_store.reminderMessage->startsWith(QLatin1String("Reminders sent: ")))
            return ShownOutcome::success();
        if (*m_store.reminderMessage == QLatin1String(EventsState::kRemindersUnclearText))
            return ShownOutcome::unclear(*m_store.reminderMessage);
        return ShownOutcome::failure(*m_store.reminderMessage);
    }

    QCoro::Task<void> sendInvitations(bool twice)
    {
        if (sendBlockOff())
            co_return;
        EditorSendPress press = editorSendPress(QStringLiteral("the invitations' send"), EventsService::kSendEventInviteFunction);
        press.scope = recipientsOf(m_scene.toInvite + m_invitees);
        // Gathered before the store's send is called, so due holds the state that the press found.
        for (const QJsonObject &invitation : m_mail->legacyInvitations) {
            if (QUuid(invitation.value(QStringLiteral("event_id")).toString()) == m_scene.eventId
                && invitation.value(QStringLiteral("delivery_status")).toString() == QLatin1String("pending"))
                press.due.append(invitation.value(QStringLiteral("invitation_id")).toString().toUpper());
        }
        QCoro::Task<void> running = sendRun(
            press, m_store.createAndSendLegacyInvitations(m_scene.eventId), twice,
            [this] { return m_store.createAndSendLegacyInvitations(m_scene.eventId); }, [this] { return legacySendShown(); });
        co_await std::move(running);
    }
    QCoro::Task<void> sendStd(bool twice)
    {
        if (m_store.isSendingStd())
            co_return;
        EditorSendPress press = editorSendPress(QStringLiteral("the save-the-date's send"), EventsService::kSendEventStdFunction);
        // The save-the-date goes by guest and not by invitation, so the ids here are those of the
        // guest rows, late guests included.
        for (const QJsonObject &guest : m_mail->legacyGuests) {
            const QString id = guest.value(QStringLiteral("id")).toString().toUpper();
            if (QUuid(guest.value(QStringLiteral("event_id")).toString()) == m_scene.eventId
                && m_mail->mailsTo(press.function, id) == 0)
                press.due.append(id);
        }
        QCoro::Task<void> running = sendRun(
            press, m_store.sendStd(m_scene.eventId), twice, [this] { return m_store.sendStd(m_scene.eventId); },
            [this] { return stdShown(); });
        co_await std::move(running);
    }
    QCoro::Task<void> sendReminders(bool twice)
    {
        if (sendBlockOff())
            co_return;
        EditorSendPress press = editorSendPress(QStringLiteral("the reminders' send"), EventsService::kSendEventInviteFunction);
        // Limits the counts to invitations due a reminder; otherwise an invitation mailed
        // meanwhile would look like a mail of a reminders' send shown as failed.
        press.scope = recipientsOf(m_scene.toRemind);
        QCoro::Task<void> running = sendRun(
            press, m_store.sendReminders(m_scene.eventId), twice, [this] { return m_store.sendReminders(m_scene.eventId); },
            [this] { return reminderShown(); });
        co_await std::move(running);
    }

    // Offered only while the store counts reminders to retry for this event, and pressed singly;
    // after that it is recorded and judged like a first reminders' send.
    QCoro::Task<void> retryReminders()
    {
        EditorSendPress press = editorSendPress(QStringLiteral("the reminders' retry"), EventsService::kSendEventInviteFunction);
        press.scope = recipientsOf(m_scene.toRemind);
        QCoro::Task<void> running = sendRun(
            press, m_store.retryFailedReminders(m_scene.eventId), false,
            [this] { return m_store.retryFailedReminders(m_scene.eventId); }, [this] { return reminderShown(); });
        co_await std::move(running);
    }

    void judgeSend(const EditorSendPress &press, WalkChecks &checks) const
    {
        // Asks for at least one mail, not exactly one, because a second one is checkMailsOnce()'s
        // concern.
        if (press.shown.kind == ShownOutcome::Kind::success) {
            for (const QString &recipient : press.due)
                checks.expect(WalkRule::shownIsTrue, m_mail->mailsTo(press.function, recipient) >= 1,
                              press.what + QStringLiteral(" of step %1 shown sent, and one due it was never mailed").arg(press.step));
        }
        // Uses the counts stored with the press instead of the record as it is now, to which later
        // sends may have added.
        if (press.shown.kind == ShownOutcome::Kind::failure)
            checks.expect(WalkRule::shownIsTrue, press.mailsAfter == press.mailsBefore,
                          press.what + QStringLiteral(" of step %1 mailed %2, and shows: ")
                                           .arg(press.step)
                                           .arg(press.mailsAfter - press.mailsBefore)
                              + press.shown.text);
    }

    // Once: an invitation is e-mailed once and reminded once; a guest gets
    // one save-the-date.
    void checkMailsOnce(WalkChecks &checks) const
    {
        // Works on the record of the whole walk, so two mails to one recipient are found even when
        // they came from different presses, from the colleague or from a send that was not judged.
        const QString invite = QString::fromLatin1(EventsService::kSendEventInviteFunction);
        const QString std = QString::fromLatin1(EventsService::kSendEventStdFunction);
        for (const QUuid &id : m_scene.toInvite + m_invitees) {
            const qsizetype count = m_mail->mailsTo(invite, uuidText(id).toUpper());
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("an invitation was e-mailed %1 times").arg(count));
        }
        for (const QUuid &id : m_scene.toRemind) {
            const qsizetype count = m_mail->mailsTo(invite, uuidText(id).toUpper());
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("a reminder was e-mailed %1 times").arg(count));
        }
        // Grouped by whoever was mailed and not by a list of known ids, so guests added during the
        // walk are covered as well.
        QMap<QString, int> stdMails;
        for (const localbackend::EventMailStandIn::Mail &m : m_mail->mails) {
            if (m.function == std)
                ++stdMails[m.recipient];
        }
        for (auto it = stdMails.cbegin(); it != stdMails.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= 1, QStringLiteral("a guest got %1 save-the-dates").arg(it.value()));
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueEdits(WalkRandom &random, QString column)
    {
        QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
        if (!row)
            co_return;
        // The mark in the text sets the value apart from what the operator types, so a check can
        // tell whose value the row holds.
        const QString value = column == QLatin1String("title") ? walk_values::name(random) + QStringLiteral(" (colleague)")
                                                                : QStringLiteral("Colleague: ") + walk_values::name(random);
        row->insert(column, value);
        // As the service stamps every change of the row.
        row->insert(QStringLiteral("updated_at"), QStringLiteral("2031-01-10T09:00:%1Z").arg(step() % 60, 2, 10, QLatin1Char('0')));
        // Published once value and stamp are both in. The stamp's seconds are the step modulo 60,
        // padded to two digits: step 75 gives 15, step 5 gives 05, so the time stays valid however
        // long the walk is.
        m_events->publishEvents();
        // The book has to know of the change, or the colleague's value would look like an
        // operator's write gone wrong.
        m_book.colleague(step(), QStringLiteral("event"), uuidText(m_scene.eventId), column, value);
        m_colleagueEventChanges.push_back({column, step()});
        co_return;
    }

    bool colleagueChangedEventSince(const QString &column, int since) const
    {
        // A change at the very step asked about counts, because the order within one step is not
        // recorded.
        return std::any_of(m_colleagueEventChanges.cbegin(), m_colleagueEventChanges.cend(),
                           [&](const std::pair<QString, int> &c) { return c.first == column && c.second >= since; });
    }

    // Another operator makes an event of the same title and start as the
    // operator's latest create, elsewhere.
    QCoro::Task<void> colleagueCreatesAlike(WalkRandom &random)
    {
        if (m_creates.empty())
            co_return;
        // The latest create in whatever state: it may still await its answer, which is when a
        // look-alike is easiest to mistake for it.
        const CreatePress &press = *m_creates.back();
        const QString id = uuidText(QUuid::createUuid()).toLower();
        // A typed start that gives no instant is replaced by a fixed one, so the row has a start
        // in either case.
        const std::optional<QDateTime> start = press.form->startInstant();
        // Title and start match the press, while the venue is the colleague's own and the type is
        // not among those that create() draws, so a mix-up shows in the stored fields.
        QJsonObject row{{QStringLiteral("id"), id},
                        {QStringLiteral("tenant_id"), uuidText(m_events->tenant()).toLower()},
                        {QStringLiteral("title"), press.title},
                        {QStringLiteral("starts_at"), start ? event_form::isoText(*start) : QStringLiteral("2031-05-01T18:00:00Z")},
                        {QStringLiteral("timezone"), random.chance(50) ? press.zone : QStringLiteral("UTC")},
                        {QStringLiteral("venue_name"), kEditorColleagueVenue},
                        {QStringLiteral("event_type"), QStringLiteral("meeting")},
                        {QStringLiteral("status"), QStringLiteral("planning")},
                        {QStringLiteral("created_at"), QStringLiteral("2031-01-10T09:00:00Z")}};
        // Noted before the event is added and published, so madeBy() leaves it out from its first
        // moment.
        m_colleagueEvents.insert(id);
        m_events->events.append(row);
        m_events->publishEvents();
        co_return;
    }

    // Another desk seats a guest who waits, or unseats one.
    QCoro::Task<void> colleagueSeats(WalkRandom &random)
    {
        const QString key = localbackend::EventsStandIn::key(uuidText(m_scene.eventId));
        if (!m_events->layouts.contains(key))
            co_return;
        QJsonObject &row = m_events->layouts[key];
        QJsonArray assignments = row.value(QStringLiteral("assignments")).toArray();
        // Taken before anything changes, so free seats and waiting guests are worked out from the
        // same state.
        const QMap<QUuid, QUuid> held = seatsHeld();
        // The seats the layout has now (a smaller table has fewer).
        QList<QUuid> free;
        for (const QJsonValue &element : row.value(QStringLiteral("elements")).toArray()) {
            for (const QJsonValue &seat : element.toObject().value(QStringLiteral("seats")).toArray()) {
                const QUuid id(seat.toObject().value(QStringLiteral("id")).toString());
                if (!held.contains(id))
                    free.append(id);
            }
        }
        QList<QJsonObject> waiting;
        for (const QJsonObject &guest : m_events->guests.value(key)) {
            const QUuid id(guest.value(QStringLiteral("out_id")).toString());
            if (!held.values().contains(id))
                waiting.append(guest);
        }
        // Half of the draws seat a guest if a seat and a guest are there; every other case unseats
        // someone. When neither is possible the action returns early and leaves version and step
        // untouched.
        if (random.chance(50) && !free.isEmpty() && !waiting.isEmpty()) {
            const QJsonObject guest = waiting.at(random.below(int(waiting.size())));
            assignments.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                           {"seat_id", uuidText(free.at(random.below(int(free.size()))))},
                                           {"guest_id", guest.value("out_id")},
                                           {"guest_name", guest.value("out_display_name")},
                                           {"guest_kind", "member"},
                                           {"member_id", guest.value("out_member_id")}});
        } else if (!assignments.isEmpty()) {
            assignments.removeAt(random.below(int(assignments.size())));
        } else {
            co_return;
        }
        row.insert(QStringLiteral("assignments"), assignments);
        // Raises the version by one, from 1 to 2 for the first change, so a change the operator
        // sends with the version shown before can be told from a current one.
        row.insert(QStringLiteral("layout_version"), row.value(QStringLiteral("layout_version")).toInteger() + 1);
        // From here on, a seating press of this step or an earlier one is no longer judged by the
        // seats held.
        m_colleagueSeatedAt = step();
        co_return;
    }

    // Another desk reminds a guest who has not answered: the mail goes out
    // and the invitation carries the mark.
    QCoro::Task<void> colleagueReminds(WalkRandom &random)
    {
        // Two desks reminding the same guest at the same moment both mail
        // her (no read can tell them apart): the other desk reminds only
        // while this one's reminders are not out.
        if (m_store.isSendingReminders())
            co_return;
        QList<QJsonObject *> due;
        for (const QUuid &id : m_scene.toRemind) {
            QJsonObject *invitation = m_mail->invitation(uuidText(id));
            // Due means that the mark is not a text yet, whether it is absent or null; an id
            // without an invitation is passed over.
            if (invitation && !invitation->value(QStringLiteral("reminder_sent_at")).isString())
                due.append(invitation);
        }
        if (due.isEmpty())
            co_return;
        QJsonObject *invitation = due.at(random.below(int(due.size())));
        // The id is written in upper case, as the lookups spell it. The entry counts towards the
        // same limit of one mail as the operator's reminders, so a later one from the operator to
        // this guest breaks the rule.
        m_mail->mails.append({QString::fromLatin1(EventsService::kSendEventInviteFunction),
                              invitation->value(QStringLiteral("invitation_id")).toString().toUpper(),
                              invitation->value(QStringLiteral("recipient_email")).toString()});
        invitation->insert(QStringLiteral("reminder_sent_at"), QStringLiteral("2031-01-10T09:00:00Z"));
        co_return;
    }

    QCoro::Task<void> colleagueAddsInvitee()
    {
        // What comes back is the invitation's id, so the newcomer joins the invitations' scope and
        // the limit of one mail right away.
        m_invitees.append(m_hooks.addInvitee(m_scene.eventId));
        co_return;
    }

    // --- running ---
    // The operator's way to the walk's event from wherever a create left
    // them (a made event opens in its place).
    void backToEvent()
    {
        // An event already shown is not opened again, which would also ask for the overview tab.
        if (m_store.shownEventId() != m_scene.eventId)
            m_store.openEvent(m_scene.eventId, EventDetailTab::overview);
    }

    // A reload held back by a late answer may end after the walk: it stops
    // once the walk is gone.
    QCoro::Task<void> reloadAll()
    {
        const std::shared_ptr<bool> alive = m_alive;
        backToEvent();
        // Copied out like the flag above, since after an await the walk and its m_scene may be
        // gone.
        const QUuid eventId = m_scene.eventId;
        // Becomes null if the store is destroyed first. The flag speaks for the walk and this
        // pointer for the store, so both are asked after an await that another read follows.
        QPointer<EventsState> store(&m_store);
        QCoro::Task<void> event = store->refreshEvent(eventId, true);
        co_await std::move(event);
        if (!*alive || !store)
            co_return;
        QCoro::Task<void> detail = store->loadEventDetail(eventId, true);
        co_await std::move(detail);
        if (!*alive || !store)
            co_return;
        // The last read needs no such test after it, as nothing is touched any more.
        QCoro::Task<void> seating = store->loadSeatingLayout(eventId);
        co_await std::move(seating);
    }

    // An answer lost after the walk brought the session back pauses it again,
    // as the console does; the console's recovery brings it back.
    QCoro::Task<void> sessionBack()
    {
        AppState *app = m_store.appState();
        // Set before the app recovers, so that requests made by the recovery do not run into the
        // paused session.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        // Only a recovering gate is taken further; with any other, resetting the backend's session
        // state is all that happens.
        if (!app || app->sessionGate() != TovelSessionGate::recovering)
            co_return;
        QCoro::Task<void> recovered = app->handleRecovered();
        co_await std::move(recovered);
    }

    // The operator waits for what is still running to end.
    QCoro::Task<void> untilIdle()
    {
        // Bounded: 2000 turns of 5 milliseconds are at least 10 seconds, after which it returns
        // without an error. A create or send that still runs then is reported by settled().
        for (int turn = 0; turn < 2000; ++turn) {
            const bool running = std::any_of(m_creates.cbegin(), m_creates.cend(),
                                             [](const std::shared_ptr<CreatePress> &p) { return p->form->isSaving; })
                || editSaving() || busy();
            if (!running)
                co_return;
            QCoro::Task<void> pause = sleepFor(std::chrono::milliseconds(5), CancelToken());
            co_await std::move(pause);
        }
    }

    QCoro::Task<void> untilDoneOrHeld(QCoro::Task<void> task)
    {
        // The namespace is spelled out because the plain name would find this member, which takes
        // one argument.
        return orvo::test::untilDoneOrHeld(m_standIn, std::move(task));
    }

    StandIn &m_standIn;
    EventsState &m_store;
    std::shared_ptr<localbackend::EventsStandIn> m_events;
    std::shared_ptr<localbackend::EventMailStandIn> m_mail;
    Hooks m_hooks;
    Scene m_scene;
    WalkRecordBook m_book;
    // Not cleared during a walk, as checkCreates() counts again what each press made. It may grow
    // while a coroutine waits, so no reference into its storage may be kept across an await.
    std::vector<std::shared_ptr<CreatePress>> m_creates;
    // Only the latest edit, finished or not; a save still out is kept alive by m_editsOut as well.
    std::shared_ptr<EditPress> m_edit;
    std::vector<EditDates> m_editDates;
    std::vector<EditOut> m_editsOut;
    std::vector<EditorSeatPress> m_seatPresses;
    std::vector<EditorSendPress> m_sendPresses;
    QSet<QString> m_colleagueEvents;
    std::vector<std::pair<QString, int>> m_colleagueEventChanges;
    QStringList m_tableLabels;
    QList<QUuid> m_invitees;
    // Stays below the steps of the presses until the colleague first seats someone, so no press is
    // excused before that.
    int m_colleagueSeatedAt = -1;
    int m_seatGeneration = 0;
    // Keyed by function and not by kind of send, so invitations and reminders use the same entry.
    QMap<QString, int> m_sendGeneration;
    int m_sendsUnjudged = 0;
    // Running reloads hold a share of it, which lets them read it after this object is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Adds the scene and the hooks that the walk needs to the Events store's fixture. The seeded and
// the replayed tests both build on it, so they start from the same kind of scene.
class EventsEditorWalkFixture : public EventsStateTest
{
protected:
    void SetUp() override
    {
        // The skip returns before the base class is set up, so an ordinary test run does not pay
        // for it, and GoogleTest then leaves the test's body out as well.
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.event-editor";
        EventsStateTest::SetUp();
    }

    // Points at members of the fixture, so it is valid only while the fixture lives.
    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain, session}; }

    // A dinner with three member guests, one seated at its table of four,
    // two invitations waiting to be e-mailed and two due a reminder.
    EventsEditorWalkStore::Scene scene()
    {
        EventsEditorWalkStore::Scene made;
        // The zone changes its clocks twice a year and the venue holds an "&", so both are at
        // stake even before the first edit.
        made.eventId = addEvent(QStringLiteral("Spring Gala"), QStringLiteral("dinner"),
                                QJsonObject{{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                            {QStringLiteral("venue_name"), QStringLiteral("Hall & Garden")},
                                            {QStringLiteral("city"), QStringLiteral("Paris")},
                                            {QStringLiteral("description_short"), QStringLiteral("An evening")},
                                            {QStringLiteral("personal_note_enabled"), true},
                                            {QStringLiteral("guest_ground"), QStringLiteral("dark")},
                                            {QStringLiteral("reminder_mode"), QStringLiteral("none")},
                                            {QStringLiteral("companions_mode"), QStringLiteral("global")}});
        QList<QJsonObject> guests;
        // Read as UTF-8, since one of the names has a letter outside Latin-1.
        for (const char *name : {"Dan Brown", "Eva Ślusarz", "Fay & Co"})
            guests.append(addGuest(made.eventId, QString::fromUtf8(name)));
        made.layoutId = QUuid::createUuid();
        made.tableId = QUuid::createUuid();
        QJsonArray seats;
        // Makes as many seats as the table's capacity of 4 below. Positions count from 0 and
        // labels from 1, so position 3 is T1-4.
        for (int i = 0; i < 4; ++i) {
            made.seats.append(QUuid::createUuid());
            seats.append(QJsonObject{{"id", uuidText(made.seats.last()).toLower()},
                                     {"seat_label", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"seat_identifier", QStringLiteral("T1-%1").arg(i + 1)},
                                     {"position_index", i}});
        }
        const QJsonObject table{{"id", uuidText(made.tableId)}, {"element_type", "round_table"}, {"label", "Table 1"},
                                {"capacity", 4},                 {"position_x", 600.0},           {"position_y", 400.0},
                                {"rotation", 0.0},               {"table_number", 1},             {"seats", seats}};
        const QJsonObject &seated = guests.first();
        // One of the three guests sits on the first seat, so from the first step there is someone
        // to move or unseat, two guests wait and three seats are free.
        const QJsonArray assignments{QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                 {"seat_id", uuidText(made.seats.first())},
                                                 {"guest_id", seated.value("out_id")},
                                                 {"guest_name", seated.value("out_display_name")},
                                                 {"guest_kind", "member"},
                                                 {"member_id", seated.value("out_member_id")}}};
        events->layouts.insert(localbackend::EventsStandIn::key(uuidText(made.eventId)),
                               QJsonObject{{"layout_id", uuidText(made.layoutId)},
                                           {"layout_type", "dinner"},
                                           {"layout_version", 1},
                                           {"transform_version", 1},
                                           {"is_locked", false},
                                           {"published_at", QJsonValue()},
                                           {"elements", QJsonArray{table}},
                                           {"assignments", assignments}});
        // Pending, and then answered by the next line: due an invitation but no reminder. Without
        // the answer both sends could mail these guests and break the limit of one mail per
        // invitation.
        made.toInvite = addInvitedLegacy(made.eventId, 2, QStringLiteral("pending"));
        answered(made.toInvite);
        made.toRemind = addInvitedLegacy(made.eventId, 2, QStringLiteral("sent"));
        return made;
    }

    // The guests of these invitations answered already: no reminder is due them.
    void answered(const QList<QUuid> &invitations)
    {
        for (const QUuid &id : invitations) {
            if (QJsonObject *row = mail->invitation(uuidText(id)))
                row->insert(QStringLiteral("rsvp_status"), QStringLiteral("accepted"));
        }
        // Published once, after all the rows have changed.
        mail->publishTables(standIn.backend());
    }

    QUuid addInvitee(const QUuid &eventId)
    {
        const QUuid guest = QUuid::createUuid();
        const QUuid invitation = QUuid::createUuid();
        // The counter goes into the e-mail and the token, so several late guests stay distinct
        // within one test.
        const QString email = QStringLiteral("late%1@example.test").arg(++m_invitees);
        mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(guest)},
                                              {QStringLiteral("event_id"), uuidText(eventId)},
                                              {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                              {QStringLiteral("recipient_name"), QStringLiteral("Late Guest")},
                                              {QStringLiteral("recipient_email"), email}});
        // Tied to the guest row by legacy_guest_id. Pending and accepted at once, like the
        // invitations in toInvite, it is due an invitation but no reminder, while the guest row
        // makes the same person due a save-the-date.
        mail->legacyInvitations.append(QJsonObject{{QStringLiteral("invitation_id"), uuidText(invitation)},
                                                   {QStringLiteral("event_id"), uuidText(eventId)},
                                                   {QStringLiteral("legacy_guest_id"), uuidText(guest)},
                                                   {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                   {QStringLiteral("invite_token"), QStringLiteral("late-%1").arg(m_invitees)},
                                                   {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                                   {QStringLiteral("rsvp_status"), QStringLiteral("accepted")},
                                                   {QStringLiteral("recipient_email"), email}});
        // Both rows are in place by now, so no read finds the invitation without its guest.
        mail->publishTables(standIn.backend());
        // The invitation's id and not the guest's, because mails of the invite function are
        // counted by invitation.
        return invitation;
    }

    EventsEditorWalkStore walkStore()
    {
        EventsEditorWalkStore::Hooks hooks;
        // The hooks hold the fixture by pointer; the walk they go into is a local of the test's
        // body and ends before the fixture does.
        hooks.make = [this] { return scene(); };
        hooks.load = [this](QUuid eventId) {
            openAndLoad(eventId);
            // The seating is loaded by a call of its own and awaited here, so that the first
            // seating action finds a layout to work on.
            await(store->loadSeatingLayout(eventId), kStandInFinishes);
        };
        hooks.addInvitee = [this](QUuid eventId) { return addInvitee(eventId); };
        // Built directly in the caller's variable, so returning it by value needs neither a copy
        // nor a move, which the class does not offer.
        return EventsEditorWalkStore(standIn, *store, events, mail, std::move(hooks));
    }

private:
    int m_invitees = 0;
};

// Each seed is a test of its own, so one that fails can be run alone.
class EventsEditorWalkTest : public EventsEditorWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsEditorWalkTest, HoldsTheSixRules)
{
    EventsEditorWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

// The seeds are asked for when GoogleTest registers the tests, before any fixture exists.
INSTANTIATE_TEST_SUITE_P(EventsEditor, EventsEditorWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
struct EditorTrace
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char *name;
    // A seed and then the steps in order, parted by semicolons. "op:" and "colleague:" name
    // actions of the walk's store, "net:" puts a fault on one of its requests, and "inside:" ties
    // a colleague's action to a request, as in "inside:seat@invite-mail".
    const char *trace;
};

class EventsEditorWalkTraceTest : public EventsEditorWalkFixture, public ::testing::WithParamInterface<EditorTrace>
{
};

TEST_P(EventsEditorWalkTraceTest, Holds)
{
    EventsEditorWalkStore walked = walkStore();
    // Replays the recorded steps on a store and scene built as for the seeded test, so the names
    // in the trace must still be ones that the store offers.
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

// Long traces are neighbouring literals that the compiler joins, so every piece but the last has
// to end with its own semicolon and blank. A name changed in operatorActions(), colleagueActions()
// or requests() has to be changed here too.
const EditorTrace kEditorTraces[] = {
    // The save's answer was lost after it was made: it said the save failed
    // (the form offered to save again) instead of checking the event.
    {"ALostSaveIsChecked",
     "seed 269: op:send-std; net:AppliedThenCheckFails@update-event; op:send-reminders; op:capacity; op:edit"},
    // The edit sent every field as the form had read it, and put back the
    // description a colleague had changed meanwhile.
    {"AnEditSendsOnlyWhatChanged", "seed 161: op:add-table; colleague:edit-description; op:assign; op:edit"},
    // A create whose answer was lost took a colleague's event of the same
    // title and start for the one it made.
    {"ALostCreateIsNoColleaguesEvent",
     "seed 78: op:send-reminders; op:send-invitations; colleague:invitee; net:AppliedThen504@create-event; "
     "op:send-reminders-twice; op:create; op:send-std-twice; op:send-reminders; net:AppliedThenDropped@create-element; "
     "op:move; colleague:create-alike; net:ErrorWithoutSuccess@invite-mail; session:back"},
    // The members' reminder went, its answer was lost, and the check found
    // no reminder mark (the stand-in never set one): shown not sent.
    {"ALostMembersReminderIsFoundSent",
     "seed 36: op:send-invitations; op:edit; net:AppliedThenTimedOut@member-reminders; colleague:seat; net:release; "
     "op:send-reminders"},
    // The reminder e-mails went, the members' push after them failed: the
    // line said "The change was not saved", as if nobody had been mailed.
    {"MailedRemindersStaySaidWhenThePushFails",
     "seed 607: colleague:invitee; net:GateRecovering@std-mail; colleague:invitee; "
     "net:ServerErrorNotApplied@member-reminders; inside:create-alike@invite-mail; op:add-table; op:unassign; "
     "op:add-table; op:send-std-twice; op:send-invitations; op:send-std-twice; keychain:ok; op:edit; "
     "op:send-invitations; colleague:edit-venue; colleague:edit-venue; op:unassign; op:edit; colleague:edit-description; "
     "colleague:edit-title; op:create; op:create; colleague:seat; op:create; net:AppliedThenDropped@issue-std; "
     "net:AppliedThenTimedOut@unassign-seat; op:create; op:open-event; op:unassign; colleague:seat; op:add-table; "
     "session:back; colleague:seat; op:capacity; op:send-reminders"},
    // The save-the-dates went out and the answer was lost while a new guest
    // joined: the check counted her as one this send had missed.
    {"ALostSaveTheDateSendIsCheckedByItsOwnRecipients",
     "seed 828: op:reload; session:recovering; op:send-invitations-twice; colleague:edit-description; "
     "op:send-reminders; op:edit; session:back; net:LostThenCheckFails@invite-mail; inside:seat@invite-mail; "
     "op:capacity; op:send-reminders; op:send-invitations-twice; op:send-invitations-twice; op:capacity; "
     "session:back; session:paused; inside:edit-title@element-capacity; net:AppliedThenReadFails@invite-mail; "
     "inside:invitee@std-mail; inside:seat@update-event; net:release; inside:seat@member-reminders; "
     "colleague:edit-venue; op:edit; session:back; net:AppliedThenDropped@std-mail; keychain:refusing; "
     "colleague:edit-venue; op:capacity; op:send-invitations; op:send-std"},
    // A save was made, its answer lost, and a colleague changed one of its
    // fields before the check read the event: the check said "not saved".
    {"ALostSaveAColleagueChangedAfterIsUnclear",
     "seed 1342: op:assign; net:AppliedThenReadFails@create-legacy-invitations; net:release; colleague:invitee; "
     "op:send-reminders; op:send-std; op:create; net:Late@legacy-invitations; session:paused; "
     "net:RefusedWithCode@create-event; op:create; op:create; net:release; colleague:create-alike; "
     "net:Late@seating; net:RefusedWithCode@element-capacity; op:open-event; "
     "inside:edit-description@create-legacy-invitations; op:send-invitations; op:send-std-twice; "
     "colleague:edit-description; op:add-table; net:AppliedThen504@create-legacy-invitations; colleague:invitee; "
     "op:edit; session:back; net:GateRecovering@element-capacity; net:AppliedThen504@update-event; "
     "op:send-reminders-twice; op:capacity; op:send-std; op:edit-again; "
     "inside:edit-title@create-legacy-invitations; op:edit; colleague:create-alike; op:add-table; "
     "colleague:edit-description; net:AppliedThenTimedOut@create-legacy-invitations; "
     "net:AppliedThenCheckFails@create-element; op:assign"},
    // Another desk reminded a guest after the roster was read: the
    // reminders mailed her a second time from the roster as shown.
    {"AGuestRemindedElsewhereIsNotRemindedAgain",
     "seed 4: op:send-invitations-twice; colleague:remind; op:send-reminders-twice"},
    // A save was made, its answer lost, and its check cut short as the
    // session moved on: the form showed another failure's text as this
    // save's ("could not be completed") instead of saying it may be saved.
    {"AnUnsettledSaveSaysItMayBeSaved",
     "seed 3152: op:send-std-twice; colleague:edit-description; op:unassign; colleague:edit-venue; "
     "net:AppliedThenCheckFails@update-event; op:capacity; net:RefusedWithCode@create-event; session:readOnly; "
     "op:add-table; op:capacity; keychain:refusing; op:capacity; op:edit; op:edit; "
     "net:AppliedThenCheckFails@create-legacy-invitations; op:unassign; inside:edit-description@assign-seat; "
     "colleague:edit-venue; colleague:create-alike; op:create; op:edit-again; op:assign; op:edit-again; "
     "session:back; op:send-reminders-twice; colleague:edit-description; net:ErrorWithoutSuccess@std-mail; "
     "op:unassign; colleague:edit-description; op:send-invitations; net:AppliedThenDropped@unassign-seat; "
     "op:send-invitations; session:back; colleague:edit-venue; colleague:create-alike; net:release; "
     "net:GateRecovering@member-reminders; keychain:ok; op:assign; colleague:edit-description; "
     "net:AppliedThenTimedOut@assign-seat; op:send-reminders; inside:seat@std-mail; keychain:failsOnce; "
     "op:create; op:add-table; net:Late@events; session:back; inside:edit-venue@member-reminders; op:edit; "
     "op:send-std; session:signInRequired; colleague:edit-description; op:send-invitations; op:create-again; "
     "op:send-reminders-twice; op:create-again; op:assign; op:capacity; keychain:ok"},
    // The save-the-date pressed while its last run still read the state
    // back: the button is off then, and the walk took the last run's line
    // for this press's, with a guest added since left unmailed.
    {"APressOfABusySendIsNone",
     "seed 2121: op:edit; colleague:create-alike; net:release; op:send-reminders; colleague:edit-description; "
     "op:assign; net:AppliedThen504@create-element; op:unassign; colleague:edit-title; op:send-std-twice; "
     "op:send-reminders; op:send-std; net:Late@legacy-invitations; op:send-invitations; colleague:edit-venue; "
     "colleague:edit-description; net:AppliedThenTimedOut@create-element; net:AppliedThenReadFails@assign-seat; "
     "op:send-std-twice; op:add-table; keychain:ok; op:send-reminders; op:send-reminders-twice; op:unassign; "
     "net:ServerErrorNotApplied@unassign-seat; op:send-invitations; inside:create-alike@element-capacity; "
     "net:release; op:add-table; op:move; colleague:invitee; op:send-std"},
    // The session paused as a send ended: the walk pressed the blocked
    // send, whose refusal took the line the ended send was judged by.
    {"ABlockedPressLeavesAnEndedSendItsLine",
     "seed 1530: net:release; op:reload; op:move; op:send-invitations; colleague:invitee; op:edit; "
     "net:AppliedThenReadFails@std-mail; op:send-invitations-twice; op:send-reminders-twice; op:unassign; op:edit; "
     "session:readOnly; net:ReadFails@events; session:back; net:GateRecovering@unassign-seat; op:send-invitations; "
     "op:send-reminders; op:send-reminders; op:assign; op:send-invitations-twice; op:send-std; op:move; "
     "session:paused; op:send-invitations-twice"},
    // A colleague's title with blanks around it, then their next title the
    // console had not read: an edit of other fields sent the trimmed older
    // title as a change of its own and put it back over theirs.
    {"AnUntouchedTitleIsNotSent",
     "seed 2221: colleague:remind; colleague:edit-title; colleague:invitee; op:send-invitations-twice; op:send-std; "
     "colleague:edit-title; inside:edit-title@move-seat; op:send-reminders-twice; op:add-table; op:move; "
     "keychain:refusing; op:send-reminders; op:create; net:ServerErrorNotApplied@member-reminders; op:create; "
     "net:AppliedThenDropped@element-capacity; op:open-event; inside:invitee@events; op:send-std-twice; "
     "session:readOnly; op:move; net:AppliedThenReadFails@create-element; op:assign; keychain:ok; op:reload; "
     "colleague:edit-venue; op:capacity; op:assign; colleague:edit-venue; op:unassign; op:reload; "
     "net:AppliedThenDropped@unassign-seat; inside:edit-description@invite-mail; op:reload; keychain:refusing; "
     "op:send-reminders-twice; op:send-reminders; net:ErrorWithoutSuccess@std-mail; op:create; "
     "net:AppliedThenCheckFails@member-reminders; net:Late@legacy-invitations; net:release; colleague:edit-venue; "
     "keychain:ok; op:add-table; net:GateRecovering@create-event; colleague:create-alike; colleague:edit-title; "
     "session:back; colleague:edit-title; session:paused; session:back; op:assign; op:capacity; op:edit"},
    // A save-the-date send that mailed everyone was judged by the refusal of
    // a press made after it ended, under a lost sign-in: a press's outcome is
    // what it showed as it ended.
    {"ASendIsJudgedByItsOwnOutcome",
     "seed 204: net:SaysNo@invite-mail; op:create; inside:seat@events; op:create; "
     "net:RefusedWithCode@update-event; op:create; net:AppliedThenCheckFails@element-capacity; op:create; "
     "op:open-event; session:signInRequired; net:Late@legacy-invitations; op:send-std; op:send-std; op:create; "
     "net:AppliedThenDropped@issue-std; session:back; session:paused; net:AppliedThenReadFails@issue-std; "
     "op:send-invitations; inside:seat@member-reminders; op:send-invitations-twice; op:edit; op:edit; "
     "op:reload; op:assign; colleague:seat; keychain:ok; op:send-reminders-twice; op:assign; op:send-std; "
     "op:send-std-twice; colleague:create-alike; colleague:invitee; session:back; op:send-std; op:add-table; "
     "session:signInRequired; net:AppliedThenTimedOut@create-element; op:reload"},
};

// Without the name generator the tests would be numbered by position, and a trace put in between
// would shift the names of those after it.
INSTANTIATE_TEST_SUITE_P(EventsEditor, EventsEditorWalkTraceTest, ::testing::ValuesIn(kEditorTraces),
                         [](const ::testing::TestParamInfo<EditorTrace> &traced) { return std::string(traced.param.name); });

} // namespace
} // namespace orvo::test
