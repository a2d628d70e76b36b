// The import sheet over the demo supplier's desk: the empty state, the
// demo's inventory file reviewed and imported, a file too large, and a
// creator draft left on the desk that keeps a new file out until settled.
#include "samples/state/SamplesDeskFixture.h"

#include "samples/import/SamplesImport.h"
#include "samples/views/SamplesImportSheet.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace orvo::test {
namespace {

// Drives the import sheet through its buttons and labels, over a desk opened in SetUp before the
// sheet is built on it. Files go in through fileChosen rather than a file dialog. Reading and
// importing finish later, so the tests wait on the state of sheet->import() and only then compare
// what the labels say. The dismissal callback just counts its calls, which leaves the sheet alive
// until a test or TearDown resets it.
class SamplesImportSheetTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        sheet = std::make_unique<SamplesImportSheet>(*desk, [this] { ++dismissals; });
        // Qt reports a child as not visible while its window is hidden, so the isVisible() checks
        // mean something only once the sheet is shown.
        sheet->show();
    }

    void TearDown() override
    {
        // The sheet was built on *desk, so it is destroyed before the base fixture tears down.
        sheet.reset();
        SamplesDeskFixture::TearDown();
    }

    QAbstractButton *button(const char *name) const { return sheet->findChild<QAbstractButton *>(QLatin1String(name)); }
    QLabel *label(const char *name) const { return sheet->findChild<QLabel *>(QLatin1String(name)); }

    std::unique_ptr<SamplesImportSheet> sheet;
    int dismissals = 0;
};

TEST_F(SamplesImportSheetTest, TheDemoInventoryIsReviewedThenImportedAndTheSheetHoldsTheDeskMeanwhile)
{
    EXPECT_TRUE(button("samplesImportChoose")->isVisible());
    EXPECT_TRUE(button("samplesImportChoose")->isEnabled());
    EXPECT_FALSE(button("samplesImportRun")->isVisible());
    EXPECT_EQ(button("samplesImportCancel")->text(), "[ CANCEL ]");
    EXPECT_TRUE(desk->hasUnsavedWork()) << "an open import keeps the stock pages under its review";

    sheet->fileChosen(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV));
    // Both conditions are needed: loading() is also false when no read is under way, and the rows
    // show that this one has delivered.
    ASSERT_TRUE(waitUntil([&] { return !sheet->import().loading() && !sheet->import().rows().isEmpty(); },
                          kStandInFinishes));
    EXPECT_EQ(label("samplesImportFilename")->text(), "SAMPLE-INVENTORY.CSV");
    const int ready = sheet->import().readyCount();
    // With no ready unit, the later wait for importedCount() > 0 could not succeed.
    ASSERT_GT(ready, 0);
    EXPECT_EQ(button("samplesImportRun")->text(), QStringLiteral("[ IMPORT %1 READY UNITS ]").arg(ready));
    EXPECT_TRUE(label("samplesImportSummary")->text().startsWith(
        QStringLiteral("%1 rows · %2 ready · ").arg(sheet->import().rows().size()).arg(ready)));
    EXPECT_EQ(sheet->findChildren<QWidget *>(QStringLiteral("samplesImportRow")).size(), sheet->import().rows().size());

    button("samplesImportRun")->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->import().running() && sheet->import().importedCount() > 0; },
                          kStandInFinishes));
    EXPECT_EQ(sheet->import().importedCount(), ready);
    // The summary accounts for every row, the recorded ones too, and nothing
    // is left to import.
    const qsizetype rows = sheet->import().rows().size();
    // Each arg() fills the lowest marker left, so their order is the order in the sentence. With
    // 10 rows, 7 ready, 2 "duplicate" and 1 "invalid" it reads "10 rows · 7 imported · 0 ready · 2
    // already exist · 1 need attention".
    EXPECT_EQ(label("samplesImportSummary")->text(),
              QStringLiteral("%1 rows · %2 imported · 0 ready · %3 already exist · %4 need attention")
                  .arg(rows)
                  .arg(ready)
                  .arg(std::count_if(sheet->import().rows().cbegin(), sheet->import().rows().cend(),
                                     [](const SamplesImportRow &row) { return row.outcome == u"duplicate"; }))
                  .arg(std::count_if(sheet->import().rows().cbegin(), sheet->import().rows().cend(),
                                     [](const SamplesImportRow &row) { return row.outcome == u"invalid"; })));
    EXPECT_FALSE(button("samplesImportRun")->isVisible()) << "no import of 0 ready units";
    EXPECT_EQ(button("samplesImportCancel")->text(), "[ CLOSE ]");
    EXPECT_FALSE(button("samplesImportChooseAnother")->isEnabled()) << "one file a sheet once rows are recorded";
    EXPECT_TRUE(label("samplesImportRecorded")->isVisible());

    button("samplesImportCancel")->click();
    EXPECT_EQ(dismissals, 1);
    // Dismissing only raised the counter; destroying the sheet is what ends the import and frees
    // the desk.
    sheet.reset();
    EXPECT_FALSE(desk->hasUnsavedWork()) << "the import went with its sheet";
}

TEST_F(SamplesImportSheetTest, AFileOverTwoMegabytesIsRefusedByName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("Sample ID,Piece,Brand,Collection\n");
    // 3 * 1024 * 1024 is 3,145,728 bytes, past 2 MB whether a megabyte is counted as 1,000,000 or
    // 1,048,576 bytes.
    big.write(QByteArray(3 * 1024 * 1024, 'a'));
    // Closing flushes what QFile still buffers, so the sheet meets the file at its full size.
    big.close();
    sheet->fileChosen(path);
    ASSERT_TRUE(waitUntil([&] { return sheet->import().issue().has_value(); }, kStandInFinishes));
    EXPECT_EQ(label("samplesImportFilename")->text(), "BIG.CSV");
    EXPECT_EQ(label("samplesImportIssue")->text(), "Choose a UTF-8 CSV no larger than 2 MB.");
    EXPECT_FALSE(button("samplesImportRun")->isVisible());
}

TEST_F(SamplesImportSheetTest, ALeftOverCreatorDraftKeepsTheFileOutUntilDiscarded)
{
    // SetUp's sheet goes first, so that the draft is already on the desk when the next sheet is
    // built.
    sheet.reset();
    desk->openCreator();
    SamplesCreateDraft draft = *desk->creator();
    draft.piece = QStringLiteral("Typed before");
    ASSERT_TRUE(desk->setCreatorTexts(draft));
    sheet = std::make_unique<SamplesImportSheet>(*desk, [this] { ++dismissals; });
    sheet->show();
    EXPECT_FALSE(button("samplesImportChoose")->isEnabled());
    EXPECT_TRUE(label("samplesImportDraftReason")->isVisible());
    EXPECT_FALSE(label("samplesImportDraftReason")->text().isEmpty());
    // Calling fileChosen directly goes past the disabled button, so this shows that the file
    // itself is refused, not merely the way to choose it.
    sheet->fileChosen(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV));
    EXPECT_TRUE(sheet->import().filename().isEmpty()) << "an import never takes over the draft";
    EXPECT_EQ(desk->creator()->piece, "Typed before");

    button("samplesImportDiscardDraft")->click();
    EXPECT_FALSE(desk->creator());
    EXPECT_TRUE(button("samplesImportChoose")->isEnabled());
    EXPECT_FALSE(label("samplesImportDraftReason")->isVisible());
}

} // namespace
} // namespace orvo::test
