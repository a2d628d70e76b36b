// The lost-answer checks of the writes whose record the unit's detail does
// not carry by revision: a unit the desk makes under its own id, a piece's
// place in its collection, a collection's member access and a reply. Each
// reads before anything is sent again; only a record this desk alone could
// have made, holding every field the saved body sent, is proof of the change.

#include "samples/SamplesState.h"

#include "platform/json/UuidText.h"
#include "samples/SamplesDeskCall.h"
#include "samples/transport/SamplesTransport.h"

#include <QJsonDocument>

#include <functional>

namespace orvo {

namespace {

QJsonObject sentIn(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// A text parameter as the body sent it: JSON null is no text.
std::optional<QString> sentText(const QJsonObject &sent, const char *key)
{
    const QJsonValue value = sent.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QUuid sentId(const QJsonObject &sent, const char *key)
{
    return QUuid::fromString(sent.value(QLatin1String(key)).toString());
}

// The first stock row that `match` takes, every page read until one does
// (none when the whole stock has none); a page refused because the order
// moved meanwhile starts the reading once more.
QCoro::Task<std::optional<SamplesStockUnit>> listedRow(std::shared_ptr<SamplesTransport> transport,
                                                      std::function<bool(const SamplesStockUnit &)> match)
{
    bool restartAllowed = true;
    std::optional<QUuid> cursor;
    std::optional<QString> signature;
    for (;;) {
        const QJsonObject parameters{
            {QStringLiteral("p_tenant"), lowerUuidText(transport->tenantId())},
            {QStringLiteral("p_limit"), SamplesState::kPageLimit},
            {QStringLiteral("p_after"), cursor ? QJsonValue(lowerUuidText(*cursor)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("p_order_signature"), signature ? QJsonValue(*signature) : QJsonValue(QJsonValue::Null)}};
        SamplesPage<SamplesStockUnit> page;
        try {
            QCoro::Task<QByteArray> read
                = transport->rpc(QStringLiteral("orvo_sample_list_stock_ordered"), samplesRequestBody(parameters));
            const QByteArray answer = co_await std::move(read);
            page = decodeSamplesStockPage(answer);
        } catch (const SamplesFailure &failure) {
            if (failure.code() != u"order_changed" || !restartAllowed)
                throw;
            restartAllowed = false;
            cursor.reset();
            signature.reset();
            continue;
        }
        for (const SamplesStockUnit &row : std::as_const(page.items)) {
            if (match(row))
                co_return row;
        }
        if (!page.nextAfter)
            co_return std::nullopt;
        cursor = page.nextAfter;
        signature = page.orderSignature;
    }
}

// A unit made under the desk's own id: absent while the stock lists no unit
// by that id; made when the unit holds every field the body sent; anything
// else (the unit changed since) only the same request can settle. The
// stock is read rather than the unit alone, so that a unit not made is told
// by an answer, not by a refusal.
QCoro::Task<SamplesFound> unitMade(std::shared_ptr<SamplesTransport> transport, QByteArray body)
{
    const QJsonObject sent = sentIn(body);
    const QUuid unitId = sentId(sent, "p_id");
    QCoro::Task<std::optional<SamplesStockUnit>> finding
        = listedRow(transport, [unitId](const SamplesStockUnit &row) { return row.unitId == unitId; });
    const std::optional<SamplesStockUnit> listed = co_await std::move(finding);
    if (!listed)
        co_return SamplesFound::absent;
    const QByteArray read = samplesRequestBody({{QStringLiteral("p_unit"), lowerUuidText(unitId)}});
    QCoro::Task<QByteArray> reading = transport->rpc(QStringLiteral("orvo_sample_read_unit"), read);
    const QByteArray answer = co_await std::move(reading);
    const SamplesUnitDetail unit = decodeSamplesUnitDetail(answer);
    const bool holdsAll = unit.unitId == unitId && unit.pieceId == sentId(sent, "p_piece")
        && unit.size == sentText(sent, "p_size") && unit.agencyReference == sentText(sent, "p_reference")
        && unit.labelToken == sentText(sent, "p_label");
    co_return holdsAll ? SamplesFound::made : SamplesFound::unproven;
}

// A move or an access change, judged by the revision its body expected on
// the first stock row of its record: unmoved is absent; moved, or no longer
// listed, may be another hand's, so only the same request can say.
QCoro::Task<SamplesFound> listedRevisionMoved(std::shared_ptr<SamplesTransport> transport,
                                              std::function<bool(const SamplesStockUnit &)> match,
                                              std::function<std::optional<qint64>(const SamplesStockUnit &)> revision,
                                              qint64 expected)
{
    QCoro::Task<std::optional<SamplesStockUnit>> finding = listedRow(std::move(transport), std::move(match));
    const std::optional<SamplesStockUnit> row = co_await std::move(finding);
    co_return row && revision(*row) == expected ? SamplesFound::absent : SamplesFound::unproven;
}

// A reply: absent while the thread holds no operator's message with the
// body and item sent; such a message may be another operator's, so only the
// same request can say.
QCoro::Task<SamplesFound> replyPosted(std::shared_ptr<SamplesTransport> transport, QByteArray body)
{
    const QJsonObject sent = sentIn(body);
    const QByteArray read = samplesRequestBody({{QStringLiteral("p_request"), sent.value(QStringLiteral("p_request"))}});
    QCoro::Task<QByteArray> reading = transport->rpc(QStringLiteral("orvo_sample_read_context"), read);
    const QByteArray answer = co_await std::move(reading);
    const SamplesContext thread = decodeSamplesContext(answer);
    const QString text = sent.value(QStringLiteral("p_body")).toString();
    const std::optional<QUuid> item = sentText(sent, "p_item") ? std::optional(sentId(sent, "p_item")) : std::nullopt;
    for (const SamplesContextMessage &message : thread.messages) {
        if (message.actorKind != u"member" && message.body == text && message.itemId == item)
            co_return SamplesFound::unproven;
    }
    co_return SamplesFound::absent;
}

} // namespace

SamplesState::Confirm SamplesState::createdUnitCheck() const
{
    return [transport = m_transport](QByteArray body) { return unitMade(transport, std::move(body)); };
}

SamplesState::Confirm SamplesState::orderCheck() const
{
    return [transport = m_transport](QByteArray body) {
        const QJsonObject sent = sentIn(body);
        const QUuid piece = sentId(sent, "p_piece");
        return listedRevisionMoved(
            transport, [piece](const SamplesStockUnit &row) { return row.pieceId == piece; },
            [](const SamplesStockUnit &row) { return row.orderRevision; },
            sent.value(QStringLiteral("p_expected")).toInteger(-1));
    };
}

SamplesState::Confirm SamplesState::exposureCheck() const
{
    return [transport = m_transport](QByteArray body) {
        const QJsonObject sent = sentIn(body);
        const QUuid collection = sentId(sent, "p_collection");
        return listedRevisionMoved(
            transport, [collection](const SamplesStockUnit &row) { return row.collectionId == collection; },
            [](const SamplesStockUnit &row) { return std::optional<qint64>(row.collectionRevision); },
            sent.value(QStringLiteral("p_expected")).toInteger(-1));
    };
}

SamplesState::Confirm SamplesState::replyCheck() const
{
    return [transport = m_transport](QByteArray body) { return replyPosted(transport, std::move(body)); };
}

} // namespace orvo
