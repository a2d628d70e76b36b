#include "support/StandIn.h"

#include <QElapsedTimer>

#include <algorithm>
#include <set>

#include "platform/net/QtHttpTransport.h"
#include "platform/net/QtTls.h"
#include "support/ServedRequests.h"

#include "localbackend/DemoWorkspace.h"
#include "localbackend/TlsIdentity.h"
#include "localbackend/auth/AuthService.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "platform/net/TrustedCertificates.h"
#include "support/Await.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QStringList>
#include <QUuid>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <string>

namespace orvo::test {

using localbackend::HttpRequest;
using localbackend::LocalBackend;
using localbackend::RequestMatch;

namespace {

// The demo as the shared stand-in held it just after an install: the REST
// and auth services' kept state and the stored objects. A later install on
// an untouched stand-in takes it back first and installs over it as a
// restart on a kept state does, so the demo's records, pictures and ids are
// those of the install, without drawing, storing and seeding them again.
//
// A fresh install makes its users with new random ids, and the console keeps
// what it caches and prefers under the operator's id: a copy taken back
// gives its users new ids too, in every kept record that names them, so no
// test reads what an earlier one left on the console's side.
struct DemoCopy {
    QJsonObject rest;
    QJsonObject auth;
    std::shared_ptr<const localbackend::StorageService::HeldObjects> storage;
    qint64 takenAt = 0; // seconds since the epoch
    QStringList userIds;
    // The kept areas and tables that name a user, by name.
    QStringList areasNamingUsers;
    QStringList tablesNamingUsers;
};

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool namesAny(const QByteArray &text, const QStringList &ids)
{
    return std::any_of(ids.begin(), ids.end(), [&text](const QString &id) { return text.contains(id.toUtf8()); });
}

DemoCopy demoCopyOf(QJsonObject rest, const QJsonObject &auth,
                    std::shared_ptr<const localbackend::StorageService::HeldObjects> storage, qint64 takenAt)
{
    // Taking a kept Directory back moves its version on, as after a restart
    // (a walk begun before it starts over); a copy is no restart, so it
    // answers the version the install did.
    QJsonObject areas = rest.value(QStringLiteral("areas")).toObject();
    const QString directoryArea = QString::fromLatin1(localbackend::DirectoryStandIn::kKeptAreaName);
    if (QJsonObject directory = areas.value(directoryArea).toObject(); directory.contains(QStringLiteral("version"))) {
        directory.insert(QStringLiteral("version"), directory.value(QStringLiteral("version")).toInteger() - 1);
        areas.insert(directoryArea, directory);
        rest.insert(QStringLiteral("areas"), areas);
    }
    DemoCopy copy{rest, auth, std::move(storage), takenAt, {}, {}, {}};
    for (const QJsonValue &user : auth.value(QStringLiteral("users")).toArray()) {
        const QString id = user[QStringLiteral("id")].toString();
        if (!id.isEmpty())
            copy.userIds.append(id);
    }
    if (copy.userIds.isEmpty())
        return copy;
    for (auto it = areas.begin(); it != areas.end(); ++it) {
        if (namesAny(compact(it.value().toObject()), copy.userIds))
            copy.areasNamingUsers.append(it.key());
    }
    const QJsonObject tables = rest.value(QStringLiteral("tables")).toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (namesAny(compact(it.value().toObject()), copy.userIds))
            copy.tablesNamingUsers.append(it.key());
    }
    return copy;
}

// The object with every old id's text replaced by its new one.
QJsonObject withNewIds(const QJsonObject &object, const QList<QPair<QByteArray, QByteArray>> &ids)
{
    QByteArray text = compact(object);
    for (const auto &[from, to] : ids)
        text.replace(from, to);
    return QJsonDocument::fromJson(text).object();
}

QJsonObject renamedIn(const QJsonObject &group, const QStringList &names, const QList<QPair<QByteArray, QByteArray>> &ids)
{
    QJsonObject renamed = group;
    for (const QString &name : names)
        renamed.insert(name, withNewIds(group.value(name).toObject(), ids));
    return renamed;
}

// The copy's REST and auth state with new ids for its users.
std::pair<QJsonObject, QJsonObject> withNewUserIds(const DemoCopy &copy)
{
    if (copy.userIds.isEmpty())
        return {copy.rest, copy.auth};
    QList<QPair<QByteArray, QByteArray>> ids;
    for (const QString &id : copy.userIds)
        ids.append({id.toUtf8(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()});
    QJsonObject rest = copy.rest;
    rest.insert(QStringLiteral("areas"), renamedIn(rest.value(QStringLiteral("areas")).toObject(), copy.areasNamingUsers, ids));
    rest.insert(QStringLiteral("tables"),
                renamedIn(rest.value(QStringLiteral("tables")).toObject(), copy.tablesNamingUsers, ids));
    return {rest, withNewIds(copy.auth, ids)};
}

// The process-wide stand-in and how many StandIns hold it now.
struct Shared {
    std::unique_ptr<LocalBackend> backend;
    int holders = 0;
    std::optional<DemoCopy> demo;
};

Shared &shared()
{
    static Shared instance;
    return instance;
}

// The shared stand-in goes after the last test, while the application
// object it needs still exists.
class SharedStandInEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { shared().backend.reset(); }
};

[[maybe_unused]] ::testing::Environment *const kSharedStandInEnvironment =
    ::testing::AddGlobalTestEnvironment(new SharedStandInEnvironment);

std::unique_ptr<LocalBackend> started(LocalBackend::Options options)
{
    auto backend = std::make_unique<LocalBackend>(std::move(options));
    if (!backend->start())
        throw std::runtime_error("the stand-in did not start: " + backend->errorString().toStdString());
    return backend;
}

LocalBackend &acquireShared()
{
    Shared &s = shared();
    if (!s.backend)
        s.backend = started({});
    if (s.holders++ == 0)
        s.backend->reset();
    return *s.backend;
}

void releaseShared()
{
    Shared &s = shared();
    if (--s.holders == 0 && s.backend)
        s.backend->reset();
}

template <typename T>
T &serviceOf(const LocalBackend &backend)
{
    T *service = backend.service<T>();
    if (!service)
        throw std::logic_error("the stand-in has no such service");
    return *service;
}

} // namespace

