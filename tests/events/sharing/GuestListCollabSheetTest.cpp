#include "events/sharing/SharingTestSupport.h"

#include "events/service/EventsService.h"
#include "events/views/sharing/CollabLinksList.h"
#include "events/views/sharing/SharingViewKit.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"
#include "platform/diagnostics/Diagnostics.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QMutex>
#include <QSettings>
#include <QTest>

namespace orvo::test {
namespace {

// Everything Qt's message handler sees while a test runs.
QMutex g_sharingLogMutex;
QStringList g_sharingLog;
QtMessageHandler g_sharingPreviousHandler = nullptr;

void sharingLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&g_sharingLogMutex);
        g_sharingLog.append(message);
    }
    if (g_sharingPreviousHandler)
        g_sharingPreviousHandler(type, context, message);
}

class GuestListCollabSheetTest : public SharingViewTest
{
protected:
    void SetUp() override
    {
        SharingViewTest::SetUp();
        eventId = addEvent(QStringLiteral("Harbour Dinner"), QStringLiteral("dinner"),
                           {{QStringLiteral("starts_at"), eventsDaysFromNow(12)}});
        showDetail(eventId);
    }

    // Types into the form and presses the create button, then waits for the answer.
    void createLink(GuestListCollabSheet &sheet, const QString &name, const QString &email, const QString &password)
    {
        sheet.nameField()->setText(name);
        sheet.emailField()->setText(email);
        sheet.passwordField()->setText(password);
        ASSERT_TRUE(sheet.createButton()->isEnabled());
        sheet.createButton()->click();
        EXPECT_TRUE(sheet.isCreating());
        EXPECT_EQ(sheet.createButton()->text(), QStringLiteral("[ CREATING… ]"));
        ASSERT_TRUE(waitUntil([&] { return !sheet.isCreating() && !store->isLoadingShares; }, kStandInFinishes));
    }

    QJsonObject lastCreateParams() const
    {
        const QList<QJsonObject> calls = standIn.callsOf(QString::fromLatin1(EventsService::kCreateGuestListShareProcedure));
        return calls.isEmpty() ? QJsonObject() : calls.last();
    }

    QUuid eventId;
};

