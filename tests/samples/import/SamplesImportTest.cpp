// The inventory import: the review against the whole inventory (folded
// names, shared new destinations, references already taken) and the run that
// creates the ready rows through the desk, pausing at a row that does not
// complete and resuming it where it stopped; against the stand-in's demo
// supplier, and the review's precedence on a small hand-made inventory.
#include "samples/import/SamplesImport.h"
#include "samples/state/SamplesDeskFixture.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"

#include <QFile>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

using localbackend::Fault;

const QString kBrandWrite = QStringLiteral("orvo_sample_upsert_brand");
const QString kCollectionWrite = QStringLiteral("orvo_sample_upsert_collection");
const QString kPieceWrite = QStringLiteral("orvo_sample_upsert_piece");
const QString kUnitWrite = QStringLiteral("orvo_sample_upsert_unit");

// Size is fixed to "M" and the description and label stay empty, because the outcomes tested here
// turn on the reference and the three names.
SamplesCsvRecord rec(const QString &reference, const QString &piece, const QString &brand, const QString &collection)
{
    return {reference, piece, brand, collection, QStringLiteral("M"), QString(), QString()};
}

// Joins each row's outcome and explanation, as in "duplicate:Skip existing reference", so one list
// comparison checks the order, the state and the text shown for it.
QStringList outcomes(const QList<SamplesImportRow> &rows)
{
    QStringList out;
    for (const SamplesImportRow &row : rows)
        out << row.outcome + QLatin1Char(':') + row.explanation;
    return out;
}

class SamplesImportTest : public SamplesDeskFixture
{
protected:
    void SetUp() override
    {
        SamplesDeskFixture::SetUp();
        open();
        // The importer is built on the desk itself, so the base SetUp and open() come first.
        importer = std::make_unique<SamplesImport>(*desk);
    }

    void TearDown() override
    {
        // The importer refers to the desk, so it is destroyed before the base class takes the
        // fixture down.
        importer.reset();
        SamplesDeskFixture::TearDown();
    }

    // Distinct operations the procedure applied: each is one change made.
    int made(const QString &procedure) const
    {
        // Calls are told apart by their p_op value, so a request sent again under the same
        // operation counts once: calls with a, a and b make 2.
        QSet<QString> ops;
        for (const QJsonObject &call : standIn.callsOf(procedure))
            ops.insert(call.value(QStringLiteral("p_op")).toString());
        return int(ops.size());
    }

    // The pieces and units the stand-in stored, by their reference or name.
    QStringList written(const QString &procedure, const char *key) const
    {
        QStringList values;
        QSet<QString> ops;
        for (const QJsonObject &call : standIn.callsOf(procedure)) {
            // The value is taken the first time an operation is seen and the operation is
            // remembered afterwards, which keeps the list in call order and leaves repeats out. A
            // retry that used a new operation would therefore appear as a second entry.
            if (!ops.contains(call.value(QStringLiteral("p_op")).toString()))
                values << call.value(QLatin1String(key)).toString();
            ops.insert(call.value(QStringLiteral("p_op")).toString());
        }
        return values;
    }

    // Reviews the records and requires a result without an issue and one row per record, so the
    // tests can index rows by file position. Invalid and duplicate rows are kept in the list too.
    // The ASSERT macros return without a value, which is why the helper is void.
    void reviewed(const QList<SamplesCsvRecord> &records)
    {
        await(importer->review(records), kStandInFinishes);
        ASSERT_FALSE(importer->issue()) << importer->issue()->toStdString();
        ASSERT_EQ(importer->rows().size(), records.size());
    }

    void runImport() { await(importer->runImport(), kStandInFinishes); }

    // Compares names exactly, unlike the review, and returns the first unit that fits. The tests
    // use it to find the ids a folded name should have resolved to.
    std::optional<SamplesStockUnit> demoUnitOf(const char *brand, const char *collection) const
    {
        for (const SamplesStockUnit &unit : *desk->stock().value()) {
            if (unit.brandName == QLatin1String(brand) && unit.collectionName == QLatin1String(collection))
                return unit;
        }
        return std::nullopt;
    }

    std::unique_ptr<SamplesImport> importer;
};

