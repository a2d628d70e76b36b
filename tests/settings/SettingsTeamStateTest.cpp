// The settings store's team and devices against the stand-in's demo
// workspace over TLS: members and invitees from the cache and the backend,
// the operator's own name, long lists, lost invitations and device changes.
#include "settings/SettingsStateTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "workspace/WriteOutcome.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::RequestMatch;

constexpr char kOwnerId[] = "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30";

TEST_F(SettingsStateTest, TheTeamLoadsInviteesAndKeepsCachedMembersOffline)
{
    run(store().loadTeam());
    ASSERT_EQ(store().teamLoadState().kind, SettingsState::TeamLoadState::Kind::loaded);
    EXPECT_EQ(store().teamMembers().size(), 4);
    EXPECT_EQ(store().teamInvites().size(), 2);

    store().setInviteEmail(QStringLiteral("  New.Person@Orvo-Tovel.test "));
    store().setInviteName(QStringLiteral(" New Person "));
    store().setInviteModules({QStringLiteral("events"), QStringLiteral("directory")});
    EXPECT_TRUE(run(store().inviteTeamMember()));
    EXPECT_EQ(store().actionSuccess(), QStringLiteral("Invitation created for new.person@orvo-tovel.test"));
    EXPECT_EQ(store().teamInvites().size(), 3);
    const QJsonObject sent = standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member")).last();
    EXPECT_EQ(sent.value("p_modules").toArray(), (QJsonArray{"directory", "events"}));

    // Neither an owner nor oneself can be removed.
    EXPECT_FALSE(run(store().removeTeamMember(QString::fromLatin1(kOwnerId))));
    EXPECT_TRUE(store().actionError());
    EXPECT_EQ(store().teamMembers().size(), 4);

    // Offline, a new store shows the cached members and the failure.
    SettingsState other;
    other.attach(&session->appState());
    other.adoptContext(session->context());
    standIn.addFault(ConsoleStates::rpcMatch("orvo_console_list_team_members"), Fault::drop().persistent());
    run(other.loadTeam());
    EXPECT_EQ(other.teamLoadState().kind, SettingsState::TeamLoadState::Kind::failed);
    EXPECT_EQ(other.teamMembers().size(), 4);
    EXPECT_TRUE(other.teamInvites().isEmpty());
}

// The team lists the operator under the name their account has: a rename
// shows at the next read, on this console and on one started afresh.
TEST_F(SettingsStateTest, TheTeamListsTheOperatorUnderTheirNewName)
{
    run(store().loadTeam());
    const auto nameOfOperator = [](const QList<TeamMember> &members) {
        for (const TeamMember &member : members) {
            if (member.email.value_or(QString()).compare(QLatin1String(localbackend::demo::kEmail), Qt::CaseInsensitive) == 0)
                return member.displayName.value_or(QString());
        }
        return QStringLiteral("<not listed>");
    };
    ASSERT_EQ(nameOfOperator(store().teamMembers()), QLatin1String(localbackend::demo::kOperatorName));
    store().setEditingOperatorName(true);
    store().setEditedOperatorName(QStringLiteral("  Ada Renamed & Co  "));
    ASSERT_TRUE(run(store().saveOperatorName()));
    run(store().loadTeam());
    EXPECT_EQ(nameOfOperator(store().teamMembers()), QStringLiteral("Ada Renamed & Co"));

    SettingsState afresh;
    afresh.attach(&session->appState());
    afresh.adoptContext(session->context());
    run(afresh.loadTeam());
    EXPECT_EQ(nameOfOperator(afresh.teamMembers()), QStringLiteral("Ada Renamed & Co"));
}

