// The contact book's walk of a 50,000-person demo Directory through the
// stand-in over TLS (checkpoint, presence, connections, legacy), in this
// process and in one of its own, and the member look-up asked once the book
// is shown.

#include "DirectoryBenchPeak.h"
#include "platform/net/QtHttpTransport.h"

#include "directory/DirectoryService.h"
#include "directory/DirectoryWalk.h"
#include "directory/records/LegacyContact.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "platform/json/UuidText.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"
#include "standin/StandInProcess.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

using namespace orvo;
using orvo::bench::peakResidentMegabytes;

struct ContactBook
{
    QList<LivePresence> presence;
    QList<DirectoryMember> connections;
    QList<LegacyContact> legacy;
};

// The arguments are taken by value because a coroutine can suspend: the copies live in its frame,
// while references could dangle once the caller has returned.
QCoro::Task<ContactBook> readBook(DirectoryScopeRequest presence, DirectoryScopeRequest connections,
                                  DirectoryScopeRequest legacy, DirectoryAccess access, qint64 version)
{
    ContactBook book;
    const CancelToken token;
    // Each scope's loop is created only after the one before it has been awaited, so the scopes
    // are never read side by side. All three get the same access and version.
    QCoro::Task<QList<LivePresence>> readPresence = directoryPageLoop<LivePresence>(access, version, presence, token);
    book.presence = co_await std::move(readPresence);
    QCoro::Task<QList<DirectoryMember>> readConnections =
        directoryPageLoop<DirectoryMember>(access, version, connections, token);
    book.connections = co_await std::move(readConnections);
    QCoro::Task<QList<LegacyContact>> readLegacy = directoryPageLoop<LegacyContact>(access, version, legacy, token);
    book.legacy = co_await std::move(readLegacy);
    co_return book;
}

// One walk of the whole book: three scopes.
ContactBook walkBook(const DirectoryService &service, const DirectoryAccess &access)
{
    DirectoryScopeRequest presence = service.fetchScopePage(QStringLiteral("presence"), std::nullopt, std::nullopt);
    DirectoryScopeRequest connections = service.fetchScopePage(QStringLiteral("connections"), std::nullopt, std::nullopt);
    DirectoryScopeRequest legacy = service.fetchScopePage(QStringLiteral("legacy"), std::nullopt, std::nullopt);
    // The body is a plain lambda that returns readBook's task, not a coroutine of its own. Its
    // captures therefore need not outlive the call, since readBook has copied the requests.
    DirectoryWalkBody<ContactBook> body = [presence, connections, legacy](DirectoryAccess resolved, qint64 version) {
        return readBook(presence, connections, legacy, resolved, version);
    };
    return orvo::test::await(service.walk<ContactBook>(access, body), std::chrono::seconds(120));
}

// Where the walk goes and who asks.
struct WalkTarget
{
    QUrl baseUrl;
    QString anonKey;
    QString caFile;
    QString token;
    // Must be the user the token was signed for: walkDirectory puts this id in the DirectoryAccess
    // and sends the token separately.
    QUuid user;
};

void walkDirectory(benchmark::State &state, const WalkTarget &target, bool fast)
{
    // Declared before http, whose transport is given its address. Locals are destroyed in reverse
    // order, so the manager outlives the transport pointing to it.
    GuardedNetworkAccessManager network;
    BackendHttp http(target.baseUrl, target.anonKey, qtHttpTransport(&network));
    http.setSslConfiguration(
        tlsConfiguration(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(target.caFile))));
    // The lambda is itself a coroutine, so the token it reads lives in the closure and not in the
    // coroutine frame. The capture is a copy, independent of target.
    http.setBearerProvider([token = target.token]() -> QCoro::Task<QString> { co_return token; });
    const DirectoryService service(http);
    const DirectoryAccess access{target.user, localbackend::demo::tenantId(), 1};
    // With fast off, the threshold is the largest qsizetype, a size no answer can reach, so the
    // fast reader is never chosen. With fast on it is 16 * 1024 = 16,384.
    directory_walk::setFastReaderThreshold(fast ? 16 * 1024 : std::numeric_limits<qsizetype>::max());

    qsizetype people = 0;
    for (auto _ : state) {
        const ContactBook book = walkBook(service, access);
        // Presence is left out of the count. The value kept is that of the last walk, not a sum
        // over the iterations.
        people = book.connections.size() + book.legacy.size();
        benchmark::DoNotOptimize(book);
    }
    // Without this, a run with fast off would leave its huge threshold to later benchmarks in the
    // process, including the walk that BM_DetectOpportunities50k makes without setting one.
    directory_walk::setFastReaderThreshold(16 * 1024);
    state.counters["people"] = double(people);
    state.counters["peak_MB"] = peakResidentMegabytes();
}

