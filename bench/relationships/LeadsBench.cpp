#include "../support/BenchPortraits.h"
#include "../views/ScrollBench.h"
#include "design/images/OperatorPortrait.h"
#include "design/table/PaintedTable.h"
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "relationships/LeadSteps.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/views/leads/EditorialLeadsView.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUuid>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QString leadsBenchId(int kind, int n)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("leads-bench/%1/%2").arg(kind).arg(n)).toString(QUuid::WithoutBraces);
}

// 5,000 brand leads over 400 brands, a note on every lead.
TovelRelationshipWorkspace leadsBenchWorkspace()
{
    static const char *const words[] = {"Atelier", "Maison", "Studio", "Northlight", "Salt", "Cedar", "Orchard", "Kiln"};
    static const char *const stages[] = {"idea", "preparing", "approached", "discussion", "proposal", "confirmed", "on_hold"};
    QJsonArray brands, relationships, opportunities, events;
    for (int n = 0; n < 400; ++n) {
        brands.append(QJsonObject{{"id", leadsBenchId(1, n)},
                                  {"name", QStringLiteral("%1 %2 %3").arg(QLatin1String(words[n % 8]), QLatin1String(words[(n / 8) % 8])).arg(n)},
                                  {"revision", 1}, {"archived", false}});
        relationships.append(QJsonObject{{"id", leadsBenchId(2, n)}, {"kind", "brand"}, {"brand_id", leadsBenchId(1, n)},
                                         {"archived", false}, {"classification", QStringLiteral("T%1").arg(n % 3 + 1)},
                                         {"revision", 1}});
    }
    for (int n = 0; n < 5000; ++n) {
        opportunities.append(QJsonObject{{"id", leadsBenchId(3, n)}, {"relationship_id", leadsBenchId(2, n % 400)},
                                         {"title", QStringLiteral("Lead %1").arg(n)}, {"summary", ""},
                                         {"stage", stages[n % 7]}, {"next_action", QStringLiteral("Call about %1").arg(n)},
                                         {"next_step_completed", false}, {"revision", 1}, {"archived", n % 10 == 0},
                                         {"issue_ids", QJsonArray()}, {"story_ids", QJsonArray()},
                                         // Owned by one of four operators, or by someone the desk does not name.
                                         {"owner_id", leadsBenchId(5, n % 5)}});
        events.append(QJsonObject{{"id", leadsBenchId(4, n)}, {"opportunity_id", leadsBenchId(3, n)}, {"event_type", "team_note"},
                                  {"title", "Note"}, {"detail", QStringLiteral("Rates for %1").arg(n)}, {"actor_name", "Demo"},
                                  {"statement_source", ""}, {"context_issues", QJsonArray()}, {"context_stories", QJsonArray()},
                                  {"changes", QJsonObject()}, {"created_at", "2026-06-05T10:00:00Z"}});
    }
    const QJsonObject access{{"tenant_id", leadsBenchId(0, 0)}, {"actor_id", leadsBenchId(0, 1)}, {"actor_name", "Demo Owner"},
                             {"can_read", true}, {"directory_can_write", true}, {"editorial_can_read", true},
                             {"editorial_can_write", true}};
    const QJsonObject answer{{"issues", QJsonArray()}, {"agencies", QJsonArray()}, {"agency_associations", QJsonArray()},
                             {"agency_contacts", QJsonArray()}, {"access", access}, {"brands", brands},
                             {"associations", QJsonArray()}, {"relationships", relationships},
                             {"representatives", QJsonArray()}, {"opportunities", opportunities}, {"events", events},
                             {"lead_controls_version", 3}};
    return TovelRelationshipWorkspace::readAnswer(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// The desk's owners: four of the five owner ids.
LeadsDeskHooks leadsBenchHooks()
{
    LeadsDeskHooks hooks;
    hooks.owners = [] {
        static const char *const names[] = {"Rhea Vance", "Oskar Berg", "Mina Sato", "Jules Park"};
        QList<LeadOwnerChoice> owners;
        for (int n = 0; n < 4; ++n)
            owners.append({QUuid(leadsBenchId(5, n)), QString::fromLatin1(names[n])});
        return owners;
    };
    return hooks;
}

// The owners' photos already read, as the session's portrait store holds them.
struct LeadsBenchStage
{
    InMemoryKeychainStore keychain;
    TovelRelationshipState store{std::make_shared<EditorialService>(), keychain};
    TovelLeadsNavigation navigation;
    bench_support::BenchPortraits portraits;
    LeadsBenchStage()
    {
        store.adoptWorkspace(leadsBenchWorkspace(), false);
        for (int n = 0; n < 4; ++n)
            portraits.add(QUuid(leadsBenchId(5, n)), n);
    }
};

void leadsBenchPaint(EditorialLeadsView &page, QImage &target)
{
    QWidget *rows = page.table()->listView()->viewport();
    page.table()->listView()->doItemsLayout();
    QPainter painter(&target);
    rows->render(&painter);
}

// Goal: the Leads page over 5,000 leads derives its rows and paints the list
// in view, the owners' photos among it, in under 16 ms.
void BM_LeadsFirstPaint(benchmark::State &state)
{
    LeadsBenchStage stage;
    QImage target(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        auto page = std::make_unique<EditorialLeadsView>(stage.store, stage.navigation, leadsBenchHooks());
        setOperatorPortraitSource(page.get(), &stage.portraits);
        page->resize(1280, 720);
        leadsBenchPaint(*page, target);
        frames.stop();
        benchmark::DoNotOptimize(page->rows().size());
        // The page's teardown is not its first frame.
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    frames.report(state);
}
BENCHMARK(BM_LeadsFirstPaint)->Unit(benchmark::kMillisecond);

// Goal: a change of the order or of a filter re-derives, re-sorts and
// repaints the 5,000-lead list in under 16 ms.
void BM_LeadsSortOrFilterChange(benchmark::State &state)
{
    LeadsBenchStage stage;
    EditorialLeadsView page(stage.store, stage.navigation, leadsBenchHooks());
    setOperatorPortraitSource(&page, &stage.portraits);
    page.resize(1280, 720);
    QImage target(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    // The page shown and idle before the first change, as it is before a click.
    leadsBenchPaint(page, target);
    QApplication::processEvents();
    int step = 0;
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        if (step % 2 == 0) {
            page.sortBy(step % 4 == 0 ? QStringLiteral("tier") : QStringLiteral("stage"));
        } else {
            stage.navigation.archived = !stage.navigation.archived;
            stage.navigation.notify();
        }
        ++step;
        leadsBenchPaint(page, target);
        frames.stop();
        benchmark::DoNotOptimize(page.rows().size());
    }
    frames.report(state);
}
BENCHMARK(BM_LeadsSortOrFilterChange)->Unit(benchmark::kMillisecond);

} // namespace
