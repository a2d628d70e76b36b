// The Contacts page with 50,000 people (20,000 member connections, 30,000
// legacy contacts), shown offscreen at 1280 by 800:
// - first paint: the table's model filled with a new list of the store and
//   the rows on screen painted;
// - scroll: the whole list, top to bottom, one viewport per frame, each
//   frame painted (median and worst frame as counters);
// - keystroke: one character typed into the search field, the store's list
//   rebuilt and the rows painted again;
// - a portrait arriving: one shown row changed and the rows painted again.

#include "design/table/PaintedTable.h"
#include "directory/DirectoryState.h"
#include "directory/views/ContactsTableModel.h"
#include "directory/views/module/ContactsView.h"
#include "directory/views/DirectorySearchToolbar.h"
#include "platform/json/JsonReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollBar>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

constexpr int kMembers = 20000;
constexpr int kLegacy = 30000;

const char *const kFirst[] = {"Ada", "Bram", "Cleo", "Dario", "Elin", "Farah", "Gus", "Hana", "Ivo", "Jun",
                              "Kai", "Lena", "Mara", "Nico", "Odile", "Pia", "Quinn", "Rosa", "Sami", "Tove"};
const char *const kLast[] = {"Albers", "Brandt", "Costa", "Dubois", "Eriksen", "Fontaine", "Greco", "Holm",
                             "Ito", "Jansen", "Kowalski", "Lindqvist", "Moreau", "Nakamura", "Okafor", "Petrov"};
const char *const kCities[] = {"Paris", "Milan", "London", "Lisbon", "Berlin", "Copenhagen", "New York", "Tokyo"};

QString personName(int n)
{
    return QString::fromLatin1(kFirst[n % 20]) + QLatin1Char(' ') + QString::fromLatin1(kLast[(n / 20) % 16])
           + QLatin1Char(' ') + QString::number(n);
}

QList<DirectoryMember> benchMembers(int salt)
{
    QList<DirectoryMember> out;
    out.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i) {
        const QJsonObject row{{QStringLiteral("connection_id"), QStringLiteral("c%1").arg(i)},
                              {QStringLiteral("member_id"), QStringLiteral("m%1-%2").arg(i).arg(salt)},
                              {QStringLiteral("display_name"), personName(i)},
                              {QStringLiteral("is_vip"), i % 11 == 0},
                              {QStringLiteral("relationship_status"), i % 3 ? QStringLiteral("confirmed")
                                                                            : QStringLiteral("direct")},
                              {QStringLiteral("connected_since"), QStringLiteral("2025-01-01T00:00:00Z")},
                              {QStringLiteral("tenant_is_vip"), i % 11 == 0},
                              {QStringLiteral("pending_active_upgrade"), false},
                              {QStringLiteral("primary_city"), QString::fromLatin1(kCities[i % 8])},
                              {QStringLiteral("presence_city"), QString::fromLatin1(kCities[(i / 8) % 8])},
                              {QStringLiteral("role_title"), QStringLiteral("Photographer")}};
        out.append(DirectoryMember::fromJson(JsonReader(row)));
    }
    return out;
}

QList<LegacyContact> benchLegacy()
{
    QList<LegacyContact> out;
    out.reserve(kLegacy);
    for (int i = 0; i < kLegacy; ++i) {
        LegacyContact c;
        c.id = QUuid::createUuid();
        c.displayName = personName(kMembers + i);
        c.firstName = c.displayName;
        c.organization = QStringLiteral("Studio %1").arg(i % 400);
        c.roleTitle = QStringLiteral("Producer");
        c.city = QString::fromLatin1(kCities[i % 8]);
        c.primaryEmail = QStringLiteral("person%1@studio.test").arg(i);
        out.append(c);
    }
    return out;
}

struct ContactsBench
{
    ContactsBench()
    {
        membersA = benchMembers(0);
        membersB = benchMembers(1);
        legacy = benchLegacy();
        store.applyBook(membersA, legacy);
        page = std::make_unique<ContactsView>(store, TenantContext{}, nullptr);
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
    }

    QWidget *viewport() const { return page->table()->listView()->viewport(); }

    DirectoryState store;
    QList<DirectoryMember> membersA;
    QList<DirectoryMember> membersB;
    QList<LegacyContact> legacy;
    std::unique_ptr<ContactsView> page;
};

ContactsBench &bench()
{
    static ContactsBench *shared = new ContactsBench;
    return *shared;
}