StandIn::StandIn(Instance instance)
{
    registerServed();
    if (instance == Instance::Fresh) {
        m_own = started({});
        m_backend = m_own.get();
    } else {
        m_backend = &acquireShared();
    }
}

StandIn::StandIn(LocalBackend::Options options)
    : m_own(started(std::move(options)))
    , m_backend(m_own.get())
{
    registerServed();
}

void StandIn::registerServed()
{
    liveStandIns()[this] = [this]() -> quint64 {
        const QList<HttpRequest> log = m_backend ? m_backend->requests() : QList<HttpRequest>();
        return log.isEmpty() ? 0 : log.last().id;
    };
}

StandIn::~StandIn()
{
    liveStandIns().erase(this);
    if (m_defaultBeforeTrust)
        QSslConfiguration::setDefaultConfiguration(*m_defaultBeforeTrust);
    if (!m_own)
        releaseShared();
}

QUrl StandIn::baseUrl() const
{
    return m_backend->baseUrl();
}

QString StandIn::anonKey() const
{
    return m_backend->anonKey();
}

localbackend::AuthService &StandIn::auth() const
{
    return serviceOf<localbackend::AuthService>(*m_backend);
}

localbackend::RestService &StandIn::rest() const
{
    return serviceOf<localbackend::RestService>(*m_backend);
}

localbackend::RealtimeService &StandIn::realtime() const
{
    return serviceOf<localbackend::RealtimeService>(*m_backend);
}

localbackend::StorageService &StandIn::storage() const
{
    return serviceOf<localbackend::StorageService>(*m_backend);
}

localbackend::FunctionsService &StandIn::functions() const
{
    return serviceOf<localbackend::FunctionsService>(*m_backend);
}

QList<QSslCertificate> StandIn::caCertificates() const
{
    return {m_backend->caCertificate()};
}

QSslConfiguration StandIn::trustingConfiguration() const
{
    return trustingConfiguration(QSslConfiguration::defaultConfiguration());
}

QSslConfiguration StandIn::trustingConfiguration(const QSslConfiguration &base) const
{
    QSslConfiguration configuration = TrustedCertificates::configurationWith(caCertificates(), base);
    // The groups the stand-in prefers, so the first key share is the one it takes.
    if (configuration.ellipticCurves().isEmpty())
        configuration.setEllipticCurves(localbackend::TlsIdentity::keyExchangeGroups());
    return configuration;
}

