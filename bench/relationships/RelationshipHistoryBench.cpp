#include "../views/ScrollBench.h"
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageDesk.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/page/RelationshipHistorySection.h"

#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QString historyBenchId(int kind, int n)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("history-bench/%1/%2").arg(kind).arg(n)).toString(QUuid::WithoutBraces);
}

// One lead with 2,000 history entries: notes, calls, proposals and corrections
// of the operator and of others, with one in ten a folded system change.
TovelRelationshipWorkspace historyBenchWorkspace()
{
    static const char *const types[] = {"team_note", "call_pitch", "proposal", "external_reply", "correction",
                                        "outcome", "published", "team_note", "call_pitch", "opportunity_edit"};
    const QString me = historyBenchId(0, 1);
    QJsonArray events;
    for (int n = 0; n < 2000; ++n) {
        const QString title = QStringLiteral("Update %1 on rates, usage and the shoot day").arg(n);
        events.append(QJsonObject{
            {"id", historyBenchId(4, n)}, {"relationship_id", historyBenchId(2, 0)},
            {"opportunity_id", historyBenchId(3, 0)}, {"event_type", types[n % 10]}, {"title", title},
            {"detail", n % 3 == 0 ? title
                                  : QStringLiteral("%1\nThe agency confirmed the day rate and the usage by mail; the "
                                                   "contract follows next week.").arg(title)},
            {"actor_name", n % 2 ? "Rhea Vance" : "Oskar Berg"}, {"actor_id", n % 2 ? me : historyBenchId(0, 2)},
            {"note_revision", 1}, {"statement_source", ""}, {"context_issues", QJsonArray()},
            {"context_stories", QJsonArray()}, {"changes", QJsonObject()},
            {"created_at", QStringLiteral("2026-%1-%2T10:00:00Z").arg(12 - n / 200, 2, 10, QLatin1Char('0')).arg(28 - n % 28, 2, 10, QLatin1Char('0'))}});
    }
    const QJsonObject access{{"tenant_id", historyBenchId(0, 0)}, {"actor_id", me}, {"actor_name", "Rhea Vance"},
                             {"can_read", true}, {"directory_can_write", true}, {"editorial_can_read", true},
                             {"editorial_can_write", true}};
    const QJsonObject answer{
        {"issues", QJsonArray()}, {"agencies", QJsonArray()}, {"agency_associations", QJsonArray()},
        {"agency_contacts", QJsonArray()}, {"access", access},
        {"brands", QJsonArray{QJsonObject{{"id", historyBenchId(1, 0)}, {"name", "Maison Verrier"}, {"revision", 1}, {"archived", false}}}},
        {"associations", QJsonArray()},
        {"relationships", QJsonArray{QJsonObject{{"id", historyBenchId(2, 0)}, {"kind", "brand"}, {"brand_id", historyBenchId(1, 0)},
                                                 {"archived", false}, {"classification", "T1"}, {"revision", 1}}}},
        {"representatives", QJsonArray()},
        {"opportunities", QJsonArray{QJsonObject{{"id", historyBenchId(3, 0)}, {"relationship_id", historyBenchId(2, 0)},
                                                 {"title", "Spring cover"}, {"summary", ""}, {"stage", "discussion"},
                                                 {"next_action", "Send the contract"}, {"next_step_completed", false},
                                                 {"revision", 1}, {"archived", false}, {"issue_ids", QJsonArray()},
                                                 {"story_ids", QJsonArray()}}}},
        {"events", events}, {"general_updates", true}, {"lead_controls_version", 3}};
    return TovelRelationshipWorkspace::readAnswer(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

class HistoryBenchDesk final : public RelationshipPageDesk
{
public:
    EditorialLoad storyPhase() const override { return EditorialLoad::loaded; }
    std::optional<QList<RelationshipPageStory>> stories() const override { return QList<RelationshipPageStory>(); }
    QList<LeadOwnerChoice> owners() const override { return {}; }
    QCoro::Task<void> readStories() override { co_return; }
};

struct HistoryBenchStage
{
    InMemoryKeychainStore keychain;
    TovelRelationshipState store{std::make_shared<EditorialService>(), keychain};
    HistoryBenchDesk desk;
    std::unique_ptr<RelationshipPageState> page;
    HistoryBenchStage()
    {
        store.adoptWorkspace(historyBenchWorkspace(), false);
        page = std::make_unique<RelationshipPageState>(store, &desk, RelationshipPageEntry::opportunity(QUuid(historyBenchId(3, 0))),
                                                       RelationshipPageState::Actions{}, QSize(1280, 800));
    }
};

// Goal: the history column of a relationship with 2,000 entries builds and
// paints its first frame in under 16 ms.
void BM_RelationshipHistoryFirstPaint2000(benchmark::State &state)
{
    HistoryBenchStage stage;
    if (stage.page->historyColumnEvents().size() != 2000)
        state.SkipWithError("the page does not list the 2,000 entries");
    QImage target(QSize(840, 800), QImage::Format_ARGB32_Premultiplied);
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        // The column as the page holds it: a scroll area over the padded section.
        auto column = std::make_unique<QScrollArea>();
        column->setFrameShape(QFrame::NoFrame);
        column->setWidgetResizable(true);
        column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *body = new QWidget;
        auto *padded = new QVBoxLayout(body);
        padded->setContentsMargins(22, 22, 22, 22);
        padded->setSpacing(12);
        auto *section = new RelationshipHistorySection(*stage.page, body);
        padded->addWidget(section);
        padded->addStretch(1);
        column->setWidget(body);
        column->resize(target.size());
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        {
            QPainter painter(&target);
            column->viewport()->render(&painter);
        }
        frames.stop();
        benchmark::DoNotOptimize(section->height());
        // The column's teardown is not its first frame.
        state.PauseTiming();
        column.reset();
        state.ResumeTiming();
    }
    frames.report(state);
}
BENCHMARK(BM_RelationshipHistoryFirstPaint2000)->Unit(benchmark::kMillisecond);

} // namespace
