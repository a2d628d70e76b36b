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
        // A body without this field yields an empty string, which matches no collection, so the
        // draw stays open to all of them.
        const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_collection")).toString().toLower();
        if (server().collections.contains(named))
            ids = {named};
    }
    if (ids.isEmpty())
        co_return;
    const QString id = ids.at(r.below(int(ids.size())));
    QJsonObject &collection = server().collections[id];
    // The flag is flipped, and a missing one reads as false, so a collection without it becomes
    // exposed.
    const bool exposed = !collection.value(QStringLiteral("exposed")).toBool();
    other::edit(server().collections, QUuid::fromString(id), "exposed", exposed);
    // The revision is read through the reference after the edit, so the entry holds the revision
    // the edit left, not the one before it.
    m_colleagueExposures.push_back({step(), id, exposed, collection.value(QStringLiteral("revision")).toInteger()});
}

// Another operator's own image of a piece, stored as their upload stores it.
QCoro::Task<void> SamplesWalkStore::colleagueImage(WalkRandom &r)
{
    QList<QString> ids = sortedKeys(server().pieces);
    if (insideOf()) {
        const QJsonObject body = insideOf()->jsonBody().toObject();
        // Later matches replace earlier ones: p_id wins over p_piece, and the piece found through
        // the file header below wins over both.
        for (const char *key : {"p_piece", "p_id"}) {
            const QString named = body.value(QLatin1String(key)).toString().toLower();
            if (server().pieces.contains(named))
                ids = {named};
        }
        // An upload names its prepared file, and the file its piece.
        const QString file = QString::fromUtf8(insideOf()->header("x-orvo-file-id")).toLower();
        // An unknown or absent file id gives an empty object and so an empty piece id, which
        // leaves the choice made so far untouched.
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
    // One key ties three places together: the stored object, the file record's object_key and the
    // piece's image. If they differed, the piece would point at bytes that are not there.
    const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
    m_standIn.storage().putObject(QString::fromLatin1(localbackend::SamplesStandIn::kFilesBucket), key, bytes, "image/png");
    // Size and hash are taken from the very bytes put into storage, and the record is marked
    // stored at once, since the object already exists.
    server().files.insert(fileId, QJsonObject{{QStringLiteral("file_id"), fileId},
                                              {QStringLiteral("tenant_id"), tenant},
                                              {QStringLiteral("content_type"), QStringLiteral("image/png")},
                                              {QStringLiteral("object_key"), key},
                                              {QStringLiteral("byte_size"), qint64(bytes.size())},
                                              {QStringLiteral("piece_id"), piece},
                                              {QStringLiteral("stored"), true},
                                              {QStringLiteral("sha256"), sha256(bytes)}});
    // The piece is known to exist here, so operator[] gives its record rather than adding an empty
    // one. Both image fields are set before the bump, which then covers them as one change.
    QJsonObject &record = server().pieces[piece];
    record.insert(QStringLiteral("image_file"), fileId);
    record.insert(QStringLiteral("image"), key);
    other::bump(record);
    // The last value notes whether the desk held a freeze on this piece's image at the moment of
    // the change; asked later, the answer could differ.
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

// Overwrites a piece's name or a unit's size. The `piece` argument is only a preference: when the
// request in progress names a known record in p_id, that record's kind decides.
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
    // Sorted because a hash's iteration order can vary between runs, and the position drawn below
    // would then mean a different record.
    const QList<QString> ids = sortedKeys(piece ? server().pieces : server().units);
    if (!ids.isEmpty()) {
        // The draw happens even if the named record replaces it below, so the random source
        // advances equally in both cases.
        QUuid id = QUuid::fromString(ids.at(r.below(int(ids.size()))));
        bool afterMade = false;
        if (insideOf()) {
            const QJsonObject body = insideOf()->jsonBody().toObject();
            const QString named = body.value(QStringLiteral("p_id")).toString().toLower();
            const QHash<QString, QJsonObject> &records = piece ? server().pieces : server().units;
            // The comparison must come before the colleague's edit, which overwrites the same
            // field. If the desk sends p_name "Vase" and the record already reads "Vase",
            // afterMade is true; if it still reads "Bowl", it is false.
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
        // The number of answers so far places this edit in order among the desk's answered
        // requests, which the step alone cannot do for an edit made inside one.
        m_colleague.push_back({step(), piece, lowerUuidText(id), theirs, ledger().answered.size(), afterMade});
    }
    // This is the only coroutine keyword in the body. Without it the function would be an ordinary
    // one that returns no task; the same holds for the other actions here that end this way
    // without an earlier co_return.
    co_return;
}

QCoro::Task<void> SamplesWalkStore::colleagueDecline(WalkRandom &r)
{
    // Lines are gathered from all requests as (request, line) pairs, so each pending line is one
    // entry to draw from, and a request with three of them appears three times. The request in
    // progress is not consulted.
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
    // Any thread may be drawn, even inside a desk request; colleagueOtherReply is the action that
    // aims at the thread being written to.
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
        // A named loan restricts the search with no fallback: if it has no unit left to prepare,
        // nothing is dispatched. With no name, all loans are searched.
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
    // Custody lives on the unit's own record, apart from the loan's list of units, so it is set
    // here as well to keep the two in agreement.
    server().units[lowerUuidText(unitId)].insert(QStringLiteral("custody"), QStringLiteral("out"));
    m_colleagueMoved.insert(lowerUuidText(unitId));
}

QCoro::Task<void> SamplesWalkStore::colleagueFillStock()
{
    const QList<QString> ids = sortedKeys(server().units);
    // The stock is filled once per store. The flag is set only after the units are added, so a
    // call that finds nothing to copy can be repeated later.
    if (m_stockFilled || ids.isEmpty())
        co_return;
    const QString tenant = server().units.value(ids.first()).value(QStringLiteral("tenant_id")).toString();
    const QList<QJsonObject> stock = server().orderedUnits(tenant);
    if (stock.isEmpty())
        co_return;
    // The bound is inclusive, so one unit more than the page limit is added: a limit of 100 would
    // give 101. The new units alone therefore cannot fit on one page.
    for (int i = 0; i <= SamplesState::kPageLimit; ++i) {
        QJsonObject unit = stock.constFirst();
        const QString id = lowerUuidText(QUuid::createUuid());
        unit.insert(QStringLiteral("id"), id);
        // The counter advances here and the label reuses it, so the two match: "Delivered 7" goes
        // with "DLV-7". The order of these two lines matters.
        unit.insert(QStringLiteral("reference"), QStringLiteral("Delivered %1").arg(++m_serial));
        unit.insert(QStringLiteral("label"), QStringLiteral("DLV-%1").arg(m_serial));
        unit.insert(QStringLiteral("revision"), 1);
        server().units.insert(id, unit);
    }
    m_stockFilled = true;
}

namespace {

// The record the desk's write names by `key` while a colleague's action
// runs inside it, when `records` holds it; otherwise one of them drawn.
QString namedOrDrawn(const localbackend::HttpRequest *inside, const char *key, const QHash<QString, QJsonObject> &records,
                     WalkRandom *r)
{
    if (inside) {
        const QString named = inside->jsonBody().toObject().value(QLatin1String(key)).toString().toLower();
        if (records.contains(named))
            return named;
    }
    const QList<QString> ids = sortedKeys(records);
    // An empty result means there is no record at all; callers must test for it before looking
    // anything up.
    if (ids.isEmpty())
        return {};
    // Without a random source the first id in sorted order is taken, so nothing is drawn.
    return r ? ids.at(r->below(int(ids.size()))) : ids.constFirst();
}

} // namespace

// A unit equal in every field to the one the desk's write adds, under the
// colleague's own id (no write of theirs can take the desk's).
QCoro::Task<void> SamplesWalkStore::colleagueEqualUnit()
{
    QJsonObject unit;
    if (insideOf() && insideOf()->path.endsWith(QLatin1String("orvo_sample_upsert_unit"))) {
        const QJsonObject body = insideOf()->jsonBody().toObject();
        const QString piece = body.value(QStringLiteral("p_piece")).toString().toLower();
        if (!server().pieces.contains(piece))
            co_return;
        unit = QJsonObject{{QStringLiteral("tenant_id"), server().pieces.value(piece).value(QStringLiteral("tenant_id"))},
                           {QStringLiteral("custody"), QStringLiteral("in_stock")},
                           {QStringLiteral("piece_id"), piece}};
        // Only fields the desk sent are copied. An absent one stays absent, while an explicit null
        // is kept, because null is not undefined; filling gaps would make the two units differ.
        for (const char *key : {"size", "reference", "label", "condition"}) {
            const QJsonValue value = body.value(QLatin1String("p_") + QLatin1String(key));
            if (!value.isUndefined())
                unit.insert(QLatin1String(key), value);
        }
    } else {
        const QString copied = namedOrDrawn(nullptr, "p_id", server().units, nullptr);
        if (copied.isEmpty())
            co_return;
        unit = server().units.value(copied);
    }
    const QString id = lowerUuidText(QUuid::createUuid());
    // Set after either branch, so a unit copied whole loses its source's id and revision before it
    // is inserted.
    unit.insert(QStringLiteral("id"), id);
    unit.insert(QStringLiteral("revision"), 1);
    server().units.insert(id, unit);
    m_colleagueEqual.insert(id);
}

// One more unit delivered onto a piece (the one the desk's write names):
// a row of the stock the write's check reads arrives.
QCoro::Task<void> SamplesWalkStore::colleagueDeliverUnit(WalkRandom &r)
{
    QString piece;
    if (insideOf()) {
        const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_piece")).toString().toLower();
        if (server().pieces.contains(named))
            piece = named;
    }
    QList<QString> units;
    for (const QString &id : sortedKeys(server().units)) {
        // An empty `piece` means no restriction. For a named piece only its own units qualify as
        // the pattern, so a piece without units gets no delivery.
        if (piece.isEmpty() || server().units.value(id).value(QStringLiteral("piece_id")).toString().toLower() == piece)
            units.append(id);
    }
    if (units.isEmpty())
        co_return;
    QJsonObject unit = server().units.value(units.at(r.below(int(units.size()))));
    const QString id = lowerUuidText(QUuid::createUuid());
    unit.insert(QStringLiteral("id"), id);
    unit.insert(QStringLiteral("reference"), QStringLiteral("Delivered %1").arg(++m_serial));
    unit.insert(QStringLiteral("label"), QStringLiteral("DLV-%1").arg(m_serial));
    // The copied unit may be out on a loan; a delivered one starts in stock whatever its pattern's
    // custody was.
    unit.insert(QStringLiteral("custody"), QStringLiteral("in_stock"));
    unit.insert(QStringLiteral("revision"), 1);
    server().units.insert(id, unit);
}

// A reply of the colleague's in the words and item of the desk's reply
// being sent (or of the thread's latest operator reply).
QCoro::Task<void> SamplesWalkStore::colleagueEqualReply(WalkRandom &r)
{
    const QString requestId = namedOrDrawn(insideOf(), "p_request", server().requests, &r);
    if (requestId.isEmpty())
        co_return;
    QJsonObject &request = server().requests[requestId];
    QJsonArray messages = request.value(QStringLiteral("messages")).toArray();
    QJsonValue body;
    QJsonValue item = QJsonValue::Null;
    if (insideOf() && insideOf()->path.endsWith(QLatin1String("orvo_sample_post_context"))) {
        const QJsonObject sent = insideOf()->jsonBody().toObject();
        body = sent.value(QStringLiteral("p_body"));
        item = sent.value(QStringLiteral("p_item")).isString() ? sent.value(QStringLiteral("p_item")) : QJsonValue::Null;
    } else {
        // The loop runs to the end on purpose: each operator message replaces the one before,
        // which leaves the last in the thread.
        for (const QJsonValue &m : std::as_const(messages)) {
            if (m.toObject().value(QStringLiteral("actor_kind")).toString() == u"operator") {
                body = m.toObject().value(QStringLiteral("body"));
                item = m.toObject().value(QStringLiteral("item_id"));
            }
        }
    }
    // Nothing is added when the thread has no operator reply to repeat or the sent body is not
    // text.
    if (!body.isString())
        co_return;
    const QString id = lowerUuidText(QUuid::createUuid());
    messages.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("actor_kind"), QStringLiteral("operator")},
                                {QStringLiteral("body"), body},
                                {QStringLiteral("item_id"), item},
                                {QStringLiteral("created_at"), QStringLiteral("2026-03-01T09:00:00Z")}});
    // `messages` is a copy of the array, so the added reply reaches the record only through this
    // insert.
    request.insert(QStringLiteral("messages"), messages);
    // replies() skips ids in this set. With the desk's "Yes" and this equal "Yes" on the thread it
    // still counts 1, so the colleague's message is not taken for a double send.
    m_colleagueEqual.insert(id);
}

// Another reply on the thread the desk's reply check reads.
QCoro::Task<void> SamplesWalkStore::colleagueOtherReply(WalkRandom &r)
{
    // Inside a desk reply this picks the same thread; elsewhere, or if the request is unknown, one
    // is drawn.
    const QString requestId = namedOrDrawn(insideOf(), "p_request", server().requests, &r);
    if (!requestId.isEmpty())
        other::reply(server(), QUuid::fromString(requestId));
    co_return;
}

// Another operator's note on the loan the desk's movement names: the loan's
// revision, which the movement's check reads, moves on.
QCoro::Task<void> SamplesWalkStore::colleagueNoteLoan(WalkRandom &r)
{
    // The movement names its loan in p_loan. Outside a movement any loan may be drawn, and with no
    // loans nothing is touched.
    const QString loanId = namedOrDrawn(insideOf(), "p_loan", server().loans, &r);
    if (!loanId.isEmpty())
        other::touchLoan(server(), QUuid::fromString(loanId));
    co_return;
}

} // namespace orvo::test
