#include "events/sharing/SharingTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"
#include "workspace/WorkspaceWrites.h"

#include <QCoreApplication>
#include <QTest>

namespace orvo::test {
namespace {

// The colour a send's line is drawn in: an outcome reads by its colour as much
// as by its words.
std::optional<palette::Name> inkOf(const EventDetailView &view, const char *name)
{
    // Null means either that no such label exists or that its colour is none of the three. Both
    // fail a comparison with an expected role.
    const auto *label = view.findChild<QLabel *>(QString::fromLatin1(name));
    if (!label)
        return std::nullopt;
    const QColor ink = label->palette().color(QPalette::WindowText);
    // The roles are compared with the theme's current colours, so the answer holds for the theme
    // in force at the call. The first match wins.
    for (const palette::Name role : {palette::Name::accent, palette::Name::danger, palette::Name::warning})
        if (palette::entry(role).current() == ink)
            return role;
    return std::nullopt;
}

using localbackend::EventMailStandIn;

// Adds to the sharing fixture what the send tests share: an event two weeks ahead, access to the
// contents of the three sheets, and a switch for the operator's write access.
class EventSendsViewTest : public SharingViewTest
{
protected:
    QUuid liveEvent(const QString &title, const QString &status = QStringLiteral("active"))
    {
        return addEvent(title, QStringLiteral("reception"),
                        {{QStringLiteral("starts_at"), eventsDaysFromNow(14)}, {QStringLiteral("status"), status}});
    }

    // These helpers ask the host for its content at each call, so a rebuilt sheet is picked up.
    // They go through the detail, which the tests open first with showDetail.
    QWidget *invitationsSheet() const { return detail->sendSheets()->invitationsSheet()->content(); }
    QWidget *reminderSheet() const { return detail->sendSheets()->reminderSheet()->content(); }
    QWidget *resultSheet() const { return detail->sendSheets()->resultSheet()->content(); }

