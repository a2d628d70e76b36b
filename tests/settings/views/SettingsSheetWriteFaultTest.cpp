// The team and device writes started from their pages, in the fault matrix
// (see support/WriteFaultMatrix.h): the invite form with a typed address,
// an invitation's resend, revoke and delete, a member's removal from its
// dialog and a device's removal from its dialog. What the operator sees is
// read from the page or the form, never from the store.
#include "settings/SettingsColleagueChanges.h"
#include "settings/SettingsStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "appstate/AppState.h"
#include "backend/SupabaseManager.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/sheet/SheetHost.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "settings/views/TeamInvites.h"
#include "settings/views/TeamInviteRows.h"
#include "settings/views/TeamView.h"
#include "settings/views/VarrowView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

using localbackend::RequestMatch;
namespace colleague = settings_colleague;

constexpr char kPagePendingInvite[] = "d6f8b0c2-4e5a-4b9c-9d3f-5b7c9d1f3b54";
constexpr char kPageExpiredInvite[] = "e7a9c1d3-5f6b-4cad-8e4a-6c8d0e2a4c65";
constexpr char kPageOperatorMember[] = "b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32";
constexpr char kPageRevokedDevice[] = "1ad2f4a6-8c9e-4fd0-9b7d-9f1a3b5d7f98";
// One address serves the typing, the count of applied invitations and the colleague's competing
// invitation, so all three speak of the same invitee.
const QString kPageTypedEmail = QStringLiteral("new.person@orvo-tovel.test");

// The procedures' answer is an array holding one result row, so this refusal is shaped the same
// way. The resend goes to a function instead and spells out a bare object of its own.
const QByteArray kPageRowSaysNo = R"([{"success":false,"message":"Refused for the test."}])";

class SettingsSheetWriteFaultTest : public SettingsStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the suite is instantiated from the table before any fixture exists; an entry
    // only meets its fixture when the test body calls make.
    static const std::vector<WriteFaultRowEntry<SettingsSheetWriteFaultTest>> &rows();

