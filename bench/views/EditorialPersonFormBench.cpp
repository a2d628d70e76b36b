// The shortlist's person form over a desk of 3,000 entries, offscreen, the
// name field focused and eight people found for "Ma" listed under it: one
// character typed into the name (or taken back), the form synced, the
// layouts asked on the way run and the form painted. The name cycles through
// "Mara" and back to "Ma" letter by letter, so the list stays; the search
// waits for its pause, which no keystroke here outlasts. Goal: under 16 ms,
// median under 8.
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "support/Await.h"

#include "editorial/EditorialDeskBenchData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace orvo;
using namespace orvo::desk_bench;

// The desk's answers, eight people found by any search.
class PersonFormBenchClient final : public EditorialClient
{
public:
    PersonFormBenchClient() : m_desk(DeskBenchAnswers::make())
    {
        QJsonArray people;
        for (int i = 0; i < 8; ++i)
            people.append(QJsonObject{{"state", "available"},
                                      {"kind", "contact"},
                                      {"name", QStringLiteral("Mara Person %1").arg(i)},
                                      {"city", "Paris"},
                                      {"disciplines", QJsonArray{"photographer"}},
                                      {"contact_id", deskBenchId(9, i)},
                                      {"reference_revision", 1}});
        m_found = QJsonDocument(people).toJson(QJsonDocument::Compact);
    }
    QCoro::Task<QByteArray> rpcData(QString name, EditorialJSON::Object params, CancelToken token) override
    {
        if (name == QLatin1String(EditorialDeskState::kSearchProcedure)) {
            QByteArray found = m_found;
            co_return found;
        }
        QCoro::Task<QByteArray> reading = m_desk.rpcData(std::move(name), std::move(params), token);
        QByteArray body = co_await std::move(reading);
        co_return body;
    }

private:
    DeskBenchClient m_desk;
    QByteArray m_found;
};

struct PersonFormBench
{
    PersonFormBench()
        : desk(std::make_shared<PersonFormBenchClient>(), keychain)
    {
        desk.adoptTenant(QUuid(kDeskBenchTenant));
        test::await(desk.load(false, false, false));
        form.reset(EditorialPersonForm::shortlist(desk));
        view = new EditorialPersonFormView(form.get(), &window);
        window.resize(640, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        view->nameField()->setFocus();
        QApplication::processEvents();
        for (const QChar letter : QStringLiteral("Ma"))
            type(letter);
        test::await(desk.searchIdentities(QStringLiteral("Ma")));
        QApplication::processEvents();
    }

    void type(QChar letter)
    {
        QKeyEvent press(QEvent::KeyPress, letter.isNull() ? int(Qt::Key_Backspace) : int(letter.toUpper().unicode()),
                        Qt::NoModifier, letter.isNull() ? QString() : QString(letter));
        QApplication::sendEvent(view->nameField(), &press);
    }

    InMemoryKeychainStore keychain;
    EditorialDeskState desk;
    std::unique_ptr<EditorialPersonForm> form;
    QWidget window;
    EditorialPersonFormView *view = nullptr;
};

void BM_PersonFormNameKeystroke(benchmark::State &state)
{
    static PersonFormBench *shared = new PersonFormBench;
    PersonFormBench &b = *shared;
    const QString added = QStringLiteral("ra");
    int i = 0;
    orvo::view_bench::FrameTimes frames;
    std::vector<double> typed; // the key and the form's sync, before the layouts and the paint
    for (auto _ : state) {
        const int at = i % (2 * int(added.size()));
        const QChar letter = at < added.size() ? added.at(at) : QChar();
        frames.start();
        b.type(letter);
        typed.push_back(frames.elapsedMs());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        b.window.repaint();
        frames.stop();
        ++i;
    }
    frames.report(state);
    std::sort(typed.begin(), typed.end());
    state.counters["typed_median_ms"] = typed.empty() ? 0.0 : typed[typed.size() / 2];
    state.counters["pieces"] = double(b.view->findChildren<QWidget *>().size());
    state.counters["listed"] = b.view->personList()->isVisibleTo(&b.window) ? double(b.form->visibleIdentities().size()) : 0;
}
BENCHMARK(BM_PersonFormNameKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
