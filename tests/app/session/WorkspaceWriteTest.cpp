// The store base's write helper against the stand-in: how each answer of a
// write is judged, how a lost answer is settled, and when a result lands.
#include "app/session/WorkspaceSession.h"
#include "workspace/WorkspaceStoreTasks.h"
#include "appstate/ConnectionMonitor.h"
#include "appstate/AppStateTestSupport.h"
#include "backend/BackendFailureText.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/Fault.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/auth/AuthClient.h"
#include "platform/backend/realtime/RealtimeClient.h"
#include "platform/backend/rest/PostgrestClient.h"
#include "workspace/WorkspaceStore.h"

#include <QJsonDocument>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using WriteKind = WriteOutcome::Kind;

constexpr char kWriteProcedure[] = "orvo_test_write_note";
constexpr char kCheckProcedure[] = "orvo_test_note_saved";

QCoro::Task<void> noFollowUp()
{
    co_return;
}

QCoro::Task<bool> noteSaved(PostgrestClient rest, QString id, CancelToken token)
{
    QCoro::Task<QJsonValue> reading = rest.rpc(QString::fromLatin1(kCheckProcedure),
                                               QJsonObject{{QStringLiteral("p_id"), id}}, token);
    const QJsonValue answer = co_await std::move(reading);
    // Null: the backend holds a note that may be this one, changed since.
    if (answer.isNull())
        throw WriteCheckCannotTell();
    co_return answer.toBool();
}

// A store with one kind of write: saving a note by id.
class NoteStore : public WorkspaceStore
{
public:
    NoteStore(AppState &state, PostgrestClient rest)
        : m_rest(std::move(rest))
    {
        attach(&state);
    }

    QCoro::Task<WriteResult<QJsonValue>> save(QString id, bool checkable = true)
    {
        Write<QJsonValue> write;
        const PostgrestClient rest = m_rest;
        write.call = [rest, id](CancelToken token) {
            return rest.rpc(QString::fromLatin1(kWriteProcedure), QJsonObject{{QStringLiteral("p_id"), id}}, token);
        };
        if (checkable)
            write.confirm = [rest, id](CancelToken token) { return noteSaved(rest, id, token); };
        write.key = QStringLiteral("save:") + id;
        write.ticket = [this] { return ticketHolds; };
        write.shown = [this](const WriteOutcome &outcome) { shown.append(outcome); };
        write.after = [this](std::optional<QJsonValue>) {
            ++followUps;
            return noFollowUp();
        };
        return runWrite(slot, std::move(write));
    }

    WriteSlot slot;
    bool ticketHolds = true;
    QList<WriteOutcome> shown;
    int followUps = 0;

private:
    PostgrestClient m_rest;
};

// How the stand-in's write procedure behaves.
enum class Server {
    receiptTrue,
    receiptSuccess,
    answersFalse,
    answersSuccessFalse,
    answersErrorWithoutSuccess,
    answersErrorObjectKnownCode,
    answersErrorObjectOtherCode,
    answersSuccessFalseKnownCode,
    refuses4xx,
    fails503Unapplied,
    applies503,
    appliesDrops,
};