TEST_F(SamplesImportTest, TheReviewMatchesTheWholeInventoryAndSharesNewDestinations)
{
    // The records cover an existing destination under other spelling, an exposed collection, a
    // reference stored on the last page, two spellings of one new destination, one collection name
    // under two brands, a reference repeated within the file, and a missing value. Their order
    // matters: "imp-1" is a duplicate because "IMP-1" came earlier and was ready.
    const QList<SamplesCsvRecord> records{
        rec("IMP-1", "Coat", QStringLiteral(" studio CALDER "), QStringLiteral("autumn 2026")),
        rec("IMP-2", "Coat", "Maison Verel", "Spring 2026"),
        rec("ov-0300", "Coat", "Studio Calder", "Bridal"), // the last page's reference
        rec("IMP-3", "Coat", QStringLiteral("Étoile Nord"), "Hiver"),
        rec("IMP-4", "Dress", QStringLiteral("ETOILE nord"), QStringLiteral("HIVER")),
        rec("IMP-5", "Dress", "Other House", "Hiver"),
        rec("imp-1", "Shirt", "Studio Calder", "Bridal"),
        rec("OV-0002", "", "Studio Calder", "Bridal"),
        rec("IMP-6", "Coat", "Atelier Nord", "New Line"),
    };
    reviewed(records);
    EXPECT_FALSE(desk->stockMore()) << "every page was read";
    const QList<SamplesImportRow> &rows = importer->rows();
    EXPECT_EQ(outcomes(rows), (QStringList{
                                  "ready:Ready · private collection",
                                  "invalid:Choose a private collection",
                                  "duplicate:Skip existing reference",
                                  "ready:Ready · private collection",
                                  "ready:Ready · private collection",
                                  "ready:Ready · private collection",
                                  "duplicate:Skip existing reference",
                                  "invalid:Missing required value",
                                  "ready:Ready · private collection",
                              }));
    const std::optional<SamplesStockUnit> calder = demoUnitOf("Studio Calder", "Autumn 2026");
    ASSERT_TRUE(calder);
    EXPECT_EQ(rows[0].draft.brandId, calder->brandId);
    EXPECT_EQ(rows[0].draft.collectionId, calder->collectionId);
    // A done flag means the destination is already in the inventory and the run need not write it.
    // Row 0 matched both parts, while row 8 below matches its brand but needs a new collection.
    EXPECT_TRUE(rows[0].draft.brandDone && rows[0].draft.collectionDone);
    EXPECT_EQ(rows[0].draft.brand, QStringLiteral(" studio CALDER ")) << "the file's text, as parsed";

    // Rows 3 and 4 name a brand that is not stored yet, but the review has already given them the
    // same id. Without that shared id the run would create the brand once per row.
    EXPECT_EQ(rows[3].draft.brandId, rows[4].draft.brandId) << "accents and case folded";
    EXPECT_EQ(rows[3].draft.collectionId, rows[4].draft.collectionId);
    EXPECT_FALSE(rows[3].draft.brandDone || rows[3].draft.collectionDone);
    // A collection is identified by its brand as well as its name, so "Hiver" of Other House must
    // not be merged with "Hiver" of Étoile Nord.
    EXPECT_NE(rows[5].draft.collectionId, rows[3].draft.collectionId) << "the same name under another brand";
    EXPECT_TRUE(rows[8].draft.brandDone);
    EXPECT_FALSE(rows[8].draft.collectionDone);
    QSet<QUuid> units;
    for (const SamplesImportRow &row : rows)
        units.insert(row.draft.unitId);
    EXPECT_EQ(units.size(), rows.size()) << "every row its own piece and unit";

    // With the stock list failing, a second review must also drop the rows of the first. Keeping
    // them would offer outcomes judged against an inventory that is no longer known to be current.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered")), Fault::status(503).persistent());
    await(importer->review(records), kStandInFinishes);
    EXPECT_TRUE(importer->rows().isEmpty());
    EXPECT_EQ(importer->issue(), u"Inventory could not refresh. Review the file again once it is current.");
    EXPECT_FALSE(importer->loading());
    ASSERT_TRUE(desk->notice()) << "the desk says why itself";
}