// A link made from the form: blanks trimmed, a blank e-mail and password
// left out, the flags as shown; the panel shows the link once with its
// password, the form empties and the link is listed.
TEST_F(GuestListCollabSheetTest, CreatesALinkAndShowsItOnce)
{
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(detail->shareSheetHost()->sheet()->isShown());
    EXPECT_EQ(sheet->textOf(QStringLiteral("sheetTitle")), QStringLiteral("SHARE GUEST LIST"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("eventTitle")), QStringLiteral("HARBOUR DINNER"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("noLinks")),
              QStringLiteral("No links yet. Create one above to share this guest list."));
    EXPECT_FALSE(sheet->justCreated());

    // A name of blanks creates nothing.
    sheet->nameField()->setText(QStringLiteral("  \t "));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    // Switching adding off disables the e-mail requirement without changing it.
    sheet->requireEmailToggle()->setChecked(true);
    sheet->canAddGuestsToggle()->setChecked(false);
    EXPECT_FALSE(sheet->requireEmailToggle()->isEnabled());
    EXPECT_TRUE(sheet->requireEmailToggle()->isChecked());
    sheet->showSeatingToggle()->setChecked(true);

    createLink(*sheet, QStringLiteral("  Agency Producer \t"), QStringLiteral("   "), QStringLiteral("\t"));
    const QJsonObject sent = lastCreateParams();
    EXPECT_EQ(sent.value(QStringLiteral("p_collaborator_name")).toString(), QStringLiteral("Agency Producer"));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_collaborator_email")));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_password"))) << "an empty password is sent as none";
    EXPECT_EQ(sent.value(QStringLiteral("p_can_add_guests")), QJsonValue(false));
    EXPECT_EQ(sent.value(QStringLiteral("p_require_email_on_add")), QJsonValue(true));
    EXPECT_EQ(sent.value(QStringLiteral("p_show_seating")), QJsonValue(true));
    EXPECT_EQ(sent.value(QStringLiteral("p_show_companions")), QJsonValue(true));
    EXPECT_EQ(QUuid(sent.value(QStringLiteral("p_event_id")).toString()), eventId);

    ASSERT_TRUE(sheet->justCreated());
    EXPECT_FALSE(sheet->showsCreatedPassword());
    EXPECT_EQ(sheet->textOf(QStringLiteral("createdTitle")), QStringLiteral("Agency Producer"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("createdPassword")), QString());
    EXPECT_EQ(sheet->button(QStringLiteral("emailTheLink")), nullptr) << "no address, nothing to mail";
    const QString link = QString::fromLatin1(kLinkBase) + QStringLiteral("/collab?t=") + sheet->justCreated()->shareToken;
    auto *linkText = sheet->findChild<SharingElidedLabel *>(QStringLiteral("linkText"));
    ASSERT_TRUE(linkText);
    EXPECT_EQ(linkText->fullText(), link);
    EXPECT_TRUE(sheet->nameField()->text().isEmpty());
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    EXPECT_FALSE(sheet->canAddGuestsToggle()->isChecked()) << "the flags stay for the next link";
    const CollabLinksModel *links = sheet->linksList()->linksModel();
    ASSERT_EQ(links->rowCount(), 1);
    EXPECT_EQ(links->index(0).data(CollabLinksModel::AccessRole).toString(), QStringLiteral("READ-ONLY · SEATS · +1S"));
    EXPECT_EQ(links->index(0).data(CollabLinksModel::CountRole).toString(), QStringLiteral("0"));

    // A second link with an address and a password replaces the panel.
    createLink(*sheet, QStringLiteral("Studio Booker"), QStringLiteral(" booker@agency.example "),
               QStringLiteral("  open sesame "));
    EXPECT_EQ(lastCreateParams().value(QStringLiteral("p_collaborator_email")).toString(),
              QStringLiteral("booker@agency.example"));
    EXPECT_EQ(lastCreateParams().value(QStringLiteral("p_password")).toString(), QStringLiteral("open sesame"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("createdTitle")), QStringLiteral("Studio Booker"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("createdPassword")), QStringLiteral("open sesame"));
    EXPECT_EQ(sheet->textOf(QStringLiteral("passwordWarning")),
              QStringLiteral("Shown once — copy it now and share it separately from the link."));
    EXPECT_NE(sheet->button(QStringLiteral("emailTheLink")), nullptr);
    EXPECT_TRUE(sheet->passwordField()->text().isEmpty());
    ASSERT_EQ(links->rowCount(), 2);
    EXPECT_TRUE(links->index(1).data(CollabLinksModel::LockedRole).toBool());

    // Closing drops the panel and its password; reopening starts empty.
    sheet->button(QStringLiteral("done"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->shareSheetHost()->content(); }, kStandInFinishes));
    EXPECT_FALSE(store->showGuestListShareSheet);
    sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->justCreated());
    EXPECT_EQ(sheet->textOf(QStringLiteral("createdPassword")), QString());
    EXPECT_EQ(sheet->linksList()->linksModel()->rowCount(), 2);
}

// A refused create keeps what was typed and says why in red; the next share
// operation clears it.
TEST_F(GuestListCollabSheetTest, ARefusedCreateKeepsTheTypedValues)
{
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    createLink(*sheet, QStringLiteral("Producer"), QStringLiteral("not-an-address"), QStringLiteral("pw-1"));
    EXPECT_FALSE(sheet->justCreated());
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Producer"));
    EXPECT_EQ(sheet->emailField()->text(), QStringLiteral("not-an-address"));
    EXPECT_EQ(sheet->passwordField()->text(), QStringLiteral("pw-1"));
    ASSERT_TRUE(store->shareError);
    EXPECT_EQ(sheet->textOf(QStringLiteral("shareError")), *store->shareError);
    EXPECT_TRUE(sheet->createButton()->isEnabled());

    sheet->emailField()->setText(QStringLiteral("producer@agency.example"));
    sheet->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isCreating() && !store->isLoadingShares; }, kStandInFinishes));
    EXPECT_FALSE(store->shareError);
    EXPECT_EQ(sheet->textOf(QStringLiteral("shareError")), QString());
    EXPECT_TRUE(sheet->justCreated());
}