void StandIn::trustProcessWide()
{
    if (!m_defaultBeforeTrust)
        m_defaultBeforeTrust = QSslConfiguration::defaultConfiguration();
    QSslConfiguration::setDefaultConfiguration(trustingConfiguration(QSslConfiguration::defaultConfiguration()));
}

std::unique_ptr<GuardedNetworkAccessManager> StandIn::guardedManager(std::shared_ptr<const RequestGuard> guard)
{
    auto network = std::make_unique<GuardedNetworkAccessManager>();
    if (guard)
        network->setGuard(std::move(guard));
    return network;
}

BackendHttp StandIn::http(QNetworkAccessManager *network) const
{
    BackendHttp http(m_backend->baseUrl(), m_backend->anonKey(), qtHttpTransport(network));
    http.setSslConfiguration(tlsConfiguration(trustingConfiguration()));
    return http;
}

namespace {

// The demo is dated around now: a copy serves only within the quarter hour
// it was taken in (no zone's day turns within one; every zone's offset is a
// whole number of quarter hours) and for a minute at most, so what is dated
// from now moves less than a test's own run does.
bool demoCopyServes(const DemoCopy &copy, qint64 now)
{
    constexpr qint64 kQuarterHour = 15 * 60;
    constexpr qint64 kLongest = 60;
    return now / kQuarterHour == copy.takenAt / kQuarterHour && now - copy.takenAt <= kLongest && now >= copy.takenAt;
}

// Nothing yet in what a copy replaces: no tables, kept areas, users or
// stored objects (what a test set before installing stays as it set it).
bool untouched(const LocalBackend &backend)
{
    static const QJsonObject blankRest = localbackend::RestService().saveState();
    static const QJsonObject blankAuth = localbackend::AuthService().saveState();
    const auto *rest = backend.service<localbackend::RestService>();
    const auto *auth = backend.service<localbackend::AuthService>();
    const auto *storage = backend.service<localbackend::StorageService>();
    return rest && auth && storage && storage->holdsNothing() && rest->saveState() == blankRest
        && auth->saveState() == blankAuth;
}

} // namespace

void StandIn::installDemo()
{
    Shared &s = shared();
    const bool sharedAndUntouched = !m_own && s.backend.get() == m_backend && untouched(*m_backend);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const bool fromCopy = sharedAndUntouched && s.demo && demoCopyServes(*s.demo, now);
    if (fromCopy) {
        const auto [restState, authState] = withNewUserIds(*s.demo);
        rest().restoreState(restState, QString());
        auth().restoreState(authState, QString());
        storage().takeBackHeldObjects(*s.demo->storage);
    }
    localbackend::DemoWorkspace demo;
    demo.install(*m_backend);
    // Every area of the copy was claimed by its installer again; an area a
    // test installs over the demo starts from the test's records.
    if (fromCopy)
        rest().forgetKeptAreas();
    m_demoLetters = demo.letters;
    m_demoDirectory = demo.directory;
    if (sharedAndUntouched && !fromCopy)
        s.demo = demoCopyOf(rest().saveState(), auth().saveState(), storage().heldObjects(), now);
}

QString StandIn::demoEmail()
{
    return QString::fromLatin1(localbackend::DemoWorkspace::kDemoEmail);
}

AuthSession StandIn::signedIn(const QString &email)
{
    QNetworkAccessManager network;
    InMemoryKeychainStore keychain;
    AuthClientOptions options;
    options.storage.account = QStringLiteral("stand-in-sign-in");
    options.autoRefresh = false;
    AuthClient client(http(&network), keychain, options);
    await(client.requestOtp(email), kStandInFinishes);
    const std::optional<QString> code = auth().lastCode(email);
    if (!code)
        throw std::runtime_error("the stand-in sent no sign-in code");
    return await(client.verifyOtp(email, *code), kStandInFinishes);
}

QString StandIn::userToken(std::chrono::seconds lifetime, const QString &userId) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return m_backend->jwt().sign(QJsonObject{{QStringLiteral("sub"), userId},
                                             {QStringLiteral("aud"), QStringLiteral("authenticated")},
                                             {QStringLiteral("role"), QStringLiteral("authenticated")},
                                             {QStringLiteral("iat"), now},
                                             {QStringLiteral("exp"), now + lifetime.count()}});
}