TEST_F(SamplesImportTest, AUnitFailureOnTheSecondRowPausesAndTheRetryResumesAtTheUnit)
{
    QList<SamplesCsvRecord> records;
    for (int i = 1; i <= 4; ++i)
        records << rec(QStringLiteral("IMP-%1").arg(i), QStringLiteral("Piece %1").arg(i), "Fresh House", "First Line");
    reviewed(records);
    localbackend::RequestMatch second = StandIn::rpcMatch(kUnitWrite);
    // The fault is narrowed by the reference in the request body, so the unit of IMP-1 goes
    // through and the unit of IMP-2 fails. The piece of IMP-2 uses another procedure and is still
    // written.
    second.where = [](const localbackend::HttpRequest &request) {
        return request.jsonBody().toObject().value(QStringLiteral("p_reference")).toString() == u"IMP-2";
    };
    standIn.addFault(second, Fault::status(503).persistent());
    runImport();

    EXPECT_EQ(outcomes(importer->rows()), (QStringList{"imported:Imported", "retry:Not complete · retry",
                                                       "ready:Ready · private collection",
                                                       "ready:Ready · private collection"}));
    ASSERT_TRUE(importer->issue());
    // The issue is a fixed sentence followed by the detail of the desk's own notice, so its two
    // ends are checked separately and the cause stays free to change.
    EXPECT_TRUE(importer->issue()->startsWith(u"Import paused at this row. Confirmed earlier rows are retained; "
                                              u"retry uses the same item draft. "));
    ASSERT_TRUE(desk->notice());
    EXPECT_TRUE(importer->issue()->endsWith(desk->notice()->detail));
    const SamplesImportRow &paused = importer->rows()[1];
    // Brand, collection and piece come before the unit. The done flags record how far the row got,
    // and the next run reads its starting point from them.
    EXPECT_TRUE(paused.draft.pieceDone);
    EXPECT_FALSE(paused.draft.unitDone);
    ASSERT_TRUE(desk->creator());
    EXPECT_EQ(desk->creator()->unitId, paused.draft.unitId) << "the paused item stays on the desk";
    // The paused draft still occupies the desk's creator. Choosing another file now would replace
    // the rows that draft belongs to, so it is blocked until the row completes or the draft is
    // cancelled.
    EXPECT_FALSE(importer->canChooseFile());
    EXPECT_FALSE(importer->running());

    standIn.clearFaults();
    // The same call both starts and resumes a run. The imported row is passed over, the paused row
    // continues at its unit, and the ready rows follow.
    runImport();
    EXPECT_EQ(outcomes(importer->rows()),
              (QStringList{"imported:Imported", "imported:Imported", "imported:Imported", "imported:Imported"}));
    EXPECT_FALSE(importer->issue());
    EXPECT_FALSE(desk->creator());
    EXPECT_EQ(made(kBrandWrite), 1) << "the new brand is written once for all rows";
    EXPECT_EQ(made(kCollectionWrite), 1);
    // "Piece 2" appears once although its row was run twice, so the retry did not create a second
    // piece. IMP-2 likewise appears once among the units, even though its first attempt failed.
    EXPECT_EQ(written(kPieceWrite, "p_name"), (QStringList{"Piece 1", "Piece 2", "Piece 3", "Piece 4"}));
    EXPECT_EQ(written(kUnitWrite, "p_reference"), (QStringList{"IMP-1", "IMP-2", "IMP-3", "IMP-4"}));
    QSet<QUuid> brands, collections;
    for (const SamplesImportRow &row : importer->rows()) {
        brands.insert(row.draft.brandId);
        collections.insert(row.draft.collectionId);
    }
    EXPECT_EQ(brands.size(), 1);
    EXPECT_EQ(collections.size(), 1);

    // The inventory now holds them: the same file is all duplicates.
    await(importer->review(records), kStandInFinishes);
    EXPECT_EQ(importer->readyCount(), 0);
    EXPECT_EQ(outcomes(importer->rows()).filter(u"duplicate").size(), 4);
}

