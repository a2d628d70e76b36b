// The CSV import's review at 10,000, 25,000 and 50,000 rows (the rows
// classified by the store against the stand-in's demo Directory, in this
// process), shown offscreen at the wizard's 740 by 680:
// - shown: the review built over the store's previews and its first screen
//   of rows painted (goal: under 0.5 s at 10,000 rows, usable at 50,000);
// - tick: one row's box clicked, the store's preview changed, the review
//   following and its rows painted again (goal: under 16 ms at 10,000 rows);
// - end: the wizard over a written file, [ IMPORT n CONTACTS ] pressed on the
//   review until the summary is painted, the bulk call answered at once by a
//   canned answer and the stand-in on a thread of its own, so the time is the
//   console's: beside it the review (CONTINUE on the mapping until the
//   classified review is painted) and the longest turn of the event loop in
//   each (goal: the end no longer than the review, no turn over 100 ms).

#include "directory/DirectoryState.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportReview.h"
#include "directory/views/import/CsvImportWizardView.h"
#include "localbackend/rest/RestService.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/Await.h"
#include "support/InProcessBackendHttp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

using namespace orvo;

// One stand-in with the demo Directory and a store that classified a file
// of `rows` people (one in four an address of the demo's book).
struct ClassifiedFile
{
    explicit ClassifiedFile(int rows)
    {
        if (!backend.start())
            return;
        localbackend::DemoWorkspace demo;
        demo.install(backend);
        http = bench::inProcessHttp(backend, &network, bench::inProcessUserToken(backend));
        store = std::make_unique<DirectoryState>(*http);
        QList<CSVImportRow> built;
        built.reserve(rows);
        for (int i = 0; i < rows; ++i) {
            CSVImportRow row;
            row.id = QUuid::createUuid();
            row.firstName = QStringLiteral("Person%1").arg(i);
            row.lastName = QStringLiteral("Imported");
            row.fields.primaryEmail = QStringLiteral("person%1@import.test").arg(i);
            row.fields.organization = QStringLiteral("Studio %1").arg(i % 40);
            row.fileLine = i + 2;
            row.fileLastLine = i + 2;
            built.append(row);
        }
        store->setImportParsedRows(built);
        orvo::test::await(store->classifyImportRows(built), std::chrono::seconds(120));
        wizard = std::make_unique<CsvImportWizardModel>(*store, localbackend::demo::tenantId());
        started = store->importPreviews().size() == rows;
    }

    localbackend::LocalBackend backend;
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
    std::unique_ptr<DirectoryState> store;
    std::unique_ptr<CsvImportWizardModel> wizard;
    bool started = false;
};

ClassifiedFile &classified(int rows)
{
    static std::map<int, std::unique_ptr<ClassifiedFile>> files;
    std::unique_ptr<ClassifiedFile> &file = files[rows];
    if (!file)
        file = std::make_unique<ClassifiedFile>(rows);
    return *file;
}

