// A Story's creative references at scale: 500 references read from the
// stand-in's asset-files function in this process, offscreen at 1280 by 800:
// - first layout: the list answer decoded and the collection view built,
//   laid out and painted (goal: under 50 ms);
// - a scroll frame: the collection scrolled a page at a time, each page
//   painted (goal: under 16 ms a frame).
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "platform/net/QtHttpTransport.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/assets/AssetFilesStandIn.h"
#include "platform/json/JsonParse.h"
#include "platform/json/WireRecord.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "publishing/references/EditorialAssetService.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "support/Await.h"
#include "views/ScrollBench.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Both the number of references seeded and the number the layout benchmark insists on, so changing
// it keeps the two in step.
constexpr int kMoodboardBenchReferences = 500;

// The parameters are taken by value, so the coroutine's frame holds its own copies. The lambda
// that calls it below is a plain function and not a coroutine, so a pending task doesn't depend on
// that lambda's captures staying alive.
QCoro::Task<EditorialAssetCredential> moodboardBenchCredential(QUuid actor, QString token)
{
    co_return EditorialAssetCredential{actor, token};
}

// One stand-in and one loaded collection for the whole run.
struct MoodboardBenchWorld
{
    localbackend::LocalBackend backend;
    std::shared_ptr<localbackend::AssetFilesStandIn> assets;
    InMemoryKeychainStore keychain;
    std::unique_ptr<EditorialMoodboardState> state;
    QByteArray answer;

    MoodboardBenchWorld()
    {
        backend.start();
        const QUuid tenant = QUuid::createUuid();
        const QUuid actor = QUuid::createUuid();
        const QUuid story = QUuid::createUuid();
        assets = std::make_shared<localbackend::AssetFilesStandIn>(tenant);
        localbackend::AssetFilesStandIn::install(backend, assets);
        // One spelling of the Story's id serves both to file the references and to build the
        // request path in moodboardBenchFetch.
        const QString storyText = story.toString(QUuid::WithoutBraces).toLower();
        // Names run from "Reference 1.png" to "Reference 500.png" with the contents "0" to "499":
        // each has its own bytes, but they are digits and not a decodable picture, whatever the
        // type says.
        for (int n = 0; n < kMoodboardBenchReferences; ++n)
            assets->addReference(backend, storyText, QStringLiteral("Reference %1.png").arg(n + 1),
                                 QStringLiteral("image/png"), QByteArray::number(n));
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Signed once for the whole run, for the same actor as the context opened below, and it
        // expires 3600 seconds after this point.
        const QString token = backend.jwt().sign(QJsonObject{{QStringLiteral("sub"), actor.toString(QUuid::WithoutBraces)},
                                                             {QStringLiteral("aud"), QStringLiteral("authenticated")},
                                                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                                                             {QStringLiteral("iat"), now},
                                                             {QStringLiteral("exp"), now + 3600}});
        std::unique_ptr<EditorialAssetSession> session = makeEditorialAssetSession(backend.baseUrl(), backend.anonKey());
        session->ssl = tlsConfiguration(TrustedCertificates::configurationWith({backend.caCertificate()}));
        session->credential = [actor, token] { return moodboardBenchCredential(actor, token); };
        state = std::make_unique<EditorialMoodboardState>(std::make_unique<EditorialAssetService>(std::move(session)),
                                                          keychain);
        state->open(EditorialAssetContext{actor, tenant, story}, QString(), true);
        // Blocks until the list is in, for at most 30 seconds. The count is not looked at here;
        // BM_MoodboardFirstLayout compares it before timing.
        test::await(state->refresh(), std::chrono::seconds(30));
        // The answer itself, to measure its decoding apart from the network.
        answer = test::await(moodboardBenchFetch(backend.baseUrl(), backend.anonKey(), backend.caCertificate(), token,
                                                 storyText),
                             std::chrono::seconds(30));
    }

    static QCoro::Task<QByteArray> moodboardBenchFetch(QUrl base, QString anonKey, QSslCertificate ca, QString token,
                                                      QString story)
    {
        // Declared before the BackendHttp whose transport points at it, so it is destroyed after
        // it. Both live in the coroutine's frame across the co_await.
        auto network = std::make_unique<QNetworkAccessManager>();
        BackendHttp http(base, anonKey, qtHttpTransport(network.get()));
        http.setSslConfiguration(tlsConfiguration(TrustedCertificates::configurationWith({ca})));
        BackendRequest request;
        request.path = QStringLiteral("/functions/v1/orvo-asset-files/stories/") + story + QStringLiteral("/references");
        request.query = {{QStringLiteral("include_detached"), QStringLiteral("true")}};
        // This BackendHttp is given no bearer provider, so the token is put in the header by hand.
        request.authorize = false;
        request.headers = {{"Authorization", "Bearer " + token.toUtf8()}};
        const BackendResponse response = co_await http.send(request);
        co_return response.body;
    }
};

MoodboardBenchWorld &moodboardBenchWorld()
{
    // Built at the first call, which comes before the calling benchmark's timed loop, and then
    // reused by later calls and by the other benchmark.
    static MoodboardBenchWorld world;
    return world;
}

void BM_MoodboardFirstLayout(benchmark::State &state)
{
    MoodboardBenchWorld &world = moodboardBenchWorld();
    if (world.state->activeReferences().size() != kMoodboardBenchReferences) {
        state.SkipWithError("the collection did not load");
        return;
    }
    // Made once outside the loop, so its allocation is not timed.
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The decoded list is only a cost to measure: the view below is built from the state's
        // references, loaded earlier. DoNotOptimize keeps the otherwise unused result.
        const EditorialAssetList list = wire::decodeObject<EditorialAssetList>(parseJson(world.answer));
        benchmark::DoNotOptimize(list.references.size());
        // Made anew for each iteration. Its destruction at the end of the body, along with the
        // view it owns through setWidget, is timed too.
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(1280, 800);
        auto *view = new EditorialMoodboardView(*world.state);
        area.setWidget(view);
        area.show();
        // Declared after the area, so painting ends before the area is torn down. No event loop
        // turn comes between show and render.
        QPainter painter(&target);
        area.render(&painter);
    }
}
BENCHMARK(BM_MoodboardFirstLayout)->Unit(benchmark::kMillisecond);

void BM_MoodboardScrollFrame(benchmark::State &state)
{
    MoodboardBenchWorld &world = moodboardBenchWorld();
    QScrollArea area;
    area.setWidgetResizable(true);
    area.resize(1280, 800);
    area.setWidget(new EditorialMoodboardView(*world.state));
    area.show();
    // Lets pending layout events through first, since the scroll bar's range follows from the
    // height of the laid-out view.
    QCoreApplication::processEvents();
    view_bench::measureScrollTopToBottom(state, area.verticalScrollBar(), area.viewport());
}
BENCHMARK(BM_MoodboardScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