class WriteHelperTest : public AppStateTest
{
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        session = &openSession();
        standIn.backend().route(StandIn::rpcMatch(QString::fromLatin1(kWriteProcedure)),
                                [this](const localbackend::HttpRequest &request, localbackend::Responder responder) {
                                    write(request, std::move(responder));
                                });
        standIn.backend().route(StandIn::rpcMatch(QString::fromLatin1(kCheckProcedure)),
                                [this](const localbackend::HttpRequest &request, localbackend::Responder responder) {
                                    if (checkFails) {
                                        responder.respond(localbackend::HttpResponse::json(500, postgrestBody("XX000", "boom")));
                                        return;
                                    }
                                    if (checkCannotTell) {
                                        responder.respond(localbackend::HttpResponse::json(200, QJsonValue::Null));
                                        return;
                                    }
                                    responder.respond(localbackend::HttpResponse::json(200, saved.contains(idOf(request))));
                                });
        store = std::make_unique<NoteStore>(session->appState(), PostgrestClient(session->appState().tenant().supabase()));
    }

    void TearDown() override
    {
        store.reset();
        workspace.clear();
        AppStateTest::TearDown();
    }

    static QJsonObject postgrestBody(const char *code, const char *message)
    {
        return QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                           {QStringLiteral("message"), QString::fromLatin1(message)},
                           {QStringLiteral("details"), QJsonValue::Null},
                           {QStringLiteral("hint"), QJsonValue::Null}};
    }

    static QString idOf(const localbackend::HttpRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("p_id")).toString();
    }

    void write(const localbackend::HttpRequest &request, localbackend::Responder responder)
    {
        using localbackend::HttpResponse;
        ++writeCalls;
        const QString id = idOf(request);
        const auto apply = [&] { saved.insert(id); };
        switch (server) {
        case Server::receiptTrue:
            apply();
            return responder.respond(HttpResponse::json(200, true));
        case Server::receiptSuccess:
            apply();
            return responder.respond(HttpResponse::json(200, QJsonObject{{QStringLiteral("success"), true}}));
        case Server::answersFalse:
            return responder.respond(HttpResponse::json(200, false));
        case Server::answersSuccessFalse:
            return responder.respond(HttpResponse::json(
                200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), QStringLiteral("Nope")},
                                 {QStringLiteral("code"), QStringLiteral("note_locked")}}));
        case Server::answersErrorWithoutSuccess:
            return responder.respond(HttpResponse::json(200, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}));
        case Server::answersErrorObjectKnownCode:
            return responder.respond(HttpResponse::json(
                200, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("42501")},
                                                                        {QStringLiteral("message"), QStringLiteral("row policy x")}}}}));
        case Server::answersErrorObjectOtherCode:
            return responder.respond(HttpResponse::json(
                200, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("note_locked")},
                                                                        {QStringLiteral("message"), QStringLiteral("row policy x")}}}}));
        case Server::answersSuccessFalseKnownCode:
            return responder.respond(HttpResponse::json(
                200, QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("code"), QStringLiteral("PT409")}}));
        case Server::refuses4xx:
            return responder.respond(HttpResponse::json(400, postgrestBody("P0001", "note_taken")));
        case Server::fails503Unapplied:
            return responder.respond(HttpResponse::json(503, postgrestBody("PGRST000", "away")));
        case Server::applies503:
            apply();
            return responder.respond(HttpResponse::json(503, postgrestBody("PGRST000", "away")));
        case Server::appliesDrops:
            apply();
            return responder.drop();
        }
    }

    virtual WorkspaceSession &openSession() { return workspace.open(); }

    QList<WriteKind> shownKinds() const
    {
        QList<WriteKind> kinds;
        for (const WriteOutcome &outcome : store->shown)
            kinds.append(outcome.kind());
        return kinds;
    }

    ReadyWorkspace workspace{states};
    WorkspaceSession *session = nullptr;
    std::unique_ptr<NoteStore> store;
    Server server = Server::receiptTrue;
    bool checkFails = false;
    bool checkCannotTell = false;
    QSet<QString> saved;
    int writeCalls = 0;
};

// The console as it runs from its start: its state follows the auth events,
// and its session follows the stand-in's realtime connection.
class LostAnswerTest : public WriteHelperTest
{
protected:
    WorkspaceSession &openSession() override
    {
        AppState &s = newState();
        await(s.bootstrap(), kStandInFinishes);
        signInAndOpen();
        if (!s.phase().isReady())
            throw std::runtime_error("the demo workspace did not open");
        console.manager().client().auth().setRetryDelay(std::chrono::milliseconds(40));
        own = std::make_unique<WorkspaceSession>(s, *s.phase().readyContext(), std::nullopt,
                                                 &console.manager().client().realtime());
        own->appear();
        return *own;
    }

    void TearDown() override
    {
        store.reset();
        own.reset();
        WriteHelperTest::TearDown();
    }

    ConnectionStatus status() const { return session->connectionMonitor().status(); }
    qsizetype tokenRequests() const { return standIn.requestsUnder(QStringLiteral("/auth/v1/token")).size(); }

    std::unique_ptr<WorkspaceSession> own;
};