// The password travels only in the create request: no log line, cached row
// or setting holds it, on success or failure.
TEST_F(GuestListCollabSheetTest, ThePasswordNeverReachesALogTheCacheOrASetting)
{
    const QString password = QStringLiteral("Zq7-unique-secret-41");
    DiagnosticCapture diagnostics;
    {
        QMutexLocker locker(&g_sharingLogMutex);
        g_sharingLog.clear();
    }
    g_sharingPreviousHandler = qInstallMessageHandler(sharingLogHandler);

    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    // Refused first (the address), then made.
    createLink(*sheet, QStringLiteral("Producer"), QStringLiteral("bad address"), password);
    ASSERT_TRUE(store->shareError);
    sheet->emailField()->setText(QStringLiteral("producer@agency.example"));
    sheet->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isCreating() && !store->isLoadingShares; }, kStandInFinishes));
    ASSERT_TRUE(sheet->showsCreatedPassword());
    // Mailing it, refused for the sender, and a failed list load also report.
    events->senderVerified = false;
    sheet->button(QStringLiteral("emailTheLink"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->sendingInviteId(); }, kStandInFinishes));
    sheet->button(QStringLiteral("done"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->shareSheetHost()->content(); }, kStandInFinishes));
    await(store->loadEventDetail(eventId, true), kStandInFinishes);
    qInstallMessageHandler(g_sharingPreviousHandler);

    for (const QString &line : diagnostics.lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    {
        QMutexLocker locker(&g_sharingLogMutex);
        for (const QString &line : std::as_const(g_sharingLog))
            EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
    const QString cachePath = cache().database().path();
    for (const QString &file : {cachePath, cachePath + QStringLiteral("-wal")}) {
        QFile raw(file);
        if (raw.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(raw.readAll().contains(password.toUtf8())) << file.toStdString();
        }
    }
    QSettings settings;
    for (const QString &key : settings.allKeys())
        EXPECT_FALSE(settings.value(key).toString().contains(password)) << key.toStdString();
    // The stand-in keeps only a salted digest of it.
    for (const QList<QJsonObject> &shares : std::as_const(events->shares)) {
        for (const QJsonObject &share : shares)
            EXPECT_FALSE(QJsonDocument(share).toJson().contains(password.toUtf8()));
    }
}

// Copy, e-mail and revoke from a link's row; copying and mailing share one
// mark with the panel; a blocked sender says so in the sheet.
TEST_F(GuestListCollabSheetTest, CopiesMailsAndRevokesLinks)
{
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    createLink(*sheet, QStringLiteral("Studio Booker"), QStringLiteral("booker@agency.example"), QString());
    createLink(*sheet, QStringLiteral("Second Desk"), QString(), QString());
    CollabLinksList *list = sheet->linksList();
    ASSERT_EQ(list->linksModel()->rowCount(), 2);
    const GuestListShare booker = store->guestListShares.first();
    using A = CollabLinkAction;

    // Copy: the link on the clipboard, "[ COPIED ]" on the row and the
    // panel's field of the same link only, cleared after a moment.
    ASSERT_TRUE(pressLinkAction(*list, 0, A::copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromLatin1(kLinkBase) + QStringLiteral("/collab?t=") + booker.shareToken);
    EXPECT_EQ(sheet->copiedShareId(), booker.id);
    EXPECT_EQ(list->actionLabel(0, A::copy), QStringLiteral("[ COPIED ]"));
    EXPECT_EQ(list->actionLabel(1, A::copy), QStringLiteral("[ COPY LINK ]"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->copiedShareId(); }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(list->actionLabel(0, A::copy), QStringLiteral("[ COPY LINK ]"));

    // E-mail: "[ SENDING… ]" and off while it runs, painted and in the
    // menu; no reload after.
    EXPECT_FALSE(list->offered(1).contains(A::mail)) << "no address, no e-mail action";
    const qsizetype loads = standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size();
    ASSERT_TRUE(pressLinkAction(*list, 0, A::mail));
    EXPECT_EQ(sheet->sendingInviteId(), booker.id);
    EXPECT_EQ(list->actionLabel(0, A::mail), QStringLiteral("[ SENDING… ]"));
    EXPECT_FALSE(list->actionEnabled(0, A::mail));
    list->openMenu(0);
    EXPECT_FALSE(list->menuAction(A::mail)->isEnabled());
    EXPECT_EQ(list->menuAction(A::mail)->text(), QStringLiteral("[ SENDING… ]"));
    list->rowMenu()->hide();
    EXPECT_FALSE(pressLinkAction(*list, 0, A::mail)) << "a second press while it is out sends nothing";
    ASSERT_TRUE(waitUntil([&] { return !sheet->sendingInviteId(); }, kStandInFinishes));
    EXPECT_FALSE(store->shareError);
    EXPECT_EQ(bodiesOf(EventsService::kGuestListShareMailFunction).size(), 1);
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kListGuestListSharesProcedure)).size(), loads);

    // A blocked sender: the service's own message, in the form.
    events->senderVerified = false;
    ASSERT_TRUE(pressLinkAction(*list, 0, A::mail));
    ASSERT_TRUE(waitUntil([&] { return !sheet->sendingInviteId(); }, kStandInFinishes));
    EXPECT_EQ(sheet->textOf(QStringLiteral("shareError")),
              QStringLiteral("This workspace cannot send mail until its sending domain is verified."));
    EXPECT_EQ(list->actionLabel(0, A::mail), QStringLiteral("[ EMAIL LINK ]"));

    // Revoke: BACK changes nothing; REVOKE closes at once, then the row shows revoked.
    ASSERT_TRUE(pressLinkAction(*list, 0, A::revoke));
    ASSERT_TRUE(sheet->revokeSheet()->isShown());
    QWidget *confirm = sheet->revokeSheet()->content();
    EXPECT_EQ(sharingTextIn(confirm, QStringLiteral("confirmTitle")), QStringLiteral("REVOKE LINK"));
    EXPECT_EQ(sharingTextIn(confirm, QStringLiteral("confirmQuestion")), QStringLiteral("Revoke the link for Studio Booker?"));
    confirm->findChild<QAbstractButton *>(QStringLiteral("confirmBack"))->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->revokeSheet()->isShown(); }, kStandInFinishes));
    EXPECT_FALSE(sheet->revokeConfirm());
    EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)).isEmpty());

    // ... and from the keys: Return on the row opens its menu, which revokes.
    list->setFocus();
    list->setCurrentIndex(list->linksModel()->index(0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list->rowMenu()->isVisible(); }));
    list->menuAction(A::revoke)->trigger();
    list->rowMenu()->hide();
    ASSERT_TRUE(waitUntil([&] { return sheet->revokeSheet()->isShown(); }, kStandInFinishes));
    sheet->revokeSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmAction"))->click();
    EXPECT_FALSE(sheet->revokeSheet()->isRequested()) << "closed before the backend answers";
    ASSERT_TRUE(waitUntil([&] { return !store->guestListShares.isEmpty()
                                      && store->guestListShares.first().status == QStringLiteral("revoked"); },
                          kStandInFinishes));
    EXPECT_TRUE(list->linksModel()->index(0).data(CollabLinksModel::RevokedRole).toBool());
    EXPECT_TRUE(list->offered(0).isEmpty()) << "a revoked link has no actions";
    list->openMenu(0);
    EXPECT_FALSE(list->rowMenu()->isVisible()) << "nor a menu";
}

