// The Events store's event writes in the seeded walk (EventEditorScreenWalk.h):
// the fixture, its scene, the seeds and the traces of what the walk found.
#include "events/walk/EventEditorScreenWalk.h"
#include "support/NamedWalkTrace.h"

namespace orvo::test {
namespace {

class EventsEditorWalkFixture : public EventsScreenWalkTest
{
protected:
    // A dinner with three member guests, one seated at its table of four,
    // two invitations waiting to be e-mailed and two due a reminder; a party
    // in planning whose save-the-date waits for its two guests.
    EventsEditorWalkStore::Scene scene()
    {
        EventsEditorWalkStore::Scene made;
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
        for (const char *name : {"Dan Brown", "Eva Ślusarz", "Fay & Co"})
            guests.append(addGuest(made.eventId, QString::fromUtf8(name)));
        made.layoutId = QUuid::createUuid();
        made.tableId = QUuid::createUuid();
        QJsonArray seats;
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
        made.toInvite = addInvitedLegacy(made.eventId, 2, QStringLiteral("pending"));
        answered(made.toInvite);
        made.toRemind = addInvitedLegacy(made.eventId, 2, QStringLiteral("sent"));
        made.stdEventId = addEvent(QStringLiteral("Launch & Party"), QStringLiteral("party"),
                                   QJsonObject{{QStringLiteral("status"), QStringLiteral("planning")}});
        addInvitedLegacy(made.stdEventId, 2, QStringLiteral("pending"));
        addUnsentStd(made.stdEventId, 2, 0);
        mail->publishTables(standIn.backend());
        return made;
    }

    // The guests of these invitations answered already: no reminder is due them.
    void answered(const QList<QUuid> &invitations)
    {
        for (const QUuid &id : invitations) {
            if (QJsonObject *row = mail->invitation(uuidText(id)))
                row->insert(QStringLiteral("rsvp_status"), QStringLiteral("accepted"));
        }
        mail->publishTables(standIn.backend());
    }

