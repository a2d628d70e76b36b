#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/overview/OverviewStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "overview/layout/OverviewLayoutState.h"
#include "platform/backend/BackendClient.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"
#include "platform/paths/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace orvo {

// Documents as their JSON in failure messages.
inline void PrintTo(const OverviewLayoutDocument &document, std::ostream *out)
{
    *out << QJsonDocument(document.toJson()).toJson(QJsonDocument::Compact).toStdString();
}
// GoogleTest finds these printers by argument-dependent lookup, so they must stay in the namespace
// of the types they print.
inline void PrintTo(const OverviewLayoutSafe &safe, std::ostream *out)
{
    *out << QJsonDocument(safe.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace orvo

namespace orvo::test {

// The demo workspace ready, its Overview procedures on the stand-in, and a
// layout store of the test's own over the workspace's backend client.
class OverviewLayoutTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        data = localbackend::demo::demoOverviewStandIn();
        ASSERT_TRUE(data);
        // The tests read the events card: a starter desk of events and the
        // work calendar. The demo's own desk is checked on its own.
        demoStarterCards = data->starterCards;
        // Replaces the cards only after the demo's own were saved above; in the other order they
        // would be lost to the test that checks them.
        data->starterCards = {QStringLiteral("events"), QStringLiteral("work_calendar")};
        // Checked first because the next line dereferences the session.
        ASSERT_TRUE(session->appState().auth().currentSession());
        user = session->appState().auth().currentSession()->user.id;
        // Removes copies left by an earlier run before the store exists, so the first load starts
        // without a local file.
        QDir(folder()).removeRecursively();
        store = makeStore();
    }

    void TearDown() override
    {
        // The store is attached to the session's app state and uses the workspace's HTTP client,
        // so it goes before the base class takes those down.
        store.reset();
        QDir(folder()).removeRecursively();
        DemoWorkspaceTest::TearDown();
    }

    // Leaves the fixture's own store alone, so a test can make a second one over the same folder
    // and server data.
    std::unique_ptr<OverviewLayoutState> makeStore()
    {
        OverviewLayoutState::Options options;
        options.tenantId = [] { return localbackend::demo::tenantId(); };
        options.http = runs.manager().client().http();
        auto made = std::make_unique<OverviewLayoutState>(std::move(options));
        made->attach(&session->appState());
        return made;
    }

    static QString folder() { return AppPaths().subfolder(QStringLiteral("overview-layouts")); }
    QString copyPath() const
    {
        return QDir(folder()).filePath(uuidText(localbackend::demo::tenantId()) + '-' + uuidText(user) + ".json");
    }
    // Gives nullopt only when the file cannot be opened. Content that is not a JSON object reaches
    // fromJson as an empty object.
    std::optional<OverviewLayoutSafe> copy() const
    {
        QFile file(copyPath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return OverviewLayoutSafe::fromJson(JsonReader(QJsonDocument::fromJson(file.readAll()).object()));
    }
    void writeCopy(const OverviewLayoutSafe &safe) const
    {
        // SetUp removes the folder and QFile does not create missing directories, so the write
        // would fail without this.
        QDir().mkpath(folder());
        QFile file(copyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(safe.toJson()).toJson());
    }

    QString userKey() const { return localbackend::procedure_kit::lowerUuid(user); }
    int serverWrites() const { return data->writesOf(userKey()); }
    std::optional<OverviewLayoutDocument> serverLayout() const
    {
        // An empty object means that nothing is stored for this user.
        const QJsonObject stored = data->layoutOf(userKey());
        if (stored.isEmpty())
            return std::nullopt;
        return decodeLayoutDocument(QJsonDocument(stored).toJson());
    }
    void setServerLayout(const OverviewLayoutDocument &document)
    {
        data->layouts.insert(userKey(), document.toJson());
    }

    // A layout the operator arranged: one clock widget in the trail rail.
    static OverviewLayoutDocument arranged(const char *type = "utility.worldClocks", qint64 offset = 2)
    {
        // The widget gets a new id on every call, so two results are never equal; a test that
        // compares layouts must keep the one it saved.
        OverviewWidgetInstance clocks{QUuid::createUuid(), QString::fromLatin1(type), WidgetSize::m, 0,
                                      OverviewFieldRegion::trail, offset, {}};
        return overviewWidgetsToDocument({clocks}, OverviewDeskPreferences::standard());
    }

    bool loaded() { return await(store->loadLayout(), kStandInFinishes); }
    bool saved(const OverviewLayoutDocument &document) { return await(store->saveLayout(document), kStandInFinishes); }

    std::shared_ptr<localbackend::OverviewStandIn> data;
    QJsonArray demoStarterCards;
    QUuid user;
    std::unique_ptr<OverviewLayoutState> store;
};

} // namespace orvo::test
