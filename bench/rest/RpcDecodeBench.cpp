// Decoding a large procedure answer (~5 MB, an array of rows) into records:
// in process (parse, decode, both) and end to end through the stand-in over
// TLS on loopback.

#include "localbackend/LocalBackend.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace orvo;

// A record of the shape feature services decode: ids, text, times, numbers,
// flags, optionals and a list.
struct RpcBenchEventRow {
    QUuid id;
    QUuid tenantId;
    QString title;
    QDateTime startsAt;
    // Null in the answer for rows whose number divides by 3, so the optional path is decoded in
    // both forms; `venue` does the same for multiples of 5.
    std::optional<QDateTime> endsAt;
    int capacity = 0;
    bool isPublic = false;
    std::optional<QString> venue;
    QStringList tags;
};

// Reads one row by its column names. It is handed to toList as the per-row function, so whatever
// it costs is multiplied by the number of rows in the answer. The keys must match those written in
// answerBody(): a column renamed in one place has to be renamed in the other.
RpcBenchEventRow decodeRow(const JsonReader &row)
{
    RpcBenchEventRow event;
    event.id = row.uuid(u"id");
    event.tenantId = row.uuid(u"tenant_id");
    event.title = row.string(u"title");
    event.startsAt = row.dateTime(u"starts_at");
    event.endsAt = row.optionalDateTime(u"ends_at");
    event.capacity = row.integer(u"capacity");
    event.isPublic = row.boolean(u"is_public");
    event.venue = row.optionalString(u"venue");
    event.tags = QStringList(row.list(u"tags", [](const JsonNode &tag) { return tag.toString(); }));
    return event;
}

// Wraps the parsed value as a node and runs decodeRow over its elements. The three decoding
// benchmarks go through here, so their figures compare the same work.
QList<RpcBenchEventRow> decodeRows(const QJsonValue &value)
{
    return JsonNode(value, QString()).toList(decodeRow);
}

// About 5 MB of rows.
const QByteArray &answerBody()
{
    // Built once, on the first call, and shared by the benchmarks of this process. The ids are
    // random, so the bytes differ from run to run while the shape of the rows stays the same.
    static const QByteArray body = [] {
        QJsonArray rows;
        const QUuid tenant = QUuid::createUuid();
        const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC);
        QByteArray text;
        int i = 0;
        // The size is known only after serialising, so rows are added a thousand at a time and the
        // text measured after each batch. The text starts empty, which guarantees a first batch,
        // and the body ends past 5 MB by less than one batch.
        while (text.size() < 5 * 1024 * 1024) {
            // `end` is fixed when the batch begins and `i` lives outside both loops, so numbering
            // runs on: 0 to 999, then 1000 to 1999.
            for (const int end = i + 1000; i < end; ++i) {
                // The row number decides the variations. Row 15 has neither an end nor a venue (15
                // divides by 3 and by 5), is not public and has capacity 55; row 16 has both, is
                // public and has capacity 56.
                rows.append(QJsonObject{
                    {"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                    {"tenant_id", tenant.toString(QUuid::WithoutBraces)},
                    {"title", QStringLiteral("Spring showing %1 — salon privé, Rue de Rivoli").arg(i)},
                    {"starts_at", start.addSecs(i * 60).toString(Qt::ISODateWithMs)},
                    {"ends_at", i % 3 ? QJsonValue(start.addSecs(i * 60 + 7200).toString(Qt::ISODateWithMs))
                                      : QJsonValue(QJsonValue::Null)},
                    {"capacity", 40 + i % 200},
                    {"is_public", i % 2 == 0},
                    {"venue", i % 5 ? QJsonValue(QStringLiteral("Atelier %1").arg(i % 97)) : QJsonValue(QJsonValue::Null)},
                    {"tags", QJsonArray{"press", "buyers", QStringLiteral("season-%1").arg(i % 4)}},
                });
            }
            // Replaces the text with the whole array so far, since a JSON array cannot be extended
            // by appending a second one to it.
            text = QJsonDocument(rows).toJson(QJsonDocument::Compact);
        }
        return text;
    }();
    return body;
}

