#pragma once

#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "appstate/AppState.h"
#include "backend/SupabaseManager.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/discussion/ContextDiscussionState.h"
#include "communications/discussion/ContextDraftQueue.h"
#include "localbackend/communications/CommunicationsStandIn.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/json/UuidText.h"
#include "platform/keychain/InMemoryKeychainStore.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace orvo::test {

inline QUuid demoStory(const char *key)
{
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/story/") + QLatin1String(key));
}

inline QUuid demoThread(const char *key)
{
    return localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/thread/")
                                                               + QLatin1String(key));
}

// A caller the test lets run while it does other things.
// A colleague's message row as the stand-in keeps it (Rhea Vance, an
// operator), `sequence` in `thread`.
inline QJsonObject colleagueMessageRow(const QString &thread, qint64 sequence, const QString &body,
                                       const QString &actor = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       const QString &id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                                       const QString &createdAt = QStringLiteral("2026-03-01T10:00:00Z"))
{
    return QJsonObject{{"id", id},
                       {"thread_id", thread},
                       {"sequence", sequence},
                       {"revision", 1},
                       {"actor_id", actor},
                       {"actor_kind", "operator"},
                       {"actor_name", "Rhea Vance"},
                       {"body", body},
                       {"created_at", createdAt},
                       {"mentions", QJsonArray{}},
                       {"reactions", QJsonObject{}}};
}

// Colleagues' notes appended to `thread` after its last message, each by an
// actor of its own.
inline void appendColleagueNotes(QList<QJsonObject> &messages, const QString &thread, const QStringList &bodies)
{
    qint64 sequence = 0;
    for (const QJsonObject &m : std::as_const(messages)) {
        if (m.value(QStringLiteral("thread_id")).toString() == thread)
            sequence = std::max(sequence, m.value(QStringLiteral("sequence")).toInteger());
    }
    for (const QString &body : bodies)
        messages.append(colleagueMessageRow(thread, ++sequence, body, QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()));
}

class Started
{
public:
    explicit Started(QCoro::Task<void> task)
        : m_state(std::make_shared<detail::AwaitState<void>>())
    {
        detail::drive<void>(std::move(task), m_state);
    }
    bool finish() const
    {
        return waitUntil([state = m_state] { return state->done; }, kStandInFinishes);
    }

private:
    std::shared_ptr<detail::AwaitState<void>> m_state;
};

// A keychain that answers every call after a delay, as a real one may; what
// it holds is the inner keychain's.
class DelayedKeychain final : public KeychainStore
{
public:
    DelayedKeychain(InMemoryKeychainStore &inner, std::chrono::milliseconds delay)
        : m_inner(inner)
        , m_delay(delay)
    {
    }
    QCoro::Task<KeychainResult> read(QString service, QString account) override
    {
        co_await sleepFor(m_delay, CancelToken());
        auto awaited = co_await m_inner.read(std::move(service), std::move(account));
        co_return awaited;
    }
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray secret) override
    {
        co_await sleepFor(m_delay, CancelToken());
        auto awaited = co_await m_inner.write(std::move(service), std::move(account), std::move(secret));
        co_return awaited;
    }
    QCoro::Task<KeychainResult> remove(QString service, QString account) override
    {
        co_await sleepFor(m_delay, CancelToken());
        auto awaited = co_await m_inner.remove(std::move(service), std::move(account));
        co_return awaited;
    }

private:
    InMemoryKeychainStore &m_inner;
    std::chrono::milliseconds m_delay;
};

// The demo workspace ready, its discussions on the stand-in, and a discussion
// store of the test's own over the workspace's backend client, protecting its
// input in a keychain of the test.
class DiscussionTest : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        data = localbackend::demo::demoCommunicationsStandIn();
        ASSERT_TRUE(data);
        drafts = std::make_unique<ContextDraftQueue>(keychain);
        store = makeStore();
    }

    void TearDown() override
    {
        store.reset();
        // The keychain calls the store left running (a sign-out's erase
        // under a slow keychain) end before the queue they write through
        // goes, and the queue's last writes before the test's keychain.
        waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes);
        drafts.reset();
        waitUntil([] { return EditorialJournal::callsInFlight() == 0; }, kStandInFinishes);
        DemoWorkspaceTest::TearDown();
    }

    std::unique_ptr<ContextDiscussionState> makeStore(ContextDraftQueue *over = nullptr)
    {
        auto made = std::make_unique<ContextDiscussionState>(directContextTransport(runs.manager().client().http()),
                                                             keychainInputHooks(over ? *over : *drafts));
        made->attach(&session->appState());
        // No tick unless a test asks for one.
        made->setSleep([](std::chrono::milliseconds, CancelToken token) { return sleepFor(std::chrono::hours(1), token); });
        return made;
    }

    // A conversations inbox of the test's own over the workspace's client,
    // its mark-all-read attached to the session, polling only when asked.
    std::unique_ptr<ContextConversations> makeInbox()
    {
        auto made = std::make_unique<ContextConversations>(
            tenant(), directContextTransport(runs.manager().client().http()), keychainInputHooks(*drafts));
        made->attention().attach(&session->appState());
        made->setPollInterval(std::chrono::hours(1));
        return made;
    }

    QUuid actor() { return states.userId(); }
    static QUuid tenant() { return localbackend::demo::tenantId(); }
    static ContextSubject story(const char *key) { return {QStringLiteral("editorial_story"), demoStory(key)}; }

    void open(const char *key, ContextDiscussionState *on = nullptr)
    {
        ContextDiscussionState &s = on ? *on : *store;
        await(s.open(story(key), std::nullopt, actor(), tenant()), kStandInFinishes);
    }
    template <typename T>
    T finish(QCoro::Task<T> task)
    {
        return await(std::move(task), kStandInFinishes);
    }

    QList<qint64> sequences() const
    {
        QList<qint64> out;
        if (store->page())
            for (const ContextMessage &m : store->page()->messages)
                out.append(m.sequence);
        return out;
    }

    // Messages on the stand-in with this body.
    int messagesWithBody(const QString &body) const
    {
        int count = 0;
        for (const QJsonObject &m : data->messages)
            count += m.value(QStringLiteral("body")).toString() == body ? 1 : 0;
        return count;
    }

    // A colleague's message added to the coast's thread on the stand-in.
    void colleagueWrites(qint64 sequence, const QString &body)
    {
        const QString thread = store->page() && store->page()->threadId ? lowerUuidText(*store->page()->threadId) : QString();
        data->messages.append(colleagueMessageRow(thread, sequence, body));
    }

    std::optional<ContextSavedInput> protectedInput(const QString &key) const
    {
        const std::optional<QByteArray> bytes = keychain.item(ContextDraftQueue::service(), key);
        if (!bytes)
            return std::nullopt;
        return ContextSavedInput::fromBody(*bytes);
    }

    std::shared_ptr<localbackend::CommunicationsStandIn> data;
    InMemoryKeychainStore keychain;
    std::unique_ptr<ContextDraftQueue> drafts;
    std::unique_ptr<ContextDiscussionState> store;
};

} // namespace orvo::test