    // The operator's access turned, as the console's standing check learns it.
    void turnReadOnly(bool readOnly)
    {
        // The tenant and the user come from the signed-in state, so the change lands on the
        // operator this test runs as. Without a ready workspace and a session there is nobody to
        // change.
        const TenantContext *ready = appState().phase().readyContext();
        const std::optional<AuthSession> &signedIn = appState().auth().currentSession();
        ASSERT_TRUE(ready && signedIn);
        localbackend::demo::setOperatorReadOnly(standIn.rest(), ready->tenantId, signedIn->user.id, readOnly);
        await(appState().checkStandingAccess(), kStandInFinishes);
        ASSERT_EQ(workspaceWritesRefused(&appState()), readOnly);
    }
};

// The texts of the confirmations, counted and pluralised.
TEST(EventSendsTextsTest, QuestionsAndSummaries)
{
    using namespace event_sends;
    // The flag separates a first send from a later one to added guests. One takes the singular,
    // and zero takes the plural like any larger number.
    EXPECT_EQ(invitationsQuestion(true, 3), QStringLiteral("Send the invitation to 3 guests?"));
    EXPECT_EQ(invitationsQuestion(true, 1), QStringLiteral("Send the invitation to 1 guest?"));
    EXPECT_EQ(invitationsQuestion(false, 1), QStringLiteral("Send the invitation to 1 newly added guest?"));
    EXPECT_EQ(invitationsQuestion(false, 0), QStringLiteral("Send the invitation to 0 newly added guests?"));
    struct Case
    {
        qint64 legacy;
        qint64 members;
        const char *summary;
    };
    // A group with a count of zero drops out of the sentence: 2 and 1 give two clauses joined by
    // "and", 1 and 0 give the legacy clause alone, and 0 and 0 give a sentence of their own.
    const Case cases[] = {
        {2, 1, "2 legacy guests will receive a reminder email, and 1 Orvo member will receive a push notification."},
        {1, 0, "1 legacy guest will receive a reminder email."},
        {0, 3, "3 Orvo members will receive a push notification."},
        {0, 0, "Everyone has already responded or been reminded."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reminderSummary(c.legacy, c.members), QString::fromUtf8(c.summary));
    EXPECT_EQ(postponedLine(3), QStringLiteral("3 viewed the invitation without deciding."));
    // The sheet is 420 wide with nobody postponed and wider once there is someone. The reminder
    // tests below find the same two widths on the shown sheet.
    EXPECT_EQ(reminderSheetWidth(0), 420);
    EXPECT_EQ(reminderSheetWidth(2), 500);
}

// Which parts of the send block each status shows.
TEST_F(EventSendsViewTest, TheBlockFollowsTheStatus)
{
    struct Case
    {
        const char *status;
        bool block;
        bool sendEnabled;
        bool hint;
    };
    // Planning and completed keep the button in view but disabled, with a hint; cancelled removes
    // button and hint together. That is why presence and use are separate columns.
    const Case cases[] = {
        {"active", true, true, false},
        {"planning", true, false, true},
        {"completed", true, false, true},
        {"cancelled", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        const QUuid eventId = liveEvent(QStringLiteral("Status %1").arg(QString::fromLatin1(c.status)),
                                        QString::fromLatin1(c.status));
        // Guests still to be mailed are needed for the button to depend on the status alone, since
        // it also goes away once everyone has been mailed.
        addMailableGuests(eventId, 2);
        EventDetailView &view = showDetail(eventId);
        // The action column sits in the folding panel: open it.
        if (!view.statusPanelExpanded())
            view.statusPanel()->header()->click();
        QAbstractButton *send = view.button(QStringLiteral("sendInvitations"));
        EXPECT_EQ(send != nullptr, c.block);
        if (send) {
            EXPECT_EQ(send->text(), QStringLiteral("[ SEND INVITATIONS ]"));
            EXPECT_EQ(send->isEnabled(), c.sendEnabled);
            EXPECT_EQ(send->toolTip(), c.sendEnabled ? QStringLiteral("Send the invitation to guests who haven't received it yet.")
                                                     : QStringLiteral("Activate the event before sending email invitations."));
        }
        // For the cases without a hint the expected text is empty, so a leftover hint from another
        // status would fail here.
        EXPECT_EQ(view.textOf(QStringLiteral("sendHint")),
                  c.hint ? QStringLiteral("Activate the event to enable email invitation sends.") : QString());
        EXPECT_EQ(view.button(QStringLiteral("sendReminder")), nullptr) << "nobody to remind yet";
    }

    // A read-only workspace keeps the actions but not their use.
    const QUuid eventId = liveEvent(QStringLiteral("Read only"));
    addMailableGuests(eventId, 1);
    EventDetailView &view = showDetail(eventId, eventsReadOnlyContext());
    if (!view.statusPanelExpanded())
        view.statusPanel()->header()->click();
    // The status is active and a guest is waiting, so the read-only context is what disables the
    // button. It must exist before its state can be read.
    ASSERT_NE(view.button(QStringLiteral("sendInvitations")), nullptr);
    EXPECT_FALSE(view.button(QStringLiteral("sendInvitations"))->isEnabled());
}

// The invitation send from its confirmation: full, some not delivered,
// stopped part-way and refused for the sender; each outcome shows in the
// send row, where the operator pressed.
TEST_F(EventSendsViewTest, InvitationSendOutcomesShowInTheSendRow)
{
    struct Case
    {
        const char *name;
        int guests;
        int withoutMailbox;
        std::optional<EventMailStandIn::MailFailure> failure;
        int failAt;
        const char *label;
        const char *text; // a prefix
        palette::Name ink;
    };
    // One guest of three without a mailbox gives "3 created, 2 sent, 1 failed". With 55 guests and
    // the second mail call failing, the 50 from the first call still count as sent. A blocked
    // sender fails at the first call, so its reason is shown instead of a count.
    const Case cases[] = {
        {"full", 3, 0, std::nullopt, 0, "sendFeedback", "3 invitations sent", palette::Name::accent},
        {"some failed", 3, 1, std::nullopt, 0, "sendFeedback", "3 created, 2 sent, 1 failed", palette::Name::danger},
        {"stopped part-way", 55, 0, EventMailStandIn::MailFailure::serverError, 2, "sendError", "50 sent, ",
         palette::Name::danger},
        {"blocked sender", 2, 0, EventMailStandIn::MailFailure::blockedSender, 1, "sendError",
         EventMailStandIn::kBlockedSenderText, palette::Name::danger},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid eventId = liveEvent(QString::fromLatin1(c.name));
        addMailableGuests(eventId, c.guests, c.withoutMailbox);
        EventDetailView &view = showDetail(eventId);
        if (!view.statusPanelExpanded())
            view.statusPanel()->header()->click();
        QAbstractButton *send = view.button(QStringLiteral("sendInvitations"));
        ASSERT_TRUE(send);
        send->click();
        ASSERT_TRUE(detail->sendSheets()->invitationsSheet()->isShown());
        EXPECT_EQ(sharingTextIn(invitationsSheet(), QStringLiteral("confirmQuestion")),
                  QStringLiteral("Send the invitation to %1 guests?").arg(c.guests));
        EXPECT_EQ(sharingTextIn(invitationsSheet(), QStringLiteral("confirmExplanation")),
                  QStringLiteral("These legacy guests will receive their invitation email with a link to RSVP."));
        // The failure is set after the confirmation has opened and before it is accepted, so it
        // meets the mail calls of this send.
        if (c.failure)
            mail->failMailCall(*c.failure, c.failAt);
        invitationsSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
        // The request is read rather than the visibility: it ends with the click, while the sheet
        // itself may take a moment to go.
        EXPECT_FALSE(detail->sendSheets()->invitationsSheet()->isRequested()) << "closed before the send";
        // Waiting for the start comes first. A wait for "not sending" alone could pass before the
        // send has begun, and the busy text would never be checked.
        ASSERT_TRUE(waitUntil([&] { return store->isSendingLegacyInvitations(); }, kStandInFinishes));
        EXPECT_EQ(view.textOf(QStringLiteral("sendFeedback")), QStringLiteral("SENDING..."));
        EXPECT_FALSE(view.button(QStringLiteral("sendInvitations"))->isEnabled());
        ASSERT_TRUE(waitUntil([&] { return !store->isSendingLegacyInvitations(); }, kStandInFinishes));
        const QString shown = view.textOf(QString::fromLatin1(c.label));
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.text))) << shown.toStdString();
        EXPECT_EQ(inkOf(view, c.label), c.ink);
        // An error takes the place of the feedback line, so "SENDING..." must not stay beside it.
        if (QString::fromLatin1(c.label) == QLatin1String("sendError")) {
            EXPECT_EQ(view.textOf(QStringLiteral("sendFeedback")), QString());
        }
        if (c.failure == EventMailStandIn::MailFailure::serverError) {
            // The theme changes for one turn of the loop. Pending events are processed before the
            // picture is taken, so that the widgets have taken on the new colours.
            for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
                EventsThemeScope theme(mode);
                QCoreApplication::processEvents();
                EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("sharing-send-partial-") + mode));
            }
        }
    }
}

