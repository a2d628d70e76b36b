#pragma once

#include "discovery/DiscoveryService.h"
#include "discovery/DiscoveryState.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "platform/backend/BackendTestSupport.h"
#include "platform/json/IsoDateTime.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>

namespace orvo::test {

// The Directory's own tenant; a connection row counts as this workspace's when its tenant_id names
// it.
inline const QUuid kDiscoveryTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));

// A network member row as the stand-in keeps it.
inline QJsonObject networkRow(const QString &id, const QString &name, const QJsonObject &extra = {})
{
    QJsonObject row{{QStringLiteral("member_id"), id},
                    {QStringLiteral("display_name"), name},
                    {QStringLiteral("is_vip"), false},
                    {QStringLiteral("tenant_is_vip"), false}};
    // Extra fields go in last, so they replace a default of the same name: {"is_vip", true} wins
    // over false.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Negative days give a moment in the past: isoIn(-1) is a cooldown that ended 24 hours ago.
inline QString isoIn(qint64 days, IsoFraction fraction = IsoFraction::Milliseconds)
{
    return formatIsoDateTime(QDateTime::currentDateTimeUtc().addDays(days), fraction);
}

// The stand-in with its Directory and a small member network, a signed-in
// caller and a discovery store talking to it.
class DiscoveryTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the lines below use what it sets up.
        BackendClientTest::SetUp();
        signIn(userToken());
        // Shared with the backend, so rows a test adds later are found by the next search.
        directory = std::make_shared<localbackend::DirectoryStandIn>(kDiscoveryTenant);
        localbackend::DirectoryStandIn::install(*backend, directory);
    }

    DiscoveryService service() const { return DiscoveryService(*http); }
    std::unique_ptr<DiscoveryState> makeState() const { return std::make_unique<DiscoveryState>(*http); }

    static QString procedure(const char *name) { return QString::fromLatin1(name); }
    // The bodies the procedure received since the request log was last cleared.
    QList<QJsonObject> bodiesOf(const char *name) const
    {
        QList<QJsonObject> bodies;
        for (const localbackend::HttpRequest &request : standIn.rpcRequests(procedure(name)))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }
    QList<QJsonObject> searchCalls() const { return bodiesOf(DiscoveryService::kSearchMembersProcedure); }
    QList<QJsonObject> newestCalls() const { return bodiesOf(DiscoveryService::kNewestMembersProcedure); }

    std::shared_ptr<localbackend::DirectoryStandIn> directory;
};

} // namespace orvo::test
