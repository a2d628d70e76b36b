// The Directory store with a 50,000-person contact book (the demo Directory
// of the stand-in, 20,000 member connections and 30,000 legacy contacts):
// - cold: the book read from the stand-in over TLS through the store's load
//   (checkpoint, both scopes side by side, checkpoint), written to a real
//   SQLite read cache, and the contacts table built;
// - disk copy: the book read back from that cache, decoded, applied to a
//   fresh store and the contacts table built (eight runs; the counters
//   split the time into the read, the decode and the table);
// - keystroke: one change of the search text and the filtered table, on a
//   book whose table is already built (a typical query, and the worst case
//   of one letter that most rows contain).

#include "cache/CacheStore.h"
#include "directory/DirectoryState.h"
#include "directory/records/DirectoryBook.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"
#include "support/InProcessBackendHttp.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvo;

constexpr int kPeople = 50000;

// One stand-in with the 50,000-person demo, shared by the benchmarks.
struct DemoBackend
{
    DemoBackend()
    {
        if (!backend.start())
            return;
        localbackend::DemoWorkspace demo;
        demo.directoryContacts = kPeople;
        demo.install(backend);
        http = bench::inProcessHttp(backend, &network, bench::inProcessUserToken(backend));
        started = true;
    }

    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
    bool started = false;
};

DemoBackend &demoBackend()
{
    static DemoBackend shared;
    return shared;
}

QString bookKey()
{
    return CacheStore::directoryScopePrefix(localbackend::demo::tenantId(), QUuid()) + QStringLiteral("book");
}

// Runs the store's contact book load until the book is published (phases
// set, loading over). The follow-ups that run after it (portrait addresses,
// member matches of 30,000 addresses, image warm-up) are not part of "ready":
// destroying the store ends them.
void loadUntilReady(DirectoryState &store)
{
    auto load = std::make_shared<orvo::test::detail::AwaitState<void>>();
    orvo::test::detail::drive<void>(store.refreshContacts(true), load);
    orvo::test::waitUntil([&store] { return store.bookVersion() && !store.connectionsLoading(); },
                          std::chrono::seconds(120));
}

void BM_BookColdFromStandIn(benchmark::State &state)
{
    DemoBackend &demo = demoBackend();
    if (!demo.started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    QTemporaryDir folder;
    CacheStore cache(folder.path());
    qsizetype rows = 0;
    for (auto _ : state) {
        auto store = std::make_unique<DirectoryState>(*demo.http);
        loadUntilReady(*store);
        const QByteArray payload =
            DirectoryBook::cachePayload(store->connections(), store->legacyContacts());
        cache.writeDirectoryScope(bookKey(), store->bookVersion().value_or(0), payload);
        rows = store->unifiedContacts().size();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["table_rows"] = double(rows);
}

// A cache holding the demo book, as the cold read left it.
CacheStore &cachedBook()
{
    static QTemporaryDir folder;
    static std::unique_ptr<CacheStore> cache;
    if (!cache) {
        cache = std::make_unique<CacheStore>(folder.path());
        auto store = std::make_unique<DirectoryState>(*demoBackend().http);
        loadUntilReady(*store);
        cache->writeDirectoryScope(
            bookKey(), 1, DirectoryBook::cachePayload(store->connections(), store->legacyContacts()));
    }
    return *cache;
}

// Where the time of a disk copy's load goes, summed over the iterations.
struct DiskCopyStages
{
    qint64 read = 0;
    qint64 decode = 0;
    qint64 table = 0;
};

// The disk copy's path of a load: the row read, the book decoded and
// published, the contacts table built.
void showDiskCopy(DirectoryState &store, CacheStore &cache, DiskCopyStages *stages = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    const std::optional<CachedDirectoryScope> copy = cache.directoryScope(bookKey());
    const qint64 read = clock.nsecsElapsed();
    DirectoryBook book = DirectoryBook::fromPayload(copy->payload);
    store.applyBook(std::move(book.connections), std::move(book.legacy));
    const qint64 decoded = clock.nsecsElapsed();
    store.unifiedContacts();
    if (stages) {
        stages->read += read;
        stages->decode += decoded - read;
        stages->table += clock.nsecsElapsed() - decoded;
    }
}

void BM_BookFromDiskCopy(benchmark::State &state)
{
    if (!demoBackend().started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    CacheStore &cache = cachedBook();
    qsizetype rows = 0;
    DiskCopyStages stages;
    for (auto _ : state) {
        auto store = std::make_unique<DirectoryState>();
        showDiskCopy(*store, cache, &stages);
        rows = store->unifiedContacts().size();
        benchmark::DoNotOptimize(rows);
        // Emptying the store is not part of showing the book.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["table_rows"] = double(rows);
    const double iterations = double(state.iterations());
    state.counters["read_ms"] = double(stages.read) / 1e6 / iterations;
    state.counters["decode_ms"] = double(stages.decode) / 1e6 / iterations;
    state.counters["table_ms"] = double(stages.table) / 1e6 / iterations;
}

void searchKeystroke(benchmark::State &state, const QString &typed, const QString &previous)
{
    if (!demoBackend().started) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    DirectoryState store;
    showDiskCopy(store, cachedBook());
    store.unifiedContacts();
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.setConnectionsSearch(previous);
        store.unifiedContacts();
        state.ResumeTiming();
        store.setConnectionsSearch(typed);
        rows = store.unifiedContacts().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["matches"] = double(rows);
    state.counters["book"] = double(store.connections().size() + store.legacyContacts().size());
}

void BM_SearchKeystroke(benchmark::State &state)
{
    searchKeystroke(state, QStringLiteral("lindq"), QStringLiteral("lind"));
}

void BM_SearchKeystrokeOneLetter(benchmark::State &state)
{
    searchKeystroke(state, QStringLiteral("a"), QString());
}

BENCHMARK(BM_BookColdFromStandIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BookFromDiskCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchKeystrokeOneLetter)->Unit(benchmark::kMillisecond);

} // namespace
