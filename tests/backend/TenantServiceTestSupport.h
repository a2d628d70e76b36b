#pragma once

#include "backend/TenantService.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendTestSupport.h"
#include "platform/json/JsonError.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo::test {

// The tenant the registered procedure answers belong to.
inline const QUuid kTenant(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));

// The stand-in with a signed-in user and a tenant service talking to it.
class TenantServiceTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
    }

    TenantService service() const { return TenantService(*http); }

    // The procedure fails as a raised exception does.
    void fail(const QString &procedure, const QString &message)
    {
        standIn.fail(procedure, QStringLiteral("P0001"), message);
    }

    // Runs a call expected to fail decoding and answers the error's path.
    template <typename T>
    QString decodeFailurePath(QCoro::Task<T> task)
    {
        const std::optional<JsonError> error = runExpecting<JsonError>(std::move(task));
        return error ? error->path() : QStringLiteral("<no JsonError>");
    }
};

} // namespace orvo::test
