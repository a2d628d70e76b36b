#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/storage/StorageService.h"
#include "platform/async/SleepFor.h"
#include "settings/SettingsState.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvo::test {

// A page's follow-up wait that never ends (until cancelled): no reloads of
// the page's own while a test counts requests or looks.
inline QCoro::Task<void> parkedSleep(std::chrono::milliseconds, CancelToken token)
{
    QCoro::Task<void> parked = sleepFor(std::chrono::hours(1), token);
    co_await std::move(parked);
}

// The demo workspace open and ready, its settings store and the stand-in's
// settings data.
class SettingsStateTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        store().setPollInterval(std::chrono::milliseconds(10));
    }

    SettingsState &store() { return session->settingsState(); }
    localbackend::RestService &rest() { return standIn.rest(); }

    // The workspace's organisation row on the stand-in.
    QJsonObject tenantRow()
    {
        const QJsonArray rows = rest().tableRows(QStringLiteral("orvo_tenants"));
        return rows.isEmpty() ? QJsonObject() : rows.first().toObject();
    }
    void patchTenantRow(const QJsonObject &patch)
    {
        QJsonArray rows = rest().tableRows(QStringLiteral("orvo_tenants"));
        QJsonObject row = rows.first().toObject();
        for (auto it = patch.begin(); it != patch.end(); ++it)
            row.insert(it.key(), it.value());
        rows.replace(0, row);
        rest().setTable(QStringLiteral("orvo_tenants"), rows,
                        localbackend::RestService::TableSpec{{{QStringLiteral("id"), localbackend::ColumnType::Uuid}},
                                                             QStringLiteral("id")});
    }
    qsizetype rowsOf(const char *table) { return rest().tableRows(QString::fromLatin1(table)).size(); }
    qsizetype functionCalls(const char *name)
    {
        return standIn.functions().calls(QString::fromLatin1(name)).size();
    }

    // Runs a store operation to its end.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return await(std::move(task), std::chrono::seconds(30));
    }
};

} // namespace orvo::test
