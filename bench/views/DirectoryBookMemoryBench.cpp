// The Directory with a contact book of 50,000 and of 200,000 people as the
// console holds it, the stand-in in a process of its own so the memory
// counted is the console side's alone:
// - the book shown from the disk copy (read, decoded, applied, the contacts
//   table built) and the Contacts page open at 1280 by 800; the first
//   keystroke on it; then the page scrolled top to bottom (200 steps, each
//   painted and timed as a frame);
// - then the refresh the console runs next: the whole book walked from the
//   stand-in over TLS while the disk copy is on screen, applied, and the
//   page scrolled again. The follow-ups that run after the book is published
//   (portrait addresses, member matches of 30,000 addresses, image warm-up)
//   are not waited for.
// Goals at 200,000: resident under 500 MB, the disk copy shown under 400 ms,
// every scroll frame and the first keystroke under 16 ms.
// Counters: the time until the disk copy's book is ready (and its split:
// read and decoded, then the table built after that; the SQLite read of the
// whole copy is timed apart, since it overlaps the decoding) and shown, the
// frames (scroll_ and first_key_: median, worst, CPU),
// the peak resident memory of the first open (the walk and the disk copy
// written, before the measured part), after the disk copy and after the
// refresh, and over the whole run (goal at 200,000: under 400 MB), and
// the resident memory at the start, after the disk copy and at the end. The
// two peaks after the first open are counted from the start of the measured
// part (the disk copy is made first, the event loop let turn until the first
// store's reads have let go, then the high-water mark is reset), so run one
// size at a time (--benchmark_filter=.../200000).

#include "cache/CacheStore.h"
#include "platform/net/QtHttpTransport.h"
#include "design/table/PaintedTable.h"
#include "directory/DirectoryState.h"
#include "directory/records/DirectoryBook.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "directory/views/module/ContactsView.h"
#include "platform/backend/BackendHttp.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/net/QtTls.h"
#include "platform/net/TrustedCertificates.h"
#include "standin/StandInProcess.h"
#include "support/Await.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

// VmHWM or VmRSS of this process, in MB.
double bookBenchMegabytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the high-water mark again from the resident memory now.
void bookBenchResetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Lets the event loop turn after a store has gone, as the console's own loop
// does before it shows a book again: the store's cancelled reads end, and
// let go of what they held, at the loop's next turns. Ends once five turns
// 20 ms apart free nothing more, or after 2 s.
void bookBenchLetGo()
{
    QElapsedTimer clock;
    clock.start();
    double resident = bookBenchMegabytes("VmRSS");
    for (int quiet = 0; quiet < 5 && clock.elapsed() < 2000;) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        malloc_trim(0);
        const double now = bookBenchMegabytes("VmRSS");
        quiet = resident - now < 1.0 ? quiet + 1 : 0;
        resident = now;
        QThread::msleep(20);
    }
}

// Runs the store's contact book load until the book is published.
void bookBenchRefresh(DirectoryState &store)
{
    const qint64 before = store.bookVersion().value_or(-1);
    auto load = std::make_shared<orvo::test::detail::AwaitState<void>>();
    orvo::test::detail::drive<void>(store.refreshContacts(true), load);
    orvo::test::waitUntil(
        [&store, before] { return store.bookVersion().value_or(-1) != before && !store.connectionsLoading(); },
        std::chrono::seconds(300));
}

// Scrolls from top to bottom in 200 even steps, each step painted: every
// part of the book is drawn once, in a few seconds. Each step is a frame.
void bookBenchScroll(ContactsView &page, orvo::view_bench::FrameTimes *frames = nullptr)
{
    QScrollBar *bar = page.table()->listView()->verticalScrollBar();
    QWidget *viewport = page.table()->listView()->viewport();
    constexpr int kSteps = 200;
    for (int step = 0; step <= kSteps; ++step) {
        if (frames)
            frames->start();
        bar->setValue(int(qint64(bar->maximum()) * step / kSteps));
        viewport->repaint();
        if (frames)
            frames->stop();
    }
}

// The first keystroke on the page just shown: one letter typed and the rows
// painted, timed as a frame; returns the part before the paint, in ms. A
// function of its own so a profiler can collect it alone
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*bookBenchFirstKeystroke*').
[[gnu::noinline]] double bookBenchFirstKeystroke(ContactsView &page, orvo::view_bench::FrameTimes &keystroke)
{
    QLineEdit *field = page.toolbar()->field();
    keystroke.start();
    field->setText(QStringLiteral("m"));
    emit field->textEdited(field->text());
    const double listed = keystroke.elapsedMs();
    page.table()->listView()->viewport()->repaint();
    keystroke.stop();
    return listed;
}

