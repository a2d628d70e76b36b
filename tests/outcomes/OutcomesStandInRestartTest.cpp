// The Outcomes backend with a state folder: what clients left there outlives
// a restart.
#include "support/StandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/outcomes/OutcomesStandIn.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Runs two backends one after the other on the same state folder and compares the evidence row
// left in the first with the one found in the second.
TEST(OutcomesStandInRestartTest, ClientsRecordsAreKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    localbackend::LocalBackend::Options options;
    options.stateDir = dir.filePath(QStringLiteral("state"));
    const QJsonObject evidence{{"id", "0f8fad5b-d9cb-469f-a165-70867728950e"}, {"title", "Kept"}};
    {
        // The inner scope ends the first backend before the second starts, so the two never hold
        // the folder at once.
        StandIn first(options);
        auto area = std::make_shared<localbackend::OutcomesStandIn>(localbackend::demo::tenantId());
        localbackend::OutcomesStandIn::install(first.backend(), area, nullptr);
        area->evidence.append(evidence);
        ASSERT_TRUE(first.backend().saveState());
    }
    StandIn second(options);
    // This is a new, separate object that the test adds nothing to, so the row found in it can
    // have come only through the saved state.
    auto area = std::make_shared<localbackend::OutcomesStandIn>(localbackend::demo::tenantId());
    localbackend::OutcomesStandIn::install(second.backend(), area, nullptr);
    ASSERT_EQ(area->evidence.size(), 1);
    EXPECT_EQ(area->evidence.first(), evidence);
}

} // namespace
} // namespace orvo::test