TEST_F(SettingsStateTest, LongTeamListsAreReadPastOneAnswer)
{
    QJsonArray members = rest().tableRows(QStringLiteral("orvo_tenant_team_members"));
    const QString workspace = localbackend::demo::tenantId().toString(QUuid::WithoutBraces);
    for (int i = 0; i < 1205; ++i)
        members.append(QJsonObject{{"tenant_id", workspace},
                                   {"user_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                   {"role", "operator"}});
    rest().setTable(QStringLiteral("orvo_tenant_team_members"), members,
                    localbackend::RestService::TableSpec{{{QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid},
                                                          {QStringLiteral("user_id"), localbackend::ColumnType::Uuid}},
                                                         QStringLiteral("tenant_id")});
    run(store().loadTeam());
    EXPECT_EQ(store().teamMembers().size(), 1209);
}

// A lost invitation is settled only by the invitations of its address that
// were not open before its first press: the list names no invitee's name or
// role, and the service keeps one open invitation per address.
TEST_F(SettingsStateTest, ALostInvitationIsSettledByWhatWasOpenBeforeItsFirstPress)
{
    using Kind = WriteOutcome::Kind;
    const RequestMatch inviting = ConsoleStates::rpcMatch("orvo_tovel_invite_team_member");
    const localbackend::HttpResponse lost = localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}});
    const auto outcome = [&] { return store().slot(SettingsState::WriteKind::invite).outcome(); };
    const auto invitationsOf = [&](const QString &email) {
        int count = 0;
        for (const QJsonValue &row : rest().tableRows(QStringLiteral("orvo_tenant_team_invites")))
            count += row.toObject().value(QStringLiteral("email")).toString() == email;
        return count;
    };
    run(store().loadTeam());

    // The address held an open invitation before the press: the check finds
    // no other, so this one was not made, and the next press hears the service.
    const QString pending = QStringLiteral("noor.ek@orvo-tovel.test");
    store().setInviteEmail(pending);
    store().setInviteName(QStringLiteral("Noor Ek"));
    standIn.addFault(inviting, Fault::respond(lost));
    EXPECT_FALSE(run(store().inviteTeamMember()));
    ASSERT_TRUE(outcome());
    EXPECT_EQ(outcome()->kind(), Kind::refused) << outcome()->message().toStdString();
    EXPECT_EQ(store().inviteEmail(), pending) << "nothing typed is lost";
    EXPECT_FALSE(run(store().inviteTeamMember()));
    ASSERT_TRUE(outcome());
    EXPECT_EQ(outcome()->code(), QStringLiteral("invite_already_sent"));
    EXPECT_EQ(invitationsOf(pending), 1);

    // Made, its answer lost: unclear. The team read since lists the new
    // invitation, which is still no receipt: the retry sends nothing and
    // stays unclear.
    const QString fresh = QStringLiteral("new.person@orvo-tovel.test");
    store().setInviteEmail(fresh);
    store().setInviteName(QStringLiteral("New Person"));
    standIn.addFault(inviting, Fault::applyThenRespond(lost));
    EXPECT_FALSE(run(store().inviteTeamMember()));
    ASSERT_TRUE(outcome());
    EXPECT_EQ(outcome()->kind(), Kind::unclear) << outcome()->message().toStdString();
    run(store().loadTeam());
    const qsizetype sent = standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member")).size();
    EXPECT_FALSE(run(store().inviteTeamMember()));
    ASSERT_TRUE(outcome());
    EXPECT_EQ(outcome()->kind(), Kind::unclear) << outcome()->message().toStdString();
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_invite_team_member")).size(), sent) << "not sent again";
    EXPECT_EQ(invitationsOf(fresh), 1);
    EXPECT_EQ(store().inviteEmail(), fresh) << "nothing typed is lost";
}

