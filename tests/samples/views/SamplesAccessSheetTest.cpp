// The access sheet over the demo supplier's desk: its height by the number
// of collections, a toggle undone, and a save that ends recorded.
#include "samples/state/SamplesDeskFixture.h"

#include "samples/views/SamplesAccessSheet.h"
#include "samples/SamplesAnotherOperator.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

TEST(SamplesAccessSheetHeightTest, TheSheetGrowsAHundredPointsACollectionUpTo640)
{
    const std::pair<qsizetype, int> rows[] = {{0, 290}, {1, 390}, {3, 590}, {4, 640}, {12, 640}};
    for (const auto &[collections, height] : rows)
        EXPECT_EQ(SamplesAccessSheet::sheetHeight(collections), height) << collections;
}

class SamplesAccessSheetTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        sheet = std::make_unique<SamplesAccessSheet>(*desk, [this] { ++dismissals; });
        sheet->show();
    }

    void TearDown() override
    {
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    QAbstractButton *button(const char *name) const { return sheet->findChild<QAbstractButton *>(QLatin1String(name)); }

    std::unique_ptr<SamplesAccessSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesAccessSheetTest, ATogglesUndoneIsNoChangeAndASaveEndsRecorded)
{
    const QList<QCheckBox *> boxes = sheet->findChildren<QCheckBox *>(QStringLiteral("samplesAccessShare"));
    ASSERT_EQ(boxes.size(), desk->collections().size());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(sheet->height(), SamplesAccessSheet::sheetHeight(boxes.size()));
    EXPECT_FALSE(button("samplesAccessSave")->isEnabled());

    boxes.first()->click();
    EXPECT_TRUE(button("samplesAccessSave")->isEnabled());
    EXPECT_TRUE(sheet->holdsInput());
    boxes.first()->click();
    EXPECT_FALSE(button("samplesAccessSave")->isEnabled()) << "on and off again is no change";
    EXPECT_TRUE(sheet->changes().isEmpty());

    const bool wasShared = boxes.first()->isChecked();
    boxes.first()->click();
    button("samplesAccessSave")->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->completed(); }, kStandInFinishes));
    EXPECT_EQ(desk->notice()->title, "Member access saved");
    EXPECT_EQ(button("samplesAccessSave")->text(), "[ SAVED ]");
    EXPECT_FALSE(button("samplesAccessSave")->isEnabled());
    EXPECT_EQ(button("samplesAccessCancel")->text(), "[ DONE ]");
    const QList<QJsonObject> writes = sent(QStringLiteral("orvo_sample_set_exposure"));
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.first().value("p_exposed").toBool(), !wasShared);
    EXPECT_EQ(sheet->findChildren<QCheckBox *>(QStringLiteral("samplesAccessShare")).first()->isChecked(), !wasShared)
        << "the review read again from the reloaded stock";
}

// The access sheet with a choice made, through the refresh table: a read
// that changes nothing and another operator's rename keep the review as the
// operator left it (the choice, its focus), and so does the operator's own
// change made elsewhere coming back.
TEST_F(SamplesAccessSheetTest, AChoiceMadeStaysThroughEveryRefresh)
{
    QCheckBox *choice = nullptr;
    bool chosen = false;
    QUuid other;
    SamplesStockUnit mine;
    const ScreenRefreshRow row{
        "access sheet with a choice made",
        [&]() -> QWidget * {
            sheet->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
            return sheet.get();
        },
        [&](QWidget &screen) {
            choice = screen.findChild<QCheckBox *>(QStringLiteral("samplesAccessShare"));
            EXPECT_TRUE(choice);
            if (choice) {
                choice->setFocus(Qt::OtherFocusReason);
                QTest::mouseClick(choice, Qt::LeftButton);
                chosen = choice->isChecked();
            }
            return ScreenWork{};
        },
        [&] {
            await(desk->loadStock(true, false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            const SamplesStockUnit last = desk->collections().last();
            other = last.collectionId;
            another_operator::edit(another_operator::desk(standIn.backend())->collections, last.collectionId, "name",
                                   last.collectionName + QStringLiteral(" (theirs)"));
            await(desk->loadStock(true, false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&] {
            // The operator's own change made elsewhere (another window) comes
            // back with the next read: the sheet keeps its review.
            mine = desk->collections().at(1);
            call(QStringLiteral("orvo_sample_set_exposure"), {{"p_collection", lowerUuidText(mine.collectionId)},
                                                             {"p_exposed", !mine.exposed},
                                                             {"p_expected", mine.collectionRevision},
                                                             {"p_op", op()}});
            await(desk->loadStock(true, false), kStandInFinishes);
            QCoreApplication::processEvents();
        },
        [&](QWidget &) {
            const QList<SamplesStockUnit> collections = desk->collections();
            const bool renamed = std::any_of(collections.cbegin(), collections.cend(), [&](const SamplesStockUnit &c) {
                return c.collectionId == other && c.collectionName.endsWith(u" (theirs)");
            });
            EXPECT_TRUE(renamed) << "the desk read the rename";
            EXPECT_TRUE(choice && choice->isChecked() == chosen) << "the choice stays";
            return choice && choice->isChecked() == chosen && renamed;
        },
        [&](QWidget &) {
            const QList<SamplesStockUnit> collections = desk->collections();
            const bool changed = std::any_of(collections.cbegin(), collections.cend(), [&](const SamplesStockUnit &c) {
                return c.collectionId == mine.collectionId && c.exposed != mine.exposed;
            });
            return changed && choice && choice->isChecked() == chosen;
        },
    };
    runScreenRefreshRow(row);
}

} // namespace
} // namespace orvo::test
