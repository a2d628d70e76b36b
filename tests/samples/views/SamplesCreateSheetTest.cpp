// The create sheet over the demo supplier's desk: closing a fresh or a typed
// draft, the collection choice and the main button's title, and a whole run
// that closes the sheet.
#include "samples/state/SamplesDeskFixture.h"

#include "design/confirm/OrvoConfirmation.h"
#include "localbackend/Fault.h"
#include "samples/views/SamplesCreateSheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace orvo::test {
namespace {

class SamplesCreateSheetTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        desk->openCreator();
        ASSERT_TRUE(desk->creator());
        sheet = std::make_unique<SamplesCreateSheet>(*desk, [this] { ++dismissals; });
        sheet->show();
    }

    void TearDown() override
    {
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    QLineEdit *field(const char *name) const
    {
        return sheet->findChild<QLineEdit *>(QStringLiteral("samplesCreate_") + QLatin1String(name));
    }
    QAbstractButton *mainButton() const { return sheet->findChild<QAbstractButton *>(QStringLiteral("samplesCreateMain")); }
    QComboBox *collections() const { return sheet->findChild<QComboBox *>(QStringLiteral("samplesCreateCollection")); }

    // The first shared collection of the stock, or a new private one.
    void chooseCollection(bool exposed)
    {
        if (!exposed) {
            emit collections()->activated(0);
            return;
        }
        for (int i = 1; i < collections()->count(); ++i) {
            if (collections()->itemText(i).endsWith(QStringLiteral(" · Shared"))) {
                collections()->setCurrentIndex(i);
                emit collections()->activated(i);
                return;
            }
        }
        ADD_FAILURE() << "the demo has no such collection";
    }

    std::unique_ptr<SamplesCreateSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesCreateSheetTest, AFreshDraftClosesAtOnceAndATypedOneAsks)
{
    EXPECT_FALSE(mainButton()->isEnabled()) << "nothing named yet";
    QTest::keyClicks(field("Piecename"), QStringLiteral("Silk coat"));
    EXPECT_EQ(desk->creator()->piece, "Silk coat");
    sheet->findChild<QAbstractButton *>(QStringLiteral("samplesCreateCancel"))->click();
    ASSERT_TRUE(sheet->discardQuestion()->isPresented());
    EXPECT_EQ(dismissals, 0);
    emit sheet->discardQuestion()->confirmed();
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(desk->creator()) << "Discard draft drops it";

    desk->openCreator();
    SamplesCreateSheet fresh(*desk, [this] { ++dismissals; });
    fresh.close();
    EXPECT_EQ(dismissals, 2) << "an empty draft is not asked about";
    EXPECT_FALSE(desk->creator());
}

TEST_F(SamplesCreateSheetTest, TheChosenCollectionDecidesTheBlockAndTheTitle)
{
    auto *shared = sheet->findChild<QLabel *>(QStringLiteral("samplesCreateSharedNote"));
    EXPECT_FALSE(shared->isVisible());
    EXPECT_TRUE(field("Newbrandname")->isVisible());
    chooseCollection(true);
    EXPECT_TRUE(shared->isVisible());
    EXPECT_FALSE(field("Newbrandname")->isVisible());
    EXPECT_EQ(mainButton()->text(), "[ CREATE IN SHARED COLLECTION ]");
    EXPECT_TRUE(sheet->holdsInput()) << "the chosen brand's name is content";
    chooseCollection(false);
    EXPECT_FALSE(shared->isVisible());
    EXPECT_EQ(mainButton()->text(), "[ CREATE ITEM ]");
    EXPECT_TRUE(field("Newbrandname")->isVisible()) << "a new collection under a new brand again";
    EXPECT_TRUE(desk->creator()->brand.isEmpty());
    QTest::keyClicks(field("Piecename"), QStringLiteral("   "));
    EXPECT_FALSE(mainButton()->isEnabled()) << "a name of spaces is no name";
}

TEST_F(SamplesCreateSheetTest, AWholeRunInANewBrandClosesTheSheet)
{
    QTest::keyClicks(field("Newbrandname"), QStringLiteral("Maison Élan & Fils"));
    QTest::keyClicks(field("Newcollection"), QStringLiteral("Resort"));
    QTest::keyClicks(field("Piecename"), QStringLiteral("Linen shirt"));
    ASSERT_TRUE(mainButton()->isEnabled());
    mainButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dismissals == 1; }, kStandInFinishes));
    EXPECT_FALSE(desk->creator());
    EXPECT_EQ(desk->notice()->title, "Catalogue item recorded");
    const QList<QJsonObject> brands = sent(QStringLiteral("orvo_sample_upsert_brand"));
    ASSERT_EQ(brands.size(), 1);
    EXPECT_EQ(brands.first().value("p_name").toString(), "Maison Élan & Fils");
}

// Another inventory change left waiting for its retry (a rename whose answer
// was lost): a new item cannot start beside it, and the button says so
// instead of offering a retry of an item that sent nothing; nothing goes,
// whatever is typed or left empty.
TEST_F(SamplesCreateSheetTest, AnotherChangeWaitingKeepsANewItemOffAndSaysWhy)
{
    ASSERT_TRUE(await(desk->loadDetail(desk->stock().value()->first().unitId, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::brandName, QStringLiteral("Renamed, answer lost")));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_brand")), localbackend::Fault::drop());
    await(desk->saveBrand(), kStandInFinishes);
    ASSERT_TRUE(desk->inventoryPending());
    standIn.clearFaults();
    chooseCollection(true);
    for (const QString &piece : {QString(), QStringLiteral("Silk scarf")}) {
        SCOPED_TRACE(piece.toStdString());
        field("Piecename")->selectAll();
        QTest::keyClick(field("Piecename"), Qt::Key_Backspace);
        QTest::keyClicks(field("Piecename"), piece);
        EXPECT_FALSE(mainButton()->isEnabled());
        EXPECT_FALSE(mainButton()->text().contains(QStringLiteral("RETRY"))) << mainButton()->text().toStdString();
        EXPECT_TRUE(mainButton()->toolTip().contains(QStringLiteral("waits for its retry")))
            << mainButton()->toolTip().toStdString();
    }
    standIn.clearRequests();
    mainButton()->click();
    await(desk->createCatalogueItem(true), kStandInFinishes);
    EXPECT_TRUE(sent(QStringLiteral("orvo_sample_upsert_piece")).isEmpty());
}

} // namespace
} // namespace orvo::test