protected:
    // The views hold raw pointers to the store and the app state, and a callback that reads the
    // session, so they are destroyed before the base class takes its turn.
    void TearDown() override
    {
        team.reset();
        devices.reset();
        SettingsStateTest::TearDown();
    }

    WriteFaultMatrixContext context() { return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain}; }

    TeamInputs teamInputs()
    {
        TeamInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        // Asked for at each call, so the view sees the session's context of that moment and not a
        // copy from when it was built.
        inputs.context = [this] { return session->context(); };
        // No follow-up reloads while the row runs: the matrix counts requests.
        inputs.sleep = parkedSleep;
        return inputs;
    }
    // Reads the team again on every call but builds the view only once. A press after an earlier
    // attempt therefore works from a fresh list while an open sheet and its text stay as they
    // were.
    void openTeam()
    {
        run(store().loadTeam());
        if (!team) {
            team = std::make_unique<TeamView>(teamInputs());
            team->resize(1100, 800);
            team->show();
        }
        // Gives the event loop a few milliseconds to draw the rows, since the callers look widgets
        // up right afterwards.
        QTest::qWait(5);
    }
    // Hands the store the session's context and waits for its device loading to end, where
    // openTeam runs a load of its own. Running out of time is recorded as a failure, but the test
    // goes on.
    void openDevices()
    {
        store().adoptContext(session->context());
        if (!devices) {
            VarrowInputs inputs;
            inputs.state = &store();
            inputs.appState = &session->appState();
            inputs.context = [this] { return session->context(); };
            devices = std::make_unique<VarrowView>(std::move(inputs));
            devices->resize(1100, 900);
            devices->show();
        }
        EXPECT_TRUE(waitUntil([&] { return !store().varrowLoading(); }, kStandInFinishes));
        QTest::qWait(5);
    }
    // Presses a button of the page and waits for the store to settle.
    QCoro::Task<void> pressed(QAbstractButton *button)
    {
        // A null button is allowed and turns the call into a plain wait. QCoro tasks start at
        // once, so the click happens during the call itself; the button is not touched after the
        // first wait and may disappear with its sheet.
        if (button)
            button->click();
        // Any of the store's writes or device loads keeps this turning, one millisecond at a time.
        // The team's load state counts only once a Team page exists, so the device row is never
        // held up by a list it did not open.
        while (store().actionInProgress() || store().inviteInProgress() || store().varrowLoading()
               || (team && store().teamLoadState().kind == SettingsState::TeamLoadState::Kind::loading)) {
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(1), CancelToken());
            co_await std::move(turn);
        }
        // The store settles before the page has necessarily redrawn; this last pause lets the
        // labels catch up before shown reads them.
        QCoro::Task<void> drawn = sleepFor(std::chrono::milliseconds(2), CancelToken());
        co_await std::move(drawn);
    }
    // The row's action pressed on the Team page, then the store settled.
    // Nothing once a read shows the invitation settled: there is nothing left to press.
    QCoro::Task<void> pressedInvite(InviteRowAction action, const char *invite = kPagePendingInvite)
    {
        openTeam();
        clickInviteAction(*team, QLatin1String(invite), action);
        // The click has already been made through the row's action, so only the waiting is left to
        // do.
        return pressed(nullptr);
    }
    // Null means there is no page, no requested sheet, or other content in it. formShown takes
    // that null as success, and the typed callback then turns to the store.
    InviteForm *form()
    {
        // A sheet held back by the session gate keeps its form for when it opens.
        return team && team->inviteSheet()->isRequested() ? qobject_cast<InviteForm *>(team->inviteSheet()->content())
                                                          : nullptr;
    }
    // The invite form opened from the page and typed into.
    void openForm()
    {
        openTeam();
        // Both prepare and start come through here, so typing happens only when no form is open.
        // Typing again into the kept form would append the address to itself, and a retry would no
        // longer send what the operator first entered.
        if (!form()) {
            team->findChild<QAbstractButton *>(QStringLiteral("teamInvite"))->click();
            QTest::keyClicks(form()->nameField(), QStringLiteral("New Person"));
            QTest::keyClicks(form()->emailField(), kPageTypedEmail);
        }
    }
    // An empty error label means the operator was told of no failure, which counts as success; any
    // other text is classified by the shared helper.
    static ShownOutcome shownText(const QString &text)
    {
        return text.isEmpty() ? ShownOutcome::success() : shownFromErrorText(text);
    }
    // A page not yet built or a label not found gives an empty text and so reads as success, the
    // same as a label with nothing in it.
    ShownOutcome teamShown()
    {
        auto *error = team ? team->findChild<QLabel *>(QStringLiteral("teamActionError")) : nullptr;
        return shownText(error ? error->text() : QString());
    }
    ShownOutcome formShown()
    {
        if (!form())
            return ShownOutcome::success();
        // The note outranks the error text: when both are filled, the note is what gets reported,
        // as a failure in its own words and without the classification the error goes through.
        const QString note = form()->noteText();
        return note.isEmpty() ? shownText(form()->errorText()) : ShownOutcome::failure(note);
    }
    ShownOutcome devicesShown()
    {
        auto *error = devices ? devices->findChild<QLabel *>(QStringLiteral("devicesActionError")) : nullptr;
        return shownText(error ? error->text() : QString());
    }
    QCoro::Task<void> removeMember()
    {
        openTeam();
        // No row once a read shows the member gone: there is nothing left to press.
        QWidget *row = team->findChild<QWidget *>(QStringLiteral("member:") + QLatin1String(kPageOperatorMember));
        if (row)
            row->findChild<QToolButton *>(QStringLiteral("memberRemove"))->click();
        // The sheet is looked at only when this call found a row, so a dialog left from an earlier
        // attempt is not pressed in its place. Without a row the call just waits, and the
        // expectation below passes.
        auto *sheet = row ? qobject_cast<OrvoRemovalSheet *>(team->removalSheet()->content()) : nullptr;
        EXPECT_TRUE(!row || sheet) << "the removal asks first";
        return pressed(sheet ? sheet->removeButton() : nullptr);
    }
    // Stricter than removeMember: a missing device row or dialog fails the test here. The null
    // checks stay because EXPECT records the failure and carries on.
    QCoro::Task<void> removeDevice()
    {
        openDevices();
        QWidget *row = devices->findChild<QWidget *>(QStringLiteral("device:") + QLatin1String(kPageRevokedDevice));
        EXPECT_NE(row, nullptr);
        if (row)
            row->findChild<QAbstractButton *>(QStringLiteral("[ REMOVE ]"))->click();
        auto *sheet = qobject_cast<OrvoRemovalSheet *>(devices->removeSheet()->content());
        EXPECT_NE(sheet, nullptr);
        return pressed(sheet ? sheet->removeButton() : nullptr);
    }
    // A second click on an open removal sheet's button while the first runs
    // (a click on a sheet that has gone does nothing).
    template <typename Host>
    QCoro::Task<void> removalPressedAgain(Host *host)
    {
        // No host, other content or a hidden sheet all end in a null button, which leaves only the
        // wait.
        auto *sheet = host ? qobject_cast<OrvoRemovalSheet *>(host->content()) : nullptr;
        return pressed(sheet && sheet->isVisible() ? sheet->removeButton() : nullptr);
    }
    int rowsWhere(const char *table, const char *column, const QString &value)
    {
        int count = 0;
        for (const QJsonValue &row : rest().tableRows(QLatin1String(table)))
            count += row.toObject().value(QLatin1String(column)).toString().compare(value, Qt::CaseInsensitive) == 0;
        return count;
    }
    // Functions are reached under their own path, not as database procedures, so rpcMatch does not
    // fit the resend.
    static RequestMatch function(const char *name)
    {
        return RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/") + QLatin1String(name));
    }

    // Null until openTeam or openDevices first runs; a row opens just one of the two, so readers
    // check before use.
    std::unique_ptr<TeamView> team;
    std::unique_ptr<VarrowView> devices;
};