// The token is valid for one hour: signed at second 1,000, it expires at 4,600. Callers sign once
// before their loop and do not renew it, so set-up and all iterations must fit in that hour.
QString signedToken(localbackend::LocalBackend &backend, const QUuid &user)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return backend.jwt().sign(QJsonObject{{"sub", uuidText(user)}, {"aud", "authenticated"}, {"role", "authenticated"},
                                          {"iat", now}, {"exp", now + 3600}});
}

// The contact book of a 50,000-person Directory: one walk, three scopes,
// with the stand-in in this process.
// Starts the stand-in with the 50,000-person demo; false (and the benchmark skipped) when it cannot.
bool startDemo50k(benchmark::State &state, localbackend::LocalBackend &backend)
{
    // SkipWithError only marks the run and does not leave the function, hence the false that tells
    // callers to return before using the backend.
    if (!backend.start()) {
        state.SkipWithError(backend.errorString().toStdString().c_str());
        return false;
    }
    localbackend::DemoWorkspace demo;
    demo.directoryContacts = 50000;
    demo.install(backend);
    return true;
}

void walkDemoDirectory(benchmark::State &state, bool fast)
{
    localbackend::LocalBackend backend;
    if (!startDemo50k(state, backend))
        return;
    const QUuid user = QUuid::createUuid();
    walkDirectory(state, WalkTarget{backend.baseUrl(), backend.anonKey(), backend.caFilePath(), signedToken(backend, user), user},
                  fast);
}

// The same walk with the stand-in in a process of its own, so the peak
// counted is the console side's alone.
void BM_DirectoryWalk50kFastOwnProcess(benchmark::State &state)
{
    orvo::bench::StandInProcess standIn;
    if (!standIn.start(QStringLiteral(ORVO_LOCAL_BACKEND_PATH), 50000)) {
        state.SkipWithError(standIn.errorString().toStdString().c_str());
        return;
    }
    // The token and user come from the other process, since signedToken needs a LocalBackend
    // object in this one.
    walkDirectory(state, WalkTarget{standIn.baseUrl, standIn.anonKey, standIn.caFile, standIn.token, standIn.user},
                  true);
}

// What the console asks once the book is shown: which of the book's
// addresses (about 30,000 of a 50,000-person Directory) belong to network
// members. The stand-in answers from lookups built once per call.
void BM_DetectOpportunities50k(benchmark::State &state)
{
    localbackend::LocalBackend backend;
    if (!startDemo50k(state, backend))
        return;
    const QUuid user = QUuid::createUuid();
    GuardedNetworkAccessManager network;
    BackendHttp http(backend.baseUrl(), backend.anonKey(), qtHttpTransport(&network));
    http.setSslConfiguration(
        tlsConfiguration(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath()))));
    http.setBearerProvider([token = signedToken(backend, user)]() -> QCoro::Task<QString> { co_return token; });
    const DirectoryService service(http);
    const DirectoryAccess access{user, localbackend::demo::tenantId(), 1};
    // Read once, before the timed loop: the walk only supplies the addresses.
    const ContactBook book = walkBook(service, access);
    QJsonArray emails;
    for (const LegacyContact &contact : book.legacy) {
        // The optional is tested before it is dereferenced. Contacts with a missing or empty
        // address are dropped, so the addresses counter can be lower than the number of legacy
        // contacts; repeated addresses are kept.
        if (contact.primaryEmail && !contact.primaryEmail->isEmpty())
            emails.append(*contact.primaryEmail);
    }

    PostgrestClient client(http);
    qsizetype matches = 0;
    for (auto _ : state) {
        const QJsonValue answer = orvo::test::await(
            client.rpc(QStringLiteral("orvo_tovel_detect_opportunities"), QJsonObject{{"p_emails", emails}}),
            std::chrono::seconds(600));
        // toArray gives an empty array for any other kind of JSON value, so such an answer shows
        // up as 0 matches.
        matches = answer.toArray().size();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["addresses"] = double(emails.size());
    state.counters["matches"] = double(matches);
}

void BM_DirectoryWalk50kQtCore(benchmark::State &state)
{
    walkDemoDirectory(state, false);
}

void BM_DirectoryWalk50kFast(benchmark::State &state)
{
    walkDemoDirectory(state, true);
}

// Wall-clock time is reported because much of a walk is spent waiting on replies, which this
// thread's CPU time would not show.
BENCHMARK(BM_DirectoryWalk50kQtCore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DirectoryWalk50kFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DetectOpportunities50k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DirectoryWalk50kFastOwnProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace
