// The access sheet over the demo supplier's desk: its height by the number
// of collections, a toggle undone, and a save that ends recorded.
#include "samples/state/SamplesDeskFixture.h"

#include "samples/views/SamplesAccessSheet.h"

#include <QAbstractButton>
#include <QCheckBox>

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

} // namespace
} // namespace orvo::test
