#pragma once

// A signed-in console against the stand-in's demo supplier, with the Samples
// shipping transport over the console's own backend client.

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/samples/SamplesStandIn.h"
#include "platform/json/UuidText.h"
#include "samples/records/SamplesValues.h"
#include "samples/transport/SamplesShippingTransport.h"
#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/StandIn.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

class SamplesStandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        standIn.installDemo();
        console.signIn(console.start());
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        transport = std::make_unique<SamplesShippingTransport>(localbackend::demo::tenantId(),
                                                               console.manager().client());
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        transport.reset();
        console.clear();
    }

    // Replaces the demo's Samples with an empty desk (the tests' own records).
    std::shared_ptr<localbackend::SamplesStandIn> freshDesk()
    {
        return localbackend::SamplesStandIn::install(standIn.backend());
    }

    static QByteArray body(const QJsonObject &params)
    {
        return QJsonDocument(params).toJson(QJsonDocument::Compact);
    }

    QByteArray call(const QString &procedure, const QJsonObject &params = {})
    {
        return await(transport->rpc(procedure, body(params)), kStandInFinishes);
    }

    // The failure a call ends with; fails the test when it succeeds.
    SamplesFailure failureOf(const QString &procedure, const QJsonObject &params = {})
    {
        try {
            call(procedure, params);
        } catch (const SamplesFailure &failure) {
            return failure;
        }
        ADD_FAILURE() << procedure.toStdString() << " succeeded";
        return SamplesFailure(QString(), false);
    }

    // The parameters of every call of `procedure` since the request log was
    // last cleared.
    QList<QJsonObject> sent(const QString &procedure) const
    {
        QList<QJsonObject> calls;
        for (const localbackend::HttpRequest &request : standIn.rpcRequests(procedure))
            calls.append(request.jsonBody().toObject());
        return calls;
    }

    static QString tenant() { return lowerUuidText(localbackend::demo::tenantId()); }
    static QString op() { return lowerUuidText(QUuid::createUuid()); }

    StandIn standIn;
    ConsoleRuns console{standIn};
    std::unique_ptr<SamplesShippingTransport> transport;
};

} // namespace orvo::test
