// The Samples desk's route veto in the console's own shell.
#include "support/DemoWorkspaceTest.h"
#include "support/ShellSheetStage.h"

#include "samples/SamplesState.h"

namespace orvo::test {
namespace {

class SamplesRouteVetoShellTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
    }

    void TearDown() override
    {
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    std::unique_ptr<ShellSheetStage> stage;
};

TEST_F(SamplesRouteVetoShellTest, TheShellStaysOnSamplesWhileASaveIsPendingOrAnEditUnsaved)
{
    // Opening Samples loads the demo supplier's desk.
    ASSERT_TRUE(waitUntil([&] { return desk().liveOpen() && desk().loans().value(); }, kStandInFinishes));
    EXPECT_EQ(desk().stock().value()->size(), 50);
    EXPECT_EQ(desk().requests().value()->size(), 15);
    EXPECT_EQ(desk().loans().value()->size(), 6);

    const QUuid unit = desk().stock().value()->first().unitId;
    ASSERT_TRUE(await(desk().loadDetail(unit, true), kStandInFinishes));
    ASSERT_TRUE(desk().setEditText(SamplesEditField::pieceName, QStringLiteral("Unsaved name")));
    EXPECT_FALSE(stage->shell().switchToModule(TovelModule::directory)) << "an unsaved edit";
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);

    standIn.suspendNext(QStringLiteral("orvo_sample_upsert_piece"));
    QCoro::Task<void> saving = desk().saveCatalogueChanges();
    ASSERT_TRUE(standIn.waitForSuspended());
    EXPECT_FALSE(desk().setEditText(SamplesEditField::pieceName, QStringLiteral("Typed meanwhile")))
        << "the field is locked while its save is out";
    EXPECT_FALSE(stage->shell().switchToModule(TovelModule::directory)) << "a pending save";
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);

    standIn.releaseSuspended();
    await(std::move(saving), kStandInFinishes);
    ASSERT_TRUE(desk().notice());
    EXPECT_EQ(desk().notice()->code, "recorded");
    EXPECT_EQ(desk().editFields().pieceName, "Unsaved name");
    EXPECT_TRUE(stage->shell().switchToModule(TovelModule::directory)) << "settled";
    EXPECT_EQ(stage->app().selectedModule(), TovelModule::directory);
}

} // namespace
} // namespace orvo::test