// Every answer is judged by one rule: only a receipt, or a check that finds
// the change, is applied; a lost answer is checked before it is told.
TEST_F(WriteHelperTest, EachAnswerIsJudgedByOneRule)
{
    const QString notSaved = QString::fromUtf8(WriteOutcome::kNotSavedText);
    const struct
    {
        const char *name;
        Server server;
        bool checkable;
        bool checkFails;
        WriteKind kind;
        QString message;
        std::optional<QString> code;
        bool checked;
    } cases[] = {
        {"receipt true", Server::receiptTrue, true, false, WriteKind::applied, {}, {}, false},
        {"receipt success", Server::receiptSuccess, true, false, WriteKind::applied, {}, {}, false},
        {"false", Server::answersFalse, true, false, WriteKind::refused, notSaved, {}, false},
        {"success false", Server::answersSuccessFalse, true, false, WriteKind::refused, QStringLiteral("Nope"),
         QStringLiteral("note_locked"), false},
        {"error without success", Server::answersErrorWithoutSuccess, true, false, WriteKind::refused, QStringLiteral("boom"),
         {}, false},
        // An error object's words are the server's; its code says why.
        {"error object, known code", Server::answersErrorObjectKnownCode, true, false, WriteKind::refused,
         QString::fromUtf8(backend_failure_text::kAccessDenied), QStringLiteral("42501"), false},
        {"error object, a code of its own", Server::answersErrorObjectOtherCode, true, false, WriteKind::refused, notSaved,
         QStringLiteral("note_locked"), false},
        {"success false, a known code and no text", Server::answersSuccessFalseKnownCode, true, false, WriteKind::refused,
         backend_failure_text::forCode(QStringLiteral("PT409")).value_or(QString()), QStringLiteral("PT409"), false},
        {"a raised refusal: its word as the code, the general sentence", Server::refuses4xx, true, false,
         WriteKind::refused, notSaved, QStringLiteral("note_taken"), false},
        {"5xx, not applied", Server::fails503Unapplied, true, false, WriteKind::refused, notSaved, {}, true},
        {"5xx, applied", Server::applies503, true, false, WriteKind::applied, {}, {}, true},
        {"dropped, applied", Server::appliesDrops, true, false, WriteKind::applied, {}, {}, true},
        {"dropped, check fails", Server::appliesDrops, true, true, WriteKind::unclear,
         QString::fromUtf8(WriteOutcome::kUnclearText), {}, true},
        {"5xx, nothing to check with", Server::fails503Unapplied, false, false, WriteKind::unclear,
         QString::fromUtf8(WriteOutcome::kUnclearText), {}, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        // An unclear end sends the workspace into recovery, which closes the
        // guard; each case starts with it open.
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        server = c.server;
        checkFails = c.checkFails;
        store->shown.clear();
        store->followUps = 0;
        const QString id = QStringLiteral("note-%1").arg(++n);
        const auto result = await(store->save(id, c.checkable), kStandInFinishes);
        EXPECT_EQ(result.outcome.kind(), c.kind) << c.name;
        EXPECT_EQ(result.outcome.message(), c.message) << c.name;
        EXPECT_EQ(result.outcome.code(), c.code) << c.name;
        EXPECT_TRUE(result.landed) << c.name;
        EXPECT_EQ(store->slot.outcome(), result.outcome) << c.name << ": the published outcome";
        EXPECT_FALSE(store->slot.busy()) << c.name;
        const QList<WriteKind> expectedShown =
            c.checked ? QList<WriteKind>{WriteKind::checking, c.kind} : QList<WriteKind>{c.kind};
        EXPECT_EQ(shownKinds(), expectedShown) << c.name;
        EXPECT_EQ(store->followUps, c.kind == WriteKind::applied ? 1 : 0) << c.name;
        EXPECT_EQ(result.answer.has_value(), c.kind == WriteKind::applied && !c.checked) << c.name << ": the receipt's answer";
    }
}

// A write the request guard keeps back (the session gate left open) was
// never sent: it is refused, and the stand-in never sees it.
TEST_F(WriteHelperTest, AWriteKeptBackByTheGuardIsRefused)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::none);
    const auto result = await(store->save(QStringLiteral("n")), kStandInFinishes);
    EXPECT_EQ(result.outcome.kind(), WriteKind::refused);
    EXPECT_EQ(writeCalls, 0);
}

