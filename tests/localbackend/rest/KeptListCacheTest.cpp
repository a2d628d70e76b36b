// The kept form of an area's record lists follows every change to them, and
// a change costs the journal what it changed, however long the list: one
// record edited is one step, records added or removed inside a long list
// one splice of their chunk; the journal's steps turn the last kept state
// into the new one.
#include "localbackend/StateJournal.h"
#include "localbackend/rest/KeptListCache.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/rest/RecordsByKey.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvo::localbackend::test {
namespace {

QJsonObject record(int i)
{
    return QJsonObject{{"id", QStringLiteral("r%1").arg(i)}, {"name", QStringLiteral("Record %1").arg(i)}};
}

struct Change
{
    const char *name;
    std::function<void(QList<QJsonObject> &, QHash<QString, QJsonObject> &)> apply;
    // The most journal steps it may take; 0: none at all (nothing moved),
    // -1: not counted (the records by key are built again), -2: not counted,
    // the record small for the list's length.
    qsizetype steps;
};

class KeptListCacheTest : public ::testing::TestWithParam<int>
{
};

TEST_P(KeptListCacheTest, EveryChangeIsKeptAndCostsWhatItChanged)
{
    const int size = GetParam();
    procedure_kit::KeptListCache cache;
    QList<QJsonObject> records;
    QHash<QString, QJsonObject> byKey;
    for (int i = 0; i < size; ++i) {
        records.append(record(i));
        byKey.insert(QStringLiteral("k%1").arg(i), record(i));
    }
    int version = 1;
    const auto save = [&] {
        const auto whole = [](const auto &list) { return QJsonValue(procedure_kit::kept(list)); };
        return cache.settled(QJsonObject{{"records", cache.kept("records", records, whole)},
                                         {"by_key", cache.kept("by_key", byKey, whole)},
                                         {"version", version}});
    };
    const auto takenBack = [](const QJsonObject &state) {
        QList<QJsonObject> list;
        QHash<QString, QJsonObject> hash;
        procedure_kit::takeBack(state.value("records"), list);
        procedure_kit::takeBack(state.value("by_key"), hash);
        return std::pair(list, hash);
    };

    QJsonObject kept = save();
    EXPECT_EQ(takenBack(kept), std::pair(records, byKey));
    const Change changes[] = {
        {"nothing", [](auto &, auto &) {}, 0},
        {"a field edited in place", [](auto &list, auto &) { list[list.size() / 2].insert("name", "Ada"); }, 1},
        {"a record by key edited", [](auto &, auto &hash) { hash[QStringLiteral("k1")].insert("name", "Bo"); }, 1},
        {"a record added at the end", [](auto &list, auto &) { list.append(record(-1)); }, 1},
        {"a record added inside", [](auto &list, auto &) { list.insert(list.size() / 3, record(-2)); }, 1},
        {"a record removed inside", [](auto &list, auto &) { list.removeAt(list.size() / 4); }, 1},
        {"two records edited apart", [](auto &list, auto &) {
             list[1].insert("name", "One");
             list[list.size() - 2].insert("name", "Two");
         }, 2},
        // Writes answered in one turn are kept together: changes far apart, the length changed too.
        {"a record edited near the start and one added at the end", [](auto &list, auto &) {
             list[1].insert("name", "Early");
             list.append(record(-5));
         }, 2},
        {"a record removed near the start and one edited near the end", [](auto &list, auto &) {
             list.removeAt(std::min<qsizetype>(2, list.size() - 1));
             list[list.size() - 2].insert("name", "Late");
         }, 2},
        {"records added and removed all along", [](auto &list, auto &) {
             for (qsizetype i = list.size() - 1; i >= 0; i -= 997) {
                 list.removeAt(i);
                 list.insert(i / 2, record(int(-10 - i)));
             }
         }, -2},
        {"a run of records added inside and one edited at the start", [](auto &list, auto &) {
             list[0].insert("name", "First");
             for (int i = 0; i < 60; ++i)
                 list.insert(list.size() / 3, record(-100 - i));
         }, -2},
        {"the list replaced by an equal copy", [](auto &list, auto &) { list = QList<QJsonObject>(list.cbegin(), list.cend()); }, 0},
        {"a record by key added", [](auto &, auto &hash) { hash.insert(QStringLiteral("new"), record(-3)); }, -1},
        {"the list emptied", [](auto &list, auto &) { list.clear(); }, 1},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(records, byKey);
        const QJsonObject saved = save();
        EXPECT_EQ(takenBack(saved), std::pair(records, byKey));
        const QJsonArray steps = state_journal::changes(kept, saved);
        if (change.steps == 0) {
            EXPECT_TRUE(steps.isEmpty()) << QJsonDocument(steps).toJson().toStdString();
        } else if (change.steps == -2) {
            // Many places: a few records each, never the list whole.
            EXPECT_LT(state_journal::record(1, steps).size(), 16 * 1024 + records.size() * 8);
        } else if (change.steps > 0) {
            EXPECT_LE(steps.size(), change.steps) << QJsonDocument(steps).toJson().toStdString();
            // Whatever the list's length, at most a chunk's records.
            EXPECT_LT(state_journal::record(1, steps).size(), 16 * 1024);
        }
        // Replayed, the steps give what was saved.
        EXPECT_EQ(state_journal::applied(kept, steps), std::optional<QJsonObject>(saved));
        // Saved again unchanged: the very same state.
        EXPECT_TRUE(state_journal::changes(saved, save()).isEmpty());
        kept = saved;
    }

    // A value beside the lists that moved is saved too.
    version = 2;
    EXPECT_EQ(save().value("version").toInt(), 2);
}

// Records by key that say which keys a write touched are kept from those
// records alone, and still follow every change: an edit in place, a key
// added or removed, the whole replaced.
TEST_P(KeptListCacheTest, RecordsThatSayWhatWasTouchedAreKeptAsTheyAre)
{
    const int size = GetParam();
    procedure_kit::KeptListCache cache;
    procedure_kit::RecordsByKey records;
    for (int i = 0; i < size; ++i)
        records.insert(QStringLiteral("k%1").arg(i), record(i));
    const auto save = [&] {
        const auto whole = [](const auto &list) { return QJsonValue(procedure_kit::kept(list)); };
        return cache.settled(QJsonObject{{"by_key", cache.kept("by_key", records, whole)}});
    };
    QJsonObject kept = save();
    const std::function<void(procedure_kit::RecordsByKey &)> changes[] = {
        [](auto &r) { r[QStringLiteral("k1")].insert("name", "Bo"); },
        [](auto &r) { r.insert(QStringLiteral("k0"), record(-1)); },
        [](auto &r) {
            r[QStringLiteral("k0")].insert("name", "One");
            r[QStringLiteral("k2")].insert("name", "Two");
        },
        [](auto &r) { r.insert(QStringLiteral("new"), record(-2)); },
        [](auto &r) { r[QStringLiteral("newer")].insert("name", "Made by the lookup"); },
        [](auto &r) { r.remove(QStringLiteral("k1")); },
        [](auto &r) { r = procedure_kit::RecordsByKey::Hash{{QStringLiteral("only"), record(-3)}}; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        changes[i](records);
        const QJsonObject saved = save();
        QHash<QString, QJsonObject> back;
        procedure_kit::takeBack(saved.value("by_key"), back);
        EXPECT_EQ(back, records.all());
        EXPECT_EQ(state_journal::applied(kept, state_journal::changes(kept, saved)), std::optional<QJsonObject>(saved));
        EXPECT_TRUE(state_journal::changes(saved, save()).isEmpty());
        kept = saved;
    }
}

// A short list, a long one (kept in chunks, its records by key in buckets)
// and a longer one (its buckets in groups).
INSTANTIATE_TEST_SUITE_P(Sizes, KeptListCacheTest, ::testing::Values(3, 1000, 5000));

} // namespace
} // namespace orvo::localbackend::test