// Without an https address for the links nothing can be handed out: no
// copy, no e-mail; revoking still works.
TEST_F(GuestListCollabSheetTest, WithoutAnHttpsBaseNoLinkIsHandedOut)
{
    setLinkBase(QStringLiteral("http://rsvp.orvo-tovel.test"));
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    createLink(*sheet, QStringLiteral("Studio Booker"), QStringLiteral("booker@agency.example"), QString());
    EXPECT_EQ(sheet->textOf(QStringLiteral("linkUnavailable")),
              QStringLiteral("No link address is configured for this console."));
    EXPECT_EQ(sheet->button(QStringLiteral("copyField")), nullptr);
    EXPECT_EQ(sheet->button(QStringLiteral("emailTheLink")), nullptr);
    CollabLinksList *list = sheet->linksList();
    ASSERT_EQ(list->linksModel()->rowCount(), 1);
    EXPECT_EQ(list->offered(0), QList<CollabLinkAction>{CollabLinkAction::revoke});
    EXPECT_TRUE(list->actionLabel(0, CollabLinkAction::copy).isEmpty());
    EXPECT_TRUE(list->actionLabel(0, CollabLinkAction::mail).isEmpty());
}

// A read-only workspace sees and copies links but makes, mails and revokes
// none, and says why.
TEST_F(GuestListCollabSheetTest, AReadOnlyWorkspaceOnlyLooks)
{
    CreateGuestListShareParam params;
    params.pEventId = eventId;
    params.pCollaboratorName = QStringLiteral("Studio Booker");
    params.pCollaboratorEmail = QStringLiteral("booker@agency.example");
    ASSERT_TRUE(await(store->createGuestListShare(params, eventId), kStandInFinishes));
    showDetail(eventId, eventsReadOnlyContext());
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Another Desk"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    EXPECT_EQ(sheet->createButton()->toolTip(), QStringLiteral("This workspace is read-only."));
    // Painted and in the menu alike, each change off says why.
    CollabLinksList *list = sheet->linksList();
    ASSERT_EQ(list->linksModel()->rowCount(), 1);
    list->openMenu(0);
    for (const CollabLinkAction action : {CollabLinkAction::mail, CollabLinkAction::revoke}) {
        EXPECT_FALSE(list->actionEnabled(0, action));
        EXPECT_FALSE(list->menuAction(action)->isEnabled());
        EXPECT_EQ(list->actionToolTip(0, action), QStringLiteral("This workspace is read-only."));
    }
    EXPECT_TRUE(list->actionEnabled(0, CollabLinkAction::copy));
    EXPECT_TRUE(list->menuAction(CollabLinkAction::copy)->isEnabled());
    list->rowMenu()->hide();
    const qsizetype revokes = standIn.callsOf(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)).size();
    EXPECT_FALSE(pressLinkAction(*list, 0, CollabLinkAction::revoke));
    EXPECT_FALSE(sheet->revokeSheet()->isRequested());
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kRevokeGuestListShareProcedure)).size(), revokes);
    sheet->createLink();
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kCreateGuestListShareProcedure)).size(), 1);
}

