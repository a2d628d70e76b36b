#include "settings/OperatorPortraitTestSupport.h"

#include "appstate/AppState.h"
#include "localbackend/HttpRequest.h"
#include "settings/SettingsState.h"
#include "support/WriteFaultMatrix.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::test {
namespace {

// A profile read that repeats what the shell shows asks the shell nothing: a
// service failing just then cannot suspend the session under a write that
// just landed. A changed name is read into the shell.
class SettingsProfileShellTest : public OperatorPortraitStoreTest
{
};

TEST_F(SettingsProfileShellTest, OnlyAChangedProfileIsReadIntoTheShellAgain)
{
    SettingsState &store = session->settingsState();
    store.adoptContext(session->context());
    await(store.loadProfile(true), kStandInFinishes);
    const QString resolve = QStringLiteral("orvo_tovel_resolve_access");
    const qsizetype before = standIn.rpcRequests(resolve).size();
    standIn.addFault(StandIn::rpcMatch(resolve),
                     localbackend::Fault::respond(write_fault_detail::postgrestError(500, "XX000", "Failed for the test."))
                         .persistent());
    await(store.loadProfile(true), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(resolve).size(), before) << "the same profile asks the shell nothing";
    EXPECT_EQ(session->appState().sessionGate(), TovelSessionGate::open);

    standIn.clearFaults();
    QJsonArray all = standIn.rest().tableRows(QStringLiteral("orvo_tenants"));
    QJsonObject row = all.first().toObject();
    row.insert(QStringLiteral("display_name"), QStringLiteral("Renamed & Co"));
    all.replace(0, row);
    standIn.rest().setTable(QStringLiteral("orvo_tenants"), all,
                            localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                                 QStringLiteral("id")});
    await(store.loadProfile(true), kStandInFinishes);
    EXPECT_GT(standIn.rpcRequests(resolve).size(), before) << "a renamed workspace is read into the shell";
}

} // namespace
} // namespace orvo::test
