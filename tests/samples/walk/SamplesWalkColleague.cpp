// Another operator of the workspace, straight into the stand-in's records,
// between the operator's steps or inside one of their requests.
#include "samples/walk/SamplesWalkStore.h"

#include "localbackend/storage/StorageService.h"

namespace orvo::test {

namespace other = another_operator;
using namespace samples_walk;

QCoro::Task<void> SamplesWalkStore::colleagueExpose(WalkRandom &r)
{
    QList<QString> ids = sortedKeys(server().collections);
    if (insideOf()) {
        const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_collection")).toString().toLower();
        if (server().collections.contains(named))
            ids = {named};
    }
    if (ids.isEmpty())
        co_return;
    const QString id = ids.at(r.below(int(ids.size())));
    QJsonObject &collection = server().collections[id];
    const bool exposed = !collection.value(QStringLiteral("exposed")).toBool();
    other::edit(server().collections, QUuid::fromString(id), "exposed", exposed);
    m_colleagueExposures.push_back({step(), id, exposed, collection.value(QStringLiteral("revision")).toInteger()});
}

// Another operator's own image of a piece, stored as their upload stores it.
QCoro::Task<void> SamplesWalkStore::colleagueImage(WalkRandom &r)
{
    QList<QString> ids = sortedKeys(server().pieces);
    if (insideOf()) {
        const QJsonObject body = insideOf()->jsonBody().toObject();
        for (const char *key : {"p_piece", "p_id"}) {
            const QString named = body.value(QLatin1String(key)).toString().toLower();
            if (server().pieces.contains(named))
                ids = {named};
        }
        // An upload names its prepared file, and the file its piece.
        const QString file = QString::fromUtf8(insideOf()->header("x-orvo-file-id")).toLower();
        const QString named = server().files.value(file).value(QStringLiteral("piece_id")).toString();
        if (server().pieces.contains(named))
            ids = {named};
    }
    if (ids.isEmpty())
        co_return;
    const QString piece = ids.at(r.below(int(ids.size())));
    const QByteArray bytes = pickedImage("PNG", 100000 + ++m_serial);
    const QString tenant = server().pieces.value(piece).value(QStringLiteral("tenant_id")).toString();
    const QString fileId = lowerUuidText(QUuid::createUuid());
    const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
    m_standIn.storage().putObject(QString::fromLatin1(localbackend::SamplesStandIn::kFilesBucket), key, bytes, "image/png");
    server().files.insert(fileId, QJsonObject{{QStringLiteral("file_id"), fileId},
                                              {QStringLiteral("tenant_id"), tenant},
                                              {QStringLiteral("content_type"), QStringLiteral("image/png")},
                                              {QStringLiteral("object_key"), key},
                                              {QStringLiteral("byte_size"), qint64(bytes.size())},
                                              {QStringLiteral("piece_id"), piece},
                                              {QStringLiteral("stored"), true},
                                              {QStringLiteral("sha256"), sha256(bytes)}});
    QJsonObject &record = server().pieces[piece];
    record.insert(QStringLiteral("image_file"), fileId);
    record.insert(QStringLiteral("image"), key);
    other::bump(record);
    m_colleagueImages.push_back({step(), piece, fileId, key, m_desk.imageFreezes().contains(QUuid::fromString(piece))});
    co_return;
}

// --- the colleague, straight into the stand-in ---

// Whether a colleague's action runs inside the desk's write of a piece or unit.
bool SamplesWalkStore::insideCatalogueWrite() const
{
    if (!insideOf())
        return false;
    const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_id")).toString().toLower();
    return server().pieces.contains(named) || server().units.contains(named);
}

QCoro::Task<void> SamplesWalkStore::colleagueEdit(WalkRandom &r, bool piece)
{
    // Inside the desk's write of a piece or unit: that record.
    if (insideOf()) {
        const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_id")).toString().toLower();
        if (server().pieces.contains(named))
            piece = true;
        else if (server().units.contains(named))
            piece = false;
    }
    const QList<QString> ids = sortedKeys(piece ? server().pieces : server().units);
    if (!ids.isEmpty()) {
        QUuid id = QUuid::fromString(ids.at(r.below(int(ids.size()))));
        bool afterMade = false;
        if (insideOf()) {
            const QJsonObject body = insideOf()->jsonBody().toObject();
            const QString named = body.value(QStringLiteral("p_id")).toString().toLower();
            const QHash<QString, QJsonObject> &records = piece ? server().pieces : server().units;
            if (records.contains(named)) {
                id = QUuid::fromString(named);
                // The desk's write is made already: the record holds what it sent.
                afterMade = piece ? records.value(named).value(QStringLiteral("name")) == body.value(QStringLiteral("p_name"))
                                  : records.value(named).value(QStringLiteral("size")) == body.value(QStringLiteral("p_size"));
            }
        }
        const QString theirs = QStringLiteral("Another operator's %1").arg(++m_serial);
        if (piece)
            other::edit(server().pieces, id, "name", theirs);
        else
            other::edit(server().units, id, "size", theirs);
        m_colleague.push_back({step(), piece, lowerUuidText(id), theirs, ledger().answered.size(), afterMade});
    }
    co_return;
}

QCoro::Task<void> SamplesWalkStore::colleagueDecline(WalkRandom &r)
{
    std::vector<std::pair<QUuid, QUuid>> pending;
    for (const QString &id : sortedKeys(server().requests))
        for (const QJsonValue &line : server().requests.value(id).value(QStringLiteral("lines")).toArray())
            if (line.toObject().value(QStringLiteral("decision")).toString() == u"pending")
                pending.push_back({QUuid::fromString(id),
                                   QUuid::fromString(line.toObject().value(QStringLiteral("line_id")).toString())});
    if (!pending.empty()) {
        const auto [requestId, lineId] = r.pick(pending);
        other::decideLine(server(), requestId, lineId, QStringLiteral("declined"));
    }
    co_return;
}

QCoro::Task<void> SamplesWalkStore::colleagueReply(WalkRandom &r)
{
    const QList<QString> requests = sortedKeys(server().requests);
    if (!requests.isEmpty())
        other::reply(server(), QUuid::fromString(requests.at(r.below(int(requests.size())))));
    co_return;
}

// Another operator dispatches a unit that waits on a loan (inside a
// movement of the operator's: a unit of that loan).
QCoro::Task<void> SamplesWalkStore::colleagueDispatch(WalkRandom &r)
{
    std::vector<std::pair<QUuid, QUuid>> waiting;
    QString named;
    if (insideOf())
        named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_loan")).toString().toLower();
    for (const QString &id : sortedKeys(server().loans)) {
        if (!named.isEmpty() && id != named)
            continue;
        for (const QJsonValue &unit : server().loans.value(id).value(QStringLiteral("units")).toArray()) {
            if (unit.toObject().value(QStringLiteral("phase")).toString() == u"to_prepare")
                waiting.push_back({QUuid::fromString(id),
                                   QUuid::fromString(unit.toObject().value(QStringLiteral("unit_id")).toString())});
        }
    }
    if (waiting.empty())
        co_return;
    const auto [loanId, unitId] = r.pick(waiting);
    other::moveUnit(server(), loanId, unitId, QStringLiteral("out"), QStringLiteral("dispatch"));
    server().units[lowerUuidText(unitId)].insert(QStringLiteral("custody"), QStringLiteral("out"));
    m_colleagueMoved.insert(lowerUuidText(unitId));
}

QCoro::Task<void> SamplesWalkStore::colleagueFillStock()
{
    const QList<QString> ids = sortedKeys(server().units);
    if (m_stockFilled || ids.isEmpty())
        co_return;
    const QString tenant = server().units.value(ids.first()).value(QStringLiteral("tenant_id")).toString();
    const QList<QJsonObject> stock = server().orderedUnits(tenant);
    if (stock.isEmpty())
        co_return;
    for (int i = 0; i <= SamplesState::kPageLimit; ++i) {
        QJsonObject unit = stock.constFirst();
        const QString id = lowerUuidText(QUuid::createUuid());
        unit.insert(QStringLiteral("id"), id);
        unit.insert(QStringLiteral("reference"), QStringLiteral("Delivered %1").arg(++m_serial));
        unit.insert(QStringLiteral("label"), QStringLiteral("DLV-%1").arg(m_serial));
        unit.insert(QStringLiteral("revision"), 1);
        server().units.insert(id, unit);
    }
    m_stockFilled = true;
}

} // namespace orvo::test