// After a first send, only guests added since are offered, counted once.
TEST_F(EventSendsViewTest, NewGuestsAreOfferedAfterTheFirstSend)
{
    const QUuid eventId = liveEvent(QStringLiteral("Gallery Night"));
    addMailableGuests(eventId, 2);
    EventDetailView &view = showDetail(eventId);
    // The first send goes straight through the store, as the confirmation has its own test above.
    // What matters here is the state it leaves behind.
    await(store->createAndSendLegacyInvitations(eventId), kStandInFinishes);
    // An absent feedback becomes an empty one through value_or, so the check fails on its text
    // instead of reading an empty optional.
    ASSERT_EQ(store->legacySendFeedback.value_or(EventSendFeedback{}).text, QStringLiteral("2 invitations sent"));
    EXPECT_EQ(view.button(QStringLiteral("sendInvitations")), nullptr) << "everyone was mailed";

    addMailableGuests(eventId, 1);
    await(store->loadEventDetail(eventId, true), kStandInFinishes);
    ASSERT_NE(view.button(QStringLiteral("sendInvitations")), nullptr);
    EXPECT_EQ(view.button(QStringLiteral("sendInvitations"))->text(), QStringLiteral("[ SEND TO NEW GUESTS ]"));
    view.button(QStringLiteral("sendInvitations"))->click();
    // Three guests are on the list by now and two have been mailed, so the question must count 1.
    EXPECT_EQ(sharingTextIn(invitationsSheet(), QStringLiteral("confirmQuestion")),
              QStringLiteral("Send the invitation to 1 newly added guest?"));
    // Going back closes the confirmation without a send, which the store's state confirms once the
    // sheet is gone.
    invitationsSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmBack"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->sendSheets()->invitationsSheet()->isShown(); }, kStandInFinishes));
    EXPECT_FALSE(store->isSendingLegacyInvitations());
}

