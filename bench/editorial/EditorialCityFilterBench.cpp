// The shortlist's city filter at the size of a large catalogue: 10,000
// cities and 3,000 people on the desk, a fifth of them with a typed city.
// One keystroke filters the choices the panel keeps. After a desk read the
// index starts making the choices again off the GUI thread (the catalogue
// ordered, folded and sorted by label): the first keystroke then costs the
// GUI thread that start and a pass over the ready choices; the build itself
// is measured on its own. The queries cycle through a city typed letter by
// letter and cleared.

#include "publishing/records/EditorialCityChoices.h"
#include "publishing/forms/EditorialCityChoiceIndex.h"
#include "publishing/forms/EditorialCityFilter.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orvo;

const char *const kCityBenchStarts[] = {"Val", "Bren", "Mar", "Ost", "Lin", "Cor", "Sal", "Ter", "Alt", "Ros",
                                        "Fen", "Dor", "Kal", "Mir", "Tor", "Bel", "Stav", "Lau", "Nor", "Vés"};
const char *const kCityBenchEnds[] = {"mont", "haven", "berg", "ford", "ville", "stad", "dal", "wick", "ona", "ento",
                                      "holm", "field", "ac", "burg", "minde", "sund", "era", "ley", "o", "is", "ów",
                                      "ås", "ia", "ach", "ingen"};
const char *const kCityBenchCountries[] = {"FR", "GB", "IT", "JP", "SE", "ES", "DE", "NO", "PT", "US", "DK", "NL",
                                           "BE", "AT", "CH", "PL", "BR", "MX", "KR", "NG"};

struct CityBenchDesk
{
    QList<EditorialCity> cities;
    QList<EditorialIdentity> people;
    QList<EditorialEntry> entries; // the people on the desk
};

const CityBenchDesk &cityBenchDesk()
{
    static const CityBenchDesk desk = [] {
        CityBenchDesk out;
        std::mt19937 random(11);
        for (int i = 0; out.cities.size() < 10000; ++i) {
            const QString name = QString::fromUtf8(kCityBenchStarts[i % std::size(kCityBenchStarts)])
                                 + QString::fromUtf8(kCityBenchEnds[(i / 20) % std::size(kCityBenchEnds)])
                                 + (i >= 500 ? QStringLiteral(" %1").arg(i / 500) : QString());
            const QString country = QString::fromLatin1(kCityBenchCountries[random() % std::size(kCityBenchCountries)]);
            out.cities.append({QStringLiteral("c%1").arg(i), name, country});
        }
        for (int i = 0; i < 3000; ++i) {
            EditorialIdentity person;
            person.state = QStringLiteral("available");
            person.name = QStringLiteral("Person %1").arg(i);
            const EditorialCity &home = out.cities[random() % out.cities.size()];
            person.city = i % 5 == 0 ? QStringLiteral("Typed town %1").arg(i % 300) : home.name;
            if (i % 5 != 0)
                person.citySlug = home.slug;
            out.people.append(person);
            EditorialEntry entry;
            entry.id = QUuid::createUuid();
            entry.identity = person;
            out.entries.append(entry);
        }
        return out;
    }();
    return desk;
}

const QStringList &cityBenchQueries()
{
    static const QStringList queries = [] {
        QStringList out;
        const QString word = QStringLiteral("Marholm");
        for (int n = 1; n <= word.size(); ++n)
            out.append(word.left(n));
        out.append(QString());
        return out;
    }();
    return queries;
}

void BM_CityFilterKeystroke(benchmark::State &state)
{
    const CityBenchDesk &desk = cityBenchDesk();
    const QList<EditorialCityChoice> choices = editorialCityChoices(desk.cities, desk.people);
    qsizetype n = 0;
    for (auto _ : state) {
        const QList<EditorialCityChoice> shown =
            visibleCityChoices(choices, cityBenchQueries()[n++ % cityBenchQueries().size()]);
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_CityFilterKeystroke)->Unit(benchmark::kMillisecond);

// What a desk read hands the index: new lists with the same rows.
template <typename T>
QList<T> cityBenchReread(const QList<T> &rows)
{
    return QList<T>(rows.cbegin(), rows.cend());
}

void cityBenchLanded(const EditorialCityChoiceIndex &index)
{
    while (!index.isCurrent())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The first keystroke after a read, as the GUI thread pays for it.
void BM_CityFilterFirstKeystrokeAfterRead(benchmark::State &state)
{
    const CityBenchDesk &desk = cityBenchDesk();
    EditorialCityChoiceIndex index;
    index.update(desk.cities, desk.entries);
    cityBenchLanded(index);
    for (auto _ : state) {
        state.PauseTiming();
        const QList<EditorialCity> cities = cityBenchReread(desk.cities);
        const QList<EditorialEntry> entries = cityBenchReread(desk.entries);
        state.ResumeTiming();
        index.update(cities, entries);
        benchmark::DoNotOptimize(visibleCityChoices(index.choices(), QStringLiteral("Mar")).size());
        state.PauseTiming();
        cityBenchLanded(index);
        state.ResumeTiming();
    }
}
// Each read waits for its build (untimed): a fixed count keeps the run short.
BENCHMARK(BM_CityFilterFirstKeystrokeAfterRead)->Unit(benchmark::kMillisecond)->Iterations(60);

// The index's build after a read, on its worker thread (the people taken
// from their entries, then the choices made).
void BM_CityChoicesBuild(benchmark::State &state)
{
    const CityBenchDesk &desk = cityBenchDesk();
    for (auto _ : state) {
        QList<EditorialIdentity> people;
        people.reserve(desk.entries.size());
        for (const EditorialEntry &entry : desk.entries)
            people.append(entry.identity);
        benchmark::DoNotOptimize(editorialCityChoices(desk.cities, people).size());
    }
}
BENCHMARK(BM_CityChoicesBuild)->Unit(benchmark::kMillisecond);

} // namespace
