// An event's sends in the seeded walk, pressed on screen (EventSendsScreenWalk.h):
// what the screen and the stand-in must say after every step, the
// colleague's moves, the settle, and the traces of what the walk found.
#include "events/walk/EventSendsScreenWalk.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {

using namespace screen_walk;

EventSendsScreenWalkTest::Scene EventSendsScreenWalkTest::scene()
{
    Scene made;
    // In planning, two legacy guests invited by e-mail, two members, its
    // save-the-date's members off.
    made.stdEvent = addEvent(QStringLiteral("Launch & Party"), QStringLiteral("party"),
                             QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")},
                                         {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                         {QStringLiteral("updated_at"), QStringLiteral("2031-03-01T09:00:00.000Z")}});
    addInvitedLegacy(made.stdEvent, 2, QStringLiteral("sent"));
    for (const char *name : {"Ana & Co", "Bo Ødegård"})
        addGuest(made.stdEvent, QString::fromUtf8(name));
    addUnsentStd(made.stdEvent, 2, 2);
    // Under way with invitations sent: a move of it tells the guests.
    made.movedEvent = addEvent(QStringLiteral("Screening <b>night</b>"), QStringLiteral("screening"),
                               QJsonObject{{QStringLiteral("status"), QStringLiteral("active")},
                                           {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")}});
    addInvitedLegacy(made.movedEvent, 2, QStringLiteral("sent"));
    // Each spare's invitations reached its guests: a cancellation tells them.
    for (const char *title : {"Spare Breakfast", "Spare Dinner"}) {
        made.spares.append(addEvent(QString::fromUtf8(title), QStringLiteral("dinner"),
                                    QJsonObject{{QStringLiteral("status"), QStringLiteral("active")}}));
        addInvitedLegacy(made.spares.last(), 2, QStringLiteral("delivered"));
    }
    return made;
}

void EventSendsScreenWalkStore::open()
{
    m_scene = m_t.scene();
    m_t.showShell();
}

QWidget *EventSendsScreenWalkStore::screen()
{
    if (QWidget *content = sheetContent())
        return content;
    return m_t.module();
}

std::vector<WalkAction> EventSendsScreenWalkStore::operatorActions()
{
    const auto noSheet = [this] { return m_t.noSheetShown(); };
    const auto onList = [this] { return m_t.noSheetShown() && !cancellableShown().isEmpty(); };
    return {
        {QStringLiteral("cancel"), [this](WalkRandom &r) { return cancel(r); }, onList},
        {QStringLiteral("reschedule"), [this](WalkRandom &r) { return reschedule(r); }, noSheet},
        {QStringLiteral("reschedule-again"), [this](WalkRandom &) { return rescheduleAgain(); },
         [this] { return m_form && !*m_form->saved && !m_form->form->isSaving && editView(); }},
        {QStringLiteral("std-members"), [this](WalkRandom &r) { return stdMembers(r); }, noSheet},
        {QStringLiteral("std-hero"), [this](WalkRandom &r) { return stdHero(r); }, noSheet},
        {QStringLiteral("escape"), [this](WalkRandom &r) { return escape(r); }, [this] { return m_t.shownSheet() != nullptr; }},
        {QStringLiteral("switch-event"), [this](WalkRandom &r) { return switchEvent(r); }, noSheet},
        // On the store: the events list has no refresh of its own.
        // EventsModuleView's [ RETRY ] shows only while no event is listed
        // after a failed read (never here: the walk's events stay listed),
        // and coming back to Events reads a list only two minutes old.
        {QStringLiteral("reload"), [this](WalkRandom &) { return untilDoneOrHeld(m_store.loadEvents(true)); }, {}},
    };
}

std::vector<WalkAction> EventSendsScreenWalkStore::colleagueActions()
{
    return {
        {QStringLiteral("cancel"), [this](WalkRandom &r) { return colleagueCancels(r); }, {}},
        {QStringLiteral("reschedule"), [this](WalkRandom &r) { return colleagueMoves(r); }, {}},
        {QStringLiteral("std-hero"), [this](WalkRandom &r) { return colleagueSetsHero(r); }, {}},
        {QStringLiteral("std-members"), [this](WalkRandom &) { return colleagueSwitchesMembers(); }, {}},
        // Inside a members' switch whose answer is lost: the hero, another
        // part of the save-the-date state its check reads, changes.
        {QStringLiteral("hero-meanwhile"), [this](WalkRandom &r) { return colleagueSetsHero(r); }, {}, false,
         WalkColleagueRole::changesChecked, QStringLiteral("std-members"), QStringLiteral("std-activate")},
        // Inside a picture's save whose answer is lost: another desk takes
        // the picture the save put in off the save-the-date again.
        {QStringLiteral("hero-removed-meanwhile"), [this](WalkRandom &) { return colleagueRemovesHero(); }, {}, false,
         WalkColleagueRole::deletes, QStringLiteral("std-hero"), QStringLiteral("std-hero")},
    };
}

std::vector<WalkRequest> EventSendsScreenWalkStore::requests()
{
    using S = EventsService;
    const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
    const auto function = [](const char *name) { return localbackend::RequestMatch::prefix(eventsFunctionPath(name)); };
    const QByteArray mailNo = R"({"success":false,"error":"Refused for the walk."})";
    return {
        {QStringLiteral("set-status"), rpc(S::kSetEventStatusProcedure), true,
         QByteArray(R"([{"success":false,"message":"NOT_AUTHORIZED"}])")},
        {QStringLiteral("cancel-mail"), function(S::kSendCancellationFunction), true, mailNo},
        {QStringLiteral("update-event"), rpc(S::kUpdateEventProcedure), true},
        {QStringLiteral("reschedule-mail"), function(S::kSendRescheduleFunction), true, mailNo},
        {QStringLiteral("std-activate"), rpc(S::kActivateStdMembersProcedure), true},
        {QStringLiteral("std-deactivate"), rpc(S::kDeactivateStdMembersProcedure), true},
        {QStringLiteral("std-hero"), rpc(S::kSetStdHeroProcedure), true},
        {QStringLiteral("hero-upload"),
         localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QString::fromLatin1(S::kEventMediaBucket)
                                                + QLatin1Char('/'),
                                            QStringLiteral("POST")),
         true},
        {QStringLiteral("std-state"), rpc(S::kStdStateProcedure), false},
        {QStringLiteral("legacy-invitations"), rpc(S::kLegacyInvitationStatusProcedure), false},
        {QStringLiteral("events"), localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_events")), false},
    };
}

std::vector<WalkControl> EventSendsScreenWalkStore::controls()
{
    std::vector<WalkControl> out;
    // The band's controls as it stands once built for what the store holds.
    untilBandSettled();
    // What the operator can press now: a control out of sight is not offered.
    const auto add = [&out](const QString &name, std::function<QWidget *()> find) {
        if (QWidget *widget = find(); widget && widget->isVisible())
            out.push_back(control(name, std::move(find)));
    };
    add(QStringLiteral("[ CANCEL EVENT ]"), [this]() -> QWidget * { return shown(overview(), QStringLiteral("cancelEvent")); });
    add(QStringLiteral("the detail's edit button"), [this]() -> QWidget * { return shown(detail(), QStringLiteral("editDetails")); });
    for (const char *name : {"stdActivate", "stdDeactivate", "stdEdit"})
        add(QString::fromLatin1(name), [this, name]() -> QWidget * { return shown(stdSection(), QString::fromLatin1(name)); });
    for (const char *name : {"saveChanges", "saveAndEmail"})
        add(QString::fromLatin1(name), [this, name]() -> QWidget * { return shown(editView(), QString::fromLatin1(name)); });
    for (const char *name : {"stdHeroSave", "stdHeroRemove"})
        add(QString::fromLatin1(name), [this, name]() -> QWidget * { return shown(heroSheet(), QString::fromLatin1(name)); });
    add(QStringLiteral("the sheet's confirmation"), [this]() -> QWidget * {
        return editView() || heroSheet() ? nullptr : shown(sheetContent(), QStringLiteral("confirmAction"));
    });
    return out;
}

ShownOutcome EventSendsScreenWalkStore::sheetErrorShown(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (text == QString::fromUtf8(WriteOutcome::kUnclearText) || text == QString::fromUtf8(WriteOutcome::kCheckingText))
        return ShownOutcome::unclear(text);
    return ShownOutcome::failure(text);
}

// The status change as the event's detail says it: the danger zone's error,
// or the status line's CANCELLED.
ShownOutcome EventSendsScreenWalkStore::cancelShown(const QUuid &eventId) const
{
    if (!m_t.detailShows(eventId))
        return {};
    if (const QString error = labelText(overview(), QStringLiteral("dangerError")); !error.isEmpty())
        return sheetErrorShown(error);
    if (const QString error = labelText(detail(), QStringLiteral("detailError")); !error.isEmpty())
        return sheetErrorShown(error);
    const QString line = labelText(detail(), QStringLiteral("statusLine")) + labelText(detail(), QStringLiteral("statusSummary"));
    return line.contains(QStringLiteral("CANCELLED")) ? ShownOutcome::success() : ShownOutcome();
}

ShownOutcome EventSendsScreenWalkStore::cancellationShown(const QUuid &eventId) const
{
    if (!m_t.detailShows(eventId))
        return {};
    const QString text = labelText(detail(), QStringLiteral("cancellationFeedback"));
    if (text.isEmpty())
        return {};
    if (text == QLatin1String(EventsState::kCancellationUnclearText))
        return ShownOutcome::unclear(text);
    return text.startsWith(QStringLiteral("Cancellation emails failed: ")) ? ShownOutcome::failure(text) : ShownOutcome::success();
}

ShownOutcome EventSendsScreenWalkStore::newDateShown() const
{
    if (!m_t.detailShows(m_scene.movedEvent))
        return {};
    const QString text = labelText(detail(), QStringLiteral("newDateFeedback"));
    if (text.isEmpty())
        return {};
    if (text == QLatin1String(EventsState::kNewDateUnclearText))
        return ShownOutcome::unclear(text);
    if (text.startsWith(QStringLiteral("New-date email sent to ")) || text.startsWith(QStringLiteral("No invited legacy guests")))
        return ShownOutcome::success();
    return ShownOutcome::failure(text);
}

ShownOutcome EventSendsScreenWalkStore::membersShown() const
{
    untilBandSettled();
    EventStdSection *section = stdSection();
    if (!section || !m_t.detailShows(m_scene.stdEvent))
        return {};
    if (const QString error = labelText(section, QStringLiteral("stdError")); !error.isEmpty())
        return sheetErrorShown(error);
    return labelText(section, QStringLiteral("stdMemberFeedback")).isEmpty() ? ShownOutcome() : ShownOutcome::success();
}

QString EventSendsScreenWalkStore::stdMemberStatus() const
{
    return m_mail->stdStates.value(uuidText(m_scene.stdEvent).toUpper()).value(QStringLiteral("std_member_status")).toString();
}

bool EventSendsScreenWalkStore::holds(const EventPress &press) const
{
    if (press.column == QLatin1String("std_member_status"))
        return stdMemberStatus() == press.value.toString();
    const QJsonObject *row = m_events->event(press.recordId);
    if (!row)
        return false;
    if (press.column == QLatin1String("std_hero_image_path")) {
        const QString path = row->value(press.column).toString();
        if (!press.value.toBool())
            return path.isEmpty();
        return !path.isEmpty() && path != press.before.toString() && !m_colleagueHeroes.contains(path);
    }
    return row->value(press.column) == press.value;
}

void EventSendsScreenWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    judgeEnded(checks);
    judgeNoticesEnded(checks);
    checkNoticesOnce(checks, m_scene.spares, m_scene.movedEvent, m_reschedules);
    checkDraft(checks);
    // A move whose save did not go through keeps the day and time typed on
    // its sheet.
    if (m_form && !*m_form->saved && !m_form->form->isSaving) {
        if (QWidget *sheet = editView(); sheet && m_t.module()->formSheets()->editForm() == m_form->form) {
            auto *starts = shown<QDateTimeEdit>(sheet, QStringLiteral("starts"));
            checks.expect(WalkRule::inputKept,
                          starts && starts->date() == m_form->day && starts->time().hour() == m_form->time.hour()
                              && starts->time().minute() == m_form->time.minute(),
                          QStringLiteral("the move of step %1 was not saved, and its sheet no longer shows the day and time typed")
                              .arg(m_form->step));
        }
    }
    expectOffSaysWhy(controls(), view, checks);
    if (m_bandUnsettled) {
        checks.fail(WalkRule::shownIsTrue, *m_bandUnsettled);
        m_bandUnsettled.reset();
    }
    checkEscapeMidSend(m_escapedMidSend, checks);
}

bool EventSendsScreenWalkStore::busy() const { return sendsBusy() || m_store.isLoading; }

QCoro::Task<void> EventSendsScreenWalkStore::settle()
{
    QCoro::Task<void> ended = firstPressesEnded();
    co_await std::move(ended);
    for (int turns = 0; turns < 10000 && sendsBusy(); ++turns) {
        m_standIn.releaseSuspended();
        QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(turn);
    }
    // The operator's way back: whatever sheet is up is closed, the list read
    // again and the save-the-date's event opened.
    for (int tries = 0; tries < 3 && m_t.shownSheet(); ++tries) {
        SheetHost *sheet = m_t.shownSheet();
        if (sheet->dialog())
            QTest::keyClick(sheet->dialog(), Qt::Key_Escape);
        // A sheet with typed input asks first; a confirmation's Escape is
        // its [ NOT NOW ], pressed as a click is, a moment later.
        waitUntil([&] { return !m_t.shownSheet() || sheet->discardQuestion(); }, kScreenAppears);
        if (m_t.shownSheet() && sheet->discardQuestion())
            answerDiscardQuestion(*sheet, true);
        QCoreApplication::processEvents();
    }
    QCoro::Task<void> loading = m_store.loadEvents(true);
    co_await std::move(loading);
    openOn(m_scene.stdEvent, EventDetailTab::overview);
    QCoro::Task<void> event = m_store.refreshEvent(m_scene.stdEvent, true);
    co_await std::move(event);
    QCoro::Task<void> stdState = m_store.loadSaveTheDate(m_scene.stdEvent);
    co_await std::move(stdState);
    stdShown();
}

void EventSendsScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    checks.expect(WalkRule::settles, !cancellationsOut() && !m_store.newDateWrite().busy(),
                  QStringLiteral("a notice is still out after the settle"));
    if (!m_t.detailShows(m_scene.stdEvent)) {
        checks.fail(WalkRule::settles, QStringLiteral("the walk's event is not open after the settle"));
        return;
    }
    // What the screen shows is what the stand-in holds: the members' switch,
    // the picture, each spare's status.
    const bool live = stdMemberStatus() == QLatin1String("activated");
    // The band is built again on each change the store publishes (a late
    // picture address, the workspace's logo): it is read once it shows a
    // switch, never mid-build.
    bool shownLive = false;
    bool shownOff = false;
    waitUntil(
        [&] {
            EventStdSection *section = stdSection();
            shownLive = section && shown(section, QStringLiteral("stdDeactivate"));
            shownOff = section && shown(section, QStringLiteral("stdActivate"));
            return shownLive || shownOff;
        },
        kScreenAppears);
    checks.expect(WalkRule::settles, live ? shownLive : shownOff,
                  QStringLiteral("the save-the-date's members show %1, the stand-in's are %2")
                      .arg(shownLive ? QStringLiteral("on") : shownOff ? QStringLiteral("off") : QStringLiteral("nothing"),
                           live ? QStringLiteral("on") : QStringLiteral("off")));
    if (const QJsonObject *row = m_events->event(uuidText(m_scene.stdEvent)))
        checks.expect(WalkRule::settles,
                      m_store.selectedEvent && m_store.selectedEvent->stdHeroImagePath.value_or(QString())
                          == row->value(QStringLiteral("std_hero_image_path")).toString(),
                      QStringLiteral("the save-the-date's picture shown is not the stand-in's \"%1\"")
                          .arg(row->value(QStringLiteral("std_hero_image_path")).toString()));
    // The list read again lists each spare as the stand-in holds it.
    for (const QUuid &id : m_scene.spares) {
        const QJsonObject *row = m_events->event(uuidText(id));
        const auto listed = std::find_if(m_store.events.cbegin(), m_store.events.cend(),
                                         [&](const EventRow &event) { return event.id == id; });
        if (!row || listed == m_store.events.cend())
            continue;
        checks.expect(WalkRule::settles, listed->status.value_or(QString()) == row->value(QStringLiteral("status")).toString(),
                      QStringLiteral("a spare is listed \"%1\", the stand-in holds \"%2\"")
                          .arg(listed->status.value_or(QString()), row->value(QStringLiteral("status")).toString()));
    }
}

// --- the colleague: straight into the stand-in ---

QString EventSendsScreenWalkStore::colleagueStamp() const
{
    return QStringLiteral("2031-04-0%1T11:00:00.%2Z").arg(1 + step() % 9).arg(step() % 1000, 3, 10, QLatin1Char('0'));
}

QCoro::Task<void> EventSendsScreenWalkStore::colleagueCancels(WalkRandom &random)
{
    QList<QJsonObject *> open;
    for (const QUuid &id : m_scene.spares) {
        QJsonObject *row = m_events->event(uuidText(id));
        if (row && row->value(QStringLiteral("status")).toString() != QLatin1String("cancelled"))
            open.append(row);
    }
    if (open.isEmpty())
        co_return;
    QJsonObject *row = open.at(random.below(int(open.size())));
    row->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
    row->insert(QStringLiteral("cancellation_reason"), QStringLiteral("Called off by a colleague"));
    row->insert(QStringLiteral("updated_at"), colleagueStamp());
    m_events->publishEvents();
    colleagueChanges(QStringLiteral("status"), row->value(QStringLiteral("id")).toString());
}

QCoro::Task<void> EventSendsScreenWalkStore::colleagueMoves(WalkRandom &random)
{
    QJsonObject *row = m_events->event(uuidText(m_scene.movedEvent));
    if (!row)
        co_return;
    const QDateTime start(walk_values::date(random), walk_values::time(random), QTimeZone::utc());
    row->insert(QStringLiteral("starts_at"), start.toString(Qt::ISODate));
    row->insert(QStringLiteral("updated_at"), colleagueStamp());
    m_events->publishEvents();
    colleagueChanges(QStringLiteral("starts_at"), uuidText(m_scene.movedEvent));
}

QCoro::Task<void> EventSendsScreenWalkStore::colleagueSetsHero(WalkRandom &random)
{
    QJsonObject *row = m_events->event(uuidText(m_scene.stdEvent));
    if (!row)
        co_return;
    if (random.chance(30)) {
        row->insert(QStringLiteral("std_hero_image_path"), QJsonValue());
    } else {
        const QString path = QStringLiteral("tenants/") + uuidText(m_events->tenant()).toLower() + QStringLiteral("/events/")
            + uuidText(QUuid::createUuid()).toLower() + QStringLiteral(".png");
        m_colleagueHeroes.insert(path);
        row->insert(QStringLiteral("std_hero_image_path"), path);
    }
    // As the service stamps every change of the row.
    row->insert(QStringLiteral("updated_at"), colleagueStamp());
    m_events->publishEvents();
    colleagueChanges(QStringLiteral("std_hero_image_path"), uuidText(m_scene.stdEvent));
}

QCoro::Task<void> EventSendsScreenWalkStore::colleagueRemovesHero()
{
    QJsonObject *row = m_events->event(uuidText(m_scene.stdEvent));
    if (!row || row->value(QStringLiteral("std_hero_image_path")).isNull())
        co_return;
    row->insert(QStringLiteral("std_hero_image_path"), QJsonValue());
    row->insert(QStringLiteral("updated_at"), colleagueStamp());
    m_events->publishEvents();
    colleagueChanges(QStringLiteral("std_hero_image_path"), uuidText(m_scene.stdEvent));
}

QCoro::Task<void> EventSendsScreenWalkStore::colleagueSwitchesMembers()
{
    QJsonObject &state = m_mail->stdStates[uuidText(m_scene.stdEvent).toUpper()];
    const bool live = state.value(QStringLiteral("std_member_status")).toString() == QLatin1String("activated");
    state.insert(QStringLiteral("std_member_status"), live ? QStringLiteral("inactive") : QStringLiteral("activated"));
    colleagueChanges(QStringLiteral("std_member_status"), uuidText(m_scene.stdEvent));
    co_return;
}

// --- the cases ---

class EventSendsScreenWalkSeedTest : public EventSendsScreenWalkTest, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventSendsScreenWalkSeedTest, HoldsTheSevenRules)
{
    EventSendsScreenWalkStore walked(*this);
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventSendsScreen, EventSendsScreenWalkSeedTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
const NamedWalkTrace kEventSendsTraces[] = {
    // The save-the-date's picture saved, another desk putting its own in
    // before the answer, which was lost: the check read the other picture
    // and said "not saved" though the save had been made.
    {"AColleaguesPictureAfterALostSaveIsNoRefusal", "seed 1: held:std-hero@std-hero; net:AppliedThen504@std-hero; op:std-hero"},
    // The save-the-date's members switched on (then off), another desk
    // switching them back before the answer, which was lost: the check read
    // the other desk's switch and said "not saved".
    {"AColleaguesSwitchAfterALostActivationIsNoRefusal",
     "seed 1: held:std-members@std-activate; net:AppliedThen504@std-activate; op:std-members"},
    {"AColleaguesSwitchAfterALostDeactivationIsNoRefusal",
     "seed 1: op:std-members; held:std-members@std-deactivate; net:AppliedThen504@std-deactivate; op:std-members"},
    // An event cancelled, then another that a colleague had cancelled first
    // (no notices due): the first one's "2 cancellation emails sent" still
    // showed, as if the second had mailed its guests.
    {"ACancellationWithoutNoticesShowsNoEarlierOnesSent", "seed 35: op:cancel; colleague:cancel; op:cancel"},
    // The workspace turned read-only on the save-the-date band: DEACTIVATE
    // SAVE-THE-DATE, EDIT STD and SEND SAVE-THE-DATE went off without a word.
    {"TheSaveTheDateButtonsSayWhyTheyAreOff", "seed 1: op:std-members; session:readOnly"},
    // The same with the save-the-date's members off.
    {"TheActivateButtonSaysWhyItIsOff", "seed 1: op:std-hero; session:paused"},
    // The picture being saved: EDIT STD was off without a word.
    {"EditStdSaysWhyWhileThePictureSaves", "seed 1: net:Late@std-hero; op:std-hero; op:escape"},
    // The session paused and back while the picture saves: the sheet shown
    // still holds the save (no second SAVE IMAGE, Escape refused and why).
    {"ThePictureSheetKeepsItsSaveOverAPause",
     "seed 1: net:Late@std-hero; op:std-hero; session:paused; session:back; op:escape; op:std-hero"},
    // The session ended on an event under way: SEND REMINDER went off with
    // only its description.
    {"TheReminderButtonSaysWhyItIsOff", "seed 5: op:reschedule; op:reload; session:ended"},
    // A picture picked, its save refused, the workspace turned read-only
    // with the sheet open: SAVE IMAGE stayed on.
    {"TheSavePictureButtonFollowsTheWorkspaceTurningReadOnly",
     "seed 1: net:RefusedWithCode@std-hero; op:std-hero; session:readOnly"},
    // Escape while the members' switch was out: the sheet stayed, and
    // nothing said why.
    {"EscapeWhileTheMembersSwitchSaysWhyTheSheetStays", "seed 1: net:Late@std-activate; op:std-members; op:escape"},
    // The members' switch answered while Escape was pressed, a
    // cancellation's notices still out: the sheet closed on its own
    // answer, which was taken (under load) for Escape closing it mid-send.
    {"AMembersSheetClosedByItsOwnAnswerIsNoEscapeMidSend",
     "seed 3: op:cancel; stale:reload@std-members; stale:reload@escape; stale:reload@escape; net:release; op:escape"},
    // The picture's save cut by the session asking to sign in again: the
    // walk took the sheet the gate hid for one closed as saved.
    {"APictureSheetHiddenByTheSignInIsNoSave",
     "seed 316: net:AppliedThenReadFails@hero-upload; op:std-hero; session:signInRequired"},
    // The same with another event opened under the hidden sheet: the walk
    // took the sheet gone with its event for one closed as saved.
    {"APictureSheetGoneWithItsEventIsNoSave", "seed 221: net:GateRecovering@hero-upload; op:std-hero; op:switch-event"},
    // The picture's save recorded, then cut off by the session asking to
    // sign in again before it published its outcome: the sheet it leaves
    // open showed the store's "Sign in again", which the walk took for the
    // save's failure (it is told once the session is back).
    {"APictureSaveTheSignInCutOffIsToldLater",
     "seed 2612: net:Late@legacy-invitations; op:cancel; op:std-hero; session:paused; op:cancel; session:back; "
     "stale:reload@std-hero; op:reload; session:signInRequired"},
    // The edit sheet closed while its new-date notice was awaited: the walk
    // read the closed sheet (and, in a long run, died there).
    {"AnEditSheetClosedBeforeItsNoticeIsNotRead",
     "seed 547: session:blip; op:switch-event; op:reschedule; net:AppliedThen504@std-deactivate; session:ended; "
     "op:std-hero; session:back; op:reschedule-again; colleague:std-hero; op:std-hero; net:RefusedWithCode@std-activate; "
     "op:reschedule; held:std-hero@reschedule-mail; op:std-hero; op:std-hero; colleague:std-hero; "
     "unclear:reschedule@AppliedThenTimedOut@reschedule-mail"},
    // An event's cancellation still reading it before its send when the
    // event was cancelled again from its overview: the console refused the
    // second press with why, sent nothing, and the walk took the first
    // press's receipt for the refused one's.
    {"ACancelRefusedBesideTheEventsCancelIsNoFailureOfItsReceipt",
     "seed 1261: net:GateRecovering@std-activate; stale:reload@cancel; op:switch-event; op:cancel"},
    // A cancellation's reason typed while the server ended the session: the
    // tab keeps it for its sheet, held back until the sign-in; the way back
    // had closed that sheet with Escape pressed thrice at once, so its
    // [ NOT NOW ], clicked a moment after the key, came too late.
    {"ACancellationsReasonOutlivesTheSessionsEnd", "seed 4940602332: session:ended"},
    // The cancel sheet kept over the sign-in, then the workspace turned
    // read-only: its [ CONFIRM CANCELLATION ] stayed on, saying nothing.
    {"AnOpenCancelSheetFollowsTheWorkspacesWrites", "seed 4940602332: session:ended; session:back; session:readOnly"},
};

class EventSendsScreenWalkTraceTest : public EventSendsScreenWalkTest, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventSendsScreenWalkTraceTest, Holds)
{
    EventSendsScreenWalkStore walked(*this);
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

INSTANTIATE_TEST_SUITE_P(EventSendsScreen, EventSendsScreenWalkTraceTest, ::testing::ValuesIn(kEventSendsTraces),
                         namedWalkTraceName);

} // namespace orvo::test