// The book of `state.range(0)` people (two fifths members, the rest legacy
// contacts), as the console holds it.
void BM_DirectoryBookOpenAndScrolled(benchmark::State &state)
{
    const int people = int(state.range(0));
    bench::StandInProcess standIn;
    if (!standIn.start(QStringLiteral(ORVO_LOCAL_BACKEND_PATH), people)) {
        state.SkipWithError(standIn.errorString().toStdString().c_str());
        return;
    }
    GuardedNetworkAccessManager network;
    BackendHttp http(standIn.baseUrl, standIn.anonKey, qtHttpTransport(&network));
    http.setSslConfiguration(
        tlsConfiguration(TrustedCertificates::configurationWith(TrustedCertificates::loadPemFile(standIn.caFile))));
    http.setBearerProvider([token = standIn.token]() -> QCoro::Task<QString> { co_return token; });

    // The disk copy an earlier run of the console left.
    QTemporaryDir folder;
    CacheStore cache(folder.path());
    const QString key = QStringLiteral("bench-book");
    {
        DirectoryState first(http);
        bookBenchRefresh(first);
        cache.writeDirectoryScope(key, 1, DirectoryBook::cachePayload(first.connections(), first.legacyContacts()));
    }
    // The first open's own peak (the walk over TLS and the disk copy
    // written), before the measured part starts its mark again.
    const double firstOpenPeak = bookBenchMegabytes("VmHWM");
    // The measured part stands for a later start of the console: what the
    // first store's reads held is let go first (about 100 MB at 200,000,
    // counted as the next start's own before).
    state.counters["rss_first_store_gone_MB"] = bookBenchMegabytes("VmRSS");
    bookBenchLetGo();

    double readyMs = 0;
    double readMs = 0;
    double decodeMs = 0;
    double afterDiskCopy = 0;
    double afterRefresh = 0;
    double scrollMs = 0;
    double shownMs = 0;
    double refreshMs = 0;
    qsizetype rows = 0;
    orvo::view_bench::FrameTimes scrollFrames;
    orvo::view_bench::FrameTimes keystroke;
    for (auto _ : state) {
        bookBenchResetPeak();
        state.counters["rss_start_MB"] = bookBenchMegabytes("VmRSS");
        QElapsedTimer clock;
        clock.start();
        auto store = std::make_unique<DirectoryState>(http);
        {
            // As the console reads it: decoded while it is read.
            std::optional<DirectoryBook> book;
            cache.readDirectoryScopePayload(key, [&book](qsizetype size, const SqliteDatabase::BlobRange &read) {
                book = DirectoryBook::fromStored(size, read);
            });
            store->applyBook(std::move(book->connections), std::move(book->legacy));
        }
        decodeMs = double(clock.nsecsElapsed()) / 1e6;
        store->unifiedContacts();
        readyMs = double(clock.nsecsElapsed()) / 1e6;

        auto page = std::make_unique<ContactsView>(*store, TenantContext{}, nullptr);
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
        const qint64 shown = clock.nsecsElapsed();
        shownMs = double(shown) / 1e6;
        // The first keystroke on the book just shown, then the field emptied.
        QLineEdit *field = page->toolbar()->field();
        state.counters["first_key_edit_and_list_ms"] = bookBenchFirstKeystroke(*page, keystroke);
        field->clear();
        emit field->textEdited(field->text());
        page->table()->listView()->viewport()->repaint();
        const qint64 typed = clock.nsecsElapsed();
        bookBenchScroll(*page, &scrollFrames);
        scrollMs = double(clock.nsecsElapsed() - typed) / 1e6;
        afterDiskCopy = bookBenchMegabytes("VmHWM");
        state.counters["rss_disk_copy_MB"] = bookBenchMegabytes("VmRSS");

        const qint64 scrolled = clock.nsecsElapsed();
        bookBenchRefresh(*store);
        refreshMs = double(clock.nsecsElapsed() - scrolled) / 1e6;
        QApplication::processEvents();
        bookBenchScroll(*page);
        afterRefresh = bookBenchMegabytes("VmHWM");
        rows = store->unifiedContacts().size();
        state.counters["rss_end_MB"] = bookBenchMegabytes("VmRSS");
        state.PauseTiming();
        page.reset();
        store.reset();
        state.ResumeTiming();
    }
    {
        // The SQLite read alone, whole, for comparison.
        QElapsedTimer clock;
        clock.start();
        const std::optional<CachedDirectoryScope> copy = cache.directoryScope(key);
        readMs = double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["table_rows"] = double(rows);
    state.counters["disk_copy_ready_ms"] = readyMs;
    state.counters["disk_copy_read_ms"] = readMs;
    state.counters["disk_copy_decode_ms"] = decodeMs;
    state.counters["peak_disk_copy_MB"] = afterDiskCopy;
    state.counters["peak_after_refresh_MB"] = afterRefresh;
    state.counters["peak_first_open_MB"] = firstOpenPeak;
    // The kernel's high-water marks together cover every moment of the run.
    const double wholeRunPeak = std::max({firstOpenPeak, afterDiskCopy, afterRefresh});
    state.counters["peak_whole_run_MB"] = wholeRunPeak;
    if (people >= 200000)
        bench::goal("peak resident over the whole run", wholeRunPeak, bench::Bound::Below, 400, " MB");
    state.counters["disk_copy_shown_ms"] = shownMs;
    state.counters["scroll_ms"] = scrollMs;
    state.counters["refresh_ms"] = refreshMs;
    scrollFrames.report(state, "scroll_");
    keystroke.report(state, "first_key_");
}
BENCHMARK(BM_DirectoryBookOpenAndScrolled)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
