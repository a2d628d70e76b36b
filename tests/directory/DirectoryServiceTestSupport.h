#pragma once

#include "directory/DirectoryService.h"
#include "directory/DirectoryTestSupport.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/rest/RestService.h"
#include "platform/backend/BackendTestSupport.h"
#include "platform/json/UuidText.h"

#include <QJsonArray>

#include <memory>

namespace orvo::test {

// The workspace the stand-in's Directory answers for, and another one.
inline const QUuid kDirectoryTenant(QStringLiteral("6d2b1f0e-8a44-4c1b-9e3a-0c5f7d2a9b61"));
inline const QUuid kOtherTenant(QStringLiteral("b1a7c9d2-3e4f-4a5b-8c6d-7e8f9a0b1c2d"));

// The stand-in with its Directory installed, a signed-in caller and a
// Directory service over the HTTP core that talks to it.
class DirectoryServiceTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        directory = std::make_shared<localbackend::DirectoryStandIn>(kDirectoryTenant);
        localbackend::DirectoryStandIn::install(*backend, directory);
    }

    DirectoryService service() const
    {
        return DirectoryService(*http, []() -> QCoro::Task<QUuid> { co_return QUuid(QString::fromLatin1(StandIn::kUserId)); });
    }

    static DirectoryAccess access(qint64 generation = 7)
    {
        return {QUuid(QString::fromLatin1(StandIn::kUserId)), kDirectoryTenant, generation};
    }

    static QString pageProcedure() { return QString::fromLatin1(DirectoryService::kPageProcedure); }

    // A legacy contact row of the workspace.
    QJsonObject addLegacy(const QString &id, const QString &name, const QUuid &tenant = kDirectoryTenant)
    {
        QJsonObject row{{QStringLiteral("id"), id},
                        {QStringLiteral("tenant_id"), uuidText(tenant)},
                        {QStringLiteral("first_name"), name},
                        {QStringLiteral("last_name"), QString()},
                        {QStringLiteral("display_name"), name},
                        {QStringLiteral("is_vip"), false}};
        directory->legacy.append(row);
        return row;
    }

    // The scopes of the page calls received, in order.
    QStringList pageScopes() const
    {
        QStringList scopes;
        for (const QJsonObject &params : standIn.callsOf(pageProcedure()))
            scopes.append(params.value(QStringLiteral("p_scope")).toString());
        return scopes;
    }

    std::shared_ptr<localbackend::DirectoryStandIn> directory;
};

} // namespace orvo::test
