// The Events writes on the store's write helper in the fault matrix: each
// under each fault of the stand-in (see support/WriteFaultMatrix.h).
#include "events/state/EventsStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "events/forms/EditEventForm.h"
#include "events/service/EventsService.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QObject>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <memory>

namespace orvo::test {
namespace {

// Each test instance gets a pair: an index into rows() and one fault. A row's maker fills a
// WriteFaultRow with callbacks bound to this fixture, and runWriteFaultRow drives them. The
// callbacks run long after the maker has returned, so whatever they share sits in shared pointers
// or in the fixture, not in the maker's locals.
class EventsWriteFaultTest : public EventsStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the suite is instantiated from this table before any fixture exists. The
    // makers in it receive the fixture only when a test runs.
    static const std::vector<WriteFaultRowEntry<EventsWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    // Takes the action by value so that the function object, with its captures, lives in this
    // coroutine's frame until the awaited task has ended. A lambda coroutine reads its captures
    // from the closure and not from its own frame, so starting one from a temporary closure would
    // leave it reading freed memory after its first suspension.
    static QCoro::Task<void> ranToItsEnd(std::function<QCoro::Task<void>()> action)
    {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    }
    QJsonObject *eventRow(const QUuid &id)
    {
        for (QJsonObject &row : events->events) {
            if (QUuid(row.value(QStringLiteral("id")).toString()) == id)
                return &row;
        }
        return nullptr;
    }
    // A change of a whole event from the list: the list shows the slot's outcome.
    WriteFaultRow listRow(const char *procedure, std::optional<QByteArray> saysNo,
                          std::function<QCoro::Task<void>(QUuid)> action, std::function<int(QUuid)> applied,
                          QJsonObject extra = {}, std::function<void(QUuid)> another = {})
    {
        // The ids exist only once prepare has run, yet the callbacks below are built now. Sharing
        // the pointer lets them read the id later; capturing a QUuid by value would freeze a null
        // one.
        auto event = std::make_shared<QUuid>();
        auto other = std::make_shared<QUuid>();
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QString::fromLatin1(procedure));
        row.saysNoBody = std::move(saysNo);
        row.prepare = [this, event, other, extra] {
            *event = addEvent(QStringLiteral("Spring Preview"), QStringLiteral("meeting"), extra);
            *other = addEvent(QStringLiteral("Autumn Fair"));
            // The list must hold both events before the write starts, as the change is made from
            // the list and the other event is opened from it.
            await(store->loadEvents(true), kStandInFinishes);
        };
        // The id is read when the write starts, after prepare has set it. The inner closure is
        // handed to ranToItsEnd, which keeps it for as long as the action runs.
        row.start = [event, action] { return ranToItsEnd([event, action] { return action(*event); }); };
        row.applied = [event, applied] { return applied(*event); };
        // Read from the slot's outcome and not from errorMessage, which serves below as the sign
        // of a word leaking under the other event.
        row.shown = [this] { return shownFromOutcome(store->eventChangeWrite().outcome()); };
        row.anotherChange = [this, event, another] {
            // An empty function tests false, so rows that pass no colleague of their own get the
            // change of room, a field that none of these writes sets.
            if (another)
                another(*event);
            else
                colleagueMovesEvent(*event);
        };
        // The operator opens another event while the answer is out: nothing
        // of this change may show under it.
        row.lookElsewhere = [this, other] { store->openEvent(*other, EventDetailTab::overview); };
        // Any error text counts here, whatever it says: the event opened meanwhile had no change
        // of its own.
        row.shownElsewhere = [this] {
            return store->errorMessage ? ShownOutcome::failure(*store->errorMessage) : ShownOutcome();
        };
        return row;
    }
    // Another operator moves the event to another room as the write
    // arrives, its stamp moving as the service's does.
    void colleagueMovesEvent(const QUuid &id)
    {
        // The row may be gone already when the write is a delete. Then nothing is edited, and the
        // check registered below accepts the missing row.
        if (QJsonObject *row = eventRow(id)) {
            row->insert(QStringLiteral("location"), QStringLiteral("Hall B"));
            row->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        events->publishEvents();
        colleagueKept("the colleague's room of the event", [this, id] {
            const QJsonObject *row = eventRow(id);
            // A missing row passes because deleting the event rightly takes its room along. A row
            // that is still there must show Hall B, so a write that sends back the whole old event
            // is caught.
            return !row || row->value(QStringLiteral("location")).toString() == QLatin1String("Hall B");
        });
    }
    // Another operator sets the event's status as the write arrives (with
    // their own reason when cancelling), its stamp moving as the service's
    // does: the same status as this desk's is still not this desk's change.
    void colleagueSetsStatus(const QUuid &id, const QString &status, std::optional<QString> reason)
    {
        // Unlike the change of room, this registers no check that the colleague's values stay: the
        // operator's own call writes the same status and reason, so it may replace them.
        if (QJsonObject *row = eventRow(id)) {
            row->insert(QStringLiteral("status"), status);
            // Without a reason the row keeps whatever reason it had.
            if (reason)
                row->insert(QStringLiteral("cancellation_reason"), *reason);
            row->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        events->publishEvents();
    }
    // The status change from the list; made only by this desk's own call.
    WriteFaultRow statusRow(const QString &status, std::optional<QString> reason, std::function<void(QUuid)> colleague)
    {
        // Status and reason are captured by copy, since this runs after statusRow has returned.
        const auto applied = [this, status, reason](QUuid id) {
            const QJsonObject *row = eventRow(id);
            // With a reason given, both fields must match. If the colleague cancelled with
            // "Speaker ill" and this desk asked for "Venue flooded", the status agrees but the
            // reason does not, so the result is 0.
            const bool holds = row && row->value(QStringLiteral("status")).toString() == status
                && (!reason || row->value(QStringLiteral("cancellation_reason")).toString() == *reason);
            // The row alone can't tell who changed it. If a colleague set "active" while this
            // desk's call never arrived, holds is true but the call count is 0, so the change
            // counts as not applied.
            return holds && handled(EventsService::kSetEventStatusProcedure) > 0 ? 1 : 0;
        };
        // The event starts as a draft, so neither "active" nor "cancelled" holds before the write
        // and applied starts at 0.
        WriteFaultRow row = listRow(
            EventsService::kSetEventStatusProcedure, R"([{"success":false,"message":"NOT_AUTHORIZED"}])",
            [this, status, reason](QUuid id) { return endOnly(store->setEventStatus(id, status, reason)); }, applied,
            QJsonObject{{QStringLiteral("status"), QStringLiteral("draft")}}, std::move(colleague));
        // Finding the wished status on a read does not prove that this desk set it; only its
        // absence tells something for certain.
        row.readShowsOnlyAbsence = "the event names no one who changed its status";
        return row;
    }
    // The collaborator opens the share's link while the operator's write is out.
    void collaboratorOpensShare(const QUuid &event, const QUuid &share)
    {
        // Searches anew at each call instead of keeping a pointer, because the check registered
        // below runs after the operator's write and its retry, when the rows may have changed.
        const auto found = [this, event, share]() -> QJsonObject * {
            for (QJsonObject &row : events->shares[localbackend::EventsStandIn::key(uuidText(event))])
                if (QUuid(row.value(QStringLiteral("id")).toString()) == share)
                    return &row;
            return nullptr;
        };
        // A fixed stamp, so the later check can compare the exact text. Revoking or mailing the
        // share has no reason to touch this field.
        if (QJsonObject *row = found())
            row->insert(QStringLiteral("last_accessed_at"), QStringLiteral("2031-04-20T10:00:00Z"));
        colleagueKept("the collaborator's visit on the share", [found] {
            const QJsonObject *row = found();
            return !row || row->value(QStringLiteral("last_accessed_at")).toString() == QLatin1String("2031-04-20T10:00:00Z");
        });
    }
    // What each colleague's change left on the stand-in is still there after
    // the operator's write and its retry settled.
    void colleagueKept(const char *what, std::function<bool()> kept) { m_colleagueKept.emplace_back(what, std::move(kept)); }
    // Call this only after the run has settled. Rows that registered no colleague's change pass
    // with nothing to check, and EXPECT lets one run report each value that was lost.
    void expectColleaguesKept() const
    {
        for (const auto &[what, kept] : m_colleagueKept)
            EXPECT_TRUE(kept()) << what << " is written over";
    }
    // The description is kept as a bare pointer, so pass string literals. The checks refer to the
    // fixture and must run while it lives, which they do at the end of the test body.
    std::vector<std::pair<const char *, std::function<bool()>>> m_colleagueKept;
    // Counts the calls of one procedure, for rows where the stored data does not show whose change
    // it holds.
    int handled(const char *procedure) const { return int(callCount(procedure)); }
    // The same kind of count for functions, which are recorded apart from the procedures.
    int functionCalls(const char *function) const
    {
        return int(standIn.functions().calls(QString::fromLatin1(function)).size());
    }
};

using EventsFaultT = EventsWriteFaultTest;
using EventsFaultRow = WriteFaultRowEntry<EventsFaultT>;

const std::vector<EventsFaultRow> &EventsWriteFaultTest::rows()
{
    // Built on the first call and shared by later ones. A test knows its row only by its position
    // here, so the instantiation, the case names and the test body must all read this one table.
    static const std::vector<EventsFaultRow> table = {
        {"PublishEvent",
         [](EventsFaultT &t) {
             // Built on listRow and not on statusRow: the colleague in this row only moves the
             // event to another room, so the status on the row is enough to tell that the
             // operator's call took effect.
             WriteFaultRow row = t.listRow(
                 EventsService::kSetEventStatusProcedure, R"([{"success":false,"message":"NOT_AUTHORIZED"}])",
                 [&t](QUuid id) { return endOnly(t.store->setEventStatus(id, QStringLiteral("active"), std::nullopt)); },
                 [&t](QUuid id) {
                     const QJsonObject *row = t.eventRow(id);
                     // The && binds tighter than the ?:, so a missing row gives 0 as well.
                     return row && row->value(QStringLiteral("status")).toString() == QLatin1String("active") ? 1 : 0;
                 },
                 QJsonObject{{QStringLiteral("status"), QStringLiteral("draft")}});
             row.readShowsOnlyAbsence = "the event names no one who changed its status";
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_events"));
             return row;
         }},
        {"PublishEventAsAColleagueDoes",
         [](EventsFaultT &t) {
             // The colleague sets the very status the operator asked for. The row then looks done
             // although this desk's write may have been lost, which is the case statusRow's call
             // count is there to tell apart.
             return t.statusRow(QStringLiteral("active"), std::nullopt, [&t](QUuid id) {
                 t.colleagueSetsStatus(id, QStringLiteral("active"), std::nullopt);
             });
         }},
        {"CancelEvent",
         [](EventsFaultT &t) {
             // The two reasons differ on purpose: both desks cancel, and only the reason on the
             // row tells whose cancellation stands.
             return t.statusRow(QStringLiteral("cancelled"), QStringLiteral("Venue flooded"), [&t](QUuid id) {
                 t.colleagueSetsStatus(id, QStringLiteral("cancelled"), QStringLiteral("Speaker ill"));
             });
         }},
        {"ArchiveEvent",
         [](EventsFaultT &t) {
             return t.listRow(
                 EventsService::kArchiveEventProcedure, std::nullopt,
                 [&t](QUuid id) { return endOnly(t.store->archiveEvent(id)); },
                 [&t](QUuid id) {
                     const QJsonObject *row = t.eventRow(id);
                     // An absent or null archived_at is not a string, so both read as not
                     // archived.
                     return row && row->value(QStringLiteral("archived_at")).isString() ? 1 : 0;
                 });
         }},
        {"RestoreEvent",
         [](EventsFaultT &t) {
             // The event is added with an archive stamp, as otherwise it would count as restored
             // before the write began.
             return t.listRow(
                 EventsService::kUnarchiveEventProcedure, std::nullopt,
                 [&t](QUuid id) { return endOnly(t.store->unarchiveEvent(id)); },
                 [&t](QUuid id) {
                     const QJsonObject *row = t.eventRow(id);
                     // The row must still exist: an event that has vanished is not a restored one,
                     // though it has no archive stamp either.
                     return row && !row->value(QStringLiteral("archived_at")).isString() ? 1 : 0;
                 },
                 QJsonObject{{QStringLiteral("archived_at"), QStringLiteral("2026-01-01T00:00:00Z")}});
         }},
        {"DeleteEvent",
         [](EventsFaultT &t) {
             // The absence of the row is the proof here, the reverse of the rows above. Prepare
             // has added the event, so the count starts at 0.
             return t.listRow(
                 EventsService::kDeleteEventProcedure, std::nullopt, [&t](QUuid id) { return endOnly(t.store->deleteEvent(id)); },
                 [&t](QUuid id) { return t.eventRow(id) ? 0 : 1; });
         }},
        {"WalletSwitch",
         [](EventsFaultT &t) {
             auto event = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(EventsService::kSetWalletEnabledProcedure));
             row.prepare = [&t, event] {
                 *event = t.addEvent(QStringLiteral("Spring Preview"));
                 // The switch belongs to the opened event, and shown reads selectedEvent, so the
                 // detail must be loaded before the write.
                 t.openAndLoad(*event);
             };
             row.start = [&t, event] { return t.store->setWalletEnabled(*event, true); };
             row.applied = [&t, event] {
                 const QJsonObject *kept = t.eventRow(*event);
                 // A row without the field reads as false, so an event that never had the switch
                 // set counts as not applied.
                 return kept && kept->value(QStringLiteral("wallet_pass_enabled")).toBool() ? 1 : 0;
             };
             row.shown = [&t] {
                 // The error goes first: the selected event may show the switch on while an error
                 // stands, and that must not read as success.
                 if (t.store->errorMessage)
                     return shownFromErrorText(t.store->errorMessage);
                 // No selected event, or one whose flag is unset, shows nothing yet, which is
                 // neither success nor failure.
                 return t.store->selectedEvent && t.store->selectedEvent->walletPassEnabled.value_or(false)
                     ? ShownOutcome::success()
                     : ShownOutcome();
             };
             row.anotherChange = [&t, event] { t.colleagueMovesEvent(*event); };
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_events"));
             return row;
         }},
        {"SendLegacyInvitations",
         [](EventsFaultT &t) {
             auto event = std::make_shared<QUuid>();
             auto invited = std::make_shared<QList<QUuid>>();
             auto other = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = localbackend::RequestMatch::exact(
                 QStringLiteral("POST"), QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kSendEventInviteFunction));
             // The refusal's numbers fit the two invitations that prepare adds: none sent, both
             // failed.
             row.saysNoBody = QByteArray(R"({"success":false,"sent":0,"failed":2})");
             row.prepare = [&t, event, invited, other] {
                 *event = t.addEvent(QStringLiteral("Spring Preview"));
                 *other = t.addEvent(QStringLiteral("Autumn Fair"));
                 *invited = t.addInvitedLegacy(*event, 2, QStringLiteral("pending"));
                 t.openAndLoad(*event);
             };
             row.start = [&t, event] { return t.store->createAndSendLegacyInvitations(*event); };
             // Mails per invitation: the most any one guest received.
             row.applied = [&t, invited] {
                 // The maximum and not the sum: two guests mailed once each give 1, the same as
                 // other writes applied once, while a retry that mails one of them again gives 2.
                 int most = 0;
                 for (const QUuid &id : std::as_const(*invited))
                     most = std::max(most, int(t.mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction),
                                                               uuidText(id))));
                 return most;
             };
             row.shown = [&t] {
                 // A send that lost its answer counts its mails as unconfirmed.
                 if (t.store->legacyInvitationsError && t.store->legacyInvitationsError->contains(QLatin1String(" unconfirmed")))
                     return ShownOutcome::unclear(*t.store->legacyInvitationsError);
                 // Reached only by texts without the unconfirmed count, which is tested first
                 // because such a text comes in the same error field as a plain failure.
                 if (t.store->legacyInvitationsError)
                     return shownFromErrorText(t.store->legacyInvitationsError);
                 return t.store->legacySendFeedback ? ShownOutcome::success() : ShownOutcome();
             };
             // Opens the other event on its invitations tab, the place where a send's word would
             // show if it were carried over.
             row.lookElsewhere = [&t, other] { t.store->openEvent(*other, EventDetailTab::invitations); };
             row.shownElsewhere = [&t] {
                 // Either word is a leak here, so success feedback under the other event is
                 // reported as well as an error.
                 if (t.store->legacyInvitationsError)
                     return ShownOutcome::failure(*t.store->legacyInvitationsError);
                 return t.store->legacySendFeedback ? ShownOutcome::success() : ShownOutcome();
             };
             row.lookBack = [&t, event] { t.openAndLoad(*event); };
             // Another desk takes the second guest's answer on the phone.
             row.anotherChange = [&t, invited] {
                 // Only the last of the two invitations changes, while the send is for both. A
                 // send that writes back old invitation rows would undo this answer.
                 for (QJsonObject &invitation : t.mail->legacyInvitations)
                     if (QUuid(invitation.value(QStringLiteral("invitation_id")).toString()) == invited->last())
                         invitation.insert(QStringLiteral("rsvp_status"), QStringLiteral("accepted"));
                 t.mail->publishTables(t.standIn.backend());
                 t.colleagueKept("the colleague's RSVP of the invitation", [&t, invited] {
                     for (const QJsonObject &invitation : std::as_const(t.mail->legacyInvitations))
                         if (QUuid(invitation.value(QStringLiteral("invitation_id")).toString()) == invited->last())
                             return invitation.value(QStringLiteral("rsvp_status")).toString() == QLatin1String("accepted");
                     // An invitation that is no longer listed has no answer to lose and passes.
                     return true;
                 });
             };
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_get_legacy_invitation_status"));
             return row;
         }},
        {"SaveEditedEvent",
         [](EventsFaultT &t) {
             // The state the callbacks below share. It owns the form, so the form and its typed
             // text last as long as some callback still holds the struct.
             struct Edit
             {
                 QUuid event;
                 QUuid other;
                 std::unique_ptr<EditEventForm> form;
                 bool saved = false;
             };
             auto edit = std::make_shared<Edit>();
             const QString typed = QStringLiteral("Spring Preview & Dinner");
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(EventsService::kUpdateEventProcedure));
             row.prepare = [&t, edit, typed] {
                 edit->event = t.addEvent(QStringLiteral("Spring Preview"));
                 edit->other = t.addEvent(QStringLiteral("Autumn Fair"));
                 t.openAndLoad(edit->event);
                 ASSERT_TRUE(t.store->selectedEvent);
                 // The form starts from the loaded event, so this has to follow openAndLoad. The
                 // new title is typed in afterwards and is thus the form's one difference from the
                 // event.
                 edit->form = std::make_unique<EditEventForm>(t.store, *t.store->selectedEvent, std::nullopt, false,
                                                              QDateTime::currentDateTimeUtc());
                 // A raw pointer is captured because the struct owns the form: a shared pointer
                 // held by the form's own connection would close a cycle and neither would be
                 // freed. The form is also the context object, so the connection ends with it.
                 QObject::connect(edit->form.get(), &EditEventForm::finished, edit->form.get(),
                                  [raw = edit.get()] { raw->saved = true; });
                 edit->form->title = typed;
             };
             row.start = [edit] { return edit->form->save(false); };
             row.applied = [&t, edit, typed] {
                 const QJsonObject *kept = t.eventRow(edit->event);
                 // The title must be exactly the typed one. After the other desk's rename it reads
                 // "Renamed Elsewhere", which gives 0 until a save puts the typed title there.
                 return kept && kept->value(QStringLiteral("title")).toString() == typed ? 1 : 0;
             };
             row.shown = [edit] {
                 // Set by the form's finished signal, and tested before the error text, so a form
                 // that has finished counts as saved whatever text it still holds.
                 if (edit->saved)
                     return ShownOutcome::success();
                 if (!edit->form->errorMessage)
                     return ShownOutcome();
                 const QString &text = *edit->form->errorMessage;
                 // Both the text of a check under way and the text of an outcome left unclear mean
                 // that the operator does not know yet. Other texts count as a plain failure.
                 if (text == QLatin1String(WriteOutcome::kUnclearText) || text == QString::fromUtf8(WriteOutcome::kCheckingText))
                     return ShownOutcome::unclear(text);
                 return ShownOutcome::failure(text);
             };
             // What the operator typed has to be in the form still when the save did not go
             // through; typedText is the value to compare it with.
             row.typed = [edit] { return edit->form->title; };
             row.typedText = typed;
             // Another desk renames the event as the save arrives.
             row.anotherChange = [&t, edit] {
                 if (QJsonObject *kept = t.eventRow(edit->event))
                     kept->insert(QStringLiteral("title"), QStringLiteral("Renamed Elsewhere"));
             };
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_events"));
             // The operator opens another event while the save is out: the
             // sheet tells the outcome, the other event shows nothing of it.
             row.lookElsewhere = [&t, edit] { t.store->openEvent(edit->other, EventDetailTab::overview); };
             row.shownElsewhere = [&t] {
                 return t.store->errorMessage ? ShownOutcome::failure(*t.store->errorMessage) : ShownOutcome();
             };
             row.lookBack = [&t, edit] { t.openAndLoad(edit->event); };
             return row;
         }},
        {"CreateGuestListShare",
         [](EventsFaultT &t) {
             auto event = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(EventsService::kCreateGuestListShareProcedure));
             // An answer without a row is this procedure's refusal, as a create that worked
             // returns the share.
             row.saysNoBody = QByteArray("[]");
             row.prepare = [&t, event] {
                 *event = t.addEvent(QStringLiteral("Spring Preview"));
                 t.openAndLoad(*event);
             };
             row.start = [&t, event] {
                 CreateGuestListShareParam params;
                 params.pEventId = *event;
                 params.pCollaboratorName = QStringLiteral("Rita Planner");
                 // createGuestListShare yields the share, but a row's start yields nothing, so the
                 // call is wrapped. The parameters are captured by copy because this lambda's body
                 // may run on after start has returned.
                 return EventsFaultT::ranToItsEnd([&t, params, event]() -> QCoro::Task<void> {
                     QCoro::Task<std::optional<GuestListShare>> creating = t.store->createGuestListShare(params, *event);
                     co_await std::move(creating);
                 });
             };
             // Counts the shares themselves, so a retry that makes a second link shows as 2 and
             // not merely as applied.
             row.applied = [&t, event] { return int(t.events->shares.value(localbackend::EventsStandIn::key(uuidText(*event))).size()); };
             row.shown = [&t] {
                 // The event starts without shares, so a share in the list can only come from this
                 // row's write. An error is looked at first, even when the list has filled.
                 return t.store->shareError ? shownFromErrorText(t.store->shareError)
                                            : (t.store->guestListShares.isEmpty() ? ShownOutcome() : ShownOutcome::success());
             };
             row.makesRecordNobodyHolds = "the new guest-list share";
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_list_guest_list_shares"));
             // A lost create's check finds an equal new link that nothing
             // proves is the operator's: the retry is pressed again, and the
             // sheet's question answered as the operator who made it does.
             row.retry = [&t, event]() -> QCoro::Task<void> {
                 CreateGuestListShareParam params;
                 params.pEventId = *event;
                 params.pCollaboratorName = QStringLiteral("Rita Planner");
                 // Asks whether the question already stands from the first attempt. If so, this
                 // press answers it at once with keepFound; if not, it is an ordinary create that
                 // may raise the question.
                 const bool asked = t.store->shareCreateFoundUnowned(*event, params.pCollaboratorName, std::nullopt);
                 QCoro::Task<std::optional<GuestListShare>> again = t.store->createGuestListShare(
                     params, *event, asked ? FoundRecordChoice::keepFound : FoundRecordChoice::ask);
                 co_await std::move(again);
                 // The create above may itself have found the equal link and raised the question.
                 // Only then does a second call follow, with keepFound, so one retry makes two
                 // calls at most and the second takes the found link.
                 if (!asked && t.store->shareCreateFoundUnowned(*event, params.pCollaboratorName, std::nullopt)) {
                     QCoro::Task<std::optional<GuestListShare>> kept =
                         t.store->createGuestListShare(params, *event, FoundRecordChoice::keepFound);
                     co_await std::move(kept);
                 }
             };
             return row;
         }},
        {"RevokeGuestListShare",
         [](EventsFaultT &t) {
             auto event = std::make_shared<QUuid>();
             auto share = std::make_shared<QUuid>();
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure));
             row.prepare = [&t, event, share] {
                 *event = t.addEvent(QStringLiteral("Spring Preview"));
                 t.openAndLoad(*event);
                 CreateGuestListShareParam params;
                 params.pEventId = *event;
                 params.pCollaboratorName = QStringLiteral("Rita Planner");
                 // The share is made and awaited here, in prepare, so that the write under test is
                 // the revoke alone and its id is known before start runs.
                 const std::optional<GuestListShare> made = await(t.store->createGuestListShare(params, *event), kStandInFinishes);
                 ASSERT_TRUE(made);
                 *share = made->id;
             };
             row.start = [&t, event, share] { return t.store->revokeGuestListShare(*share, *event); };
             row.applied = [&t, event] {
                 const QList<QJsonObject> shares = t.events->shares.value(localbackend::EventsStandIn::key(uuidText(*event)));
                 // Exactly one share must be there and be revoked. A second share or none gives 0,
                 // so a revoke that also adds or drops a record is not taken for done.
                 return shares.size() == 1 && shares.first().value(QStringLiteral("status")).toString() == QLatin1String("revoked")
                     ? 1
                     : 0;
             };
             // There is no "nothing yet" here: without an error line the outcome reads as success,
             // so what was really done is told by applied.
             row.shown = [&t] { return t.store->shareError ? shownFromErrorText(t.store->shareError) : ShownOutcome::success(); };
             row.anotherChange = [&t, event, share] { t.collaboratorOpensShare(*event, *share); };
             return row;
         }},
        {"MailGuestListShare",
         [](EventsFaultT &t) {
             auto event = std::make_shared<QUuid>();
             auto share = std::make_shared<QUuid>();
             // Keeps the call's result for shown, since start hands back a task without a value.
             auto sent = std::make_shared<bool>(false);
             WriteFaultRow row;
             row.request = localbackend::RequestMatch::exact(
                 QStringLiteral("POST"), QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kGuestListShareMailFunction));
             row.saysNoBody = QByteArray(R"({"success":false})");
             row.prepare = [&t, event, share] {
                 *event = t.addEvent(QStringLiteral("Spring Preview"));
                 t.openAndLoad(*event);
                 CreateGuestListShareParam params;
                 params.pEventId = *event;
                 params.pCollaboratorName = QStringLiteral("Rita Planner");
                 // The mail needs an address, which the share in the revoke row goes without.
                 params.pCollaboratorEmail = QStringLiteral("rita@planner.test");
                 const std::optional<GuestListShare> made = await(t.store->createGuestListShare(params, *event), kStandInFinishes);
                 ASSERT_TRUE(made);
                 *share = made->id;
             };
             row.start = [&t, share, sent] {
                 return EventsFaultT::ranToItsEnd([&t, share, sent]() -> QCoro::Task<void> {
                     QCoro::Task<bool> mailing = t.store->sendGuestListShareEmail(*share);
                     *sent = co_await std::move(mailing);
                 });
             };
             // Mailing leaves no record to look at, so the function's calls are counted: a retry
             // that mails again gives 2.
             row.applied = [&t] { return t.functionCalls(EventsService::kGuestListShareMailFunction); };
             // Nothing on the share tells whether its link was mailed.
             row.noReadBack = true;
             row.shown = [&t, sent] {
                 // A false result without an error text shows nothing, so a mailing still under
                 // way is not mistaken for a success.
                 return t.store->shareError ? shownFromErrorText(t.store->shareError)
                                            : (*sent ? ShownOutcome::success() : ShownOutcome());
             };
             row.anotherChange = [&t, event, share] { t.collaboratorOpensShare(*event, *share); };
             return row;
         }},
    };
    return table;
}

TEST_P(EventsWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    // The row is made here, with this fixture, so its callbacks refer to a live object for the
    // whole run. An index outside the table would throw from at() instead of reading past the end.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
    // Comes after the run because the colleagues' changes are made and registered during it;
    // called earlier, the list would still be empty.
    expectColleaguesKept();
}

// Cases and names are both drawn from the table, so a new write needs only a new entry there to be
// run against the faults.
INSTANTIATE_TEST_SUITE_P(Events, EventsWriteFaultTest, writeFaultCases(EventsWriteFaultTest::rows()),
                         writeFaultCaseName(EventsWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