const std::vector<WriteFaultRowEntry<SettingsSheetWriteFaultTest>> &SettingsSheetWriteFaultTest::rows()
{
    using T = SettingsSheetWriteFaultTest;
    // The callbacks made here capture the fixture by reference, so a made row must not outlive its
    // test.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"InviteForm",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_invite_team_member"));
             row.typedText = kPageTypedEmail;
             row.prepare = [&t] { t.openForm(); };
             row.start = [&t] {
                 // Opened again because an earlier attempt may have closed the form; after this
                 // line form() has something to give the send button.
                 t.openForm();
                 return t.pressed(t.form()->sendButton());
             };
             row.applied = [&t] { return colleague::invitationsOf(t.rest(), kPageTypedEmail, QStringLiteral("New Person")); };
             row.shown = [&t] { return t.formShown(); };
             // Once the form is gone the address is read from the store, so the check for kept
             // input still has a value to compare.
             row.typed = [&t] { return t.form() ? t.form()->emailField()->text() : t.store().inviteEmail(); };
             // A colleague invites the same address under another name and role: their
             // invitation is no receipt of this one.
             row.anotherChange = [&t] { colleague::invitesTheSameAddress(t.rest(), kPageTypedEmail); };
             row.readShowsOnlyAbsence = "the invitations list names no invitee's name or role";
             row.anotherChangeLost = [&t] { return colleague::lostInvitation(t.rest(), kPageTypedEmail); };
             // A lost invitation is settled by reading the open invitations.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             return row;
         }},
        {"InviteResend",
         [](T &t) {
             WriteFaultRow row;
             row.request = function("orvo-send-team-invite");
             row.prepare = [&t] { t.openTeam(); };
             row.start = [&t] { return t.pressedInvite(InviteRowAction::resend); };
             // A resend is counted by calls that reached the function, not by a change in a table.
             row.applied = [&t] { return int(t.functionCalls("orvo-send-team-invite")); };
             row.shown = [&t] { return t.teamShown(); };
             row.saysNoBody = QByteArray(R"({"success":false})");
             row.refusal = localbackend::HttpResponse::json(400, QJsonObject{{"error", "Refused for the test."}});
             // Unlike the other rows, this one names no checkRead.
             row.noReadBack = true;
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPagePendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPagePendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             return row;
         }},
        {"InviteRevoke",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_revoke_team_invite"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             row.prepare = [&t] { t.openTeam(); };
             row.start = [&t] { return t.pressedInvite(InviteRowAction::revoke); };
             // Counts every revoked invitation in the table, not just the pressed one, so an
             // invitation revoked beforehand would be counted as well.
             row.applied = [&t] { return t.rowsWhere("orvo_tenant_team_invites", "status", QStringLiteral("revoked")); };
             row.shown = [&t] { return t.teamShown(); };
             row.saysNoBody = kPageRowSaysNo;
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPagePendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPagePendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             return row;
         }},
        {"InviteDelete",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_delete_team_invite"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             // Only an invitation that is no longer open offers delete.
             row.prepare = [&t] { t.openTeam(); };
             row.start = [&t] { return t.pressedInvite(InviteRowAction::remove, kPageExpiredInvite); };
             // While the invitation is still there this is 1 - 1 = 0; once deleted it is 1 - 0 =
             // 1, so applied rises with the write as it does in the other rows.
             row.applied = [&t] { return 1 - t.rowsWhere("orvo_tenant_team_invites", "id", QString::fromLatin1(kPageExpiredInvite)); };
             row.shown = [&t] { return t.teamShown(); };
             row.saysNoBody = kPageRowSaysNo;
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPageExpiredInvite), {{"display_name", "Ivo Lind (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPageExpiredInvite), {{"display_name", "Ivo Lind (colleague)"}}); };
             return row;
         }},
        {"MemberRemoval",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_remove_team_member"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_members"));
             row.prepare = [&t] { t.openTeam(); };
             row.start = [&t] { return t.removeMember(); };
             // Start goes back through the page and its row, while this presses the dialog that is
             // already open. The host is looked up at the time of the press, since the page does
             // not exist when the row is made.
             row.retryAgain = [&t] { return t.removalPressedAgain(t.team ? t.team->removalSheet() : nullptr); };
             row.applied = [&t] {
                 return 1 - t.rowsWhere("orvo_tenant_team_members", "user_id", QString::fromLatin1(kPageOperatorMember));
             };
             row.shown = [&t] { return t.teamShown(); };
             row.saysNoBody = kPageRowSaysNo;
             // The colleague changes the very member being removed, so the two writes meet on one
             // row.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kPageOperatorMember), {{"role", "admin"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kPageOperatorMember), {{"role", "admin"}}); };
             return row;
         }},
        {"DeviceRemoval",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_remove_varrow_device"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_varrow_devices"));
             row.prepare = [&t] { t.openDevices(); };
             row.start = [&t] { return t.removeDevice(); };
             row.retryAgain = [&t] { return t.removalPressedAgain(t.devices ? t.devices->removeSheet() : nullptr); };
             row.applied = [&t] { return 1 - t.rowsWhere("orvo_varrow_devices", "device_id", QString::fromLatin1(kPageRevokedDevice)); };
             row.shown = [&t] { return t.devicesShown(); };
             // The rename lands on the same device the removal is aimed at, which lets the matrix
             // tell a colleague's change from this write's own effect.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kPageRevokedDevice), {{"display_name", "Renamed by a colleague"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kPageRevokedDevice), {{"display_name", "Renamed by a colleague"}}); };
             return row;
         }},
    };
    return table;
}

TEST_P(SettingsSheetWriteFaultTest, HoldsTheWriteRules)
{
    // The parameter carries an index into rows(), not the row itself, because a row can only be
    // made once there is a fixture to bind it to.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Cases and their names come from the same table, so an index always finds its own label; a new
// entry in rows() gets its tests without a change here.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsSheetWriteFaultTest, writeFaultCases(SettingsSheetWriteFaultTest::rows()),
                         writeFaultCaseName(SettingsSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