// A retry of a write whose outcome stayed unclear settles it first: found
// applied, it is not sent again; found not applied, it is.
TEST_F(WriteHelperTest, ARetryAfterAnUnclearOutcomeSettlesItFirst)
{
    server = Server::appliesDrops;
    checkFails = true;
    ASSERT_EQ(await(store->save(QStringLiteral("a")), kStandInFinishes).outcome.kind(), WriteKind::unclear);
    const int callsBefore = writeCalls;

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    checkFails = false;
    server = Server::receiptTrue;
    const auto retried = await(store->save(QStringLiteral("a")), kStandInFinishes);
    EXPECT_EQ(retried.outcome.kind(), WriteKind::applied);
    EXPECT_EQ(writeCalls, callsBefore) << "found applied: not sent again";
    EXPECT_EQ(store->followUps, 1);

    // Unclear again, and this time the backend does not hold it.
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    server = Server::fails503Unapplied;
    checkFails = true;
    ASSERT_EQ(await(store->save(QStringLiteral("b")), kStandInFinishes).outcome.kind(), WriteKind::unclear);
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    checkFails = false;
    server = Server::receiptTrue;
    const int callsBeforeB = writeCalls;
    EXPECT_EQ(await(store->save(QStringLiteral("b")), kStandInFinishes).outcome.kind(), WriteKind::applied);
    EXPECT_EQ(writeCalls, callsBeforeB + 1) << "found not applied: sent once";
    EXPECT_TRUE(saved.contains(QStringLiteral("b")));
}

// A check that reads the backend and cannot tell from what it holds leaves
// the write unclear, but the backend answered: the workspace does not go
// into recovery, and a retry asks the check again before anything is sent.
TEST_F(WriteHelperTest, ACheckThatCannotTellKeepsItUnclearWithoutARecovery)
{
    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    server = Server::appliesDrops;
    checkCannotTell = true;
    const auto result = await(store->save(QStringLiteral("c")), kStandInFinishes);
    EXPECT_EQ(result.outcome.kind(), WriteKind::unclear);
    EXPECT_EQ(result.outcome.message(), QString::fromUtf8(WriteOutcome::kUnclearText));
    EXPECT_EQ(ReadOnlyGuardURLProtocol::sessionState(), TovelBackendSessionState::active);
    EXPECT_EQ(session->appState().sessionGate(), TovelSessionGate::open);
    const int callsBefore = writeCalls;

    EXPECT_EQ(await(store->save(QStringLiteral("c")), kStandInFinishes).outcome.kind(), WriteKind::unclear);
    EXPECT_EQ(writeCalls, callsBefore) << "still cannot tell: not sent";

    checkCannotTell = false;
    saved.remove(QStringLiteral("c"));
    server = Server::receiptTrue;
    EXPECT_EQ(await(store->save(QStringLiteral("c")), kStandInFinishes).outcome.kind(), WriteKind::applied);
    EXPECT_EQ(writeCalls, callsBefore + 1) << "found not made: sent once";
}

// One run of a key is out at a time: pressed again while the first is out,
// the second waits for it and sends nothing (with a check, it asks first;
// without one, the first's receipt is its outcome) and shows the change done;
// a write of another key goes at once.
TEST_F(WriteHelperTest, ASecondPressOfAKeyStillOutSendsNothing)
{
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kWriteProcedure)),
                     localbackend::Fault::delay(std::chrono::milliseconds(150)).persistent());
    using Result = WorkspaceStore::WriteResult<QJsonValue>;
    for (const bool checkable : {true, false}) {
        SCOPED_TRACE(checkable ? "with a check" : "without a check");
        const QString id = checkable ? QStringLiteral("twice-checked") : QStringLiteral("twice");
        const int callsBefore = writeCalls;
        auto first = std::make_shared<detail::AwaitState<Result>>();
        auto second = std::make_shared<detail::AwaitState<Result>>();
        auto other = std::make_shared<detail::AwaitState<Result>>();
        detail::drive<Result>(store->save(id + QStringLiteral("-other"), checkable), other);
        detail::drive<Result>(store->save(id, checkable), first);
        detail::drive<Result>(store->save(id, checkable), second);
        ASSERT_TRUE(waitUntil([&] { return first->done && second->done && other->done; }, kStandInFinishes));
        EXPECT_EQ(writeCalls, callsBefore + 2) << "the key once, the other key once";
        EXPECT_EQ(first->result->outcome.kind(), WriteKind::applied);
        EXPECT_EQ(second->result->outcome.kind(), WriteKind::applied);
        EXPECT_FALSE(store->slot.busy());
        ASSERT_TRUE(store->slot.outcome());
        EXPECT_EQ(store->slot.outcome()->kind(), WriteKind::applied) << "the last press shows the change done";
    }
}

