// The Samples stock list at scale: one answer of 20,000 units decoded into
// its page on the fast reader (goal: under 100 ms).

#include "platform/json/UuidText.h"
#include "samples/records/SamplesCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Built once on first use and kept for the process, so repeated runs of the benchmark decode the
// same bytes.
const QByteArray &stockBody()
{
    static const QByteArray body = [] {
        QJsonArray items;
        // One brand id for all rows, whereas the collection, piece and unit ids are new in each
        // row, so the decoder meets 60,000 distinct ids besides the brand's.
        const QString brand = lowerUuidText(QUuid::createUuid());
        for (int i = 0; i < 20000; ++i) {
            // The description is null in rows 0, 3, 6 and so on, and `exposed` alternates, so both
            // forms of each are decoded.
            items.append(QJsonObject{{"brand_id", brand},
                                     {"brand_name", "Maison Verel"},
                                     {"brand_revision", 3},
                                     {"collection_id", lowerUuidText(QUuid::createUuid())},
                                     {"collection_name", "Spring 2026"},
                                     {"collection_revision", 2},
                                     {"order_revision", i},
                                     {"exposed", i % 2 == 0},
                                     {"lor_required", true},
                                     {"piece_id", lowerUuidText(QUuid::createUuid())},
                                     {"piece_name", QStringLiteral("Wool coat %1").arg(i)},
                                     {"piece_revision", 1},
                                     {"description", i % 3 ? QJsonValue("Runway sample") : QJsonValue(QJsonValue::Null)},
                                     {"unit_id", lowerUuidText(QUuid::createUuid())},
                                     {"unit_revision", 1},
                                     {"size", "M"},
                                     {"custody", "in_stock"},
                                     {"agency_reference", QStringLiteral("OV-%1").arg(i)},
                                     {"image", QStringLiteral("tenants/x/catalogue/%1").arg(i)}});
        }
        // The envelope describes a complete list: the limit equals the number of rows and there is
        // no next page to ask for.
        return QJsonDocument(QJsonObject{{"loaded", true},
                                         {"limit", 20000},
                                         {"items", items},
                                         {"next_after", QJsonValue::Null},
                                         {"order_signature", "sig"}})
            .toJson(QJsonDocument::Compact);
    }();
    return body;
}

void BM_SamplesStockPage20k(benchmark::State &state)
{
    // Taken before the loop, which keeps generating and serialising the rows out of the figure.
    const QByteArray &body = stockBody();
    for (auto _ : state) {
        // Starts from the raw bytes, so the time covers parsing as well as filling the records.
        // The page is destroyed within the iteration, and that is counted too.
        const auto page = decodeSamplesStockPage(body);
        benchmark::DoNotOptimize(page.items.size());
    }
    state.SetLabel("20,000 units; goal < 100 ms");
}
BENCHMARK(BM_SamplesStockPage20k)->Unit(benchmark::kMillisecond);

} // namespace
