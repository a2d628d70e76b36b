// One record of a long-lived list edited again and again, as a stand-in
// procedure edits a legacy contact or a group: its text fields set in place
// (QJsonObject::insert) or through procedure_kit::setFields, each edit
// leaving the record shared with its kept form as the stand-in's journal
// does. Reported: one edit after `edits before` edits of the same record.

#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

QJsonObject recordOfTwentyFields()
{
    QJsonObject record;
    for (int i = 0; i < 20; ++i)
        record.insert(QStringLiteral("field_%1").arg(i), QStringLiteral("value of field %1").arg(i));
    return record;
}

template <typename Edit>
void editAfter(benchmark::State &state, Edit edit)
{
    QJsonObject record = recordOfTwentyFields();
    QJsonObject kept = record;
    const auto once = [&](qint64 n) {
        edit(record, n);
        kept = record; // the kept form shares it until the next edit
    };
    for (qint64 n = 0; n < state.range(0); ++n)
        once(n);
    qint64 n = state.range(0);
    for (auto _ : state)
        once(++n);
}

void BM_RecordEditInPlace(benchmark::State &state)
{
    editAfter(state, [](QJsonObject &record, qint64 n) {
        record.insert(QStringLiteral("first_name"), QStringLiteral("Client %1").arg(n));
        record.insert(QStringLiteral("display_name"), QStringLiteral("Client %1 Example").arg(n));
        record.insert(QStringLiteral("updated_at"), QStringLiteral("2025-01-01T10:00:%1Z").arg(n % 60));
    });
}
BENCHMARK(BM_RecordEditInPlace)->ArgName("edits before")->Arg(0)->Arg(10000)->Arg(100000);

void BM_RecordEditSetFields(benchmark::State &state)
{
    editAfter(state, [](QJsonObject &record, qint64 n) {
        orvo::localbackend::procedure_kit::setFields(
            record, {{QStringLiteral("first_name"), QStringLiteral("Client %1").arg(n)},
                     {QStringLiteral("display_name"), QStringLiteral("Client %1 Example").arg(n)},
                     {QStringLiteral("updated_at"), QStringLiteral("2025-01-01T10:00:%1Z").arg(n % 60)}});
    });
}
BENCHMARK(BM_RecordEditSetFields)->ArgName("edits before")->Arg(0)->Arg(10000)->Arg(100000);

} // namespace
