#pragma once

#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/StandIn.h"
#include "app/session/WorkspaceSession.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "cache/CacheContainerProvider.h"
#include "cache/CacheStore.h"
#include "directory/DirectoryService.h"
#include "directory/DirectoryState.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "localbackend/rest/RestService.h"
#include "platform/json/UuidText.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

// A caller of a store operation that the test lets run while it does other
// things; done() tells whether it has finished.
class Running
{
public:
    explicit Running(QCoro::Task<void> task)
        : m_state(std::make_shared<detail::AwaitState<void>>())
    {
        // The task is handed over together with the shared state, whose done flag is all this
        // class looks at afterwards.
        detail::drive<void>(std::move(task), m_state);
    }
    bool done() const { return m_state->done; }
    // Only waits for the flag: a false result means the time ran out, and the task itself is
    // neither cancelled nor restarted, so finish() can be called again.
    bool finish(std::chrono::milliseconds timeout = kStandInFinishes) const
    {
        return waitUntil([state = m_state] { return state->done; }, timeout);
    }

private:
    // Shared rather than held by value, so a copy of this object reports on the same task.
    std::shared_ptr<detail::AwaitState<void>> m_state;
};

// The demo workspace open and ready, its Directory store, and a small
// Directory of our own on the stand-in for the same workspace, so each test
// says exactly what the backend holds.
class DirectoryStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The guard's state is static and outlives a test, so it is set here as well as in
        // TearDown to keep one test's value from reaching the next.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
        standIn.installDemo();
        session = &workspace.open();
        store = &session->directoryState();
        directory = std::make_shared<localbackend::DirectoryStandIn>(localbackend::demo::tenantId());
        localbackend::DirectoryStandIn::install(standIn.backend(), directory);
        // Reads the member at every call, so later() moves the store's time without setting the
        // clock anew.
        store->setClock([this] { return clock; });
        // Last on purpose: page calls made while the workspace opened are not counted as the
        // test's own.
        clearCalls();
    }

    void TearDown() override
    {
        // Cleared in the reverse of the order they are built on each other: workspace uses states,
        // and states uses runs. After this, session and store must not be used.
        workspace.clear();
        states.clear();
        runs.clear();
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    }

    AppState &appState() { return *store->appState(); }
    CacheStore &cache() { return *appState().cache().store(); }
    // Dereferenced unchecked, as are the two above, so call it only while the store has an access;
    // key() needs the same.
    DirectoryAccess access() { return *store->currentAccess(); }
    QString key(const QString &part) { return DirectoryState::scopeKey(access(), part); }

    static QString pageProcedure() { return QString::fromLatin1(DirectoryService::kPageProcedure); }

    // The scopes of the page calls received since the last clear, in order.
    QStringList pageScopes() const
    {
        QStringList scopes;
        const QList<QJsonObject> calls = standIn.callsOf(pageProcedure());
        // The log is never emptied, only skipped up to the mark: with 3 calls at the mark and 2
        // since, entries 3 and 4 are returned.
        for (qsizetype i = m_callMark; i < calls.size(); ++i)
            scopes.append(calls[i].value(QStringLiteral("p_scope")).toString());
        return scopes;
    }
    qsizetype pageCalls(const char *scope) const { return pageScopes().count(QString::fromLatin1(scope)); }
    void clearCalls() { m_callMark = standIn.callsOf(pageProcedure()).size(); }

    QJsonObject addConnection(const QString &memberId, const QString &name,
                              const std::optional<QString> &presenceCity = std::nullopt)
    {
        // The connection id is derived from the member, "m1" giving "c-m1", so adding a member
        // twice makes two rows with the same id.
        QJsonObject row{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                        {QStringLiteral("connection_id"), QStringLiteral("c-") + memberId},
                        {QStringLiteral("member_id"), memberId},
                        {QStringLiteral("display_name"), name},
                        {QStringLiteral("is_vip"), false},
                        {QStringLiteral("relationship_status"), QStringLiteral("confirmed")},
                        {QStringLiteral("connected_since"), QStringLiteral("2026-01-02T03:04:05.000Z")},
                        {QStringLiteral("tenant_is_vip"), false},
                        {QStringLiteral("pending_active_upgrade"), false}};
        // Without a city the key is absent, not null or empty.
        if (presenceCity)
            row.insert(QStringLiteral("presence_city"), *presenceCity);
        directory->connections.append(row);
        return row;
    }

    // A connection's new name on the stand-in, read as the book's next version.
    void renameConnection(const QString &memberId, const QString &name)
    {
        for (QJsonObject &row : directory->connections)
            if (row.value(QStringLiteral("member_id")) == memberId)
                row.insert(QStringLiteral("display_name"), name);
        // Raised after the rows change and before the refresh, so the new names and the new
        // version are read together. It rises even when no row matched.
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
    }
    QString connectionName(const QString &memberId) const
    {
        for (const DirectoryMember &member : store->connections())
            if (member.memberId == memberId)
                return member.displayName;
        // An empty result can mean no such connection or one with an empty name.
        return QString();
    }

    QJsonObject addLegacy(const QString &name, const std::optional<QString> &email = std::nullopt)
    {
        // The id is random, so contacts with equal names stay distinct; take it from the returned
        // row, which is a copy.
        QJsonObject row{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                        {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                        {QStringLiteral("first_name"), name},
                        {QStringLiteral("last_name"), QString()},
                        {QStringLiteral("display_name"), name},
                        {QStringLiteral("is_vip"), false}};
        if (email)
            row.insert(QStringLiteral("primary_email"), *email);
        directory->legacy.append(row);
        return row;
    }

    QJsonObject addGroup(const QString &id, const QString &name, const QString &updatedAt)
    {
        QJsonObject row{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                        {QStringLiteral("group_id"), id},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("member_count"), 0},
                        {QStringLiteral("updated_at"), updatedAt},
                        {QStringLiteral("created_at"), updatedAt}};
        directory->groups.append(row);
        return row;
    }

    void addGroupMember(const QString &groupId, const QString &memberId, const QString &name)
    {
        directory->groupMembers[groupId].append(QJsonObject{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                                                            {QStringLiteral("member_id"), memberId},
                                                            {QStringLiteral("display_name"), name},
                                                            {QStringLiteral("member_type"), QStringLiteral("orvo")},
                                                            {QStringLiteral("added_at"), QStringLiteral("2026-01-01")}});
    }

    // Pass std::nullopt as the relationship to leave its key out; omitting the argument gives
    // "direct". The detail is separate from the connection row, so a member shown in both places
    // needs addConnection too.
    QJsonObject addMemberDetail(const QString &memberId, const QString &name,
                                const std::optional<QString> &relationship = QStringLiteral("direct"),
                                const std::optional<QString> &approval = std::nullopt)
    {
        QJsonObject detail{{QStringLiteral("member_id"), memberId},
                           {QStringLiteral("display_name"), name},
                           {QStringLiteral("pending_active_upgrade"), false},
                           {QStringLiteral("tenant_is_vip"), false},
                           {QStringLiteral("social_consent"), false}};
        if (relationship)
            detail.insert(QStringLiteral("relationship_status"), *relationship);
        if (approval)
            detail.insert(QStringLiteral("approval_status"), *approval);
        directory->memberDetails.insert(memberId, detail);
        return detail;
    }

    // Counts from the start of the log, unaffected by clearCalls(), unlike pageCalls().
    qsizetype callCount(const char *procedure) const { return standIn.callsOf(QString::fromLatin1(procedure)).size(); }

    QStringList connectionNames() const
    {
        QStringList names;
        for (const DirectoryMember &member : store->connections())
            names.append(member.displayName);
        return names;
    }

    void later(qint64 seconds) { clock = clock.addSecs(seconds); }

    // Declaration order matters from here to workspace: each object is built from references to
    // those above it, and destruction runs in reverse.
    StandIn standIn;
    ConsoleRuns runs{standIn};
    ConsoleStates states{standIn, runs};
    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    DirectoryState *store = nullptr;
    std::shared_ptr<localbackend::DirectoryStandIn> directory;
    // Starts at the real time and then stands still until later() is called.
    QDateTime clock = QDateTime::currentDateTimeUtc();
    qsizetype m_callMark = 0;
};

} // namespace orvo::test
