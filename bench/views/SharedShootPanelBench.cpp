// A Story of 20 shoots with 5 days each in the Shoot panel, offscreen at 720
// points wide: the panel built over the loaded shoot store, laid out and
// painted whole, and as a screen shows its first 900 points (goal: under 16 ms).
#include "editorial/EditorialService.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "support/Await.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

namespace {

using namespace orvo;

// Loads one generated workspace through the real shoot state, with a client that answers from
// memory, then times panels built over it. The workspace is turned to JSON once, and refresh()
// takes it in as it would a server's answer, so loading is finished before a loop begins. One
// benchmark paints the panel at its full height, the other only the part a first screen shows.
// Both build a new panel every iteration, and both skip with an error if the store does not hold
// the expected number of shoots.
constexpr int kShootBenchShoots = 20;
constexpr int kShootBenchDays = 5;

// Answers the shoot workspace it was given; the panel's cost is measured,
// not the network's.
class ShootBenchClient final : public EditorialClient
{
public:
    explicit ShootBenchClient(QByteArray answer) : m_answer(std::move(answer)) {}
    // The call's name, arguments and cancel token are ignored: whatever is asked, a copy of the
    // same bytes comes back, so a repeated call gets the same answer.
    QCoro::Task<QByteArray> rpcData(QString, EditorialJSON::Object, CancelToken) override { co_return m_answer; }

private:
    QByteArray m_answer;
};

SharedShootWorkspace shootBenchWorkspace(const QUuid &tenant, const QUuid &actor)
{
    SharedShootWorkspace workspace;
    workspace.access = SharedShootAccess{tenant, actor, true, true, false, QStringLiteral("Orvo Tovel")};
    for (int s = 0; s < kShootBenchShoots; ++s) {
        SharedShoot shoot;
        shoot.id = QUuid::createUuid();
        shoot.tenantId = tenant;
        shoot.title = QStringLiteral("Shoot %1 & crew").arg(s + 1);
        // Every third shoot from the first is external: 7 of the 20, with 13 internal.
        shoot.organiser = s % 3 ? QStringLiteral("internal") : QStringLiteral("external");
        shoot.note = QStringLiteral("Wide landscapes at first light; portraits on the rocks.");
        shoot.expectedMaterial = QStringLiteral("24 selects");
        shoot.deliveryOn = QStringLiteral("2027-04-01");
        shoot.revision = 1;
        shoot.state = QStringLiteral("planned");
        for (int d = 0; d < kShootBenchDays; ++d) {
            SharedShootDay day;
            day.id = QUuid::createUuid();
            day.shootId = shoot.id;
            day.planState = d % 2 ? QStringLiteral("confirmed") : QStringLiteral("proposed");
            day.state = QStringLiteral("planned");
            day.scheduleSource = QStringLiteral("planning");
            // Days run from 2027-03-10 to 2027-03-14, the same five dates in every shoot. The
            // field width of 2 pads with a zero, should the day ever start below 10.
            day.scheduledOn = QStringLiteral("2027-03-%1").arg(10 + d, 2, 10, QLatin1Char('0'));
            day.revision = 1;
            // Three people a day makes 300 in the whole workspace, each with an id of their own
            // though the names repeat.
            for (int p = 0; p < 3; ++p) {
                SharedShootPerson person;
                person.id = QUuid::createUuid();
                person.roleKey = QStringLiteral("stylist");
                person.name = QStringLiteral("Person %1").arg(p + 1);
                person.available = true;
                day.people.append(person);
            }
            shoot.days.append(day);
        }
        workspace.shoots.append(shoot);
        SharedShootEvent event;
        event.id = s + 1;
        event.shootId = shoot.id;
        event.action = QStringLiteral("create");
        event.actorName = QStringLiteral("Demo Owner");
        event.recordedAt = QStringLiteral("2027-01-02T10:00:00Z");
        workspace.history.append(event);
    }
    return workspace;
}

struct ShootBenchWorld
{
    // Declared before the state that is handed it, so it is destroyed after it.
    InMemoryKeychainStore keychain;
    std::unique_ptr<SharedShootState> state;

    ShootBenchWorld()
    {
        // The same two ids go into the answer and into the context, so the workspace that comes
        // back belongs to the tenant and actor that asked.
        const QUuid tenant = QUuid::createUuid();
        const QUuid actor = QUuid::createUuid();
        const QByteArray answer = QJsonDocument(shootBenchWorkspace(tenant, actor).toJson()).toJson(QJsonDocument::Compact);
        state = std::make_unique<SharedShootState>(std::make_shared<ShootBenchClient>(answer), keychain);
        state->setContext(SharedShootContext{tenant, actor, QUuid::createUuid()});
        // The context is set before the refresh. The outcome is not looked at here; the benchmarks
        // check the loaded shoots themselves.
        test::await(state->refresh(), std::chrono::seconds(30));
    }
};

void BM_ShootPanelBuiltAndPainted(benchmark::State &state)
{
    // Static, so the load happens once, on the first call, however often the library calls this
    // function to settle its iteration count. By then main() has made the QApplication.
    static ShootBenchWorld world;
    if (!world.state->workspace() || world.state->workspace()->shoots.size() != kShootBenchShoots) {
        state.SkipWithError("the shoots did not load");
        return;
    }
    for (auto _ : state) {
        SharedShootPanel panel(*world.state, EditorialStory{});
        // When the panel gives no positive height for this width, 4000 stands in so that there is
        // still something to paint. The height queries are part of the measured time.
        panel.resize(720, panel.heightForWidth(720) > 0 ? panel.heightForWidth(720) : 4000);
        panel.ensurePolished();
        QImage target(panel.size(), QImage::Format_ARGB32_Premultiplied);
        // Declared after the image so that it is destroyed, and its painting ended, before the
        // image goes.
        QPainter painter(&target);
        panel.render(&painter);
    }
}
BENCHMARK(BM_ShootPanelBuiltAndPainted)->Unit(benchmark::kMillisecond);

// The same panel as a Story sheet shows it: built, laid out at 720 wide and
// its first 900 points painted (the rest is painted as it scrolls into view).
void BM_ShootPanelFirstScreenPainted(benchmark::State &state)
{
    static ShootBenchWorld world;
    if (!world.state->workspace() || world.state->workspace()->shoots.size() != kShootBenchShoots) {
        state.SkipWithError("the shoots did not load");
        return;
    }
    // One image serves every frame, so its allocation is not timed. Its size matches the region
    // rendered below.
    QImage target(QSize(720, 900), QImage::Format_ARGB32_Premultiplied);
    view_bench::FrameTimes frames;
    for (auto _ : state) {
        frames.start();
        {
            SharedShootPanel panel(*world.state, EditorialStory{});
            const int height = panel.heightForWidth(720);
            panel.resize(720, height > 0 ? height : 4000);
            panel.ensurePolished();
            QPainter painter(&target);
            // The region limits only the painting; the panel is still built and sized at its full
            // height.
            panel.render(&painter, QPoint(), QRegion(0, 0, 720, 900));
        }
        frames.stop();
    }
    frames.report(state);
    // A further panel, made after the timing, tells how tall the whole content is; the 4000
    // fallback is not applied to this figure.
    state.counters["height"] = SharedShootPanel(*world.state, EditorialStory{}).heightForWidth(720);
}
BENCHMARK(BM_ShootPanelFirstScreenPainted)->Unit(benchmark::kMillisecond);

} // namespace
