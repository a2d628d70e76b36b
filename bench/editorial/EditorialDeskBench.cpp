// Goals: a desk of 3,000 shortlist entries and 1,000 Stories read and applied
// in under 100 ms; its saved copy written and opened again in under 200 ms.
#include "cache/CacheStore.h"
#include "cache/EditorialDeskMirror.h"
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/desk/EditorialDeskState.h"
#include "support/Await.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

QString deskBenchId(int kind, int n)
{
    return QUuid::createUuidV5(QUuid(), QStringLiteral("desk/%1/%2").arg(kind).arg(n)).toString(QUuid::WithoutBraces);
}

const QString kDeskBenchTenant = deskBenchId(0, 0);
const QString kDeskBenchActor = deskBenchId(0, 1);

QJsonObject deskBenchAccess()
{
    return {{"tenant_id", kDeskBenchTenant}, {"actor_id", kDeskBenchActor}, {"actor_name", "Demo Owner"},
            {"level", "manage"},           {"can_read", true},           {"can_write", true},
            {"can_manage", true},          {"access_revision", "1"}};
}

QJsonObject deskBenchIdentity(int n)
{
    return {{"state", "available"},
            {"kind", "contact"},
            {"contact_id", deskBenchId(5, n)},
            {"name", QStringLiteral("Person %1").arg(n)},
            {"city", n % 2 ? "Paris" : "London"},
            {"role", "Photographer"},
            {"email", QStringLiteral("person%1@example.test").arg(n)},
            {"phone", "+33 1 23 45 67 89"},
            {"disciplines", QJsonArray{"photographer"}},
            {"reference_revision", 2}};
}

// The answers of one desk load, as the backend sends them.
struct DeskBenchAnswers
{
    QByteArray access;
    QByteArray contributors;
    QByteArray board;
    QByteArray stories;
    QByteArray relationships;

    static DeskBenchAnswers make()
    {
        DeskBenchAnswers answers;
        QJsonObject access = deskBenchAccess();
        answers.access = QJsonDocument(access).toJson(QJsonDocument::Compact);
        QJsonArray issues, entries, stories, candidates;
        for (int i = 0; i < 10; ++i)
            issues.append(QJsonObject{{"id", deskBenchId(1, i)}, {"name", QStringLiteral("Issue %1").arg(i)},
                                      {"revision", 1}, {"archived", false}});
        for (int e = 0; e < 3000; ++e)
            entries.append(QJsonObject{{"id", deskBenchId(2, e)}, {"issue_id", deskBenchId(1, e % 10)}, {"revision", 3},
                                       {"archived", false}, {"discipline", "photographer"},
                                       {"identity", deskBenchIdentity(e)},
                                       {"suggested_name", QStringLiteral("Person %1").arg(e)},
                                       {"interests", QJsonArray{QJsonObject{{"actor_id", kDeskBenchActor},
                                                                            {"name", "Demo Owner"}}}},
                                       {"mine", e % 3 == 0}, {"preference_revision", 1}});
        for (int s = 0; s < 1000; ++s) {
            stories.append(QJsonObject{{"id", deskBenchId(3, s)}, {"tenant_id", kDeskBenchTenant},
                                       {"title", QStringLiteral("Story %1").arg(s)}, {"concept", "A concept"},
                                       {"owner_name", "Demo Owner"}, {"owner_eligible", true},
                                       {"issue_id", deskBenchId(1, s % 10)}, {"stage", "planning"},
                                       {"archived", false}, {"revision", 2}, {"created_at", "2026-11-02T09:00:00Z"}});
            candidates.append(QJsonObject{{"id", deskBenchId(4, s)}, {"story_id", deskBenchId(3, s)},
                                          {"reference_id", deskBenchId(6, s)}, {"role_key", "photographer"},
                                          {"consideration", ""}, {"selected", false}, {"removed", false},
                                          {"revision", 1}, {"identity", deskBenchIdentity(s)}});
        }
        answers.contributors = QJsonDocument(QJsonObject{{"access", access}, {"issues", issues},
                                                         {"selected_issue_id", deskBenchId(1, 0)}, {"entries", entries}})
                                   .toJson(QJsonDocument::Compact);
        answers.board = QJsonDocument(QJsonObject{{"issue_id", deskBenchId(1, 0)}, {"chapters", QJsonArray()},
                                                  {"slots", QJsonArray()}, {"undo", QJsonValue()}})
                            .toJson(QJsonDocument::Compact);
        answers.stories = QJsonDocument(QJsonObject{{"stories", stories}, {"candidates", candidates},
                                                    {"outputs", QJsonArray()}, {"owners", QJsonArray()},
                                                    {"formats", QJsonArray()}, {"history", QJsonArray()}})
                              .toJson(QJsonDocument::Compact);
        const QJsonObject leadsAccess{{"tenant_id", kDeskBenchTenant}, {"actor_id", kDeskBenchActor},
                                      {"actor_name", "Demo Owner"}, {"can_read", true}, {"directory_can_write", true},
                                      {"editorial_can_read", true}, {"editorial_can_write", true}};
        answers.relationships = QJsonDocument(QJsonObject{{"issues", QJsonArray()}, {"agencies", QJsonArray()},
                                                          {"agency_associations", QJsonArray()},
                                                          {"agency_contacts", QJsonArray()}, {"access", leadsAccess},
                                                          {"brands", QJsonArray()}, {"associations", QJsonArray()},
                                                          {"relationships", QJsonArray()},
                                                          {"representatives", QJsonArray()},
                                                          {"opportunities", QJsonArray()}, {"events", QJsonArray()}})
                                    .toJson(QJsonDocument::Compact);
        return answers;
    }
};

