// Goal: a workspace of 2,000 call sheets paged in from the stand-in, decoded
// and split into the three segments of the call-sheet list; the console's
// own decode and split under 50 ms.
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "bench/support/InProcessBackendHttp.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/services/PublishingCalls.h"
#include "support/Await.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvo;

constexpr int kSheetsBenchCount = 2000;

QCoro::Task<QString> sheetsBenchToken(QString token)
{
    co_return token;
}

// One stand-in with 2,000 sheets: a fifth past, a tenth cancelled, the rest
// drafts and live sheets, each with its lists as the view holds them.
struct SheetsBenchBackend
{
    SheetsBenchBackend()
    {
        if (!backend.start())
            return;
        tenant = QUuid::createUuidV5(QUuid(), QStringLiteral("call-sheets-bench"));
        documents = std::make_shared<localbackend::DocumentsStandIn>(tenant);
        const QDate first(2024, 1, 1);
        for (int n = 0; n < kSheetsBenchCount; ++n) {
            QJsonObject facts{{"production_title", QStringLiteral("Production %1").arg(n)},
                              {"production_date", first.addDays(n % 900).toString(Qt::ISODate)},
                              {"general_call", "08:00:00"},
                              {"location_name", QStringLiteral("Studio %1").arg(n % 40)},
                              {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                           QJsonObject{{"key", "stylist"}, {"slot", 1}}}},
                              {"schedule", QJsonArray{QJsonObject{{"label", "Crew call"}, {"time", "08:00:00"}}}}};
            if (n % 10 == 0) {
                facts.insert("status", "cancelled");
                facts.insert("public_state", "cancelled");
            } else if (n % 5 == 0) {
                facts.insert("status", "active");
                facts.insert("public_state", "past");
            } else if (n % 2 == 0) {
                facts.insert("status", "active");
                facts.insert("public_state", "active");
            }
            documents->callSheets.append(documents->sheetRow(facts));
        }
        localbackend::DocumentsStandIn::install(backend, documents);
        const QString token = bench::inProcessUserToken(backend);
        http = bench::inProcessHttp(backend, &network, token);
        PublishingSettings settings;
        settings.rendererBase = backend.baseUrl();
        connection.emplace(PublishingService::Connection{*http, [token] { return sheetsBenchToken(token); }, settings});
        started = true;
    }

    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::shared_ptr<localbackend::DocumentsStandIn> documents;
    std::unique_ptr<BackendHttp> http;
    std::optional<PublishingService::Connection> connection;
    QUuid tenant;
    bool started = false;
};

SheetsBenchBackend &sheetsBenchBackend()
{
    static SheetsBenchBackend shared;
    return shared;
}

qsizetype listedInEverySegment(CallSheetState &store)
{
    qsizetype listed = 0;
    for (const CallSheetsSegment segment : {CallSheetsSegment::current, CallSheetsSegment::past, CallSheetsSegment::cancelled}) {
        store.segment = segment;
        listed += store.filteredSheets().size();
    }
    return listed;
}

void BM_CallSheetsPagedDecodedAndSplit(benchmark::State &state)
{
    SheetsBenchBackend &b = sheetsBenchBackend();
    if (!b.started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    // The store reads only for an active backend session.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    qsizetype listed = 0;
    for (auto _ : state) {
        // A store of its own each time: the first load of a workspace.
        CallSheetState store{PublishingService(*b.connection)};
        orvo::test::await(store.reload(b.tenant), std::chrono::seconds(60));
        listed = listedInEverySegment(store);
        benchmark::DoNotOptimize(listed);
    }
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    if (listed != kSheetsBenchCount)
        state.SkipWithError("not every sheet was listed");
    state.counters["sheets"] = double(listed);
}

BENCHMARK(BM_CallSheetsPagedDecodedAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console's share of the same work: the pages' rows decoded and split,
// without the stand-in's serving and the transport.
void BM_CallSheetsDecodedAndSplit(benchmark::State &state)
{
    SheetsBenchBackend &b = sheetsBenchBackend();
    QJsonArray rows;
    for (const QJsonObject &sheet : b.documents->callSheets)
        rows.append(sheet);
    qsizetype listed = 0;
    for (auto _ : state) {
        CallSheetState store;
        store.sheets = publishing_calls::decodeAll<CallSheetRead>(QJsonValue(rows));
        listed = listedInEverySegment(store);
        benchmark::DoNotOptimize(listed);
    }
    state.counters["sheets"] = double(listed);
}

BENCHMARK(BM_CallSheetsDecodedAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