// An event with more links than one answer carries: every link is listed,
// as painted rows of one list (no widget per link), and the keys reach the
// last one, which the sheet scrolls into view.
TEST_F(GuestListCollabSheetTest, EveryLinkPastOneAnswerIsAPaintedRowTheKeysReach)
{
    QList<QJsonObject> &shares = events->shares[localbackend::EventsStandIn::key(uuidText(eventId))];
    constexpr int kLinks = 1001;
    for (int n = 0; n < kLinks; ++n)
        shares.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                  {"share_token", QStringLiteral("gls_%1").arg(n)},
                                  {"collaborator_name", QStringLiteral("Desk %1").arg(n)},
                                  {"collaborator_email", QStringLiteral("desk%1@agency.example").arg(n)},
                                  {"has_password", false},
                                  {"status", "active"},
                                  {"can_add_guests", true},
                                  {"require_email_on_add", false},
                                  {"show_existing_emails", false},
                                  {"show_seating", false},
                                  {"show_companions", true},
                                  {"guest_count", n % 7},
                                  {"created_at", "2030-01-01T10:00:00Z"}});
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    CollabLinksList *list = sheet->linksList();
    ASSERT_TRUE(waitUntil([&] { return list->linksModel()->rowCount() == kLinks; }, kStandInFinishes));
    EXPECT_EQ(list->linksModel()->index(kLinks - 1).data(Qt::DisplayRole).toString(), QStringLiteral("Desk 1000"));
    EXPECT_LT(sheet->findChildren<QAbstractButton *>().size(), 20) << "a widget per link";

    auto *scroll = sheet->findChild<QScrollArea *>(QStringLiteral("sheetScroll"));
    ASSERT_NE(scroll, nullptr);
    // The sheet laid out to the list's height, as the operator sees it.
    ASSERT_TRUE(waitUntil([&] { return scroll->widget()->height() > list->height(); }));
    // Tab passes from the form to the list, one named stop for all its links.
    sheet->showCompanionsToggle()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sheet->showCompanionsToggle(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; })) << "the list is no stop of the keys";
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Links"));
    list->setCurrentIndex(list->linksModel()->index(0));
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->currentIndex().row(), kLinks - 1);
    const QRect last = list->visualRect(list->currentIndex());
    const QPoint top = list->viewport()->mapTo(scroll->viewport(), last.topLeft());
    EXPECT_TRUE(scroll->viewport()->rect().contains(QRect(top, last.size())))
        << "the row the keys moved to is out of view: " << top.y() << " in " << scroll->viewport()->height() << ", bar "
        << scroll->verticalScrollBar()->value() << " of " << scroll->verticalScrollBar()->maximum();
    EXPECT_EQ(list->currentIndex().data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Desk 1000, can add · +1s, 6 added"));
}

