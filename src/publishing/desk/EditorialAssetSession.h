#pragma once

#include "platform/net/GuardedNetworkAccessManager.h"

#include "platform/net/TlsConfiguration.h"
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace orvo {

// What a story's asset-files client starts with: the address of the
// asset-files function below the backend, the public key, and a network
// session of its own that passes every request through the read-only and
// paused-session guard first, caches nothing and keeps no cookie. A new one
// per caller; never shared.
// Who the session acts for right now: the signed-in user and the access
// token, asked afresh for every request.
struct EditorialAssetCredential
{
    QUuid actorId;
    QString token;
};

struct EditorialAssetSession
{
    static constexpr char kFunctionPath[] = "functions/v1/orvo-asset-files";

    QUrl base;
    QString anonKey;
    std::unique_ptr<GuardedNetworkAccessManager> network;
    // The backend client's TLS settings, so the session trusts what it trusts.
    std::optional<TlsConfiguration> ssl;
    // Throws when no session can answer; a paused one throws the request
    // guard's refusal (a GuardRefusalError), which keeps the binding.
    std::function<QCoro::Task<EditorialAssetCredential>()> credential;
};

// The factory both desk creators pass: `backendBase` and `anonKey` are the
// process-wide backend client's.
std::unique_ptr<EditorialAssetSession> makeEditorialAssetSession(const QUrl &backendBase, const QString &anonKey);

} // namespace orvo