// The reminder: its confirmation counts the audience, the result sheet
// shows how it went (sent, or refused for the sender), and OK ends it.
TEST_F(EventSendsViewTest, RemindersShowTheirResult)
{
    const QUuid eventId = liveEvent(QStringLiteral("Spring Preview"));
    addInvitedLegacy(eventId, 2);
    EventDetailView &view = showDetail(eventId);
    QAbstractButton *remind = view.button(QStringLiteral("sendReminder"));
    ASSERT_TRUE(remind);
    remind->click();
    ASSERT_TRUE(detail->sendSheets()->reminderSheet()->isShown());
    EXPECT_EQ(reminderSheet()->width(), 420);
    EXPECT_EQ(sharingTextIn(reminderSheet(), QStringLiteral("reminderSummary")),
              QStringLiteral("2 legacy guests will receive a reminder email."));
    // Neither of the guests has postponed an answer, so the extra button for that group must be
    // absent.
    EXPECT_EQ(reminderSheet()->findChild<QAbstractButton *>(QStringLiteral("remindPostponed")), nullptr);
    reminderSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    EXPECT_FALSE(detail->sendSheets()->reminderSheet()->isRequested());
    ASSERT_TRUE(waitUntil([&] { return detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("confirmTitle")), QStringLiteral("REMINDERS SENT"));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("reminderMessage")),
              QStringLiteral("Reminders sent: 2 emails \u00B7 0 push notifications."));
    resultSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
    // The store's message is what the result sheet reports, so ending the sheet must clear it as
    // well.
    EXPECT_FALSE(store->reminderMessage);

    // Refused for the sender: the result says so in red, with the reason.
    const QUuid blocked = liveEvent(QStringLiteral("Blocked Preview"));
    addInvitedLegacy(blocked, 1);
    EventDetailView &second = showDetail(blocked);
    mail->failMailCall(EventMailStandIn::MailFailure::blockedSender);
    second.button(QStringLiteral("sendReminder"))->click();
    reminderSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([&] { return detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("confirmTitle")), QStringLiteral("REMINDER NOT SENT"));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("reminderMessage")),
              QString::fromLatin1(EventMailStandIn::kBlockedSenderText));
    // Closing the sheet ends the result as OK does.
    detail->sendSheets()->resultSheet()->dialog()->reject();
    EXPECT_FALSE(store->reminderMessage);
}

// A batch that answered some e-mails failed says so in red, with a retry that
// mails only those; the new-date result has a line of its own in the detail,
// never the reminders' result.
TEST_F(EventSendsViewTest, FailedReminderEmailsAreOfferedAgainAndTheNewDateHasItsOwnLine)
{
    const QUuid eventId = liveEvent(QStringLiteral("Spring Preview"));
    const QList<QUuid> invited = addInvitedLegacy(eventId, 3);
    // An empty address makes the first of three invitations fail while the other two go out, which
    // gives "2 emails" and "1 email failed" in one result.
    mail->legacyInvitations[0].insert(QStringLiteral("recipient_email"), QString());
    // The edited row is published to the backend before the detail opens and the reminder runs.
    mail->publishTables(standIn.backend());
    EventDetailView &view = showDetail(eventId);
    view.button(QStringLiteral("sendReminder"))->click();
    reminderSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([&] { return detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
    // One failure is enough for the "not sent" title, although two e-mails went out; the message
    // below it gives the counts.
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("confirmTitle")), QStringLiteral("REMINDER NOT SENT"));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("reminderMessage")),
              QStringLiteral("Reminders sent: 2 emails \u00B7 0 push notifications. 1 email failed."));
    QAbstractButton *retry = resultSheet()->findChild<QAbstractButton *>(QStringLiteral("retryFailedReminders"));
    ASSERT_TRUE(retry);
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*resultSheet(), QStringLiteral("sharing-reminder-failed-") + mode));
    }

    // With an address in place the retry can succeed, and its count of 1 covers the failed
    // invitation alone.
    mail->legacyInvitations[0].insert(QStringLiteral("recipient_email"), QStringLiteral("late@example.test"));
    retry->click();
    // The sheet may still be showing the first result, so its visibility proves nothing by itself.
    // The new message text marks the end of the retry.
    ASSERT_TRUE(waitUntil(
        [&] {
            return detail->sendSheets()->resultSheet()->isShown() && store->reminderMessage
                && *store->reminderMessage == QStringLiteral("Reminders sent: 1 email \u00B7 0 push notifications.");
        },
        kStandInFinishes));
    EXPECT_EQ(resultSheet()->findChild<QAbstractButton *>(QStringLiteral("retryFailedReminders")), nullptr);
    // Two were mailed in the first run and one in the retry. A retry that went to everybody would
    // leave two invitations with a count of 2.
    for (const QUuid &id : invited)
        EXPECT_EQ(mail->mailsTo(QString::fromLatin1(EventsService::kSendEventInviteFunction), uuidText(id)), 1);
    // The reminders' result is closed before the new-date e-mail, so a sheet requested afterwards
    // could only come from that e-mail.
    resultSheet()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));

    await(store->sendNewDateEmail(eventId, QStringLiteral("2031-04-01T18:00:00Z")), kStandInFinishes);
    ASSERT_TRUE(waitUntil([&] { return !sharingTextIn(&view, QStringLiteral("newDateFeedback")).isEmpty(); },
                          kStandInFinishes));
    EXPECT_EQ(sharingTextIn(&view, QStringLiteral("newDateFeedback")),
              QStringLiteral("New-date email sent to 3 invited guests."));
    // Pending events run first, so a sheet that was about to open would be seen by the check that
    // none is requested.
    QCoreApplication::processEvents();
    EXPECT_FALSE(detail->sendSheets()->resultSheet()->isRequested()) << "not under the reminders' title";
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(view, QStringLiteral("event-detail-new-date-") + mode));
    }
}