// The answer as the client would receive it, with no network behind it, for the in-process
// benchmarks.
BackendResponse cannedResponse()
{
    BackendResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    response.body = answerBody();
    return response;
}

// Call it after the timing loop, when the iteration count is final. `rows` is the count of a
// single answer: 20,000 rows over 10 iterations give 200,000 rows to divide by the measured time
// for rows/s.
void reportThroughput(benchmark::State &state, qsizetype rows)
{
    state.SetBytesProcessed(qint64(state.iterations()) * answerBody().size());
    state.counters["rows"] = double(rows);
    state.counters["rows/s"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RpcParseOnly(benchmark::State &state)
{
    // Made before the loop, so building the body on first use is not timed.
    const BackendResponse response = cannedResponse();
    qsizetype rows = 0;
    for (auto _ : state) {
        const QJsonValue value = PostgrestClient::decodeRpcResponse(response);
        // Counting the rows is part of the timed work; the count of the last iteration goes to the
        // report.
        rows = value.toArray().size();
        benchmark::DoNotOptimize(value);
    }
    reportThroughput(state, rows);
}

void BM_RpcDecodeRowsOnly(benchmark::State &state)
{
    // Parsed once outside the loop, which leaves the conversion from JSON values to records as the
    // timed part.
    const QJsonValue value = PostgrestClient::decodeRpcResponse(cannedResponse());
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<RpcBenchEventRow> decoded = decodeRows(value);
        // `decoded` is destroyed at the end of the iteration, so freeing the records is part of
        // the figure.
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
    }
    reportThroughput(state, rows);
}

void BM_RpcParseAndDecode(benchmark::State &state)
{
    const BackendResponse response = cannedResponse();
    qsizetype rows = 0;
    for (auto _ : state) {
        // The parsed value is a temporary that lives until decodeRows returns, so its release is
        // timed here, unlike in the decode-only benchmark.
        const QList<RpcBenchEventRow> decoded = decodeRows(PostgrestClient::decodeRpcResponse(response));
        rows = decoded.size();
        benchmark::DoNotOptimize(decoded);
    }
    reportThroughput(state, rows);
}

// The parameters are taken by value because the coroutine suspends on the call: its frame must own
// them, as the caller's temporaries may be gone when it resumes.
QCoro::Task<qsizetype> callAndDecode(PostgrestClient client, QString procedure, QJsonObject params)
{
    const QJsonValue value = co_await client.rpc(procedure, params);
    co_return decodeRows(value).size();
}

// Client and stand-in share this thread's event loop, so the figure includes
// the stand-in's TLS writing of the (pre-serialised) answer.
void BM_RpcEndToEndThroughStandIn(benchmark::State &state)
{
    // Declared before the network manager and the client, so it is destroyed after them.
    localbackend::LocalBackend backend;
    if (!backend.start()) {
        state.SkipWithError(backend.errorString().toStdString().c_str());
        return;
    }
    // Registered before any call is made. Passing answerBody() here also builds the body ahead of
    // the timing loop.
    backend.answer(localbackend::RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/orvo_bench_events")),
                   localbackend::HttpResponse::text(200, answerBody(), "application/json; charset=utf-8"));
    GuardedNetworkAccessManager network;
    BackendHttp http(backend.baseUrl(), backend.anonKey(), qtHttpTransport(&network));
    http.setSslConfiguration(
        tlsConfiguration(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath()))));
    const PostgrestClient client(http);

    qsizetype rows = 0;
    for (auto _ : state)
        rows = orvo::test::await(callAndDecode(client, QStringLiteral("orvo_bench_events"), QJsonObject{{"p_limit", 100000}}),
                                 std::chrono::seconds(60));
    reportThroughput(state, rows);
}

BENCHMARK(BM_RpcParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpcDecodeRowsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RpcParseAndDecode)->Unit(benchmark::kMillisecond);
// Wall time, because much of a call may be spent waiting on sockets, which CPU time would leave
// out; the rates are then per second of wall time too.
BENCHMARK(BM_RpcEndToEndThroughStandIn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
