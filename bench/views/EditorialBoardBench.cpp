// The By Issue board of a large Issue: 40 chapters of 10 positions (half of
// them filled) and 300 unassigned Stories, shown offscreen at 1280 by 800:
// - first paint: the page made over the store that already holds the board
//   (as when the operator opens By Issue) and painted. The answer's decode is
//   not in it: it runs when the answer arrives, timed apart below;
// - the answer read: the board's read answered and decoded into the store, on
//   the GUI thread, alternating two boards so each read is new to the store;
// - a drop's re-layout: the board read again after one Story moved into a
//   slot (the store's new snapshot), laid out and the view painted.
// The budget for each is one frame, 16 ms.
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "publishing/desk/EditorialDeskState.h"
#include "support/Await.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QString boardBenchId(int kind, int n)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("board/%1/%2").arg(kind).arg(n)).toString(QUuid::WithoutBraces);
}

const QString kBoardBenchTenant = boardBenchId(0, 0);
const QString kBoardBenchActor = boardBenchId(0, 1);
const QString kBoardBenchIssue = boardBenchId(1, 0);
constexpr int kBoardBenchChapters = 40;
constexpr int kBoardBenchSlotsPerChapter = 10;
constexpr int kBoardBenchUnassigned = 300;
constexpr int kBoardBenchPlaced = kBoardBenchChapters * kBoardBenchSlotsPerChapter / 2;

QJsonObject boardBenchAnswer(qint64 revision, int moved)
{
    QJsonArray chapters, slotRows, assignments;
    for (int c = 0; c < kBoardBenchChapters; ++c) {
        chapters.append(QJsonObject{{"id", boardBenchId(2, c)}, {"tenant_id", kBoardBenchTenant},
                                    {"issue_id", kBoardBenchIssue}, {"title", QStringLiteral("Chapter %1").arg(c + 1)},
                                    {"position", c}, {"archived", false}});
        for (int s = 0; s < kBoardBenchSlotsPerChapter; ++s) {
            const int n = c * kBoardBenchSlotsPerChapter + s;
            slotRows.append(QJsonObject{{"id", boardBenchId(3, n)}, {"tenant_id", kBoardBenchTenant},
                                        {"issue_id", kBoardBenchIssue}, {"chapter_id", boardBenchId(2, c)},
                                        {"title", QStringLiteral("Position %1").arg(n + 1)}, {"format_id", QJsonValue()},
                                        {"recurring", s == 0}, {"position", n}, {"archived", false}});
        }
    }
    const int total = kBoardBenchPlaced + kBoardBenchUnassigned;
    for (int n = 0; n < total; ++n) {
        // Every other slot holds one of the first Stories; `moved` more go in.
        const bool placed = n < kBoardBenchPlaced + moved;
        const int slot = n < kBoardBenchPlaced ? 2 * n : 2 * (n - kBoardBenchPlaced) + 1;
        assignments.append(QJsonObject{{"id", boardBenchId(4, n)}, {"issue_id", kBoardBenchIssue}, {"is_cover", n == 0},
                                       {"slot_id", placed ? QJsonValue(boardBenchId(3, slot)) : QJsonValue()},
                                       {"position", n}});
    }
    return {{"issue_id", kBoardBenchIssue}, {"revision", revision}, {"chapters", chapters},
            {"slots", slotRows},          {"assignments", assignments}, {"undo", QJsonValue()}};
}

// Answers the desk's procedures from memory: what is measured is the page's
// own layout and painting, not the network.
class BoardBenchClient final : public EditorialClient
{
public:
    QByteArray board = QJsonDocument(boardBenchAnswer(1, 0)).toJson(QJsonDocument::Compact);

