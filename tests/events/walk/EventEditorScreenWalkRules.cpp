// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h): its actions, what it holds to after every step, the settle and the way back.
#include "events/walk/EventEditorScreenWalk.h"

#include "events/views/forms/CreateEventSheetView.h"

namespace orvo::test {

std::vector<WalkAction> EventsEditorWalkStore::operatorActions()
{
    // The event's own screens act only while it is the one shown.
    const auto onEvent = [this] { return m_store.shownEventId() == m_scene.eventId; };
    // The edit sheet stays up while its save runs: one edit at a time.
    const auto editable = [this, onEvent] {
        return onEvent() && m_store.selectedEvent && m_store.selectedEvent->id == m_scene.eventId && !editSaving();
    };
    return {
        // The list's NEW EVENT and the detail's edit open the sheets; every
        // field is typed there (the start's date and time by keys, the zone
        // from its picker, the personal note and about boxes).
        {QStringLiteral("create"), [this](WalkRandom &r) { return create(r); }, {}},
        {QStringLiteral("create-again"), [this](WalkRandom &) { return createAgain(); },
         [this] {
             const CreatePress *press = pendingCreate();
             return press && !press->form->isSaving && createView() && formSheets()->createForm() == press->form;
         }},
        // The event opened again from its list's row, then read as reload
        // reads it (the row's open alone reads only copies five minutes old).
        {QStringLiteral("open-event"), [this](WalkRandom &) { return untilDoneOrHeld(reloadAll()); },
         [onEvent] { return !onEvent(); }},
        {QStringLiteral("edit"), [this](WalkRandom &r) { return edit(r); }, editable},
        {QStringLiteral("edit-again"), [this](WalkRandom &) { return editAgain(); },
         [this, onEvent] {
             return onEvent() && m_edit && !m_edit->saved && !m_edit->form->isSaving && editView()
                 && formSheets()->editForm() == m_edit->form;
         }},
        {QStringLiteral("add-table"), [this](WalkRandom &r) { return addTable(r); }, onEvent},
        {QStringLiteral("keep-table"), [this](WalkRandom &) { return answerFoundTable(false); },
         [this] { return foundTableOffered(QStringLiteral("seatingCreateKeepFound")); }},
        {QStringLiteral("another-table"), [this](WalkRandom &) { return answerFoundTable(true); },
         [this] { return foundTableOffered(QStringLiteral("seatingCreateMakeAnother")); }},
        {QStringLiteral("capacity"), [this](WalkRandom &r) { return capacity(r); }, onEvent},
        {QStringLiteral("send-invitations"), [this](WalkRandom &) { return sendInvitations(false); }, onEvent},
        {QStringLiteral("send-invitations-twice"), [this](WalkRandom &) { return sendInvitations(true); }, onEvent},
        {QStringLiteral("send-std"), [this](WalkRandom &) { return sendStd(false); }, {}},
        {QStringLiteral("send-std-twice"), [this](WalkRandom &) { return sendStd(true); }, {}},
        {QStringLiteral("send-reminders"), [this](WalkRandom &) { return sendReminders(false); }, onEvent},
        {QStringLiteral("send-reminders-twice"), [this](WalkRandom &) { return sendReminders(true); }, onEvent},
        // On the store: the detail has no refresh of its own. The seating
        // editor's refresh reads only the plan, the guest list's [ RETRY ]
        // shows only after its read failed (this walk stays on the overview
        // and the seating), and opening the event from its row reads it and
        // its roster only once their copies are five minutes old.
        {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(reloadAll()); }, onEvent},
        {QStringLiteral("retry-reminders"), [this](WalkRandom &) { return retryReminders(); },
         [this] { return screen_walk::shown(sheetContent(), QStringLiteral("retryFailedReminders")) != nullptr; }},
    };
}