TEST_F(SamplesImportTest, ARunStopsWhereTheInventoryCannotRefresh)
{
    const localbackend::RequestMatch stockList = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    // Both rows are valid and share a new destination, so whatever holds the second one back is
    // the state of the inventory, not the row.
    reviewed({rec("IMP-1", "Coat", "Fresh House", "First Line"), rec("IMP-2", "Skirt", "Fresh House", "First Line")});

    // Recorded, then the reload after it failed: the rest waits for a refresh.
    standIn.addFault(stockList, Fault::status(503));
    runImport();
    // The first row counts as imported although the run stopped with an issue, because its write
    // was confirmed before the reload failed. Marking it for retry would invite a second write of
    // the same unit.
    EXPECT_EQ(outcomes(importer->rows()), (QStringList{"imported:Imported", "ready:Ready · private collection"}));
    EXPECT_EQ(importer->issue(), u"The unit was recorded, but inventory could not refresh. Refresh before importing "
                                 u"the remaining rows.");

    // Not current before the first row and its reload fails: nothing is written.
    standIn.addFault(stockList, Fault::status(503).persistent());
    // Forgets the requests of the first run, which did write a piece. The empty check below then
    // speaks for the second run alone.
    standIn.clearRequests();
    runImport();
    EXPECT_EQ(importer->issue(), u"Inventory could not refresh. Try again once it is current.");
    EXPECT_EQ(importer->rows()[1].outcome, u"ready");
    EXPECT_TRUE(standIn.rpcRequests(kPieceWrite).isEmpty());
    EXPECT_FALSE(importer->running());

    standIn.clearFaults();
    runImport();
    // The count covers both runs: one row from the run that stopped and one from this one.
    EXPECT_EQ(importer->importedCount(), 2);
    EXPECT_FALSE(importer->issue());
}

TEST_F(SamplesImportTest, ALeftOverCreatorDraftIsNeverOverwritten)
{
    reviewed({rec("IMP-1", "Coat", "Fresh House", "First Line")});
    desk->openCreator();
    ASSERT_TRUE(desk->creator());
    SamplesCreateDraft typed = *desk->creator();
    typed.piece = QStringLiteral("Typed by hand & kept");
    ASSERT_TRUE(desk->setCreatorTexts(typed));
    // The draft is read back from the desk after the edit, so the later comparison is with what
    // the desk really held and covers the whole draft, not just the piece name.
    const SamplesCreateDraft held = *desk->creator();

    EXPECT_FALSE(importer->canChooseFile());
    ASSERT_TRUE(importer->fileBlocker());
    runImport();
    // A run that finds a foreign draft refuses with the same text that blocks choosing a file. The
    // reviewed row stays ready and neither a piece nor a unit is requested.
    EXPECT_EQ(importer->issue(), importer->fileBlocker());
    EXPECT_EQ(desk->creator(), held);
    EXPECT_EQ(importer->rows().first().outcome, u"ready");
    EXPECT_TRUE(standIn.callsOf(kUnitWrite).isEmpty());
    EXPECT_TRUE(standIn.callsOf(kPieceWrite).isEmpty());

    desk->cancelCreator();
    EXPECT_TRUE(importer->canChooseFile());
    // Cancelling the draft is enough: the earlier review still holds and the row imports without
    // the file being read again.
    runImport();
    EXPECT_EQ(importer->rows().first().outcome, u"imported");
}

TEST_F(SamplesImportTest, TheDemoInventoryFileImportsIntoTheDemoInventory)
{
    await(importer->chooseFile(QStringLiteral(ORVO_SAMPLE_INVENTORY_CSV)), kStandInFinishes);
    EXPECT_EQ(importer->filename(), u"sample-inventory.csv");
    ASSERT_FALSE(importer->issue()) << importer->issue()->toStdString();
    // Taken before the run, because imported rows no longer count as ready. Comparing with this
    // number, not a fixed one, lets the demo file gain or lose rows without a change here.
    const int ready = importer->readyCount();
    EXPECT_GT(ready, 0);
    runImport();
    EXPECT_FALSE(importer->issue()) << importer->issue().value_or(QString()).toStdString();
    EXPECT_EQ(importer->importedCount(), ready);
    EXPECT_EQ(made(kUnitWrite), ready);

    // A file that is not an inventory CSV shows its name and the reason.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With semicolons as separators the header is one single cell and so is the row below it. The
    // field counts agree, and the file gets as far as the check for required columns.
    file.write("Name;E-mail\nAda;ada@example.com\n");
    file.close();
    // A second importer starts without rows, so an empty list afterwards cannot be confused with
    // the results of the first import.
    auto other = std::make_unique<SamplesImport>(*desk);
    await(other->chooseFile(path), kStandInFinishes);
    EXPECT_EQ(other->filename(), u"contacts.csv");
    EXPECT_TRUE(other->rows().isEmpty());
    EXPECT_EQ(other->issue(), u"Required columns: Sample ID, Piece, Brand and Collection. Optional: Size, "
                              u"Description and Label.");
}

