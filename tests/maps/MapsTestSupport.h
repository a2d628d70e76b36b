#pragma once

#include "localbackend/RequestMatch.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/maps/MapsStandIn.h"
#include "platform/backend/BackendTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace orvo::test {

inline const QString kMapsAutocompletePath = QStringLiteral("/functions/v1/orvo-maps/autocomplete");
inline const QString kMapsDetailsPath = QStringLiteral("/functions/v1/orvo-maps/place-details");

// The stand-in's maps functions with the demo's invented addresses, and a
// signed-in HTTP core pointed at them.
class MapsTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        maps = std::make_shared<localbackend::MapsStandIn>();
        maps->places = localbackend::MapsStandIn::demoPlaces();
        localbackend::MapsStandIn::install(*backend, maps);
    }

    qsizetype autocompleteCalls() const { return standIn.requestsTo(kMapsAutocompletePath).size(); }
    qsizetype detailsCalls() const { return standIn.requestsTo(kMapsDetailsPath).size(); }
    QJsonObject lastBody(const QString &path) const
    {
        const auto requests = standIn.requestsTo(path);
        // With no request recorded this gives an empty object, so a test's comparison fails on a
        // missing value instead of last() being called on an empty list.
        return requests.isEmpty() ? QJsonObject() : requests.last().jsonBody().toObject();
    }
    // Holds the next call of a maps path until releaseSuspended().
    void holdNext(const QString &path)
    {
        standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), path), localbackend::Fault::suspend());
    }

    std::shared_ptr<localbackend::MapsStandIn> maps;
};

} // namespace orvo::test