TEST_F(SettingsStateTest, DevicesAreForManagersThePairingTokenForEveryone)
{
    run(store().loadVarrowDevices());
    EXPECT_EQ(store().varrowDevices().size(), 3);
    ASSERT_TRUE(store().varrowCounts());
    EXPECT_EQ(store().varrowCounts()->totalDevices, 3);
    EXPECT_TRUE(store().qrToken());
    EXPECT_FALSE(store().varrowError());

    TenantContext operatorContext = session->context();
    operatorContext.operatorRole = QStringLiteral("operator");
    store().adoptContext(operatorContext);
    const qsizetype listed = standIn.callsOf(QStringLiteral("orvo_console_list_varrow_devices")).size();
    run(store().loadVarrowDevices());
    EXPECT_TRUE(store().varrowDevices().isEmpty());
    EXPECT_FALSE(store().varrowCounts());
    EXPECT_TRUE(store().qrToken()) << "the pairing token is read for every operator";
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_console_list_varrow_devices")).size(), listed);
    // Nor may they change one: refused before anything is sent.
    EXPECT_FALSE(run(store().removeVarrowDevice(QStringLiteral("09c1e3f5-7b8d-4ecf-8a6c-8e0f2a4c6e87"))));
    EXPECT_TRUE(store().actionError());
    EXPECT_TRUE(standIn.callsOf(QStringLiteral("orvo_console_remove_varrow_device")).isEmpty());

    // A manager's removal reloads the list before it ends.
    store().adoptContext(session->context());
    run(store().loadVarrowDevices());
    const QString removed = store().varrowDevices().first().deviceId;
    EXPECT_TRUE(run(store().removeVarrowDevice(removed)));
    EXPECT_EQ(store().varrowDevices().size(), 2);
    EXPECT_FALSE(store().actionInProgress());
}

// The devices list answers the first 25: a lost device change whose device
// is not among a full answer's rows may be further down, made or not.
TEST_F(SettingsStateTest, ADeviceMissingFromAFullListIsNoReceipt)
{
    QJsonArray devices = rest().tableRows(QStringLiteral("orvo_varrow_devices"));
    const QString workspace = localbackend::demo::tenantId().toString(QUuid::WithoutBraces);
    QString last;
    for (int i = 0; i < 30; ++i) {
        last = QUuid::createUuid().toString(QUuid::WithoutBraces);
        devices.append(QJsonObject{{"device_id", last},
                                   {"tenant_id", workspace},
                                   {"device_install_id", QStringLiteral("INSTALL-%1").arg(i)},
                                   {"platform", "iOS"},
                                   {"paired_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                                   {"has_token", true}});
    }
    rest().setTable(QStringLiteral("orvo_varrow_devices"), devices,
                    localbackend::RestService::TableSpec{{{QStringLiteral("device_id"), localbackend::ColumnType::Uuid},
                                                          {QStringLiteral("tenant_id"), localbackend::ColumnType::Uuid}},
                                                         QStringLiteral("tenant_id")});
    run(store().loadVarrowDevices());
    ASSERT_EQ(store().varrowDevices().size(), SettingsState::kDeviceLimit);
    const localbackend::HttpResponse lost = localbackend::HttpResponse::json(504, QJsonObject{{"message", "Gateway time-out."}});
    struct Case
    {
        const char *procedure;
        std::function<QCoro::Task<bool>()> press;
    };
    const Case cases[] = {
        {"orvo_console_revoke_varrow_device", [&] { return store().revokeVarrowDevice(last); }},
        {"orvo_console_remove_varrow_device", [&] { return store().removeVarrowDevice(last); }},
        {"orvo_console_rename_varrow_device", [&] { return store().renameVarrowDevice(last, QStringLiteral("Side door")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        standIn.addFault(ConsoleStates::rpcMatch(c.procedure), Fault::respond(lost));
        EXPECT_FALSE(run(c.press()));
        const std::optional<WriteOutcome> &outcome = store().slot(SettingsState::WriteKind::deviceAction).outcome();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->kind(), WriteOutcome::Kind::unclear) << outcome->message().toStdString();
    }
    EXPECT_EQ(rest().tableRows(QStringLiteral("orvo_varrow_devices")).size(), devices.size()) << "nothing was removed";
}

} // namespace
} // namespace orvo::test
