// The CSV import's review at 10,000 and 50,000 rows (the rows classified by
// the store against the stand-in's demo Directory, in this process), shown
// offscreen at the wizard's 740 by 680:
// - shown: the review built over the store's previews and its first screen
//   of rows painted (goal: under 0.5 s at 10,000 rows, usable at 50,000);
// - tick: one row's box clicked, the store's preview changed, the review
//   following and its rows painted again (goal: under 16 ms at 10,000 rows).

#include "directory/DirectoryState.h"
#include "directory/csv/CsvImportWizardModel.h"
#include "directory/views/import/CsvImportReview.h"
#include "localbackend/DemoWorkspace.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "support/Await.h"
#include "support/InProcessBackendHttp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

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

BENCHMARK(BM_ImportReviewShown)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportReviewTick)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