// A batch may leave several writes of one slot unclear: every one of them is
// settled before its retry, not only the last, and a settled one is sent as
// any other write afterwards.
TEST_F(WriteHelperTest, EveryWriteLeftUnclearIsSettledBeforeItsRetry)
{
    const QStringList ids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    server = Server::appliesDrops;
    checkFails = true;
    for (const QString &id : ids) {
        ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
        ASSERT_EQ(await(store->save(id), kStandInFinishes).outcome.kind(), WriteKind::unclear) << id.toStdString();
    }
    const int callsBefore = writeCalls;

    ReadOnlyGuardURLProtocol::setSessionState(TovelBackendSessionState::active);
    checkFails = false;
    server = Server::receiptTrue;
    for (const QString &id : ids)
        EXPECT_EQ(await(store->save(id), kStandInFinishes).outcome.kind(), WriteKind::applied) << id.toStdString();
    EXPECT_EQ(writeCalls, callsBefore) << "each was found applied: none sent again";

    EXPECT_EQ(await(store->save(QStringLiteral("a")), kStandInFinishes).outcome.kind(), WriteKind::applied);
    EXPECT_EQ(writeCalls, callsBefore + 1) << "settled: the next save is sent";
}

// A result whose ticket no longer holds (another record on show) or whose
// slot was reset lands nowhere: no outcome, no follow-up, the busy flag down.
// The result still tells what happened on the backend.
TEST_F(WriteHelperTest, AStaleResultLandsNowhere)
{
    for (const bool resetSlot : {false, true}) {
        store->shown.clear();
        standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
        auto state = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
        detail::drive(store->save(resetSlot ? QStringLiteral("r") : QStringLiteral("t")), state);
        ASSERT_TRUE(standIn.waitForSuspended());
        EXPECT_TRUE(store->slot.busy());
        if (resetSlot)
            store->slot.reset();
        else
            store->ticketHolds = false;
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return state->done; }, kStandInFinishes));
        EXPECT_EQ(state->result->outcome.kind(), WriteKind::applied);
        EXPECT_FALSE(state->result->landed);
        EXPECT_FALSE(store->slot.outcome());
        EXPECT_TRUE(store->shown.isEmpty());
        EXPECT_EQ(store->followUps, 0);
        EXPECT_FALSE(store->slot.busy());
        store->ticketHolds = true;
    }
}

// An applied result that landed nowhere showed the operator nothing, who
// presses the same write again: it is checked first, found, and not sent
// twice; this time it shows the change done and runs its follow-up.
TEST_F(WriteHelperTest, AnAppliedRunThatLandedNowhereIsCheckedBeforeItIsSentAgain)
{
    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto state = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("moved")), state);
    ASSERT_TRUE(standIn.waitForSuspended());
    store->ticketHolds = false;
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return state->done; }, kStandInFinishes));
    ASSERT_EQ(state->result->outcome.kind(), WriteKind::applied);
    ASSERT_FALSE(state->result->landed);
    const int callsBefore = writeCalls;

    store->ticketHolds = true;
    const auto again = await(store->save(QStringLiteral("moved")), kStandInFinishes);
    EXPECT_EQ(again.outcome.kind(), WriteKind::applied);
    EXPECT_TRUE(again.landed);
    EXPECT_EQ(writeCalls, callsBefore) << "found applied: not sent again";
    EXPECT_EQ(store->followUps, 1);
    ASSERT_TRUE(store->slot.outcome());
    EXPECT_EQ(store->slot.outcome()->kind(), WriteKind::applied);

    EXPECT_EQ(await(store->save(QStringLiteral("moved")), kStandInFinishes).outcome.kind(), WriteKind::applied);
    EXPECT_EQ(writeCalls, callsBefore + 1) << "shown: the next save is sent";
}

// The busy flag belongs to the run that raised it: a run that was overtaken
// (its slot reset and a new run started) never lowers the new run's flag.
TEST_F(WriteHelperTest, ARunLowersOnlyItsOwnBusyFlag)
{
    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto first = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("one")), first);
    ASSERT_TRUE(standIn.waitForSuspended());
    const quint64 firstRequest = standIn.suspendedRequests().first().id;
    store->slot.reset();
    EXPECT_FALSE(store->slot.busy());

    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto second = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("two")), second);
    ASSERT_TRUE(standIn.waitForSuspended(2));
    EXPECT_TRUE(store->slot.busy());

    standIn.releaseSuspended(firstRequest);
    ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
    EXPECT_TRUE(store->slot.busy()) << "the overtaken run leaves the new run's flag up";
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return second->done; }, kStandInFinishes));
    EXPECT_FALSE(store->slot.busy());
    EXPECT_TRUE(second->result->landed);
}

