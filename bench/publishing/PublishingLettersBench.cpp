// Goal: a workspace of 5,000 letters paged in from the stand-in, decoded and
// split into the three segments of the letters list in under 200 ms. The
// load is the store's own (the letters, then the stationery and the two
// access checks it always asks).
#include "editorial/EditorialService.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "platform/json/WireRecord.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/net/TrustedCertificates.h"
#include "publishing/letters/PublishingState.h"
#include "support/Await.h"
#include "bench/support/InProcessBackendHttp.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvo;

constexpr int kLettersBenchCount = 5000;

QCoro::Task<QString> lettersBenchToken(QString token)
{
    co_return token;
}

// One stand-in with 5,000 letters (a third past, a tenth archived).
struct LettersBenchBackend
{
    LettersBenchBackend()
    {
        if (!backend.start())
            return;
        const QUuid tenant = QUuid::createUuidV5(QUuid(), QStringLiteral("letters-bench"));
        documents = std::make_shared<localbackend::DocumentsStandIn>(tenant);
        for (int n = 0; n < kLettersBenchCount; ++n) {
            QJsonObject facts{{"project_title", QStringLiteral("Production %1").arg(n)},
                              {"bearer_name", QStringLiteral("Bearer %1").arg(n)},
                              {"bearer_email", QStringLiteral("bearer%1@example.test").arg(n)},
                              {"valid_until", "2030-01-01"}};
            if (n % 3 == 0)
                facts.insert("public_state", "expired");
            if (n % 10 == 0)
                facts.insert("archived_at", "2026-01-01T10:00:00Z");
            documents->letters.append(documents->letterRow(facts));
        }
        localbackend::DocumentsStandIn::install(backend, documents);
        const QString token = bench::inProcessUserToken(backend);
        http = bench::inProcessHttp(backend, &network, token);
        PublishingSettings settings;
        settings.rendererBase = backend.baseUrl();
        connection.emplace(PublishingService::Connection{*http, [token] { return lettersBenchToken(token); }, settings});
        context.tenantId = tenant;
        started = true;
    }

    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::shared_ptr<localbackend::DocumentsStandIn> documents;
    std::unique_ptr<BackendHttp> http;
    std::optional<PublishingService::Connection> connection;
    TenantContext context;
    bool started = false;
};

LettersBenchBackend &lettersBenchBackend()
{
    static LettersBenchBackend shared;
    return shared;
}

void BM_LettersPagedDecodedAndSplit(benchmark::State &state)
{
    LettersBenchBackend &b = lettersBenchBackend();
    if (!b.started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    InMemoryKeychainStore keychain;
    qsizetype listed = 0;
    for (auto _ : state) {
        // A store of its own each time: the first load of a workspace.
        PublishingState store(std::nullopt, std::make_shared<EditorialService>(*b.http), keychain);
        store.setService(PublishingService(*b.connection));
        orvo::test::await(store.loadLetters(b.context), std::chrono::seconds(60));
        listed = 0;
        for (const LettersSegment segment : {LettersSegment::active, LettersSegment::past, LettersSegment::archived}) {
            store.setSegment(segment);
            listed += store.segmentCredentials().size();
        }
        benchmark::DoNotOptimize(listed);
    }
    if (listed != kLettersBenchCount)
        state.SkipWithError("not every letter was listed");
    state.counters["letters"] = double(listed);
}

BENCHMARK(BM_LettersPagedDecodedAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The console's share of the same work: the five pages' rows decoded and
// split, without the stand-in's serving and the transport.
void BM_LettersDecodedAndSplit(benchmark::State &state)
{
    LettersBenchBackend &b = lettersBenchBackend();
    QJsonArray rows;
    for (const QJsonObject &letter : b.documents->letters)
        rows.append(letter);
    qsizetype listed = 0;
    for (auto _ : state) {
        const QList<VerifyCredential> letters = wire::decodeRows<VerifyCredential>(QJsonValue(rows));
        listed = 0;
        for (const LettersSegment segment : {LettersSegment::active, LettersSegment::past, LettersSegment::archived}) {
            for (const VerifyCredential &letter : letters)
                listed += letter.segment() == segment;
        }
        benchmark::DoNotOptimize(listed);
    }
    state.counters["letters"] = double(listed);
}

BENCHMARK(BM_LettersDecodedAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
