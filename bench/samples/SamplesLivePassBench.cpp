// Goal: one live refresh pass of the Samples desk over 200 requests, each
// with its loan, against the stand-in in process: under 2 s. The pass reads
// both lists, then every request's progress and its loan, one at a time.
#include "bench/support/InProcessBackendHttp.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/samples/SamplesStandIn.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/transport/SamplesShippingTransport.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace orvo;

constexpr int kLivePassRequests = 200;

// The desk's calls over the in-process client; the session is good and
// there is no feed (the pass is what is measured).
class LivePassTransport final : public SamplesTransport
{
public:
    // Keeps a reference, so the client must outlive the transport and the desk that holds it.
    explicit LivePassTransport(BackendHttp &http)
        : m_http(http)
    {
    }

    QUuid tenantId() const override { return localbackend::demo::tenantId(); }
    std::optional<QUuid> actorId() const override { return std::nullopt; }
    // A null client stands for having no feed.
    QCoro::Task<std::shared_ptr<RealtimeClient>> realtimeClient() override { co_return std::shared_ptr<RealtimeClient>(); }
    QCoro::Task<void> verifySession() override { co_return; }
    QCoro::Task<void> refreshSession() override { co_return; }
    // Wraps the procedure's body, already encoded, in a POST to its REST path and returns the
    // answer's bytes.
    QCoro::Task<QByteArray> rpc(QString procedure, QByteArray body) override
    {
        BackendRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/rest/v1/rpc/") + procedure;
        request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        request.body = body;
        auto awaited = co_await samplesSend(m_http, std::move(request), false);
        co_return awaited;
    }
    QCoro::Task<QByteArray> downloadFile(QUuid) override
    {
        // Thrown inside a coroutine, so the failure reaches whoever awaits the task. The co_return
        // after it is never reached, but it is what makes this function a coroutine; without it
        // the call itself would throw.
        throw std::runtime_error("no files in this bench");
        co_return {};
    }
    QCoro::Task<QByteArray> uploadFile(QUuid, QByteArray, QString) override
    {
        throw std::runtime_error("no files in this bench");
        co_return {};
    }

private:
    BackendHttp &m_http;
};

// 200 submitted requests of one line each, every one with a loan.
struct LivePassBackend
{
    LivePassBackend()
    {
        if (!backend.start())
            return;
        const std::shared_ptr<localbackend::SamplesStandIn> samples = localbackend::SamplesStandIn::install(backend);
        const QString tenant = lowerUuidText(localbackend::demo::tenantId());
        for (int n = 0; n < kLivePassRequests; ++n) {
            const QString request = lowerUuidText(QUuid::createUuid());
            const QString loan = lowerUuidText(QUuid::createUuid());
            // The request and its loan name each other by id, and the map keys are the same
            // lower-case text as the ids inside the objects. The minute is padded to two digits
            // and wraps at 60, so requests 5 and 65 were both submitted at 10:05.
            samples->requests.insert(
                request, QJsonObject{{"request_id", request},
                                     {"tenant_id", tenant},
                                     {"revision", 1},
                                     {"origin", "member"},
                                     {"status", "submitted"},
                                     {"brief", QStringLiteral("Request %1").arg(n)},
                                     {"submitted_at", QStringLiteral("2026-01-01T10:%1:00Z").arg(n % 60, 2, 10, QChar('0'))},
                                     {"lines", QJsonArray{QJsonObject{{"line_id", lowerUuidText(QUuid::createUuid())},
                                                                      {"decision", "pending"}}}},
                                     {"messages", QJsonArray{}},
                                     {"loan_id", loan}});
            samples->loans.insert(loan, QJsonObject{{"loan_id", loan},
                                                    {"tenant_id", tenant},
                                                    {"revision", 1},
                                                    {"status", "preparing"},
                                                    {"request_id", request},
                                                    {"units", QJsonArray{}},
                                                    {"manifests", QJsonArray{}},
                                                    {"movements", QJsonArray{}},
                                                    {"incidents", QJsonArray{}}});
        }
        http = bench::inProcessHttp(backend, &network, bench::inProcessUserToken(backend));
        // Set last, once the records and the client are both in place.
        started = true;
    }

    // The order of these members matters: they are destroyed in reverse, so the client goes before
    // the network manager and the backend it was made with.
    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
    bool started = false;
};

void BM_SamplesLivePass200Requests(benchmark::State &state)
{
    LivePassBackend backend;
    if (!backend.started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    // Declared after `backend`, so the desk and its transport are destroyed while the client they
    // refer to still exists.
    SamplesState desk(std::make_shared<LivePassTransport>(*backend.http));
    test::await(desk.openSession(), std::chrono::seconds(60));
    // The list comes in pages; the pass must start from all of them, so the rest are loaded before
    // timing.
    while (desk.requestsMore())
        test::await(desk.loadRequests(false), std::chrono::seconds(60));
    // A shorter list would make the pass look faster than it is, so the run is given up unless all
    // 200 requests are there. The null check comes first because the list is read through value().
    if (!desk.requests().value() || desk.requests().value()->size() != kLivePassRequests) {
        state.SkipWithError("the desk did not list every request");
        return;
    }
    // The generation is read anew for each pass, and each gets its own cancel token.
    for (auto _ : state)
        test::await(desk.runLiveRefresh(desk.liveGeneration(), CancelToken()), std::chrono::seconds(60));
    // Lets the reader confirm that the loans were read too; 0 if the desk holds no loan list.
    state.counters["loans"] = desk.loans().value() ? double(desk.loans().value()->size()) : 0.0;
}
// Three passes at a fixed count, timed on the wall clock since a pass waits on one call after
// another.
BENCHMARK(BM_SamplesLivePass200Requests)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