// Fills in just the brand, collection, exposure and reference the review is tested on. Each unit
// gets a fresh id of its own, while brand and collection ids are passed in so that units can share
// them.
SamplesStockUnit stockUnit(const char *brand, QUuid brandId, const char *collection, QUuid collectionId, bool exposed,
                           const char *reference)
{
    SamplesStockUnit unit;
    unit.brandId = brandId;
    unit.brandName = QString::fromUtf8(brand);
    unit.collectionId = collectionId;
    unit.collectionName = QString::fromUtf8(collection);
    unit.exposed = exposed;
    unit.unitId = QUuid::createUuid();
    unit.agencyReference = QString::fromUtf8(reference);
    return unit;
}

TEST(SamplesImportReview, OutcomesFollowTheirPrecedence)
{
    const QUuid house = QUuid::createUuid(), twin = QUuid::createUuid(), solo = QUuid::createUuid();
    const QUuid open = QUuid::createUuid(), shared = QUuid::createUuid(), other = QUuid::createUuid();
    const QList<SamplesStockUnit> stock{
        stockUnit("Café Nord", house, "Line", open, false, "R-1"),
        stockUnit("cafe nord", twin, "Line", other, false, "R-2"), // folds to the same brand
        stockUnit("Solo", solo, "Shared", shared, true, "R-3"),
        stockUnit("Solo", solo, "Private", other, false, "R-4"),
    };
    struct Case
    {
        SamplesCsvRecord record;
        const char *outcome;
    };
    // A missing value outranks a duplicate (R-4 has both), and a duplicate outranks an ambiguous
    // or exposed destination (r-1 and R-3). A reference is taken within the file once a row with
    // it is ready: the second N-2 passes because the first was invalid, while n-3 is refused after
    // N-3.
    const Case cases[] = {
        {rec("N-1", "Coat", "CAFE NORD", "Line"), "invalid:Destination name is ambiguous"},
        {rec("r-1", "Coat", "Cafe Nord", "Line"), "duplicate:Skip existing reference"},
        {rec("R-3", "Coat", "Solo", "Shared"), "duplicate:Skip existing reference"},
        {rec("R-4", "", "Solo", "Private"), "invalid:Missing required value"},
        {rec("N-2", "Coat", "Solo", "shared"), "invalid:Choose a private collection"},
        {rec("N-3", "Coat", "Solo", "PRIVATE"), "ready:Ready · private collection"},
        {rec("N-2", "Coat", "Solo", "Private"), "ready:Ready · private collection"}, // the first N-2 was invalid
        {rec("n-3", "Coat", "Solo", "Fresh"), "duplicate:Skip existing reference"},
    };
    QList<SamplesCsvRecord> records;
    QStringList expected;
    for (const Case &c : cases) {
        records << c.record;
        expected << QString::fromUtf8(c.outcome);
    }
    const QList<SamplesImportRow> rows = samplesReviewImport(records, stock);
    EXPECT_EQ(outcomes(rows), expected);
    // Two stored brands fold to the same name, so the row is invalid, yet its draft still carries
    // the id of the brand met first in the stock list.
    EXPECT_EQ(rows[0].draft.brandId, house) << "the first unit's brand";
    EXPECT_EQ(rows[5].draft.collectionId, other);
    EXPECT_TRUE(rows[5].draft.collectionDone);
    // A duplicate row has its destination worked out as well: the brand is found, and "Fresh" is a
    // new collection under it.
    EXPECT_EQ(rows[7].draft.brandId, solo);
    EXPECT_FALSE(rows[7].draft.collectionDone);

    // Folding trims the ends, ignores case and drops accents, and ß equals "ss", so " Straße " and
    // "STRASSE" meet.
    for (const auto &[a, b] : {std::pair{"Élan", "elan"}, {" Straße ", "STRASSE"}, {"Ångström", "angstrom"}})
        EXPECT_EQ(samplesImportFoldKey(QString::fromUtf8(a)), samplesImportFoldKey(QString::fromUtf8(b))) << a;
    // Digits count here, unlike in column keys: "Nord" and "Nord 2" are two brands, and merging
    // them would file pieces under the wrong one.
    EXPECT_NE(samplesImportFoldKey(u"Nord"), samplesImportFoldKey(u"Nord 2"));
}

} // namespace
} // namespace orvo::test
