// The Team page over the demo workspace's team on the stand-in: the members
// and invitations as each role sees them, the removal dialog, the invite
// form's send and its NOTE, and the follow-up reloads while an invitation
// is pending (on an injected sleep).
#include "settings/SettingsStateTestSupport.h"
#include "appstate/AppState.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/Fault.h"
#include "platform/async/SleepFor.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

constexpr char kOwnerMember[] = "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30";
constexpr char kAdmin[] = "a3c5e7f9-1b2d-4e6f-8a0c-2e4f6a8c0e21";
constexpr char kOperator[] = "b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32";
constexpr char kPendingInviteId[] = "d6f8b0c2-4e5a-4b9c-9d3f-5b7c9d1f3b54";
constexpr char kExpiredTeamInvite[] = "e7a9c1d3-5f6b-4cad-8e4a-6c8d0e2a4c65";

class TeamViewTest : public SettingsStateTest
{
protected:
    // The page on screen for the role given, its first load done. The
    // follow-up sleep records its waits and returns at once unless held.
    std::unique_ptr<TeamView> page(const QString &role = QStringLiteral("owner"), bool readOnly = false)
    {
        // The page asks for its context through a function that reads this member, so a second
        // call to page() changes what an earlier page would be told. Tests that need several roles
        // build one page at a time.
        m_context = session->context();
        m_context.operatorRole = role;
        m_context.isReadOnly = readOnly;
        TeamInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        inputs.context = [this] { return m_context; };
        inputs.sleep = [this](std::chrono::milliseconds wait, CancelToken token) -> QCoro::Task<void> {
            // Noted before the wait is held, so waits counts sleeps begun and not sleeps ended. A
            // test can therefore see the first follow-up waiting while no reload has been made for
            // it yet.
            waits.push_back(wait);
            // The flag is read again about every 2 ms, so clearing holdSleeps in mid-wait lets the
            // follow-up go on its next turn. The requested seconds are never slept.
            while (holdSleeps) {
                QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), token);
                co_await std::move(turn);
            }
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), token);
            co_await std::move(turn);
        };
        auto shown = std::make_unique<TeamView>(std::move(inputs));
        shown->resize(1100, 800);
        shown->show();
        settle();
        return shown;
    }
    void settle()
    {
        // Three things can be under way, a load, a team action and an invite, and an assertion
        // made during one could read a half-changed page. A timeout marks the test failed but lets
        // it run on, so later checks may fail in its wake.
        EXPECT_TRUE(waitUntil([&] {
            return store().teamLoadState().kind != SettingsState::TeamLoadState::Kind::loading
                && !store().actionInProgress() && !store().inviteInProgress();
        }, kStandInFinishes));
        // A short turn of the event loop after the store has settled lets queued updates of the
        // widgets run before a test reads them.
        QTest::qWait(5);
    }
    qsizetype inviteLoads() { return standIn.callsOf(QStringLiteral("orvo_console_list_team_invites")).size(); }
    static QWidget *row(QWidget &view, const QString &name) { return view.findChild<QWidget *>(name); }
    static QString textIn(QWidget *row, const char *name)
    {
        // A missing row or label gives a placeholder text, so a comparison fails readably where a
        // null pointer would crash, and a missing label is told from an empty one.
        auto *label = row ? row->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    void setInviteStatus(const char *id, const char *status)
    {
        // Takes the whole table, changes the status of the matching row and puts the table back;
        // an id that matches nothing leaves the rows as they were. The page does not hear of it
        // until its next read of the team.
        QJsonArray rows = rest().tableRows(QStringLiteral("orvo_tenant_team_invites"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject invite = rows.at(i).toObject();
            if (invite.value("id").toString() == QLatin1String(id)) {
                invite.insert("status", QLatin1String(status));
                rows.replace(i, invite);
            }
        }
        rest().setTable(QStringLiteral("orvo_tenant_team_invites"), rows,
                        localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("id")});
    }
    InviteForm *form(TeamView &view)
    {
        // Null while the sheet is not shown, even if a form is still its content, and null as well
        // if the content is another kind of widget, so check the pointer before using it.
        return view.inviteSheet()->isShown() ? qobject_cast<InviteForm *>(view.inviteSheet()->content()) : nullptr;
    }

    TenantContext m_context;
    std::vector<std::chrono::milliseconds> waits;
    bool holdSleeps = true;
};

