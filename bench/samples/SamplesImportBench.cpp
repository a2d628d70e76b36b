// An inventory CSV import at its limits: a 500-row file parsed and reviewed
// against an inventory of 20,000 units (goal: under 200 ms).

#include "samples/import/SamplesCsv.h"
#include "samples/import/SamplesImportReview.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Built once on first use. The benchmark asks for it before its loop, so the 20,000 units are not
// part of the timing.
const QList<SamplesStockUnit> &inventory()
{
    static const QList<SamplesStockUnit> units = [] {
        QList<SamplesStockUnit> out;
        QList<QUuid> brands, collections;
        for (int b = 0; b < 40; ++b)
            brands.append(QUuid::createUuid());
        for (int c = 0; c < 400; ++c)
            collections.append(QUuid::createUuid());
        out.reserve(20000);
        for (int i = 0; i < 20000; ++i) {
            SamplesStockUnit unit;
            const int b = i % 40;
            // 400 is a multiple of 40, so a collection always falls under the same brand: unit 445
            // has collection 45 and brand 5. Its name uses 45 / 40 = 1, giving each brand ten
            // collections, Saison 0 to Saison 9.
            const int c = i % 400;
            unit.brandId = brands[b];
            unit.brandName = QStringLiteral("Maison Élan %1").arg(b);
            unit.collectionId = collections[c];
            unit.collectionName = QStringLiteral("Saison %1").arg(c / 40);
            // Depends on the collection and not the unit, so the units of one collection agree.
            unit.exposed = c % 3 == 0;
            unit.pieceId = QUuid::createUuid();
            unit.pieceName = QStringLiteral("Wool coat %1").arg(i);
            unit.unitId = QUuid::createUuid();
            unit.agencyReference = QStringLiteral("OV-%1").arg(i);
            out.append(unit);
        }
        return out;
    }();
    return units;
}

// Built once, like the inventory. Odd rows name an inventory brand in capitals and without the
// accent; even rows take one of seven names the inventory lacks.
const QString &file()
{
    static const QString text = [] {
        QString csv = QStringLiteral("Sample ID,Piece,Brand,Collection,Size,Description,Label\n");
        for (int r = 0; r < 500; ++r) {
            // Existing brands written another way, new brands, a few known references.
            const QString brand = r % 2 ? QStringLiteral("MAISON ELAN %1").arg(r % 40) : QStringLiteral("Nouveau %1").arg(r % 7);
            // Every 25th row, 20 in all, repeats an inventory reference in lower case: row 25
            // gives ov-250 against the unit's OV-250. The others start with IMP- and match
            // nothing.
            const QString reference = r % 25 ? QStringLiteral("IMP-%1").arg(r) : QStringLiteral("ov-%1").arg(r * 10);
            // The piece holds a comma inside quotes and the description holds doubled quotes, so
            // the parser has to handle quoting on every row.
            csv += QStringLiteral("%1,\"Coat, double-faced %2\",%3,Saison %4,M,\"Wool \"\"and\"\" silk\",Rail %5\n")
                       .arg(reference)
                       .arg(r)
                       .arg(brand)
                       .arg(r % 10)
                       .arg(r % 9);
        }
        return csv;
    }();
    return text;
}

void BM_SamplesImportParseAndReview500Rows(benchmark::State &state)
{
    const QList<SamplesStockUnit> &stock = inventory();
    const QString &text = file();
    for (auto _ : state) {
        const SamplesCsvParse parsed = parseSamplesInventoryCsv(text);
        // The review takes the records just parsed, so both steps are timed together in each
        // iteration.
        const QList<SamplesImportRow> rows = samplesReviewImport(parsed.records, stock);
        benchmark::DoNotOptimize(rows.size());
    }
    state.SetLabel("500 rows against 20,000 units; goal < 200 ms");
}
BENCHMARK(BM_SamplesImportParseAndReview500Rows)->Unit(benchmark::kMillisecond);

} // namespace
