#pragma once

#include <QLatin1String>
#include <QString>
#include <QUuid>

// The fixed facts of the demo workspace, shared by every area's installer and
// by tests that sign in to the demo.
namespace orvo::localbackend::demo {

// Addresses at this domain may sign in (the demo invites the whole domain);
// kEmail is the one to use.
inline constexpr char kDomain[] = "orvo-tovel.test";
inline constexpr char kEmail[] = "demo@orvo-tovel.test";

inline constexpr char kTenantIdText[] = "6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61";
inline constexpr char kTenantName[] = "Orvo Demo Studio";
inline constexpr char kOperatorName[] = "Dena Okoro";
inline constexpr char kOperatorRole[] = "owner";

// Connection requests the workspace has already sent to members of the
// network: pending connections in its Directory.
inline constexpr int kNetworkRequestsSent = 4;

inline QUuid tenantId()
{
    return QUuid(QLatin1String(kTenantIdText));
}

// A second workspace on the same backend with its own operator, as the
// hosted service has many: nothing of the demo workspace is theirs. Invited,
// so they may sign up; it holds no records of its own yet.
inline constexpr char kSecondTenantIdText[] = "b7e4c1d2-5a3f-4e6b-8c9d-1f2a3b4c5d6e";
inline constexpr char kSecondEmail[] = "operator@harbour-studio.test";
// Its name, given when the workspace was made, as every workspace has one.
inline constexpr char kSecondTenantName[] = "Harbour Studio";

inline QUuid secondTenantId()
{
    return QUuid(QLatin1String(kSecondTenantIdText));
}

} // namespace orvo::localbackend::demo
