#pragma once

#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace orvo {

// What a story's asset-files client starts with: the address of the
// asset-files function below the backend, the public key, and a network
// session of its own that passes every request through the read-only and
// paused-session guard first, caches nothing and keeps no cookie. A new one
// per caller; never shared.
struct EditorialAssetSession
{
    static constexpr char kFunctionPath[] = "functions/v1/orvo-asset-files";

    QUrl base;
    QString anonKey;
    std::unique_ptr<GuardedNetworkAccessManager> network;
};

// The factory both desk creators pass: `backendBase` and `anonKey` are the
// process-wide backend client's.
std::unique_ptr<EditorialAssetSession> makeEditorialAssetSession(const QUrl &backendBase, const QString &anonKey);

} // namespace orvo