    QCoro::Task<QByteArray> rpcData(QString name, EditorialJSON::Object, CancelToken) override
    {
        const QJsonObject access{{"tenant_id", kBoardBenchTenant}, {"actor_id", kBoardBenchActor},
                                 {"actor_name", "Demo Owner"},   {"level", "manage"},
                                 {"can_read", true},             {"can_write", true},
                                 {"can_manage", true},           {"access_revision", "1"}};
        QJsonObject answer;
        if (name == QLatin1String(EditorialDeskState::kAccessProcedure)) {
            answer = access;
        } else if (name == QLatin1String(EditorialDeskState::kBoardProcedure)) {
            // A copy: the promise moves what it is given.
            QByteArray body = board;
            co_return body;
        } else if (name == QLatin1String(EditorialDeskState::kStoriesProcedure)) {
            QJsonArray stories;
            for (int n = 0; n < kBoardBenchPlaced + kBoardBenchUnassigned; ++n)
                stories.append(QJsonObject{{"id", boardBenchId(4, n)}, {"tenant_id", kBoardBenchTenant},
                                           {"title", QStringLiteral("Story %1").arg(n)}, {"concept", ""},
                                           {"owner_name", "Demo Owner"}, {"owner_eligible", true},
                                           {"issue_id", kBoardBenchIssue}, {"stage", "planning"},
                                           {"archived", false}, {"revision", 2},
                                           {"created_at", "2026-11-02T09:00:00Z"}, {"commissioning_available", true}});
            answer = {{"stories", stories},      {"candidates", QJsonArray()}, {"outputs", QJsonArray()},
                      {"owners", QJsonArray()}, {"formats", QJsonArray()},    {"history", QJsonArray()}};
        } else {
            const QJsonArray issues{QJsonObject{{"id", kBoardBenchIssue}, {"name", "Spring"}, {"revision", 1},
                                                {"archived", false}}};
            answer = {{"access", access}, {"issues", issues}, {"selected_issue_id", kBoardBenchIssue},
                      {"entries", QJsonArray()}};
        }
        co_return QJsonDocument(answer).toJson(QJsonDocument::Compact);
    }
};

struct BoardBenchPage
{
    InMemoryKeychainStore keychain;
    std::shared_ptr<BoardBenchClient> client = std::make_shared<BoardBenchClient>();
    EditorialDeskState desk{client, keychain};
    std::unique_ptr<EditorialPersistentBoard> page;
    QImage frame{1280, 800, QImage::Format_ARGB32_Premultiplied};

    BoardBenchPage()
    {
        desk.setBoardMaker([this] { return std::make_unique<EditorialBoardState>(desk); });
        desk.adoptTenant(QUuid(kBoardBenchTenant));
        desk.showPage(QStringLiteral("By Issue"));
        desk.storyReadsRequested = true;
        test::await(desk.load(false, false, false));
    }
    EditorialBoardState &board() { return static_cast<EditorialBoardState &>(desk.board()); }
    void paint()
    {
        QPainter painter(&frame);
        page->render(&painter);
    }
};

void BM_EditorialBoardFirstPaint(benchmark::State &state)
{
    BoardBenchPage bench;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        bench.page = std::make_unique<EditorialPersistentBoard>(
            bench.desk, bench.board(), [] { return TovelSessionGate::open; }, nullptr, [](EditorialBoardEditor) {});
        bench.page->resize(1280, 800);
        bench.paint();
        frames.stop();
        state.PauseTiming();
        bench.page.reset();
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(bench.board().visibleSlots().size() + bench.board().unassignedStories().size());
    frames.report(state);
}
BENCHMARK(BM_EditorialBoardFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EditorialBoardAnswerRead(benchmark::State &state)
{
    BoardBenchPage bench;
    const QByteArray first = bench.client->board;
    const QByteArray second = QJsonDocument(boardBenchAnswer(2, 1)).toJson(QJsonDocument::Compact);
    qint64 reads = 0;
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        bench.client->board = ++reads % 2 ? second : first;
        frames.start();
        test::await(bench.board().refresh());
        frames.stop();
    }
    if (!bench.board().record() || bench.board().record()->revision != (reads % 2 ? 2 : 1))
        state.SkipWithError("the store did not take the board it read");
    state.counters["bytes"] = static_cast<double>(first.size());
    frames.report(state);
}
BENCHMARK(BM_EditorialBoardAnswerRead)->Unit(benchmark::kMillisecond);

void BM_EditorialBoardDropRelayout(benchmark::State &state)
{
    BoardBenchPage bench;
    bench.page = std::make_unique<EditorialPersistentBoard>(
        bench.desk, bench.board(), [] { return TovelSessionGate::open; }, nullptr, [](EditorialBoardEditor) {});
    bench.page->resize(1280, 800);
    bench.paint();
    qint64 revision = 1;
    const EditorialBoardSnapshot before = EditorialBoardRecord::decode(bench.client->board).toSnapshot();
    const EditorialBoardSnapshot after =
        EditorialBoardRecord::decode(QJsonDocument(boardBenchAnswer(2, 1)).toJson(QJsonDocument::Compact)).toSnapshot();
    orvo::view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        // The desk's re-read after the drop's receipt brings the moved Story.
        bench.board().applyCachedSnapshot(++revision % 2 ? before : after);
        bench.paint();
        frames.stop();
    }
    frames.report(state);
}
BENCHMARK(BM_EditorialBoardDropRelayout)->Unit(benchmark::kMillisecond);

} // namespace
