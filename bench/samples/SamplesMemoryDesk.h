#pragma once

// A Samples desk over 20,000 units answered from memory, already encoded, so
// that benchmarks measure the store and its views, not the network.

#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/transport/SamplesTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvo::samples_bench {

// One piece for all rows: the thumbnail reads that follow a page are
// network time, not the store's.
inline QJsonObject unitRow(int i)
{
    static const QString brand = lowerUuidText(QUuid::createUuid());
    static const QString piece = lowerUuidText(QUuid::createUuid());
    return QJsonObject{{"brand_id", brand},
                       {"brand_name", "Maison Vérel"},
                       {"brand_revision", 3},
                       {"collection_id", lowerUuidText(QUuid::createUuid())},
                       {"collection_name", QStringLiteral("Été %1").arg(i % 40)},
                       {"collection_revision", 2},
                       {"order_revision", i},
                       {"exposed", i % 2 == 0},
                       {"lor_required", true},
                       {"piece_id", piece},
                       {"piece_name", QStringLiteral("Wool coat %1").arg(i)},
                       {"piece_revision", 1},
                       {"description", QJsonValue::Null},
                       {"unit_id", lowerUuidText(QUuid::createUuid())},
                       {"unit_revision", 1},
                       {"size", "M"},
                       {"custody", i % 5 ? "in_stock" : "out"},
                       {"agency_reference", QStringLiteral("OV-%1").arg(i)},
                       {"image", QJsonValue::Null}};
}

inline QByteArray pageBody(int first, int count, bool more)
{
    QJsonArray items;
    for (int i = first; i < first + count; ++i)
        items.append(unitRow(i));
    return QJsonDocument(QJsonObject{{"loaded", true},
                                     {"limit", count},
                                     {"items", items},
                                     {"next_after", more ? QJsonValue(lowerUuidText(QUuid::createUuid()))
                                                         : QJsonValue(QJsonValue::Null)},
                                     {"order_signature", "sig"}})
        .toJson(QJsonDocument::Compact);
}

// Answers every stock read with the next body at once; the session is good.
class MemoryTransport final : public SamplesTransport
{
public:
    QList<QByteArray> bodies;
    qsizetype next = 0;

    QUuid tenantId() const override { return m_tenant; }
    std::optional<QUuid> actorId() const override { return std::nullopt; }
    QCoro::Task<std::shared_ptr<RealtimeClient>> realtimeClient() override { co_return std::shared_ptr<RealtimeClient>(); }
    QCoro::Task<void> verifySession() override { co_return; }
    QCoro::Task<void> refreshSession() override { co_return; }
    QCoro::Task<QByteArray> rpc(QString procedure, QByteArray) override
    {
        // The piece has no image: its head read answers at once.
        if (procedure != u"orvo_sample_list_stock_ordered")
            throw SamplesFailure(QStringLiteral("catalogue_image_missing"), false);
        co_return bodies.at(next++ % bodies.size());
    }
    QCoro::Task<QByteArray> downloadFile(QUuid) override { co_return QByteArray(); }
    QCoro::Task<QByteArray> uploadFile(QUuid, QByteArray, QString) override { co_return QByteArray(); }

private:
    QUuid m_tenant = QUuid::createUuid();
};

inline void run(QCoro::Task<void> task)
{
    // The memory transport answers at once: the task has ended on return.
    (void)task;
}

struct Desk
{
    std::shared_ptr<MemoryTransport> transport = std::make_shared<MemoryTransport>();
    SamplesState state{transport};

    // `more`: the server holds further pages. A narrowed list reads the rest
    // of the stock, so the keystroke benchmarks take the whole stock loaded.
    explicit Desk(bool more = true)
    {
        transport->bodies = {pageBody(0, 20000, more)};
        state.setModuleEnabled(false);
        run(state.openSession());
        run(state.loadStock(true, false));
    }
};

} // namespace orvo::samples_bench
