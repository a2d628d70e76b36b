// The Events sends and save-the-date writes in the fault matrix: each write
// under each fault of the stand-in (see support/WriteFaultMatrix.h).
#include "events/state/EventsStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "events/EventsStateSendKit.h"
#include "events/service/EventsService.h"
#include "localbackend/functions/FunctionsService.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QBuffer>
#include <QImage>

namespace orvo::test {
namespace {

// The fixture gives the rows their scene, their request matchers and the readers that turn store
// fields into a ShownOutcome. A test's parameter is a row's index and a fault; the row is built on
// the running fixture and handed to runWriteFaultRow. The row's callbacks hold references to the
// fixture, so a row must not outlive its test.
class EventsSendWriteFaultTest : public EventsStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static and public because the test parameters are made at namespace scope, before a fixture
    // object exists. Being a member also lets the row lambdas use the protected helpers.
    static const std::vector<WriteFaultRowEntry<EventsSendWriteFaultTest>> &rows();

protected:
    // The braces fill the context by position, so their order has to follow
    // WriteFaultMatrixContext.
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }

    static localbackend::RequestMatch function(const char *name)
    {
        // Matches by the start of the path: a name "abc" gives "/functions/v1/abc", which also
        // fits a longer path that begins the same way.
        return localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/") + QString::fromLatin1(name));
    }
    static localbackend::RequestMatch rpc(const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); }
    // A mail function's "no".
    static QByteArray mailSaysNo() { return QByteArrayLiteral(R"({"success":false,"error":"Refused for the test."})"); }

    // Counts the mails one recipient id got from one function, which the mail rows use as their
    // "applied" number: 0 for no mail, 1 for one, 2 for a doubled send. Callers pass the id as
    // uuidText gives it, and it is put in upper case here for the lookup.
    int mailsTo(const char *function, const QString &recipient) const
    {
        return int(mail->mailsTo(QString::fromLatin1(function), recipient.toUpper()));
    }

    // The reminders' result sheet, as the operator reads it.
    ShownOutcome reminderShown() const
    {
        // No message means nothing is shown yet. The failed mark is read before the text, so the
        // unclear text counts as unclear only when the store has also marked the result as failed.
        if (!store->reminderMessage)
            return {};
        if (!store->reminderFailed)
            return ShownOutcome::success();
        // QLatin1String reads the constant byte by byte, so this comparison holds only while the
        // text is plain ASCII. lineShown decodes its texts as UTF-8 instead.
        if (*store->reminderMessage == QLatin1String(EventsState::kRemindersUnclearText))
            return ShownOutcome::unclear(*store->reminderMessage);
        return ShownOutcome::failure(*store->reminderMessage);
    }
    // An outcome line under its own text: feedback on success, error else.
    template<typename Feedback>
    static ShownOutcome lineShown(const std::optional<QString> &error, const std::optional<Feedback> &feedback,
                                  const char *unclearText)
    {
        // An error outranks feedback, so a line with both set is never read as a success. The
        // write's own unclear text and the two shared WriteOutcome texts count as unclear, and
        // other errors as failures.
        if (error) {
            if (*error == QString::fromUtf8(unclearText) || *error == QString::fromUtf8(WriteOutcome::kUnclearText)
                || *error == QString::fromUtf8(WriteOutcome::kCheckingText))
                return ShownOutcome::unclear(*error);
            return ShownOutcome::failure(*error);
        }
        // Only the presence of feedback matters, not what it says, which lets one template serve
        // the differing feedback fields.
        return feedback ? ShownOutcome::success() : ShownOutcome();
    }

    ShownOutcome stdSendShown() const { return lineShown(store->stdError, store->stdSendFeedback, send_kit::kSendUnclearText); }
    // Reads the same stdError as the send line above, so an error set by either write appears in
    // both; a success is told apart by the separate feedback field.
    ShownOutcome stdMembersShown() const { return lineShown(store->stdError, store->stdMemberFeedback, ""); }

    QString stdMemberStatus(const QUuid &eventId) const
    {
        // The states are keyed by the upper-case id. A missing event or field gives an empty
        // string, which is neither "activated" nor "inactive", so both member rows then count 0.
        return mail->stdStates.value(uuidText(eventId).toUpper()).value(QStringLiteral("std_member_status")).toString();
    }
    QString stdHeroPath(const QUuid &eventId)
    {
        const QJsonObject *row = events->event(uuidText(eventId));
        // An event without a row and an event without a picture both read as an empty path.
        return row ? row->value(QStringLiteral("std_hero_image_path")).toString() : QString();
    }

    static QByteArray pngPicture()
    {
        QImage image(16, 20, QImage::Format_RGB32);
        image.fill(QColor(0x3B, 0x82, 0xF6));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format is named because a buffer has no file name from which Qt could derive it. The
        // buffer must already be open for writing.
        image.save(&buffer, "PNG");
        return bytes;
    }

    // One event with one legacy guest invited by e-mail, shown, and a second
    // event to turn to; each row of this table starts from it.
    struct Scene
    {
        QUuid event;
        QUuid other;
        QUuid invitation;
        QUuid legacyGuest;
    };
    // Held by a shared pointer because the row's callbacks copy it and run after the function that
    // built the row has returned. Nothing is opened here; that is left to the row's prepare step.
    std::shared_ptr<Scene> scene(const QString &delivery = QStringLiteral("sent"))
    {
        auto made = std::make_shared<Scene>();
        made->event = addEvent(QStringLiteral("Spring Preview"));
        made->other = addEvent(QStringLiteral("Autumn Preview"));
        made->invitation = addInvitedLegacy(made->event, 1, delivery).first();
        // Has to follow addInvitedLegacy directly: the last guest in the list is then the one just
        // invited, so the guest and the invitation belong together.
        made->legacyGuest = *parseUuidText(mail->legacyGuests.last().value(QStringLiteral("id")).toString());
        return made;
    }
    // A row over the scene: the request the fault hits, with a mail
    // function's "no" when it is one, opened on the scene's event.
    WriteFaultRow sceneRow(const std::shared_ptr<Scene> &s, localbackend::RequestMatch request, bool mailFunction)
    {
        WriteFaultRow row;
        row.request = std::move(request);
        if (mailFunction)
            row.saysNoBody = mailSaysNo();
        row.prepare = [this, s] { openAndLoad(s->event); };
        return row;
    }
    // Another desk's edits as a send arrives: of the event (its title), of
    // the guest's invitation (her address corrected), of the event's
    // save-the-date (switched on).
    void anotherDeskRenames(const QUuid &eventId)
    {
        // Changes the title and the update stamp and leaves the save-the-date fields alone, so the
        // rows that use it keep their own "applied" value. An unknown event is left without any
        // change.
        if (QJsonObject *row = events->event(uuidText(eventId))) {
            row->insert(QStringLiteral("title"), QStringLiteral("Spring Preview (moved)"));
            row->insert(QStringLiteral("updated_at"), QStringLiteral("2031-03-01T10:00:00Z"));
        }
    }
    void anotherDeskCorrectsTheAddress(const QUuid &invitationId)
    {
        for (QJsonObject &invitation : mail->legacyInvitations) {
            // Compares parsed ids and not their text, so upper or lower case makes no difference.
            // The loop takes references because the invitation is changed in place.
            if (QUuid(invitation.value(QStringLiteral("invitation_id")).toString()) == invitationId)
                invitation.insert(QStringLiteral("recipient_email"), QStringLiteral("guest0@corrected.example.test"));
        }
    }
    // The path stands for a colleague's picture in both hero rows. It must differ from any path
    // the save under test could store, because SaveStdHero tells the two apart by it.
    static constexpr char kColleaguesHero[] = "std/hero-colleague.png";
    void anotherDeskSetsAHero(const QUuid &eventId)
    {
        if (QJsonObject *row = events->event(uuidText(eventId)))
            row->insert(QStringLiteral("std_hero_image_path"), QString::fromLatin1(kColleaguesHero));
    }
    void anotherDeskSwitchesTheSaveTheDateOn(const QUuid &eventId)
    {
        const auto state = mail->stdStates.find(uuidText(eventId).toUpper());
        // Keeps the insert from going through an end iterator. ASSERT_NE returns from this helper
        // only, which is why the helper has to return void.
        ASSERT_NE(state, mail->stdStates.end()) << "the event's save-the-date is on the stand-in";
        state->insert(QStringLiteral("std_enabled"), true);
    }

    // The operator's turn to another event and back.
    void lookAt(WriteFaultRow &row, const std::shared_ptr<Scene> &s, std::function<ShownOutcome()> shownThere)
    {
        // Fills the three steps that belong together: turn to the other event, read what is shown
        // there, and come back. What may be shown on the other event is the caller's choice, since
        // it can differ from the row's normal reader.
        row.lookElsewhere = [this, s] { openAndLoad(s->other); };
        row.shownElsewhere = std::move(shownThere);
        row.lookBack = [this, s] { openAndLoad(s->event, true); };
    }
};

