// The Samples sheets over the console's shell, through a session gate that
// flips and a recovery: what was typed stays. Leaving Samples with a sheet's
// input held is vetoed (the sheet and its input stay, Samples stays
// selected); once the input is discarded the shell leaves.
#include "support/DemoWorkspaceTest.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"

#include "samples/SamplesState.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesFrame.h"
#include "samples/views/SamplesItemSheet.h"

#include <QAbstractButton>

namespace orvo::test {
namespace {

class SamplesSheetGateFlipShellTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        stage = std::make_unique<ShellSheetStage>(*session, TovelModule::samples);
    }

    void TearDown() override
    {
        // The frame owns its sheets; those still there go before the shell.
        for (const QPointer<SheetHost> &host : hosts)
            delete host.data();
        stage.reset();
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }

    // A sheet over the Samples frame, behind the application's gate, as the
    // inventory area presents its sheets; discarding its input discards the
    // desk's edits too.
    SheetHost *present(std::function<QWidget *(std::function<void()> dismiss)> make, std::function<void()> discard)
    {
        SamplesFrame *frame = stage->moduleView<SamplesFrame>();
        if (!frame)
            return nullptr;
        auto host = std::make_shared<QPointer<SheetHost>>();
        auto *sheet = new SheetHost(
            frame, &stage->app(),
            [make, host](QDialog &) { return make([host] { if (*host) (*host)->setRequested(false); }); }, [] {});
        *host = sheet;
        QObject::connect(sheet, &SheetHost::inputDiscarded, sheet, discard);
        hosts.append(sheet);
        sheet->setRequested(true);
        return sheet;
    }

    std::unique_ptr<ShellSheetStage> stage;
    QList<QPointer<SheetHost>> hosts;
};

TEST_F(SamplesSheetGateFlipShellTest, TypedInputSurvivesTheGateAndHoldsTheShellOnSamplesUntilDiscarded)
{
    ASSERT_TRUE(waitUntil([&] { return desk().liveOpen() && desk().stock().value(); }, kStandInFinishes));
    const QUuid unit = desk().stock().value()->first().unitId;
    SamplesState &samples = desk();
    const SheetGateFlipStage flips{
        stage->app(),
        [&] {
            EXPECT_FALSE(stage->shell().switchToModule(TovelModule::settings)) << "held input vetoes leaving";
            EXPECT_EQ(stage->app().selectedModule(), TovelModule::samples);
        },
        [] {}};
    const SheetGateFlipRow rows[] = {
        {"item edit form",
         [&]() -> SheetHost * {
             if (!await(samples.loadDetail(unit, true), kStandInFinishes))
                 return nullptr;
             SheetHost *sheet = present([&](auto dismiss) { return new SamplesItemSheet(samples, dismiss); },
                                        [&] { samples.discardCatalogueEdits(); });
             if (sheet && sheet->content())
                 sheet->content()->findChild<QAbstractButton *>(QStringLiteral("samplesItemEdit"))->click();
             return sheet;
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName))),
         readSheetLineEdit(QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName))), true,
         QStringLiteral("Typed before the gate flipped"), false},
        {"create sheet",
         [&]() -> SheetHost * {
             samples.openCreator();
             return present([&](auto dismiss) { return new SamplesCreateSheet(samples, dismiss); },
                            [&] { samples.cancelCreator(); });
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesCreate_Piecename")),
         readSheetLineEdit(QStringLiteral("samplesCreate_Piecename")), true, QStringLiteral("Typed before the gate flipped"),
         false},
        {"collection sheet",
         [&]() -> SheetHost * {
             if (!await(samples.loadDetail(unit, true), kStandInFinishes))
                 return nullptr;
             return present([&](auto dismiss) { return new SamplesCollectionSheet(samples, false, dismiss); },
                            [&] { samples.discardCatalogueEdits(); });
         },
         typeIntoSheetLineEdit(QStringLiteral("samplesCollectionName")),
         readSheetLineEdit(QStringLiteral("samplesCollectionName")), true, QStringLiteral("Typed before the gate flipped"),
         false},
    };
    for (const SheetGateFlipRow &row : rows) {
        runSheetGateFlipRow(flips, row);
        EXPECT_FALSE(samples.hasUnsavedWork()) << row.name << ": the discard went to the desk";
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::settings)) << row.name << ": nothing held, the shell leaves";
        EXPECT_TRUE(stage->shell().switchToModule(TovelModule::samples));
    }
}

} // namespace
} // namespace orvo::test
