// Realtime fan-out: decoding change frames as the socket hands them over and
// routing each to its channel's bindings, in process (no network).

#include "platform/backend/realtime/PhoenixMessage.h"
#include "platform/backend/realtime/PostgresChangeBindings.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace orvo;

constexpr int kFrames = 1000;

// A change to a row of eight columns, as the realtime service sends it.
QString changeFrame(const QString &topic, const QJsonArray &ids, int n)
{
    const QJsonObject record{{"id", n},
                             {"tenant_id", "6f1c2a9e-1d3b-4c55-9a0e-3b1f0c9d2e7a"},
                             {"title", QStringLiteral("Fitting %1").arg(n)},
                             {"status", "confirmed"},
                             {"starts_at", "2026-03-01T09:30:00Z"},
                             {"seats", 12},
                             {"notes", QJsonValue::Null},
                             {"updated_at", "2026-03-01T09:31:02.123456+00:00"}};
    QJsonArray columns;
    for (auto it = record.begin(); it != record.end(); ++it)
        columns.append(QJsonObject{{"name", it.key()}, {"type", "text"}});
    const QJsonObject data{{"schema", "public"},
                           {"table", "events"},
                           {"commit_timestamp", "2026-03-01T09:31:02.123Z"},
                           {"type", "UPDATE"},
                           {"columns", columns},
                           {"record", record},
                           {"old_record", QJsonObject{{"id", n}}},
                           {"errors", QJsonValue::Null}};
    const QJsonObject frame{{"topic", topic},
                            {"event", "postgres_changes"},
                            {"payload", QJsonObject{{"ids", ids}, {"data", data}}},
                            {"ref", QJsonValue::Null}};
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Args: channels, bindings per channel (every change matches them all).
void BM_RealtimeFanout(benchmark::State &state)
{
    const int channelCount = static_cast<int>(state.range(0));
    const int bindingsPerChannel = static_cast<int>(state.range(1));

    std::vector<std::unique_ptr<PostgresChangeBindings>> channels;
    QHash<QString, PostgresChangeBindings *> byTopic;
    QList<QJsonArray> idsByChannel;
    qint64 delivered = 0;
    qint64 nextId = 0;
    for (int c = 0; c < channelCount; ++c) {
        auto bindings = std::make_unique<PostgresChangeBindings>();
        QJsonArray server;
        QJsonArray ids;
        for (int b = 0; b < bindingsPerChannel; ++b) {
            bindings->add({PostgresChangeEvent::All, "public", "events", QStringLiteral("id=eq.%1").arg(b)},
                          [&delivered](const PostgresChange &change) {
                              benchmark::DoNotOptimize(change.record);
                              ++delivered;
                          });
            server.append(QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "events"},
                                      {"filter", QStringLiteral("id=eq.%1").arg(b)}, {"id", ++nextId}});
            ids.append(nextId);
        }
        if (!bindings->assignServerIds(server)) {
            state.SkipWithError("binding ids not accepted");
            return;
        }
        byTopic.insert(QStringLiteral("realtime:channel-%1").arg(c), bindings.get());
        channels.push_back(std::move(bindings));
        idsByChannel.append(ids);
    }

    QList<QString> frames;
    for (int n = 0; n < kFrames; ++n) {
        const int c = n % channelCount;
        frames.append(changeFrame(QStringLiteral("realtime:channel-%1").arg(c), idsByChannel[c], n));
    }

    for (auto _ : state) {
        for (const QString &text : frames) {
            const std::optional<PhoenixMessage> message = PhoenixMessage::decode(text.toUtf8());
            if (!message || message->event != QLatin1String("postgres_changes"))
                continue;
            if (PostgresChangeBindings *bindings = byTopic.value(message->topic))
                bindings->dispatch(message->payload);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations() * kFrames), benchmark::Counter::kIsRate);
    state.counters["callbacks/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RealtimeFanout)
    ->ArgNames({"channels", "bindings"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({10, 4})
    ->Args({100, 4})
    ->Args({100, 16})
    ->Unit(benchmark::kMillisecond);

} // namespace