using SendFaultRow = WriteFaultRowEntry<EventsSendWriteFaultTest>;
using SendFaultT = EventsSendWriteFaultTest;

const std::vector<SendFaultRow> &EventsSendWriteFaultTest::rows()
{
    // Built on the first call and kept, so the references handed out stay valid. A test finds its
    // row by index, so the cases, their names and the test body must all see this same order. The
    // entries hold builders and not finished rows, which gives each test a scene of its own.
    static const std::vector<SendFaultRow> rows = {
        {"SendReminders",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::function(EventsService::kSendEventInviteFunction), true);
             row.start = [&t, s] { return t.store->sendReminders(s->event); };
             // Counted by the invitation's id, while the new-date, cancellation and save-the-date
             // rows count by the guest's id. The other desk's corrected address therefore does not
             // change this number.
             row.applied = [&t, s] { return t.mailsTo(EventsService::kSendEventInviteFunction, uuidText(s->invitation)); };
             row.shown = [&t] { return t.reminderShown(); };
             t.lookAt(row, s, [&t] { return t.reminderShown(); });
             row.anotherChange = [&t, s] { t.anotherDeskCorrectsTheAddress(s->invitation); };
             return row;
         }},
        {"SendGuestReminder",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::function(EventsService::kSendEventInviteFunction), true);
             // The guest row is put together by hand with just an id, a channel and a name. Its id
             // is the legacy guest's, whereas the mail is counted under the invitation.
             row.start = [&t, s] {
                 UnifiedGuestRow guest;
                 guest.id = s->legacyGuest;
                 guest.channel = GuestChannel::legacy;
                 guest.displayName = QStringLiteral("Guest 0");
                 return t.store->sendGuestReminder(guest, s->event);
             };
             row.applied = [&t, s] { return t.mailsTo(EventsService::kSendEventInviteFunction, uuidText(s->invitation)); };
             // Where no result came (the operator looked elsewhere), the
             // guest list shows the reminder once it is on the roster.
             row.shown = [&t, s] {
                 // A message from the send itself comes first; the roster is asked only when there
                 // is none. Reading the roster first would turn a failure into a success for an
                 // invitation that already carries a reminder time.
                 if (t.store->reminderMessage)
                     return t.reminderShown();
                 // std::as_const keeps the range loop from detaching the store's list, which a Qt
                 // container may do when it is iterated as non-const.
                 for (const LegacyEventInvitation &invitation : std::as_const(t.store->legacyInvitations)) {
                     if (invitation.invitationId == s->invitation && invitation.reminderSentAt)
                         return ShownOutcome::success();
                 }
                 return ShownOutcome();
             };
             // On the other event only the message is read, because the roster shown there does
             // not hold this invitation.
             t.lookAt(row, s, [&t] { return t.reminderShown(); });
             row.anotherChange = [&t, s] { t.anotherDeskCorrectsTheAddress(s->invitation); };
             return row;
         }},
        {"SendNewDateEmail",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::function(EventsService::kSendRescheduleFunction), true);
             // This row and the cancellation row set the mark and have no lookAt step, unlike the
             // other three mail rows.
             row.noReadBack = true;
             // The new date goes straight into the send; the event's own date is not changed
             // first.
             row.start = [&t, s] { return t.store->sendNewDateEmail(s->event, QStringLiteral("2031-04-01T18:00:00Z")); };
             row.applied = [&t, s] { return t.mailsTo(EventsService::kSendRescheduleFunction, uuidText(s->legacyGuest)); };
             // Read in the same order as the reminders: no message, then the failed mark, then the
             // text that separates unclear from refused.
             row.shown = [&t] {
                 if (!t.store->newDateMessage)
                     return ShownOutcome();
                 if (!t.store->newDateFailed)
                     return ShownOutcome::success();
                 return *t.store->newDateMessage == QLatin1String(EventsState::kNewDateUnclearText)
                     ? ShownOutcome::unclear(*t.store->newDateMessage)
                     : ShownOutcome::failure(*t.store->newDateMessage);
             };
             row.anotherChange = [&t, s] { t.anotherDeskRenames(s->event); };
             return row;
         }},
        {"SendCancellationEmails",
         [](SendFaultT &t) {
             // The one row whose invitation starts as "delivered" and not as the scene's default
             // "sent".
             auto s = t.scene(QStringLiteral("delivered"));
             WriteFaultRow row = t.sceneRow(s, SendFaultT::function(EventsService::kSendCancellationFunction), true);
             row.noReadBack = true;
             row.start = [&t, s] { return t.store->sendCancellationEmails(s->event, QStringLiteral("Venue flooded")); };
             row.applied = [&t, s] { return t.mailsTo(EventsService::kSendCancellationFunction, uuidText(s->legacyGuest)); };
             row.shown = [&t, s] {
                 // The feedback is kept per event, so the lookup takes the scene's event id; no
                 // entry means that nothing is shown for it yet.
                 const auto found = t.store->cancellationSendFeedback.constFind(s->event);
                 if (found == t.store->cancellationSendFeedback.cend())
                     return ShownOutcome();
                 const QString &text = found->text;
                 // A partly failed send counts as a failure. There is no default label, so the
                 // compiler can warn when a kind is added without a case; without a case, it would
                 // end in the success below.
                 switch (found->kind) {
                 case EventSendFeedback::Kind::unclear:
                     return ShownOutcome::unclear(text);
                 case EventSendFeedback::Kind::refused:
                 case EventSendFeedback::Kind::partlyFailed:
                     return ShownOutcome::failure(text);
                 case EventSendFeedback::Kind::sent:
                     break;
                 }
                 return ShownOutcome::success();
             };
             row.anotherChange = [&t, s] { t.anotherDeskRenames(s->event); };
             return row;
         }},
        {"SendSaveTheDate",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::function(EventsService::kSendEventStdFunction), true);
             row.start = [&t, s] { return t.store->sendStd(s->event); };
             row.applied = [&t, s] { return t.mailsTo(EventsService::kSendEventStdFunction, uuidText(s->legacyGuest)); };
             // Goes through lineShown, so the send's own unclear text and the shared ones all
             // count as unclear.
             row.shown = [&t] { return t.stdSendShown(); };
             t.lookAt(row, s, [&t] { return t.stdSendShown(); });
             row.anotherChange = [&t, s] { t.anotherDeskRenames(s->event); };
             return row;
         }},
        {"ActivateStdMembers",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::rpc(EventsService::kActivateStdMembersProcedure), false);
             row.start = [&t, s] { return t.store->activateStdMembers(s->event); };
             // This is a state and not a count: 1 means the members are activated, however many
             // requests it took.
             row.applied = [&t, s] { return t.stdMemberStatus(s->event) == QLatin1String("activated") ? 1 : 0; };
             row.shown = [&t] { return t.stdMembersShown(); };
             t.lookAt(row, s, [&t] { return t.stdMembersShown(); });
             row.anotherChange = [&t, s] { t.anotherDeskRenames(s->event); };
             return row;
         }},
        {"DeactivateStdMembers",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::rpc(EventsService::kDeactivateStdMembersProcedure), false);
             // Replaces the scene's prepare, since there must be something to deactivate. The
             // activation is awaited and checked here; without it the row could not tell a
             // deactivation that worked from a status that was never set.
             row.prepare = [&t, s] {
                 t.openAndLoad(s->event);
                 await(t.store->activateStdMembers(s->event), kStandInFinishes);
                 ASSERT_EQ(t.stdMemberStatus(s->event), QStringLiteral("activated"));
             };
             row.start = [&t, s] { return t.store->deactivateStdMembers(s->event); };
             // Asks for "inactive" and not for "anything but activated", so a missing status does
             // not pass as a write that was applied.
             row.applied = [&t, s] { return t.stdMemberStatus(s->event) == QLatin1String("inactive") ? 1 : 0; };
             row.shown = [&t] { return t.stdMembersShown(); };
             t.lookAt(row, s, [&t] { return t.stdMembersShown(); });
             // Switches std_enabled and leaves the member status alone, so the colleague's edit
             // cannot be taken for the deactivation or undo it.
             row.anotherChange = [&t, s] { t.anotherDeskSwitchesTheSaveTheDateOn(s->event); };
             return row;
         }},
        {"SaveStdHero",
         [](SendFaultT &t) {
             auto s = t.scene();
             WriteFaultRow row = t.sceneRow(s, SendFaultT::rpc(EventsService::kSetStdHeroProcedure), false);
             row.start = [&t, s] {
                 // Wraps the Task<bool> in a Task<void>; the result is dropped because the row
                 // reads the store's write outcome instead. Store, id and picture are passed as
                 // parameters and not captured: the lambda is a temporary that is gone once start
                 // returns, while parameters live in the coroutine's frame across its suspensions.
                 return [](EventsState *store, QUuid id, QByteArray picture) -> QCoro::Task<void> {
                     QCoro::Task<bool> saving = store->saveStdHero(id, std::move(picture));
                     co_await std::move(saving);
                 }(t.store, s->event, SendFaultT::pngPicture());
             };
             row.applied = [&t, s] {
                 // Only a path that is neither empty nor the colleague's counts as the saved
                 // picture: "" gives 0, "std/hero-colleague.png" gives 0 and another path gives 1.
                 const QString path = t.stdHeroPath(s->event);
                 return path.isEmpty() || path == QLatin1String(kColleaguesHero) ? 0 : 1;
             };
             row.shown = [&t] { return shownFromOutcome(t.store->stdHeroWrite().outcome()); };
             // Another desk sets a picture of its own as the save arrives.
             row.anotherChange = [&t, s] { t.anotherDeskSetsAHero(s->event); };
             return row;
         }},
        {"RemoveStdHero",
         [](SendFaultT &t) {
             auto s = t.scene();
             // Removing goes through the same procedure as saving, so the two hero rows match the
             // same request and differ in their start and in what counts as applied.
             WriteFaultRow row = t.sceneRow(s, SendFaultT::rpc(EventsService::kSetStdHeroProcedure), false);
             // The old picture has to be on the event before it is opened, so that the store loads
             // an event with something to remove. The row pointer is used without a check because
             // the scene has just added that event.
             row.prepare = [&t, s] {
                 t.events->event(uuidText(s->event))
                     ->insert(QStringLiteral("std_hero_image_path"), QStringLiteral("std/hero-old.png"));
                 t.events->publishEvents();
                 t.openAndLoad(s->event);
             };
             row.start = [&t, s] {
                 // Parameters instead of captures again, because the coroutine outlives this
                 // temporary lambda.
                 return [](EventsState *store, QUuid id) -> QCoro::Task<void> {
                     QCoro::Task<bool> removing = store->removeStdHero(id);
                     co_await std::move(removing);
                 }(t.store, s->event);
             };
             // The reverse of the save: an empty path gives 1, while the old picture and the
             // colleague's replacement both give 0.
             row.applied = [&t, s] { return t.stdHeroPath(s->event).isEmpty() ? 1 : 0; };
             row.shown = [&t] { return shownFromOutcome(t.store->stdHeroWrite().outcome()); };
             // Another desk replaces the picture as the removal arrives.
             row.anotherChange = [&t, s] { t.anotherDeskSetsAHero(s->event); };
             return row;
         }},
    };
    return rows;
}

TEST_P(EventsSendWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and names both come from rows(), so a new entry in the table gets its tests and their
// names without a change here.
INSTANTIATE_TEST_SUITE_P(EventsSends, EventsSendWriteFaultTest, writeFaultCases(EventsSendWriteFaultTest::rows()),
                         writeFaultCaseName(EventsSendWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
