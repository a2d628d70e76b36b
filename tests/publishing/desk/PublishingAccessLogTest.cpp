// The Publishing store's reads of the desk access during an outage: the log
// says once that they fail, not once for every try, and again only after a
// read went through; and the desk's own failed read names the read that failed.
#include "publishing/EditorialDeskFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "platform/diagnostics/Diagnostics.h"

namespace orvo::test {
namespace {

TEST_F(EditorialDeskTest, AFailingAccessReadIsLoggedOncePerOutage)
{
    PublishingState &publishing = session->publishingState();
    const auto read = [&] {
        publishing.loadEditorialAccess();
        return waitUntil([&] { return !publishing.isLoadingEditorialAccess(); }, kStandInFinishes);
    };
    const auto failing = [&](bool down) {
        standIn.backend().clearFaults();
        if (down)
            standIn.backend().addFault(
                localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/")
                                                                              + procedure(EditorialDeskState::kAccessProcedure)),
                localbackend::Fault::status(400, R"({"code":"P0001","message":"unavailable"})").persistent());
    };
    const QString line = QStringLiteral("[Editorial Desk] desk access could not be read");
    DiagnosticCapture capture;
    failing(true);
    for (int attempt = 0; attempt < 3; ++attempt)
        ASSERT_TRUE(read());
    EXPECT_FALSE(publishing.editorialAccess());
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open) << "a refusal, not an unclear answer";
    EXPECT_EQ(capture.lines(), QStringList{line}) << "one line for the outage";

    failing(false);
    ASSERT_TRUE(read());
    ASSERT_TRUE(publishing.editorialAccess()) << "the access reads again";
    failing(true);
    ASSERT_TRUE(read());
    EXPECT_EQ(capture.lines(), (QStringList{line, line})) << "another outage has its own line";
    standIn.backend().clearFaults();
}

// The desk with its local copy reads its parts side by side; the line names
// the one that failed, not the first one asked.
TEST_F(EditorialDeskTest, AFailedDeskReadNamesTheReadThatFailed)
{
    ASSERT_TRUE(desk().localStore);
    DiagnosticCapture capture;
    for (const char *failing : {EditorialDeskState::kContributorsProcedure, EditorialDeskState::kBoardProcedure,
                                EditorialDeskState::kStoriesProcedure, EditorialDeskState::kRelationshipsProcedure}) {
        SCOPED_TRACE(failing);
        standIn.clearFaults();
        standIn.addFault(rpc(failing), localbackend::Fault::status(500, R"({"code":"XX000","message":"down"})"));
        capture.clear();
        load();
        EXPECT_EQ(capture.lines(),
                  QStringList{QStringLiteral("[Orvo Desk] read failed: %1 status 500 code XX000").arg(procedure(failing))});
    }
    standIn.clearFaults();
}

} // namespace
} // namespace orvo::test