// Two cancelled events: the first one's notices are held at the stand-in
// while the operator opens the second and cancels it (mailing one guest, or
// nobody). The second's detail never shows the first's busy row nor, once
// it lands, the first's outcome; the first's own line waits on its detail.
TEST_F(EventSendsViewTest, CancellationNoticesShowUnderTheirOwnEventOnly)
{
    struct Case
    {
        const char *name;
        int status;
        const char *body;
        int secondMailed;
        const char *firstLine; // a prefix
        palette::Name firstInk;
    };
    // The HTTP status and the body decide the first event's line. A 200 with success false is a
    // failure and reads as danger; a 504 leaves the outcome unknown and reads as a warning. That
    // case also mails nobody for the second event, so the second's line has to stay empty.
    const Case cases[] = {
        {"refused", 200, R"({"success":false,"error":"Refused for the test."})", 1, "Cancellation emails failed: ",
         palette::Name::danger},
        {"unclear", 504, "{}", 0, EventsState::kCancellationUnclearText, palette::Name::warning},
        {"sent", 200, R"({"success":true,"sent":2,"failed":0,"total":2,"message":"Notices sent"})", 1,
         "2 cancellation emails sent", palette::Name::accent},
        {"some failed", 200, R"({"success":true,"sent":1,"failed":1,"total":2,"message":"Notices sent"})", 1,
         "1 cancellation email sent, 1 failed", palette::Name::danger},
    };
    const QString mailPath = QStringLiteral("/functions/v1/") + QString::fromLatin1(EventsService::kSendCancellationFunction);
    const QString busyText = QStringLiteral("SENDING CANCELLATION EMAILS...");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid first = liveEvent(QStringLiteral("Spring Preview"));
        const QUuid second = liveEvent(QStringLiteral("Summer Preview"));
        addInvitedLegacy(first, 2, QStringLiteral("delivered"));
        if (c.secondMailed > 0)
            addInvitedLegacy(second, c.secondMailed, QStringLiteral("delivered"));
        EventDetailView &view = showDetail(first);
        // The same view is moved from event to event, so text left over from the previous one
        // would show. A failed ASSERT in here ends the lambda, not the test.
        auto open = [&](const QUuid &eventId) {
            openAndLoad(eventId);
            ASSERT_NE(view.statusPanel(), nullptr);
            if (!view.statusPanelExpanded())
                view.statusPanel()->header()->click();
            QCoreApplication::processEvents();
        };

        std::optional<localbackend::Responder> held;
        // This route keeps the responder and answers nothing, so the first event's notices stay
        // under way until the test replies.
        const quint64 route = standIn.backend().route(
            localbackend::RequestMatch::prefix(mailPath),
            [&](const localbackend::HttpRequest &, localbackend::Responder responder) { held = responder; });
        // The cancellation is started without waiting for its end, as it cannot finish before the
        // held request is answered.
        RunningTask firstCancel(store->setEventStatus(first, QStringLiteral("cancelled"), QStringLiteral("Venue flooded")));
        ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
        // The route goes as soon as the first request is caught. Left in place it would also take
        // the second event's request and overwrite the held responder.
        standIn.backend().removeRoute(route);
        open(first);
        EXPECT_EQ(view.textOf(QStringLiteral("cancellationFeedback")), busyText);

        open(second);
        // The second cancellation runs to its end while the first is still out, so two outcomes
        // exist that could be mixed up.
        await(store->setEventStatus(second, QStringLiteral("cancelled"), QStringLiteral("Storm")), kStandInFinishes);
        ASSERT_TRUE(store->selectedEvent);
        ASSERT_EQ(store->selectedEvent->status, QStringLiteral("cancelled"));
        const QString secondLine = c.secondMailed > 0 ? QStringLiteral("1 cancellation email sent") : QString();
        EXPECT_EQ(view.textOf(QStringLiteral("cancellationFeedback")), secondLine) << "while the first's are out";

        // The first event's answer arrives while the second is on screen, and the visible line
        // must not move.
        held->respond(localbackend::HttpResponse::text(c.status, c.body, "application/json"));
        ASSERT_TRUE(firstCancel.finish());
        QCoreApplication::processEvents();
        EXPECT_EQ(view.textOf(QStringLiteral("cancellationFeedback")), secondLine) << "once the first's have landed";

        // Of the four cases the 504 alone comes here; the workspace is recovered before the
        // details are opened again.
        if (c.status >= 500)
            recoverWorkspace();
        // The first event's outcome was kept while another detail was open, and it appears once
        // its own detail is back.
        open(first);
        const QString firstLine = view.textOf(QStringLiteral("cancellationFeedback"));
        EXPECT_TRUE(firstLine.startsWith(QString::fromUtf8(c.firstLine))) << firstLine.toStdString();
        EXPECT_EQ(inkOf(view, "cancellationFeedback"), c.firstInk) << "the line's colour says what its words say";
        open(second);
        EXPECT_EQ(view.textOf(QStringLiteral("cancellationFeedback")), secondLine) << "the second's, again";
    }
}

