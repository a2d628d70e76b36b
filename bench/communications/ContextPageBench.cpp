/*
 * Times how a discussion store takes in a page of 1,000 messages again when a single message has
 * changed. The page is built as JSON bytes in memory and reaches the store through its read
 * callback, with input hooks that answer at once, so no network or disk wait is in the figure. The
 * store is opened once before the loop; each iteration then swaps the bytes in a buffer shared
 * with the callback and reads again. The ids are derived from fixed names, so successive pages
 * describe the same messages.
 */
#include "communications/discussion/ContextDiscussionState.h"

#include <QCoro/QCoroTask>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

const QUuid kActor = QUuid::createUuidV5(QUuid(), QStringLiteral("context-bench/actor"));
const QUuid kTenant = QUuid::createUuidV5(QUuid(), QStringLiteral("context-bench/tenant"));
const QUuid kSubject = QUuid::createUuidV5(QUuid(), QStringLiteral("context-bench/subject"));

// A version 5 UUID is a hash of its name, so equal names give equal ids: "m9" is the same message
// whether it is listed or replied to, and in every rebuilt page.
QString benchId(const QString &what)
{
    return QUuid::createUuidV5(QUuid(), what).toString(QUuid::WithoutBraces);
}

// A page of 1,000 messages, each with a reaction and a mention, every tenth a
// reply; `edited` changes the last one so the store takes the page.
QByteArray pageBytes(int edited)
{
    QJsonArray messages;
    for (int n = 1; n <= 1000; ++n) {
        // Only message 1000 takes its revision from `edited`; the other 999 are identical from
        // page to page. Authors are p0 to p6 and mentions p0 to p4, so both stay within the people
        // listed below.
        QJsonObject message{{"id", benchId(QStringLiteral("m%1").arg(n))},
                            {"sequence", n},
                            {"revision", n == 1000 ? edited : 1},
                            {"actor_id", benchId(QStringLiteral("p%1").arg(n % 7))},
                            {"actor_kind", "operator"},
                            {"actor_name", QStringLiteral("Colleague %1").arg(n % 7)},
                            {"body", QStringLiteral("Message %1 about the shoot, the ferry & the light").arg(n)},
                            {"created_at", "2026-03-01T10:00:00.123Z"},
                            {"reactions", QJsonArray{QJsonObject{{"emoji", "👍"}, {"count", 2}, {"mine", n % 2 == 0}}}},
                            {"mentions", QJsonArray{QJsonObject{{"id", benchId(QStringLiteral("p%1").arg(n % 5))},
                                                                {"label", "Rhea Vance"},
                                                                {"inline", true}}}}};
        // Message 10 replies to m9, message 20 to m19: the target is always in the same page.
        if (n % 10 == 0)
            message.insert("reply", QJsonObject{{"available", true}, {"message_id", benchId(QStringLiteral("m%1").arg(n - 1))},
                                                {"excerpt", "An earlier message"}});
        messages.append(message);
    }
    QJsonArray people;
    for (int n = 0; n < 7; ++n)
        people.append(QJsonObject{{"id", benchId(QStringLiteral("p%1").arg(n))}, {"name", QStringLiteral("Colleague %1").arg(n)}});
    // Subject, tenant and actor are the ids the benchmark passes to open().
    const QJsonObject page{{"subject_type", "editorial_story"},
                           {"subject_id", kSubject.toString(QUuid::WithoutBraces)},
                           {"tenant_id", kTenant.toString(QUuid::WithoutBraces)},
                           {"actor_id", kActor.toString(QUuid::WithoutBraces)},
                           {"title", "The Northern Coast"},
                           {"kind", "Story"},
                           {"thread_id", benchId(QStringLiteral("thread"))},
                           {"audience", "internal"},
                           {"audience_revision", 1},
                           {"access_revision", "a1"},
                           {"can_post", true},
                           {"can_manage", true},
                           {"messages", messages},
                           {"has_earlier", true},
                           {"following", true},
                           {"read_sequence", 998},
                           {"people", people},
                           {"grants", QJsonArray{}},
                           {"branches", QJsonArray{}}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// The pointer is taken by value so that the coroutine's frame keeps the buffer alive; the bytes
// are those it holds when the coroutine runs.
QCoro::Task<QByteArray> answered(std::shared_ptr<QByteArray> body)
{
    co_return *body;
}

QCoro::Task<ContextSavedInput> emptyInput()
{
    co_return ContextSavedInput{};
}

QCoro::Task<void> nothingToSave()
{
    co_return;
}

// The read's decoding and the store's merge of the page (compared with the
// page shown, published as it differs), the bytes already received.
void BM_ContextPageDecodedAndMerged(benchmark::State &state)
{
    // Shared with the read callback, which therefore serves whatever bytes were last put here.
    auto body = std::make_shared<QByteArray>(pageBytes(1));
    ContextInputHooks hooks;
    hooks.read = [](QString) { return emptyInput(); };
    hooks.save = [](ContextSavedInput, QString) { return nothingToSave(); };
    hooks.scheduleSave = [](ContextSavedInput, QString, std::function<void(bool)> complete) { complete(true); };
    ContextDiscussionState store([body](QString, ContextValue::Object) { return answered(body); }, hooks);
    QCoro::waitFor(store.open({QStringLiteral("editorial_story"), kSubject}, std::nullopt, kActor, kTenant));
    if (!store.page() || store.page()->messages.size() != 1000) {
        state.SkipWithError("the page was not applied");
        return;
    }
    // Matches the revision already opened; the increment comes first, so the first timed read
    // brings revision 2.
    int edited = 1;
    for (auto _ : state) {
        // Building the JSON is kept out of the timing.
        state.PauseTiming();
        *body = pageBytes(++edited);
        state.ResumeTiming();
        QCoro::waitFor(store.read());
        benchmark::DoNotOptimize(store.page()->messages.last().revision);
    }
    // Had a read left the old page in place, the revision would lag behind `edited` and the timing
    // would not cover a merge.
    if (store.page()->messages.last().revision != edited)
        state.SkipWithError("the last page was not merged");
}
BENCHMARK(BM_ContextPageDecodedAndMerged)->Unit(benchmark::kMillisecond);

} // namespace