std::vector<WalkAction> EventsEditorWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("edit-title"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("title")); }, {}},
        {QStringLiteral("edit-venue"), [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("venue_name")); }, {}},
        {QStringLiteral("edit-description"),
         [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("description_short")); }, {}},
        {QStringLiteral("create-alike"), [this](WalkRandom &r) { return colleagueCreatesAlike(r); }, {}},
        {QStringLiteral("create-equal"), [this](WalkRandom &) { return colleagueCreatesEqual(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("create"), QStringLiteral("create-event")},
        {QStringLiteral("delete-made"), [this](WalkRandom &) { return colleagueDeletesMade(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("create"), QStringLiteral("create-event")},
        {QStringLiteral("fill-events"), [this](WalkRandom &) { return colleagueFillsEvents(); },
         [this] { return !m_eventsFilled; }, false, WalkColleagueRole::fillsPastCap},
        {QStringLiteral("seat"), [this](WalkRandom &r) { return colleagueSeats(r); }, {}},
        {QStringLiteral("place-equal-table"), [this](WalkRandom &) { return colleaguePlacesEqualTable(); }, {}, false,
         WalkColleagueRole::makesEqual, QStringLiteral("add-table"), QStringLiteral("create-element")},
        {QStringLiteral("invitee"), [this](WalkRandom &) { return colleagueAddsInvitee(); }, {}},
        {QStringLiteral("remind"), [this](WalkRandom &r) { return colleagueReminds(r); }, {}},
        // Inside an edit whose answer is lost: a field the operator left
        // alone changes on the event its check reads back.
        {QStringLiteral("edit-description-meanwhile"),
         [this](WalkRandom &r) { return colleagueEdits(r, QStringLiteral("description_short")); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("edit"), QStringLiteral("update-event")},
    };
}

std::vector<WalkRequest> EventsEditorWalkStore::requests()
{
    using S = EventsService;
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    const auto function = [](const char *name) {
        return localbackend::RequestMatch::prefix(editorFunctionPath(name));
    };
    const QByteArray mailNo = R"({"success":false,"error":"Refused for the walk."})";
    return {
        {QStringLiteral("create-event"), rpc(S::kCreateEventProcedure), true},
        {QStringLiteral("update-event"), rpc(S::kUpdateEventProcedure), true},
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

std::vector<WalkControl> EventsEditorWalkStore::controls()
{
    // While an earlier press is still out, a write it sends late could
    // not be told from one the blocked press sent: pressed only when idle.
    if (busy() || editSaving() || m_sendsUnjudged > 0
        || std::any_of(m_creates.cbegin(), m_creates.cend(), [](const std::shared_ptr<CreatePress> &p) { return p->form->isSaving; }))
        return {};
    std::vector<WalkControl> out;
    // What the operator can press now: a button out of sight is not offered.
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(screen_walk::control(name, std::move(find)));
    };
    add(QStringLiteral("the status panel's invitations send"), [this]() -> QWidget * { return detailButton(QStringLiteral("sendInvitations")); });
    add(QStringLiteral("[ SEND REMINDER ]"), [this]() -> QWidget * { return detailButton(QStringLiteral("sendReminder")); });
    add(QStringLiteral("the save-the-date's send"), [this]() -> QWidget * { return detailButton(QStringLiteral("stdSend")); });
    return out;
}

void EventsEditorWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checkCreates(checks);
    checkDraft(checks);
    // A save still out may yet apply what was typed: the book waits for it.
    if (!landEndedEdits())
        m_book.check(ledger(), [this](const QString &, const QString &id) { return m_events->event(id); }, checks);
    for (const EditDates &dates : m_editDates)
        checkDates(dates, checks);
    m_editDates.clear();
    for (const EditorSendPress &press : m_sendPresses)
        judgeSend(press, checks);
    m_sendPresses.clear();
    checkMailsOnce(checks);
    checkSeatedOnce(checks);
    screen_walk::checkEscapeMidSend(m_escapedMidSend, checks);
}

QCoro::Task<void> EventsEditorWalkStore::answerCreates()
{
    // A create whose outcome is not known is checked again.
    for (const std::shared_ptr<CreatePress> &press : std::vector(m_creates)) {
        if (press->form->createdEventId() || press->form->isSaving || !press->form->awaitsOutcomeCheck()
            || press->form->offersFoundChoice())
            continue;
        QCoro::Task<void> again = press->form->create();
        co_await std::move(again);
    }
    // Asked whether an equal event found is theirs: the operator keeps it
    // when an event of the create's own is among them, else makes another.
    // Pressed on the sheet while it is up, else on the form it left.
    for (const std::shared_ptr<CreatePress> &press : std::vector(m_creates)) {
        if (!press->form->offersFoundChoice())
            continue;
        const bool ownMade = !madeBy(*press).isEmpty();
        // Beside several equal events none is offered to keep: the
        // operator leaves it asking rather than make one more.
        if (ownMade && !press->form->offersKeepFound())
            continue;
        press->keptFound = ownMade;
        auto *view = qobject_cast<CreateEventSheetView *>(createView());
        if (view && &view->form() == press->form.get() && walkPress(ownMade ? view->keepFoundButton() : view->makeAnotherButton())) {
            QCoro::Task<void> kept = screen_walk::untilOrHeld(m_standIn, [press] { return !press->form->isSaving; });
            co_await std::move(kept);
        } else {
            QCoro::Task<void> kept = ownMade ? press->form->keepFound() : press->form->makeAnother();
            co_await std::move(kept);
        }
    }
}

QCoro::Task<void> EventsEditorWalkStore::settle()
{
    // The operator's way back: a create whose outcome is not known is
    // checked again (and its question answered), then everything is read
    // anew. A late answer of what ran until now may pause the session again
    // while the event is read, or end a create's check: then it is brought
    // back, answered and read once more.
    for (int round = 0; round < 3; ++round) {
        QCoro::Task<void> idle = untilIdle();
        co_await std::move(idle);
        QCoro::Task<void> again = sessionBack();
        co_await std::move(again);
        QCoro::Task<void> answering = answerCreates();
        co_await std::move(answering);
        QCoro::Task<void> settling = untilIdle();
        co_await std::move(settling);
        QCoro::Task<void> backAgain = sessionBack();
        co_await std::move(backAgain);
        QCoro::Task<void> reload = reloadAll();
        co_await std::move(reload);
        AppState *app = m_store.appState();
        const bool asked = std::any_of(m_creates.cbegin(), m_creates.cend(), [](const std::shared_ptr<CreatePress> &press) {
            return !press->form->createdEventId() && press->form->awaitsOutcomeCheck();
        });
        if (!asked && (!app || (app->sessionGate() == TovelSessionGate::open
                                && ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active)))
            break;
    }
}

bool EventsEditorWalkStore::busy() const
{
    using W = EventsState::RosterWrite;
    for (W kind : {W::createElement, W::assignSeat, W::moveSeat, W::unassignSeat, W::elementCapacity}) {
        if (m_store.rosterWrite(kind).busy())
            return true;
    }
    return m_store.isSendingLegacyInvitations() || m_store.isSendingStd() || m_store.isSendingReminders()
        || SeatingLayoutSaves::of(m_store).isStructureEditRunning(m_scene.eventId);
}

void EventsEditorWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    for (const std::shared_ptr<CreatePress> &press : m_creates) {
        // Beside several equal events the form asks the operator, and
        // keeps nothing by itself: that question is a settled end.
        const bool asksAmongSeveral = press->form->offersFoundChoice() && !press->form->offersKeepFound();
        checks.expect(WalkRule::settles, !press->form->awaitsOutcomeCheck() || asksAmongSeveral,
                      QStringLiteral("the create of step %1 still awaits its check after the settle").arg(press->step));
        checks.expect(WalkRule::settles, !press->form->isSaving,
                      QStringLiteral("the create of step %1 is still saving after the settle").arg(press->step));
    }
    const QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
    if (!row || !m_store.selectedEvent) {
        checks.fail(WalkRule::settles, QStringLiteral("the walk's event is not shown after the settle"));
        return;
    }
    for (const auto &[column, shown] :
         {std::pair{"title", std::optional<QString>(m_store.selectedEvent->title)},
          std::pair{"venue_name", m_store.selectedEvent->venueName},
          std::pair{"description_short", m_store.selectedEvent->descriptionShort}}) {
        checks.expect(WalkRule::settles, shown.value_or(QString()) == row->value(QLatin1String(column)).toString(),
                      QStringLiteral("the event's %1 shown is \"%2\", the stand-in's \"%3\"")
                          .arg(QLatin1String(column), shown.value_or(QString()),
                               row->value(QLatin1String(column)).toString()));
    }
    checks.expect(WalkRule::settles, seatsShown() == seatsHeld(),
                  QStringLiteral("the seating shown is not the stand-in's after the settle"));
    checks.expect(WalkRule::settles, !m_store.isSendingLegacyInvitations() && !m_store.isSendingStd()
                      && !m_store.isSendingReminders(),
                  QStringLiteral("a send is still running after the settle"));
}

void EventsEditorWalkStore::backToEvent()
{
    leaveFormSheet();
    dismissResult();
    // A confirmation the walk left up: the operator's "[ NOT NOW ]".
    if (QWidget *content = sheetContent())
        screen_walk::press(screen_walk::shown(content, QStringLiteral("confirmBack")));
    if (m_store.shownEventId() != m_scene.eventId || !m_hooks.detail())
        m_hooks.openOn(m_scene.eventId, EventDetailTab::overview);
}

QCoro::Task<void> EventsEditorWalkStore::reloadAll()
{
    const std::shared_ptr<bool> alive = m_alive;
    backToEvent();
    const QUuid eventId = m_scene.eventId;
    QPointer<EventsState> store(&m_store);
    QCoro::Task<void> event = store->refreshEvent(eventId, true);
    co_await std::move(event);
    if (!*alive || !store)
        co_return;
    QCoro::Task<void> detail = store->loadEventDetail(eventId, true);
    co_await std::move(detail);
    if (!*alive || !store)
        co_return;
    QCoro::Task<void> seating = store->loadSeatingLayout(eventId);
    co_await std::move(seating);
}

QCoro::Task<void> EventsEditorWalkStore::sessionBack()
{
    AppState *app = m_store.appState();
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    if (!app || app->sessionGate() != TovelSessionGate::recovering)
        co_return;
    QCoro::Task<void> recovered = app->handleRecovered();
    co_await std::move(recovered);
}

QCoro::Task<void> EventsEditorWalkStore::untilIdle()
{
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

} // namespace orvo::test