// Members who chose to decide later widen the reminder confirmation and get
// a push of their own from it.
TEST_F(EventSendsViewTest, PostponedMembersCanBeRemindedOnTheirOwn)
{
    const QUuid eventId = liveEvent(QStringLiteral("Members Evening"));
    const QString key = localbackend::EventsStandIn::key(uuidText(eventId));
    QStringList memberIds;
    for (const QString &name : {QStringLiteral("Ana Costa"), QStringLiteral("Ben Ode")}) {
        const QJsonObject guest = addGuest(eventId, name);
        memberIds.append(guest.value(QStringLiteral("out_member_id")).toString().toUpper());
        // Each member gets a pending answer under the same id, so both count as still to be
        // reminded.
        mail->memberGuests.append({{QStringLiteral("member_id"), memberIds.last()},
                                   {QStringLiteral("event_id"), uuidText(eventId)},
                                   {QStringLiteral("rsvp_status"), QStringLiteral("pending")}});
    }
    // Only Ana, added first, is marked as deciding later. Ben stays plainly pending, so the two
    // groups differ in size.
    events->invitations[key].first().insert(QStringLiteral("decide_later_at"), eventsDaysFromNow(-1));
    EventDetailView &view = showDetail(eventId);
    // The invitations load on their own, so the buttons are read once loading has ended and both
    // rows are there.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingInvitations && store->invitations.size() == 2; }, kStandInFinishes));
    ASSERT_NE(view.button(QStringLiteral("sendReminder")), nullptr) << "members alone make a send block";
    EXPECT_EQ(view.button(QStringLiteral("sendInvitations")), nullptr);
    view.button(QStringLiteral("sendReminder"))->click();
    ASSERT_TRUE(detail->sendSheets()->reminderSheet()->isShown());
    EXPECT_EQ(reminderSheet()->width(), 500);
    // The general reminder counts both members, the postponed one included; the line under it
    // counts that one again by herself.
    EXPECT_EQ(sharingTextIn(reminderSheet(), QStringLiteral("reminderSummary")),
              QStringLiteral("2 Orvo members will receive a push notification."));
    EXPECT_EQ(sharingTextIn(reminderSheet(), QStringLiteral("postponedLine")),
              QStringLiteral("1 viewed the invitation without deciding."));
    auto *postponed = reminderSheet()->findChild<QAbstractButton *>(QStringLiteral("remindPostponed"));
    ASSERT_TRUE(postponed);
    postponed->click();
    ASSERT_TRUE(waitUntil([&] { return detail->sendSheets()->resultSheet()->isShown(); }, kStandInFinishes));
    EXPECT_EQ(sharingTextIn(resultSheet(), QStringLiteral("reminderMessage")),
              QStringLiteral("Reminder sent to 1 member who viewed the invitation without deciding."));
    // The request itself is checked, not just the message: one call, with one id, and that id is
    // Ana's. Both sides are put in upper case, so letter case cannot decide the result.
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_send_member_reminders"));
    ASSERT_EQ(calls.size(), 1);
    const QJsonArray asked = calls.first().value(QStringLiteral("p_member_ids")).toArray();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().toString().toUpper(), memberIds.first());
}