void BM_ImportReviewShown(benchmark::State &state)
{
    ClassifiedFile &file = classified(int(state.range(0)));
    if (!file.started) {
        state.SkipWithError("the file was not classified");
        return;
    }
    for (auto _ : state) {
        auto page = std::make_unique<CsvImportReviewPage>(*file.wizard);
        page->resize(740, 560);
        page->show();
        page->sync();
        page->listView()->viewport()->repaint();
        benchmark::DoNotOptimize(page->rowModel()->rowCount());
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(file.store->importPreviews().size());
}

void BM_ImportReviewTick(benchmark::State &state)
{
    ClassifiedFile &file = classified(int(state.range(0)));
    if (!file.started) {
        state.SkipWithError("the file was not classified");
        return;
    }
    CsvImportReviewPage page(*file.wizard);
    page.resize(740, 560);
    page.show();
    page.sync();
    QObject::connect(file.store.get(), &WorkspaceStore::changed, &page, &CsvImportReviewPage::sync);
    QCoreApplication::processEvents();
    int row = 0;
    for (auto _ : state) {
        QTest::mouseClick(page.listView()->viewport(), Qt::LeftButton, {}, page.tickRect(row).center());
        page.listView()->viewport()->repaint();
        row = (row + 1) % 8;
    }
    state.counters["rows"] = double(file.store->importPreviews().size());
}

// The longest time between two turns of the event loop while it runs: a
// timer of no interval fires once per turn.
class LoopGaps
{
public:
    LoopGaps()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Milliseconds; the time since the last turn counts too.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

bool turnUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 300000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A stand-in with the demo Directory on a thread of its own, the bulk call
// answered at once with as many ids as rows sent, and a file of `rows` people
// written as a spreadsheet does (one in ten with a note of two lines).
struct ImportRun
{
    explicit ImportRun(int rows)
    {
        if (!backend.start() || !folder.isValid())
            return;
        localbackend::DemoWorkspace demo;
        demo.install(backend);
        localbackend::RestService *rest = backend.service<localbackend::RestService>();
        if (!rest)
            return;
        rest->setRpc(QStringLiteral("orvo_tovel_bulk_create_legacy_contacts"), [](const localbackend::RpcCall &call) {
            const qsizetype sent = call.params.value(QStringLiteral("p_rows")).toArray().size();
            QJsonArray ids;
            for (qsizetype i = 0; i < sent; ++i)
                ids.append(QUuid::createUuid().toString(QUuid::WithoutBraces));
            return localbackend::RpcResult::value(QJsonObject{{QStringLiteral("imported_count"), sent},
                                                              {QStringLiteral("skipped_count"), 0},
                                                              {QStringLiteral("failed_count"), 0},
                                                              {QStringLiteral("total_rows"), sent},
                                                              {QStringLiteral("imported_ids"), ids}});
        });
        http = bench::inProcessHttp(backend, &network, bench::inProcessUserToken(backend));
        store = std::make_unique<DirectoryState>(*http);
        path = folder.filePath(QStringLiteral("people.csv"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        QByteArray text = "First Name,Last Name,Email,Organization,Notes\n";
        for (int i = 0; i < rows; ++i) {
            const QByteArray n = QByteArray::number(i);
            const QByteArray email = i % 4 == 0 ? "person" + n + "@example.test" : "person" + n + "@import.test";
            text += "Person" + n + ",Imported," + email + ",Studio " + QByteArray::number(i % 40)
                + (i % 10 == 0 ? ",\"Met at the fair, 2025\nPrefers e-mail\"\n" : ",\n");
        }
        file.write(text);
        file.close();
        thread.start();
        backend.moveWithServicesToThread(&thread);
        started = true;
    }
    ~ImportRun()
    {
        if (!thread.isRunning())
            return;
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &backend, [this, home] { backend.moveWithServicesToThread(home); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    localbackend::LocalBackend backend;
    QThread thread;
    QTemporaryDir folder;
    QString path;
    GuardedNetworkAccessManager network;
    std::unique_ptr<BackendHttp> http;
    std::unique_ptr<DirectoryState> store;
    bool started = false;
};

void BM_ImportEnd(benchmark::State &state)
{
    const int rows = int(state.range(0));
    ImportRun run(rows);
    if (!run.started) {
        state.SkipWithError("the stand-in or the file was not made");
        return;
    }
    LoopGaps gaps;
    std::vector<double> reviews;
    std::vector<double> reviewGaps;
    std::vector<double> endGaps;
    for (auto _ : state) {
        state.PauseTiming();
        CsvImportWizardView::FilePanels panels;
        panels.chooseCsv = [path = run.path](QWidget *) { return std::optional<QString>(path); };
        auto view = std::make_unique<CsvImportWizardView>(*run.store, localbackend::demo::tenantId(), panels);
        view->resize(740, 680);
        view->show();
        CsvImportWizardModel &wizard = view->model();
        view->chooseFile();
        auto *forward = view->findChild<QAbstractButton *>(QStringLiteral("forward"));
        if (!forward || !turnUntil([&] { return wizard.step() == CSVImportStep::mapping; })) {
            state.SkipWithError("the file was not read");
            return;
        }
        QElapsedTimer review;
        review.start();
        gaps.start();
        forward->click();
        const bool classified = turnUntil([&] {
            return !run.store->importClassifying() && run.store->importPreviews().size() == rows;
        });
        view->repaint();
        reviewGaps.push_back(gaps.stop());
        reviews.push_back(double(review.nsecsElapsed()) / 1e6);
        if (!classified || wizard.includedCount() == 0) {
            state.SkipWithError("the file was not classified");
            return;
        }
        state.ResumeTiming();

        gaps.start();
        forward->click();
        const bool ended = turnUntil([&] { return wizard.step() == CSVImportStep::summary; });
        view->repaint();
        state.PauseTiming();
        endGaps.push_back(gaps.stop());
        if (!ended || !run.store->importSummary() || run.store->importSummary()->importedCount == 0) {
            state.SkipWithError("the import did not end on its summary");
            return;
        }
        wizard.closeWizard();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto worst = [](const std::vector<double> &values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    std::vector<double> sorted = reviews;
    std::sort(sorted.begin(), sorted.end());
    state.counters["rows"] = rows;
    state.counters["review_median_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    state.counters["review_longest_turn_ms"] = worst(reviewGaps);
    state.counters["end_longest_turn_ms"] = worst(endGaps);
}

BENCHMARK(BM_ImportReviewShown)->Arg(10000)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportReviewTick)->Arg(10000)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ImportEnd)->Arg(10000)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