// Answers the desk's procedures from memory: what is measured is the desk's
// own reading and applying, not the network.
class DeskBenchClient final : public EditorialClient
{
public:
    explicit DeskBenchClient(DeskBenchAnswers answers) : m_answers(std::move(answers)) {}

    QCoro::Task<QByteArray> rpcData(QString name, EditorialJSON::Object, CancelToken) override
    {
        // A copy: the promise moves what it is given.
        QByteArray body = m_answers.contributors;
        if (name == QLatin1String(EditorialDeskState::kAccessProcedure))
            body = m_answers.access;
        else if (name == QLatin1String(EditorialDeskState::kBoardProcedure))
            body = m_answers.board;
        else if (name == QLatin1String(EditorialDeskState::kStoriesProcedure))
            body = m_answers.stories;
        else if (name == QLatin1String(EditorialDeskState::kRelationshipsProcedure))
            body = m_answers.relationships;
        co_return body;
    }

private:
    DeskBenchAnswers m_answers;
};

// The load from the access read to the desk shown (workspace, stories,
// board; the journal read back), without a saved copy.
void BM_EditorialDeskReadAndApplied(benchmark::State &state)
{
    InMemoryKeychainStore keychain;
    EditorialDeskState desk(std::make_shared<DeskBenchClient>(DeskBenchAnswers::make()), keychain);
    desk.adoptTenant(QUuid(kDeskBenchTenant));
    for (auto _ : state) {
        desk.reset(false);
        desk.storyReadsRequested = true;
        test::await(desk.load(false, false, false));
        benchmark::DoNotOptimize(desk.workspace()->entries.size());
    }
    state.counters["entries"] = static_cast<double>(desk.workspace()->entries.size());
    state.counters["stories"] = static_cast<double>(desk.storyData()->stories.size());
}
BENCHMARK(BM_EditorialDeskReadAndApplied)->Unit(benchmark::kMillisecond);

// The saved copy of that desk written to the read cache, then opened and
// read back as the desk shows it.
void BM_EditorialDeskSavedCopyWrittenAndReopened(benchmark::State &state)
{
    QTemporaryDir folder;
    CacheStore cache(folder.path());
    const DeskBenchAnswers answers = DeskBenchAnswers::make();
    EditorialDeskSnapshot live;
    live.workspace = EditorialWorkspace::decodeOptional(answers.contributors).value();
    live.stories = EditorialStoryWorkspace::decode(answers.stories);
    live.board = EditorialBoardSnapshot::decode(answers.board);
    live.leads = TovelRelationshipWorkspace::readAnswer(answers.relationships);
    const EditorialMirrorFilter filter{live.workspace.selectedIssueId, false, false};
    const QJsonObject access = live.workspace.access.toJson();
    for (auto _ : state) {
        state.PauseTiming();
        cache.removeEditorialDesks(QUuid(kDeskBenchTenant), QUuid(kDeskBenchActor));
        state.ResumeTiming();
        // As the desk commits a read: redacted once, that copy compared and saved.
        cache.saveEditorialDesk(EditorialDeskCopy(live.toJson()), filter);
        const std::optional<QByteArray> saved = cache.editorialDeskText(access, filter);
        const EditorialDeskSnapshot reopened = EditorialDeskSnapshot::fromSavedCopy(saved.value());
        benchmark::DoNotOptimize(reopened.workspace.entries.size());
    }
}
BENCHMARK(BM_EditorialDeskSavedCopyWrittenAndReopened)->Unit(benchmark::kMillisecond);

} // namespace