    QUuid addInvitee(const QUuid &eventId)
    {
        const QUuid guest = QUuid::createUuid();
        const QUuid invitation = QUuid::createUuid();
        const QString email = QStringLiteral("late%1@example.test").arg(++m_invitees);
        mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(guest)},
                                              {QStringLiteral("event_id"), uuidText(eventId)},
                                              {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                              {QStringLiteral("recipient_name"), QStringLiteral("Late Guest")},
                                              {QStringLiteral("recipient_email"), email}});
        mail->legacyInvitations.append(QJsonObject{{QStringLiteral("invitation_id"), uuidText(invitation)},
                                                   {QStringLiteral("event_id"), uuidText(eventId)},
                                                   {QStringLiteral("legacy_guest_id"), uuidText(guest)},
                                                   {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                   {QStringLiteral("invite_token"), QStringLiteral("late-%1").arg(m_invitees)},
                                                   {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                                   {QStringLiteral("rsvp_status"), QStringLiteral("accepted")},
                                                   {QStringLiteral("recipient_email"), email}});
        mail->publishTables(standIn.backend());
        return invitation;
    }

    EventsEditorWalkStore walkStore()
    {
        EventsEditorWalkStore::Hooks hooks;
        hooks.make = [this] { return scene(); };
        // The shell on Events, the event opened from its row.
        hooks.load = [this](QUuid eventId) {
            showShell();
            openEvent(eventId, EventDetailTab::overview);
        };
        hooks.addInvitee = [this](QUuid eventId) { return addInvitee(eventId); };
        hooks.openOn = [this](QUuid eventId, EventDetailTab tab) {
            // Behind the sign-in nothing opens.
            const TovelSessionGate gate = appState().sessionGate();
            if (gate == TovelSessionGate::signInRequired || gate == TovelSessionGate::storageUnavailable)
                return false;
            return module() && module()->isVisible() && openEvent(eventId, tab);
        };
        hooks.detail = [this]() -> EventDetailView * {
            EventsModuleView *view = module();
            return view && view->area() == EventsModuleView::Area::detail ? view->detailView() : nullptr;
        };
        hooks.shownSheet = [this] { return shownSheet(); };
        hooks.sheetCannotShowNow = [this] { return sheetCannotShowNow(); };
        hooks.module = [this]() -> QWidget * { return module(); };
        hooks.untilShownOrClosed = [this](const std::function<bool()> &shownNow) { return untilShownOrClosed(shownNow); };
        hooks.untilShownOrQuiet = [this](const std::function<bool()> &shownNow) { return untilShownOrQuiet(shownNow); };
        return EventsEditorWalkStore(standIn, *store, events, mail, std::move(hooks));
    }

private:
    int m_invitees = 0;
};

class EventsEditorWalkTest : public EventsEditorWalkFixture, public ::testing::WithParamInterface<std::uint64_t>
{
};

TEST_P(EventsEditorWalkTest, HoldsTheSixRules)
{
    EventsEditorWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(EventsEditor, EventsEditorWalkTest, ::testing::ValuesIn(walkSeeds()));

// Faults the walk found, each replayed from its trace.
class EventsEditorWalkTraceTest : public EventsEditorWalkFixture, public ::testing::WithParamInterface<NamedWalkTrace>
{
};

TEST_P(EventsEditorWalkTraceTest, Holds)
{
    EventsEditorWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QString::fromUtf8(GetParam().trace));
}

const NamedWalkTrace kEditorTraces[] = {
    // A colleague's equal event inside a lost create, the check's read held:
    // the check ended asking whether the event found was the operator's
    // after the settle had pressed its creates, and nobody answered.
    {"AnEqualEventFoundAfterAHeldCheckIsAnswered",
     "seed 9584163689: lost:create-equal@LostWhileAnotherChanges@create-event; op:create; net:Late@events; session:back; "
     "op:send-invitations-twice"},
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
    // A create pressed while a reload's answer was held: the press stopped
    // waiting at that answer, its own send still out, so the event made
    // opened only as the answer was let go, and the event left, scrolled,
    // read as moved to its top by the reload.
    {"ACreateUnderAHeldReloadEndsInItsOwnStep", "seed 8: op:add-table; stale:reload@create"},
    // A colleague's description change drew the overview's media column
    // again while its [ EDIT MEDIA ] held the focus: the focus went on to
    // the next control as Tab does and the page scrolled up to it.
    // The settle went back to the walk's event while the event a create had
    // opened in its place still loaded: the walk took the loading page for
    // no detail, waited for the list, and left the made event shown.
    {"TheWayBackWaitsForAnEventStillLoading",
     "seed 1015: net:AppliedThen504@issue-std; net:release; session:ended; net:ReadFails@events; op:open-event; "
     "session:back; op:create"},
    // A table's capacity change and a new table, each refused with the
    // service's code: the walk left the plan for the overview at once, so
    // the editor's reason was never read where it stands.
    {"ACapacityRefusalSaysWhy", "seed 6083800045: net:RefusedWithCode@element-capacity; op:capacity"},
    {"ATableRefusalSaysWhy", "seed 6083800045: net:RefusedWithCode@create-element; op:add-table"},
    {"AColleaguesChangeKeepsTheFocusAndTheScroll",
     "seed 136: net:ReadFails@events; op:edit; session:back; stale:reload@send-invitations-twice; "
     "colleague:create-alike; colleague:edit-description"},
    // The reminders confirmed while the invitations' marks were read slowly,
    // the operator gone to another event meanwhile: the run mailed from the
    // roster left behind, and its refusal was said nowhere. Now nobody is
    // mailed once the event is left, and the list says so.
    {"RemindersOfALeftEventAreSaid",
     "seed 5121123895: session:paused; net:Late@legacy-invitations; session:back; op:send-reminders-twice; "
     "net:RefusedWithCode@invite-mail; op:send-std; net:release; op:create"},
    // A table placed while its answer is lost, another desk placing an equal
    // one inside it: the check took theirs for the operator's receipt. Now
    // the plan asks, and either answer leaves one table per press.
    {"ALostTableBesideAnEqualOneAsksAndKeeps",
     "seed 6083800045: lost:place-equal-table@LostWhileAnotherChanges@create-element; op:add-table; op:keep-table"},
    {"ALostTableBesideAnEqualOneAsksAndMakesAnother",
     "seed 6083800045: lost:place-equal-table@AppliedThen504@create-element; op:add-table; op:another-table"},
};

INSTANTIATE_TEST_SUITE_P(EventsEditor, EventsEditorWalkTraceTest, ::testing::ValuesIn(kEditorTraces),
                         namedWalkTraceName);

} // namespace
} // namespace orvo::test