void BM_ContactsFirstPaint(benchmark::State &state)
{
    ContactsBench &b = bench();
    // Two different lists of the store (built outside the timing): each
    // iteration fills the table's model with the other one and paints.
    b.store.applyBook(b.membersB, b.legacy);
    const ContactRows other = b.store.unifiedContacts();
    b.store.applyBook(b.membersA, b.legacy);
    const ContactRows first = b.store.unifiedContacts();
    ContactsTableModel *model = b.page->model();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        model->setContacts(flip ? other : first);
        b.viewport()->repaint();
    }
    state.counters["rows"] = double(model->rowCount());
}
BENCHMARK(BM_ContactsFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ContactsScrollTopToBottom(benchmark::State &state)
{
    ContactsBench &b = bench();
    QScrollBar *bar = b.page->table()->listView()->verticalScrollBar();
    orvo::view_bench::measureScrollTopToBottom(state, bar, b.viewport());
}
BENCHMARK(BM_ContactsScrollTopToBottom)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ContactsSearchKeystroke(benchmark::State &state)
{
    ContactsBench &b = bench();
    b.store.applyBook(b.membersA, b.legacy);
    QLineEdit *field = b.page->toolbar()->field();
    const QStringList steps{QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"), QStringLiteral("ma"),
                            QStringLiteral("m"), QString()};
    int i = 0;
    double worst = 0;
    double edits = 0;
    double paints = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // What a keystroke does: the field's edit reaches the store, the page
        // takes the new list, and the rows are painted.
        field->setText(steps[i % steps.size()]);
        emit field->textEdited(field->text());
        const qint64 edited = timer.nsecsElapsed();
        b.viewport()->repaint();
        const qint64 total = timer.nsecsElapsed();
        edits += double(edited) / 1e6;
        paints += double(total - edited) / 1e6;
        worst = std::max(worst, double(total) / 1e6);
        ++i;
    }
    state.counters["worst_ms"] = worst;
    state.counters["edit_and_list_ms"] = i ? edits / i : 0;
    state.counters["paint_ms"] = i ? paints / i : 0;
}
BENCHMARK(BM_ContactsSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(30);

// The first keystroke after a book is applied (a refresh landing while the
// operator types): the store has just built the table and is still folding
// the rows' search texts on its helper thread. Each iteration applies the
// other book outside the timing, then types one letter into the field.
void BM_ContactsFirstKeystrokeAfterBook(benchmark::State &state)
{
    ContactsBench &b = bench();
    QLineEdit *field = b.page->toolbar()->field();
    orvo::view_bench::FrameTimes frames;
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        field->clear();
        emit field->textEdited(field->text());
        flip = !flip;
        b.store.applyBook(flip ? b.membersB : b.membersA, b.legacy);
        b.viewport()->repaint();
        state.ResumeTiming();
        frames.start();
        field->setText(QStringLiteral("m"));
        emit field->textEdited(field->text());
        b.viewport()->repaint();
        frames.stop();
    }
    field->clear();
    emit field->textEdited(field->text());
    frames.report(state);
}
BENCHMARK(BM_ContactsFirstKeystrokeAfterBook)->Unit(benchmark::kMillisecond)->Iterations(20);

// A portrait arriving: the model says one shown row changed (as its
// portrait's load does) and the rows are painted again.
void BM_ContactsPortraitArrives(benchmark::State &state)
{
    ContactsBench &b = bench();
    ContactsTableModel *model = b.page->model();
    int i = 0;
    for (auto _ : state) {
        const QModelIndex at = model->index(i++ % 10);
        emit model->dataChanged(at, at, {Qt::DecorationRole});
        b.viewport()->repaint();
    }
    state.counters["rows"] = double(model->rowCount());
}
BENCHMARK(BM_ContactsPortraitArrives)->Unit(benchmark::kMillisecond)->Iterations(30);

// The store's share of a keystroke: the same steps on a store of its own,
// with no page, its list rebuilt and nothing painted.
void BM_StoreSearchKeystrokeAlone(benchmark::State &state)
{
    ContactsBench &b = bench();
    DirectoryState alone;
    alone.applyBook(b.membersA, b.legacy);
    (void)alone.unifiedContacts();
    const QStringList steps{QStringLiteral("m"), QStringLiteral("ma"), QStringLiteral("mar"), QStringLiteral("ma"),
                            QStringLiteral("m"), QString()};
    int i = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        alone.setConnectionsSearch(steps[i % steps.size()]);
        benchmark::DoNotOptimize(alone.unifiedContacts().size());
        worst = std::max(worst, double(timer.nsecsElapsed()) / 1e6);
        ++i;
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StoreSearchKeystrokeAlone)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
