#pragma once

#include "backend/TovelBackendSessionState.h"
#include "platform/net/RequestGuard.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvo {

// The guard of the backend client: refuses, before the network sees them,
// data calls while the backend session is not active (the paused error) and
// writes while the open workspace is read-only (the read-only error).
// Everything else goes through untouched.
//
// The session state and the read-only flag are process-wide: written on the
// GUI thread (authentication service, app state), read by the guard on
// whichever thread sends a request. Each is a single atomic value.
//
// `verb` is the method as sent; an empty one counts as "GET".
class ReadOnlyGuardURLProtocol final : public RequestGuard
{
public:
    // anonKey tells a user's bearer token from the anonymous one.
    explicit ReadOnlyGuardURLProtocol(QString anonKey);

    std::optional<GuardRefusal> check(const GuardedRequest &request, const QByteArray &verb) const override;

    bool shouldRefuse(const GuardedRequest &request, const QByteArray &verb) const;
    bool refusesForSession(const GuardedRequest &request, const QByteArray &verb) const;
    bool refusesForReadOnly(const GuardedRequest &request, const QByteArray &verb) const;

    // False for the procedures that count as reads in a read-only workspace.
    static bool isWriteProcedure(const QString &name);

    static TovelBackendSessionState sessionState();
    static void setSessionState(TovelBackendSessionState state);
    static bool workspaceReadOnly();
    static void setWorkspaceReadOnly(bool readOnly);

    // "ZazaZidor.ReadOnly", 423.
    static GuardRefusal readOnlyRefusal();

private:
    QString m_anonKey;
};

} // namespace orvo