// Two runs of one slot: the older run's answer, arriving last, never
// overwrites what the newer run published (its own follow-up still runs).
TEST_F(WriteHelperTest, AnOlderRunsLateAnswerLeavesTheNewerOutcome)
{
    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto first = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("one")), first);
    ASSERT_TRUE(standIn.waitForSuspended());
    const quint64 firstRequest = standIn.suspendedRequests().first().id;

    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto second = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("two")), second);
    ASSERT_TRUE(standIn.waitForSuspended(2));
    const quint64 secondRequest = standIn.suspendedRequests().last().id;

    standIn.releaseSuspended(secondRequest);
    ASSERT_TRUE(waitUntil([&] { return second->done; }, kStandInFinishes));
    ASSERT_TRUE(store->slot.outcome());
    EXPECT_TRUE(store->slot.outcome()->isApplied());

    server = Server::refuses4xx;
    standIn.releaseSuspended(firstRequest);
    ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
    EXPECT_EQ(first->result->outcome.kind(), WriteKind::refused) << "the caller still hears its own answer";
    ASSERT_TRUE(store->slot.outcome());
    EXPECT_TRUE(store->slot.outcome()->isApplied()) << "the newer run's outcome stays shown";
    EXPECT_FALSE(store->slot.busy());
}

// A store gone before the answer: the run ends without touching it.
TEST_F(WriteHelperTest, AStoreGoneBeforeTheAnswerIsNotTouched)
{
    standIn.suspendNext(QString::fromLatin1(kWriteProcedure));
    auto state = std::make_shared<detail::AwaitState<NoteStore::WriteResult<QJsonValue>>>();
    detail::drive(store->save(QStringLiteral("gone")), state);
    ASSERT_TRUE(standIn.waitForSuspended());
    store.reset();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return state->done; }, kStandInFinishes));
    EXPECT_FALSE(state->result->landed);
}

// A write applied whose answer is lost sends the session to recovering; the
// console then probes with the auth client's back-off and, once the backend
// answers again, is live by itself: gate open, monitor live, sync and
// standing watch running, nothing pressed, the write never sent again.
TEST_F(LostAnswerTest, AConsoleWhoseBackendAnswersAgainComesBackByItself)
{
    AppState &s = session->appState();
    ASSERT_TRUE(waitUntil([&] { return status() == ConnectionStatus::live; }, kStandInFinishes));
    const QString identity = s.workspaceIdentity();

    // The backend stays away for a while: the probe keeps trying.
    const quint64 away = standIn.backend().addFault(
        localbackend::RequestMatch::prefix(QStringLiteral("/auth/v1/token")), localbackend::Fault::drop().persistent());
    const qsizetype tokensBefore = tokenRequests();
    server = Server::appliesDrops;
    EXPECT_EQ(await(store->save(QStringLiteral("lost"), false), kStandInFinishes).outcome.kind(), WriteKind::unclear);
    ASSERT_TRUE(waitUntil([&] { return s.sessionGate() == TovelSessionGate::recovering; }, kStandInFinishes));
    EXPECT_NE(status(), ConnectionStatus::live);
    EXPECT_TRUE(waitUntil([&] { return tokenRequests() >= tokensBefore + 3; }, kStandInFinishes))
        << "nothing probes while the session recovers";
    EXPECT_EQ(s.sessionGate(), TovelSessionGate::recovering) << "an unanswered probe opens nothing";

    server = Server::receiptTrue;
    standIn.backend().removeFault(away);
    EXPECT_TRUE(waitUntil([&] { return s.sessionGate() == TovelSessionGate::open; }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return status() == ConnectionStatus::live; }, kStandInFinishes))
        << "status " << rawValue(status()).toStdString();
    EXPECT_TRUE(session->sync().isRunning());
    EXPECT_TRUE(s.hasStandingWatch());
    EXPECT_FALSE(console.manager().client().auth().refreshesAhead()) << "the probe ends with the recovery";
    EXPECT_TRUE(s.phase().isReady());
    EXPECT_EQ(s.workspaceIdentity(), identity);
    EXPECT_EQ(writeCalls, 1) << "the lost write is never sent again by itself";
    EXPECT_TRUE(saved.contains(QStringLiteral("lost")));
}

} // namespace
} // namespace orvo::test