TEST_F(TeamViewTest, MembersShowTheirRolesAndWhoCanBeRemoved)
{
    struct Case
    {
        const char *role;
        bool readOnly;
        const char *member;
        bool removable;
        // Null where the wording is left open and the button just has to give some reason.
        const char *tip;
    };
    const Case cases[] = {
        {"owner", false, kOperator, true, "Remove member"},
        {"owner", false, kAdmin, true, "Remove member"},
        {"owner", false, kOwnerMember, false, "Owners cannot be removed."},
        {"admin", false, kOperator, true, "Remove member"},
        // A read-only workspace says why before the guard would refuse.
        {"owner", true, kOperator, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.member + (c.readOnly ? " read-only" : ""));
        // Declared inside the loop, so the previous page is gone before m_context takes the next
        // role.
        auto shown = page(QString::fromLatin1(c.role), c.readOnly);
        EXPECT_EQ(textIn(shown.get(), "teamMemberCount"), QStringLiteral("4 members"));
        QWidget *member = row(*shown, QStringLiteral("member:") + QLatin1String(c.member));
        ASSERT_NE(member, nullptr);
        auto *remove = member->findChild<QToolButton *>(QStringLiteral("memberRemove"));
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->isEnabled(), c.removable);
        if (c.tip)
            EXPECT_EQ(remove->toolTip(), plainToolTip(QString::fromUtf8(c.tip)));
        else
            EXPECT_FALSE(remove->toolTip().isEmpty());
        auto *invite = shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"));
        // Inviting hangs on the workspace being writable and not on the member in the row, so it
        // stays on in the case of the owner's row, where the removal is off.
        EXPECT_EQ(invite->isEnabled(), !c.readOnly);
    }
    auto shown = page();
    QWidget *operatorRow = row(*shown, QStringLiteral("member:") + QLatin1String(kOperator));
    EXPECT_EQ(textIn(operatorRow, "memberName"), QStringLiteral("Jonas Berg"));
    EXPECT_EQ(textIn(operatorRow, "memberRole"), QStringLiteral("OPERATOR"));
}

// Null for the address, the name and the role together leaves the row little to show but its
// place. It must still be listed, with a dash for name and role, and gets no remove button at all,
// where an owner's row has one that is disabled.
TEST_F(TeamViewTest, TheCountAndAMemberWithoutNameOrRole)
{
    rest().setTable(QStringLiteral("orvo_tenant_team_members"),
                    QJsonArray{QJsonObject{{"tenant_id", session->context().tenantId.toString(QUuid::WithoutBraces)},
                                           {"user_id", kOperator},
                                           {"email", QJsonValue::Null},
                                           {"display_name", QJsonValue::Null},
                                           {"role", QJsonValue::Null}}},
                    localbackend::RestService::TableSpec{{{QStringLiteral("user_id"), localbackend::ColumnType::Uuid}},
                                                         QStringLiteral("user_id")});
    auto shown = page();
    EXPECT_EQ(textIn(shown.get(), "teamMemberCount"), QStringLiteral("1 member"));
    QWidget *member = row(*shown, QStringLiteral("member:") + QLatin1String(kOperator));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(textIn(member, "memberName"), QStringLiteral("\u2014"));
    EXPECT_EQ(textIn(member, "memberRole"), QStringLiteral("\u2014"));
    EXPECT_EQ(member->findChild<QToolButton *>(QStringLiteral("memberRemove")), nullptr);
    EXPECT_EQ(TeamView::memberCountLabel(0), QStringLiteral("0 members"));
}

