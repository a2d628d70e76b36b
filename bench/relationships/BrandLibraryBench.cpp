#include "../views/ScrollBench.h"
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/BrandOrganisationList.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QPainter>
#include <QUuid>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QString brandBenchId(int kind, int n)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("brand-bench/%1/%2").arg(kind).arg(n)).toString(QUuid::WithoutBraces);
}

// A library of 2,000 organisations (one in ten archived), each with a contact.
TovelRelationshipWorkspace brandBenchWorkspace()
{
    static const char *const words[] = {"Atelier", "Maison", "Studio", "Northlight", "Salt", "Cedar", "Orchard", "Kiln"};
    QJsonArray brands, associations;
    for (int n = 0; n < 2000; ++n) {
        brands.append(QJsonObject{{"id", brandBenchId(1, n)},
                                  {"name", QStringLiteral("%1 %2 %3").arg(QLatin1String(words[n % 8]),
                                                                         QLatin1String(words[(n / 8) % 8])).arg(n)},
                                  {"revision", 1}, {"archived", n % 10 == 0}});
        associations.append(QJsonObject{{"id", brandBenchId(2, n)}, {"brand_id", brandBenchId(1, n)}, {"kind", "contact"},
                                        {"association", "works_for"}, {"role_title", "Press"}, {"scope", ""},
                                        {"provenance", "operator"}, {"revision", 1}, {"ended", false},
                                        {"identity", QJsonObject{{"state", "available"}, {"kind", "manual"},
                                                                 {"name", QStringLiteral("Person %1").arg(n)}}}});
    }
    const QJsonObject access{{"tenant_id", brandBenchId(0, 0)}, {"actor_id", brandBenchId(0, 1)}, {"actor_name", "Demo Owner"},
                             {"can_read", true}, {"directory_can_write", true}, {"editorial_can_read", true},
                             {"editorial_can_write", true}};
    const QJsonObject answer{{"issues", QJsonArray()}, {"agencies", QJsonArray()}, {"agency_associations", QJsonArray()},
                             {"agency_contacts", QJsonArray()}, {"access", access}, {"brands", brands},
                             {"associations", associations}, {"relationships", QJsonArray()},
                             {"representatives", QJsonArray()}, {"opportunities", QJsonArray()}, {"events", QJsonArray()}};
    return TovelRelationshipWorkspace::readAnswer(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

struct BrandBenchStage
{
    InMemoryKeychainStore keychain;
    TovelRelationshipState store{std::make_shared<EditorialService>(), keychain};
    BrandBenchStage() { store.adoptWorkspace(brandBenchWorkspace(), false); }
};

// The list as the operator sees it: its rows in view painted.
void brandBenchPaint(TovelBrandLibraryView &view, QImage &target)
{
    QListView *list = view.list();
    list->doItemsLayout();
    QPainter painter(&target);
    list->viewport()->render(&painter);
}

// Goal: a keystroke in the search of a 2,000-organisation library filters,
// sorts and repaints the list in under 16 ms.
void BM_BrandLibrarySearchKeystroke(benchmark::State &state)
{
    BrandBenchStage stage;
    TovelBrandLibrary library(stage.store, {});
    TovelBrandLibraryView view(&library);
    view.resize(1100, 760);
    QImage target(view.list()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QStringList queries{QStringLiteral("a"), QStringLiteral("at"), QStringLiteral("ate"), QStringLiteral("atel"),
                              QStringLiteral("ate"), QStringLiteral("at")};
    qsizetype n = 0;
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        library.setQuery(queries.at(n++ % queries.size()));
        brandBenchPaint(view, target);
        frames.stop();
    }
    frames.report(state);
    state.counters["rows"] = static_cast<double>(view.listModel()->rowCount());
}
BENCHMARK(BM_BrandLibrarySearchKeystroke)->Unit(benchmark::kMillisecond);

// Goal: the library screen built over 2,000 organisations with its list
// painted for the first time in under 16 ms.
void BM_BrandLibraryListFirstPaint(benchmark::State &state)
{
    BrandBenchStage stage;
    QImage target(QSize(340, 600), QImage::Format_ARGB32_Premultiplied);
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        auto library = std::make_unique<TovelBrandLibrary>(stage.store, TovelBrandLibrary::Opener{});
        auto view = std::make_unique<TovelBrandLibraryView>(library.get());
        view->resize(1100, 760);
        brandBenchPaint(*view, target);
        frames.stop();
        // The screen's teardown is not its first frame.
        state.PauseTiming();
        view.reset();
        library.reset();
        state.ResumeTiming();
    }
    frames.report(state);
}
BENCHMARK(BM_BrandLibraryListFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