void StandIn::answer(const QString &procedure, const QJsonValue &value)
{
    rest().setRpc(procedure, [value](const localbackend::RpcCall &) { return localbackend::RpcResult::value(value); });
}

void StandIn::fail(const QString &procedure, const QString &code, const QString &message)
{
    rest().setRpc(procedure, [code, message](const localbackend::RpcCall &) {
        return localbackend::RpcResult::failure(localbackend::RestFailure::withCode(code, message));
    });
}

QList<QJsonObject> StandIn::callsOf(const QString &procedure) const
{
    QList<QJsonObject> params;
    for (const localbackend::RpcCall &call : rest().rpcCalls(procedure))
        params.append(call.params);
    return params;
}

RequestMatch StandIn::rpcMatch(const QString &procedure)
{
    return RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/") + procedure);
}

quint64 StandIn::addFault(RequestMatch match, localbackend::Fault fault)
{
    return m_backend->addFault(std::move(match), std::move(fault));
}

void StandIn::removeFault(quint64 id)
{
    m_backend->removeFault(id);
}

void StandIn::clearFaults()
{
    m_backend->clearFaults();
}

quint64 StandIn::suspendNext(const QString &procedure)
{
    return m_backend->addFault(rpcMatch(procedure), localbackend::Fault::suspend());
}

QList<HttpRequest> StandIn::suspendedRequests() const
{
    return m_backend->suspendedRequests();
}

bool StandIn::waitForSuspended(qsizetype count, std::chrono::milliseconds timeout) const
{
    return waitUntil([this, count] { return m_backend->suspendedRequests().size() >= count; }, timeout);
}

bool StandIn::waitForAnswered(quint64 requestId, std::chrono::milliseconds timeout) const
{
    return waitUntil(
        [this, requestId] {
            const QList<localbackend::LocalBackend::HandledAnswer> answered = m_backend->handledAnswers();
            return std::any_of(answered.cbegin(), answered.cend(),
                               [requestId](const auto &answer) { return answer.requestId == requestId; });
        },
        timeout);
}

bool StandIn::waitForReadsAnswered(std::chrono::milliseconds calm, std::chrono::milliseconds timeout) const
{
    QElapsedTimer still;
    still.start();
    qsizetype seen = -1;
    return waitUntil(
        [&] {
            const QList<localbackend::HttpRequest> log = requests();
            const QList<localbackend::LocalBackend::HandledAnswer> handled = m_backend->handledAnswers();
            std::set<quint64> answered;
            for (const auto &answer : handled)
                answered.insert(answer.requestId);
            // Answers older than the kept ones went out of the log.
            const quint64 oldest = answered.empty() ? 0 : *answered.begin();
            const bool open = std::any_of(log.cbegin(), log.cend(), [&](const localbackend::HttpRequest &request) {
                return !request.webSocketUpgrade && request.id >= oldest && !answered.count(request.id);
            });
            if (open || log.size() != seen) {
                seen = log.size();
                still.restart();
                return false;
            }
            return still.elapsed() >= calm.count();
        },
        timeout);
}

void StandIn::releaseSuspended()
{
    m_backend->releaseSuspended();
}

void StandIn::releaseSuspended(quint64 requestId)
{
    m_backend->releaseSuspended(requestId);
}

QList<HttpRequest> StandIn::requests() const
{
    return m_backend->requests();
}

QList<HttpRequest> StandIn::requestsTo(const QString &path) const
{
    return m_backend->requests(path);
}

QList<HttpRequest> StandIn::requestsUnder(const QString &prefix) const
{
    QList<HttpRequest> matching;
    const QList<HttpRequest> all = m_backend->requests();
    std::copy_if(all.begin(), all.end(), std::back_inserter(matching),
                 [&prefix](const HttpRequest &r) { return localbackend::pathHasPrefix(r.path, prefix); });
    return matching;
}

QList<HttpRequest> StandIn::rpcRequests(const QString &procedure) const
{
    return requestsTo(QStringLiteral("/rest/v1/rpc/") + procedure);
}

void StandIn::clearRequests()
{
    m_backend->clearRequests();
}

} // namespace orvo::test