TEST_F(TeamViewTest, InvitationRowsOfferWhatTheirStatusAllows)
{
    auto shown = page();
    struct Case
    {
        const char *id;
        const char *status;
        QStringList buttons;
    };
    const Case cases[] = {
        {kPendingInviteId, "PENDING", {QStringLiteral("[ RESEND ]"), QStringLiteral("[ REVOKE ]")}},
        {kExpiredTeamInvite, "EXPIRED", {QStringLiteral("[ DELETE ]")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        ASSERT_TRUE(inviteListed(*shown, QLatin1String(c.id)));
        EXPECT_EQ(inviteRowStatus(*shown, QLatin1String(c.id)), QString::fromLatin1(c.status));
        EXPECT_EQ(inviteRowActionLabels(*shown, QLatin1String(c.id)), c.buttons);
    }
    // Revoking goes through the store and the list reads again.
    EXPECT_TRUE(clickInviteAction(*shown, QLatin1String(kPendingInviteId), InviteRowAction::revoke));
    // The click merely starts the write. The row leaves the list after the revoke has been
    // answered and the invitations read again, so the check has to wait for both.
    settle();
    EXPECT_FALSE(inviteListed(*shown, QLatin1String(kPendingInviteId)));
}

// Past a thousand invitations the rows are one painted view: the keys reach
// the last, the page scrolls to it, and its menu acts on that invite.
TEST_F(TeamViewTest, PastAThousandInvitationsTheKeysReachTheLastRowAndItsMenuActsOnIt)
{
    const QString tenant = session->context().tenantId.toString(QUuid::WithoutBraces);
    QJsonArray invites;
    QString last;
    // Creation times step back one second per invite, from now to about 1000 seconds ago, so the
    // rows have a definite order by time whichever way they are sorted.
    for (int i = 0; i < 1001; ++i) {
        last = QUuid::createUuid().toString(QUuid::WithoutBraces);
        invites.append(QJsonObject{{"id", last},
                                   {"tenant_id", tenant},
                                   {"email", QStringLiteral("guest%1@orvo-tovel.test").arg(i, 4, 10, QLatin1Char('0'))},
                                   {"status", "pending"},
                                   {"created_at", QDateTime::currentDateTimeUtc().addSecs(-i).toString(Qt::ISODateWithMs)},
                                   {"expires_at", QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODateWithMs)},
                                   {"is_expired", false}});
    }
    rest().setTable(QStringLiteral("orvo_tenant_team_invites"), invites,
                    localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                         QStringLiteral("id")});
    auto shown = page();
    TeamInvitesList *list = invitesListIn(*shown);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1001; }, kStandInFinishes));
    // No widget per invite: the group holds the same few whatever the count.
    EXPECT_LT(shown->findChild<QWidget *>(QStringLiteral("teamInvitesGroup"))->findChildren<QWidget *>().size(), 40);

    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_End);
    ASSERT_EQ(list->currentIndex().row(), 1000);
    const QRect row = list->visualRect(list->currentIndex());
    // The visible region leaves out what the widgets around the list clip away. A row can be
    // inside the list's own viewport and still be off the page, so this checks the page's
    // scrolling as well.
    EXPECT_TRUE(waitUntil([&] { return list->viewport()->visibleRegion().intersects(row); }, kStandInFinishes))
        << "the page brought the row the keys went to into its view";
    // Read from the model at the row the keys reached, so the check holds in whatever order the
    // service lists the invites.
    const QString id = list->invitesModel()->inviteAt(1000).id;
    EXPECT_TRUE(list->model()->index(1000, 0).data(Qt::AccessibleTextRole).toString().startsWith(
        list->invitesModel()->inviteAt(1000).email.value_or(QString())))
        << "the row's words are what assistive technology reads for it";
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return list->rowMenu()->isVisible(); }, kStandInFinishes)) << "Return opens the menu";
    EXPECT_TRUE(list->menuAction(InviteRowAction::revoke)->isVisible());
    EXPECT_FALSE(list->menuAction(InviteRowAction::remove)->isVisible()) << "an open invite is not deleted";
    list->rowMenu()->close();
    // Triggered after the menu has closed, so the action must take its invite from the current row
    // and not from the menu being open.
    list->menuAction(InviteRowAction::revoke)->trigger();
    settle();
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_revoke_team_invite"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().value("p_invite_id").toString().toLower(), id.toLower());
}

TEST_F(TeamViewTest, AFailedActionShowsOnThePageUntilTheFormOpens)
{
    auto shown = page();
    standIn.fail(QStringLiteral("orvo_console_delete_team_invite"), QStringLiteral("42501"), QStringLiteral("denied"));
    EXPECT_TRUE(clickInviteAction(*shown, QLatin1String(kExpiredTeamInvite), InviteRowAction::remove));
    settle();
    EXPECT_TRUE(inviteListed(*shown, QLatin1String(kExpiredTeamInvite)));
    ASSERT_TRUE(store().actionError());
    EXPECT_EQ(textIn(shown.get(), "teamActionError"), *store().actionError());
    shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
    // The error belongs to the store, which the page and the form share. Opening the form clears
    // it, or the form would start with the refusal of an action it never made.
    EXPECT_FALSE(store().actionError());
    ASSERT_NE(form(*shown), nullptr);
    EXPECT_TRUE(form(*shown)->errorText().isEmpty());
}

// The page's failure line reads the team actions' one slot: it holds only
// while no second action can start before the first has ended.
TEST_F(TeamViewTest, AnActionOutHoldsEveryRowsButtonsAndItsRefusalShows)
{
    auto shown = page();
    standIn.fail(QStringLiteral("orvo_console_revoke_team_invite"), QStringLiteral("42501"), QStringLiteral("denied"));
    // Both are armed for the same call: it first hangs, which gives the test a time when an action
    // is out, and is refused once released.
    standIn.suspendNext(QStringLiteral("orvo_console_revoke_team_invite"));
    EXPECT_TRUE(clickInviteAction(*shown, QLatin1String(kPendingInviteId), InviteRowAction::revoke));
    ASSERT_TRUE(standIn.waitForSuspended());
    // clickInviteAction also answers false for an invite that is not listed, so the row's presence
    // is settled first and that reading of the false below is ruled out.
    ASSERT_TRUE(inviteListed(*shown, QLatin1String(kExpiredTeamInvite)));
    TeamInvitesList *list = invitesListIn(*shown);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->actionsOn());
    for (const InviteRowAction action : {InviteRowAction::resend, InviteRowAction::revoke, InviteRowAction::remove})
        EXPECT_FALSE(list->menuAction(action)->isEnabled()) << inviteActionLabel(action).toStdString();
    for (QToolButton *remove : shown->findChildren<QToolButton *>(QStringLiteral("memberRemove")))
        EXPECT_FALSE(remove->isEnabled());
    // Pressed where it is painted and from its menu: nothing is sent.
    EXPECT_FALSE(clickInviteAction(*shown, QLatin1String(kExpiredTeamInvite), InviteRowAction::remove));
    // Gives the menu's action a real target. With a row keyed, what keeps the trigger from sending
    // is that the action is disabled, as QAction ignores trigger() then.
    list->setCurrentIndex(list->model()->index(*inviteRowIn(*shown, QLatin1String(kExpiredTeamInvite)), 0));
    list->menuAction(InviteRowAction::remove)->trigger();
    standIn.releaseSuspended();
    settle();
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_console_delete_team_invite")).isEmpty());
    ASSERT_TRUE(store().actionError());
    EXPECT_EQ(textIn(shown.get(), "teamActionError"), *store().actionError());
    EXPECT_TRUE(inviteListed(*shown, QLatin1String(kPendingInviteId)));
}

// The action error is shared by the Settings pages; each page shows it only
// when its own write's refusal left it, even when another page's refusal
// reads the same (the same code answers the same sentence).
TEST_F(TeamViewTest, AFailureShowsOnlyOnThePageWhoseWriteLeftIt)
{
    using K = SettingsState::WriteKind;
    auto shown = page();
    const auto deleteInvite = [&] {
        clickInviteAction(*shown, QLatin1String(kExpiredTeamInvite), InviteRowAction::remove);
        settle();
    };
    const auto renameDevice = [&] { run(store().renameVarrowDevice(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Desk"))); };
    // Identical refusals, so a page that compared texts could not tell which write failed. They
    // have to last for both orders, as each write is made twice.
    standIn.fail(QStringLiteral("orvo_console_delete_team_invite"), QStringLiteral("42501"), QStringLiteral("denied"));
    standIn.fail(QStringLiteral("orvo_console_rename_varrow_device"), QStringLiteral("42501"), QStringLiteral("denied"));
    const struct
    {
        const char *name;
        std::function<void()> first;
        std::function<void()> last;
        K lastKind;
    } orders[] = {
        {"the team's failure, then a device's", deleteInvite, renameDevice, K::deviceAction},
        {"a device's failure, then the team's", renameDevice, deleteInvite, K::teamAction},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        order.first();
        order.last();
        ASSERT_TRUE(store().actionError());
        // Both slots keep their own outcome, the earlier write's too. The page therefore can't go
        // by its slot having failed; it has to know whose failure the shared error is.
        ASSERT_TRUE(store().slot(K::teamAction).outcome() && store().slot(K::deviceAction).outcome());
        ASSERT_EQ(store().slot(K::teamAction).outcome()->message(), store().slot(K::deviceAction).outcome()->message())
            << "both refusals read the same";
        const bool teams = order.lastKind == K::teamAction;
        // Of the two kinds, the one that wrote last may claim the shared error: with the team's
        // failure first and the device's last, teams is false and the team page's line stays
        // hidden.
        EXPECT_EQ(settingsActionFailure(store(), K::teamAction).has_value(), teams);
        EXPECT_EQ(settingsActionFailure(store(), K::deviceAction).has_value(), !teams);
        auto *line = shown->findChild<QLabel *>(QStringLiteral("teamActionError"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->isVisible(), teams) << "the team page's line, reading \"" << line->text().toStdString() << '"';
    }
}

TEST_F(TeamViewTest, TheRemovalDialogNamesTheMemberAndRemovesOnlyOnRemove)
{
    auto shown = page();
    const auto open = [&] {
        row(*shown, QStringLiteral("member:") + QLatin1String(kOperator))
            ->findChild<QToolButton *>(QStringLiteral("memberRemove"))
            ->click();
        EXPECT_TRUE(shown->removalSheet()->isShown());
        return qobject_cast<OrvoRemovalSheet *>(shown->removalSheet()->content());
    };
    OrvoRemovalSheet *sheet = open();
    ASSERT_NE(sheet, nullptr);
    // The workspace's name is optional, and the question then says "this workspace", so the
    // expectation follows the same fallback.
    EXPECT_EQ(sheet->questionLabel()->text(),
              QStringLiteral("Remove Jonas Berg from ") + session->context().tenantName.value_or(QStringLiteral("this workspace"))
                  + QStringLiteral("?"));
    sheet->backButton()->click();
    EXPECT_FALSE(shown->removalSheet()->isRequested());
    EXPECT_EQ(rowsOf("orvo_tenant_team_members"), 4);

    open()->removeButton()->click();
    // The sheet goes on the press, before the service has answered; the member's row goes after
    // the settling.
    EXPECT_FALSE(shown->removalSheet()->isRequested());
    settle();
    EXPECT_EQ(row(*shown, QStringLiteral("member:") + QLatin1String(kOperator)), nullptr);
    EXPECT_EQ(textIn(shown.get(), "teamMemberCount"), QStringLiteral("3 members"));
}

TEST_F(TeamViewTest, TheInviteFormSendsWhatWasTypedTrimmed)
{
    auto shown = page();
    shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
    InviteForm *invite = form(*shown);
    ASSERT_NE(invite, nullptr);
    // A new form starts with this one module ticked, which is why the call at the end carries two
    // although the test ticks one.
    EXPECT_EQ(store().inviteModules(), QSet<QString>{QStringLiteral("overview")});
    EXPECT_FALSE(invite->sendButton()->isEnabled());
    QTest::keyClicks(invite->nameField(), QStringLiteral("   "));
    QTest::keyClicks(invite->emailField(), QStringLiteral(" New.Person@Orvo-Tovel.test "));
    EXPECT_FALSE(invite->sendButton()->isEnabled()) << "a blank name";
    invite->nameField()->clear();
    QTest::keyClicks(invite->nameField(), QStringLiteral(" New Person "));
    ASSERT_TRUE(invite->sendButton()->isEnabled());
    ASSERT_NE(invite->moduleToggle(QStringLiteral("directory")), nullptr);
    invite->moduleToggle(QStringLiteral("directory"))->click();
    standIn.suspendNext(QStringLiteral("orvo_tovel_invite_team_member"));
    invite->sendButton()->click();
    // While the invite is out the sheet stays, and its cancel says why.
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(invite->cancelButton()->isEnabled());
    EXPECT_EQ(invite->cancelButton()->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText));
    standIn.releaseSuspended();
    settle();
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member"));
    ASSERT_EQ(calls.size(), 1);
    // Typed with spaces around it and capitals in it; the address arrives trimmed and in lower
    // case, while the name is trimmed and keeps its capitals.
    EXPECT_EQ(calls.first().value("p_email").toString(), QStringLiteral("new.person@orvo-tovel.test"));
    EXPECT_EQ(calls.first().value("p_display_name").toString(), QStringLiteral("New Person"));
    // The store hands out the modules as a QSet, which has no order of its own, so the exact array
    // here needs them put in order before they are sent: directory, then overview.
    EXPECT_EQ(calls.first().value("p_modules").toArray(), (QJsonArray{"directory", "overview"}));
    EXPECT_FALSE(store().showInviteSheet());
    EXPECT_FALSE(shown->inviteSheet()->isShown());
}

// An address that is none is said under the field as it is typed, SEND INVITE
// stays off, and nothing reaches the service even when the send is asked for.
TEST_F(TeamViewTest, AnAddressThatIsNoneIsSaidBeforeThePress)
{
    auto shown = page();
    shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
    InviteForm *invite = form(*shown);
    ASSERT_NE(invite, nullptr);
    QTest::keyClicks(invite->nameField(), QStringLiteral("New Person"));
    // A refused row has one flaw: no @, nothing after it, nothing before it, a domain without a
    // dot, a space inside, a second @, two dots together, a dot at the end. Spaces around an
    // address and capitals in it are accepted.
    const struct
    {
        const char *typed;
        bool valid;
    } table[] = {
        {"not-an-email", false},   {"ana@", false},          {"@orvo-tovel.test", false}, {"ana@orvo", false},
        {"an a@x.test", false},    {"a@b@x.test", false},    {"ana@x..test", false},      {"ana@x.test.", false},
        {" ana@x.test ", true},    {"Ana.Ruiz@x.test", true},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.typed);
        invite->emailField()->clear();
        // The draft lives in the store as well as in the field; emptying both keeps one case's
        // text out of the next.
        store().setInviteEmail(QString());
        QTest::keyClicks(invite->emailField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(invite->sendButton()->isEnabled(), c.valid);
        EXPECT_EQ(invite->emailInvalidLabel()->isVisible(), !c.valid);
    }
    invite->emailField()->clear();
    EXPECT_FALSE(invite->emailInvalidLabel()->isVisible()) << "nothing typed, nothing said";
    // Goes past the form and asks the store itself. The rule has to be kept there too, since the
    // draft can be set without the field.
    store().setInviteEmail(QStringLiteral("not-an-email"));
    EXPECT_FALSE(run(store().inviteTeamMember()));
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member")).isEmpty());
    EXPECT_EQ(store().actionError(), QString::fromLatin1(SettingsState::kInviteEmailInvalidText));
}

TEST_F(TeamViewTest, AnAdminIsInvitedWithoutModules)
{
    auto shown = page();
    shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
    InviteForm *invite = form(*shown);
    ASSERT_NE(invite, nullptr);
    QTest::keyClicks(invite->nameField(), QStringLiteral("Ada"));
    QTest::keyClicks(invite->emailField(), QStringLiteral("ada@orvo-tovel.test"));
    invite->rolePicker()->setSelection(QStringLiteral("admin"));
    EXPECT_EQ(invite->moduleToggle(QStringLiteral("overview")), nullptr);
    // Changing back shows that the role merely hid the choice: overview is still chosen
    // underneath. The admin's call must then send an empty list, and not the ticks that were kept.
    invite->rolePicker()->setSelection(QStringLiteral("operator"));
    ASSERT_NE(invite->moduleToggle(QStringLiteral("overview")), nullptr);
    EXPECT_TRUE(invite->moduleToggle(QStringLiteral("overview"))->isChecked()) << "the ticks come back";
    invite->rolePicker()->setSelection(QStringLiteral("admin"));
    invite->sendButton()->click();
    settle();
    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().value("p_role").toString(), QStringLiteral("admin"));
    EXPECT_EQ(calls.first().value("p_modules").toArray(), QJsonArray());
}

TEST_F(TeamViewTest, TheNoteComesFromTheRefusalsCodeOrMessage)
{
    struct Case
    {
        WriteOutcome outcome;
        // Empty when the outcome has no note of its own; the form then shows its ordinary error
        // text.
        std::optional<QString> note;
    };
    const QString pending = QStringLiteral("An invitation for this email address is already pending.");
    const QString member = QStringLiteral("This email address already belongs to a member of your team.");
    // The word is looked for in the code and, when no code is given, in the message. In the rows
    // whose message is x, the code alone decides. user_already_member beats invite_already_sent in
    // a message that holds both.
    const Case cases[] = {
        {WriteOutcome::refused(QStringLiteral("The change was not saved."), QStringLiteral("invite_already_sent")), pending},
        {WriteOutcome::refused(QStringLiteral("Refused: invite_already_sent for this address")), pending},
        // Table order decides between two codes.
        {WriteOutcome::refused(QStringLiteral("user_already_member, invite_already_sent")), member},
        {WriteOutcome::refused(QStringLiteral("No such code"), QStringLiteral("23505")), std::nullopt},
        {WriteOutcome::refused(QStringLiteral("user_belongs_to_another_tenant")),
         QStringLiteral("This email address is already part of another organisation on Orvo. Each address can belong to one workspace.")},
        {WriteOutcome::refused(QStringLiteral("x"), QStringLiteral("email_invited_by_another_tenant")),
         QStringLiteral("This email address has already been invited by another organisation on Orvo.")},
        {WriteOutcome::refused(QStringLiteral("x"), QStringLiteral("email_has_pending_tenant_invite")),
         QStringLiteral("This email address already holds a pending Orvo workspace invitation.")},
        // A lost answer is no refusal, whatever it says.
        {WriteOutcome::unclear(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outcome.message().toStdString());
        EXPECT_EQ(inviteFailureNote(c.outcome), c.note);
    }

    // Through the stand-in: a plain RAISE's word is the code.
    auto shown = page();
    shown->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
    InviteForm *invite = form(*shown);
    ASSERT_NE(invite, nullptr);
    QTest::keyClicks(invite->nameField(), QStringLiteral("Noor Ek"));
    QTest::keyClicks(invite->emailField(), QStringLiteral("noor.ek@orvo-tovel.test"));
    // The word arrives as the message under P0001, and the form must still find its note; under
    // 22023 further down, the same message gives plain error text.
    standIn.fail(QStringLiteral("orvo_tovel_invite_team_member"), QStringLiteral("P0001"), QStringLiteral("invite_already_sent"));
    invite->sendButton()->click();
    settle();
    // The same object as before: a refusal neither closes the sheet nor builds a new form, so what
    // was typed stays.
    ASSERT_EQ(form(*shown), invite);
    EXPECT_EQ(invite->noteText(), pending);
    EXPECT_TRUE(invite->errorText().isEmpty());
    EXPECT_EQ(invite->emailField()->text(), QStringLiteral("noor.ek@orvo-tovel.test")) << "nothing typed is lost";

    standIn.fail(QStringLiteral("orvo_tovel_invite_team_member"), QStringLiteral("22023"), QStringLiteral("invite_already_sent"));
    invite->sendButton()->click();
    settle();
    EXPECT_TRUE(invite->noteText().isEmpty()) << "the code is not searched for in other text";
    EXPECT_FALSE(invite->errorText().isEmpty());

    invite->cancelButton()->click();
    EXPECT_FALSE(store().showInviteSheet());
    EXPECT_TRUE(store().inviteEmail().isEmpty());
    EXPECT_FALSE(store().actionError());
}

TEST_F(TeamViewTest, PendingInvitationsAreFollowedUpThreeTimes)
{
    // Released before the page is built, so the first follow-up runs through after about a
    // millisecond.
    holdSleeps = false;
    const qsizetype before = inviteLoads();
    auto shown = page();
    ASSERT_TRUE(waitUntil([&] { return waits.size() == 3 && !store().actionInProgress(); }, kStandInFinishes));
    // Three waits are already in; this leaves time for a fourth to start, which would break the
    // comparison below.
    QTest::qWait(50);
    settle();
    using std::chrono::seconds;
    EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{seconds(2), seconds(4), seconds(8)}));
    EXPECT_EQ(inviteLoads() - before, 4) << "the opening load and three follow-ups";
}

TEST_F(TeamViewTest, AnInvitationLeavingPendingEndsTheFollowUps)
{
    auto shown = page();
    // The first follow-up now stands in its held wait, so the status can change underneath it
    // before it reads anything.
    ASSERT_TRUE(waitUntil([&] { return waits.size() == 1; }, kStandInFinishes));
    setInviteStatus(kPendingInviteId, "sent");
    holdSleeps = false;
    ASSERT_TRUE(waitUntil([&] { return TeamView::pendingInviteIds(store().teamInvites()).isEmpty(); }, kStandInFinishes));
    QTest::qWait(50);
    // Still the one wait: with no pending invite left, the 4 second step is not started.
    EXPECT_EQ(waits.size(), 1u);

    // A new pending one starts the schedule again from its first wait.
    holdSleeps = true;
    setInviteStatus(kPendingInviteId, "pending");
    // Read by hand, since the follow-ups have ended and would not notice the changed status.
    run(store().loadTeam());
    ASSERT_TRUE(waitUntil([&] { return waits.size() == 2; }, kStandInFinishes));
    // 2 seconds and not 4, so the schedule began anew and did not go on from where it ended.
    EXPECT_EQ(waits.back(), std::chrono::seconds(2));
    // Leaving the page ends them.
    const qsizetype loads = inviteLoads();
    // Hidden while the second schedule waits, then released: the wait is let through, and still no
    // reload may follow.
    shown->hide();
    holdSleeps = false;
    QTest::qWait(50);
    EXPECT_EQ(inviteLoads(), loads);
}

// A failed read keeps the last members, read only; its [ RETRY ] reads the
// team again and, answered, gives the page back.
TEST_F(TeamViewTest, AFailedLoadKeepsTheLastMembersReadOnlyUntilItsRetryReadsThem)
{
    auto shown = page();
    const quint64 refused = standIn.addFault(
        StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_members")),
        localbackend::Fault::status(403, QByteArrayLiteral(R"({"code":"42501","message":"denied"})")).persistent());
    run(store().loadTeam());
    QTest::qWait(5);
    EXPECT_NE(shown->findChild<QWidget *>(QStringLiteral("teamFailure")), nullptr);
    // The controls are absent and not just disabled, so code that looks them up must expect null
    // after a failed load.
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("teamInvite")), nullptr);
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("teamInvitesGroup")), nullptr);

    standIn.removeFault(refused);
    auto *retry = shown->findChild<QAbstractButton *>(QStringLiteral("teamFailureRetry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    // Waits for the button as well as for the loaded state, since the state can turn before the
    // page has rebuilt itself.
    ASSERT_TRUE(waitUntil([&] {
        return store().teamLoadState().kind == SettingsState::TeamLoadState::Kind::loaded
            && shown->findChild<QWidget *>(QStringLiteral("teamInvite")) != nullptr;
    }, kStandInFinishes)) << "the retry read the team and the page is back";
    EXPECT_EQ(shown->findChild<QWidget *>(QStringLiteral("teamFailure")), nullptr);
}

} // namespace
} // namespace orvo::test