// A confirmation's send that cannot go is off and says why on itself: the
// workspace's block first, while it lasts; then nobody left to send to.
TEST_F(EventSendsViewTest, ConfirmationSendsSayWhyTheyAreOff)
{
    const QString readOnly = QStringLiteral("This workspace is read-only.");
    // The callbacks let one sequence serve both sheets. The host is fetched through a function
    // because it is wanted after showDetail has run for the case.
    struct Case
    {
        const char *sheet;
        std::function<void(const QUuid &)> guests;
        std::function<SheetHost *()> host;
        std::function<void(const QUuid &)> sendAll;
        QString nobodyLeft;
    };
    const Case cases[] = {
        {"invitations", [this](const QUuid &id) { addMailableGuests(id, 2); },
         [this] { return detail->sendSheets()->invitationsSheet(); },
         [this](const QUuid &id) { await(store->createAndSendLegacyInvitations(id), kStandInFinishes); },
         QStringLiteral("Every guest on the list has been sent the invitation.")},
        {"reminder", [this](const QUuid &id) { addInvitedLegacy(id, 2); },
         [this] { return detail->sendSheets()->reminderSheet(); },
         [this](const QUuid &id) { await(store->sendReminders(id), kStandInFinishes); },
         QStringLiteral("Nobody is left to remind.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QUuid eventId = liveEvent(QStringLiteral("Sends %1").arg(QString::fromLatin1(c.sheet)));
        c.guests(eventId);
        showDetail(eventId);
        SheetHost *host = c.host();
        // The sheet is requested directly, without its button, so the test depends on the
        // confirmation alone.
        host->setRequested(true);
        ASSERT_TRUE(host->isShown());
        auto *send = host->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
        ASSERT_TRUE(send);
        // The button's own tooltip is kept, to prove later that lifting the block brings it back
        // rather than leaving an empty one.
        const QString own = send->toolTip();
        EXPECT_TRUE(send->isEnabled());

        turnReadOnly(true);
        ASSERT_TRUE(host->isShown()) << "the block leaves the sheet and what it counts";
        // This is the same button pointer as before the change: the open sheet has to update its
        // button in place.
        EXPECT_FALSE(send->isEnabled());
        EXPECT_EQ(send->toolTip(), readOnly);
        turnReadOnly(false);
        EXPECT_TRUE(send->isEnabled());
        EXPECT_EQ(send->toolTip(), own);

        // Sent meanwhile (another console, the action column): nobody left.
        c.sendAll(eventId);
        // A send can raise the result sheet, which is dismissed here if it did, so the
        // confirmation under test is the one left open.
        if (detail->sendSheets()->resultSheet()->isShown())
            detail->sendSheets()->resultSheet()->dialog()->reject();
        await(store->loadEventDetail(eventId, true), kStandInFinishes);
        ASSERT_TRUE(host->isShown());
        // The reload may have rebuilt the content, so the button is looked up again instead of
        // using the earlier pointer.
        send = host->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
        EXPECT_FALSE(send->isEnabled());
        EXPECT_EQ(send->toolTip(), c.nobodyLeft);
        // Both reasons apply now, nobody left and a read-only workspace, and the tooltip has to
        // name the workspace.
        turnReadOnly(true);
        EXPECT_EQ(send->toolTip(), readOnly) << "the workspace's block is said first";
        // Access is given back and the sheet closed, so the next case starts with a writable
        // workspace.
        turnReadOnly(false);
        host->setRequested(false);
    }
}

} // namespace
} // namespace orvo::test
