#pragma once

// The HTTP core of a benchmark over a stand-in started in its own process'
// address space: trusting the stand-in's CA and signed in as a fresh user.

#include "localbackend/LocalBackend.h"
#include "platform/net/QtHttpTransport.h"
#include "platform/backend/BackendHttp.h"
#include "platform/json/UuidText.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>

namespace orvo::bench {

// An access token the stand-in accepts for an hour.
inline QString inProcessUserToken(localbackend::LocalBackend &backend)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return backend.jwt().sign(QJsonObject{{"sub", uuidText(QUuid::createUuid())},
                                          {"aud", "authenticated"},
                                          {"role", "authenticated"},
                                          {"iat", now},
                                          {"exp", now + 3600}});
}

inline std::unique_ptr<BackendHttp> inProcessHttp(localbackend::LocalBackend &backend, QNetworkAccessManager *network,
                                                  const QString &token)
{
    auto http = std::make_unique<BackendHttp>(backend.baseUrl(), backend.anonKey(), qtHttpTransport(network));
    http->setSslConfiguration(
        tlsConfiguration(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(backend.caFilePath()))));
    http->setBearerProvider([token]() -> QCoro::Task<QString> { co_return token; });
    return http;
}

} // namespace orvo::bench
