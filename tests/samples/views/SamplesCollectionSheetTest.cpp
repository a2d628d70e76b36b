// The collection sheet over the demo supplier's desk, in both modes: what
// dirties which record, the save that closes it (sharing is not edited here) and
// the discard question.
#include "samples/state/SamplesDeskFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "samples/views/SamplesCollectionSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

class SamplesCollectionSheetTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        ASSERT_TRUE(await(desk->loadDetail(desk->stock().value()->first().unitId, true), kStandInFinishes));
    }

    void TearDown() override
    {
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    void openSheet(bool brandOnly)
    {
        sheet = std::make_unique<SamplesCollectionSheet>(*desk, brandOnly, [this] { ++dismissals; });
        sheet->show();
    }

    QLineEdit *name() const { return sheet->findChild<QLineEdit *>(QStringLiteral("samplesCollectionName")); }
    QAbstractButton *save() const { return sheet->findChild<QAbstractButton *>(QStringLiteral("samplesCollectionSave")); }

    std::unique_ptr<SamplesCollectionSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesCollectionSheetTest, EachModeDirtiesItsOwnRecordAndASaveClosesTheSheet)
{
    struct Row
    {
        bool brandOnly;
        SamplesEditGroup dirtied;
        SamplesEditGroup untouched;
        QString procedure;
        QString title;
    };
    const Row rows[] = {
        {false, SamplesEditGroup::collection, SamplesEditGroup::brand, QStringLiteral("orvo_sample_upsert_collection"),
         QStringLiteral("Collection recorded")},
        {true, SamplesEditGroup::brand, SamplesEditGroup::collection, QStringLiteral("orvo_sample_upsert_brand"),
         QStringLiteral("Brand recorded")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.procedure.toStdString());
        standIn.clearRequests();
        dismissals = 0;
        openSheet(row.brandOnly);
        EXPECT_FALSE(save()->isEnabled());
        QTest::keyClicks(name(), QStringLiteral(" & Co"));
        EXPECT_TRUE(desk->isDirty(row.dirtied));
        EXPECT_FALSE(desk->isDirty(row.untouched));
        ASSERT_TRUE(save()->isEnabled());
        const QString typed = name()->text();
        save()->click();
        ASSERT_TRUE(waitUntil([&] { return dismissals == 1; }, kStandInFinishes));
        EXPECT_EQ(desk->notice()->title, row.title);
        const QList<QJsonObject> writes = sent(row.procedure);
        ASSERT_EQ(writes.size(), 1);
        EXPECT_EQ(writes.first().value("p_name").toString(), typed.trimmed()) << "\"&\" as typed";
    }
}

TEST_F(SamplesCollectionSheetTest, TheLetterDirtiesTheCollectionAndClosingWithEditsAsks)
{
    openSheet(false);
    auto *lor = sheet->findChild<QCheckBox *>(QStringLiteral("samplesCollectionLor"));
    lor->click();
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::collection));
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::brand));
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("samplesCollectionBrand"))->text(),
              desk->editFields().brandName.toUpper());
    sheet->findChild<QAbstractButton *>(QStringLiteral("samplesCollectionCancel"))->click();
    ASSERT_TRUE(sheet->discardQuestion()->isPresented());
    EXPECT_EQ(dismissals, 0);
    emit sheet->discardQuestion()->confirmed();
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(desk->isDirty(SamplesEditGroup::collection));
}

TEST_F(SamplesCollectionSheetTest, SharingIsNotChangedHereAndASavePassesTheExposureOnAsRead)
{
    openSheet(false);
    // One click must not share a private collection with every member:
    // member access has its own sheet with its review.
    const QList<QCheckBox *> boxes = sheet->findChildren<QCheckBox *>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->objectName(), "samplesCollectionLor");
    bool said = false;
    for (QLabel *label : sheet->findChildren<QLabel *>())
        said = said || label->text().contains(u"Member visibility is managed separately in Member access.");
    EXPECT_TRUE(said);

    const bool exposed = desk->detail().value()->exposed;
    boxes.first()->click();
    sheet->findChild<QAbstractButton *>(QStringLiteral("samplesCollectionSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return dismissals == 1; }, kStandInFinishes));
    EXPECT_TRUE(sent(QStringLiteral("orvo_sample_set_exposure")).isEmpty());
    const QList<QJsonObject> saved = sent(QStringLiteral("orvo_sample_upsert_collection"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().value("p_exposed").toBool(), exposed);
}

} // namespace
} // namespace orvo::test