// The sheet shows only the shown event's links, never the ones of the event
// opened before; nor does the send row show another event's failure.
TEST_F(GuestListCollabSheetTest, AnotherEventsLinksNeverShow)
{
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    createLink(*sheet, QStringLiteral("Studio Booker"), QString(), QString());
    sheet->button(QStringLiteral("done"))->click();
    ASSERT_TRUE(waitUntil([&] { return !detail->shareSheetHost()->content(); }, kStandInFinishes));
    ASSERT_EQ(store->guestListShares.size(), 1);

    // A send failure of this event does not follow to the next either.
    store->legacyInvitationsError = QStringLiteral("2 sent, 1 not sent. The rest were not sent. Sending again mails only them.");
    const QUuid other = addEvent(QStringLiteral("Second Event"), QStringLiteral("party"));
    store->openEvent(other, EventDetailTab::guests);
    EXPECT_TRUE(store->guestListShares.isEmpty());
    EXPECT_FALSE(store->shareError);
    EXPECT_FALSE(store->legacyInvitationsError);
}

// A create whose answer was lost after the link was made: the check finds a
// new link for that collaborator, which may be a colleague's, so the sheet
// keeps what was typed, says so and offers the choice (named, on); KEEP
// THAT LINK takes it as made without a second create.
TEST_F(GuestListCollabSheetTest, ALostCreateBesideAnEqualLinkAsksAndKeepsIt)
{
    GuestListCollabSheet *sheet = openShareSheet(eventId);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->keepFoundButton()->isVisible());
    const QString create = QString::fromLatin1(EventsService::kCreateGuestListShareProcedure);
    standIn.addFault(StandIn::rpcMatch(create),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    createLink(*sheet, QStringLiteral("Ada & Co"), QStringLiteral("ada@example.test"), QString());
    standIn.clearFaults();
    EXPECT_EQ(sheet->textOf(QStringLiteral("shareError")), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Ada & Co")) << "what was typed stays";
    EXPECT_FALSE(sheet->justCreated());
    for (QAbstractButton *choice : {sheet->keepFoundButton(), sheet->makeAnotherButton()}) {
        EXPECT_TRUE(choice->isVisible() && choice->isEnabled()) << choice->text().toStdString();
        EXPECT_FALSE(choice->accessibleName().isEmpty());
    }
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);

    sheet->keepFoundButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->justCreated().has_value() && !store->isLoadingShares; }, kStandInFinishes))
        << sheet->textOf(QStringLiteral("shareError")).toStdString();
    EXPECT_EQ(standIn.rpcRequests(create).size(), 1) << "kept: nothing is sent again";
    EXPECT_EQ(events->shares.value(localbackend::EventsStandIn::key(uuidText(eventId))).size(), 1);
    EXPECT_FALSE(sheet->keepFoundButton()->isVisible());
}

} // namespace
} // namespace orvo::test
